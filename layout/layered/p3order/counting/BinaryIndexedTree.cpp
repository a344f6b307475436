/*
 * Keeps a count per value and, beside it, partial sums from which rank adds up a prefix in
 * logarithmic steps. add and removeAll change the counts, the sums and the total together, while
 * clear undoes the recorded additions or, once that record is full, wipes the arrays.
 */
#include "layout/layered/p3order/counting/BinaryIndexedTree.h"

#include <algorithm>

namespace kavel::layered::p3order::counting {

void BinaryIndexedTree::reset(int maxNum) {
    maxNum_ = std::max(0, maxNum);
    // The sums are indexed from 1, hence the extra slot; index 0 ends the walk in rank.
    binarySums_.assign(static_cast<std::size_t>(maxNum_) + 1, 0);
    numsPerIndex_.assign(static_cast<std::size_t>(maxNum_), 0);
    sizeValue_ = 0;
    touched_.clear();
    touchedOverflow_ = false;
}

void BinaryIndexedTree::addAlongPath(int value, std::int64_t delta) {
    const std::size_t n = binarySums_.size();
    // Adds the lowest set bit at each step: with maxNum 8, value 4 updates indices 5, 6 and 8.
    for (std::size_t i = static_cast<std::size_t>(value) + 1; i < n; i += i & (~i + 1)) binarySums_[i] += delta;
}

void BinaryIndexedTree::add(int value) {
    if (value < 0 || value >= maxNum_) return;
    ++sizeValue_;
    ++numsPerIndex_[static_cast<std::size_t>(value)];
    addAlongPath(value, 1);
    if (!touchedOverflow_) {
        if (touched_.size() < static_cast<std::size_t>(maxNum_)) {
            touched_.push_back(value);
        } else {
            touchedOverflow_ = true;
        }
    }
}

std::int64_t BinaryIndexedTree::rank(int bound) const {
    if (bound < 1) return 0;
    std::size_t i = static_cast<std::size_t>(std::min(bound, maxNum_));
    std::int64_t sum = 0;
    while (i > 0) {
        sum += binarySums_[i];
        // Drops the lowest set bit: rank(5) adds index 5 (value 4) and index 4 (values 0 to 3).
        i &= i - 1;
    }
    return sum;
}

void BinaryIndexedTree::removeAll(int value) {
    if (value < 0 || value >= maxNum_) return;
    const std::int64_t count = numsPerIndex_[static_cast<std::size_t>(value)];
    if (count == 0) return;
    numsPerIndex_[static_cast<std::size_t>(value)] = 0;
    sizeValue_ -= count;
    addAlongPath(value, -count);
}

void BinaryIndexedTree::clear() {
    if (touchedOverflow_) {
        std::fill(binarySums_.begin(), binarySums_.end(), 0);
        std::fill(numsPerIndex_.begin(), numsPerIndex_.end(), 0);
        sizeValue_ = 0;
    } else {
        // A value added several times is listed several times; removeAll does nothing after the
        // first.
        for (int value : touched_) removeAll(value);
    }
    touched_.clear();
    touchedOverflow_ = false;
}

}  // namespace kavel::layered::p3order::counting
