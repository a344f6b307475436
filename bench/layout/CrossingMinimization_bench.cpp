// Crossing minimisation on flowchart-like layered graphs of 200, 1,000 and
// 5,000 nodes: the whole phase (barycenter layer sweeps), the greedy switch
// that follows it, and one sweep alone. Graphs are built as the phases
// before leave them: nodes in layers of a few, edges mostly to the next
// layer, some spanning several layers as chains of long-edge dummies.
// Counters report the crossings before and after.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "layout/core/ProgressMonitor.h"
#include "layout/layered/driver/Random.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/p3order/GraphInfoHolder.h"
#include "layout/layered/p3order/LayerSweepCrossingMinimizer.h"
#include "layout/layered/p3order/SweepCopy.h"

namespace {

using namespace kavel;
using namespace kavel::layered::p3order;
using kavel::layered::options::InternalProperties;
using kavel::layered::options::LayeredOptions;

LPort* newPort(LNode* node, PortSide side) {
    LPort* port = LPort::create(node->arena());
    port->setSide(side);
    port->setNode(node);
    return port;
}

void newEdge(LPort* source, LPort* target) {
    LEdge* edge = LEdge::create(source->arena());
    edge->setSource(source);
    edge->setTarget(target);
}

// About eight normal nodes a layer; every node but the first layer's takes
// an edge from the layer before, a quarter take a second one, and one edge
// in six jumps two to four layers ahead through long-edge dummies.
std::shared_ptr<LGraph> flowchart(int normalNodes, std::int64_t seed) {
    auto graph = LGraph::create();
    Random random(seed);
    const int layerCount = std::max(2, normalNodes / 8);
    std::vector<std::vector<LNode*>> normals(static_cast<std::size_t>(layerCount));
    for (int i = 0; i < normalNodes; ++i) {
        const auto l = static_cast<std::size_t>(i % layerCount == 0 ? 0 : random.nextBelow(layerCount));
        if (graph->layers().size() < static_cast<std::size_t>(layerCount)) {
            while (graph->layers().size() < static_cast<std::size_t>(layerCount)) graph->addLayer();
        }
        LNode* node = LNode::create(*graph);
        node->setLayer(graph->layers()[l]);
        normals[l].push_back(node);
    }
    auto pick = [&](std::size_t l) -> LNode* {
        const auto& nodes = normals[l];
        return nodes.empty() ? nullptr
                             : nodes[static_cast<std::size_t>(random.nextBelow(static_cast<int>(nodes.size())))];
    };
    auto link = [&](LNode* from, std::size_t fromLayer, LNode* to, std::size_t toLayer) {
        LNode* current = from;
        for (std::size_t l = fromLayer + 1; l < toLayer; ++l) {
            LNode* dummy = LNode::create(*graph);
            dummy->setType(NodeType::longEdge);
            dummy->setLayer(graph->layers()[l]);
            newEdge(newPort(current, PortSide::EAST), newPort(dummy, PortSide::WEST));
            current = dummy;
        }
        newEdge(newPort(current, PortSide::EAST), newPort(to, PortSide::WEST));
    };
    for (std::size_t l = 1; l < normals.size(); ++l) {
        for (LNode* node : normals[l]) {
            if (LNode* from = pick(l - 1)) link(from, l - 1, node, l);
            if (random.nextBelow(4) == 0) {
                if (LNode* from = pick(l - 1)) link(from, l - 1, node, l);
            }
            if (random.nextBelow(6) == 0 && l + 2 < normals.size()) {
                const std::size_t to =
                    std::min(normals.size() - 1, l + 2 + static_cast<std::size_t>(random.nextBelow(3)));
                if (LNode* target = pick(to)) link(node, l, target, to);
            }
        }
    }
    // Ports grouped by side, as the port list sorter leaves them.
    for (Layer* layer : graph->layers()) {
        for (LNode* node : layer->nodes()) {
            std::stable_sort(node->ports().begin(), node->ports().end(), [](const LPort* a, const LPort* b) {
                return static_cast<int>(a->getSide()) < static_cast<int>(b->getSide());
            });
            node->cachePortSides();
        }
    }
    graph->setProperty(InternalProperties::RANDOM, makeRef<Random>(seed));
    return graph;
}

std::int64_t crossingsOf(LGraph& graph) {
    LayerSweepCrossingMinimizer probe;
    const auto sweepList = probe.initialize(graph);
    return probe.countCurrentNumberOfCrossings(*sweepList.back());
}

// Back to the order a graph came with, its ports free again.
void restore(LGraph& graph, const SweepCopy& initial) {
    initial.transferNodeAndPortOrdersToGraph(graph, false);
    for (Layer* layer : graph.layers()) {
        for (LNode* node : layer->nodes()) node->setProperty(LayeredOptions::PORT_CONSTRAINTS, std::nullopt);
    }
}

std::size_t nodeCount(const LGraph& graph) {
    std::size_t count = 0;
    for (const Layer* layer : graph.layers()) count += layer->nodes().size();
    return count;
}

void runPhase(benchmark::State& state, CrossMinType type) {
    auto graph = flowchart(static_cast<int>(state.range(0)), 7);
    const SweepCopy initial(graph->toNodeArray());
    const std::int64_t before = crossingsOf(*graph);
    std::int64_t after = before;
    for (auto _ : state) {
        state.PauseTiming();
        restore(*graph, initial);
        graph->setProperty(InternalProperties::RANDOM, makeRef<Random>(7));
        state.ResumeTiming();
        BasicProgressMonitor monitor;
        LayerSweepCrossingMinimizer(type).process(*graph, monitor);
        benchmark::DoNotOptimize(graph->layers().front()->nodes().data());
    }
    after = crossingsOf(*graph);
    state.counters["nodes_with_dummies"] = static_cast<double>(nodeCount(*graph));
    state.counters["crossings_before"] = static_cast<double>(before);
    state.counters["crossings_after"] = static_cast<double>(after);
}

void BM_LayerSweepBarycenter(benchmark::State& state) {
    runPhase(state, CrossMinType::BARYCENTER);
}
void BM_LayerSweepMedian(benchmark::State& state) {
    runPhase(state, CrossMinType::MEDIAN);
}

// The greedy switch as it runs after phase 3: on the barycenter's result.
void BM_TwoSidedGreedySwitchAfterBarycenter(benchmark::State& state) {
    auto graph = flowchart(static_cast<int>(state.range(0)), 7);
    BasicProgressMonitor first;
    LayerSweepCrossingMinimizer(CrossMinType::BARYCENTER).process(*graph, first);
    const SweepCopy initial(graph->toNodeArray());
    const std::int64_t before = crossingsOf(*graph);
    for (auto _ : state) {
        state.PauseTiming();
        restore(*graph, initial);
        state.ResumeTiming();
        BasicProgressMonitor monitor;
        LayerSweepCrossingMinimizer(CrossMinType::TWO_SIDED_GREEDY_SWITCH).process(*graph, monitor);
    }
    state.counters["crossings_before"] = static_cast<double>(before);
    state.counters["crossings_after"] = static_cast<double>(crossingsOf(*graph));
}

// One barycenter sweep over all layers, alternating direction.
void BM_OneBarycenterSweep(benchmark::State& state) {
    auto graph = flowchart(static_cast<int>(state.range(0)), 7);
    LayerSweepCrossingMinimizer minimizer(CrossMinType::BARYCENTER);
    const auto sweepList = minimizer.initialize(*graph);
    GraphInfoHolder& holder = *sweepList.back();
    bool forward = true;
    for (auto _ : state) {
        minimizer.sweepReducingCrossings(holder, forward, false);
        forward = !forward;
    }
    state.counters["layers"] = static_cast<double>(graph->layers().size());
}

// Counting all crossings of an order, as each run does after every sweep.
void BM_CountAllCrossings(benchmark::State& state) {
    auto graph = flowchart(static_cast<int>(state.range(0)), 7);
    LayerSweepCrossingMinimizer minimizer;
    const auto sweepList = minimizer.initialize(*graph);
    std::int64_t crossings = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(crossings = minimizer.countCurrentNumberOfCrossings(*sweepList.back()));
    state.counters["crossings"] = static_cast<double>(crossings);
}

}  // namespace

BENCHMARK(BM_LayerSweepBarycenter)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerSweepMedian)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoSidedGreedySwitchAfterBarycenter)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneBarycenterSweep)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountAllCrossings)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
