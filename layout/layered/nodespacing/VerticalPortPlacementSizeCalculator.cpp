// East and west sides of port placement sizing.
#include "layout/layered/nodespacing/VerticalPortPlacementSizeCalculator.h"

#include "layout/layered/nodespacing/PortPlacementSizeRules.h"

namespace kavel::layered::nodespacing {

using Rules = PortPlacementSizeRules;

// Each side goes through the rule chosen by the port constraints, whereas the per-side methods
// below run one given rule directly, without that choice.
void VerticalPortPlacementSizeCalculator::calculateVerticalPortPlacementSize(NodeContext& context) {
    Rules::sizeForPorts(context, PortSide::EAST);
    Rules::sizeForPorts(context, PortSide::WEST);
}

// The side is handed on unchecked, so callers must pass EAST or WEST to stay on the height axis.
void VerticalPortPlacementSizeCalculator::calculateVerticalNodeSizeRequiredByFreePorts(NodeContext& context,
                                                                                       PortSide side) {
    Rules::sizeForFreePorts(context, side);
}

void VerticalPortPlacementSizeCalculator::calculateVerticalNodeSizeRequiredByFixedRatioPorts(NodeContext& context,
                                                                                             PortSide side) {
    Rules::sizeForFixedRatioPorts(context, side);
}

void VerticalPortPlacementSizeCalculator::calculateVerticalNodeSizeRequiredByFixedPosPorts(NodeContext& context,
                                                                                           PortSide side) {
    Rules::sizeForFixedPosPorts(context, side);
}

void VerticalPortPlacementSizeCalculator::setupPortMargins(NodeContext& context, PortSide side) {
    Rules::setupPortMargins(context, side);
}

void VerticalPortPlacementSizeCalculator::computeVerticalPortMargins(NodeContext& context, PortSide side) {
    Rules::computePortMargins(context, side);
}

// The signature carries no side, so EAST is passed to select the axis: PortSideAxis::of gives the
// same y, height, top and bottom for EAST and WEST. NORTH or SOUTH would select left and right
// instead.
void VerticalPortPlacementSizeCalculator::unifyPortMargins(const std::vector<std::shared_ptr<PortContext>>& ports) {
    Rules::unifyPortMargins(ports, PortSide::EAST);
}

// The context is const here, unlike in the sizing methods, and the result is returned to the
// caller.
double VerticalPortPlacementSizeCalculator::portHeightPlusPortPortSpacing(const NodeContext& context, PortSide side) {
    return Rules::portSizePlusPortPortSpacing(context, side);
}

}  // namespace kavel::layered::nodespacing
