// Hand-made compound layered graphs for the compound-graph tests: nodes in
// a graph, nested graphs under nodes, ports and edges.
#pragma once

#include <memory>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/options/InternalProperties.h"

namespace kavel::testing {

struct CompoundTestGraph {
    std::shared_ptr<LGraph> top = LGraph::create();

    LNode* node(LGraph& graph, double width = 20, double height = 20) {
        LNode* n = LNode::create(graph);
        n->size().set(width, height);
        graph.layerlessNodes().push_back(n);
        return n;
    }
    LGraph* nest(LNode* parent) {
        LGraph* graph = LGraph::create(top->arena());
        graph->setParentNode(parent);
        parent->setNestedGraph(graph);
        return graph;
    }
    LPort* port(LNode* owner, PortSide side = PortSide::UNDEFINED) {
        LPort* p = LPort::create(top->arena());
        p->setNode(owner);
        p->setSide(side);
        return p;
    }
    LEdge* edge(LPort* source, LPort* target) {
        LEdge* e = LEdge::create(top->arena());
        e->setSource(source);
        e->setTarget(target);
        return e;
    }
    // An edge between new ports of the two nodes.
    LEdge* connect(LNode* source, LNode* target) { return edge(port(source), port(target)); }

    static int externalPortDummies(const LGraph& graph) {
        int count = 0;
        for (const LNode* n : graph.layerlessNodes()) count += n->getType() == NodeType::externalPort ? 1 : 0;
        return count;
    }
};

}  // namespace kavel::testing
