// The node placers on layered graphs of 1,000 and 5,000 nodes (normal nodes
// and long-edge dummy chains), as they meet them after crossing
// minimisation: one run of the phase per iteration.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "layout/core/ProgressMonitor.h"
#include "layout/layered/driver/PhaseFactories.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/options/Spacings.h"

namespace {

using namespace kavel;
using namespace kavel::layered::options;

// Generates a layered graph with normal nodes and long-edge dummies, then times a node placement
// strategy on it. runPlacer builds the graph once, before the timed loop, and runs the same phase
// object on it in each iteration, so positions left by one run are still there for the next. The
// generator starts from a fixed state, which gives the strategies the same graph for a given size.
// The benchmarks differ only in the strategy and in whether straight edges are favoured.
std::uint64_t nextRandom(std::uint64_t& state) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state >> 33;
}

LPort* addPort(LNode* node, PortSide side, double y) {
    LPort* port = LPort::create(node->arena());
    port->setNode(node);
    port->side() = side;
    port->position().y = y;
    return port;
}

void connect(LNode* from, LNode* to, std::uint64_t& state) {
    // A dummy is 2 high, so 1.0 puts the port at its middle. A normal node is at least 20 high and
    // the offset is 0 to 19, which keeps the port within the node's side. Only normal ends use up
    // a draw, so changing this shifts the rest of the random sequence.
    const double fromY = from->getType() == NodeType::longEdge ? 1.0 : static_cast<double>(nextRandom(state) % 20);
    const double toY = to->getType() == NodeType::longEdge ? 1.0 : static_cast<double>(nextRandom(state) % 20);
    LEdge* edge = LEdge::create(from->arena());
    edge->setSource(addPort(from, PortSide::EAST, fromY));
    edge->setTarget(addPort(to, PortSide::WEST, toY));
}

// About 60% normal nodes in sqrt-many layers; edges spanning up to four
// layers add dummy chains until the graph holds `total` nodes.
std::shared_ptr<LGraph> layeredGraph(int total) {
    auto graph = LGraph::create();
    graph->setProperty(InternalProperties::SPACINGS, makeRef<Spacings>(*graph));
    // A total of 1,000 gives 600 normal nodes in 20 layers, 30 in each; 5,000 gives 3,000 in 50
    // layers, 60 in each.
    const int layerCount = total <= 1000 ? 20 : 50;
    std::vector<Layer*> layers;
    for (int i = 0; i < layerCount; ++i) layers.push_back(graph->addLayer());
    std::uint64_t state = 42;
    int nodes = 0;
    const int normals = total * 6 / 10;
    for (int i = 0; i < normals; ++i, ++nodes) {
        LNode* node = LNode::create(*graph);
        node->size() = {40.0, 20.0 + static_cast<double>(nextRandom(state) % 20)};
        // Dealing nodes out in turn leaves no layer empty at the sizes used here; pick relies on
        // that, as it takes a remainder by the layer's node count.
        node->setLayer(layers[i % layerCount]);
    }
    // An edge between neighbouring layers adds no node, so only longer edges move this loop
    // towards its end, and the number of edges is not fixed in advance.
    while (nodes < total) {
        const int from = static_cast<int>(nextRandom(state) % (layerCount - 1));
        // The target lies one to four layers further on, capped at the last layer: with 20 layers,
        // from 18 and a draw of 3 give 22, which becomes 19.
        const int to = std::min(layerCount - 1, from + 1 + static_cast<int>(nextRandom(state) % 4));
        auto pick = [&](int l) {
            const auto& list = layers[l]->nodes();
            return list[nextRandom(state) % list.size()];
        };
        LNode* current = pick(from);
        LNode* target = pick(to);
        // One dummy goes into each layer strictly between the ends: from 3 to 6 fills layers 4 and
        // 5. Dummies count towards the total, so the graph stops at exactly that many nodes.
        for (int l = from + 1; l < to && nodes < total; ++l, ++nodes) {
            LNode* dummy = LNode::create(*graph);
            dummy->setType(NodeType::longEdge);
            dummy->size() = {0.0, 2.0};
            auto& list = layers[l]->nodes();
            // The extra 1 lets the dummy also land after the last node. Random positions make the
            // chains cross and bend instead of running in parallel.
            dummy->setLayer(static_cast<std::ptrdiff_t>(nextRandom(state) % (list.size() + 1)), *layers[l]);
            connect(current, dummy, state);
            current = dummy;
        }
        connect(current, target, state);
    }
    return graph;
}

void runPlacer(benchmark::State& state, NodePlacementStrategy strategy, bool favorStraightEdges = false) {
    auto graph = layeredGraph(static_cast<int>(state.range(0)));
    graph->setProperty(LayeredOptions::NODE_PLACEMENT_FAVOR_STRAIGHT_EDGES, favorStraightEdges);
    auto phase = kavel::layered::create(strategy);
    for (auto _ : state) {
        // Linear segments fills up from each layer's size: start it afresh.
        for (Layer* layer : graph->layers()) layer->size().y = 0.0;
        BasicProgressMonitor monitor;
        phase->process(*graph, monitor);
        // Reading a resulting coordinate keeps the placement's outcome observable to the
        // optimiser.
        benchmark::DoNotOptimize(graph->layers().front()->nodes().front()->position().y);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_BrandesKoepfBalanced(benchmark::State& state) {
    runPlacer(state, NodePlacementStrategy::BRANDES_KOEPF);
}
void BM_BrandesKoepfStraight(benchmark::State& state) {
    runPlacer(state, NodePlacementStrategy::BRANDES_KOEPF, true);
}
void BM_LinearSegments(benchmark::State& state) {
    runPlacer(state, NodePlacementStrategy::LINEAR_SEGMENTS);
}
void BM_NetworkSimplex(benchmark::State& state) {
    runPlacer(state, NodePlacementStrategy::NETWORK_SIMPLEX);
}
void BM_NetworkSimplexStraight(benchmark::State& state) {
    runPlacer(state, NodePlacementStrategy::NETWORK_SIMPLEX, true);
}
void BM_Interactive(benchmark::State& state) {
    runPlacer(state, NodePlacementStrategy::INTERACTIVE);
}
void BM_Simple(benchmark::State& state) {
    runPlacer(state, NodePlacementStrategy::SIMPLE);
}

BENCHMARK(BM_BrandesKoepfBalanced)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrandesKoepfStraight)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinearSegments)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NetworkSimplex)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NetworkSimplexStraight)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Interactive)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Simple)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
