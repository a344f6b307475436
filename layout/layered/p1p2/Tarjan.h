// Strongly connected components of a layered graph by Tarjan's depth-first
// method, for the component-based cycle breakers. The per-node marks live in
// the nodes' property maps ("tarjan.id", "tarjan.lowlink", "tarjan.onStack"),
// so node ids are neither read nor changed. Only components of two or more
// nodes are recorded, in the order they are completed: a component comes
// before every component from which an edge leads into it.
#pragma once

#include <cstddef>
#include <vector>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"

namespace kavel::layered::p1cycles {

class Tarjan {
public:
    // Edges in edgesToBeReversed are followed from target to source. New
    // components are appended to the lists given, numbered from their length.
    Tarjan(std::vector<LEdge*> edgesToBeReversed, std::vector<std::vector<LNode*>> stronglyConnectedComponents,
           ElementMap<LNode, int> nodeToSCCID);

    // Prepares the marks of the layerless nodes and of the edges at their ports.
    void resetMarks(LGraph& graph);
    // Searches from every layerless node not reached yet.
    void findComponents(LGraph& graph);

    std::vector<LEdge*> edgesToBeReversed;
    int index = 0;
    std::vector<std::vector<LNode*>> stronglyConnectedComponents;
    std::vector<LNode*> stack;
    ElementMap<LNode, int> nodeToSCCID;

private:
    struct Frame {
        LNode* node;
        std::size_t port;
        bool outgoing;
        std::size_t edge;
        LNode* child;
    };

    // The search from one node, on an explicit stack: the recursion would be
    // as deep as the longest path.
    void visitNode(LNode* start);
    void startVisit(LNode* node);
    void completeComponent(LNode* root);
    LEdge* nextEdge(Frame& frame) const;
    LNode* followedEnd(LNode* node, LEdge* edge) const;

    ElementSet<LEdge> reversedSet_;
    std::vector<Frame> frames_;
};

}  // namespace kavel::layered::p1cycles
