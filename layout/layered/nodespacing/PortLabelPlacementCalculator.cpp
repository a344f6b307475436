// Inside and outside port label placement, simple and constrained.
#include "layout/layered/nodespacing/PortLabelPlacementCalculator.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "layout/engine/CoreOptions.h"
#include "layout/layered/components/compaction/RectangleStripOverlapRemover.h"
#include "layout/layered/nodespacing/NodeContext.h"
#include "layout/layered/nodespacing/NodeLabelAndSizeUtilities.h"

namespace kavel::layered::nodespacing {

using components::compaction::RectangleStripOverlapRemover;

namespace {

using H = HorizontalLabelAlignment;
using V = VerticalLabelAlignment;
using Removal = RectangleStripOverlapRemover::OverlapRemovalDirection;

// Places port labels for one side at a time and writes each labelled port's cell size, rectangle
// and alignment. placePortLabels picks inside or outside and simple or constrained placement from
// the node's options. The simple methods work in port coordinates from the start, by a fixed rule
// per port. The constrained ones build rectangles in node coordinates, hand them to one overlap
// remover per side, and convert back to port coordinates at the end, so they need the port
// positions to be set already. They fall back to the simple methods for east and west sides and
// for sides with too many labelled ports.
bool labelled(const PortContext& port) {
    return port.portLabelCell && port.portLabelCell->hasLabels();
}

// Ports without labels do not count. A side with 256 labelled ports is still stacked, while one
// with 257 is placed by the simple rules.
bool tooManyToStack(const std::vector<std::shared_ptr<PortContext>>& ports) {
    int count = 0;
    for (const auto& port : ports) count += labelled(*port) ? 1 : 0;
    return count > PortLabelPlacementCalculator::maxStackedLabelledPorts;
}

// Sets the cell rectangle's size to the cell's minimum size.
void sizeCell(LabelCell& cell) {
    // Both placements compute offsets from the rectangle's width and height, so the size has to be
    // set before any coordinate is derived.
    cell.getCellRectangle().width = cell.getMinimumWidth();
    cell.getCellRectangle().height = cell.getMinimumHeight();
}

// The height that is centred on an east or west port: the whole block, or
// only its first label.
double centredHeight(const NodeContext& context, const LabelCell& cell) {
    // This reads the height that sizeCell wrote, so the cell must be sized before the call.
    if (context.portLabelsTreatAsGroup) return cell.getCellRectangle().height;
    return cell.getLabels().empty() ? 0 : cell.getLabels().front()->size().y;
}

// A port that does not have the option counts as having offset 0, so callers can add the result
// without a check.
double borderOffsetOf(const PortContext& port) {
    if (!port.port->hasPropertyOf(CoreOptions::PORT_BORDER_OFFSET)) return 0;
    return port.port->propertyOf<double>(CoreOptions::PORT_BORDER_OFFSET).value_or(0.0);
}

// Node coordinates back to the port's.
void toPortCoordinates(const std::vector<std::shared_ptr<PortContext>>& ports) {
    // Subtracting the port position undoes the shared coordinates the overlap remover needed. It
    // must run exactly once, after overlap removal. Unlabelled ports are skipped because their
    // label cell may be null.
    for (const auto& port : ports) {
        if (!labelled(*port)) continue;
        VazRectangle& r = port->portLabelCell->getCellRectangle();
        r.x -= port->portPosition.x;
        r.y -= port->portPosition.y;
    }
}

}  // namespace

void PortLabelPlacementCalculator::placeHorizontalPortLabels(NodeContext& context) {
    placePortLabels(context, PortSide::NORTH);
    placePortLabels(context, PortSide::SOUTH);
}

void PortLabelPlacementCalculator::placeVerticalPortLabels(NodeContext& context) {
    placePortLabels(context, PortSide::EAST);
    placePortLabels(context, PortSide::WEST);
}

void PortLabelPlacementCalculator::placePortLabels(NodeContext& context, PortSide side) {
    // When both placements are set, inside wins. When neither is set, no cell is touched and the
    // labels keep their positions.
    bool inside = context.portLabelsPlacement.contains(PortLabelPlacement::inside);
    bool outside = context.portLabelsPlacement.contains(PortLabelPlacement::outside);
    // When the node adapts to its port labels, only fixed port positions
    // call for the constrained placement.
    bool constrained = !context.sizeConstraints.contains(SizeConstraint::portLabels) ||
                       context.portConstraints == PortConstraints::fixedPos;
    if (inside) {
        if (constrained) {
            constrainedInsidePortLabelPlacement(context, side);
        } else {
            simpleInsidePortLabelPlacement(context, side);
        }
    } else if (outside) {
        if (constrained) {
            constrainedOutsidePortLabelPlacement(context, side);
        } else {
            simpleOutsidePortLabelPlacement(context, side);
        }
    }
}

// The offset is the node container's padding on that side plus the label spacing across the side:
// vertical for north and south, horizontal for east and west. With a top padding of 4 and a
// vertical spacing of 1, north labels start 5 inside the border. Any other side gives 0.
double PortLabelPlacementCalculator::portLabelBorderOffsetForPortSide(const NodeContext& context, PortSide side) {
    const VazPadding& p = context.nodeContainer->getPadding();
    switch (side) {
        case PortSide::NORTH:
            return p.top + context.portLabelSpacingVertical;
        case PortSide::EAST:
            return p.right + context.portLabelSpacingHorizontal;
        case PortSide::SOUTH:
            return p.bottom + context.portLabelSpacingVertical;
        case PortSide::WEST:
            return p.left + context.portLabelSpacingHorizontal;
        default:
            return 0;
    }
}

void PortLabelPlacementCalculator::simpleInsidePortLabelPlacement(NodeContext& context, PortSide side) {
    if (side == PortSide::UNDEFINED) return;
    // All coordinates below are relative to the port's top left corner. The node's border
    // therefore lies at o + size.y for a north port, -o for a south or east port, and o + size.x
    // for a west port.
    double b = portLabelBorderOffsetForPortSide(context, side);
    double sH = context.portLabelSpacingHorizontal;
    double sV = context.portLabelSpacingVertical;
    double deepest = 0;
    for (const auto& port : context.portContexts.get(side)) {
        if (!labelled(*port)) continue;
        LabelCell& cell = *port->portLabelCell;
        sizeCell(cell);
        VazRectangle& r = cell.getCellRectangle();
        const KVector& size = port->port->size();
        double o = borderOffsetOf(*port);
        switch (side) {
            case PortSide::NORTH:
            case PortSide::SOUTH:
                // Centring can give a negative x when the label is wider than the port: a port 10
                // wide with a label 30 wide gives -10, so it sticks out equally on both sides.
                // Otherwise the label starts one spacing after the port.
                r.x = port->labelsNextToPort ? (size.x - r.width) / 2 : size.x + sH;
                if (side == PortSide::NORTH) {
                    // A north port 10 high with offset 2 has the node border 12 below its own top.
                    // With b at 5 the label's top is at 17.
                    r.y = o + size.y + b;
                    cell.setHorizontalAlignment(H::center).setVerticalAlignment(V::top);
                } else {
                    // The rectangle's origin is its top, so its height is subtracted to make its
                    // lower edge end b inside the bottom border.
                    r.y = -o - b - r.height;
                    cell.setHorizontalAlignment(H::center).setVerticalAlignment(V::bottom);
                }
                deepest = std::max(deepest, r.height);
                break;
            case PortSide::EAST:
            case PortSide::WEST:
                // With a port 10 high, a label block 44 high and a first label 20 high, a group is
                // centred at y = -17. Without grouping the first label alone is centred, at y =
                // -5, and the others follow below it.
                r.y = port->labelsNextToPort ? (size.y - centredHeight(context, cell)) / 2 : size.y + sV;
                if (side == PortSide::EAST) {
                    // The right edge of the label ends b inside the right border, whatever its
                    // width, and the right alignment keeps narrower labels against that edge.
                    r.x = -o - b - r.width;
                    cell.setHorizontalAlignment(H::right).setVerticalAlignment(V::center);
                } else {
                    r.x = o + size.x + b;
                    cell.setHorizontalAlignment(H::left).setVerticalAlignment(V::center);
                }
                break;
            default:
                break;
        }
    }
    // North and south labels share one row inside the node, so its cell must be as high as the
    // highest of them. Without a labelled port the cell's content height is left as it was. East
    // and west labels do not change their cell here.
    if ((side == PortSide::NORTH || side == PortSide::SOUTH) && deepest > 0) {
        if (AtomicCell* sideCell = context.insidePortLabelCell(side)) sideCell->getMinimumContentAreaSize().y = deepest;
    }
}

// Works in node coordinates, with bounds 10 to 90, a port at x = 0 of width 10 and a label 40
// wide: centring gives -15, the lower bound widens to the port's 0, and the label ends up at x =
// 0. At most one of the two corrections is made, so a label wider than the span still crosses an
// end.
void PortLabelPlacementCalculator::centerPortLabel(VazRectangle& labelRectangle, const KVector& portPosition,
                                                   const KVector& portSize, double lowerXBound, double upperXBound) {
    labelRectangle.x = portPosition.x + (portSize.x - labelRectangle.width) / 2;
    double low = std::min(portPosition.x, lowerXBound);
    double high = std::max(upperXBound, portPosition.x + portSize.x);
    if (labelRectangle.x < low) {
        labelRectangle.x = low;
    } else if (labelRectangle.x + labelRectangle.width > high) {
        labelRectangle.x = high - labelRectangle.width;
    }
}

// Stacks the inside labels of a north or south side. Each label is centred on its port as far as
// the bounds allow. The remover then resolves overlaps by moving labels deeper into the node, and
// the depth it returns becomes the height of the side's inside cell.
void PortLabelPlacementCalculator::constrainedInsidePortLabelPlacement(NodeContext& context, PortSide side) {
    const auto& ports = context.portContexts.get(side);
    if (side == PortSide::EAST || side == PortSide::WEST || tooManyToStack(ports)) {
        simpleInsidePortLabelPlacement(context, side);
        return;
    }
    AtomicCell* sideCell = context.insidePortLabelCell(side);
    if (ports.empty() || !sideCell) return;

    const VazRectangle& cellRect = sideCell->getCellRectangle();
    const VazPadding& cellPadding = sideCell->getPadding();
    const VazMargin& surrounding = context.surroundingPortMargins;
    // The largest of the three insets applies rather than their sum: a padding of 3, a port margin
    // of 8 and a label spacing of 5 keep labels 8 away from the cell's left edge.
    double leftInset = std::max({cellPadding.left, surrounding.left, context.nodeLabelSpacing});
    double rightInset = std::max({cellPadding.right, surrounding.right, context.nodeLabelSpacing});
    double lowerBound = cellRect.x + leftInset;
    double upperBound = cellRect.x + cellRect.width - rightInset;

    bool north = side == PortSide::NORTH;
    double sH = context.portLabelSpacingHorizontal;
    double sV = context.portLabelSpacingVertical;
    // North labels are pushed down and south labels up, in both cases away from the border and
    // into the node.
    RectangleStripOverlapRemover remover(north ? Removal::down : Removal::up);
    remover.withGap(sH, sV);
    // Starting at the extreme value lets the first labelled port replace it, whatever the sign of
    // its coordinate.
    double baseLine = north ? std::numeric_limits<double>::lowest() : std::numeric_limits<double>::max();
    for (const auto& port : ports) {
        if (!labelled(*port)) continue;
        LabelCell& cell = *port->portLabelCell;
        sizeCell(cell);
        cell.setVerticalAlignment(north ? V::top : V::bottom).setHorizontalAlignment(H::right);
        const KVector& size = port->port->size();
        // Only x is settled here. The y coordinate is left to the remover, which needs the
        // rectangles of all ports in the same coordinate system to compare them.
        centerPortLabel(cell.getCellRectangle(), port->portPosition, size, lowerBound, upperBound);
        remover.addRectangle(cell.getCellRectangle());
        if (north) {
            // The base line is the inner edge of the port that reaches furthest into the node, so
            // the stack starts beyond all labelled ports and not just beyond the first.
            baseLine = std::max(baseLine, port->portPosition.y + size.y);
        } else {
            baseLine = std::min(baseLine, port->portPosition.y);
        }
    }
    remover.withStartCoordinate(north ? baseLine + sV : baseLine - sV);
    double depth = remover.removeOverlaps();
    // A depth of 0 leaves the cell's content height unchanged, so an earlier minimum is not lost.
    if (depth > 0) sideCell->getMinimumContentAreaSize().y = depth;
    toPortCoordinates(ports);
}

// Places each label block just outside the node, after its port by default, or before it when the
// other side is chosen. Labels that go next to the port are centred on it instead, and that takes
// precedence over the choice of side.
void PortLabelPlacementCalculator::simpleOutsidePortLabelPlacement(NodeContext& context, PortSide side) {
    if (side == PortSide::UNDEFINED) return;
    double sH = context.portLabelSpacingHorizontal;
    double sV = context.portLabelSpacingVertical;
    bool alwaysOther = context.portLabelsPlacement.contains(PortLabelPlacement::alwaysOtherSameSide);
    bool first = true;
    for (const auto& port : context.portContexts.get(side)) {
        if (!labelled(*port)) continue;
        bool other = alwaysOther;
        // The flag is used up by the first labelled port, not the first port in the list. Later
        // ports are placed on the other side only when alwaysOtherSameSide is set.
        if (first) {
            other = other || NodeLabelAndSizeUtilities::isFirstOutsidePortLabelPlacedDifferently(context, side);
            first = false;
        }
        LabelCell& cell = *port->portLabelCell;
        sizeCell(cell);
        VazRectangle& r = cell.getCellRectangle();
        const KVector& size = port->port->size();
        if (side == PortSide::NORTH || side == PortSide::SOUTH) {
            if (port->labelsNextToPort) {
                r.x = (size.x - r.width) / 2;
                cell.setHorizontalAlignment(H::center);
            } else if (other) {
                // With a label 30 wide and a spacing of 3, x is -33, so the right edge ends 3
                // before the port. Right alignment keeps the text at that edge, close to the port.
                r.x = -r.width - sH;
                cell.setHorizontalAlignment(H::right);
            } else {
                r.x = size.x + sH;
                cell.setHorizontalAlignment(H::left);
            }
            if (side == PortSide::NORTH) {
                r.y = -r.height - sV;
                cell.setVerticalAlignment(V::bottom);
            } else {
                r.y = size.y + sV;
                cell.setVerticalAlignment(V::top);
            }
        } else {
            if (port->labelsNextToPort) {
                r.y = (size.y - centredHeight(context, cell)) / 2;
                cell.setVerticalAlignment(V::center);
            } else if (other) {
                r.y = -r.height - sV;
                cell.setVerticalAlignment(V::bottom);
            } else {
                r.y = size.y + sV;
                cell.setVerticalAlignment(V::top);
            }
            if (side == PortSide::EAST) {
                r.x = size.x + sH;
                cell.setHorizontalAlignment(H::left);
            } else {
                r.x = -r.width - sH;
                cell.setHorizontalAlignment(H::right);
            }
        }
    }
}

void PortLabelPlacementCalculator::constrainedOutsidePortLabelPlacement(NodeContext& context, PortSide side) {
    const auto& ports = context.portContexts.get(side);
    // The count includes ports without labels, so a side with two ports goes to the simple rules,
    // which can put the first label on the other side.
    if (ports.size() < 3 || side == PortSide::EAST || side == PortSide::WEST || tooManyToStack(ports)) {
        simpleOutsidePortLabelPlacement(context, side);
        return;
    }
    bool north = side == PortSide::NORTH;
    double sH = context.portLabelSpacingHorizontal;
    double sV = context.portLabelSpacingVertical;
    // Removal runs away from the node here: up on the north side, down on the south side.
    bool spaceEfficient = context.portLabelsPlacement.contains(PortLabelPlacement::spaceEfficient);
    // Stacked outside labels keep the horizontal spacing between them.
    RectangleStripOverlapRemover remover(north ? Removal::up : Removal::down);
    remover.withGap(sV, sH);
    double baseLine = north ? std::numeric_limits<double>::max() : std::numeric_limits<double>::lowest();
    bool first = true;
    for (const auto& port : ports) {
        if (!labelled(*port)) continue;
        LabelCell& cell = *port->portLabelCell;
        sizeCell(cell);
        VazRectangle& r = cell.getCellRectangle();
        const KVector& size = port->port->size();
        // With spaceEfficient, the first labelled port's label goes to its left and the others to
        // the right of theirs. These are node coordinates, so for a port at x = 50 of width 10, a
        // spacing of 3 and a label 30 wide, x is 17 on the left or 63 on the right.
        r.x = first && spaceEfficient ? port->portPosition.x - r.width - sH : port->portPosition.x + size.x + sH;
        first = false;
        cell.setVerticalAlignment(north ? V::bottom : V::top).setHorizontalAlignment(H::right);
        remover.addRectangle(r);
        if (north) {
            // The outermost edge of the labelled ports sets the base line, so no label of the
            // stack starts level with a longer port.
            baseLine = std::min(baseLine, port->portPosition.y);
        } else {
            baseLine = std::max(baseLine, port->portPosition.y + size.y);
        }
    }
    remover.withStartCoordinate(north ? baseLine - sV : baseLine + sV);
    // The returned depth is not used, because labels outside the node need no room in its inside
    // cells.
    remover.removeOverlaps();
    toPortCoordinates(ports);
}

}  // namespace kavel::layered::nodespacing
