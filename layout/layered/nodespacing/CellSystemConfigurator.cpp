// Contribution flags by size constraints and options.
#include "layout/layered/nodespacing/CellSystemConfigurator.h"

#include <algorithm>

#include "layout/layered/nodespacing/NodeContext.h"

namespace kavel::layered::nodespacing {

namespace {

// Only ever turns flags on: a false argument leaves the flag as it is, so the constraint blocks
// below can add to each other without undoing earlier ones. An absent cell is skipped.
void contributes(Cell* cell, bool width, bool height) {
    if (!cell) return;
    if (width) cell->setContributesToMinimumWidth(true);
    if (height) cell->setContributesToMinimumHeight(true);
}

}  // namespace

void CellSystemConfigurator::configureCellSystemSizeContributions(NodeContext& context) {
    const SizeConstraintSet& constraints = context.sizeConstraints;
    // No constraint means no flag is changed here; a cell's flags start out false.
    if (constraints.empty()) return;
    AtomicCell* north = context.insidePortLabelCell(PortSide::NORTH);
    AtomicCell* south = context.insidePortLabelCell(PortSide::SOUTH);
    AtomicCell* east = context.insidePortLabelCell(PortSide::EAST);
    AtomicCell* west = context.insidePortLabelCell(PortSide::WEST);
    StripContainerCell& middleRow = *context.nodeContainerMiddleRow;
    GridContainerCell* grid = context.insideNodeLabelContainer.get();

    if (constraints.contains(SizeConstraint::ports)) {
        contributes(north, true, false);
        contributes(south, true, false);
        // Fixed ports bring their heights in through the node height.
        bool fixedPorts = context.portConstraints == PortConstraints::fixedRatio ||
                          context.portConstraints == PortConstraints::fixedPos;
        // Unlike contributes(), this writes the flag both ways and can clear a height flag. It
        // therefore has to run before the node label and minimum size blocks, which may turn the
        // middle row's height on again even with fixed ports.
        for (Cell* cell : {static_cast<Cell*>(east), static_cast<Cell*>(west), static_cast<Cell*>(&middleRow)}) {
            if (cell) cell->setContributesToMinimumHeight(!fixedPorts);
        }
        // Nested on purpose of effect: port labels add their side's other dimension only when
        // ports count too. North and south then count in both directions, while the height of east
        // and west stays as decided above.
        if (constraints.contains(SizeConstraint::portLabels)) {
            contributes(north, false, true);
            contributes(south, false, true);
            contributes(east, true, false);
            contributes(west, true, false);
            contributes(&middleRow, true, false);
        }
    }

    if (constraints.contains(SizeConstraint::nodeLabels)) {
        contributes(grid, true, true);
        contributes(&middleRow, true, true);
        // Outside cells always size their own container, so that it holds
        // them beside the node; with overhanging outside labels the node's
        // size leaves those containers out (NodeSizeCalculator).
        for (const auto& [location, cell] : context.nodeLabelCells) contributes(cell.get(), true, true);
    }

    // Comes last because it asks whether the node label block has already made the grid count. If
    // so, the grid keeps reporting all its cells, and its centre minimum enters as a lower bound
    // of the centre column and row. If not, the grid is made to count, but with its centre alone,
    // so that labels do not enlarge the node.
    if (constraints.contains(SizeConstraint::minimumSize) &&
        context.sizeOptions.contains(SizeOptions::minimumSizeAccountsForPadding)) {
        contributes(&middleRow, true, true);
        if (grid && !grid->isContributingToMinimumHeight()) {
            contributes(grid, true, true);
            grid->setOnlyCenterCellContributesToMinimumSize(true);
        }
    }
}

// Rewrites the paddings in place by taking off what lies above and below the middle row. It needs
// the north and south cells' sizes to be final, and a second run on the same paddings would take
// the insets off again.
void CellSystemConfigurator::updateVerticalInsidePortLabelCellPadding(NodeContext& context) {
    if (context.portConstraints == PortConstraints::fixedRatio ||
        context.portConstraints == PortConstraints::fixedPos) {
        return;
    }
    // Counts the padding even when the content is 0, unlike ContainerCell::minHeightOfCell, which
    // gives 0 for an empty atomic cell.
    auto height = [](const AtomicCell* cell) {
        return cell ? cell->getMinimumContentAreaSize().y + cell->getPadding().top + cell->getPadding().bottom : 0.0;
    };
    double northHeight = height(context.insidePortLabelCell(PortSide::NORTH));
    double southHeight = height(context.insidePortLabelCell(PortSide::SOUTH));
    AtomicCell* east = context.insidePortLabelCell(PortSide::EAST);
    AtomicCell* west = context.insidePortLabelCell(PortSide::WEST);
    if (!east || !west) return;

    const VazPadding& containerPadding = context.nodeContainer->getPadding();
    double topInset = containerPadding.top + northHeight + context.labelCellSpacing;
    double bottomInset = containerPadding.bottom + southHeight + context.labelCellSpacing;
    // The larger remainder wins, and never less than 0. With container padding 3, north height 6
    // and spacing 1 the inset is 10; paddings of 20 (east) and 14 (west) leave 10 and 4, so both
    // cells get 10.
    double newTop = std::max({0.0, east->getPadding().top - topInset, west->getPadding().top - topInset});
    double newBottom =
        std::max({0.0, east->getPadding().bottom - bottomInset, west->getPadding().bottom - bottomInset});
    east->getPadding().top = west->getPadding().top = newTop;
    east->getPadding().bottom = west->getPadding().bottom = newBottom;
}

}  // namespace kavel::layered::nodespacing
