// A Fenwick tree over the values 0 ... maxNum-1: how often each value
// occurs, and how many stored values lie below a bound.
#pragma once

#include <cstdint>
#include <vector>

namespace kavel::layered::p3order::counting {

class BinaryIndexedTree {
public:
    explicit BinaryIndexedTree(int maxNum = 0) { reset(maxNum); }

    // Makes this the empty tree of another range, keeping the storage.
    void reset(int maxNum);

    // Values outside the range are ignored by add and removeAll; rank
    // clamps its bound into 0 ... maxNum.
    void add(int value);
    // Stored occurrences of values strictly below the bound.
    std::int64_t rank(int bound) const;
    std::int64_t size() const { return sizeValue_; }
    void removeAll(int value);
    // All counts back to zero.
    void clear();
    bool isEmpty() const { return sizeValue_ == 0; }
    int maxNum() const { return maxNum_; }

private:
    void addAlongPath(int value, std::int64_t delta);

    std::vector<std::int64_t> binarySums_;
    std::vector<std::int64_t> numsPerIndex_;
    std::int64_t sizeValue_ = 0;
    int maxNum_ = 0;
    // Values added since the last clear, so that clearing after a short
    // count costs what the count touched, not the whole range.
    std::vector<int> touched_;
    bool touchedOverflow_ = false;
};

}  // namespace kavel::layered::p3order::counting
