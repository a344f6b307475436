// The labels of a node, port or edge of the layered graph. Most elements
// have none, and a large graph has hundreds of thousands of elements: an
// empty list is one pointer, and the list gets its block when the first
// label comes. Reads of an empty list (walks, size, the list as a vector)
// never make one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace kavel {

class LLabel;

class LabelList {
public:
    using value_type = LLabel*;
    using size_type = std::size_t;
    using iterator = LLabel**;
    using const_iterator = LLabel* const*;
    using reference = LLabel*&;
    using const_reference = LLabel* const&;

    LabelList() = default;
    LabelList(const LabelList& other) { *this = other; }
    LabelList(LabelList&&) noexcept = default;
    LabelList& operator=(const LabelList& other) {
        if (this != &other) assign(other.items_ ? *other.items_ : std::vector<LLabel*>());
        return *this;
    }
    LabelList& operator=(LabelList&&) noexcept = default;
    LabelList& operator=(std::vector<LLabel*> labels) {
        assign(std::move(labels));
        return *this;
    }

    // The list as a vector, for code that reads one.
    operator const std::vector<LLabel*>&() const { return items_ ? *items_ : none(); }

    bool empty() const { return !items_ || items_->empty(); }
    size_type size() const { return items_ ? items_->size() : 0; }
    iterator begin() { return items_ ? items_->data() : nullptr; }
    iterator end() { return items_ ? items_->data() + items_->size() : nullptr; }
    const_iterator begin() const { return items_ ? items_->data() : nullptr; }
    const_iterator end() const { return items_ ? items_->data() + items_->size() : nullptr; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    LLabel*& front() { return items_->front(); }
    LLabel* const& front() const { return items_->front(); }
    LLabel*& back() { return items_->back(); }
    LLabel* const& back() const { return items_->back(); }
    LLabel*& operator[](size_type i) { return (*items_)[i]; }
    LLabel* const& operator[](size_type i) const { return (*items_)[i]; }
    LLabel*& at(size_type i) { return vector().at(i); }
    LLabel* const& at(size_type i) const { return static_cast<const std::vector<LLabel*>&>(*this).at(i); }

    void push_back(LLabel* label) { vector().push_back(label); }
    iterator insert(const_iterator at, LLabel* label) {
        std::vector<LLabel*>& v = vector();
        const auto offset = at ? at - v.data() : 0;
        return v.data() + (v.insert(v.begin() + offset, label) - v.begin());
    }
    template <class It>
    iterator insert(const_iterator at, It first, It last) {
        std::vector<LLabel*>& v = vector();
        const auto offset = at ? at - v.data() : 0;
        return v.data() + (v.insert(v.begin() + offset, first, last) - v.begin());
    }
    iterator erase(const_iterator at) { return erase(at, at + 1); }
    iterator erase(const_iterator first, const_iterator last) {
        if (first == last) return const_cast<iterator>(first);
        std::vector<LLabel*>& v = *items_;
        const auto from = first - v.data();
        return v.data() + (v.erase(v.begin() + from, v.begin() + (last - v.data())) - v.begin());
    }
    void clear() {
        if (items_) items_->clear();
    }
    void reserve(size_type n) {
        if (n > 0) vector().reserve(n);
    }

    // The list's own vector, made when there is none: for code that edits
    // the list as one.
    std::vector<LLabel*>& vector() {
        if (!items_) items_ = std::make_unique<std::vector<LLabel*>>();
        return *items_;
    }

    friend bool operator==(const LabelList& a, const LabelList& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const LabelList& a, const std::vector<LLabel*>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    void assign(std::vector<LLabel*> labels) {
        if (labels.empty() && !items_) return;
        vector() = std::move(labels);
    }
    static const std::vector<LLabel*>& none() {
        // Never written: every thread may read it.
        static const std::vector<LLabel*> empty;
        return empty;
    }

    std::unique_ptr<std::vector<LLabel*>> items_;
};

// Removes every label the test picks, keeping the order of the others.
template <class Test>
std::size_t erase_if(LabelList& labels, Test test) {
    if (labels.empty()) return 0;
    return std::erase_if(labels.vector(), test);
}

inline std::size_t erase(LabelList& labels, LLabel* label) {
    if (labels.empty()) return 0;
    return std::erase(labels.vector(), label);
}

}  // namespace kavel
