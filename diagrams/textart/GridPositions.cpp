// Prefix sums of grid sizes.
#include "diagrams/textart/GridPositions.h"

#include <algorithm>

namespace dravix::ascii {

// One pass over the map fills a dense array of sizes, with 0 for each gap, and their running
// totals. Sizes {0: 3, 2: 5} give totals 0, 3, 3, 8.
GridPositions::GridPositions(const std::map<std::int64_t, std::int64_t>& sizes) {
    if (sizes.empty()) {
        // The single zero keeps start() and cellAt() valid on an empty grid.
        starts_.assign(1, 0);
        return;
    }
    // Negative indices shift the arrays, so position 0 is then the first margin cell's start.
    first_ = std::min<std::int64_t>(0, sizes.begin()->first);
    const std::int64_t count = std::max<std::int64_t>(sizes.rbegin()->first + 1 - first_, 0);
    sizes_.assign(static_cast<std::size_t>(count), 0);
    for (const auto& [index, size] : sizes) sizes_[static_cast<std::size_t>(index - first_)] = size;
    starts_.assign(static_cast<std::size_t>(count) + 1, 0);
    for (std::size_t i = 0; i < sizes_.size(); ++i) starts_[i + 1] = starts_[i] + sizes_[i];
}

std::int64_t GridPositions::size(std::int64_t cell) const {
    const std::int64_t i = cell - first_;
    return i >= 0 && i < static_cast<std::int64_t>(sizes_.size()) ? sizes_[static_cast<std::size_t>(i)] : 0;
}

std::int64_t GridPositions::start(std::int64_t cell) const {
    // Cells before the first start at 0; cells past the last start at the total.
    const std::int64_t i = std::clamp<std::int64_t>(cell - first_, 0, static_cast<std::int64_t>(sizes_.size()));
    return starts_[static_cast<std::size_t>(i)];
}

std::int64_t GridPositions::cellAt(std::int64_t position) const {
    if (position < 0) return first_ - 1;
    // The last cell starting at or before the position: of empty cells that
    // start there, the one that holds it.
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), position);
    // With totals 0, 3, 3, 8, position 3 skips empty cell 1 and gives cell 2.
    return first_ + static_cast<std::int64_t>(it - starts_.begin()) - 1;
}

}  // namespace dravix::ascii
