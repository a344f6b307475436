// The layered driver's own cost per hierarchy level, with the phases still
// placeholders: configuring a graph (options, generator, spacing table,
// assembly), splitting it into components, running the processor list, the
// direction transform there and back, and packing and sizing. Graphs are
// flowchart-like: chains that branch and merge, a few back edges, labels.
// Every benchmark also reports heap allocations per iteration.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "layout/layered/driver/Random.h"
#include "layout/layered/driver/VazLayered.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/intermediate/GraphTransformer.h"
#include "layout/layered/options/LayeredOptions.h"

// The replaced allocation functions pair malloc with free; the compiler
// cannot see that they belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
// Counts calls, not bytes, from everything in the process that uses the replaced forms of new,
// graph building included. A figure therefore only means something as the difference between two
// readings. Relaxed order is enough because nothing else is synchronised through the counter.
std::atomic<std::size_t> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken for a failed allocation here, so an empty
    // request asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Forwards to the scalar form, which does the counting, so an array allocation adds exactly one.
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
// The sized forms are replaced too, so that whichever delete the compiler picks ends in free, the
// partner of the malloc above.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace kavel;
using namespace kavel::layered::options;

// Nodes in creation order; most take an edge from a recent node (chains and
// branches), some from two (merges), a few point back (cycles). About one
// component per 100 nodes.
std::shared_ptr<LGraph> flowchart(int nodes) {
    auto graph = LGraph::create();
    graph->setProperty(LayeredOptions::DIRECTION, Direction::DOWN);
    graph->setProperty(LayeredOptions::CONSIDER_MODEL_ORDER_STRATEGY, OrderingStrategy::NODES_AND_EDGES);
    graph->setProperty(LayeredOptions::COMPACTION_POST_COMPACTION_STRATEGY,
                       GraphCompactionStrategy::LEFT_RIGHT_CONSTRAINT_LOCKING);
    graph->setProperty(LayeredOptions::HIGH_DEGREE_NODES_TREATMENT, true);
    // The fixed seed makes calls with the same node count build the same graph, so the benchmarks,
    // and the iterations that rebuild it, measure equal input.
    Random random(17);
    std::vector<LNode*> all;
    // Each edge gets two new ports of its own, out at the bottom and in at the top to suit the
    // DOWN direction, so a node has as many ports as edge ends.
    auto connect = [&](LNode* from, LNode* to) {
        LPort* out = LPort::create(graph->arena());
        out->setNode(from);
        out->setSide(PortSide::SOUTH);
        LPort* in = LPort::create(graph->arena());
        in->setNode(to);
        in->setSide(PortSide::NORTH);
        LEdge* edge = LEdge::create(graph->arena());
        edge->setSource(out);
        edge->setTarget(in);
        // The corner below or above the source, level with the target, gives each edge one bend
        // point for the passes that handle coordinates.
        edge->bendPoints().add(KVector(from->position().x, to->position().y));
        if (random.nextBelow(4) == 0) {
            LLabel* label = LLabel::create(graph->arena(), "yes");
            label->size() = {24, 14};
            edge->labels().push_back(label);
        }
    };
    for (int i = 0; i < nodes; ++i) {
        LNode* node = LNode::create(*graph);
        node->position() = {random.nextUnitDouble() * 1000, random.nextUnitDouble() * 1000};
        node->size() = {60.0 + random.nextBelow(80), 36.0};
        LLabel* label = LLabel::create(graph->arena(), "step");
        label->size() = {40, 14};
        node->labels().push_back(label);
        graph->layerlessNodes().push_back(node);
        // Every hundredth node takes no edge and starts a new component. The window keeps the
        // others inside their own hundred: node 203 has window 3 and reaches back to 200..202,
        // node 250 has window 6 and reaches 244..249. Each therefore joins its own component, and
        // no edge crosses a multiple of 100.
        if (i % 100 != 0) {
            int window = std::min(i % 100, 6);
            connect(all[i - 1 - random.nextBelow(window)], node);
            // This draw is independent of the one above, so it can pick the same predecessor and
            // give two parallel edges instead of a merge.
            if (window > 2 && random.nextBelow(5) == 0) connect(all[i - 1 - random.nextBelow(window)], node);
            if (window > 3 && random.nextBelow(20) == 0) connect(node, all[i - 1 - random.nextBelow(window)]);
        }
        all.push_back(node);
    }
    return graph;
}

