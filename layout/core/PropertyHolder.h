// Holders of option values. Every graph element is one. The entries sit in a
// small flat array of (slot, value) pairs in the order they were first
// stored: a read is a short scan of integers and a tag check, with no string
// hashing and no allocation.
//
// Read rules: the stored value when it reads as the key's type (option rule,
// see Value), else the key's default, else absent. Storing absent removes the
// entry. The "map" exists from the first stored value on and is never dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "layout/core/Object.h"
#include "layout/core/Property.h"
#include "layout/core/Value.h"

namespace kavel {

// (id, value) pairs in the order the entries were first stored.
using PropertyMap = std::vector<std::pair<std::string, Value>>;

class IPropertyHolder : public Object {
public:
    IPropertyHolder() = default;
    IPropertyHolder(const IPropertyHolder& other);
    IPropertyHolder& operator=(const IPropertyHolder& other);
    IPropertyHolder(IPropertyHolder&& other) noexcept;
    IPropertyHolder& operator=(IPropertyHolder&& other) noexcept;
    ~IPropertyHolder() override;

    // --- type-erased requirements ---
    IPropertyHolder& storeProperty(const IProperty& property, Value value) {
        storeSlot(property.slot(), std::move(value));
        return *this;
    }
    IPropertyHolder& storeProperty(const IProperty& property, std::nullopt_t) {
        storeSlot(property.slot(), Value());
        return *this;
    }
    // The stored value, else the key's default (a fresh copy), else none.
    Value propertyValue(const IProperty& property) const {
        if (const Value* v = find(property.slot())) return *v;
        return property.defaultValue();
    }
    bool containsProperty(const IProperty& property) const { return find(property.slot()) != nullptr; }
    // Copies every entry of the other holder; its values win on equal ids.
    // Counted objects end up shared by both holders.
    IPropertyHolder& mergeProperties(const IPropertyHolder& other);
    PropertyMap allProperties() const;
    IPropertyHolder& storePropertyById(std::string_view id, Value value);
    // The stored value only; no default is consulted.
    Value propertyValueById(std::string_view id) const;
    bool containsPropertyId(std::string_view id) const;

    // --- typed access ---
    template <class T>
    IPropertyHolder& storeProperty(const Property<T>& property, const std::type_identity_t<T>& value) {
        storeSlot(property.slot(), Value::of<T>(value));
        return *this;
    }
    template <class T>
    IPropertyHolder& storeProperty(const Property<T>& property, const std::optional<T>& value) {
        storeSlot(property.slot(), value ? Value::of<T>(*value) : Value());
        return *this;
    }
    // The value as the key's type, else the default, else absent.
    template <class T>
    std::optional<T> typedValue(const Property<T>& property) const {
        if (const Value* v = find(property.slot())) {
            if (auto typed = v->template as<T>()) return typed;
        }
        return property.typedDefaultValue();
    }
    // The same through any key (e.g. a registered option description).
    template <class T>
    std::optional<T> typedValue(const IProperty& property) const {
        if (const Value* v = find(property.slot())) {
            if (auto typed = v->template as<T>()) return typed;
        }
        return property.defaultValue().template as<T>();
    }
    // The element's own entry read as T (option rule); absent when it has
    // none or the entry does not read as T. No key default takes part.
    template <class T>
    std::optional<T> storedValue(const IProperty& property) const {
        if (const Value* v = find(property.slot())) return v->template as<T>();
        return std::nullopt;
    }
    // An object value as class C (subclasses count); else, as typedValue
    // does, the key's default when that is a C, else null. A key's own
    // default object is shared by every holder and thread: it is handed out
    // only to readers that ask for a const C. An element the default names
    // is handed out to every reader.
    template <class C>
    C* typedObjectValue(const IProperty& property) const {
        if (const Value* v = find(property.slot())) {
            if (auto* p = dynamic_cast<C*>(v->objectValue())) return p;
        }
        if constexpr (std::is_const_v<C>) {
            return dynamic_cast<C*>(property.defaultObject());
        } else {
            return dynamic_cast<C*>(property.defaultElement());
        }
    }

