#include "layout/layered/intermediate/InLayerConstraintProcessor.h"

#include <algorithm>
#include <vector>

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"

namespace kavel::layered::intermediate {

using options::InLayerConstraint;
using options::InternalProperties;

void InLayerConstraintProcessor::process(LGraph& graph, IVazProgressMonitor& monitor) {
    // The task keeps the name this step has always reported.
    monitor.startTask("Layer constraint edge reversal", 1);
    // Nodes move only within their own layer: the list of layers stays as it
    // is, and only each layer's nodes are walked as a snapshot.
    std::vector<LNode*> snapshot;
    std::vector<LNode*> bottoms;
    for (Layer* layer : graph.layers()) {
        snapshot.assign(layer->nodes().begin(), layer->nodes().end());
        bottoms.clear();
        std::ptrdiff_t top = -1;
        for (std::size_t g = 0; g < snapshot.size(); ++g) {
            LNode* node = snapshot[g];
            const InLayerConstraint constraint =
                node->typedValue(InternalProperties::IN_LAYER_CONSTRAINT).value_or(InLayerConstraint::NONE);
            if (top == -1) {
                if (constraint != InLayerConstraint::TOP) top = static_cast<std::ptrdiff_t>(g);
            } else if (constraint == InLayerConstraint::TOP) {
                node->setLayer(top, *layer);
                ++top;
            }
            if (constraint == InLayerConstraint::BOTTOM) bottoms.push_back(node);
        }
        for (LNode* node : bottoms) node->setLayer(layer);
    }
    monitor.finishTask();
}

}  // namespace kavel::layered::intermediate
