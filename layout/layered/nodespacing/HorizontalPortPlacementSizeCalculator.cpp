// North and south sides of port placement sizing.
#include "layout/layered/nodespacing/HorizontalPortPlacementSizeCalculator.h"

#include "layout/layered/nodespacing/PortPlacementSizeRules.h"

namespace kavel::layered::nodespacing {

using Rules = PortPlacementSizeRules;

// Each side is sized by a call of its own on the same context. PortPlacementSizeRules holds the
// arithmetic and is told the side, so a change there is not confined to this class.
void HorizontalPortPlacementSizeCalculator::calculateHorizontalPortPlacementSize(NodeContext& context) {
    Rules::sizeForPorts(context, PortSide::NORTH);
    Rules::sizeForPorts(context, PortSide::SOUTH);
}

// The side is passed on unchecked, here and in the other methods that take one; callers have to
// give north or south to get a result along the width.
void HorizontalPortPlacementSizeCalculator::calculateHorizontalNodeSizeRequiredByFreePorts(NodeContext& context,
                                                                                           PortSide side) {
    Rules::sizeForFreePorts(context, side);
}

void HorizontalPortPlacementSizeCalculator::calculateHorizontalNodeSizeRequiredByFixedRatioPorts(NodeContext& context,
                                                                                                 PortSide side) {
    Rules::sizeForFixedRatioPorts(context, side);
}

void HorizontalPortPlacementSizeCalculator::calculateHorizontalNodeSizeRequiredByFixedPosPorts(NodeContext& context,
                                                                                               PortSide side) {
    Rules::sizeForFixedPosPorts(context, side);
}

void HorizontalPortPlacementSizeCalculator::setupPortMargins(NodeContext& context, PortSide side) {
    Rules::setupPortMargins(context, side);
}

void HorizontalPortPlacementSizeCalculator::computeHorizontalPortMargins(NodeContext& context, PortSide side) {
    Rules::computePortMargins(context, side);
}

// The list carries no side, so NORTH merely stands for the horizontal axis, on which left and
// right margins are the ones to unify. South ports are handled by the same call.
void HorizontalPortPlacementSizeCalculator::unifyPortMargins(const std::vector<std::shared_ptr<PortContext>>& ports) {
    Rules::unifyPortMargins(ports, PortSide::NORTH);
}

double HorizontalPortPlacementSizeCalculator::portWidthPlusPortPortSpacing(const NodeContext& context, PortSide side) {
    return Rules::portSizePlusPortPortSpacing(context, side);
}

double HorizontalPortPlacementSizeCalculator::minSizeRequiredToRespectSpacing(double spacing, double firstRatio,
                                                                              double secondRatio) {
    return Rules::minSizeRequiredToRespectSpacing(spacing, firstRatio, secondRatio);
}

}  // namespace kavel::layered::nodespacing
