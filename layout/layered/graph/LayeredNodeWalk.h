// A walk over the nodes of a graph's layers, in layer and node order, that
// asks the processor ahead of time for the nodes and the ports it reaches
// next. On a large graph every node lies far from the one before, and the
// walk of a processor that reads each node and its ports once waits for
// memory at every step; touching the nodes a few steps ahead lets the waits
// overlap. Only hints: the walk meets the same nodes in the same order.
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/graph/Prefetch.h"

namespace kavel::layered {

// A place in the layers that runs a fixed number of nodes ahead of the walk
// (layers of any length, empty ones too).
class LayeredNodeCursor {
public:
    // The next node of the layers, or null past the last one. Entering a
    // layer fetches the layer some places ahead and the node list of a
    // nearer one: in a long thin graph every layer is as far away as a node.
    const LNode* next(const std::vector<Layer*>& layers) {
        while (layer_ < layers.size()) {
            if (node_ == 0) fetchLayersAhead(layers);
            const std::vector<LNode*>& nodes = layers[layer_]->nodes();
            if (node_ < nodes.size()) return nodes[node_++];
            ++layer_;
            node_ = 0;
        }
        return nullptr;
    }

private:
    void fetchLayersAhead(const std::vector<Layer*>& layers) const {
        if (layer_ + 8 < layers.size()) prefetch::object(layers[layer_ + 8], sizeof(Layer));
        if (layer_ + 4 < layers.size()) prefetch::line(layers[layer_ + 4]->nodes().data());
    }

    std::size_t layer_ = 0;
    std::size_t node_ = 0;
};

// Whether the layers hold enough nodes for a look-ahead to pay: a small
// graph sits in the cache anyway, and a nesting lays out many of them, where
// setting up the look-ahead would cost more than it saves.
inline bool worthLookingAhead(const std::vector<Layer*>& layers) {
    std::size_t count = 0;
    for (const Layer* layer : layers) {
        count += layer->nodes().size();
        if (count >= prefetch::kWorthwhile) return true;
    }
    return false;
}

// For a walk that goes a whole layer at a time and reads the layers' nodes,
// their ports and the ports' outgoing edges: called at layer i, it fetches
// a step of the chain layer, node list, nodes, port lists, ports, edge
// lists, edges for each of the layers from i on.
inline void fetchLayersAhead(const std::vector<Layer*>& layers, std::size_t i) {
    using namespace prefetch;
    const std::size_t n = layers.size();
    if (i + 6 < n) object(layers[i + 6], sizeof(Layer));
    if (i + 5 < n) line(layers[i + 5]->nodes().data());
    if (i + 4 < n) {
        for (const LNode* node : layers[i + 4]->nodes()) object(node, sizeof(LNode));
    }
    if (i + 3 < n) {
        for (const LNode* node : layers[i + 3]->nodes()) line(node->ports().data());
    }
    if (i + 2 < n) {
        for (const LNode* node : layers[i + 2]->nodes()) {
            for (const LPort* port : node->ports()) object(port, sizeof(LPort));
        }
    }
    if (i + 1 < n) {
        for (const LNode* node : layers[i + 1]->nodes()) {
            for (const LPort* port : node->ports()) line(port->outgoingEdges().data());
        }
    }
    if (i < n) {
        for (const LNode* node : layers[i]->nodes()) {
            for (const LPort* port : node->ports()) {
                for (const LEdge* edge : port->outgoingEdges()) object(edge, sizeof(LEdge));
            }
        }
    }
}

// For any pass along a list of nodes that reads the nodes, their ports,
// the ports' edge lists and the edges: start(nodes) before the pass (it
// answers whether the list is long enough to pay), then step(nodes, i) on
// reaching node i. Only hints.
class NodeListAhead {
public:
    static bool start(const std::vector<LNode*>& nodes) {
        if (nodes.size() < prefetch::kWorthwhile) return false;
        for (std::size_t at = 0; at < kLead; ++at) fetchStages(nodes, at);
        return true;
    }
    static void step(const std::vector<LNode*>& nodes, std::size_t i) { fetchStages(nodes, i + kLead); }

private:
    // The furthest stage runs this many nodes ahead of the pass; each
    // stage reads what the one before fetched.
    static constexpr std::size_t kStep = 4;
    static constexpr std::size_t kReach = 4 * kStep;
    static constexpr std::size_t kLead = kReach + kStep;

