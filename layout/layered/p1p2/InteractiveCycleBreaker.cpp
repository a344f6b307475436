/*
 * Breaks cycles in two rounds, first by position and then by search. The first round gathers the
 * edges whose source centre lies right of the target's and sets the node ids to 1; once those
 * edges are reversed, the second round searches from the nodes still at 1 and gathers the edges
 * that lead back onto the search path. Both rounds reverse only after their walk has ended, so
 * that no port's edge list changes while it is being read.
 */
#include "layout/layered/p1p2/InteractiveCycleBreaker.h"

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/p1p2/PhaseSupport.h"

namespace kavel::layered::p1cycles {

using intermediate::IntermediateProcessorStrategy;

namespace {

double centreX(const LNode& node) {
    return node.position().x + node.size().x * 0.5;
}

}  // namespace

std::optional<LayoutProcessorConfiguration> InteractiveCycleBreaker::getLayoutProcessorConfiguration(const LGraph&) {
    static const LayoutProcessorConfiguration configuration = [] {
        // A copy, since the shared configuration must not gain the extra processor added here.
        LayoutProcessorConfiguration c = reversedEdgeRestorerConfiguration().copy();
        c.addBefore(LayeredPhases::p1CycleBreaking,
                    IntermediateProcessorStrategy::INTERACTIVE_EXTERNAL_PORT_POSITIONER);
        return c;
    }();
    return configuration;
}

void InteractiveCycleBreaker::process(LGraph& graph, IVazProgressMonitor&) {
    std::vector<LEdge*> reversed;
    for (LNode* source : graph.layerlessNodes()) {
        source->id = 1;
        const double sourceX = centreX(*source);
        for (const LPort* port : source->ports()) {
            for (LEdge* edge : port->outgoingEdges()) {
                LNode* target = edge->targetNode();
                if (!target || target == source) continue;
                // Strictly further right: with both centres at 50 the edge stays, and the search
                // deals with a cycle among such nodes.
                if (sourceX > centreX(*target)) reversed.push_back(edge);
            }
        }
    }
    for (LEdge* edge : reversed) edge->reverse(&graph, true);
    reversed.clear();

    for (LNode* node : graph.layerlessNodes()) {
        if (node->id > 0) collectCycleEdges(node, reversed);
    }
    for (LEdge* edge : reversed) edge->reverse(&graph, true);
}

void InteractiveCycleBreaker::collectCycleEdges(LNode* start, std::vector<LEdge*>& reversed) {
    // An explicit stack: the recursive search would go as deep as the
    // longest path. Ports and edges are taken in the same order.
    struct Frame {
        LNode* node;
        PortEdgeCursor edges;
    };
    std::vector<Frame> frames;
    start->id = -1;
    frames.push_back({start, {}});
    while (!frames.empty()) {
        Frame& frame = frames.back();
        LEdge* edge = frame.edges.next(*frame.node);
        if (!edge) {
            // Finished: edges met later that lead here are neither followed nor reversed.
            frame.node->id = 0;
            frames.pop_back();
            continue;
        }
        LNode* target = edge->targetNode();
        if (!target || target == frame.node) continue;
        if (target->id < 0) {
            // For a -> b -> c -> a searched from a, the edge c -> a finds a at -1 and is the one
            // edge collected.
            reversed.push_back(edge);
        } else if (target->id > 0) {
            target->id = -1;
            frames.push_back({target, {}});  // frame is not used past this point
        }
    }
}

}  // namespace kavel::layered::p1cycles
