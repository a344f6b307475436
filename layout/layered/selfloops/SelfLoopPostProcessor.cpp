/*
 * Puts back what SelfLoopPreProcessor took apart: it visits the layered normal nodes that carry a
 * holder, gives each detached edge its two end ports again, and shifts routes and labels by the
 * node's position. Node positions must be final when it runs, and it must run once per layout,
 * because the shift is added to the stored points.
 */
#include "layout/layered/selfloops/SelfLoopPostProcessor.h"

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/selfloops/SelfHyperLoop.h"
#include "layout/layered/selfloops/SelfHyperLoopLabels.h"
#include "layout/layered/selfloops/SelfLoopEdge.h"
#include "layout/layered/selfloops/SelfLoopHolder.h"
#include "layout/layered/selfloops/SelfLoopPort.h"

namespace kavel::layered::intermediate {

using loops::SelfLoopHolder;
using options::InternalProperties;

void SelfLoopPostProcessor::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Self-Loop post-processing", 1);
    for (Layer* layer : graph.layers()) {
        for (LNode* node : layer->nodes()) {
            if (node->getType() == NodeType::normal && node->containsProperty(InternalProperties::SELF_LOOP_HOLDER)) {
                reattachSelfLoops(*node);
            }
        }
    }
    monitor.finishTask();
}

void SelfLoopPostProcessor::reattachSelfLoops(LNode& node) {
    SelfLoopHolder* holder = SelfLoopHolder::of(node);
    if (!holder) return;
    const KVector position = node.position();
    for (loops::SelfHyperLoop* loop : holder->slHyperLoops) {
        for (loops::SelfLoopEdge* edge : loop->slEdges) {
            LEdge& lEdge = *edge->lEdge;
            // The holder's SelfLoopEdge entries kept the end ports while the edge itself had none.
            lEdge.setSource(edge->slSource->lPort);
            lEdge.setTarget(edge->slTarget->lPort);
            // A bend point stored as (5, -10) on a node at (100, 40) becomes (105, 30).
            for (KVector& point : lEdge.bendPoints()) point.add(position);
        }
    }
    for (loops::SelfHyperLoop* loop : holder->slHyperLoops) {
        if (loop->slLabels) loop->slLabels->positionLabels(position);
    }
}

}  // namespace kavel::layered::intermediate
