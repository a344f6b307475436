#include "layout/layered/p1p2/CoffmanGrahamLayerer.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <queue>
#include <set>
#include <vector>

#include "layout/core/Cancellation.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/p1p2/LayeringGraph.h"
#include "layout/layered/p1p2/PhaseSupport.h"

namespace kavel::layered::p2layers {

using options::LayeredOptions;

namespace {

using Adjacency = std::vector<std::vector<std::uint32_t>>;

// A topological order, or an empty list when the graph has a cycle.
std::vector<std::uint32_t> topologicalOrder(const LayeringGraph& g) {
    const std::size_t n = g.size();
    std::vector<std::uint32_t> waiting(n, 0);
    for (std::size_t i = 0; i < n; ++i) waiting[i] = static_cast<std::uint32_t>(g.predecessors(i).size());
    std::vector<std::uint32_t> order;
    order.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        if (waiting[i] == 0) order.push_back(i);
    }
    for (std::size_t head = 0; head < order.size(); ++head) {
        for (std::uint32_t s : g.successors(order[head])) {
            if (--waiting[s] == 0) order.push_back(s);
        }
    }
    if (order.size() < n) order.clear();
    return order;
}

// Each node's predecessors without those joined only through a longer path
// (duplicates dropped too): for every node the set of nodes reachable from
// it, as bit rows, in reverse topological order.
Adjacency reducedPredecessors(const LayeringGraph& g, const std::vector<std::uint32_t>& topological) {
    const std::size_t n = g.size();
    const std::size_t words = (n + 63) / 64;
    std::vector<std::uint64_t> reach(n * words, 0);
    auto row = [&](std::size_t i) { return reach.data() + i * words; };
    auto has = [&](std::size_t i, std::size_t j) { return (row(i)[j / 64] >> (j % 64)) & 1u; };
    Adjacency predecessors(n);
    for (auto it = topological.rbegin(); it != topological.rend(); ++it) {
        const std::uint32_t u = *it;
        cancellationPoint();
        // Successors nearest first (latest in topological order last): a
        // successor reachable through another is transitive.
        std::vector<std::uint32_t> successors(g.successors(u).begin(), g.successors(u).end());
        std::sort(successors.begin(), successors.end());
        successors.erase(std::unique(successors.begin(), successors.end()), successors.end());
        std::uint64_t* own = row(u);
        for (std::uint32_t s : successors) {
            const std::uint64_t* theirs = row(s);
            for (std::size_t w = 0; w < words; ++w) own[w] |= theirs[w];
        }
        for (std::uint32_t s : successors) {
            if (!has(u, s)) predecessors[s].push_back(u);
        }
        for (std::uint32_t s : successors) own[s / 64] |= std::uint64_t{1} << (s % 64);
    }
    return predecessors;
}

Adjacency plainPredecessors(const LayeringGraph& g) {
    Adjacency predecessors(g.size());
    for (std::size_t i = 0; i < g.size(); ++i) {
        predecessors[i].assign(g.predecessors(i).begin(), g.predecessors(i).end());
        std::sort(predecessors[i].begin(), predecessors[i].end());
        predecessors[i].erase(std::unique(predecessors[i].begin(), predecessors[i].end()), predecessors[i].end());
    }
    return predecessors;
}

// Labels 1..n: each time the node whose predecessors are all labelled and
// whose predecessor labels, largest first, compare lowest (a list that is
// the beginning of another is lower; list order breaks ties).
std::vector<std::int64_t> labels(const LayeringGraph& g, const Adjacency& predecessors) {
    const std::size_t n = g.size();
    Adjacency successors(n);
    for (std::uint32_t v = 0; v < n; ++v) {
        for (std::uint32_t p : predecessors[v]) successors[p].push_back(v);
    }
    std::vector<std::int64_t> label(n, 0);
    std::vector<std::vector<std::int64_t>> key(n);
    auto lower = [&](std::uint32_t a, std::uint32_t b) {
        if (key[a] != key[b])
            return std::lexicographical_compare(key[a].begin(), key[a].end(), key[b].begin(), key[b].end());
        return a < b;
    };
    std::set<std::uint32_t, decltype(lower)> ready(lower);
    std::vector<std::uint32_t> waiting(n);
    for (std::uint32_t v = 0; v < n; ++v) {
        waiting[v] = static_cast<std::uint32_t>(predecessors[v].size());
        if (waiting[v] == 0) ready.insert(v);
    }
    std::uint32_t firstLeft = 0;
    for (std::int64_t next = 1; next <= static_cast<std::int64_t>(n); ++next) {
        cancellationPoint();
        std::uint32_t v;
        if (!ready.empty()) {
            v = *ready.begin();
            ready.erase(ready.begin());
        } else {
            // Only a cycle leaves nodes that never become ready.
            while (label[firstLeft] != 0) ++firstLeft;
            v = firstLeft;
        }
        label[v] = next;
        for (std::uint32_t s : successors[v]) {
            if (label[s] != 0 || waiting[s] == 0 || --waiting[s] != 0) continue;
            for (std::uint32_t p : predecessors[s]) key[s].push_back(label[p]);
            std::sort(key[s].begin(), key[s].end(), std::greater<>());
            ready.insert(s);
        }
    }
    return label;
}

}  // namespace

