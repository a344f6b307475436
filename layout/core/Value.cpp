/*
 * Decides how a stored option value is read, copied, printed and compared. The kind is fixed once,
 * when a value is made, and later code goes by that tag: Value::as<T> in the header deals with the
 * matching kind, mostly by itself, and calls the readers here for text and for the other number
 * kind. A reader answers with an empty optional where nothing converts exactly, so a caller can
 * fall back to a default. Copies and comparisons depend on whether the kind owns a counted object,
 * holds a plain pointer or sits inline.
 */
#include "layout/core/Value.h"

#include <cmath>
#include <typeinfo>

#include "base/NumberText.h"
#include "layout/core/Errors.h"
#include "layout/core/Spacing.h"
#include "layout/core/TextScan.h"

namespace kavel {

// The dynamic type picks the kind here because later code checks only the tag: textValue() casts
// to TextObject without a test, so a TextObject stored as a plain Object would not read as text. A
// null reference gives a None value.
Value Value::object(Ref<Object> o) {
    if (!o) return {};
    if (dynamic_cast<KVectorChain*>(o.get())) return owning(ValueKind::Chain, o.get());
    if (dynamic_cast<TextObject*>(o.get())) return owning(ValueKind::Text, o.get());
    return owning(ValueKind::Object, o.get());
}

namespace detail {

// Text matches in any letter case, so "True" reads as true. Numbers do not count: neither the
// integer 1 nor the text "1" is a boolean.
std::optional<bool> readBool(const Value& v) {
    if (v.kind() == ValueKind::Bool) return v.boolValue();
    if (v.kind() != ValueKind::Text) return std::nullopt;
    std::string lower = text::asciiLower(v.textValue());
    if (lower == "true") return true;
    if (lower == "false") return false;
    return std::nullopt;
}

std::optional<std::int64_t> readInt(const Value& v) {
    switch (v.kind()) {
        case ValueKind::Int:
            return v.intValue();
        case ValueKind::Double: {
            double d = v.doubleValue();
            // Exactly integral and inside the 64-bit range (2^63 itself is not).
            if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0) {
                return std::nullopt;
            }
            // The range test has to come before this cast, since converting a double outside the
            // 64-bit range is undefined behaviour.
            return static_cast<std::int64_t>(d);
        }
        case ValueKind::Text: {
            const std::string& t = v.textValue();
            // Digits with an optional sign only: "1e3", " 7" and "4.0" do not count.
            std::string_view digits = t;
            // Only the check skips the sign; the parser still gets the whole text. For "-12" the
            // digits are "12", and a lone "-" leaves nothing and is refused.
            if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
                return std::nullopt;
            }
            return base::parseInteger(t);
        }
        default:
            return std::nullopt;
    }
}

std::optional<double> readDouble(const Value& v) {
    switch (v.kind()) {
        case ValueKind::Double:
            return v.doubleValue();
        case ValueKind::Int: {
            std::int64_t i = v.intValue();
            // The round trip finds the loss: 9007199254740993 (2^53 + 1) becomes 9007199254740992
            // and differs when cast back. The largest 64-bit integer rounds up to 2^63, so the
            // range is tested before casting back.
            double d = static_cast<double>(i);
            // Only integers the double holds exactly.
            if (d >= 9223372036854775808.0 || static_cast<std::int64_t>(d) != i) return std::nullopt;
            return d;
        }
        case ValueKind::Text:
            return text::parseCDouble(v.textValue());
        default:
            return std::nullopt;
    }
}

// Types are compared by the address of their EnumInfo, so an enumeration must have exactly one
// such object. A case of another enumeration is absent even if its ordinal would fit.
std::optional<int> readEnum(const Value& v, const EnumInfo& type) {
    if (v.kind() == ValueKind::Enum && v.enumType() == &type) return v.enumOrdinal();
    if (v.kind() == ValueKind::Text) return type.ordinalOf(v.textValue());
    return std::nullopt;
}

