// The kinds of layered nodes: nodes of the input graph and the dummies that
// phases and processors insert.
#pragma once

#include <optional>
#include <string_view>

#include "layout/core/Enum.h"

namespace kavel {

enum class NodeType {
    normal,
    longEdge,
    externalPort,
    northSouthPort,
    label,
    breakingPoint,
    placeholder,
    nonShiftingPlaceholder,
    // The upper-case spellings of the same cases.
    NORMAL = normal,
    LONG_EDGE = longEdge,
    EXTERNAL_PORT = externalPort,
    NORTH_SOUTH_PORT = northSouthPort,
    LABEL = label,
    BREAKING_POINT = breakingPoint,
    PLACEHOLDER = placeholder,
    NONSHIFTING_PLACEHOLDER = nonShiftingPlaceholder
};

// The case of an upper-case name, by exact match.
std::optional<NodeType> nodeTypeFromName(std::string_view name);

// "#rrggbb" for debugging drawings.
std::string_view getColor(NodeType type);

}  // namespace kavel

KAVEL_ENUM(kavel::NodeType, "NORMAL", "LONG_EDGE", "EXTERNAL_PORT", "NORTH_SOUTH_PORT", "LABEL", "BREAKING_POINT",
           "PLACEHOLDER", "NONSHIFTING_PLACEHOLDER");
