/*
 * Numbers the normal nodes layer by layer, with both counters starting at zero, and stores the two
 * numbers as options on the nodes themselves.
 */
#include "layout/layered/intermediate/ConstraintsPostprocessor.h"

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::intermediate {

using options::LayeredOptions;

void ConstraintsPostprocessor::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Constraints Postprocessor", 1);
    int layerNumber = 0;
    for (Layer* layer : graph.layers()) {
        int position = 0;
        for (LNode* node : layer->nodes()) {
            if (node->getType() != NodeType::normal) continue;
            node->setProperty(LayeredOptions::LAYERING_LAYER_ID, layerNumber);
            node->setProperty(LayeredOptions::CROSSING_MINIMIZATION_POSITION_ID, position);
            ++position;
        }
        // A layer without normal nodes uses up no number: if only the first and third of three
        // layers hold some, their nodes get 0 and 1.
        if (position > 0) ++layerNumber;
    }
    monitor.finishTask();
}

}  // namespace kavel::layered::intermediate