std::optional<LayoutProcessorConfiguration> CoffmanGrahamLayerer::getLayoutProcessorConfiguration(const LGraph&) {
    return layerConstraintConfiguration();
}

void CoffmanGrahamLayerer::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Coffman-Graham layering", 1);
    const std::int64_t given = graph.typedValue(LayeredOptions::LAYERING_COFFMAN_GRAHAM_LAYER_BOUND).value_or(0);
    const std::size_t bound = given >= 1 ? static_cast<std::size_t>(given) : std::numeric_limits<std::size_t>::max();

    const LayeringGraph g(graph);
    const std::size_t n = g.size();
    std::vector<std::uint32_t> topological;
    if (n <= kReductionLimit) topological = topologicalOrder(g);
    const Adjacency predecessors = topological.empty() ? plainPredecessors(g) : reducedPredecessors(g, topological);
    const std::vector<std::int64_t> label = labels(g, predecessors);

    // From the sinks up: layer 0 is the last one. A node is ready once its
    // successors are placed; among the ready, the highest label comes first.
    std::vector<std::uint32_t> unplacedSuccessors(n);
    std::vector<std::int64_t> highestSuccessorLayer(n, -1);
    auto higherLabel = [&](std::uint32_t a, std::uint32_t b) { return label[a] < label[b]; };
    std::priority_queue<std::uint32_t, std::vector<std::uint32_t>, decltype(higherLabel)> ready(higherLabel);
    for (std::uint32_t v = 0; v < n; ++v) {
        unplacedSuccessors[v] = static_cast<std::uint32_t>(g.successors(v).size());
        if (unplacedSuccessors[v] == 0) ready.push(v);
    }
    std::vector<std::int64_t> layerOf(n, -1);
    std::int64_t current = 0;
    std::size_t filled = 0;
    std::size_t placed = 0;
    while (placed < n) {
        cancellationPoint();
        std::uint32_t v;
        if (!ready.empty()) {
            v = ready.top();
            ready.pop();
            if (layerOf[v] >= 0) continue;
        } else {
            // A cycle: its node of the highest label goes next.
            v = 0;
            bool found = false;
            for (std::uint32_t u = 0; u < n; ++u) {
                if (layerOf[u] < 0 && (!found || label[u] > label[v])) {
                    v = u;
                    found = true;
                }
            }
        }
        if (filled >= bound || highestSuccessorLayer[v] >= current) {
            ++current;
            filled = 0;
        }
        layerOf[v] = current;
        ++filled;
        ++placed;
        for (std::uint32_t p : g.predecessors(v)) {
            highestSuccessorLayer[p] = std::max(highestSuccessorLayer[p], current);
            if (layerOf[p] < 0 && --unplacedSuccessors[p] == 0) ready.push(p);
        }
    }
    // Sinks last: the layer numbers count from the top.
    for (std::int64_t& layer : layerOf) layer = current - layer;
    g.apply(layerOf);
    monitor.finishTask();
}

}  // namespace kavel::layered::p2layers
