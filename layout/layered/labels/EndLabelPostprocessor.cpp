// The last step of end labels (EndLabelPreprocessor made the cells).
#include "layout/layered/labels/EndLabelPostprocessor.h"

#include <vector>

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/labels/EndLabelCells.h"
#include "layout/layered/options/InternalProperties.h"

namespace kavel::layered::intermediate {

using options::InternalProperties;

// Gives end labels their final place. It first collects the normal and external port nodes that
// carry end-label cells, then shifts each cell by its node's position and lets the cell lay out
// its labels, horizontally or vertically by its mode. Node positions must be final by then, as the
// cells are dropped afterwards.
void EndLabelPostprocessor::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("End label post-processing", 1);
    std::vector<LNode*> nodes;
    for (Layer* layer : graph.layers()) {
        for (LNode* node : layer->nodes()) {
            const bool kind = node->getType() == NodeType::normal || node->getType() == NodeType::externalPort;
            if (kind && node->containsProperty(InternalProperties::END_LABELS)) nodes.push_back(node);
        }
    }
    for (LNode* node : nodes) {
        EndLabelCells* cells = EndLabelCells::of(*node);
        if (!cells || cells->empty()) continue;
        for (const auto& [port, cell] : cells->entries()) {
            VazRectangle& rectangle = cell->getCellRectangle();
            // The rectangle is relative to the node until here: a cell at x -15 on a node at x 100
            // moves to 85.
            rectangle.x += node->position().x;
            rectangle.y += node->position().y;
            if (cell->isHorizontalLayoutMode()) {
                cell->applyHorizontalModeLabelLayout();
            } else {
                cell->applyVerticalModeLabelLayout();
            }
        }
        // Without the property, a further run cannot shift the same cells twice.
        node->setProperty(InternalProperties::END_LABELS, std::nullopt);
    }
    monitor.finishTask();
}

}  // namespace kavel::layered::intermediate