    // Convenience over typedValue: the value, else the default, else T{}.
    template <class T>
    T getProperty(const Property<T>& property) const {
        if (const Value* v = find(property.slot())) {
            if (auto typed = v->template as<T>()) return std::move(*typed);
        }
        if (auto d = property.typedDefaultValue()) return std::move(*d);
        return T{};
    }
    template <class T>
    IPropertyHolder& setProperty(const Property<T>& property, const std::type_identity_t<T>& value) {
        return storeProperty(property, value);
    }
    template <class T>
    IPropertyHolder& setProperty(const Property<T>& property, const std::optional<T>& value) {
        return storeProperty(property, value);
    }
    IPropertyHolder& setProperty(const IProperty& property, Value value) {
        return storeProperty(property, std::move(value));
    }
    IPropertyHolder& setProperty(const IProperty& property, std::nullopt_t) {
        return storeProperty(property, std::nullopt);
    }
    bool hasProperty(const IProperty& property) const { return containsProperty(property); }
    // The layered code's names for a typed store and a truth-value read. The
    // store puts the value under the key (nothing removes the entry) and
    // returns the holder; the read gives the value when it is a truth value,
    // else the key's default, else none, which callers take as false.
    template <class T>
    IPropertyHolder& storeTypedValue(const Property<T>& property, const std::type_identity_t<T>& value) {
        return storeProperty(property, value);
    }
    template <class T>
    IPropertyHolder& storeTypedValue(const Property<T>& property, const std::optional<T>& value) {
        return storeProperty(property, value);
    }
    std::optional<bool> getBoolProperty(const Property<bool>& property) const { return typedValue(property); }
    // Copies every entry into the target, these values winning; returns it.
    IPropertyHolder& copyAllProperties(IPropertyHolder& target) const { return target.mergeProperties(*this); }
    IPropertyHolder& copyProperties(const IPropertyHolder& other) { return mergeProperties(other); }
    PropertyMap getAllProperties() const { return allProperties(); }
    // Room for this many values, so that storing up to them moves none: for
    // an element known to take many (the graph and the compound node of each
    // level of a nesting), which would otherwise grow its store step by step.
    void reserveProperties(std::uint32_t count);

    // The stored object itself, to change it in place (never the default):
    // the vector for KVector keys, the object for Ref<X> and value-object keys.
    template <class T>
    auto* propertyPointer(const Property<T>& property) {
        Value* v = findMutable(property.slot());
        if constexpr (std::is_same_v<T, KVector>) {
            return v && v->kind() == ValueKind::Vector ? &v->vectorValue() : static_cast<KVector*>(nullptr);
        } else if constexpr (IsRef<T>::value) {
            using U = typename IsRef<T>::Element;
            return v ? dynamic_cast<U*>(v->objectValue()) : static_cast<U*>(nullptr);
        } else if constexpr (std::is_base_of_v<Object, T>) {
            return v && v->kind() != ValueKind::Pointer ? dynamic_cast<T*>(v->objectValue()) : static_cast<T*>(nullptr);
        } else {
            auto* box = v ? dynamic_cast<Boxed<T>*>(v->objectValue()) : nullptr;
            return box ? &box->value : static_cast<T*>(nullptr);
        }
    }

    // Slot-level access for code that walks entries without id texts.
    bool hasPropertyMap() const { return store_ != nullptr; }
    std::size_t propertyCount() const { return store_ ? store_->size : 0; }
    PropertySlot propertySlotAt(std::size_t i) const { return store_->values()[i].holderSlot_; }
    const Value& propertyValueAt(std::size_t i) const { return store_->values()[i]; }
    // Where the values lie (null: none), for walks that ask for it ahead.
    const void* storeBlock() const { return store_; }

protected:
    const Value* find(PropertySlot slot) const {
        // The mask answers most absent keys without touching the store; a
        // small store is scanned, a large one's index finds the entry without
        // a scan unless two slots collide. An index entry of 0 is a sure no:
        // read as a position it would point before the values, into the
        // index itself, whose bytes can spell the slot asked for (slot 0
        // over zero bytes), and a store there would overwrite the index.
        if (!(mask_ & maskBit(slot))) return nullptr;
        const Value* values = store_->values();
        const std::uint32_t n = store_->size;
        if (store_->indexed()) {
            std::uint8_t position = store_->index()[slot & 63];
            if (position == 0) return nullptr;
            if (position != kCollision) {
                const Value* v = values + (position - 1);
                return v->holderSlot_ == slot ? v : nullptr;
            }
        }
        for (std::uint32_t i = 0; i < n; ++i) {
            if (values[i].holderSlot_ == slot) return values + i;
        }
        return nullptr;
    }
    Value* findMutable(PropertySlot slot) { return const_cast<Value*>(std::as_const(*this).find(slot)); }
    void storeSlot(PropertySlot slot, Value value);

