// Port margins and the room a side's ports need.
#include "layout/layered/nodespacing/PortPlacementSizeRules.h"

#include <algorithm>
#include <cmath>

#include "layout/engine/VazUtil.h"
#include "layout/layered/nodespacing/NodeContext.h"
#include "layout/layered/nodespacing/PortPlacementCalculator.h"
#include "layout/layered/nodespacing/PortSideAxis.h"

namespace kavel::layered::nodespacing {

namespace {

// Works out how much room a side's ports need and stores it as padding and minimum content size in
// the side's inside port label cell. sizeForPorts picks the rule from the port constraints. For
// free and ratio ports, setupPortMargins first turns label sizes into margins on each port when
// the node must fit its port labels, and the size is then computed from ports, margins and
// spacing. The margins stay on the port contexts, where the placement of free ports reads them
// again, so both steps must see the same values.
constexpr double kEqualityTolerance = 0.01;

double ratioOf(const PortContext& port) {
    return port.port->propertyOf<double>(PortPlacementCalculator::PORT_RATIO_OR_POSITION).value_or(0.0);
}

}  // namespace

void PortPlacementSizeRules::sizeForPorts(NodeContext& context, PortSide side) {
    // Constraints without a case of their own are sized as free ports, the same split that port
    // placement makes.
    switch (context.portConstraints) {
        case PortConstraints::fixedRatio:
            sizeForFixedRatioPorts(context, side);
            break;
        case PortConstraints::fixedPos:
            sizeForFixedPosPorts(context, side);
            break;
        default:
            sizeForFreePorts(context, side);
            break;
    }
}

// Writes to a margin only where a branch below applies, so the others keep the value they had.
// Margins run along the side: left and right for north and south ports, top and bottom for east
// and west ports.
void PortPlacementSizeRules::computePortMargins(NodeContext& context, PortSide side) {
    PortSideAxis axis = PortSideAxis::of(side);
    double labelSpacing = axis.horizontal ? context.portLabelSpacingHorizontal : context.portLabelSpacingVertical;
    bool placed = context.portLabelsPlacement.contains(PortLabelPlacement::outside) ||
                  context.portLabelsPlacement.contains(PortLabelPlacement::inside);
    for (const auto& portContext : context.portContexts.get(side)) {
        VazMargin& margin = portContext->portMargin;
        double portSize = axis.along(portContext->port->size());
        double labelSize = 0;
        if (const auto& cell = portContext->portLabelCell) {
            labelSize = axis.horizontal ? cell->getMinimumWidth() : cell->getMinimumHeight();
        }
        if (labelSize > 0) {
            if (!portContext->labelsNextToPort) {
                // The labels sit after the port (right of it, or below it).
                axis.after(margin) = labelSize + labelSpacing;
            } else if (labelSize > portSize) {
                const auto& cell = portContext->portLabelCell;
                if (axis.horizontal || context.portLabelsTreatAsGroup || cell->getLabels().size() == 1) {
                    // Centred labels stick out equally at both ends: labels 50 long on a port 20
                    // long give margins of 15 each. Labels no longer than the port need no margin
                    // and do not get here.
                    axis.before(margin) = axis.after(margin) = (labelSize - portSize) / 2;
                } else {
                    // Only the first label is centred on the port; the rest
                    // hang below it.
                    double first = cell->getLabels().empty() ? 0 : cell->getLabels().front()->size().y;
                    // With a first label of 30, a port of 10 and labels 70 long in total, d is 10,
                    // so the margins are 10 before and 50 after, and 10 + 10 + 50 gives the 70
                    // again.
                    double d = (first - portSize) / 2;
                    // d is negative when the first label is smaller than the port, and the label
                    // then starts inside the port's length. The margin before is cut off at 0,
                    // while the margin after uses the uncut d, so the end of the labels is still
                    // met exactly.
                    axis.before(margin) = std::max(0.0, d);
                    axis.after(margin) = labelSize - d - portSize;
                }
            }
        } else if (!placed) {
            // Fixed labels stay where they are: the margins reach them.
            VazRectangle bounds = VazUtil::labelsBoundingBox(*portContext->port);
            double start = axis.horizontal ? bounds.x : bounds.y;
            double end = start + (axis.horizontal ? bounds.width : bounds.height);
            // The box is relative to the port. If it runs from -5 to 30 along a port 20 long, the
            // margins are 5 before and 10 after. An end within the port changes nothing.
            if (start < 0) axis.before(margin) = -start;
            if (end > portSize) axis.after(margin) = end - portSize;
        }
    }
}

// Decides which margins count for the side. The order matters: compute the margins, drop the outer
// ones, then make them uniform if asked and drop the outer ones again.
void PortPlacementSizeRules::setupPortMargins(NodeContext& context, PortSide side) {
    using P = PortLabelPlacement;
    PortSideAxis axis = PortSideAxis::of(side);
    const PortLabelPlacementSet& placement = context.portLabelsPlacement;
    const auto& ports = context.portContexts.get(side);

    bool spaceEfficient;
    if (placement.contains(P::alwaysSameSide) || placement.contains(P::alwaysOtherSameSide) ||
        placement.contains(P::spaceEfficient)) {
        // Either of the same-side options overrides spaceEfficient when both are given.
        spaceEfficient = !placement.contains(P::alwaysSameSide) && !placement.contains(P::alwaysOtherSameSide);
    } else {
        // Without an explicit choice, exactly two ports are treated as space efficient, since one
        // label can then go before the first port and the other after the second.
        spaceEfficient = ports.size() == 2;
    }

    computePortMargins(context, side);

    bool outside = placement.contains(P::outside);
    auto clearOuterEnds = [&] {
        // Outside labels may reach past the ends of the side, so the margins there need no room in
        // the node. With a single port, front and back are the same and both of its margins are
        // cleared.
        if (!outside || ports.empty()) return;
        axis.before(ports.front()->portMargin) = 0;
        axis.after(ports.back()->portMargin) = 0;
    };
    // Clearing before the margins are unified keeps a long label at an outer end from raising the
    // maximum that all ports then get.
    clearOuterEnds();
    if (outside && !ports.empty() && spaceEfficient && !ports.front()->labelsNextToPort) {
        // The first port's labels go before it.
        axis.after(ports.front()->portMargin) = 0;
    }
    if (context.sizeOptions.contains(SizeOptions::uniformPortSpacing)) {
        unifyPortMargins(ports, side);
        // Unifying gives the end ports the common margins again, so the outer ones have to be
        // cleared a second time.
        clearOuterEnds();
    }
}

// Takes the largest margin before and the largest margin after separately. Margins of (0, 30) and
// (12, 5) become (12, 30) on both ports. An empty list changes nothing.
void PortPlacementSizeRules::unifyPortMargins(const std::vector<std::shared_ptr<PortContext>>& ports, PortSide side) {
    PortSideAxis axis = PortSideAxis::of(side);
    double before = 0;
    double after = 0;
    for (const auto& port : ports) {
        before = std::max(before, axis.before(port->portMargin));
        after = std::max(after, axis.after(port->portMargin));
    }
    for (const auto& port : ports) {
        axis.before(port->portMargin) = before;
        axis.after(port->portMargin) = after;
    }
}

// Adds up ports, margins and the gaps between neighbours. Three ports of 20 with a spacing of 10
// and no margins need 60 + 2 * 10 = 80. The margins must be set before the call.
double PortPlacementSizeRules::portSizePlusPortPortSpacing(const NodeContext& context, PortSide side) {
    PortSideAxis axis = PortSideAxis::of(side);
    const auto& ports = context.portContexts.get(side);
    double sum = 0;
    for (const auto& port : ports) {
        sum += axis.before(port->portMargin) + axis.along(port->port->size()) + axis.after(port->portMargin);
    }
    // The guard also matters for an empty list, where the unsigned size minus 1 would wrap around
    // to a huge number.
    if (ports.size() > 1) sum += context.portPortSpacing * static_cast<double>(ports.size() - 1);
    return sum;
}

double PortPlacementSizeRules::minSizeRequiredToRespectSpacing(double spacing, double firstRatio, double secondRatio) {
    // Ratios that nearly coincide would divide by almost 0 and ask for an enormous node, so they
    // ask for nothing.
    if (std::fabs(firstRatio - secondRatio) < kEqualityTolerance) return 0;
    // Two ports at ratios 0.25 and 0.5 that must start 30 apart need a side of 30 / 0.25 = 120,
    // which puts them at 30 and 60. Descending ratios give a negative size, which the callers drop
    // by taking the maximum with a value of at least 0.
    return spacing / (secondRatio - firstRatio);
}

void PortPlacementSizeRules::sizeForFreePorts(NodeContext& context, PortSide side) {
    AtomicCell* cell = context.insidePortLabelCell(side);
    if (!cell) return;
    PortSideAxis axis = PortSideAxis::of(side);
    VazPadding& padding = cell->getPadding();
    if (context.portContexts.get(side).empty()) {
        // A side without ports claims no padding along its length. Its minimum content size is
        // left as it is.
        axis.before(padding) = axis.after(padding) = 0;
        return;
    }
    axis.before(padding) = axis.before(context.surroundingPortMargins);
    axis.after(padding) = axis.after(context.surroundingPortMargins);
    // Without this constraint the labels do not influence the size, and the margins already on the
    // ports are used as they are.
    if (context.sizeConstraints.contains(SizeConstraint::portLabels)) setupPortMargins(context, side);
    double needed = portSizePlusPortPortSpacing(context, side);
    // Distributed ports also have a gap before the first and after the last port. portRun counts
    // on both being included and takes them off again where they do not apply.
    if (context.getPortAlignment(side) == PortAlignment::distributed) needed += 2 * context.portPortSpacing;
    axis.along(cell->getMinimumContentAreaSize()) = needed;
}

// Finds the smallest side on which ports at fixed ratios keep their distances. Each neighbouring
// pair, and each end of the side that has a surrounding margin, gives a lower limit, and the
// largest one is stored.
void PortPlacementSizeRules::sizeForFixedRatioPorts(NodeContext& context, PortSide side) {
    AtomicCell* cell = context.insidePortLabelCell(side);
    if (!cell) return;
    PortSideAxis axis = PortSideAxis::of(side);
    const auto& ports = context.portContexts.get(side);
    if (ports.empty()) {
        axis.before(cell->getPadding()) = axis.after(cell->getPadding()) = 0;
        return;
    }
    if (context.sizeConstraints.contains(SizeConstraint::portLabels)) setupPortMargins(context, side);

    const VazMargin& surrounding = context.surroundingPortMargins;
    double minimum = 0;
    const PortContext* previous = nullptr;
    for (const auto& port : ports) {
        double ratio = ratioOf(*port);
        if (!previous) {
            if (axis.before(surrounding) > 0) {
                // The start of the side counts as ratio 0. A margin of 10 before a first port at
                // ratio 0.1 needs a side of 100.
                minimum = std::max(minimum, minSizeRequiredToRespectSpacing(
                                                axis.before(surrounding) + axis.before(port->portMargin), 0, ratio));
            }
        } else {
            // Ratios mark where ports start, so the gap runs from start to start and includes the
            // previous port's length. A port of 20 with a margin of 5 after it and a spacing of 10
            // gives 35. For ratios 0.2 and 0.7 the side must be 70.
            double gap = axis.along(previous->port->size()) + axis.after(previous->portMargin) +
                         context.portPortSpacing + axis.before(port->portMargin);
            minimum = std::max(minimum, minSizeRequiredToRespectSpacing(gap, ratioOf(*previous), ratio));
        }
        previous = port.get();
    }
    // The list is not empty here, so previous is the last port. The end of the side counts as
    // ratio 1: a port of 20 at ratio 0.8 with a margin of 10 needs 30 / 0.2 = 150.
    if (axis.after(surrounding) > 0) {
        double needed = axis.along(previous->port->size()) + axis.after(surrounding);
        // Inside labels must end within the node, so the margin they need after the last port
        // counts towards the size.
        if (context.portLabelsPlacement.contains(PortLabelPlacement::inside)) {
            needed += axis.after(previous->portMargin);
        }
        minimum = std::max(minimum, minSizeRequiredToRespectSpacing(needed, ratioOf(*previous), 1));
    }
    // The computed size is measured from the very start of the side and already includes the
    // margin there, so padding before it would count that margin twice.
    axis.before(cell->getPadding()) = 0;
    axis.along(cell->getMinimumContentAreaSize()) = minimum;
}

void PortPlacementSizeRules::sizeForFixedPosPorts(NodeContext& context, PortSide side) {
    PortSideAxis axis = PortSideAxis::of(side);
    double width = 0;
    for (const auto& port : context.portContexts.get(side)) {
        // The side has to reach the end of the port that extends furthest: ports at 10 and 50 with
        // lengths 20 and 15 need 65. Starting from 0 means that ports ending before the side's
        // start add nothing, and a side without ports asks for 0.
        width = std::max(width, axis.along(port->portPosition) + axis.along(port->port->size()));
    }
    AtomicCell* cell = context.insidePortLabelCell(side);
    if (!cell) return;
    axis.before(cell->getPadding()) = 0;
    axis.along(cell->getMinimumContentAreaSize()) = width;
}

}  // namespace kavel::layered::nodespacing