std::optional<std::uint64_t> readEnumSet(const Value& v, const EnumInfo& type) {
    if (v.kind() == ValueKind::EnumSet && v.enumType() == &type) return v.enumBits();
    if (v.kind() == ValueKind::Text) return type.parseSet(v.textValue());
    return std::nullopt;
}

std::optional<KVector> readVector(const Value& v) {
    if (v.kind() == ValueKind::Vector) return v.vectorValue();
    if (v.kind() != ValueKind::Text) return std::nullopt;
    // A VazError from the parser means the text is no vector and turns into an absent result;
    // other exceptions pass through to the caller.
    try {
        KVector parsed;
        parsed.parse(v.textValue());
        return parsed;
    } catch (const VazError&) {
        return std::nullopt;
    }
}

}  // namespace detail

// Inline values and unowned pointers are returned as they are, so a Pointer copy still refers to
// the same element. If cloneObject() gives null, the result holds no count, and the original
// object must outlive it.
Value Value::detachedCopy() const {
    if (!ownsObject()) return *this;
    Object* clone = u_.obj->cloneObject();
    if (!clone) return pointer(u_.obj);
    return owning(kind_, clone);
}

std::string Value::toText() const {
    switch (kind_) {
        case ValueKind::None:
            return "null";
        case ValueKind::Bool:
            return u_.b ? "true" : "false";
        case ValueKind::Int:
            return base::formatInteger(u_.i);
        case ValueKind::Double:
            return base::formatDouble(u_.d);
        case ValueKind::Enum:
            return std::string(u_.e.type->nameOf(static_cast<int>(u_.e.bits)));
        case ValueKind::EnumSet:
            return u_.e.type->formatSet(u_.e.bits);
        case ValueKind::Text:
            return textValue();
        case ValueKind::Vector:
            return u_.v.toString();
        case ValueKind::Chain:
        case ValueKind::Object:
        case ValueKind::Pointer:
            // An object that is neither a data object nor a spacing has no text form and prints
            // its type name instead.
            if (auto* data = dynamic_cast<const IDataObject*>(u_.obj)) return data->toString();
            if (auto* spacing = dynamic_cast<const Spacing*>(u_.obj)) return spacing->toText();
            return typeName();
    }
    return {};
}

std::string Value::typeName() const {
    switch (kind_) {
        case ValueKind::None:
            return "none";
        case ValueKind::Bool:
            return "bool";
        case ValueKind::Int:
            return "int";
        case ValueKind::Double:
            return "double";
        case ValueKind::Enum:
        case ValueKind::EnumSet:
            return std::string(u_.e.type->typeName);
        case ValueKind::Text:
            return "string";
        case ValueKind::Vector:
            return "KVector";
        case ValueKind::Chain:
            return "KVectorChain";
        case ValueKind::Object:
        case ValueKind::Pointer: {
            // typeid on a reference to a polymorphic object gives the dynamic type, so a Pointer's
            // target must still be alive here. The name's spelling depends on the implementation
            // and suits diagnostics only.
            const Object& o = *u_.obj;
            return typeid(o).name();
        }
    }
    return {};
}

bool operator==(const Value& a, const Value& b) {
    // No conversion takes place: the integer 8 and the double 8.0 differ, though both read as the
    // integer 8.
    if (a.kind_ != b.kind_) return false;
    switch (a.kind_) {
        case ValueKind::None:
            return true;
        case ValueKind::Bool:
            return a.u_.b == b.u_.b;
        case ValueKind::Int:
            return a.u_.i == b.u_.i;
        case ValueKind::Double:
            // Plain floating-point equality: a NaN value is not equal even to itself.
            return a.u_.d == b.u_.d;
        case ValueKind::Enum:
        case ValueKind::EnumSet:
            return a.u_.e.type == b.u_.e.type && a.u_.e.bits == b.u_.e.bits;
        case ValueKind::Text:
            return a.textValue() == b.textValue();
        case ValueKind::Vector:
            return a.u_.v == b.u_.v;
        default:
            // Chains, objects and pointers compare by address, so a cloned chain from
            // detachedCopy() differs from its source even with the same points, while cloned text
            // stays equal.
            return a.u_.obj == b.u_.obj;
    }
}

}  // namespace kavel
