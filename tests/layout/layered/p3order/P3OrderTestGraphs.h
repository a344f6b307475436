// Hand-built layered graphs for the crossing-minimisation tests, and a
// brute-force crossing count to check the counters against.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/layered/driver/Random.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/p3order/NodeOrder.h"

namespace kavel::testing {

struct TestGraph {
    std::shared_ptr<LGraph> owner = LGraph::create();
    LGraph* graph = owner.get();

    TestGraph() = default;
    // A graph nested in a node of another test graph's run.
    explicit TestGraph(LGraph& nested) : owner(), graph(&nested) {}

    Layer* layer(std::size_t index) {
        while (graph->layers().size() <= index) graph->addLayer();
        return graph->layers()[index];
    }
    LNode* node(std::size_t layerIndex, NodeType type = NodeType::normal) {
        LNode* n = LNode::create(*graph);
        n->setType(type);
        n->setLayer(layer(layerIndex));
        return n;
    }
    static LPort* port(LNode* node, PortSide side) {
        LPort* p = LPort::create(node->arena());
        p->setSide(side);
        p->setNode(node);
        return p;
    }
    static LEdge* edge(LPort* source, LPort* target) {
        LEdge* e = LEdge::create(source->arena());
        e->setSource(source);
        e->setTarget(target);
        return e;
    }
    // An edge from a new EAST port of a to a new WEST port of b.
    static LEdge* connect(LNode* a, LNode* b) { return edge(port(a, PortSide::EAST), port(b, PortSide::WEST)); }

    void setRandom(std::int64_t seed) {
        graph->setProperty(layered::options::InternalProperties::RANDOM, makeRef<Random>(seed));
    }
    layered::p3order::NodeOrder order() const { return graph->toNodeArray(); }
    // Every port's list rebuilt by side, as the port list sorter leaves it.
    void cacheSides() {
        for (Layer* l : graph->layers()) {
            for (LNode* n : l->nodes()) n->cachePortSides();
        }
    }
};

// Crossings between adjacent layers counted pair by pair: ends are ordered
// by node index, then by the port's place in reading order on its side
// (EAST ports of the left layer, WEST ports of the right layer, both top to
// bottom); edges sharing an end never cross.
inline std::int64_t bruteForceCrossings(const layered::p3order::NodeOrder& order) {
    std::int64_t crossings = 0;
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        struct Chord {
            std::int64_t left;
            std::int64_t right;
        };
        std::vector<Chord> chords;
        auto key = [](const std::vector<LNode*>& layer, const LPort* port, bool east) -> std::int64_t {
            const LNode* node = port->getNode();
            std::int64_t index = 0;
            for (std::size_t k = 0; k < layer.size(); ++k) {
                if (layer[k] == node) index = static_cast<std::int64_t>(k);
            }
            std::vector<const LPort*> side;
            for (const LPort* p : node->ports()) {
                if (p->getSide() == (east ? PortSide::EAST : PortSide::WEST)) side.push_back(p);
            }
            // WEST ports run bottom-up in the port list (clockwise).
            if (!east) std::reverse(side.begin(), side.end());
            std::int64_t place = 0;
            for (std::size_t k = 0; k < side.size(); ++k) {
                if (side[k] == port) place = static_cast<std::int64_t>(k);
            }
            return index * 10000 + place;
        };
        for (const LNode* node : order[i]) {
            for (const LPort* port : node->ports()) {
                for (const LEdge* edge : port->outgoingEdges()) {
                    const LNode* target = edge->getTarget()->getNode();
                    if (std::find(order[i + 1].begin(), order[i + 1].end(), target) == order[i + 1].end()) continue;
                    chords.push_back({key(order[i], port, true), key(order[i + 1], edge->getTarget(), false)});
                }
            }
        }
        for (std::size_t a = 0; a < chords.size(); ++a) {
            for (std::size_t b = a + 1; b < chords.size(); ++b) {
                const Chord& x = chords[a];
                const Chord& y = chords[b];
                if ((x.left < y.left && x.right > y.right) || (x.left > y.left && x.right < y.right)) ++crossings;
            }
        }
    }
    return crossings;
}

// A seeded random layered graph like a flowchart after layering: every
// edge runs from an EAST port to a WEST port of the next layer, long edges
// as chains of long-edge dummies. With onePortPerEdge no port carries two
// edges (no hyperedges).
inline void fillRandomLayeredGraph(TestGraph& g, std::uint64_t seed, int layers, int nodesPerLayer, int edges,
                                   bool onePortPerEdge) {
    Random random(static_cast<std::int64_t>(seed));
    std::vector<std::vector<LNode*>> nodes(static_cast<std::size_t>(layers));
    for (int l = 0; l < layers; ++l) {
        const int count = 1 + random.nextBelow(nodesPerLayer);
        for (int k = 0; k < count; ++k)
            nodes[static_cast<std::size_t>(l)].push_back(g.node(static_cast<std::size_t>(l)));
    }
    for (int e = 0; e < edges; ++e) {
        const int from = random.nextBelow(layers - 1);
        const int span = 1 + random.nextBelow(std::min(3, layers - 1 - from));
        const auto& sources = nodes[static_cast<std::size_t>(from)];
        LNode* current = sources[static_cast<std::size_t>(random.nextBelow(static_cast<int>(sources.size())))];
        for (int step = 1; step <= span; ++step) {
            LNode* next;
            if (step == span) {
                const auto& targets = nodes[static_cast<std::size_t>(from + step)];
                next = targets[static_cast<std::size_t>(random.nextBelow(static_cast<int>(targets.size())))];
            } else {
                next = g.node(static_cast<std::size_t>(from + step), NodeType::longEdge);
            }
            LPort* out = nullptr;
            LPort* in = nullptr;
            if (!onePortPerEdge) {
                for (LPort* p : current->ports()) {
                    if (p->getSide() == PortSide::EAST) out = p;
                }
                for (LPort* p : next->ports()) {
                    if (p->getSide() == PortSide::WEST) in = p;
                }
            }
            if (!out) out = TestGraph::port(current, PortSide::EAST);
            if (!in) in = TestGraph::port(next, PortSide::WEST);
            TestGraph::edge(out, in);
            current = next;
        }
    }
    // Ports grouped by side (EAST before WEST) as the port list sorter does.
    for (Layer* l : g.graph->layers()) {
        for (LNode* n : l->nodes()) {
            std::stable_sort(n->ports().begin(), n->ports().end(), [](const LPort* a, const LPort* b) {
                return static_cast<int>(a->getSide()) < static_cast<int>(b->getSide());
            });
            n->cachePortSides();
        }
    }
}

}  // namespace kavel::testing
