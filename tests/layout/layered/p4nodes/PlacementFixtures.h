// Small layered graphs for the node-placement tests: layers of nodes with
// east and west ports, edges between given port heights, and checks that
// every placer must pass.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/core/Object.h"
#include "layout/core/ProgressMonitor.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/options/Spacings.h"

namespace kavel::testing {

struct PlacementGraph {
    std::shared_ptr<LGraph> graph = LGraph::create();

    // A graph with its spacing table stored, as the configurator leaves it.
    static PlacementGraph withSpacings(double nodeNode = 20.0, double edgeNode = 10.0, double edgeEdge = 10.0) {
        PlacementGraph g;
        g.graph->setProperty(layered::options::LayeredOptions::SPACING_NODE_NODE, nodeNode);
        g.graph->setProperty(layered::options::LayeredOptions::SPACING_EDGE_NODE, edgeNode);
        g.graph->setProperty(layered::options::LayeredOptions::SPACING_EDGE_EDGE, edgeEdge);
        g.graph->setProperty(layered::options::InternalProperties::SPACINGS,
                             makeRef<layered::options::Spacings>(*g.graph));
        return g;
    }

    Layer* layer() { return graph->addLayer(); }
    std::vector<Layer*> layers(int count) {
        std::vector<Layer*> out;
        for (int i = 0; i < count; ++i) out.push_back(layer());
        return out;
    }

    LNode* node(Layer* layer, double height = 20.0, NodeType type = NodeType::normal) {
        LNode* n = LNode::create(*graph);
        n->setType(type);
        n->size().x = 10.0;
        n->size().y = height;
        n->setLayer(layer);
        return n;
    }

    static LPort* port(LNode* node, PortSide side, double y) {
        LPort* p = LPort::create(node->arena());
        p->setNode(node);
        p->side() = side;
        p->position().y = y;
        return p;
    }

    // An edge from an east port of a at height sourceY to a west port of b
    // at height targetY.
    static LEdge* edge(LNode* a, LNode* b, double sourceY = 10.0, double targetY = 10.0) {
        return edge(port(a, PortSide::EAST, sourceY), port(b, PortSide::WEST, targetY));
    }
    static LEdge* edge(LPort* source, LPort* target) {
        LEdge* e = LEdge::create(source->arena());
        e->setSource(source);
        e->setTarget(target);
        return e;
    }
};

inline double anchorY(const LPort* port) {
    return port->getNode()->position().y + port->position().y + port->anchor().y;
}

// The edge's two ends lie at one height.
inline bool isStraight(const LEdge* edge, double tolerance = 1e-9) {
    return std::abs(anchorY(edge->getSource()) - anchorY(edge->getTarget())) <= tolerance;
}

// Every coordinate is finite and every layer keeps its order without
// overlaps (margins included); with `withSpacing`, neighbours also keep
// their in-layer spacing apart.
inline ::testing::AssertionResult keepsOrder(const LGraph& graph, bool withSpacing = false, double tolerance = 1e-6) {
    layered::options::Spacings spacings(const_cast<LGraph&>(graph));
    for (const Layer* layer : graph.layers()) {
        const LNode* previous = nullptr;
        for (const LNode* node : layer->nodes()) {
            if (!std::isfinite(node->position().y)) {
                return ::testing::AssertionFailure() << "non-finite y for " << node->toString();
            }
            if (previous) {
                const double gap = (node->position().y - node->margin().top) -
                                   (previous->position().y + previous->size().y + previous->margin().bottom);
                const double wanted = withSpacing ? spacings.verticalSpacing(*previous, *node) : 0.0;
                if (gap + tolerance < wanted) {
                    return ::testing::AssertionFailure() << "overlap of " << gap << " in layer " << layer->getIndex();
                }
            }
            previous = node;
        }
    }
    return ::testing::AssertionSuccess();
}

inline std::uint64_t nextDraw(std::uint64_t& state) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state >> 33;
}

// A seeded layered graph with long edges split into dummy chains, the
// shape the placers meet after crossing minimisation.
inline PlacementGraph randomLayeredGraph(std::uint64_t seed, int layerCount, int nodesPerLayer, int edgeCount) {
    PlacementGraph g = PlacementGraph::withSpacings();
    std::vector<Layer*> layers = g.layers(layerCount);
    std::uint64_t state = seed;
    for (Layer* layer : layers) {
        for (int i = 0; i < nodesPerLayer; ++i) {
            g.node(layer, 10.0 + static_cast<double>(nextDraw(state) % 30));
        }
    }
    for (int e = 0; e < edgeCount; ++e) {
        int from = static_cast<int>(nextDraw(state) % static_cast<std::uint64_t>(layerCount - 1));
        int span = 1 + static_cast<int>(nextDraw(state) % 3);
        int to = std::min(layerCount - 1, from + span);
        auto pick = [&](int l) {
            const auto& nodes = layers[l]->nodes();
            return nodes[nextDraw(state) % nodes.size()];
        };
        LNode* current = pick(from);
        LNode* target = pick(to);
        for (int l = from + 1; l < to; ++l) {
            // A dummy joins the chain at a random place of its layer.
            LNode* dummy = LNode::create(*g.graph);
            dummy->setType(NodeType::longEdge);
            auto& nodes = layers[l]->nodes();
            dummy->setLayer(static_cast<std::ptrdiff_t>(nextDraw(state) % (nodes.size() + 1)), *layers[l]);
            PlacementGraph::edge(current, dummy, current->getType() == NodeType::longEdge ? 0.0 : 5.0, 0.0);
            current = dummy;
        }
        PlacementGraph::edge(current, target, current->getType() == NodeType::longEdge ? 0.0 : 5.0, 5.0);
    }
    return g;
}

}  // namespace kavel::testing