// kAvgIterations divides the difference by the iteration count. The caller must read before after
// its setup and directly ahead of the loop, or building the graph would count as well.
void reportAllocations(benchmark::State& state, std::size_t before) {
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(gAllocations.load() - before), benchmark::Counter::kAvgIterations);
}

void BM_Configure(benchmark::State& state) {
    auto graph = flowchart(static_cast<int>(state.range(0)));
    VazLayered driver;
    std::size_t before = gAllocations.load();
    // The one graph is configured again and again, so iterations after the first meet a graph that
    // already carries the results of the last.
    for (auto _ : state) driver.graphConfigurator.configureForLayout(*graph);
    reportAllocations(state, before);
}

void BM_SplitAndCombine(benchmark::State& state) {
    std::size_t allocations = 0;
    VazLayered driver;
    for (auto _ : state) {
        state.PauseTiming();
        auto graph = flowchart(static_cast<int>(state.range(0)));
        // Read after the graph is built, so that only the split, the combine and the sizing enter
        // the sum.
        std::size_t before = gAllocations.load();
        state.ResumeTiming();
        auto components = driver.componentsProcessor.split(*graph);
        driver.componentsProcessor.combine(components, *graph);
        VazLayered::finishGraphSize(*graph);
        allocations += gAllocations.load() - before;
        state.PauseTiming();
        // The graph is torn down while the clock stands still, since freeing it is not part of the
        // work measured.
        graph.reset();
        state.ResumeTiming();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_ProcessorList(benchmark::State& state) {
    auto graph = flowchart(static_cast<int>(state.range(0)));
    VazLayered driver;
    // Done once outside the loop, because layoutComponent runs the processor list that configuring
    // assembles.
    driver.graphConfigurator.configureForLayout(*graph);
    std::size_t before = gAllocations.load();
    for (auto _ : state) {
        BasicProgressMonitor monitor;
        monitor.begin("Layered layout", 1);
        // The graph is passed whole, without splitting, so its components go through the list
        // together. It is also not rebuilt: each pass starts from what the previous one left.
        driver.layoutComponent(*graph, monitor);
        monitor.done();
    }
    reportAllocations(state, before);
}

void BM_DirectionTransform(benchmark::State& state) {
    auto graph = flowchart(static_cast<int>(state.range(0)));
    // The two modes are opposites run as a pair, which lets one graph serve all iterations without
    // being rebuilt.
    layered::intermediate::GraphTransformer pre(layered::intermediate::GraphTransformer::Mode::TO_INPUT_DIRECTION);
    layered::intermediate::GraphTransformer post(layered::intermediate::GraphTransformer::Mode::TO_INTERNAL_LTR);
    std::size_t before = gAllocations.load();
    for (auto _ : state) {
        BasicProgressMonitor monitor;
        pre.process(*graph, monitor);
        BasicProgressMonitor back;
        post.process(*graph, back);
    }
    reportAllocations(state, before);
}

void BM_FlatLayout(benchmark::State& state) {
    std::size_t allocations = 0;
    VazLayered driver;
    for (auto _ : state) {
        state.PauseTiming();
        auto graph = flowchart(static_cast<int>(state.range(0)));
        std::size_t before = gAllocations.load();
        state.ResumeTiming();
        // Takes a graph that has not been configured, unlike layoutComponent above, so the figure
        // covers the whole path for one flat graph.
        driver.runLayout(*graph);
        allocations += gAllocations.load() - before;
        state.PauseTiming();
        graph.reset();
        state.ResumeTiming();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// Shared by all five benchmarks so that their rows can be compared size by size. With one
// component per started hundred, the sizes give 1, 2, 10 and 50 components.
void sizes(benchmark::internal::Benchmark* b) {
    for (int n : {50, 200, 1000, 5000}) b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Configure)->Apply(sizes);
BENCHMARK(BM_SplitAndCombine)->Apply(sizes);
BENCHMARK(BM_ProcessorList)->Apply(sizes);
BENCHMARK(BM_DirectionTransform)->Apply(sizes);
BENCHMARK(BM_FlatLayout)->Apply(sizes);

}  // namespace
