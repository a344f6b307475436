// Minimum sizes, paddings and the final write-back of node sizing.
#include "layout/layered/nodespacing/NodeLabelAndSizeUtilities.h"

#include <algorithm>

#include "layout/engine/CoreOptions.h"
#include "layout/layered/nodespacing/NodeContext.h"
#include "layout/layered/nodespacing/PortPlacementCalculator.h"

namespace kavel::layered::nodespacing {

// Holds the small rules that link a node's options to its cell system and, at the end, to the
// graph. Some functions answer questions about minimum size and constraints, others change the
// context's paddings and port positions between the main sizing steps. Only setNodePadding and
// applyStuff write to the graph; the rest work on the context alone. Several steps depend on being
// called at the right moment, once the cells, rectangles or node size they read have been set.
KVector NodeLabelAndSizeUtilities::getMinimumNodeOrClientAreaSize(const NodeContext& context) {
    KVector size = context.node->propertyOf<KVector>(CoreOptions::NODE_SIZE_MINIMUM).value_or(KVector());
    if (context.sizeOptions.contains(SizeOptions::defaultMinimumSize)) {
        // Each side is replaced on its own: a minimum of 0 by 50 becomes 20 by 50.
        if (size.x <= 0) size.x = 20;
        if (size.y <= 0) size.y = 20;
    }
    return size;
}

std::optional<KVector> NodeLabelAndSizeUtilities::getMinimumNodeSize(const NodeContext& context) {
    // The opposite test on minimumSizeAccountsForPadding to the one in getMinimumClientAreaSize,
    // so at most one of the two returns a size.
    if (context.sizeConstraints.contains(SizeConstraint::minimumSize) &&
        !context.sizeOptions.contains(SizeOptions::minimumSizeAccountsForPadding)) {
        return getMinimumNodeOrClientAreaSize(context);
    }
    return std::nullopt;
}

std::optional<KVector> NodeLabelAndSizeUtilities::getMinimumClientAreaSize(const NodeContext& context) {
    if (context.sizeConstraints.contains(SizeConstraint::minimumSize) &&
        context.sizeOptions.contains(SizeOptions::minimumSizeAccountsForPadding)) {
        return getMinimumNodeOrClientAreaSize(context);
    }
    return std::nullopt;
}

void NodeLabelAndSizeUtilities::setupMinimumClientAreaSize(NodeContext& context) {
    if (auto size = getMinimumClientAreaSize(context); size && context.insideNodeLabelContainer) {
        context.insideNodeLabelContainer->setCenterCellMinimumSize(*size);
    }
}

bool NodeLabelAndSizeUtilities::areSizeConstraintsFixed(const NodeContext& context) {
    // A copy, so the context keeps its constraints. No constraints, or portLabels alone, count as
    // fixed.
    SizeConstraintSet rest = context.sizeConstraints;
    rest.removeAll(EFFECTIVELY_FIXED_SIZE_CONSTRAINTS);
    return rest.empty();
}

void NodeLabelAndSizeUtilities::setupNodePaddingForPortsWithOffset(NodeContext& context) {
    VazPadding& p = context.nodeContainer->getPadding();
    // Labels count as fixed when the placement asks for neither inside nor outside.
    bool fixedLabels = !context.portLabelsPlacement.contains(PortLabelPlacement::inside) &&
                       !context.portLabelsPlacement.contains(PortLabelPlacement::outside);
    auto nodeOptions = context.node->hasPropertyOf(CoreOptions::NODE_SIZE_OPTIONS)
                           ? context.node->propertyOf<SizeOptionsSet>(CoreOptions::NODE_SIZE_OPTIONS)
                           : std::nullopt;
    bool asymmetrical = nodeOptions && nodeOptions->contains(SizeOptions::asymmetrical);

    for (const auto& [side, ports] : context.portContexts) {
        for (const auto& portContext : ports) {
            PortAdapter& port = *portContext->port;
            double o = 0;
            if (port.hasPropertyOf(CoreOptions::PORT_BORDER_OFFSET)) {
                o = port.propertyOf<double>(CoreOptions::PORT_BORDER_OFFSET).value_or(0.0);
            }
            PortSide portSide = port.side();
            // Runs for every port; the label part below is only for fixed labels on a defined
            // side.
            PortPlacementCalculator::padForSunkPort(p, portSide, o);
            if (!fixedLabels || portSide == PortSide::UNDEFINED) continue;

            // How deep the port and its fixed labels reach across the side.
            bool acrossY = portSide == PortSide::NORTH || portSide == PortSide::SOUTH;
            double length = acrossY ? port.size().y : port.size().x;
            double e = 0;
            for (const auto& label : port.labels()) {
                double a = acrossY ? label->position().y : label->position().x;
                double b = a + (acrossY ? label->size().y : label->size().x);
                // The overlap of the label with the port's own extent, from 0 to length. With
                // length 10, a label from 4 to 16 gives 10 - 4 = 6; a label that misses the port
                // gives a negative value and leaves e unchanged.
                e = std::max(e, std::min(length, b) - std::max(a, 0.0));
            }
            // The port counts with its offset as well: length 10 and offset -4 give 6.
            e = std::max(e, length + o);
            PortPlacementCalculator::padForFixedLabelPort(p, portSide, e, o, asymmetrical);
        }
    }
}

void NodeLabelAndSizeUtilities::offsetSouthernPortsByNodeSize(NodeContext& context) {
    // Adds to the stored position, so it must run exactly once per context and only after the
    // height is set.
    for (const auto& port : context.portContexts.get(PortSide::SOUTH)) port->portPosition.y += context.nodeSize.y;
}

void NodeLabelAndSizeUtilities::setNodePadding(NodeContext& context) {
    if (!context.sizeOptions.contains(SizeOptions::computePadding) || !context.insideNodeLabelContainer) return;
    const VazRectangle& r = context.nodeContainer->getCellRectangle();
    // The padding is the distance between the container's and the centre cell's edges. With a
    // container from 0 to 100 and a centre cell from 15 to 80, left is 15 and right is 20.
    VazRectangle c = context.insideNodeLabelContainer->getCenterCellRectangle();
    VazPadding padding;
    padding.left = c.x - r.x;
    padding.top = c.y - r.y;
    padding.right = (r.x + r.width) - (c.x + c.width);
    padding.bottom = (r.y + r.height) - (c.y + c.height);
    context.node->setPadding(padding);
}

// Until this call the new node size and port positions exist only in the context.
void NodeLabelAndSizeUtilities::applyStuff(NodeContext& context) {
    context.applyNodeSize();
    for (const auto& [side, ports] : context.portContexts) {
        for (const auto& port : ports) port->applyPortPosition();
    }
}

bool NodeLabelAndSizeUtilities::isFirstOutsidePortLabelPlacedDifferently(const NodeContext& context, PortSide side) {
    const auto& ports = context.portContexts.get(side);
    // Also guards the front() call below against an empty list.
    if (ports.size() < 2) return false;
    if (ports.front()->labelsNextToPort || context.portLabelsPlacement.contains(PortLabelPlacement::alwaysSameSide)) {
        return false;
    }
    // Two ports are enough by themselves; three or more need the spaceEfficient option.
    return context.portLabelsPlacement.contains(PortLabelPlacement::spaceEfficient) || ports.size() == 2;
}

}  // namespace kavel::layered::nodespacing
