// What the cycle breakers and layerers share: the processor configurations
// they ask for, and small walks over a node's edges.
#pragma once

#include <cstddef>
#include <vector>

#include "layout/layered/driver/LayoutProcessorConfiguration.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"

namespace kavel::layered {

// REVERSED_EDGE_RESTORER after the last phase: every breaker that reverses
// edges asks for it, so that the edges point the way they came in again.
const LayoutProcessorConfiguration& reversedEdgeRestorerConfiguration();

// The layer-constraint processors around phases 1 to 3 that the layerers
// without constraint handling of their own ask for.
const LayoutProcessorConfiguration& layerConstraintConfiguration();

// Whether any port of the node has an incoming (outgoing) edge.
bool hasIncomingEdges(const LNode& node);
bool hasOutgoingEdges(const LNode& node);

// Whether every edge at the nodes is a loop (both ends on one node): then
// no edge joins two nodes, and there is neither a cycle nor a layer to span.
bool onlyLoops(const std::vector<LNode*>& nodes);

// Turns each edge around (by default onto collector ports where the ends
// collect); the graph is marked cyclic once one has turned.
void reverseEdges(LGraph& graph, const std::vector<LEdge*>& edges, bool adaptPorts = true);

// Hands out a node's outgoing (or incoming) edges one at a time in port
// order; each frame of an explicit-stack search keeps one.
struct PortEdgeCursor {
    std::size_t port = 0;
    std::size_t edge = 0;

    // The next edge, or null once every edge was handed out.
    LEdge* next(const LNode& node, bool outgoing = true) {
        const std::vector<LPort*>& ports = node.ports();
        while (port < ports.size()) {
            const std::vector<LEdge*>& edges = outgoing ? ports[port]->outgoingEdges() : ports[port]->incomingEdges();
            if (edge < edges.size()) return edges[edge++];
            ++port;
            edge = 0;
        }
        return nullptr;
    }
};

}  // namespace kavel::layered
