// The size rules of port placement for any side, along that side's axis:
// the horizontal calculator uses them for the north and south sides, the
// vertical one for the east and west sides.
#pragma once

#include <memory>
#include <vector>

#include "layout/engine/CoreEnums.h"

namespace kavel::layered::nodespacing {

class NodeContext;
class PortContext;

class PortPlacementSizeRules {
public:
    PortPlacementSizeRules() = delete;

    // Runs the rule that the port constraints choose.
    static void sizeForPorts(NodeContext& context, PortSide side);
    static void sizeForFreePorts(NodeContext& context, PortSide side);
    static void sizeForFixedRatioPorts(NodeContext& context, PortSide side);
    static void sizeForFixedPosPorts(NodeContext& context, PortSide side);
    static void setupPortMargins(NodeContext& context, PortSide side);
    static void computePortMargins(NodeContext& context, PortSide side);
    static void unifyPortMargins(const std::vector<std::shared_ptr<PortContext>>& ports, PortSide side);
    // Ports with their margins and one port spacing between each two.
    static double portSizePlusPortPortSpacing(const NodeContext& context, PortSide side);
    static double minSizeRequiredToRespectSpacing(double spacing, double firstRatio, double secondRatio);
};

}  // namespace kavel::layered::nodespacing
