// Option keys. A key's id text is interned once into a small integer slot;
// keys with the same id share the slot and so address the same entry of every
// holder, whatever their value types and defaults. Defaults are immutable:
// they are handed out as fresh copies, never as shared objects, so layouts on
// several threads may read the same key constants.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "layout/core/Value.h"

namespace kavel {

using PropertySlot = std::uint32_t;

// The process-wide table of option ids. Thread-safe.
class PropertySlots {
public:
    // The slot of the id, created when new.
    static PropertySlot intern(std::string_view id);
    // The slot of a known id, without creating one.
    static std::optional<PropertySlot> find(std::string_view id);
    // The id text of a slot (the reference stays valid for the process).
    static const std::string& idOf(PropertySlot slot);
};

class IProperty {
public:
    virtual ~IProperty() = default;
    const std::string& id() const { return id_; }
    PropertySlot slot() const { return slot_; }
    // The default as a fresh value (none when there is no default).
    virtual Value defaultValue() const = 0;

protected:
    explicit IProperty(std::string_view id) : id_(id), slot_(PropertySlots::intern(id)) {}
    IProperty(const IProperty&) = default;

private:
    std::string id_;
    PropertySlot slot_;
};

namespace detail {
// How a key of type T keeps its default: the element itself for shared
// handles (a fresh object is made for every fallback), T otherwise.
template <class T>
struct DefaultStorage {
    using type = T;
    static std::optional<T> hand(const std::optional<T>& d) { return d; }
};
template <class U>
struct DefaultStorage<Ref<U>> {
    using type = U;
    static std::optional<Ref<U>> hand(const std::optional<U>& d) {
        if (!d) return std::nullopt;
        return makeRef<U>(*d);
    }
};
}  // namespace detail

// A typed key. T is the value type: bool, an integer type, double, an option
// enumeration, EnumSet<E>, std::string, KVector, Ref<X> for shared objects
// (e.g. Ref<KVectorChain>), X* for elements owned elsewhere, or any other
// copyable type (kept by value, e.g. VazPadding).
template <class T>
class Property final : public IProperty {
    using Storage = typename detail::DefaultStorage<T>::type;

public:
    explicit Property(std::string_view id) : IProperty(id) {}
    Property(std::string_view id, Storage defaultValue) : IProperty(id), default_(std::move(defaultValue)) {}
    // Same id (and so the same entries) as another key, with its own default.
    Property(const IProperty& other, Storage defaultValue) : IProperty(other.id()), default_(std::move(defaultValue)) {}
    // A key with the empty id.
    static Property withDefault(Storage defaultValue) { return Property("", std::move(defaultValue)); }

    bool hasDefault() const { return default_.has_value(); }
    // The default as T (a fresh object for shared handles), or absent.
    std::optional<T> typedDefaultValue() const { return detail::DefaultStorage<T>::hand(default_); }
    Value defaultValue() const override {
        if (!default_) return {};
        if constexpr (IsRef<T>::value) {
            return Value::of(Ref<Storage>(new Storage(*default_)));
        } else {
            return Value::of(*default_);
        }
    }

private:
    std::optional<Storage> default_;
};

}  // namespace kavel
