/*
 * Owns the nodes and edges of a problem and answers two questions about its shape: which nodes
 * hang together, and whether the edges close a cycle. Both begin by writing each node's position
 * in nodes into internalId, which then indexes the per-node arrays, so nodes must not change
 * between the numbering and the walk. To connect the graph, one node of each component is picked
 * by marking all it reaches, and a new root is tied to these picks when there are several.
 */
#include "layout/layered/networksimplex/NGraph.h"

#include <algorithm>
#include <cstddef>

#include "layout/core/KernelSupport.h"

namespace kavel::layered::networksimplex {

NNode* NGraph::adopt(NNode&& node) {
    // Appending to a deque leaves its existing elements where they are, so pointers given out
    // earlier stay valid.
    nodeStore_.push_back(std::move(node));
    return &nodeStore_.back();
}

NEdge* NGraph::adopt(NEdge&& edge) {
    edgeStore_.push_back(std::move(edge));
    return &edgeStore_.back();
}

NNode* NGraph::makeConnected() {
    for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i]->internalId = static_cast<std::int64_t>(i);
    std::vector<NNode*> representatives = componentRepresentatives();
    if (representatives.size() > 1) return connectComponents(representatives);
    return nullptr;
}

std::vector<NNode*> NGraph::componentRepresentatives() {
    std::vector<bool> visited(nodes.size(), false);
    std::vector<NNode*> representatives;
    for (NNode* node : nodes) {
        std::int64_t id = node->internalId;
        if (id >= 0 && id < static_cast<std::int64_t>(visited.size()) && visited[static_cast<std::size_t>(id)]) {
            continue;
        }
        representatives.push_back(node);
        markReachable(node, visited);
    }
    return representatives;
}

NNode* NGraph::connectComponents(const std::vector<NNode*>& representatives) {
    // The root joins the end of nodes with internalId still 0, the same as the first node's, so
    // number the nodes again before using it as an index.
    NNode* root = NNode::NNodeBuilder().create(*this);
    for (NNode* representative : representatives) {
        NEdge::NEdgeBuilder().weight(0.0).delta(0).source(root).target(representative).create(*this);
    }
    return root;
}

void NGraph::markReachable(NNode* start, std::vector<bool>& visited) {
    // A chain of nodes must not exhaust the call stack: an explicit stack
    // marks the same set of nodes.
    const auto size = static_cast<std::int64_t>(visited.size());
    std::vector<NNode*> pending{start};
    while (!pending.empty()) {
        NNode* node = pending.back();
        pending.pop_back();
        std::int64_t id = node->internalId;
        // A node can be pushed by several neighbours before it is popped, so the mark is tested
        // here.
        if (id < 0 || id >= size || visited[static_cast<std::size_t>(id)]) continue;
        visited[static_cast<std::size_t>(id)] = true;
        const std::vector<NEdge*>& edges = node->connectedEdges();
        // Pushed in reverse, so that the first connected edge is followed first. For an edge with
        // a missing end, otherEnd gives back this node, which is already marked and gets skipped.
        for (auto it = edges.rbegin(); it != edges.rend(); ++it) pending.push_back((*it)->otherEnd(node));
    }
}

// Gives each node a level above all its predecessors, taking a node only once its incoming edges
// are used up, then checks that every edge inside the graph climbs. Nodes on a cycle are never
// taken: with a->b, b->c and c->b, b gets level 1 but still waits for c, c stays at 0, and b->c
// fails the check.
bool NGraph::isAcyclic() {
    const std::size_t n = nodes.size();
    for (std::size_t i = 0; i < n; ++i) nodes[i]->internalId = static_cast<std::int64_t>(i);
    auto index = [&](const NNode* node) -> std::ptrdiff_t {
        std::int64_t id = node->internalId;
        // A node of another graph may carry a number within range, so the slot must also hold this
        // very node.
        if (id < 0 || id >= static_cast<std::int64_t>(n) || nodes[static_cast<std::size_t>(id)] != node) return -1;
        return static_cast<std::ptrdiff_t>(id);
    };
    std::vector<std::size_t> pending(n);
    std::vector<std::int64_t> level(n, 0);
    ArrayDeque<NNode*> queue;
    for (std::size_t i = 0; i < n; ++i) {
        pending[i] = nodes[i]->incomingEdges.count();
        if (pending[i] == 0) queue.append(nodes[i]);
    }
    if (queue.isEmpty() && n > 0) return false;
    while (!queue.isEmpty()) {
        NNode* node = queue.removeFirst();
        const std::size_t u = static_cast<std::size_t>(index(node));
        for (NEdge* edge : node->outgoingEdges) {
            if (!edge->target) continue;
            std::ptrdiff_t t = index(edge->target);
            // An end outside this graph cannot lie on one of its cycles.
            if (t < 0) continue;
            level[static_cast<std::size_t>(t)] = std::max(level[static_cast<std::size_t>(t)], level[u] + 1);
            if (pending[static_cast<std::size_t>(t)] > 0 && --pending[static_cast<std::size_t>(t)] == 0) {
                queue.append(edge->target);
            }
        }
    }
    for (NNode* node : nodes) {
        for (NEdge* edge : node->outgoingEdges) {
            if (!edge->source || !edge->target) continue;
            std::ptrdiff_t s = index(edge->source), t = index(edge->target);
            if (s < 0 || t < 0) continue;
            if (level[static_cast<std::size_t>(s)] >= level[static_cast<std::size_t>(t)]) return false;
        }
    }
    return true;
}

}  // namespace kavel::layered::networksimplex
