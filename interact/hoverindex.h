#pragma once
// The hover hit test over packed screen positions (twips): the bare scan, and
// an index of map-unit blocks that answers the same without reading every system.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class ScreenPositions;
struct Projection;

class HoverIndex {
public:
    // The bare hit test over packed positions: the index of the system nearest
    // to (x, y), the lowest index on a tie, system 0 when none is nearer than
    // `within`. nav::NearestSystem is this scan.
    static int32_t Scan(std::span<const int32_t> xs, std::span<const int32_t> ys, double x, double y,
                        double within);

private:
    friend class MapHoverIndex;
    struct Best;
};

// The same hit test from a grid in map units, built once per catalogue, so a
// new projection costs it nothing. A block of map units projects into the
// rectangle between its edges' screen positions (the projection is monotonic
// in each axis, whatever the zoom's sign), so the rings of blocks around the
// pointer are pruned by the screen distance to those rectangles, and the
// distances compared are those of the projected positions themselves.
class MapHoverIndex {
public:
    // Sorts the systems' map positions into square blocks, about four systems
    // to a block. O(n); the arrays are not kept.
    void Build(std::span<const int32_t> mapXs, std::span<const int32_t> mapYs);

    // HoverIndex::Scan over `at`, which must be the projection `p` of the map
    // positions given to Build (one position per system).
    int32_t Nearest(const ScreenPositions& at, const Projection& p, double x, double y, double within) const;

    size_t size() const { return m_entries.size(); }

private:
    int64_t m_x0 = 0, m_y0 = 0; // map units of block (0, 0)'s corner
    int m_shift = 0;            // blocks are 2^m_shift map units a side
    int64_t m_cols = 0, m_rows = 0;
    std::vector<uint32_t> m_start = std::vector<uint32_t>(1, 0); // per block, then the end
    std::vector<int32_t> m_entries;                              // system indices, by block, in index order
};
