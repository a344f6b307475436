// Hand-made component graphs for the placer, processor and compaction
// tests: a component is a graph of boxes at given places, with the size the
// component's layout would have given it.
#pragma once

#include <memory>
#include <vector>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/options/InternalProperties.h"

namespace kavel::testing {

struct ComponentsFixture {
    std::shared_ptr<LGraph> target = LGraph::create();
    LGraphArena& arena() { return target->arena(); }

    LNode* box(LGraph& graph, double x, double y, double w, double h) {
        LNode* node = LNode::create(graph);
        node->position().set(x, y);
        node->size().set(w, h);
        graph.layerlessNodes().push_back(node);
        return node;
    }
    // A component of one box filling its size, touching the given sides.
    LGraph* component(double w, double h, PortSideSet sides = {}) {
        LGraph* graph = LGraph::create(arena());
        graph->size().set(w, h);
        box(*graph, 0, 0, w, h);
        graph->setProperty(layered::options::InternalProperties::EXT_PORT_CONNECTIONS, sides);
        return graph;
    }
    LEdge* connect(LNode& source, LNode& target) {
        LPort* out = LPort::create(arena());
        out->setNode(&source);
        LPort* in = LPort::create(arena());
        in->setNode(&target);
        LEdge* edge = LEdge::create(arena());
        edge->setSource(out);
        edge->setTarget(in);
        return edge;
    }
    // The top-left corner of the component's (single) box.
    static KVector at(const LGraph* component) { return component->layerlessNodes().front()->position(); }
};

}  // namespace kavel::testing
