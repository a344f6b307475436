// End-label cells are made and sized here; EndLabelSorter and
// EndLabelPostprocessor finish them after edge routing.
#include "layout/layered/labels/EndLabelPreprocessor.h"

#include <algorithm>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LGraphAdapters.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/labels/EndLabelCells.h"
#include "layout/layered/labels/LabelProcessorSupport.h"
#include "layout/layered/options/InternalProperties.h"

namespace kavel::layered::intermediate {

using nodespacing::HorizontalLabelAlignment;
using nodespacing::LabelCell;
using nodespacing::VerticalLabelAlignment;
using options::InternalProperties;
using options::LayeredOptions;

// Builds one label cell per port from the head and tail labels of its edges and grows the node's
// margins to hold the cells. processNode gathers the labels, sizes and places the cells, saves the
// old margins and then calls updateNodeMargins. placeLabelsBySide repeats the placing and growing
// from the saved margins, for when the labels' sides have been set. Cell rectangles are relative
// to the node throughout, and the edge thickness found while gathering is kept on the port for
// placeLabels to read.
void EndLabelPreprocessor::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("End label pre-processing", 1);
    const double edgeLabelSpacing = numberOrZero(graph, LayeredOptions::SPACING_EDGE_LABEL);
    const double labelLabelSpacing = numberOrZero(graph, LayeredOptions::SPACING_LABEL_LABEL);
    const bool vertical = isVerticalLayout(graph);
    for (Layer* layer : graph.layers()) {
        for (LNode* node : layer->nodes()) processNode(*node, vertical, edgeLabelSpacing, labelLabelSpacing);
    }
    monitor.finishTask();
}

void EndLabelPreprocessor::processNode(LNode& node, bool vertical, double edgeLabelSpacing, double labelLabelSpacing) {
    std::vector<std::shared_ptr<LabelCell>> cells(node.ports().size());
    for (std::size_t i = 0; i < node.ports().size(); ++i) {
        LPort* port = node.ports()[i];
        // The id serves as the port's index into cells for the loop below, so whatever id the port
        // had before is overwritten.
        port->id = static_cast<std::int64_t>(i);
        cells[i] = createConfiguredLabelCell(gatherLabels(*port), vertical, labelLabelSpacing);
    }
    auto endLabels = makeRef<EndLabelCells>();
    for (LPort* port : node.ports()) {
        const auto& cell = cells[static_cast<std::size_t>(port->id)];
        if (!cell) continue;
        // Every cell is placed against the same, still unwidened margins; if they grew inside this
        // loop, later cells would be pushed out beyond earlier ones.
        placeLabels(*port, *cell, edgeLabelSpacing);
        endLabels->add(port, cell);
    }
    if (endLabels->empty()) return;
    // Has to be saved before updateNodeMargins widens the margins, since placeLabelsBySide starts
    // again from these values.
    endLabels->marginWithoutEndLabels.setSides(node.margin());
    node.setProperty(InternalProperties::END_LABELS, Value::object(endLabels));
    updateNodeMargins(node, *endLabels);
}

std::optional<std::vector<LLabel*>> EndLabelPreprocessor::gatherLabels(LPort& port) {
    std::vector<LLabel*> labels;
    double max = gatherLabels(port, labels);
    // Edges may also be attached to the ports of the port's dummy; only dummy ports whose ORIGIN
    // is this port are counted in.
    if (auto dummy = port.typedValue(InternalProperties::PORT_DUMMY); dummy && *dummy) {
        for (LPort* dummyPort : (*dummy)->ports()) {
            auto origin = dummyPort->typedValue(InternalProperties::ORIGIN);
            if (origin && *origin == static_cast<Object*>(&port)) max = std::max(max, gatherLabels(*dummyPort, labels));
        }
    }
    // Stored only when there are labels, as only then does the port get a cell whose placing needs
    // the value; maxEdgeThickness answers 0 for a port without it.
    if (!labels.empty()) port.setProperty(InternalProperties::MAX_EDGE_THICKNESS, max);
    // The start value -1 gives way to any thickness of 0 or more, so it means that no edge was
    // found. A port with edges but no end labels returns an empty list, which
    // createConfiguredLabelCell treats the same way.
    if (max == -1) return std::nullopt;
    return labels;
}

