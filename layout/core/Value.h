// A type-erased option value: a small tagged union (24 bytes). Scalars,
// enumeration cases (with their type), bit sets and vectors sit inline; text,
// chains and other objects are intrusively counted Objects; graph elements
// are kept as plain, unowned pointers.
//
// Reading a value as a type T (Value::as<T>) follows the option rule: the
// stored kind must be T's kind, or text or the other number kind that
// converts to T exactly ("8" and 8.0 read as the integer 8, 30 as the double
// 30.0, "NETWORK_SIMPLEX" as that case); anything else reads as absent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "layout/core/Enum.h"
#include "layout/core/KVector.h"
#include "layout/core/KVectorChain.h"
#include "layout/core/Object.h"

namespace kavel {

enum class ValueKind : std::uint8_t { None, Bool, Int, Double, Enum, EnumSet, Text, Vector, Chain, Object, Pointer };

// Text held by a value.
class TextObject final : public Object {
public:
    explicit TextObject(std::string t) : text(std::move(t)) {}
    Object* cloneObject() const override { return new TextObject(text); }
    std::string text;
};

// Any other copyable type stored by value.
template <class T>
class Boxed final : public Object {
public:
    explicit Boxed(T v) : value(std::move(v)) {}
    Object* cloneObject() const override {
        if constexpr (std::is_copy_constructible_v<T>) {
            return new Boxed(value);
        } else {
            return nullptr;
        }
    }
    T value;
};

template <class T>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<Ref<U>> : std::true_type {
    using Element = U;
};

class Value {
public:
    Value() : kind_(ValueKind::None) { u_.i = 0; }
    Value(const Value& o) : kind_(o.kind_), u_(o.u_) {
        if (ownsObject()) detail::retainObject(u_.obj);
    }
    Value(Value&& o) noexcept : kind_(o.kind_), u_(o.u_) { o.kind_ = ValueKind::None; }
    Value& operator=(const Value& o) {
        Value(o).swap(*this);
        return *this;
    }
    Value& operator=(Value&& o) noexcept {
        Value(std::move(o)).swap(*this);
        return *this;
    }
    ~Value() {
        if (ownsObject()) detail::releaseObject(u_.obj);
    }
    void swap(Value& o) noexcept {
        std::swap(kind_, o.kind_);
        std::swap(u_, o.u_);
    }

    static Value boolean(bool b) {
        Value v(ValueKind::Bool);
        v.u_.b = b;
        return v;
    }
    static Value integer(std::int64_t i) {
        Value v(ValueKind::Int);
        v.u_.i = i;
        return v;
    }
    static Value real(double d) {
        Value v(ValueKind::Double);
        v.u_.d = d;
        return v;
    }
    static Value enumCase(const EnumInfo& type, int ordinal) {
        Value v(ValueKind::Enum);
        v.u_.e = {&type, static_cast<std::uint64_t>(ordinal)};
        return v;
    }
    static Value enumSet(const EnumInfo& type, std::uint64_t bits) {
        Value v(ValueKind::EnumSet);
        v.u_.e = {&type, bits};
        return v;
    }
    static Value text(std::string t) { return owning(ValueKind::Text, new TextObject(std::move(t))); }
    static Value vector(const KVector& vec) {
        Value v(ValueKind::Vector);
        v.u_.v = vec;
        return v;
    }
    static Value chain(Ref<KVectorChain> c) {
        if (!c) return {};
        return owning(ValueKind::Chain, c.get());
    }
    // A shared, counted object (chains given this way are still chains).
    static Value object(Ref<Object> o);
    // A graph element or other object owned elsewhere; the value does not
    // keep it alive.
    static Value pointer(Object* o) {
        if (!o) return {};
        Value v(ValueKind::Pointer);
        v.u_.obj = o;
        return v;
    }
    template <class T>
    static Value of(const T& value);

    ValueKind kind() const { return kind_; }
    bool isNone() const { return kind_ == ValueKind::None; }
    bool hasValue() const { return kind_ != ValueKind::None; }
    explicit operator bool() const { return hasValue(); }

    // Raw access; each is meaningful only for its kind.
    bool boolValue() const { return u_.b; }
    std::int64_t intValue() const { return u_.i; }
    double doubleValue() const { return u_.d; }
    const EnumInfo* enumType() const {
        return kind_ == ValueKind::Enum || kind_ == ValueKind::EnumSet ? u_.e.type : nullptr;
    }
    int enumOrdinal() const { return static_cast<int>(u_.e.bits); }
    std::uint64_t enumBits() const { return u_.e.bits; }
    const std::string& textValue() const { return static_cast<const TextObject*>(u_.obj)->text; }
    const KVector& vectorValue() const { return u_.v; }
    KVector& vectorValue() { return u_.v; }
    // The object of a Text, Chain, Object or Pointer value, else null.
    Object* objectValue() const { return kind_ >= ValueKind::Text && kind_ != ValueKind::Vector ? u_.obj : nullptr; }
    bool isText() const { return kind_ == ValueKind::Text; }
    bool isNumber() const { return kind_ == ValueKind::Int || kind_ == ValueKind::Double; }

    // The value read as T under the option rule; absent otherwise.
    template <class T>
    std::optional<T> as() const;

    // A copy that shares no counted object with this one (objects are cloned;
    // an object that cannot be cloned is kept as an unowned pointer). Shared
    // immutable data hands values out this way.
    Value detachedCopy() const;

