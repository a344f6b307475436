// Gives the ports of a node their positions once the cells have their
// rectangles: north and south ports after the width is set, east and west
// ports after the height is set. South ports are first placed relative to
// the bottom border; node sizing adds the height later.
#pragma once

#include <algorithm>
#include <cstddef>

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

    // The option that aligns the ports of a side; none for an undefined side.
    static const IProperty* portAlignmentKey(PortSide side);

    // Where the first of a side's free ports goes and what lies between two
    // of them: `count` ports that need `needed` of the `available` room that
    // starts at `start`.
    struct PortRun {
        double position;
        double spacing;
    };
    static PortRun portRun(PortAlignment alignment, std::size_t count, double start, double available, double needed,
                           double portPortSpacing, bool overhang);

    // A port whose fixed labels reach `reach` into the node from its side
    // (with its border offset) needs that much padding there; unless the node
    // is asymmetrical, a growth of the side makes the opposite side match it
    // (plus the offset).
    template <class Padding>
    static void padForFixedLabelPort(Padding& p, PortSide side, double reach, double offset, bool asymmetrical) {
        auto raise = [&](double& near, double& opposite) {
            double old = near;
            near = std::max(old, reach);
            if (!asymmetrical && reach > old) {
                double m = std::max(near, opposite);
                near = m;
                opposite = offset + m;
            }
        };
        switch (side) {
            case PortSide::NORTH:
                raise(p.top, p.bottom);
                break;
            case PortSide::EAST:
                raise(p.right, p.left);
                break;
            case PortSide::SOUTH:
                raise(p.bottom, p.top);
                break;
            case PortSide::WEST:
                raise(p.left, p.right);
                break;
            default:
                break;
        }
    }

    // A port sunk into its node by a negative border offset needs that much
    // padding on its side.
    template <class Padding>
    static void padForSunkPort(Padding& p, PortSide side, double offset) {
        if (offset >= 0) return;
        switch (side) {
            case PortSide::NORTH:
                p.top = std::max(p.top, -offset);
                break;
            case PortSide::EAST:
                p.right = std::max(p.right, -offset);
                break;
            case PortSide::SOUTH:
                p.bottom = std::max(p.bottom, -offset);
                break;
            case PortSide::WEST:
                p.left = std::max(p.left, -offset);
                break;
            default:
                break;
        }
    }

private:
    static void placeFreePorts(NodeContext& context, PortSide side);
    static void placeFixedRatioPorts(NodeContext& context, PortSide side);
    static void placeFixedPosPorts(NodeContext& context, PortSide side);
    static void placePorts(NodeContext& context, PortSide side);
};

}  // namespace kavel::layered::nodespacing
