// Node width and height.
#include "layout/layered/nodespacing/NodeSizeCalculator.h"

#include <algorithm>

#include "layout/engine/CoreOptions.h"
#include "layout/layered/nodespacing/NodeContext.h"
#include "layout/layered/nodespacing/NodeLabelAndSizeUtilities.h"

namespace kavel::layered::nodespacing {

namespace {

// Settles a node's size one axis at a time. Unless the size constraints are fixed, each axis takes
// the largest of the demands that apply to it: the cell system's minimum, the outside label strips
// and the configured minimum size. The result is stored in the NodeContext, whose current nodeSize
// also serves as input, and the cell system is then laid out along that axis. The node itself is
// only read here, to reach its graph.
bool fixedGraphSize(NodeContext& context) {
    auto graph = context.node->graphAdapter();
    return graph && graph->propertyOf<bool>(CoreOptions::NODE_SIZE_FIXED_GRAPH_SIZE).value_or(false);
}

// A side without a strip yields 0, which leaves the caller's maximum unchanged.
double outsideMinimum(const NodeContext& context, PortSide side, bool width) {
    const StripContainerCell* container = context.outsideNodeLabelContainers[side].get();
    if (!container) return 0;
    return width ? container->getMinimumWidth() : container->getMinimumHeight();
}

}  // namespace

// With a cell system minimum of 60, a north strip of 90 and a configured minimum of 80, the width
// becomes 90.
void NodeSizeCalculator::setNodeWidth(NodeContext& context) {
    const SizeConstraintSet& constraints = context.sizeConstraints;
    double width;
    if (NodeLabelAndSizeUtilities::areSizeConstraintsFixed(context)) {
        width = context.nodeSize.x;
    } else {
        width = context.nodeContainer->getMinimumWidth();
        // In a top-down layout the current size is a lower bound, so the node can grow but not
        // shrink here.
        if (context.topdownLayout) width = std::max(context.nodeSize.x, width);
        if (constraints.contains(SizeConstraint::nodeLabels) &&
            !context.sizeOptions.contains(SizeOptions::outsideNodeLabelsOverhang)) {
            // The north and south strips run along the width, so only they can widen the node. If
            // overhang is allowed they may be wider than the node and are not asked.
            width = std::max(width, outsideMinimum(context, PortSide::NORTH, true));
            width = std::max(width, outsideMinimum(context, PortSide::SOUTH, true));
        }
        if (auto minimum = NodeLabelAndSizeUtilities::getMinimumNodeSize(context)) width = std::max(width, minimum->x);
    }
    // A fixed graph size never lets a node shrink.
    context.nodeSize.x = fixedGraphSize(context) ? std::max(context.nodeSize.x, width) : width;
    // The cell rectangle receives the computed width, also where the node keeps a larger one: with
    // a fixed graph size, a current width of 100 and a computed 80, the cells are laid out in 80.
    // The rectangle has to be set before the children are laid out in it.
    VazRectangle& r = context.nodeContainer->getCellRectangle();
    r.x = 0;
    r.width = width;
    context.nodeContainer->layoutChildrenHorizontally();
}

// Works like setNodeWidth on the other axis, with the east and west strips and one further demand
// from port labels.
void NodeSizeCalculator::setNodeHeight(NodeContext& context) {
    const SizeConstraintSet& constraints = context.sizeConstraints;
    double height;
    if (NodeLabelAndSizeUtilities::areSizeConstraintsFixed(context)) {
        height = context.nodeSize.y;
    } else {
        height = context.nodeContainer->getMinimumHeight();
        if (context.topdownLayout) height = std::max(context.nodeSize.y, height);
        if (constraints.contains(SizeConstraint::nodeLabels) &&
            !context.sizeOptions.contains(SizeOptions::outsideNodeLabelsOverhang)) {
            height = std::max(height, outsideMinimum(context, PortSide::EAST, false));
            height = std::max(height, outsideMinimum(context, PortSide::WEST, false));
        }
        if (auto minimum = NodeLabelAndSizeUtilities::getMinimumNodeSize(context)) {
            height = std::max(height, minimum->y);
        }
        // For these two port constraints the inside port label cells in the east and west are
        // asked directly. Content of height 40 with paddings of 5 above and below demands 50. A
        // side without such a cell demands nothing.
        if (constraints.contains(SizeConstraint::ports) && (context.portConstraints == PortConstraints::fixedRatio ||
                                                            context.portConstraints == PortConstraints::fixedPos)) {
            for (PortSide side : {PortSide::EAST, PortSide::WEST}) {
                if (const AtomicCell* cell = context.insidePortLabelCell(side)) {
                    height = std::max(height, cell->getMinimumContentAreaSize().y + cell->getPadding().top +
                                                  cell->getPadding().bottom);
                }
            }
        }
    }
    context.nodeSize.y = fixedGraphSize(context) ? std::max(context.nodeSize.y, height) : height;
    VazRectangle& r = context.nodeContainer->getCellRectangle();
    r.y = 0;
    r.height = height;
    context.nodeContainer->layoutChildrenVertically();
}

}  // namespace kavel::layered::nodespacing
