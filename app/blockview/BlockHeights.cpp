// Fenwick sums over block extents.
#include "app/blockview/BlockHeights.h"

#include <bit>

namespace folivo {

// Builds the tree in linear time: each node passes its finished sum to its parent, found by adding
// the lowest set bit of `i`. Extents {5, 3, 4} give the sums 5, 8 and 4 at nodes 1 to 3.
BlockHeights::BlockHeights(std::vector<std::int64_t> extents) : extents_(std::move(extents)) {
    const std::size_t n = extents_.size();
    tree_.assign(n + 1, 0);
    for (std::size_t i = 1; i <= n; ++i) {
        tree_[i] += extents_[i - 1];
        const std::size_t parent = i + (i & (~i + 1));
        if (parent <= n) tree_[parent] += tree_[i];
    }
    highBit_ = n == 0 ? 0 : std::bit_floor(n);
}

// `index` must be below size(). The difference is added to each node whose sum covers the block.
void BlockHeights::setExtent(std::size_t index, std::int64_t extent) {
    const std::int64_t delta = extent - extents_[index];
    if (delta == 0) return;
    extents_[index] = extent;
    for (std::size_t i = index + 1; i < tree_.size(); i += i & (~i + 1)) tree_[i] += delta;
}

// With extents {5, 3, 4}, offset(3) adds node 3 (4) and node 2 (8) to get 12.
std::int64_t BlockHeights::offset(std::size_t index) const {
    std::int64_t sum = 0;
    for (std::size_t i = index; i > 0; i -= i & (~i + 1)) sum += tree_[i];
    return sum;
}

std::size_t BlockHeights::indexAt(std::int64_t offset) const {
    if (extents_.empty() || offset < 0) return 0;
    // The number of blocks whose ends lie at or before the offset.
    std::size_t position = 0;
    std::int64_t remaining = offset;
    // Walks down by halving steps and skips whole sums that fit, which needs extents that are not
    // negative. With {5, 3, 4} and offset 8, the step of 2 takes the sum 8, nothing is left for
    // node 3, and the answer is block 2, which starts at 8.
    for (std::size_t step = highBit_; step > 0; step >>= 1) {
        const std::size_t next = position + step;
        if (next < tree_.size() && tree_[next] <= remaining) {
            position = next;
            remaining -= tree_[next];
        }
    }
    // An offset at or past the end has counted all blocks, so it is brought back to the last one.
    return position < extents_.size() ? position : extents_.size() - 1;
}

}  // namespace folivo
