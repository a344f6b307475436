// A small index from graph elements to numbers, for the model-order
// comparisons: a sort asks for every pair of a layer, and a node-based hash
// map spent most of that time chasing its buckets. Elements are found by
// their serial in an open-addressed table kept at most half full. Never
// iterated, so its layout decides no order.
#pragma once

#include <cstddef>
#include <vector>

#include "layout/layered/graph/LGraphElement.h"

namespace kavel::layered::intermediate::preserveorder {

template <class E>
class ElementIndex {
public:
    static constexpr std::size_t absent = static_cast<std::size_t>(-1);

    std::size_t find(const E* element) const {
        if (slots_.empty()) return absent;
        const std::size_t mask = slots_.size() - 1;
        const std::size_t hash = ElementHash{}(element);
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            if (slots_[i].element == element) return slots_[i].value;
            if (!slots_[i].element) return absent;
        }
    }

    // Adds an element not yet held.
    void insert(const E* element, std::size_t value) {
        if ((count_ + 1) * 2 > slots_.size()) rehash(slots_.empty() ? 16 : slots_.size() * 2);
        place(element, value);
        ++count_;
    }

    void reserve(std::size_t count) {
        std::size_t size = 16;
        while (size < count * 2) size *= 2;
        if (size > slots_.size()) rehash(size);
    }

    bool empty() const { return count_ == 0; }

    void clear() {
        slots_.clear();
        count_ = 0;
    }

private:
    struct Slot {
        const E* element = nullptr;
        std::size_t value = 0;
    };

    void rehash(std::size_t size) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(size, Slot{});
        for (const Slot& slot : old) {
            if (slot.element) place(slot.element, slot.value);
        }
    }

    void place(const E* element, std::size_t value) {
        const std::size_t mask = slots_.size() - 1;
        const std::size_t hash = ElementHash{}(element);
        std::size_t i = hash & mask;
        while (slots_[i].element) i = (i + 1) & mask;
        slots_[i] = Slot{element, value};
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

}  // namespace kavel::layered::intermediate::preserveorder
