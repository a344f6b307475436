// Kahn's walk with the model order as priority: the next node is the first
// in model order whose predecessors have all come.
#include "layout/layered/p1p2/ModelOrderWalk.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <queue>
#include <unordered_map>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/p1p2/GroupModelOrderCalculator.h"

namespace kavel::layered::p2layers {

// Each key is computed once, before sorting, and the pointers are then written back into the same
// vector.
void ModelOrderWalk::sort(std::vector<LNode*>& nodes) {
    std::vector<std::pair<std::int64_t, LNode*>> keyed;
    keyed.reserve(nodes.size());
    for (LNode* node : nodes) keyed.emplace_back(p1cycles::GroupModelOrderCalculator::modelOrder(*node), node);
    // Comparing the keys alone keeps nodes of equal key in their incoming order; comparing whole
    // pairs would let pointer addresses decide.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i] = keyed[i].second;
}

LNode* ModelOrderWalk::predecessorThrough(const LNode& source) {
    if (source.getType() == NodeType::normal) return const_cast<LNode*>(&source);
    if (source.getType() != NodeType::label) return nullptr;
    for (const LPort* port : source.ports()) {
        if (port->incomingEdges().empty()) continue;
        LNode* before = port->incomingEdges().front()->sourceNode();
        // The first port with an incoming edge settles the answer: if that edge comes from another
        // dummy, the result is null and later ports are not tried.
        return before && before->getType() == NodeType::normal ? before : nullptr;
    }
    return nullptr;
}

std::vector<LNode*> ModelOrderWalk::order(const std::vector<LNode*>& nodes) {
    const std::size_t n = nodes.size();
    // Places by node; lookups only, the map's order never shows.
    std::unordered_map<const LNode*, std::uint32_t> place;
    place.reserve(n);
    for (std::size_t i = 0; i < n; ++i) place.emplace(nodes[i], static_cast<std::uint32_t>(i));

    std::vector<std::vector<std::uint32_t>> followers(n);
    std::vector<std::uint32_t> waiting(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        for (const LPort* port : nodes[i]->ports()) {
            for (const LEdge* edge : port->incomingEdges()) {
                const LNode* source = edge->sourceNode();
                const LNode* before = source ? predecessorThrough(*source) : nullptr;
                // A node that leads back to itself, directly or through a label dummy, must not
                // wait for itself.
                if (!before || before == nodes[i]) continue;
                auto it = place.find(before);
                if (it == place.end()) continue;
                // Parallel edges are entered once each on both sides: two edges from a to b list b
                // twice and make it wait for 2, so the count still reaches zero when a comes.
                followers[it->second].push_back(static_cast<std::uint32_t>(i));
                ++waiting[i];
            }
        }
    }

    // The smallest place comes out first, which is the first in model order because the caller
    // passes the nodes sorted. With places 0, 1, 2 and one edge from 2 to 0, the queue starts with
    // 1 and 2, and the walk is 1, 2, 0.
    std::priority_queue<std::uint32_t, std::vector<std::uint32_t>, std::greater<>> ready;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (waiting[i] == 0) ready.push(i);
    }
    std::vector<char> done(n, 0);
    std::vector<LNode*> walk;
    walk.reserve(n);
    std::uint32_t firstLeft = 0;
    while (walk.size() < n) {
        std::uint32_t next;
        if (!ready.empty()) {
            next = ready.top();
            ready.pop();
            if (done[next]) continue;
        } else {
            // Only a cycle leaves nodes that never become ready.
            while (done[firstLeft]) ++firstLeft;
            // The scan stays within bounds because the walk still lacks a node, and firstLeft
            // never moves back, so all scans together take at most n steps.
            next = firstLeft;
        }
        done[next] = 1;
        walk.push_back(nodes[next]);
        for (std::uint32_t follower : followers[next]) {
            // A node entered through a cycle may still have predecessors to come; the done test
            // keeps them from queueing it again.
            if (!done[follower] && --waiting[follower] == 0) ready.push(follower);
        }
    }
    return walk;
}

}  // namespace kavel::layered::p2layers
