// Filing node labels into the cells of their locations.
#include "layout/layered/nodespacing/NodeLabelCellCreator.h"

#include "layout/engine/CoreOptions.h"
#include "layout/layered/nodespacing/NodeContext.h"

namespace kavel::layered::nodespacing {

// Builds the containers first and then files the node's labels one by one, because a new label
// cell is hung into a container that has to exist by then. The NodeContext carries all shared
// state: the inside grid, the outside strips keyed by side, and the label cells keyed by location.
// A label's placement is turned into a location and the location into a cell, so labels that end
// up at the same location share one cell.
void NodeLabelCellCreator::createNodeLabelCells(NodeContext& context, bool onlyInside, bool horizontalLayoutMode) {
    createNodeLabelCellContainers(context, onlyInside);
    for (const auto& label : context.node->labels()) handleNodeLabel(context, label, onlyInside, horizontalLayoutMode);
}

void NodeLabelCellCreator::createNodeLabelCellContainers(NodeContext& context, bool onlyInside) {
    bool symmetrical = !context.sizeOptions.contains(SizeOptions::asymmetrical);
    auto grid = context.make<GridContainerCell>(context.sizeOptions.contains(SizeOptions::forceTabularNodeLabels),
                                                symmetrical, context.labelCellSpacing);
    grid->getPadding().takeValues(context.nodeLabelsPadding);
    context.insideNodeLabelContainer = grid;
    context.nodeContainerMiddleRow->setCell(ContainerArea::center, grid);
    // Outside labels are dropped by handleNodeLabel under the same flag, so the strips are not
    // needed then.
    if (onlyInside) return;

    using Strip = StripContainerCell::Strip;
    auto outside = [&](PortSide side, Strip mode) {
        auto strip = context.make<StripContainerCell>(mode, symmetrical, context.labelCellSpacing);
        context.outsideNodeLabelContainers[side] = strip;
        return strip;
    };
    // Each strip is padded only on the edge that faces the node, which puts the gap between the
    // labels and the node border.
    outside(PortSide::NORTH, Strip::HORIZONTAL)->getPadding().bottom = context.nodeLabelSpacing;
    outside(PortSide::SOUTH, Strip::HORIZONTAL)->getPadding().top = context.nodeLabelSpacing;
    outside(PortSide::WEST, Strip::VERTICAL)->getPadding().right = context.nodeLabelSpacing;
    outside(PortSide::EAST, Strip::VERTICAL)->getPadding().left = context.nodeLabelSpacing;
}

void NodeLabelCellCreator::handleNodeLabel(NodeContext& context, const std::shared_ptr<LabelAdapter>& label,
                                           bool onlyInside, bool horizontalLayoutMode) {
    // The node's placement is only the fallback. A label's own placement replaces it as a whole;
    // the two sets are not merged.
    NodeLabelPlacementSet placement = context.nodeLabelPlacement;
    if (label->hasPropertyOf(CoreOptions::NODE_LABELS_PLACEMENT)) {
        if (auto own = label->propertyOf<NodeLabelPlacementSet>(CoreOptions::NODE_LABELS_PLACEMENT)) placement = *own;
    }
    NodeLabelLocation location = NodeLabelLocations::fromNodeLabelPlacement(placement);
    // Labels without a place keep their positions.
    if (location == NodeLabelLocation::UNDEFINED) return;
    if (onlyInside && !NodeLabelLocations::isInsideLocation(location)) return;
    retrieveNodeLabelCell(context, location, horizontalLayoutMode)->addLabel(label);
}

std::shared_ptr<LabelCell> NodeLabelCellCreator::retrieveNodeLabelCell(NodeContext& context, NodeLabelLocation location,
                                                                       bool horizontalLayoutMode) {
    // The second and later labels of a location take this exit, so a container slot is filled once
    // per location.
    if (auto it = context.nodeLabelCells.find(location); it != context.nodeLabelCells.end()) return it->second;

    auto cell = context.make<LabelCell>(context.labelLabelSpacing, location, horizontalLayoutMode);
    context.nodeLabelCells[location] = cell;
    ContainerArea row = NodeLabelLocations::getContainerRow(location);
    ContainerArea column = NodeLabelLocations::getContainerColumn(location);
    if (NodeLabelLocations::isInsideLocation(location)) {
        // Without a grid the cell is still registered and returned, so the caller can add labels
        // to it, but it belongs to no container.
        if (context.insideNodeLabelContainer) context.insideNodeLabelContainer->setCell(row, column, cell);
        return cell;
    }
    PortSide side = NodeLabelLocations::getOutsideSide(location);
    StripContainerCell* container = context.outsideNodeLabelContainers[side].get();
    if (!container) return cell;
    // A strip has one dimension, so only one of the two areas picks the slot: the column in the
    // north and south, the row in the west and east. OUT_T_R goes to the end slot of the north
    // strip, OUT_L_C to the centre slot of the west strip.
    if (side == PortSide::NORTH || side == PortSide::SOUTH) {
        cell->setContributesToMinimumHeight(true);
        container->setCell(column, cell);
    } else {
        cell->setContributesToMinimumWidth(true);
        container->setCell(row, cell);
    }
    return cell;
}

}  // namespace kavel::layered::nodespacing
