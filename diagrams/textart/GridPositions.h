// Canvas positions of the cells of one grid axis, from the sizes of its
// columns (or rows): prefix sums built once, so that each lookup costs the
// same however many columns lie before the cell. Drawing a large diagram
// looks up every path point; a walk over the columns per lookup made that
// quadratic.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace dravix::ascii {

class GridPositions {
public:
    // The sizes by index, 0 where none is set; only read while building.
    explicit GridPositions(const std::map<std::int64_t, std::int64_t>& sizes);

    // The size of one cell.
    std::int64_t size(std::int64_t cell) const;
    // The sizes of the cells before `cell`: from 0, or from the first
    // negative cell when routes use the margin left of or above the grid.
    std::int64_t start(std::int64_t cell) const;
    // The centre of the cell: its start plus half its size, as
    // gridCellCentre computes it.
    std::int64_t centre(std::int64_t cell) const { return start(cell) + size(cell) / 2; }
    // The cell a position falls in: one before the first cell left of them
    // all, one after the last right of them all.
    std::int64_t cellAt(std::int64_t position) const;

private:
    std::int64_t first_ = 0;            // the first cell with a size, or 0
    std::vector<std::int64_t> sizes_;   // cells first_ .. first_ + count - 1
    std::vector<std::int64_t> starts_;  // cells first_ .. first_ + count
};

}  // namespace dravix::ascii
