// Walks a list as it was when the walk began: the iterator holds a copy, so
// elements added or removed meanwhile neither show up nor invalidate it.
// Iterating a graph (its layers) or a layer (its nodes) uses it, since
// processors change those lists while they walk them.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace kavel {

template <class T>
class SnapshotIterator {
public:
    using value_type = T;
    using difference_type = std::ptrdiff_t;

    // Where every walk ends.
    struct End {};

    SnapshotIterator() = default;
    explicit SnapshotIterator(const std::vector<T>& list) : items_(std::make_shared<const std::vector<T>>(list)) {}

    const T& operator*() const { return (*items_)[index_]; }
    SnapshotIterator& operator++() {
        ++index_;
        return *this;
    }
    SnapshotIterator operator++(int) {
        SnapshotIterator before = *this;
        ++index_;
        return before;
    }
    friend bool operator==(const SnapshotIterator& it, End) { return !it.items_ || it.index_ >= it.items_->size(); }

private:
    std::shared_ptr<const std::vector<T>> items_;
    std::size_t index_ = 0;
};

}  // namespace kavel
