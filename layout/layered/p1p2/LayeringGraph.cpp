// Adjacency in flat arrays, built in two passes over the ports' edge lists.
#include "layout/layered/p1p2/LayeringGraph.h"

#include <algorithm>
#include <numeric>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"

namespace kavel::layered::p2layers {

// nodes_ is a copy of the layerless list, so indices still find their nodes after apply has
// cleared that list.
LayeringGraph::LayeringGraph(LGraph& graph) : graph_(graph), nodes_(graph.layerlessNodes()) {
    const std::size_t n = nodes_.size();
    // All ids must be set before the first edge is looked at, since listed tells by id whether the
    // far end belongs to the list.
    for (std::size_t i = 0; i < n; ++i) nodes_[i]->id = static_cast<std::int64_t>(i);
    // The far end, when it is another node of the list.
    auto listed = [&](const LNode* node, const LNode* other) -> std::int64_t {
        if (!other || other == node) return -1;
        const std::int64_t id = other->id;
        // An outside node may carry an id that is in range, so the entry at that place must be the
        // node itself.
        if (id < 0 || static_cast<std::size_t>(id) >= n || nodes_[static_cast<std::size_t>(id)] != other) return -1;
        return id;
    };
    successorStart_.assign(n + 1, 0);
    predecessorStart_.assign(n + 1, 0);
    // The first pass counts edges per node, one place up; the sums turn the counts into start
    // offsets, and the second pass appends in the same walk order, so each node's entries fill its
    // range. Edges 0->1, 0->2, 1->2 count as 0, 2, 1, 0 and sum to 0, 2, 3, 3: node 0 owns
    // successor entries 0 and 1, node 1 owns entry 2, node 2 none.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < n; ++i) {
            const LNode* node = nodes_[i];
            for (const LPort* port : node->ports()) {
                for (const LEdge* edge : port->outgoingEdges()) {
                    const std::int64_t j = listed(node, edge->targetNode());
                    if (j < 0) continue;
                    if (pass == 0) {
                        ++successorStart_[i + 1];
                    } else {
                        successors_.push_back(static_cast<std::uint32_t>(j));
                    }
                }
                for (const LEdge* edge : port->incomingEdges()) {
                    const std::int64_t j = listed(node, edge->sourceNode());
                    if (j < 0) continue;
                    if (pass == 0) {
                        ++predecessorStart_[i + 1];
                    } else {
                        predecessors_.push_back(static_cast<std::uint32_t>(j));
                    }
                }
            }
        }
        if (pass == 0) {
            std::partial_sum(successorStart_.begin(), successorStart_.end(), successorStart_.begin());
            std::partial_sum(predecessorStart_.begin(), predecessorStart_.end(), predecessorStart_.begin());
            successors_.reserve(successorStart_.back());
            predecessors_.reserve(predecessorStart_.back());
        }
    }
}

void LayeringGraph::apply(const std::vector<std::int64_t>& layerOf, const std::vector<std::uint32_t>& order) const {
    // Layer numbers in ascending order, each to a layer of its own.
    std::vector<std::int64_t> numbers(layerOf.begin(), layerOf.end());
    // Layer numbers 5, 2, 5 shrink to 2, 5 and make two layers: node 1 goes into the first, nodes
    // 0 and 2 into the second.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    std::vector<Layer*> layers;
    layers.reserve(numbers.size());
    for (std::size_t k = 0; k < numbers.size(); ++k) layers.push_back(graph_.addLayer());
    for (std::uint32_t i : order) {
        const auto at = std::lower_bound(numbers.begin(), numbers.end(), layerOf[i]) - numbers.begin();
        nodes_[i]->setLayer(layers[static_cast<std::size_t>(at)]);
    }
    // The list is cleared whole, so a node left out of order would end up in no layer.
    graph_.layerlessNodes().clear();
}

void LayeringGraph::apply(const std::vector<std::int64_t>& layerOf) const {
    std::vector<std::uint32_t> order(nodes_.size());
    std::iota(order.begin(), order.end(), 0u);
    apply(layerOf, order);
}

}  // namespace kavel::layered::p2layers
