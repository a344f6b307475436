// Places the labels of a side's ports once the ports have their positions:
// sizes each port's label cell and sets its rectangle (relative to the port)
// and alignment; the cell system later lays the labels out in it. Simple
// placement puts each port's labels by a fixed rule; constrained placement,
// for nodes whose size or port positions cannot adapt, stacks the north and
// south labels so that neighbours do not overlap.
#pragma once

#include "layout/core/KVector.h"
#include "layout/core/VazRectangle.h"
#include "layout/engine/CoreEnums.h"

namespace kavel::layered::nodespacing {

class NodeContext;

class PortLabelPlacementCalculator {
public:
    PortLabelPlacementCalculator() = delete;

    // Stacking a side's labels costs the square of their number: a side with
    // more labelled ports is placed by the simple rules instead.
    static constexpr int maxStackedLabelledPorts = 256;

    static void placeHorizontalPortLabels(NodeContext& context);
    static void placeVerticalPortLabels(NodeContext& context);
    static void placePortLabels(NodeContext& context, PortSide side);
    static void simpleInsidePortLabelPlacement(NodeContext& context, PortSide side);
    static void constrainedInsidePortLabelPlacement(NodeContext& context, PortSide side);
    static void simpleOutsidePortLabelPlacement(NodeContext& context, PortSide side);
    static void constrainedOutsidePortLabelPlacement(NodeContext& context, PortSide side);
    // How far inside labels stay from the node's border on the side.
    static double portLabelBorderOffsetForPortSide(const NodeContext& context, PortSide side);
    // Centres the rectangle on the port and keeps it within the bounds,
    // widened to the port where the port reaches beyond them.
    static void centerPortLabel(VazRectangle& labelRectangle, const KVector& portPosition, const KVector& portSize,
                                double lowerXBound, double upperXBound);
};

}  // namespace kavel::layered::nodespacing