double EndLabelPreprocessor::gatherLabels(LPort& port, std::vector<LLabel*>& targetList) {
    double max = -1;
    auto gather = [&](LEdge* edge) {
        max = std::max(max, numberOrZero(*edge, LayeredOptions::EDGE_THICKNESS));
        // The tail of an edge is at its source, so an edge leaving this port has its tail labels
        // here, and one arriving has its head labels here.
        const EdgeLabelPlacement wanted =
            edge->getSource() == &port ? EdgeLabelPlacement::tail : EdgeLabelPlacement::head;
        for (LLabel* label : edge->labels()) {
            if (label->storedValue<EdgeLabelPlacement>(LayeredOptions::EDGE_LABELS_PLACEMENT) != wanted) continue;
            targetList.push_back(label);
            // EndLabelSorter groups a cell's labels by this edge; an edge already noted on the
            // label is kept.
            if (!label->containsProperty(InternalProperties::END_LABEL_EDGE)) {
                label->setProperty(InternalProperties::END_LABEL_EDGE, edge);
            }
        }
    };
    for (LEdge* edge : port.incomingEdges()) gather(edge);
    for (LEdge* edge : port.outgoingEdges()) gather(edge);
    return max;
}

std::shared_ptr<LabelCell> EndLabelPreprocessor::createConfiguredLabelCell(
    const std::optional<std::vector<LLabel*>>& labels, bool vertical, double labelLabelSpacing) {
    if (!labels || labels->empty()) return nullptr;
    auto cell = std::make_shared<LabelCell>(labelLabelSpacing, !vertical);
    for (LLabel* label : *labels) cell->addLabel(LGraphAdapters::adapt(*label));
    VazRectangle& rectangle = cell->getCellRectangle();
    // The size has to be set before placing, because a cell left of or above a point is positioned
    // by subtracting its own width or height.
    rectangle.width = cell->getMinimumWidth();
    rectangle.height = cell->getMinimumHeight();
    return cell;
}

void EndLabelPreprocessor::placeLabels(LNode& node, const EndLabelCells& cells, double edgeLabelSpacing) {
    for (LPort* port : node.ports()) {
        if (LabelCell* cell = cells.cellOf(port)) placeLabels(*port, *cell, edgeLabelSpacing);
    }
}