    // Where the store's block comes from: the heap, unless a holder whose
    // owner keeps blocks of its own says otherwise. Such a holder empties its
    // store in its own destructor (clearStore), since the base's destructor
    // no longer reaches the override; and it is never moved into a holder
    // of another kind, which would free the block in the wrong place.
    virtual void* allocateStoreBlock(std::size_t bytes);
    virtual void releaseStoreBlock(void* block, std::size_t bytes) noexcept;
    // Drops every value and the store; the holder is empty afterwards.
    void clearStore() noexcept;

private:
    // One heap block: the counts, for a large store a 64-entry index from
    // the low bits of a slot to 1 + its entry's position (0: none,
    // kCollision: scan), then the values in insertion order, each carrying
    // its slot. Most elements hold a few values: their stores have no index
    // (it would be most of the block) and a read scans at most kSmall values.
    static constexpr std::uint8_t kCollision = 255;
    static constexpr std::uint32_t kSmall = 8;
    static constexpr std::size_t kIndexBytes = 64;
    struct Store {
        std::uint32_t size;
        std::uint32_t capacity;
        bool indexed() const { return capacity > kSmall; }
        std::uint8_t* index() { return reinterpret_cast<std::uint8_t*>(this + 1); }
        const std::uint8_t* index() const { return reinterpret_cast<const std::uint8_t*>(this + 1); }
        Value* values() {
            return reinterpret_cast<Value*>(reinterpret_cast<char*>(this + 1) + (indexed() ? kIndexBytes : 0));
        }
        const Value* values() const {
            return reinterpret_cast<const Value*>(reinterpret_cast<const char*>(this + 1) +
                                                  (indexed() ? kIndexBytes : 0));
        }
    };
    static_assert(sizeof(Store) % alignof(Value) == 0 && kIndexBytes % alignof(Value) == 0);
    static_assert(alignof(Value) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    static std::uint32_t maskBit(PropertySlot slot) { return std::uint32_t{1} << (slot & 31); }
    static std::size_t storeBytes(std::uint32_t capacity) {
        return sizeof(Store) + (capacity > kSmall ? kIndexBytes : 0) + capacity * sizeof(Value);
    }
    Store* allocateStore(std::uint32_t capacity);
    void freeStore(Store* store) noexcept;
    void rebuildIndex();
    // Moves the values into a new store of the given capacity.
    void regrow(std::uint32_t capacity);

    // A quick no for most absent slots (a set bit only says "look"). Declared
    // first and 32 bits wide, it sits in the room the object's reference
    // count leaves before the next 8-byte boundary: every element of a
    // graph is 8 bytes smaller for it.
    std::uint32_t mask_ = 0;
    Store* store_ = nullptr;
};

// The plain holder: base of the layered graph elements and individual spacings.
class MapPropertyHolder : public IPropertyHolder {};

// Orders holders by whether they have a value (a default counts) for a key:
// holders with one first; values themselves are not compared.
struct PropertyHolderComparator {
    const IProperty* property;
    explicit PropertyHolderComparator(const IProperty& p) : property(&p) {}
    int compare(const IPropertyHolder& a, const IPropertyHolder& b) const {
        bool ha = a.propertyValue(*property).hasValue();
        bool hb = b.propertyValue(*property).hasValue();
        if (ha == hb) return 0;
        return ha ? -1 : 1;
    }
    bool operator()(const IPropertyHolder& a, const IPropertyHolder& b) const { return compare(a, b) < 0; }
};

}  // namespace kavel
