/*
 * Breaks cycles in repeated passes: a Tarjan search fills the component lists, the subclass's
 * selectEdgesToReverse derives revEdges from them, and those edges are turned in the graph before
 * the next search. The three lists are members shared with the subclass and are emptied between
 * passes. The helpers at the end collect one node's edges inside its component and decide between
 * the smallest and the largest node.
 */
#include "layout/layered/p1p2/SCCModelOrderCycleBreaker.h"

#include <algorithm>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/p1p2/PhaseSupport.h"
#include "layout/layered/p1p2/Tarjan.h"

namespace kavel::layered::p1cycles {

std::optional<LayoutProcessorConfiguration> SCCModelOrderCycleBreaker::getLayoutProcessorConfiguration(const LGraph&) {
    return reversedEdgeRestorerConfiguration();
}

void SCCModelOrderCycleBreaker::process(LGraph& layeredGraph, IVazProgressMonitor&) {
    graph = &layeredGraph;
    revEdges.clear();
    // At least 1, even for a graph without layerless nodes; the subclass gets this one number for
    // both of its offsets.
    const std::int64_t offset =
        std::max<std::int64_t>(static_cast<std::int64_t>(layeredGraph.layerlessNodes().size()), 1);
    // Every pass takes a node of each component off all cycles; the bound
    // only guards against a graph whose edges change under the search.
    const std::size_t maxPasses = layeredGraph.layerlessNodes().size() + 1;
    for (std::size_t pass = 0; pass < maxPasses; ++pass) {
        // The component lists are moved into the search and back out below. revEdges is empty
        // here, so the search follows each edge in its present direction.
        Tarjan finder(revEdges, std::move(stronglyConnectedComponents), std::move(nodeToSCCID));
        finder.resetMarks(layeredGraph);
        finder.findComponents(layeredGraph);
        stronglyConnectedComponents = std::move(finder.stronglyConnectedComponents);
        nodeToSCCID = std::move(finder.nodeToSCCID);
        if (stronglyConnectedComponents.empty()) break;

        selectEdgesToReverse(offset, offset);
        reverseEdges(layeredGraph, revEdges, false);
        stronglyConnectedComponents.clear();
        nodeToSCCID.clear();
        // Tarjan follows listed edges backwards, so an edge left here after being turned would be
        // searched in its old direction and its cycle found again.
        revEdges.clear();
    }
    stronglyConnectedComponents.clear();
    nodeToSCCID.clear();
    revEdges.clear();
}

std::size_t SCCModelOrderCycleBreaker::inDegree(const LNode& node) {
    std::size_t count = 0;
    for (const LPort* port : node.ports()) count += port->incomingEdges().size();
    return count;
}

std::size_t SCCModelOrderCycleBreaker::outDegree(const LNode& node) {
    std::size_t count = 0;
    for (const LPort* port : node.ports()) count += port->outgoingEdges().size();
    return count;
}

std::vector<LEdge*> SCCModelOrderCycleBreaker::innerIncomingEdges(const LNode& node,
                                                                  const ElementSet<LNode>& component) {
    std::vector<LEdge*> edges;
    for (const LPort* port : node.ports()) {
        for (LEdge* edge : port->incomingEdges()) {
            LNode* source = edge->sourceNode();
            if (source && edge->targetNode() && component.contains(source)) edges.push_back(edge);
        }
    }
    return edges;
}

std::vector<LEdge*> SCCModelOrderCycleBreaker::innerOutgoingEdges(const LNode& node,
                                                                  const ElementSet<LNode>& component) {
    std::vector<LEdge*> edges;
    for (const LPort* port : node.ports()) {
        for (LEdge* edge : port->outgoingEdges()) {
            LNode* target = edge->targetNode();
            if (target && edge->sourceNode() && component.contains(target)) edges.push_back(edge);
        }
    }
    return edges;
}

std::vector<LEdge*> SCCModelOrderCycleBreaker::connectivityRule(const Extremes& ends,
                                                                const ElementSet<LNode>& component) {
    // The degrees also count edges from outside the component, while the edges returned are inner
    // ones. With 1 edge out of the largest and 2 into the smallest, the smallest node's inner
    // incoming edges are chosen; with 2 and 2 the test fails and the largest node's outgoing ones
    // are.
    if (outDegree(*ends.largest) < inDegree(*ends.smallest)) return innerIncomingEdges(*ends.smallest, component);
    return innerOutgoingEdges(*ends.largest, component);
}

}  // namespace kavel::layered::p1cycles
