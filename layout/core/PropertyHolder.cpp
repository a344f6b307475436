/*
 * Keeps a holder's values in one heap block, in the order they were first set, with a small index
 * from slot to position once the store is large enough. Setting, replacing, removing and merging
 * go through storeSlot, which calls regrow for room and rebuildIndex after a removal. Each value
 * carries its slot in holderSlot_, so mask_ and the index can be derived from the values alone.
 * Storing a none value means removal.
 */
#include "layout/core/PropertyHolder.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace kavel {

void* IPropertyHolder::allocateStoreBlock(std::size_t bytes) {
    return ::operator new(bytes);
}

void IPropertyHolder::releaseStoreBlock(void* block, std::size_t) noexcept {
    ::operator delete(block);
}

// The block comes back with no values constructed. Callers build them with placement new and then
// set size, because freeStore destroys exactly the first size values.
IPropertyHolder::Store* IPropertyHolder::allocateStore(std::uint32_t capacity) {
    auto* store = static_cast<Store*>(allocateStoreBlock(storeBytes(capacity)));
    store->size = 0;
    store->capacity = capacity;
    if (store->indexed()) std::fill(store->index(), store->index() + kIndexBytes, std::uint8_t{0});
    return store;
}

void IPropertyHolder::freeStore(Store* store) noexcept {
    if (!store) return;
    Value* values = store->values();
    for (std::uint32_t i = 0; i < store->size; ++i) values[i].~Value();
    releaseStoreBlock(store, storeBytes(store->capacity));
}

void IPropertyHolder::clearStore() noexcept {
    freeStore(store_);
    store_ = nullptr;
    mask_ = 0;
}

IPropertyHolder::IPropertyHolder(const IPropertyHolder& other) : Object(other) {
    *this = other;
}

// The new block is cut to the source's size, with room for at least one value. Its index is
// derived from the copied values, as the two capacities may differ.
IPropertyHolder& IPropertyHolder::operator=(const IPropertyHolder& other) {
    if (&other == this) return *this;
    freeStore(store_);
    store_ = nullptr;
    mask_ = other.mask_;
    if (other.store_) {
        store_ = allocateStore(std::max<std::uint32_t>(other.store_->size, 1));
        for (std::uint32_t i = 0; i < other.store_->size; ++i) {
            Value* copied = new (store_->values() + i) Value(other.store_->values()[i]);
            copied->holderSlot_ = other.store_->values()[i].holderSlot_;
            store_->size = i + 1;
        }
        rebuildIndex();
    }
    return *this;
}

// The source is left an empty holder with a zero mask, so the block has one owner.
IPropertyHolder::IPropertyHolder(IPropertyHolder&& other) noexcept
    : Object(other), mask_(std::exchange(other.mask_, 0)), store_(std::exchange(other.store_, nullptr)) {}

IPropertyHolder& IPropertyHolder::operator=(IPropertyHolder&& other) noexcept {
    if (&other == this) return *this;
    freeStore(store_);
    store_ = std::exchange(other.store_, nullptr);
    mask_ = std::exchange(other.mask_, 0);
    return *this;
}

IPropertyHolder::~IPropertyHolder() {
    freeStore(store_);
}

// Needs a store. An index entry is 0 when free, position plus one when a single slot maps to it,
// and kCollision when several do or the position is too large. With slot 5 at position 0 and slot
// 69 at position 1, both map to entry 5 (69 & 63 = 5): it becomes 1, then kCollision.
void IPropertyHolder::rebuildIndex() {
    mask_ = 0;
    if (store_->indexed()) std::fill(store_->index(), store_->index() + kIndexBytes, std::uint8_t{0});
    for (std::uint32_t i = 0; i < store_->size; ++i) {
        PropertySlot slot = store_->values()[i].holderSlot_;
        if (store_->indexed()) {
            std::uint8_t& entry = store_->index()[slot & 63];
            entry = entry == 0 && i + 1 < kCollision ? static_cast<std::uint8_t>(i + 1) : kCollision;
        }
        mask_ |= maskBit(slot);
    }
}

