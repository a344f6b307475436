// The order of the node sizing steps and the conditions between them.
#include "layout/layered/nodespacing/NodeLabelAndSizeCalculator.h"

#include <algorithm>

#include "layout/engine/CoreOptions.h"
#include "layout/layered/nodespacing/CellSystemConfigurator.h"
#include "layout/layered/nodespacing/HorizontalPortPlacementSizeCalculator.h"
#include "layout/layered/nodespacing/InsidePortLabelCellCreator.h"
#include "layout/layered/nodespacing/LabelPlacer.h"
#include "layout/layered/nodespacing/NodeContext.h"
#include "layout/layered/nodespacing/NodeLabelAndSizeUtilities.h"
#include "layout/layered/nodespacing/NodeLabelCellCreator.h"
#include "layout/layered/nodespacing/NodeSizeCalculator.h"
#include "layout/layered/nodespacing/PortContextCreator.h"
#include "layout/layered/nodespacing/PortLabelPlacementCalculator.h"
#include "layout/layered/nodespacing/PortPlacementCalculator.h"
#include "layout/layered/nodespacing/VerticalPortPlacementSizeCalculator.h"

namespace kavel::layered::nodespacing {

namespace {

// Labels are stacked unless the layout runs vertically.
bool horizontalLayoutMode(Direction direction) {
    // An undefined direction therefore stacks the labels too.
    return direction != Direction::DOWN && direction != Direction::UP;
}

}  // namespace

void NodeLabelAndSizeCalculator::process(const std::shared_ptr<GraphAdapter>& graph) {
    // Results are written back to each node, and inside port labels are taken into account.
    for (const auto& node : graph->nodes()) process(graph, node, true, false);
}

// Builds a context for the node, fills it with port contexts and cells, and then settles the width
// before the height. The steps share state only through the context, so their order is the
// contract between them: each one reads what earlier ones left there.
KVector NodeLabelAndSizeCalculator::process(const std::shared_ptr<GraphAdapter>& graph,
                                            const std::shared_ptr<NodeAdapter>& node, bool applyStuff,
                                            bool ignoreInsidePortLabels) {
    NodeContext context(graph, node);
    PortContextCreator::createPortContexts(context, ignoreInsidePortLabels);

    Direction direction = Direction::UNDEFINED;
    // The graph may be null; the node's own graph then supplies the direction, and if that is
    // missing too the direction stays undefined.
    if (auto owner = graph ? graph : node->graphAdapter()) {
        direction = owner->propertyOf<Direction>(CoreOptions::DIRECTION).value_or(Direction::UNDEFINED);
    }
    NodeLabelCellCreator::createNodeLabelCells(context, false, horizontalLayoutMode(direction));
    InsidePortLabelCellCreator::createInsidePortLabelCells(context);
    // Needs the inside label grid from createNodeLabelCells, since without a grid the minimum
    // client area is not applied.
    NodeLabelAndSizeUtilities::setupMinimumClientAreaSize(context);
    NodeLabelAndSizeUtilities::setupNodePaddingForPortsWithOffset(context);

    HorizontalPortPlacementSizeCalculator::calculateHorizontalPortPlacementSize(context);
    VerticalPortPlacementSizeCalculator::calculateVerticalPortPlacementSize(context);
    CellSystemConfigurator::configureCellSystemSizeContributions(context);
    NodeSizeCalculator::setNodeWidth(context);
    // North and south ports and their labels are placed between width and height: they need the
    // final width, and the cell padding updated after them has to be in place before the height is
    // set.
    PortPlacementCalculator::placeHorizontalPorts(context);
    PortLabelPlacementCalculator::placeHorizontalPortLabels(context);
    CellSystemConfigurator::updateVerticalInsidePortLabelCellPadding(context);
    NodeSizeCalculator::setNodeHeight(context);
    // Up to here the size has changed only in the context, so a caller can ask for it without
    // resizing the node.
    if (!applyStuff) return context.nodeSize;

    // South ports were placed before the height was known.
    NodeLabelAndSizeUtilities::offsetSouthernPortsByNodeSize(context);
    // East and west ports wait until the height is set.
    PortPlacementCalculator::placeVerticalPorts(context);
    PortLabelPlacementCalculator::placeVerticalPortLabels(context);
    LabelPlacer::placeLabels(context);
    NodeLabelAndSizeUtilities::setNodePadding(context);
    NodeLabelAndSizeUtilities::applyStuff(context);
    return context.nodeSize;
}

// Measures only the label cells in a fresh context, without sizing the node. The outer rows give
// top and bottom, the outer columns left and right. A corner cell counts for both its row and its
// column, while the centre cell counts for neither.
VazPadding NodeLabelAndSizeCalculator::computeInsideNodeLabelPadding(const std::shared_ptr<GraphAdapter>& graph,
                                                                     const std::shared_ptr<NodeAdapter>& node,
                                                                     Direction direction) {
    NodeContext context(graph, node);
    NodeLabelCellCreator::createNodeLabelCells(context, true, horizontalLayoutMode(direction));
    const GridContainerCell* grid = context.insideNodeLabelContainer.get();
    VazPadding padding;
    // No inside label grid means zero padding on all sides.
    if (!grid) return padding;

    using A = ContainerArea;
    auto rowHeight = [&](A row) {
        double height = 0;
        for (A column : containerAreas) {
            // Grid positions may be empty; a row without cells has height 0.
            if (const auto& cell = grid->getCell(row, column)) height = std::max(height, cell->getMinimumHeight());
        }
        return height;
    };
    auto columnWidth = [&](A column) {
        double width = 0;
        for (A row : containerAreas) {
            if (const auto& cell = grid->getCell(row, column)) width = std::max(width, cell->getMinimumWidth());
        }
        return width;
    };
    padding.top = rowHeight(A::begin);
    padding.bottom = rowHeight(A::end);
    padding.left = columnWidth(A::begin);
    padding.right = columnWidth(A::end);

    const VazPadding& gridPadding = grid->getPadding();
    double gap = grid->getGap();
    // Grid padding and gap are added only where labels take up room, so an empty side stays 0. A
    // top row 12 high with padding 5 and gap 3 gives 20.
    if (padding.top > 0) padding.top += gridPadding.top + gap;
    if (padding.bottom > 0) padding.bottom += gridPadding.bottom + gap;
    if (padding.left > 0) padding.left += gridPadding.left + gap;
    if (padding.right > 0) padding.right += gridPadding.right + gap;
    return padding;
}

}  // namespace kavel::layered::nodespacing
