// Small steps of node sizing: the minimum node size, padding for ports that
// reach into the node, the node padding left by the inside labels, and
// writing size and port positions back to the graph.
#pragma once

#include <optional>

#include "layout/core/KVector.h"
#include "layout/engine/CoreEnums.h"

namespace kavel::layered::nodespacing {

class NodeContext;

class NodeLabelAndSizeUtilities {
public:
    NodeLabelAndSizeUtilities() = delete;

    static constexpr SizeConstraintSet EFFECTIVELY_FIXED_SIZE_CONSTRAINTS{SizeConstraint::portLabels};

    // The node's minimum size option; with defaultMinimumSize a side of 0 or
    // less reads as 20.
    static KVector getMinimumNodeOrClientAreaSize(const NodeContext& context);
    // That size when it bounds the whole node (not only the client area).
    static std::optional<KVector> getMinimumNodeSize(const NodeContext& context);
    // That size when it bounds the client area, padding excluded.
    static std::optional<KVector> getMinimumClientAreaSize(const NodeContext& context);
    static void setupMinimumClientAreaSize(NodeContext& context);
    // True when the constraints leave the size as it is.
    static bool areSizeConstraintsFixed(const NodeContext& context);
    static void setupNodePaddingForPortsWithOffset(NodeContext& context);
    static void offsetSouthernPortsByNodeSize(NodeContext& context);
    static void setNodePadding(NodeContext& context);
    static void applyStuff(NodeContext& context);
    static bool isFirstOutsidePortLabelPlacedDifferently(const NodeContext& context, PortSide side);
};

}  // namespace kavel::layered::nodespacing