void IPropertyHolder::storeSlot(PropertySlot slot, Value value) {
    if (Value* existing = findMutable(slot)) {
        if (!value.isNone()) {
            *existing = std::move(value);
            existing->holderSlot_ = slot;
            return;
        }
        // Remove, keeping the order of the others.
        auto index = static_cast<std::uint32_t>(existing - store_->values());
        Value* values = store_->values();
        for (std::uint32_t i = index; i + 1 < store_->size; ++i) {
            values[i] = std::move(values[i + 1]);
            values[i].holderSlot_ = values[i + 1].holderSlot_;
        }
        values[store_->size - 1].~Value();
        --store_->size;
        // Later values have moved down one position, and a kCollision entry does not tell which
        // slots share it, so index and mask are derived anew. The block stays allocated even when
        // no value is left.
        rebuildIndex();
        return;
    }
    if (value.isNone()) return;
    if (!store_ || store_->size == store_->capacity) {
        // Most elements hold one to three values: room for one more at a
        // time up to four; growth by half after that keeps large holders
        // from wasting a third of the block.
        std::uint32_t capacity = !store_                ? 1
                                 : store_->capacity < 4 ? store_->capacity + 1
                                                        : store_->capacity + store_->capacity / 2;
        // Adding one by one to a holder without a store gives capacities 1, 2, 3, 4, 6, 9, 13.
        regrow(capacity);
    }
    std::uint32_t position = store_->size;
    Value* added = new (store_->values() + position) Value(std::move(value));
    added->holderSlot_ = slot;
    ++store_->size;
    if (store_->indexed()) {
        std::uint8_t& entry = store_->index()[slot & 63];
        entry = entry == 0 && position + 1 < kCollision ? static_cast<std::uint8_t>(position + 1) : kCollision;
    }
    mask_ |= maskBit(slot);
}

// The capacity must be no less than the current size. Values keep their positions, so an existing
// index is copied as it is and mask_ stays right.
void IPropertyHolder::regrow(std::uint32_t capacity) {
    Store* grown = allocateStore(capacity);
    if (store_) {
        for (std::uint32_t i = 0; i < store_->size; ++i) {
            Value* moved = new (grown->values() + i) Value(std::move(store_->values()[i]));
            moved->holderSlot_ = store_->values()[i].holderSlot_;
        }
        grown->size = store_->size;
        const bool indexFrom = store_->indexed();
        if (indexFrom) std::copy(store_->index(), store_->index() + kIndexBytes, grown->index());
        freeStore(store_);
        store_ = grown;
        // A store that outgrew the scan gets its index once.
        if (!indexFrom && grown->indexed()) rebuildIndex();
    } else {
        store_ = grown;
    }
}

void IPropertyHolder::reserveProperties(std::uint32_t count) {
    if (count == 0 || (store_ && store_->capacity >= count)) return;
    regrow(count);
}

// The other holder wins: a slot held by both has its value replaced in place, and the rest are
// appended in the other's order.
IPropertyHolder& IPropertyHolder::mergeProperties(const IPropertyHolder& other) {
    if (&other == this || !other.store_) return *this;
    for (std::uint32_t i = 0; i < other.store_->size; ++i) {
        const Value& v = other.store_->values()[i];
        storeSlot(v.holderSlot_, v);
    }
    return *this;
}

PropertyMap IPropertyHolder::allProperties() const {
    PropertyMap map;
    if (!store_) return map;
    map.reserve(store_->size);
    for (std::uint32_t i = 0; i < store_->size; ++i) {
        map.emplace_back(PropertySlots::idOf(store_->values()[i].holderSlot_), store_->values()[i]);
    }
    return map;
}

IPropertyHolder& IPropertyHolder::storePropertyById(std::string_view id, Value value) {
    if (value.isNone()) {
        // Uses find, not intern, so that removing an unknown id adds nothing to the process-wide
        // table.
        if (auto slot = PropertySlots::find(id)) storeSlot(*slot, Value());
        return *this;
    }
    storeSlot(PropertySlots::intern(id), std::move(value));
    return *this;
}

// Gives none both for an unknown id and for one not set here; key defaults are not consulted.
Value IPropertyHolder::propertyValueById(std::string_view id) const {
    auto slot = PropertySlots::find(id);
    if (!slot) return {};
    if (const Value* v = find(*slot)) return *v;
    return {};
}

bool IPropertyHolder::containsPropertyId(std::string_view id) const {
    auto slot = PropertySlots::find(id);
    return slot && find(*slot) != nullptr;
}

}  // namespace kavel
