// Runs last among the edge processors, so merged long edges turn as a whole.
#include "layout/layered/intermediate/ReversedEdgeRestorer.h"

#include <vector>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"

namespace kavel::layered::intermediate {

using options::InternalProperties;

void ReversedEdgeRestorer::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Restoring reversed edges", 1);
    // Reversing moves edges between port lists, so each list is walked as a
    // snapshot; an edge met again at its new source is no longer marked.
    std::vector<Layer*> layers = graph.layers();
    std::vector<LNode*> nodes;
    std::vector<LPort*> ports;
    std::vector<LEdge*> edges;
    for (Layer* layer : layers) {
        nodes.assign(layer->nodes().begin(), layer->nodes().end());
        for (LNode* node : nodes) {
            ports.assign(node->ports().begin(), node->ports().end());
            for (LPort* port : ports) {
                edges.assign(port->outgoingEdges().begin(), port->outgoingEdges().end());
                for (LEdge* edge : edges) {
                    if (edge->getProperty(InternalProperties::REVERSED)) edge->reverse(&graph, false);
                }
            }
        }
    }
    monitor.finishTask();
}

}  // namespace kavel::layered::intermediate
