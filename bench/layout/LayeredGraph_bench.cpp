// The layered graph's hot operations: nodes moving between layers, edges
// being reversed and port side runs being read, as the phases do them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"

namespace {

using namespace kavel;
using namespace kavel::layered::options;

// A linear congruential step that relies on unsigned overflow wrapping at 64 bits. The low bits of
// such a generator repeat after short periods, so only the top 31 are returned, giving 0 to 2^31 -
// 1. The caller keeps the state, and a fixed start value repeats the same sequence.
std::uint64_t nextRandom(std::uint64_t& state) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state >> 33;
}

// 50,000 nodes spread over 200 layers, each moved to a random layer and
// position once per iteration.
void BM_MoveNodesBetweenLayers(benchmark::State& state) {
    constexpr int kNodes = 50'000;
    constexpr int kLayers = 200;
    auto graph = LGraph::create();
    std::vector<Layer*> layers;
    for (int i = 0; i < kLayers; ++i) layers.push_back(graph->addLayer());
    std::vector<LNode*> nodes;
    for (int i = 0; i < kNodes; ++i) {
        LNode* node = LNode::create(*graph);
        // Dealing the nodes out in turn starts every layer with 250 of them.
        node->setLayer(layers[i % kLayers]);
        nodes.push_back(node);
    }
    // Lives outside the loop, so each iteration makes different moves, starting from the layers as
    // the last one left them.
    std::uint64_t random = 7;
    for (auto _ : state) {
        for (LNode* node : nodes) {
            Layer* target = layers[nextRandom(random) % kLayers];
            // About half of the moves name only the layer, the other half a position as well, so
            // both overloads are measured.
            if (nextRandom(random) & 1) {
                node->setLayer(target);
            } else {
                // Positions run from 0 to 299 while a layer holds about 250 nodes, so insertions
                // fall along its whole length.
                node->setLayer(static_cast<std::ptrdiff_t>(nextRandom(random) % 300), *target);
            }
        }
        benchmark::DoNotOptimize(layers.front()->nodes().data());
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_MoveNodesBetweenLayers)->Unit(benchmark::kMillisecond);

// 100,000 edges between 10,000 nodes of a few ports each, all reversed once
// per iteration.
void BM_ReverseEdges(benchmark::State& state) {
    constexpr int kNodes = 10'000;
    constexpr int kEdges = 100'000;
    auto graph = LGraph::create();
    std::vector<LPort*> ports;
    for (int i = 0; i < kNodes; ++i) {
        LNode* node = LNode::create(*graph);
        graph->layerlessNodes().push_back(node);
        for (int p = 0; p < 4; ++p) {
            LPort* port = LPort::create(graph->arena());
            port->setNode(node);
            ports.push_back(port);
        }
    }
    std::vector<LEdge*> edges;
    std::uint64_t random = 11;
    for (int i = 0; i < kEdges; ++i) {
        LEdge* edge = LEdge::create(graph->arena());
        // Both ends come from the same 40,000 ports, so self-loops and parallel edges can occur.
        // 200,000 edge ends make five per port on average.
        edge->setSource(ports[nextRandom(random) % ports.size()]);
        edge->setTarget(ports[nextRandom(random) % ports.size()]);
        edge->bendPoints().add(1, 2);
        // A second, different point gives the edge a bend list whose order matters when its
        // direction changes.
        edge->bendPoints().add(3, 4);
        edges.push_back(edge);
    }
    for (auto _ : state) {
        // Nothing is restored between iterations: every second pass turns the edges back again.
        for (LEdge* edge : edges) edge->reverse(graph.get(), false);
        benchmark::DoNotOptimize(edges.front()->getSource());
    }
    state.SetItemsProcessed(state.iterations() * kEdges);
}
BENCHMARK(BM_ReverseEdges)->Unit(benchmark::kMillisecond);

// Ten million side-run reads over 1,000 nodes of 12 ports on four sides,
// with the side index trusted (cached) or rebuilt on every read.
void BM_PortSideViews(benchmark::State& state) {
    constexpr int kNodes = 1'000;
    constexpr int kReads = 10'000'000;
    const bool cached = state.range(0) != 0;
    auto graph = LGraph::create();
    std::vector<LNode*> nodes;
    const PortSide sides[] = {PortSide::NORTH, PortSide::EAST, PortSide::SOUTH, PortSide::WEST};
    for (int i = 0; i < kNodes; ++i) {
        LNode* node = LNode::create(*graph);
        for (PortSide side : sides) {
            for (int p = 0; p < 3; ++p) {
                LPort* port = LPort::create(graph->arena());
                port->setNode(node);
                port->side() = side;
            }
        }
        // Must follow the loops above, since the index describes the ports and sides the node has
        // at this moment.
        if (cached) node->cachePortSides();
        nodes.push_back(node);
    }
    std::uint64_t random = 3;
    for (auto _ : state) {
        std::size_t total = 0;
        for (int n = 0; n < kReads; ++n) {
            // One draw picks both node and side, which keeps the generator's share of the time
            // small. For r = 131077, r % 1000 gives node 77 and (r >> 16) & 3 gives 2, the south
            // side.
            std::uint64_t r = nextRandom(random);
            total += nodes[r % kNodes]->getPortSideView(sides[(r >> 16) & 3]).size();
        }
        // Using the sum keeps the compiler from dropping the reads, whose results go nowhere else.
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(BM_PortSideViews)->Arg(1)->Arg(0)->ArgName("cached")->Unit(benchmark::kMillisecond);

}  // namespace
