// The room that the ports of the east and west sides, with their labels,
// need along the node's height; the mirror of the horizontal calculator.
#pragma once

#include <memory>
#include <vector>

#include "layout/engine/CoreEnums.h"

namespace kavel::layered::nodespacing {

class NodeContext;
class PortContext;

class VerticalPortPlacementSizeCalculator {
public:
    VerticalPortPlacementSizeCalculator() = delete;

    static void calculateVerticalPortPlacementSize(NodeContext& context);
    static void calculateVerticalNodeSizeRequiredByFreePorts(NodeContext& context, PortSide side);
    static void calculateVerticalNodeSizeRequiredByFixedRatioPorts(NodeContext& context, PortSide side);
    static void calculateVerticalNodeSizeRequiredByFixedPosPorts(NodeContext& context, PortSide side);
    static void setupPortMargins(NodeContext& context, PortSide side);
    // Like the horizontal margins, except that labels next to a port and
    // taller than it centre either the whole block or only its first label.
    static void computeVerticalPortMargins(NodeContext& context, PortSide side);
    static void unifyPortMargins(const std::vector<std::shared_ptr<PortContext>>& ports);
    static double portHeightPlusPortPortSpacing(const NodeContext& context, PortSide side);
};

}  // namespace kavel::layered::nodespacing
