/*
 * Places nodes vertically in two passes over the layers. The first adds up each layer's height,
 * stores it in the layer and finds the tallest; the second reads those heights back to centre each
 * layer and stack its nodes. Both passes must add margins and spacing alike, or layers end up off
 * centre.
 */
#include "layout/layered/p4nodes/SimpleNodePlacer.h"

#include <algorithm>

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/Spacings.h"
#include "layout/layered/p4nodes/PlacementSupport.h"

namespace kavel::layered::p4nodes {

void SimpleNodePlacer::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.begin("Simple node placement", 1);
    Ref<options::Spacings> spacings = options::Spacings::storedOrDefault(graph);
    // The spacing between a node and the one above it: row of the lower node.
    auto spacing = [&spacings](const LNode& node, const LNode& above) {
        return spacings->verticalSpacing(node, above);
    };

    double maxHeight = 0.0;
    for (Layer* layer : graph.layers()) {
        // A reference into the layer, so the sums below write its size directly; the reset keeps
        // an earlier run's height out.
        double& height = layer->size().y;
        height = 0.0;
        const LNode* previous = nullptr;
        for (const LNode* node : layer->nodes()) {
            if (previous) height += spacing(*node, *previous);
            height += node->margin().top + node->size().y + node->margin().bottom;
            previous = node;
        }
        maxHeight = std::max(maxHeight, height);
    }

    for (Layer* layer : graph.layers()) {
        // With a tallest layer of 100 and this one 60 high, stacking starts at 20.
        double y = (maxHeight - layer->size().y) / 2.0;
        const LNode* previous = nullptr;
        for (LNode* node : layer->nodes()) {
            if (previous) y += spacing(*node, *previous);
            y += node->margin().top;
            // The position is the node's own top edge, so the top margin is added before it and
            // the bottom margin after.
            node->position().y = y;
            y += node->size().y + node->margin().bottom;
            previous = node;
        }
    }
    monitor.done();
}

std::optional<LayoutProcessorConfiguration> SimpleNodePlacer::getLayoutProcessorConfiguration(const LGraph& graph) {
    return externalPortProcessors(graph);
}

}  // namespace kavel::layered::p4nodes
