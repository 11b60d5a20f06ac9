#pragma once
// Where each system of the catalogue landed on the map picture at the last
// projection, in twips from the picture's top-left corner, y downwards. The
// view owns these: the catalogue itself is never written by a redraw. Packed,
// one array per axis, so the hover scan and the raster read only positions.
#include <cstddef>
#include <cstdint>
#include <vector>

class ScreenPositions {
public:
    // One position per system, by catalogue index.
    size_t size() const { return m_x.size(); }
    // Makes room for n systems; new positions are (0, 0). Keeps the arrays
    // when the size is unchanged, so a redraw allocates nothing.
    void resize(size_t n)
    {
        m_x.resize(n);
        m_y.resize(n);
    }

    int32_t x(size_t index) const { return m_x[index]; }
    int32_t y(size_t index) const { return m_y[index]; }
    void set(size_t index, int32_t x, int32_t y)
    {
        m_x[index] = x;
        m_y[index] = y;
    }

    // The packed arrays themselves, size() entries each.
    const int32_t* xs() const { return m_x.data(); }
    const int32_t* ys() const { return m_y.data(); }
    int32_t* xs() { return m_x.data(); }
    int32_t* ys() { return m_y.data(); }

private:
    std::vector<int32_t> m_x;
    std::vector<int32_t> m_y;
};
