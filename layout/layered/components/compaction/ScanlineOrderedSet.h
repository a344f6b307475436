// A sorted list with identity membership for the sweep of the scanline
// constraint calculation: binary searches for the neighbours of an element,
// plain shifts for insertion and removal. Elements are pointers (or other
// cheap handles) compared by identity.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace kavel::layered::components::compaction {

template <class T>
class ScanlineOrderedSet {
public:
    // Negative: the first sorts before the second; 0: same place; positive: after.
    using Comparator = std::function<int(const T&, const T&)>;

    explicit ScanlineOrderedSet(Comparator comparator) : comparator_(std::move(comparator)) {}

    // Inserts before every element that compares the same; nothing when the
    // element itself is present. Returns the element's index.
    std::size_t insert(const T& x) {
        if (auto index = find(x, false)) return *index;
        std::ptrdiff_t lo = 0;
        std::ptrdiff_t hi = static_cast<std::ptrdiff_t>(elements_.size()) - 1;
        while (lo <= hi) {
            std::ptrdiff_t mid = (lo + hi) / 2;
            if (comparator_(elements_[static_cast<std::size_t>(mid)], x) < 0) {
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        elements_.insert(elements_.begin() + lo, x);
        return static_cast<std::size_t>(lo);
    }
    // Removes the element itself, if present.
    void remove(const T& x) {
        if (auto index = find(x, true)) elements_.erase(elements_.begin() + static_cast<std::ptrdiff_t>(*index));
    }
    // The greatest element that sorts before x.
    std::optional<T> lower(const T& x) const {
        std::optional<T> found;
        std::ptrdiff_t lo = 0;
        std::ptrdiff_t hi = static_cast<std::ptrdiff_t>(elements_.size()) - 1;
        while (lo <= hi) {
            std::ptrdiff_t mid = (lo + hi) / 2;
            if (comparator_(elements_[static_cast<std::size_t>(mid)], x) < 0) {
                found = elements_[static_cast<std::size_t>(mid)];
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        return found;
    }
    // The least element that sorts after x.
    std::optional<T> higher(const T& x) const {
        std::optional<T> found;
        std::ptrdiff_t lo = 0;
        std::ptrdiff_t hi = static_cast<std::ptrdiff_t>(elements_.size()) - 1;
        while (lo <= hi) {
            std::ptrdiff_t mid = (lo + hi) / 2;
            if (comparator_(elements_[static_cast<std::size_t>(mid)], x) > 0) {
                found = elements_[static_cast<std::size_t>(mid)];
                hi = mid - 1;
            } else {
                lo = mid + 1;
            }
        }
        return found;
    }
    void removeAll() { elements_.clear(); }

    const std::vector<T>& elements() const { return elements_; }
    std::size_t size() const { return elements_.size(); }
    bool empty() const { return elements_.empty(); }

private:
    // The element's index: searched among the elements that compare the
    // same, found by binary search. Elements that do not compare
    // consistently (NaN) are found by a full scan, when asked for.
    std::optional<std::size_t> find(const T& x, bool scanAll) const {
        std::ptrdiff_t lo = 0;
        std::ptrdiff_t hi = static_cast<std::ptrdiff_t>(elements_.size()) - 1;
        while (lo <= hi) {
            std::ptrdiff_t mid = (lo + hi) / 2;
            if (comparator_(elements_[static_cast<std::size_t>(mid)], x) < 0) {
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        for (auto i = static_cast<std::size_t>(lo); i < elements_.size(); ++i) {
            if (elements_[i] == x) return i;
            if (comparator_(elements_[i], x) != 0) break;
        }
        if (scanAll) {
            for (std::size_t i = 0; i < elements_.size(); ++i) {
                if (elements_[i] == x) return i;
            }
        }
        return std::nullopt;
    }

    Comparator comparator_;
    std::vector<T> elements_;
};

}  // namespace kavel::layered::components::compaction
