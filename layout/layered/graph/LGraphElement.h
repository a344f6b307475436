// The common base of every element of the layered graph, the base of shaped
// elements, the two spacing kinds, and the hashing rule for element keys.
//
// Elements have identity: they compare by address but hash by a creation
// serial that their run's arena hands out, so the contents of hash maps and
// sets keyed by elements never depend on where the allocator put them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "layout/core/KVector.h"
#include "layout/core/PropertyHolder.h"
#include "layout/core/Spacing.h"

namespace kavel {

class LGraphArena;

class LGraphElement : public MapPropertyHolder {
public:
    LGraphElement(const LGraphElement&) = delete;
    LGraphElement& operator=(const LGraphElement&) = delete;

    // Scratch number for the phases' arrays; the model never reads it.
    std::int64_t id = 0;

    // The element's creation serial, unique within its arena.
    std::uint64_t serial() const { return serial_; }
    // The arena of the layout run the element belongs to; new elements that
    // work with this one are made there.
    LGraphArena& arena() const { return *arena_; }

    // A short name of the element for debugging texts; absent by default.
    virtual std::optional<std::string> getDesignation() const { return std::nullopt; }
    virtual std::string toString() const = 0;

protected:
    explicit LGraphElement(LGraphArena& arena);
    ~LGraphElement() override;

    // The option store comes from the run's arena, which releases its
    // blocks in bulk when the run ends.
    void* allocateStoreBlock(std::size_t bytes) override;
    void releaseStoreBlock(void* block, std::size_t bytes) noexcept override;

private:
    LGraphArena* arena_;
    std::uint64_t serial_;
};

// An element with a place (top-left corner) and an extent.
class LShape : public LGraphElement {
public:
    KVector& position() { return position_; }
    const KVector& position() const { return position_; }
    KVector& size() { return size_; }
    const KVector& size() const { return size_; }
    KVector& getPosition() { return position_; }
    KVector& getSize() { return size_; }
    // Vectors are values: these copy the coordinates in.
    void setPosition(const KVector& position) { position_ = position; }
    void setSize(const KVector& size) { size_ = size; }

protected:
    using LGraphElement::LGraphElement;

private:
    KVector position_;
    KVector size_;
};

class LMargin : public VazMargin {
public:
    using VazMargin::VazMargin;
    Object* cloneObject() const override { return new LMargin(*this); }
};

class LPadding : public VazPadding {
public:
    using VazPadding::VazPadding;
    Object* cloneObject() const override { return new LPadding(*this); }
};

// Adds an element to a list of the model (a node's ports, a port's edges, a
// layer's nodes). A list's first entry gets room for three: the allocator's
// smallest block holds three pointers anyway, so most lists, which never
// hold more, need one block instead of one per growth.
template <class List, class E>
void appendToElementList(List& list, E* element) {
    if (list.capacity() == 0) list.reserve(3);
    list.push_back(element);
}
template <class List, class E>
void insertIntoElementList(List& list, std::ptrdiff_t index, E* element) {
    if (list.capacity() == 0) list.reserve(3);
    list.insert(list.begin() + index, element);
}

// Hashes elements by their serial (never by address).
struct ElementHash {
    std::size_t operator()(const LGraphElement* element) const noexcept {
        if (!element) return 0;
        // A 64-bit mix keeps consecutive serials apart in small tables.
        std::uint64_t x = element->serial() + 0x9E3779B97F4A7C15ull;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return static_cast<std::size_t>(x ^ (x >> 31));
    }
};

// Hash containers keyed by elements. Never iterate them to decide an order:
// keep a list beside them where order matters.
template <class E, class V>
using ElementMap = std::unordered_map<E*, V, ElementHash>;
template <class E>
using ElementSet = std::unordered_set<E*, ElementHash>;

}  // namespace kavel
