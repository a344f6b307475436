// Small readers shared by the label and comment processors: a spacing or
// thickness stored with a value of another type counts as 0, an unset one
// as the key's default; a layout counts as vertical for DOWN and UP.
#pragma once

#include "layout/core/PropertyHolder.h"
#include "layout/engine/CoreEnums.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::intermediate {

inline double numberOrZero(const IPropertyHolder& holder, const Property<double>& key) {
    return holder.propertyValue(key).as<double>().value_or(0.0);
}

inline bool isVerticalLayout(const LGraph& graph) {
    auto direction = graph.storedValue<Direction>(options::LayeredOptions::DIRECTION);
    return direction == Direction::DOWN || direction == Direction::UP;
}

}  // namespace kavel::layered::intermediate
