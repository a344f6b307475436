// Node and port label placement after sizing.
#include "layout/layered/nodespacing/LabelPlacer.h"

#include <algorithm>

#include "layout/layered/nodespacing/NodeContext.h"

namespace kavel::layered::nodespacing {

// Turns the final node size into rectangles for the outside label containers and then into label
// positions. The containers come first, because a label cell positions its labels from its own
// rectangle. Coordinates are relative to the node's top left corner, so whatever lies above or to
// the left of the node is negative. The context's node size must be final by then, as it is only
// read here.
void LabelPlacer::placeLabels(NodeContext& context) {
    placeOuterNodeLabelContainers(context);
    for (const auto& [location, cell] : context.nodeLabelCells) cell->applyLabelLayout();
    for (const auto& [side, ports] : context.portContexts) {
        for (const auto& port : ports) {
            // A port may have no label cell.
            if (port->portLabelCell) port->portLabelCell->applyLabelLayout();
        }
    }
}

void LabelPlacer::placeOuterNodeLabelContainers(NodeContext& context) {
    bool overhang = context.sizeOptions.contains(SizeOptions::outsideNodeLabelsOverhang);
    placeHorizontalOuterNodeLabelContainer(context, overhang, PortSide::NORTH);
    placeHorizontalOuterNodeLabelContainer(context, overhang, PortSide::SOUTH);
    placeVerticalOuterNodeLabelContainer(context, overhang, PortSide::EAST);
    placeVerticalOuterNodeLabelContainer(context, overhang, PortSide::WEST);
}

// A side without a container is skipped. With overhang, a container that needs 60 over a node 40
// wide becomes 60 wide and starts at x = -10; without it, the container gets width 40 and x = 0,
// whatever its minimum.
void LabelPlacer::placeHorizontalOuterNodeLabelContainer(NodeContext& context, bool outerNodeLabelsOverhang,
                                                         PortSide portSide) {
    StripContainerCell* found = context.outsideNodeLabelContainers[portSide].get();
    if (!found) return;
    StripContainerCell& container = *found;
    VazRectangle& r = container.getCellRectangle();
    const KVector& n = context.nodeSize;
    r.width = outerNodeLabelsOverhang ? std::max(container.getMinimumWidth(), n.x) : n.x;
    r.x = -(r.width - n.x) / 2;
    r.height = container.getMinimumHeight();
    r.y = portSide == PortSide::NORTH ? -r.height : n.y;
    // The children are laid out only after all four values of the container's rectangle are set.
    container.layoutChildrenHorizontally();
    container.layoutChildrenVertically();
}

void LabelPlacer::placeVerticalOuterNodeLabelContainer(NodeContext& context, bool outerNodeLabelsOverhang,
                                                       PortSide portSide) {
    StripContainerCell* found = context.outsideNodeLabelContainers[portSide].get();
    if (!found) return;
    StripContainerCell& container = *found;
    VazRectangle& r = container.getCellRectangle();
    const KVector& n = context.nodeSize;
    r.width = container.getMinimumWidth();
    r.height = outerNodeLabelsOverhang ? std::max(container.getMinimumHeight(), n.y) : n.y;
    // Half of the excess goes above the node: height 50 beside a node 30 high gives y = -10.
    r.y = -(r.height - n.y) / 2;
    r.x = portSide == PortSide::EAST ? n.x : -r.width;
    container.layoutChildrenHorizontally();
    container.layoutChildrenVertically();
}

}  // namespace kavel::layered::nodespacing
