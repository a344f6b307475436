// Runs last among the edge processors, so merged long edges turn as a whole.
#include "layout/layered/intermediate/ReversedEdgeRestorer.h"

#include <vector>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/graph/LayeredNodeWalk.h"
#include "layout/layered/options/InternalProperties.h"

namespace kavel::layered::intermediate {

using options::InternalProperties;

void ReversedEdgeRestorer::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Restoring reversed edges", 1);
    // Reversing moves edges between port lists, so each edge list is walked
    // as a snapshot; an edge met again at its new source is no longer
    // marked. It makes no ports and moves no nodes (ports are not adapted
    // here), so the layers, nodes and ports are walked in place.
    std::vector<LEdge*> edges;
    forEachLayeredNode<WalkReach::edges>(graph, [&](LNode* node) {
        for (LPort* port : node->ports()) {
            edges.assign(port->outgoingEdges().begin(), port->outgoingEdges().end());
            for (LEdge* edge : edges) {
                if (edge->getProperty(InternalProperties::REVERSED)) edge->reverse(&graph, false);
            }
        }
    });
    monitor.finishTask();
}

}  // namespace kavel::layered::intermediate
