// Layer widths include node margins; the graph's offset moves the topmost
// node border to y = 0.
#include "layout/layered/intermediate/LayerSizeAndGraphHeightCalculator.h"

#include <limits>
#include <optional>

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::intermediate {

using options::LayeredOptions;

// The order of each layer's node list and the nodes' y coordinates must be settled by now; no
// node's x coordinate is read.
void LayerSizeAndGraphHeightCalculator::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Layer size calculation", 1);
    std::optional<VazMargin> portsSurrounding;
    if (graph.containsProperty(LayeredOptions::SPACING_PORTS_SURROUNDING)) {
        portsSurrounding = graph.typedValue(LayeredOptions::SPACING_PORTS_SURROUNDING);
    }

    // Start values that the first layer with nodes replaces. If no layer has any, found stays
    // false and both become 0, since their difference would otherwise be minus infinity.
    double minY = std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();
    bool found = false;
    for (Layer* layer : graph.layers()) {
        KVector& size = layer->size();
        size.set(0, 0);
        // An empty layer keeps the size 0 by 0 and has no part in the graph's height; front() and
        // back() below need at least one node.
        if (layer->nodes().empty()) continue;

        for (const LNode* node : layer->nodes()) {
            double width = node->size().x + node->margin().left + node->margin().right;
            if (size.x <= width) size.x = width;
        }

        // The list runs top to bottom, so its ends give the layer's extent.
        const LNode* first = layer->nodes().front();
        double top = first->position().y - first->margin().top;
        if (first->getType() == NodeType::externalPort && portsSurrounding) top -= portsSurrounding->top;
        const LNode* last = layer->nodes().back();
        double bottom = last->position().y + last->size().y + last->margin().bottom;
        if (last->getType() == NodeType::externalPort && portsSurrounding) bottom += portsSurrounding->bottom;
        size.y = bottom - top;

        if (top < minY) minY = top;
        if (bottom >= maxY) maxY = bottom;
        found = true;
    }
    if (!found) {
        minY = 0;
        maxY = 0;
    }
    graph.size().y = maxY - minY;
    // With minY = -15 and maxY = 85 the height is 100 and the offset grows by 15, while the nodes
    // keep their own coordinates.
    graph.offset().y -= minY;
    monitor.finishTask();
}

}  // namespace kavel::layered::intermediate