void EndLabelPreprocessor::placeLabels(LPort& port, LabelCell& cell, double edgeLabelSpacing) {
    const LNode* node = port.getNode();
    if (!node) return;
    const KVector& nodeSize = node->size();
    const LMargin& margin = node->margin();
    // The port's position is relative to its node, so the anchor is in the same coordinates as the
    // cell's rectangle.
    const KVector anchor = KVector(port.position()).add(port.anchor());
    const double thickness = maxEdgeThickness(port);
    // For east and west ports this means above or below the edge; for north and south ports, whose
    // edges run vertically, ABOVE becomes left and anything else right.
    const bool above = getLabelSide(cell) == LabelSide::ABOVE;
    VazRectangle& r = cell.getCellRectangle();

    auto besideHorizontally = [&] {
        if (above) {
            // With the anchor at x 50, thickness 2, spacing 3 and a cell 20 wide, the cell runs
            // from 25 to 45. Right alignment then keeps shorter labels close to the edge.
            r.x = anchor.x - thickness - edgeLabelSpacing - r.width;
            cell.setHorizontalAlignment(HorizontalLabelAlignment::right);
        } else {
            r.x = anchor.x + thickness + edgeLabelSpacing;
            cell.setHorizontalAlignment(HorizontalLabelAlignment::left);
        }
    };
    auto besideVertically = [&] {
        if (above) {
            r.y = anchor.y - thickness - edgeLabelSpacing - r.height;
            cell.setVerticalAlignment(VerticalLabelAlignment::bottom);
        } else {
            r.y = anchor.y + thickness + edgeLabelSpacing;
            cell.setVerticalAlignment(VerticalLabelAlignment::top);
        }
    };
    // The port's side sets the distance from the node, just outside the margin, and the lambda
    // sets the other axis, beside the edge.
    switch (port.getSide()) {
        case PortSide::NORTH:
            // The node's top is y 0, so a margin of 10, spacing 3 and a height of 12 make the cell
            // run from -25 to -13.
            r.y = -margin.top - edgeLabelSpacing - r.height;
            cell.setVerticalAlignment(VerticalLabelAlignment::bottom);
            besideHorizontally();
            break;
        case PortSide::SOUTH:
            r.y = nodeSize.y + margin.bottom + edgeLabelSpacing;
            cell.setVerticalAlignment(VerticalLabelAlignment::top);
            besideHorizontally();
            break;
        case PortSide::EAST:
            r.x = nodeSize.x + margin.right + edgeLabelSpacing;
            cell.setHorizontalAlignment(HorizontalLabelAlignment::left);
            besideVertically();
            break;
        case PortSide::WEST:
            r.x = -margin.left - edgeLabelSpacing - r.width;
            cell.setHorizontalAlignment(HorizontalLabelAlignment::right);
            besideVertically();
            break;
        // Without a side there is no border to place the cell against, so its rectangle stays
        // where it was.
        case PortSide::UNDEFINED:
            break;
    }
}

void EndLabelPreprocessor::updateNodeMargins(LNode& node, const EndLabelCells& cells) {
    LMargin& margin = node.margin();
    const KVector& size = node.size();
    // The node with its margins, in the node's own coordinates, where the left and top margins
    // reach into negative values.
    VazRectangle bounds(-margin.left, -margin.top, margin.left + size.x + margin.right,
                        margin.top + size.y + margin.bottom);
    for (const auto& [port, cell] : cells.entries()) bounds.enlargeToInclude(cell->getCellRectangle());
    margin.left = -bounds.x;
    margin.top = -bounds.y;
    // Turns the enlarged bounds back into margins. On a node 60 wide with a right margin of 5, a
    // cell that ends at x 90 makes the margin 90 - 60 = 30. Since the bounds start from the
    // present margins and only grow, no margin shrinks.
    margin.right = bounds.x + bounds.width - size.x;
    margin.bottom = bounds.y + bounds.height - size.y;
}

LabelSide EndLabelPreprocessor::getLabelSide(const LabelCell& cell) {
    if (!cell.hasLabels()) return LabelSide::ABOVE;
    // The first label speaks for the whole cell, because a cell is placed as one piece.
    return cell.getLabels().front()->propertyOf<LabelSide>(InternalProperties::LABEL_SIDE).value_or(LabelSide::ABOVE);
}

double EndLabelPreprocessor::maxEdgeThickness(const LPort& port) {
    return port.storedValue<double>(InternalProperties::MAX_EDGE_THICKNESS).value_or(0.0);
}

void EndLabelPreprocessor::placeLabelsBySide(LNode& node, double edgeLabelSpacing) {
    const EndLabelCells* cells = EndLabelCells::of(node);
    if (!cells) return;
    // placeLabels measures from the margins, so the earlier widening must be undone first;
    // otherwise the cells would land outside the room already made for them and the margins would
    // grow again.
    node.margin().setSides(cells->marginWithoutEndLabels);
    placeLabels(node, *cells, edgeLabelSpacing);
    updateNodeMargins(node, *cells);
}

}  // namespace kavel::layered::intermediate
