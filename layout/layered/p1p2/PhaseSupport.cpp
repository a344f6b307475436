/*
 * Builds two constant processor configurations on first use and answers simple questions about the
 * edges at nodes' ports, scanning port by port and stopping at the first edge that decides. The
 * configurations are the one state kept between calls, and reverseEdges is the one function here
 * that changes the graph.
 */
#include "layout/layered/p1p2/PhaseSupport.h"

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/options/InternalProperties.h"

namespace kavel::layered {

using intermediate::IntermediateProcessorStrategy;

const LayoutProcessorConfiguration& reversedEdgeRestorerConfiguration() {
    // Built once, on the first call, and handed out by reference from then on; a caller that
    // returns it in an optional makes its own copy.
    static const LayoutProcessorConfiguration configuration = [] {
        LayoutProcessorConfiguration c;
        c.addAfter(LayeredPhases::p5EdgeRouting, IntermediateProcessorStrategy::REVERSED_EDGE_RESTORER);
        return c;
    }();
    return configuration;
}

const LayoutProcessorConfiguration& layerConstraintConfiguration() {
    static const LayoutProcessorConfiguration configuration = [] {
        LayoutProcessorConfiguration c;
        c.addBefore(LayeredPhases::p1CycleBreaking,
                    IntermediateProcessorStrategy::EDGE_AND_LAYER_CONSTRAINT_EDGE_REVERSER);
        c.addBefore(LayeredPhases::p2Layering, IntermediateProcessorStrategy::LAYER_CONSTRAINT_PREPROCESSOR);
        c.addBefore(LayeredPhases::p3NodeOrdering, IntermediateProcessorStrategy::LAYER_CONSTRAINT_POSTPROCESSOR);
        return c;
    }();
    return configuration;
}

bool hasIncomingEdges(const LNode& node) {
    for (const LPort* port : node.ports()) {
        if (!port->incomingEdges().empty()) return true;
    }
    return false;
}

bool hasOutgoingEdges(const LNode& node) {
    for (const LPort* port : node.ports()) {
        if (!port->outgoingEdges().empty()) return true;
    }
    return false;
}

bool onlyLoops(const std::vector<LNode*>& nodes) {
    for (const LNode* node : nodes) {
        for (const LPort* port : node->ports()) {
            // Both directions are looked at, so an edge to or from a node outside the given ones
            // also ends the walk; with no nodes or no edges the answer is true.
            for (const auto* edges : {&port->incomingEdges(), &port->outgoingEdges()}) {
                for (const LEdge* edge : *edges) {
                    if (!edge->isSelfLoop()) return false;
                }
            }
        }
    }
    return true;
}

void reverseEdges(LGraph& graph, const std::vector<LEdge*>& edges, bool adaptPorts) {
    for (LEdge* edge : edges) {
        edge->reverse(&graph, adaptPorts);
        // Set inside the loop, so an empty list leaves the property as it was.
        graph.setProperty(options::InternalProperties::CYCLIC, true);
    }
}

}  // namespace kavel::layered
