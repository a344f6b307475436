// The heights of a long list of blocks, as a Fenwick tree: where a block
// starts, which block holds a given offset, and a change of one height, each
// in logarithmic time, so a list of hundreds of thousands of blocks scrolls
// and measures itself without walking all of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace folivo {

class BlockHeights {
public:
    BlockHeights() = default;
    // Every block with its extent (its height and the space after it).
    explicit BlockHeights(std::vector<std::int64_t> extents);

    std::size_t size() const { return extents_.size(); }
    std::int64_t extent(std::size_t index) const { return extents_[index]; }
    void setExtent(std::size_t index, std::int64_t extent);

    // The sum of the extents of the blocks before `index` (index may be size()).
    std::int64_t offset(std::size_t index) const;
    std::int64_t total() const { return offset(extents_.size()); }
    // The block whose extent holds the offset: the last block that starts at
    // or before it. 0 for a negative offset, the last block past the end;
    // 0 when there are none.
    std::size_t indexAt(std::int64_t offset) const;

private:
    std::vector<std::int64_t> extents_;
    std::vector<std::int64_t> tree_;  // 1-based Fenwick sums
    std::size_t highBit_ = 0;
};

}  // namespace folivo