    // Node objects the furthest ahead, then their port lists, their ports,
    // the ports' edge lists and last the edges.
    static void fetchStages(const std::vector<LNode*>& nodes, std::size_t at) {
        using namespace prefetch;
        const std::size_t n = nodes.size();
        if (at < n) object(nodes[at], sizeof(LNode));
        if (at - kStep < n) line(nodes[at - kStep]->ports().data());
        if (at - 2 * kStep < n) {
            for (const LPort* port : nodes[at - 2 * kStep]->ports()) object(port, sizeof(LPort));
        }
        if (at - 3 * kStep < n) {
            for (const LPort* port : nodes[at - 3 * kStep]->ports()) {
                line(port->incomingEdges().data());
                line(port->outgoingEdges().data());
            }
        }
        if (at - kReach < n) {
            for (const LPort* port : nodes[at - kReach]->ports()) {
                for (const LEdge* edge : port->incomingEdges()) object(edge, sizeof(LEdge));
                for (const LEdge* edge : port->outgoingEdges()) object(edge, sizeof(LEdge));
            }
        }
    }
};

// How far from each node the walk fetches ahead: the node object alone; its
// port list and ports too; and the ports' outgoing edges too.
enum class WalkReach { nodes, ports, edges };

// Fetches ahead of a walk over the nodes of the layers in order: the walk
// calls step() once for each node it meets. Each stage reads what the stage
// before fetched: the node object some nodes ahead, its port list fewer, its
// ports fewer still, and so on. A walk that moves nodes between layers may
// make it fetch some nodes twice or miss some: only hints.
template <WalkReach kReach>
class LayeredNodesAhead {
public:
    explicit LayeredNodesAhead(const std::vector<Layer*>& layers) : layers_(&layers) {
        enabled_ = worthLookingAhead(layers);
        if (!enabled_) return;
        // Stage s runs (kStages - s) steps ahead of the walk.
        for (int s = 0; s < kStages; ++s) {
            for (int i = 0; i < (kStages - s) * kStep; ++i) {
                if (const LNode* node = cursors_[s].next(layers)) fetch(s, node);
            }
        }
    }
    void step() {
        if (!enabled_) return;
        for (int s = 0; s < kStages; ++s) {
            if (const LNode* node = cursors_[s].next(*layers_)) fetch(s, node);
        }
    }

private:
    static constexpr int kStep = 4;
    static constexpr int kStages = kReach == WalkReach::nodes ? 1 : kReach == WalkReach::ports ? 3 : 5;

    static void fetch(int stage, const LNode* node) {
        using namespace prefetch;
        switch (stage) {
            case 0:
                object(node, sizeof(LNode));
                break;
            case 1:
                line(node->ports().data());
                break;
            case 2:
                for (const LPort* port : node->ports()) object(port, sizeof(LPort));
                break;
            case 3:
                for (const LPort* port : node->ports()) line(port->outgoingEdges().data());
                break;
            default:
                for (const LPort* port : node->ports()) {
                    for (const LEdge* edge : port->outgoingEdges()) object(edge, sizeof(LEdge));
                }
                break;
        }
    }

    const std::vector<Layer*>* layers_;
    bool enabled_ = false;
    LayeredNodeCursor cursors_[kStages];
};

// Calls f(node), or f(node, layer index), for each node of the layers, in
// order. f may change the nodes' port and edge lists and move ports between
// nodes of the walk's past; it must not add, drop or move nodes or layers.
template <WalkReach kReach = WalkReach::ports, class F>
void forEachLayeredNode(const LGraph& graph, F&& f) {
    const std::vector<Layer*>& layers = graph.layers();
    LayeredNodesAhead<kReach> ahead(layers);
    for (std::size_t i = 0; i < layers.size(); ++i) {
        for (LNode* node : layers[i]->nodes()) {
            ahead.step();
            if constexpr (std::is_invocable_v<F&, LNode*, std::size_t>) {
                f(node, i);
            } else {
                f(node);
            }
        }
    }
}

}  // namespace kavel::layered
