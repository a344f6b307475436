// The room that the ports of the north and south sides, with their labels,
// need along the node's width; stored in each side's inside port label cell.
#pragma once

#include <memory>
#include <vector>

#include "layout/engine/CoreEnums.h"

namespace kavel::layered::nodespacing {

class NodeContext;
class PortContext;

class HorizontalPortPlacementSizeCalculator {
public:
    HorizontalPortPlacementSizeCalculator() = delete;

    static constexpr double equalityTolerance = 0.01;

    // By the port constraints: fixed ratio, fixed position or free; north,
    // then south.
    static void calculateHorizontalPortPlacementSize(NodeContext& context);
    static void calculateHorizontalNodeSizeRequiredByFreePorts(NodeContext& context, PortSide side);
    static void calculateHorizontalNodeSizeRequiredByFixedRatioPorts(NodeContext& context, PortSide side);
    static void calculateHorizontalNodeSizeRequiredByFixedPosPorts(NodeContext& context, PortSide side);
    static void setupPortMargins(NodeContext& context, PortSide side);
    static void computeHorizontalPortMargins(NodeContext& context, PortSide side);
    // Every context gets the largest left and the largest right margin.
    static void unifyPortMargins(const std::vector<std::shared_ptr<PortContext>>& ports);
    static double portWidthPlusPortPortSpacing(const NodeContext& context, PortSide side);
    // The length at which two ports at these ratios lie `spacing` apart; 0
    // when the ratios are (nearly) equal.
    static double minSizeRequiredToRespectSpacing(double spacing, double firstRatio, double secondRatio);
};

}  // namespace kavel::layered::nodespacing
