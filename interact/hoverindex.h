#pragma once
// The hover hit test over packed screen positions (twips), answered from a
// grid that is rebuilt after each projection instead of a scan of every system.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class WorkerPool;
class ScreenPositions;
struct Projection;

class HoverIndex {
public:
    // The bare hit test over packed positions: the index of the system nearest
    // to (x, y), the lowest index on a tie, system 0 when none is nearer than
    // `within`. nav::NearestSystem is this scan.
    static int32_t Scan(std::span<const int32_t> xs, std::span<const int32_t> ys, double x, double y,
                        double within);

    // Sorts the positions into cells of a grid over the picture (width and
    // height in twips) widened by its width on every side; positions beyond
    // that lie in one overflow list, which a pointer on the picture never
    // needs when `within` is at most the width. O(n); keeps its buffers, so a
    // rebuild at the same size does not allocate. The index reads the arrays
    // when answering: they must stay as they are until the next Build. With a
    // pool, every worker sorts a slice (at most MaxParts workers).
    void Build(std::span<const int32_t> xs, std::span<const int32_t> ys, double pictureWidth,
               double pictureHeight, WorkerPool* pool = nullptr);
    static constexpr unsigned MaxParts = 64;

    // The same answer as Scan over the positions last given to Build, for any
    // (x, y) and `within`.
    int32_t Nearest(double x, double y, double within) const;

    size_t size() const { return m_entries.size(); }

private:
    friend class MapHoverIndex;
    struct Best;
    void scanCell(size_t cell, Best& best) const;

    // Cells are squares of 2^m_shift twips; cell (i, j) holds the positions
    // with x in [m_x0 + i*size, m_x0 + (i+1)*size), likewise y; row-major.
    int64_t m_x0 = 0, m_y0 = 0;
    int m_shift = 0;
    int64_t m_cols = 0, m_rows = 0;
    // Start of each cell's entries, then of the overflow list, then the end.
    std::vector<uint32_t> m_start = std::vector<uint32_t>(2, 0);
    std::vector<uint32_t> m_cursors; // build scratch: per worker, where its next entry of a bucket goes
    std::vector<int32_t> m_entries; // system indices, by cell
    const int32_t* m_xs = nullptr;
    const int32_t* m_ys = nullptr;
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
