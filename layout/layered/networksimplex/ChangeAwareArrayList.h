// A list of object pointers that counts its modifications, so that a holder
// can cache something derived from it and tell, by comparing two integers,
// whether the cache is still valid. Every operation that may change the
// content raises the count by one, even when the change turns out empty;
// the removals raise it only when they removed something.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

namespace kavel::layered::networksimplex {

template <class T>
class ChangeAwareArrayList {
public:
    using value_type = T*;
    using const_iterator = typename std::vector<T*>::const_iterator;

    const std::vector<T*>& list() const { return list_; }
    std::int64_t modCount() const { return modCount_; }

    std::size_t count() const { return list_.size(); }
    bool isEmpty() const { return list_.empty(); }

    T* operator[](std::size_t index) const { return list_[index]; }
    const_iterator begin() const { return list_.begin(); }
    const_iterator end() const { return list_.end(); }

    bool contains(const T* element) const { return std::find(list_.begin(), list_.end(), element) != list_.end(); }
    std::optional<std::size_t> indexOf(const T* element) const {
        auto it = std::find(list_.begin(), list_.end(), element);
        if (it == list_.end()) return std::nullopt;
        return static_cast<std::size_t>(it - list_.begin());
    }

    // --- changes ---
    // Replaces the element at the index and answers the old one.
    T* set(std::size_t index, T* element) {
        T* old = list_[index];
        list_[index] = element;
        ++modCount_;
        return old;
    }
    bool add(T* element) {
        append(element);
        return true;
    }
    void append(T* element) {
        list_.push_back(element);
        ++modCount_;
    }
    template <class Range>
    void appendAll(const Range& elements) {
        list_.insert(list_.end(), std::begin(elements), std::end(elements));
        ++modCount_;
    }
    // Removes the first identical element.
    bool remove(const T* element) {
        auto it = std::find(list_.begin(), list_.end(), element);
        if (it == list_.end()) return false;
        list_.erase(it);
        ++modCount_;
        return true;
    }
    template <class Range>
    bool removeAll(const Range& elements) {
        return filter([&](const T* e) { return !rangeContains(elements, e); });
    }
    template <class Range>
    bool retainAll(const Range& elements) {
        return filter([&](const T* e) { return rangeContains(elements, e); });
    }
    void clear() {
        list_.clear();
        ++modCount_;
    }
    // Removes every element for which the predicate holds, keeping the
    // order of the others.
    template <class Predicate>
    bool removeIf(Predicate remove) {
        return filter([&](const T* e) { return !remove(e); });
    }

private:
    template <class Range>
    static bool rangeContains(const Range& range, const T* element) {
        return std::find(std::begin(range), std::end(range), element) != std::end(range);
    }
    template <class Keep>
    bool filter(Keep keep) {
        std::size_t before = list_.size();
        std::erase_if(list_, [&](const T* e) { return !keep(e); });
        if (list_.size() == before) return false;
        ++modCount_;
        return true;
    }

    std::vector<T*> list_;
    std::int64_t modCount_ = 0;
};

}  // namespace kavel::layered::networksimplex
