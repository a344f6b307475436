/*
 * Turns names into node kinds and node kinds into the colours of debugging drawings.
 */
#include "layout/layered/graph/NodeType.h"

namespace kavel {

std::optional<NodeType> nodeTypeFromName(std::string_view name) {
    // The cast needs the names in KAVEL_ENUM to stand in the order of the cases, which count up
    // from 0: "LABEL" has ordinal 4.
    if (auto ordinal = EnumTraits<NodeType>::info().ordinalOfExact(name)) return static_cast<NodeType>(*ordinal);
    return std::nullopt;
}

std::string_view getColor(NodeType type) {
    switch (type) {
        case NodeType::longEdge:
            return "#eaed00";
        case NodeType::externalPort:
            return "#cc99cc";
        case NodeType::northSouthPort:
            return "#0034de";
        case NodeType::label:
            return "#75c3c3";
        case NodeType::breakingPoint:
            return "#eeeeff";
        case NodeType::normal:
        case NodeType::placeholder:
        case NodeType::nonShiftingPlaceholder:
            break;
    }
    return "#eeeeee";
}

}  // namespace kavel
