// Gives the ports of a node their positions once the cells have their
// rectangles: north and south ports after the width is set, east and west
// ports after the height is set. South ports are first placed relative to
// the bottom border; node sizing adds the height later.
#pragma once

#include "layout/core/Property.h"
#include "layout/engine/CoreEnums.h"

namespace kavel::layered::nodespacing {

class NodeContext;
class PortContext;

class PortPlacementCalculator {
public:
    PortPlacementCalculator() = delete;

    // A port's ratio along its side, or its position; other processors
    // store it. A port without it counts as ratio 0.
    static const Property<double> PORT_RATIO_OR_POSITION;

    static void placeHorizontalPorts(NodeContext& context);
    static void placeHorizontalFreePorts(NodeContext& context, PortSide side);
    static void placeHorizontalFixedRatioPorts(NodeContext& context, PortSide side);
    static void placeHorizontalFixedPosPorts(NodeContext& context, PortSide side);
    static void placeVerticalPorts(NodeContext& context);
    static void placeVerticalFreePorts(NodeContext& context, PortSide side);
    static void placeVerticalFixedRatioPorts(NodeContext& context, PortSide side);
    static void placeVerticalFixedPosPorts(NodeContext& context, PortSide side);
    // North ports above the top border, the others at 0, moved out by the
    // port's border offset.
    static double calculateHorizontalPortYCoordinate(const PortContext& port);
    // West ports left of the left border, the others at the node width.
    static double calculateVerticalPortXCoordinate(const PortContext& port, double nodeWidth);
    // The room a distributed side needs without its two outer spacings.
    static double modifiedPortPlacementSize(const NodeContext& context, PortAlignment alignment, double size);

private:
    static void placeFreePorts(NodeContext& context, PortSide side);
    static void placeFixedRatioPorts(NodeContext& context, PortSide side);
    static void placeFixedPosPorts(NodeContext& context, PortSide side);
    static void placePorts(NodeContext& context, PortSide side);
};

}  // namespace kavel::layered::nodespacing
