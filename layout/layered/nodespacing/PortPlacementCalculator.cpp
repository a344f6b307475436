// Free, ratio and fixed port placement along each side.
#include "layout/layered/nodespacing/PortPlacementCalculator.h"

#include <algorithm>

#include "layout/engine/CoreOptions.h"
#include "layout/layered/nodespacing/NodeContext.h"
#include "layout/layered/nodespacing/PortSideAxis.h"

namespace kavel::layered::nodespacing {

// Sets the port positions of a node one side at a time, by a method chosen from the port
// constraints. Free ports are laid out one after another in the inside port label cell, with
// portRun giving the start and the spacing. Ratio ports are placed at a share of the node's size.
// Fixed ports keep their coordinate along the side and get just the one across it. Positions along
// the side depend on the cell rectangles or node size, and free ports also use the margins and the
// minimum content size stored by the sizing step, so that step must have run before.
const Property<double> PortPlacementCalculator::PORT_RATIO_OR_POSITION("portRatioOrPosition", 0.0);

namespace {

// Returns no value for a port without the option. Both callers in this code then use 0.
std::optional<double> borderOffset(const PortContext& port) {
    if (!port.port->hasPropertyOf(CoreOptions::PORT_BORDER_OFFSET)) return std::nullopt;
    return port.port->propertyOf<double>(CoreOptions::PORT_BORDER_OFFSET).value_or(0.0);
}

double ratioOf(const PortContext& port) {
    return port.port->propertyOf<double>(PortPlacementCalculator::PORT_RATIO_OR_POSITION).value_or(0.0);
}

}  // namespace

void PortPlacementCalculator::placePorts(NodeContext& context, PortSide side) {
    // Constraints other than fixed ratio and fixed position, such as a mere fixed order, are
    // handled as free ports. These still follow the order of the side's list.
    switch (context.portConstraints) {
        case PortConstraints::fixedRatio:
            placeFixedRatioPorts(context, side);
            break;
        case PortConstraints::fixedPos:
            placeFixedPosPorts(context, side);
            break;
        default:
            placeFreePorts(context, side);
            break;
    }
}

void PortPlacementCalculator::placeHorizontalPorts(NodeContext& context) {
    placePorts(context, PortSide::NORTH);
    placePorts(context, PortSide::SOUTH);
}

void PortPlacementCalculator::placeVerticalPorts(NodeContext& context) {
    placePorts(context, PortSide::EAST);
    placePorts(context, PortSide::WEST);
}

// The six methods from here on go straight to one placement rule without looking at the node's
// port constraints. The axis comes from the side passed in, not from the method's name.
void PortPlacementCalculator::placeHorizontalFreePorts(NodeContext& context, PortSide side) {
    placeFreePorts(context, side);
}
void PortPlacementCalculator::placeHorizontalFixedRatioPorts(NodeContext& context, PortSide side) {
    placeFixedRatioPorts(context, side);
}
void PortPlacementCalculator::placeHorizontalFixedPosPorts(NodeContext& context, PortSide side) {
    placeFixedPosPorts(context, side);
}
void PortPlacementCalculator::placeVerticalFreePorts(NodeContext& context, PortSide side) {
    placeFreePorts(context, side);
}
void PortPlacementCalculator::placeVerticalFixedRatioPorts(NodeContext& context, PortSide side) {
    placeFixedRatioPorts(context, side);
}
void PortPlacementCalculator::placeVerticalFixedPosPorts(NodeContext& context, PortSide side) {
    placeFixedPosPorts(context, side);
}

// A positive offset moves the port away from the node and a negative one sinks it in. A north port
// 10 high with offset 2 gets y = -12, and a south port with the same offset gets y = 2, measured
// from the bottom border.
double PortPlacementCalculator::calculateHorizontalPortYCoordinate(const PortContext& port) {
    double b = borderOffset(port).value_or(0.0);
    if (port.port->side() == PortSide::NORTH) return -port.port->size().y - b;
    return b;
}

// East ports depend on the node width, so it has to be final before this is called. A west port 8
// wide with offset 2 gets x = -10. An east port on a node 100 wide gets x = 102.
double PortPlacementCalculator::calculateVerticalPortXCoordinate(const PortContext& port, double nodeWidth) {
    double b = borderOffset(port).value_or(0.0);
    if (port.port->side() == PortSide::WEST) return -port.port->size().x - b;
    return nodeWidth + b;
}

// For distributed ports that need 100 with a port spacing of 10, the result is 80. Other
// alignments return the size unchanged.
double PortPlacementCalculator::modifiedPortPlacementSize(const NodeContext& context, PortAlignment alignment,
                                                          double size) {
    return alignment == PortAlignment::distributed ? size - 2 * context.portPortSpacing : size;
}

const IProperty* PortPlacementCalculator::portAlignmentKey(PortSide side) {
    switch (side) {
        case PortSide::NORTH:
            return &CoreOptions::PORT_ALIGNMENT_NORTH;
        case PortSide::EAST:
            return &CoreOptions::PORT_ALIGNMENT_EAST;
        case PortSide::SOUTH:
            return &CoreOptions::PORT_ALIGNMENT_SOUTH;
        case PortSide::WEST:
            return &CoreOptions::PORT_ALIGNMENT_WEST;
        default:
            return nullptr;
    }
}

// Depends on its arguments alone. It first turns a single distributed or justified port into a
// centred one, then either handles a lack of room or spreads the spare room by the alignment.
PortPlacementCalculator::PortRun PortPlacementCalculator::portRun(PortAlignment alignment, std::size_t count,
                                                                  double start, double available, double needed,
                                                                  double portPortSpacing, bool overhang) {
    double position = start;
    double spacing = portPortSpacing;
    const double n = static_cast<double>(count);
    auto modified = [portPortSpacing](PortAlignment a, double size) {
        return a == PortAlignment::distributed ? size - 2 * portPortSpacing : size;
    };
    // One port has no gap to stretch, and the justified formula would divide by n - 1 = 0. The
    // outer spacings are taken off before the alignment changes, because afterwards the port no
    // longer counts as distributed and they would stay in the needed size.
    if ((alignment == PortAlignment::distributed || alignment == PortAlignment::justified) && count == 1) {
        needed = modified(alignment, needed);
        alignment = PortAlignment::center;
    }
    if (needed > available) {
        if (overhang) {
            // The ports keep their spacing and overhang both ends alike.
            needed = modified(alignment, needed);
            // The difference is negative here, so the start moves back: 100 needed in 60 available
            // starts 20 before the cell and ends 20 after it.
            position += (available - needed) / 2;
        } else if (alignment == PortAlignment::distributed) {
            // Distributed ports have n + 1 gaps, counting both ends. Three ports of 20 with a
            // spacing of 10 need 100. In 60 available the spacing becomes 10 - 40 / 4 = 0. With
            // still less room it turns negative and the ports overlap.
            spacing += (available - needed) / (n + 1);
            position += spacing;
        } else if (count > 1) {
            // The n - 1 inner gaps take up the whole shortage and the first port stays at the
            // start. A single port that is too long also stays at the start.
            spacing += (available - needed) / (n - 1);
        }
    } else {
        switch (alignment) {
            case PortAlignment::distributed:
                // The same three ports needing 100 in 140 available get a spacing of 10 + 40 / 4 =
                // 20, also before the first port and after the last, which fills the 140 exactly.
                spacing += std::max(0.0, (available - needed) / (n + 1));
                position += spacing;
                break;
            case PortAlignment::justified:
                // Justified ports touch both ends, so the spare room goes to the inner gaps: three
                // ports needing 80 in 100 available get 10 + 20 / 2 = 20 between them.
                if (count > 1) spacing += std::max(0.0, (available - needed) / (n - 1));
                break;
            case PortAlignment::center:
                position += (available - needed) / 2;
                break;
            case PortAlignment::end:
                position += available - needed;
                break;
            case PortAlignment::begin:
                break;
        }
    }
    return {position, spacing};
}

void PortPlacementCalculator::placeFreePorts(NodeContext& context, PortSide side) {
    const auto& ports = context.portContexts.get(side);
    AtomicCell* cell = context.insidePortLabelCell(side);
    if (ports.empty() || !cell) return;
    PortSideAxis axis = PortSideAxis::of(side);

    PortAlignment alignment = context.getPortAlignment(side);
    const VazPadding& padding = cell->getPadding();
    const VazRectangle& rect = cell->getCellRectangle();
    // The cell padding holds the surrounding port margins, so the ports are laid out between them
    // and not over the full length of the cell.
    double available = axis.length(rect) - axis.before(padding) - axis.after(padding);
    // This is the length that sizing stored for the side. It includes margins and spacings, and
    // the two outer spacings when distributed, which portRun relies on.
    double needed = axis.along(cell->getMinimumContentAreaSize());
    const PortRun run = portRun(alignment, ports.size(), axis.start(rect) + axis.before(padding), available, needed,
                                context.portPortSpacing, context.sizeOptions.contains(SizeOptions::portsOverhang));
    double position = run.position;
    const double spacing = run.spacing;

    for (const auto& port : ports) {
        double before = axis.before(port->portMargin);
        if (axis.horizontal) {
            port->portPosition.x = position + before;
            port->portPosition.y = calculateHorizontalPortYCoordinate(*port);
        } else {
            port->portPosition.x = calculateVerticalPortXCoordinate(*port, context.nodeSize.x);
            port->portPosition.y = position + before;
        }
        // The step covers the port together with both margins. From position 0 with margins 5 and
        // 10, a length of 20 and a spacing of 10, the port sits at 5 and the next port's share
        // starts at 45.
        position += before + axis.along(port->port->size()) + axis.after(port->portMargin) + spacing;
    }
}

// The ratio gives where the port starts along the side, not its centre: 0.25 on a node 200 wide
// puts the port's left edge at 50. East and west sides need both the width and the height of the
// node to be set.
void PortPlacementCalculator::placeFixedRatioPorts(NodeContext& context, PortSide side) {
    PortSideAxis axis = PortSideAxis::of(side);
    for (const auto& port : context.portContexts.get(side)) {
        double ratio = ratioOf(*port);
        if (axis.horizontal) {
            port->portPosition.x = ratio * context.nodeSize.x;
            port->portPosition.y = calculateHorizontalPortYCoordinate(*port);
        } else {
            port->portPosition.x = calculateVerticalPortXCoordinate(*port, context.nodeSize.x);
            port->portPosition.y = ratio * context.nodeSize.y;
        }
    }
}

// The coordinate along the side is an input and must not be overwritten. Only the one across it is
// computed, since it follows from the border, the port's size and its offset.
void PortPlacementCalculator::placeFixedPosPorts(NodeContext& context, PortSide side) {
    PortSideAxis axis = PortSideAxis::of(side);
    for (const auto& port : context.portContexts.get(side)) {
        if (axis.horizontal) {
            port->portPosition.y = calculateHorizontalPortYCoordinate(*port);
        } else {
            port->portPosition.x = calculateVerticalPortXCoordinate(*port, context.nodeSize.x);
        }
    }
}

}  // namespace kavel::layered::nodespacing
