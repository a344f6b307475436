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

#include <memory>

#include "layout/core/Spacing.h"
#include "layout/core/Value.h"

namespace kavel {

using PropertySlot = std::uint32_t;

// Reads an option's text as the value type of the key declared for its id:
// a value of that type, or none when the text does not convert.
using TextParser = Value (*)(std::string_view text);

// The process-wide table of option ids. Thread-safe.
class PropertySlots {
public:
    // The slot of the id, created when new.
    static PropertySlot intern(std::string_view id);
    // The slot of a known id, without creating one.
    static std::optional<PropertySlot> find(std::string_view id);
    // The id text of a slot (the reference stays valid for the process).
    static const std::string& idOf(PropertySlot slot);
    // The first key declared for an id with a text-readable type registers
    // how its texts read; the JSON import uses it for option values.
    static void registerTextParser(PropertySlot slot, TextParser parser);
    static TextParser textParser(PropertySlot slot);
};

class IProperty {
public:
    virtual ~IProperty() = default;
    const std::string& id() const { return id_; }
    PropertySlot slot() const { return slot_; }
    // The default as a fresh value (none when there is no default).
    virtual Value defaultValue() const = 0;
    // The default itself when it is an object, for the object reads of the
    // holders: the key's own object, shared by every holder and thread and
    // so only for reading, or an element owned elsewhere that the default
    // names. Null otherwise.
    virtual const Object* defaultObject() const { return nullptr; }
    // The same when the default names an element owned elsewhere, which
    // readers may change; null for the key's own objects.
    virtual Object* defaultElement() const { return nullptr; }

protected:
    explicit IProperty(std::string_view id) : id_(id), slot_(PropertySlots::intern(id)) {}
    IProperty(const IProperty&) = default;

private:
    std::string id_;
    PropertySlot slot_;
};

namespace detail {
// How a key of type T keeps its default. Shared handles keep an immutable
// prototype and hand out a fresh object for every fallback; element types
// may still be incomplete where a key without default is declared.
template <class T>
struct DefaultStorage {
    using Param = T;
    using Held = std::optional<T>;
    static Held hold(T v) { return Held(std::move(v)); }
    static std::optional<T> hand(const Held& h) { return h; }
    static Value erase(const Held& h) { return h ? Value::of<T>(*h) : Value(); }
    static Object* element(const Held& h) {
        if constexpr (std::is_pointer_v<T> && std::is_convertible_v<T, Object*>) {
            return h ? static_cast<Object*>(*h) : nullptr;
        } else {
            return nullptr;
        }
    }
    static const Object* object(const Held& h) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return h ? &*h : nullptr;
        } else {
            return element(h);
        }
    }
};
// Values of any type are handed out detached: key defaults are shared by
// every thread and must never have their counts touched.
template <>
struct DefaultStorage<Value> {
    using Param = Value;
    using Held = std::optional<Value>;
    static Held hold(Value v) { return Held(v.detachedCopy()); }
    static std::optional<Value> hand(const Held& h) {
        if (!h) return std::nullopt;
        return h->detachedCopy();
    }
    static Value erase(const Held& h) { return h ? h->detachedCopy() : Value(); }
    static Object* element(const Held& h) { return h && h->kind() == ValueKind::Pointer ? h->objectValue() : nullptr; }
    static const Object* object(const Held& h) {
        return h && h->kind() != ValueKind::Text ? h->objectValue() : nullptr;
    }
};
template <class U>
struct DefaultStorage<Ref<U>> {
    using Param = U;
    using Held = std::shared_ptr<const U>;
    static Held hold(U v) { return std::make_shared<const U>(std::move(v)); }
    static std::optional<Ref<U>> hand(const Held& h) {
        if (!h) return std::nullopt;
        return makeRef<U>(*h);
    }
    static Value erase(const Held& h) { return h ? Value::of<Ref<U>>(makeRef<U>(*h)) : Value(); }
    static Object* element(const Held&) { return nullptr; }
    static const Object* object(const Held& h) { return h.get(); }
};

// Types whose option texts can be read: scalars, cases, sets, text, vectors,
// chains and spacings.
template <class T>
constexpr bool textReadable() {
    if constexpr (std::is_pointer_v<T> || std::is_same_v<T, Value>) {
        return false;
    } else if constexpr (IsRef<T>::value) {
        return std::is_same_v<typename IsRef<T>::Element, KVectorChain>;
    } else {
        return std::is_arithmetic_v<T> || KavelEnum<T> || IsEnumSet<T>::value || std::is_same_v<T, std::string> ||
               std::is_same_v<T, KVector> || std::is_same_v<T, KVectorChain> || std::is_base_of_v<Spacing, T>;
    }
}

template <class T>
Value parseTextAs(std::string_view text);
}  // namespace detail

// A typed key. T is the value type: bool, an integer type, double, an option
// enumeration, EnumSet<E>, std::string, KVector, Ref<X> for shared objects
// (e.g. Ref<KVectorChain>), X* for elements owned elsewhere, Value for
// options of any type, or any other copyable type (kept by value, e.g.
// VazPadding).
template <class T>
class Property final : public IProperty {
    using Storage = detail::DefaultStorage<T>;

public:
    explicit Property(std::string_view id) : IProperty(id) { registerParser(); }
    Property(std::string_view id, typename Storage::Param defaultValue)
        : IProperty(id),
          default_(Storage::hold(std::move(defaultValue))),
          erase_(&Storage::erase),
          object_(&Storage::object),
          element_(&Storage::element) {
        registerParser();
    }
    // Same id (and so the same entries) as another key, with its own default.
    Property(const IProperty& other, typename Storage::Param defaultValue)
        : IProperty(other.id()),
          default_(Storage::hold(std::move(defaultValue))),
          erase_(&Storage::erase),
          object_(&Storage::object),
          element_(&Storage::element) {
        registerParser();
    }
    // A key with the empty id.
    static Property withDefault(typename Storage::Param defaultValue) { return Property("", std::move(defaultValue)); }

    bool hasDefault() const { return static_cast<bool>(default_); }
    // The default as T (a fresh object for shared handles), or absent.
    std::optional<T> typedDefaultValue() const { return Storage::hand(default_); }
    Value defaultValue() const override { return erase_ ? erase_(default_) : Value(); }
    const Object* defaultObject() const override { return object_ ? object_(default_) : nullptr; }
    Object* defaultElement() const override { return element_ ? element_(default_) : nullptr; }

private:
    void registerParser() {
        if constexpr (detail::textReadable<T>()) PropertySlots::registerTextParser(slot(), &detail::parseTextAs<T>);
    }

    typename Storage::Held default_;
    Value (*erase_)(const typename Storage::Held&) = nullptr;
    // Set only by the constructors with a default, where element types are
    // complete.
    const Object* (*object_)(const typename Storage::Held&) = nullptr;
    Object* (*element_)(const typename Storage::Held&) = nullptr;
};

template <class T>
Value detail::parseTextAs(std::string_view text) {
    if constexpr (std::is_same_v<T, std::string>) {
        return Value::text(std::string(text));
    } else if constexpr (std::is_same_v<T, KVectorChain> || IsRef<T>::value) {
        Ref<KVectorChain> chain = makeRef<KVectorChain>();
        chain->parse(text);
        return Value::chain(chain);
    } else if constexpr (std::is_base_of_v<Spacing, T>) {
        T spacing;
        if (!spacing.parseText(text)) return {};
        return Value::of<T>(spacing);
    } else {
        Value raw = Value::text(std::string(text));
        if (auto typed = raw.as<T>()) return Value::of<T>(*typed);
        return {};
    }
}

}  // namespace kavel
