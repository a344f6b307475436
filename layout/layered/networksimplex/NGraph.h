// The graph of one network-simplex problem: its ordered nodes, which own
// their edge lists, and the connectivity helpers. The graph owns every node
// and edge made for it; dropping it releases them all.
#pragma once

#include <deque>
#include <vector>

#include "layout/layered/networksimplex/NEdge.h"
#include "layout/layered/networksimplex/NNode.h"

namespace kavel::layered::networksimplex {

class NGraph {
public:
    NGraph() = default;
    NGraph(const NGraph&) = delete;
    NGraph& operator=(const NGraph&) = delete;

    // The order matters: the solver numbers nodes by position, starts its
    // tree at the first node and scans nodes in this order.
    std::vector<NNode*> nodes;

    std::vector<NNode*>& getNodes() { return nodes; }

    // Numbers the nodes and joins the connected components through a new
    // source node; answers that node, or null when the graph was connected
    // (or empty).
    NNode* makeConnected();
    // Adds a node with an edge of weight 0 and delta 0 to each representative.
    NNode* connectComponents(const std::vector<NNode*>& representatives);
    // One node per connected component, in node order. Relies on the
    // numbering of an earlier pass.
    std::vector<NNode*> componentRepresentatives();
    // Marks, in the list indexed by internalId, every node connected to the
    // node, whatever the edge directions. Nodes whose internalId lies
    // outside the list are not followed.
    void markReachable(NNode* node, std::vector<bool>& visited);
    // Numbers the nodes and tells whether the edges form no cycle.
    bool isAcyclic();

    // Ownership of elements the builders make.
    NNode* adopt(NNode&& node);
    NEdge* adopt(NEdge&& edge);

private:
    std::deque<NNode> nodeStore_;
    std::deque<NEdge> edgeStore_;
};

}  // namespace kavel::layered::networksimplex
