// Reading an option value as a case of one enumeration. Besides the case
// itself and text naming it, a case of another enumeration with the same
// name counts: the JSON import turns a text into the first enumeration that
// has such a case ("NONE" into an ordering strategy, "LEFT" into a
// direction, "OFF" into a wrapping strategy), whichever option it was given
// for.
#pragma once

#include <optional>

#include "layout/core/Enum.h"
#include "layout/core/PropertyHolder.h"
#include "layout/core/Value.h"

namespace kavel::layered::options {

template <KavelEnum E>
std::optional<E> caseOf(const Value& value) {
    if (auto direct = value.as<E>()) return direct;
    if (value.kind() != ValueKind::Enum || !value.enumType()) return std::nullopt;
    auto ordinal = EnumTraits<E>::info().ordinalOfExact(value.enumType()->nameOf(value.enumOrdinal()));
    if (!ordinal) return std::nullopt;
    return static_cast<E>(*ordinal);
}

// The element's stored value as a case of E; absent when it has none.
template <KavelEnum E>
std::optional<E> storedCase(const IPropertyHolder& holder, const IProperty& key) {
    if (!holder.containsProperty(key)) return std::nullopt;
    return caseOf<E>(holder.propertyValue(key));
}

}  // namespace kavel::layered::options
