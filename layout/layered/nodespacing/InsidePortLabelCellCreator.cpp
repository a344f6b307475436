// The inside port label cells of a node.
#include "layout/layered/nodespacing/InsidePortLabelCellCreator.h"

#include <algorithm>

#include "layout/layered/nodespacing/NodeContext.h"

namespace kavel::layered::nodespacing {

// All four cells are created before any is set up, because the setup methods look their cell up in
// the context and silently do nothing when it is absent. North and south sit in the node container
// itself, west and east at the ends of its middle row.
void InsidePortLabelCellCreator::createInsidePortLabelCells(NodeContext& context) {
    createInsidePortLabelCell(context, *context.nodeContainer, ContainerArea::begin, PortSide::NORTH);
    createInsidePortLabelCell(context, *context.nodeContainer, ContainerArea::end, PortSide::SOUTH);
    createInsidePortLabelCell(context, *context.nodeContainerMiddleRow, ContainerArea::begin, PortSide::WEST);
    createInsidePortLabelCell(context, *context.nodeContainerMiddleRow, ContainerArea::end, PortSide::EAST);
    setupNorthOrSouthPortLabelCell(context, PortSide::NORTH);
    setupNorthOrSouthPortLabelCell(context, PortSide::SOUTH);
    setupEastOrWestPortLabelCell(context, PortSide::EAST);
    setupEastOrWestPortLabelCell(context, PortSide::WEST);
}

// The container and the context refer to the same cell, so paddings and content sizes set through
// the context later count in the container's minimum size.
void InsidePortLabelCellCreator::createInsidePortLabelCell(NodeContext& context, StripContainerCell& container,
                                                           ContainerArea area, PortSide side) {
    auto cell = context.make<AtomicCell>();
    container.setCell(area, cell);
    context.insidePortLabelCells[side] = cell;
}

void InsidePortLabelCellCreator::setupNorthOrSouthPortLabelCell(NodeContext& context, PortSide side) {
    AtomicCell* cell = context.insidePortLabelCell(side);
    if (!cell) return;
    VazPadding& p = cell->getPadding();
    // A negative spacing leaves the padding as it was, while 0 is written. Only the side at the
    // node's border is set, top for north and bottom for south.
    if (context.portLabelSpacingVertical >= 0) {
        if (side == PortSide::NORTH) {
            p.top = context.portLabelSpacingVertical;
        } else if (side == PortSide::SOUTH) {
            p.bottom = context.portLabelSpacingVertical;
        }
    }
    p.left = context.surroundingPortMargins.left;
    p.right = context.surroundingPortMargins.right;
}

// The paddings are set even when labels are not inside; only the content width depends on the
// placement.
void InsidePortLabelCellCreator::setupEastOrWestPortLabelCell(NodeContext& context, PortSide side) {
    if (context.portLabelsPlacement.contains(PortLabelPlacement::inside)) calculateWidthDueToLabels(context, side);
    setupTopAndBottomPadding(context, side);
}

void InsidePortLabelCellCreator::calculateWidthDueToLabels(NodeContext& context, PortSide side) {
    AtomicCell* cell = context.insidePortLabelCell(side);
    if (!cell) return;
    // A reference into the cell, so the loop widens the cell itself. It starts from the present
    // width and never shrinks it: label cells of 30 and 45 give 45, and a horizontal spacing of 4
    // then makes the minimum width 49.
    KVector& content = cell->getMinimumContentAreaSize();
    for (const auto& port : context.portContexts.get(side)) {
        if (port->portLabelCell) content.x = std::max(content.x, port->portLabelCell->getMinimumWidth());
    }
    // Without any label width the horizontal padding is left alone, so a side without labels
    // reserves no spacing.
    if (content.x > 0) {
        if (side == PortSide::WEST) {
            cell->getPadding().left = context.portLabelSpacingHorizontal;
        } else if (side == PortSide::EAST) {
            cell->getPadding().right = context.portLabelSpacingHorizontal;
        }
    }
}

// Writes the full margins. CellSystemConfigurator::updateVerticalInsidePortLabelCellPadding
// reduces them for ports that are not fixed by ratio or position, so it has to run after this, or
// its result is overwritten.
void InsidePortLabelCellCreator::setupTopAndBottomPadding(NodeContext& context, PortSide side) {
    AtomicCell* cell = context.insidePortLabelCell(side);
    if (!cell) return;
    cell->getPadding().top = context.surroundingPortMargins.top;
    cell->getPadding().bottom = context.surroundingPortMargins.bottom;
}

}  // namespace kavel::layered::nodespacing
