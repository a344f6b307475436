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
#include <span>
#include <utility>

namespace kavel::layered::networksimplex {

template <class T>
class ChangeAwareArrayList {
public:
    using value_type = T*;
    using const_iterator = T* const*;

    ChangeAwareArrayList() = default;
    ChangeAwareArrayList(const ChangeAwareArrayList& other) : modCount_(other.modCount_) {
        reserve(other.size_);
        std::copy(other.begin(), other.end(), data());
        size_ = other.size_;
    }
    ChangeAwareArrayList(ChangeAwareArrayList&& other) noexcept { take(other); }
    ChangeAwareArrayList& operator=(const ChangeAwareArrayList& other) {
        if (this != &other) *this = ChangeAwareArrayList(other);
        return *this;
    }
    ChangeAwareArrayList& operator=(ChangeAwareArrayList&& other) noexcept {
        if (this != &other) {
            freeHeap();
            take(other);
        }
        return *this;
    }
    ~ChangeAwareArrayList() { freeHeap(); }

    std::span<T* const> list() const { return {data(), size_}; }
    std::int64_t modCount() const { return modCount_; }

    std::size_t count() const { return size_; }
    bool isEmpty() const { return size_ == 0; }

    T* operator[](std::size_t index) const { return data()[index]; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size_; }

    bool contains(const T* element) const { return std::find(begin(), end(), element) != end(); }
    std::optional<std::size_t> indexOf(const T* element) const {
        auto it = std::find(begin(), end(), element);
        if (it == end()) return std::nullopt;
        return static_cast<std::size_t>(it - begin());
    }

    // --- changes ---
    // Replaces the element at the index and answers the old one.
    T* set(std::size_t index, T* element) {
        T* old = data()[index];
        data()[index] = element;
        ++modCount_;
        return old;
    }
    bool add(T* element) {
        append(element);
        return true;
    }
    void append(T* element) {
        if (size_ == capacity_) reserve(static_cast<std::size_t>(capacity_) * 2);
        data()[size_++] = element;
        ++modCount_;
    }
    template <class Range>
    void appendAll(const Range& elements) {
        const auto added = static_cast<std::size_t>(std::distance(std::begin(elements), std::end(elements)));
        if (size_ + added > capacity_) reserve(std::max<std::size_t>(size_ + added, std::size_t{capacity_} * 2));
        std::copy(std::begin(elements), std::end(elements), data() + size_);
        size_ += static_cast<std::uint32_t>(added);
        ++modCount_;
    }
    // Removes the first identical element.
    bool remove(const T* element) {
        T** first = data();
        T** it = std::find(first, first + size_, element);
        if (it == first + size_) return false;
        std::move(it + 1, first + size_, it);
        --size_;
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
        size_ = 0;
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
        T** first = data();
        T** last = std::remove_if(first, first + size_, [&](const T* e) { return !keep(e); });
        const auto kept = static_cast<std::uint32_t>(last - first);
        if (kept == size_) return false;
        size_ = kept;
        ++modCount_;
        return true;
    }

    // One element stands inside the list itself: most nodes of a chain or a
    // tree have one edge each way, and a heap block per list would weigh
    // more than the node.
    T** data() { return capacity_ == 1 ? &one_ : heap_; }
    T* const* data() const { return capacity_ == 1 ? &one_ : heap_; }
    void reserve(std::size_t capacity) {
        if (capacity <= capacity_) return;
        T** grown = new T*[capacity];
        std::copy(begin(), end(), grown);
        freeHeap();
        heap_ = grown;
        capacity_ = static_cast<std::uint32_t>(capacity);
    }
    void freeHeap() {
        if (capacity_ > 1) delete[] heap_;
        heap_ = nullptr;
        capacity_ = 1;
    }
    void take(ChangeAwareArrayList& other) {
        heap_ = std::exchange(other.heap_, nullptr);
        one_ = other.one_;
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 1);
        modCount_ = other.modCount_;
    }

    T** heap_ = nullptr;
    T* one_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 1;
    std::int64_t modCount_ = 0;
};

}  // namespace kavel::layered::networksimplex
