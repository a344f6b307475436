/*
 * Visits the layerless nodes and, for those with self-loops to route, builds a holder, cuts the
 * loop edges from their ports, and then takes loop-only ports off the node where that is allowed.
 * The holder comes first, since once the edges are cut its entries are what still link an edge to
 * its ports; SelfLoopPostProcessor reads them to reconnect the edges.
 */
#include "layout/layered/selfloops/SelfLoopPreProcessor.h"

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/selfloops/SelfHyperLoop.h"
#include "layout/layered/selfloops/SelfLoopEdge.h"
#include "layout/layered/selfloops/SelfLoopHolder.h"
#include "layout/layered/selfloops/SelfLoopPort.h"

namespace kavel::layered::intermediate {

using loops::SelfLoopHolder;
using options::GraphProperties;
using options::InternalProperties;
using options::LayeredOptions;

void SelfLoopPreProcessor::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Self-Loop pre-processing", 1);
    for (LNode* node : graph.layerlessNodes()) {
        if (!SelfLoopHolder::hasSelfLoopsToRoute(*node)) continue;
        SelfLoopHolder& holder = SelfLoopHolder::createOnNode(*node);
        detachSelfLoops(holder);
        hideSelfLoopPorts(holder);
    }
    monitor.finishTask();
}

void SelfLoopPreProcessor::detachSelfLoops(SelfLoopHolder& holder) {
    for (loops::SelfHyperLoop* loop : holder.slHyperLoops) {
        for (loops::SelfLoopEdge* edge : loop->slEdges) {
            edge->lEdge->setSource(nullptr);
            edge->lEdge->setTarget(nullptr);
        }
    }
}

void SelfLoopPreProcessor::hideSelfLoopPorts(SelfLoopHolder& holder) {
    LNode& node = *holder.lNode;
    if (auto constraints = node.storedValue<PortConstraints>(LayeredOptions::PORT_CONSTRAINTS)) {
        // With a fixed order, ratio or position the ports stay on the node and are not marked
        // hidden, so the later side assignment and port restoring pass over them. An unset option
        // falls through as free.
        if (*constraints == PortConstraints::fixedOrder || *constraints == PortConstraints::fixedRatio ||
            *constraints == PortConstraints::fixedPos) {
            return;
        }
    }
    if (const LGraph* nested = node.getNestedGraph()) {
        auto properties = nested->storedValue<EnumSet<GraphProperties>>(InternalProperties::GRAPH_PROPERTIES);
        if (properties && properties->contains(GraphProperties::EXTERNAL_PORTS)) return;
    }
    for (loops::SelfLoopPort* port : holder.slPortsList) {
        // A port that also has ordinary edges must stay visible to the phases that order ports.
        if (!port->hadOnlySelfLoopsValue) continue;
        port->lPort->setNode(nullptr);
        port->hiddenValue = true;
        holder.portsHiddenValue = true;
    }
}

}  // namespace kavel::layered::intermediate