    // Text form: numbers locale-free, cases by name, sets "[A, B]", vectors
    // "(1.0,2.0)", chains and spacings in their own text forms.
    std::string toText() const;
    // A short name of the kind for diagnostics ("double", "Direction", ...).
    std::string typeName() const;

    // Same kind and payload; objects compare by identity, except text.
    friend bool operator==(const Value& a, const Value& b);

private:
    explicit Value(ValueKind k) : kind_(k) { u_.i = 0; }
    static Value owning(ValueKind k, Object* o) {
        Value v(k);
        v.u_.obj = o;
        detail::retainObject(o);
        return v;
    }
    bool ownsObject() const {
        return kind_ == ValueKind::Text || kind_ == ValueKind::Chain || kind_ == ValueKind::Object;
    }

    friend class IPropertyHolder;
    ValueKind kind_;
    // Spare room beside the tag: a holder keeps the entry's slot here, so the
    // slot check and the value share one cache line. Not part of the value.
    std::uint32_t holderSlot_ = 0;
    union Payload {
        bool b;
        std::int64_t i;
        double d;
        struct {
            const EnumInfo* type;
            std::uint64_t bits;
        } e;
        KVector v;
        Object* obj;
        Payload() : i(0) {}
    } u_;
};

namespace detail {
std::optional<bool> readBool(const Value& v);
std::optional<std::int64_t> readInt(const Value& v);
std::optional<double> readDouble(const Value& v);
std::optional<int> readEnum(const Value& v, const EnumInfo& type);
std::optional<std::uint64_t> readEnumSet(const Value& v, const EnumInfo& type);
std::optional<KVector> readVector(const Value& v);
}  // namespace detail

template <class T>
Value Value::of(const T& value) {
    if constexpr (std::is_same_v<T, Value>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        return boolean(value);
    } else if constexpr (std::is_integral_v<T>) {
        return integer(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        return real(static_cast<double>(value));
    } else if constexpr (KavelEnum<T>) {
        return enumCase(EnumTraits<T>::info(), static_cast<int>(value));
    } else if constexpr (IsEnumSet<T>::value) {
        return enumSet(EnumTraits<typename IsEnumSet<T>::Element>::info(), value.bits());
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view> ||
                         std::is_same_v<T, const char*>) {
        return text(std::string(value));
    } else if constexpr (std::is_same_v<T, KVector>) {
        return vector(value);
    } else if constexpr (IsRef<T>::value) {
        return object(Ref<Object>(value));
    } else if constexpr (std::is_pointer_v<T>) {
        static_assert(std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<T>>>,
                      "pointer values must point to kavel::Object");
        return pointer(const_cast<Object*>(static_cast<const Object*>(value)));
    } else if constexpr (std::is_base_of_v<Object, T>) {
        return object(Ref<Object>(new T(value)));
    } else {
        return object(Ref<Object>(new Boxed<T>(value)));
    }
}

template <class T>
std::optional<T> Value::as() const {
    if constexpr (std::is_same_v<T, Value>) {
        return *this;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (kind_ == ValueKind::Bool) return u_.b;
        return detail::readBool(*this);
    } else if constexpr (std::is_integral_v<T>) {
        std::optional<std::int64_t> i;
        if (kind_ == ValueKind::Int) {
            i = u_.i;
        } else {
            i = detail::readInt(*this);
        }
        if (!i) return std::nullopt;
        if constexpr (!std::is_same_v<T, std::int64_t>) {
            if (!std::in_range<T>(*i)) return std::nullopt;
        }
        return static_cast<T>(*i);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (kind_ == ValueKind::Double) return static_cast<T>(u_.d);
        if (auto d = detail::readDouble(*this)) return static_cast<T>(*d);
        return std::nullopt;
    } else if constexpr (KavelEnum<T>) {
        const EnumInfo& info = EnumTraits<T>::info();
        if (kind_ == ValueKind::Enum && u_.e.type == &info) return static_cast<T>(u_.e.bits);
        if (auto o = detail::readEnum(*this, info)) return static_cast<T>(*o);
        return std::nullopt;
    } else if constexpr (IsEnumSet<T>::value) {
        const EnumInfo& info = EnumTraits<typename IsEnumSet<T>::Element>::info();
        if (auto bits = detail::readEnumSet(*this, info)) return T::fromBits(*bits);
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (kind_ == ValueKind::Text) return textValue();
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, KVector>) {
        if (kind_ == ValueKind::Vector) return u_.v;
        return detail::readVector(*this);
    } else if constexpr (IsRef<T>::value) {
        using U = typename IsRef<T>::Element;
        if (kind_ != ValueKind::Chain && kind_ != ValueKind::Object) return std::nullopt;
        if (auto* p = dynamic_cast<U*>(u_.obj)) return T(p);
        return std::nullopt;
    } else if constexpr (std::is_pointer_v<T>) {
        using U = std::remove_pointer_t<T>;
        Object* o = objectValue();
        if (!o || kind_ == ValueKind::Text) return std::nullopt;
        if (auto* p = dynamic_cast<U*>(o)) return p;
        return std::nullopt;
    } else if constexpr (std::is_base_of_v<Object, T>) {
        if (kind_ != ValueKind::Chain && kind_ != ValueKind::Object && kind_ != ValueKind::Pointer) return std::nullopt;
        if (auto* p = dynamic_cast<const T*>(u_.obj)) return T(*p);
        return std::nullopt;
    } else {
        if (kind_ != ValueKind::Object) return std::nullopt;
        if (auto* p = dynamic_cast<const Boxed<T>*>(u_.obj)) return p->value;
        return std::nullopt;
    }
}

}  // namespace kavel
