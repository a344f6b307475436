// Reading an option value as a case of one enumeration: the case itself, or
// text naming it. The JSON import already reads a declared option's text as
// that option's type, so a case of another enumeration never stands for it.
#pragma once

#include <optional>

#include "layout/core/Enum.h"
#include "layout/core/PropertyHolder.h"
#include "layout/core/Value.h"

namespace kavel::layered::options {

template <KavelEnum E>
std::optional<E> caseOf(const Value& value) {
    return value.as<E>();
}

// The element's stored value as a case of E; absent when it has none.
template <KavelEnum E>
std::optional<E> storedCase(const IPropertyHolder& holder, const IProperty& key) {
    if (!holder.containsProperty(key)) return std::nullopt;
    return caseOf<E>(holder.propertyValue(key));
}

}  // namespace kavel::layered::options
