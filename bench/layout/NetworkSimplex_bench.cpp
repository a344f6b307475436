// The network-simplex layerer on random acyclic graphs and on a long path:
// the default layering of every diagram.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "layout/core/ProgressMonitor.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/p1p2/NetworkSimplexLayerer.h"

namespace {

using namespace kavel;

// Times the layerer on generated graphs whose nodes all start out in the layerless list. A
// benchmark hands layerEach a builder, which runs with the clock paused before each timed run, so
// a run gets a graph no earlier run has touched. The builders go through connect for their edges,
// and the random one threads a single generator state through its draws, so a given seed repeats
// the same graph.
std::uint64_t nextRandom(std::uint64_t& state) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state >> 33;
}

void connect(LGraph& graph, LNode* from, LNode* to) {
    LPort* out = LPort::create(graph.arena());
    out->setNode(from);
    LPort* in = LPort::create(graph.arena());
    in->setNode(to);
    LEdge* edge = LEdge::create(graph.arena());
    edge->setSource(out);
    edge->setTarget(in);
}

// n nodes; every node after the first hangs from a random earlier one, and
// about n/2 further edges run forward between random nodes.
std::shared_ptr<LGraph> randomDag(int n, std::uint64_t seed) {
    auto graph = LGraph::create();
    std::vector<LNode*> nodes;
    for (int i = 0; i < n; ++i) {
        nodes.push_back(LNode::create(*graph));
        graph->layerlessNodes().push_back(nodes.back());
    }
    // Starting at 1 keeps the modulus above zero and the chosen index below i, so these n - 1
    // edges connect the graph and run from lower to higher index.
    for (int i = 1; i < n; ++i) connect(*graph, nodes[nextRandom(seed) % i], nodes[i]);
    for (int k = 0; k < n / 2; ++k) {
        const auto a = static_cast<int>(nextRandom(seed) % n);
        const auto b = static_cast<int>(nextRandom(seed) % n);
        // Ordering the ends keeps the graph acyclic: draws 7 and 3 give an edge from 3 to 7. Equal
        // draws are dropped, since they would make a self-loop.
        if (a != b) connect(*graph, nodes[std::min(a, b)], nodes[std::max(a, b)]);
    }
    return graph;
}

std::shared_ptr<LGraph> path(int n) {
    auto graph = LGraph::create();
    LNode* previous = nullptr;
    for (int i = 0; i < n; ++i) {
        LNode* node = LNode::create(*graph);
        graph->layerlessNodes().push_back(node);
        if (previous) connect(*graph, previous, node);
        previous = node;
    }
    return graph;
}

template <class Make>
void layerEach(benchmark::State& state, Make make) {
    for (auto _ : state) {
        state.PauseTiming();
        std::shared_ptr<LGraph> graph = make();
        state.ResumeTiming();
        BasicProgressMonitor monitor;
        layered::p2layers::NetworkSimplexLayerer().process(*graph, monitor);
        benchmark::DoNotOptimize(graph->layers().size());
        state.PauseTiming();
        // Released while the clock is stopped, so that tearing down the graph is not measured.
        graph.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_NetworkSimplexLayererRandomDag(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    // The seed is passed by value, so repeated calls build identical graphs.
    layerEach(state, [n] { return randomDag(n, 42); });
}
BENCHMARK(BM_NetworkSimplexLayererRandomDag)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_NetworkSimplexLayererPath(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    layerEach(state, [n] { return path(n); });
}
BENCHMARK(BM_NetworkSimplexLayererPath)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
