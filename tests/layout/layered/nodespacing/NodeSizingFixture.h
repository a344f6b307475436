// Layered graphs of one or a few nodes, sized through the layered-graph
// adapters as the label and node size processor does.
#pragma once

#include <memory>
#include <string>

#include "layout/engine/CoreOptions.h"
#include "layout/layered/graph/LGraphAdapters.h"
#include "layout/layered/nodespacing/NodeLabelAndSizeCalculator.h"
#include "tests/layout/layered/LayeredTestGraph.h"

namespace kavel::testing {

struct NodeSizingFixture {
    LayeredTestGraph g;
    Layer* layer = g.layer();

    LNode* node(double width = 0, double height = 0) { return g.node(layer, 0, width, height); }
    LLabel* label(double width, double height) {
        LLabel* label = LLabel::create(g.arena(), "label");
        label->size().set(width, height);
        return label;
    }
    LLabel* nodeLabel(LNode* node, double width, double height) {
        LLabel* l = label(width, height);
        node->labels().push_back(l);
        return l;
    }
    // A port on the side, of the given size, with no position yet.
    LPort* port(LNode* node, PortSide side, double width = 10, double height = 10) {
        LPort* p = g.port(node, side);
        p->position().set(0, 0);
        p->size().set(width, height);
        return p;
    }
    LLabel* portLabel(LPort* port, double width, double height) {
        LLabel* l = label(width, height);
        port->labels().push_back(l);
        return l;
    }
    std::shared_ptr<LGraphAdapters::LGraphAdapter> adapter() {
        return LGraphAdapters::adapt(*g.graph, true, true, [](const LNode&) { return true; });
    }
    // Sizes every node of the layer; returns the first node's size.
    KVector size(bool applyStuff = true) {
        auto graph = adapter();
        KVector first;
        bool seen = false;
        for (const auto& n : graph->nodes()) {
            KVector s = layered::nodespacing::NodeLabelAndSizeCalculator::process(graph, n, applyStuff, false);
            if (!seen) first = s;
            seen = true;
        }
        return first;
    }
};

}  // namespace kavel::testing
