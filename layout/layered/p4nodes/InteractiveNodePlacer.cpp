/*
 * Walks each layer from top to bottom and keeps the y coordinates nodes already have, pushing a
 * node down only where it would come too close to the one before it. The running lower bound
 * minValidY carries the bottom of the last node, margin included, from one step to the next.
 */
#include "layout/layered/p4nodes/InteractiveNodePlacer.h"

#include <limits>

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/p4nodes/PlacementSupport.h"

namespace kavel::layered::p4nodes {

using options::InternalProperties;

void InteractiveNodePlacer::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.begin("Interactive node placement", 1);
    spacings = options::Spacings::storedOrDefault(graph);
    for (Layer* layer : graph.layers()) placeNodes(*layer);
    monitor.done();
}

std::optional<LayoutProcessorConfiguration> InteractiveNodePlacer::getLayoutProcessorConfiguration(
    const LGraph& graph) {
    return externalPortProcessors(graph);
}

void InteractiveNodePlacer::placeNodes(Layer& layer) {
    // A direct call before any run has no table yet and falls back to a fresh one.
    Ref<options::Spacings> table = spacings ? spacings : makeRef<options::Spacings>();
    if (layer.nodes().empty()) return;
    // The spacing depends on the two node types only, read on the table's
    // own graph.
    auto spacing = [&table](NodeType type, NodeType previous) { return table->verticalSpacingOfTypes(type, previous); };

    // Minus infinity leaves the first normal node where it is, even at a negative y.
    double minValidY = -std::numeric_limits<double>::infinity();
    NodeType previousType = NodeType::normal;
    for (LNode* node : layer.nodes()) {
        const NodeType type = node->getType();
        if (type != NodeType::normal) {
            if (auto original = node->typedValue(InternalProperties::ORIGINAL_DUMMY_NODE_POSITION)) {
                node->position().y = *original;
            } else {
                // Without a recorded position the dummy is placed from the bound, which must be
                // finite for that; a bound below 0 is raised to 0 as well.
                if (minValidY <= 0.0) minValidY = 0.0;
                node->position().y = spacing(type, previousType) + minValidY;
            }
        }
        // With a bound of 50, a spacing of 20 and a top margin of 5, a node at 60 moves to 75
        // while one at 90 stays. Recorded dummy positions are pushed down in the same way.
        minValidY += spacing(type, previousType);
        if (node->position().y < minValidY + node->margin().top) {
            node->position().y = minValidY + node->margin().top;
        }
        minValidY = node->position().y + node->size().y + node->margin().bottom;
        previousType = type;
    }
}

}  // namespace kavel::layered::p4nodes
