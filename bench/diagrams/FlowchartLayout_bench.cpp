// A flowchart with subgraphs from source text to positioned records (parse,
// bounds check, layout graph, the engine's run, conversion and clean-up
// passes), beside the layout engine alone on the same layout graph: the
// difference is what the diagram module adds around the engine.
#include "diagrams/flowchart/FlowchartLayout.h"
#include "diagrams/flowchart/LabelClearance.h"
#include "diagrams/flowchart/LayoutGraphBuilder.h"
#include "diagrams/flowchart/VazInstance.h"
#include "diagrams/model/FlowchartParser.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

// n nodes and subgraphs together (what the module's node bound counts):
// half of the nodes in subgraphs of ten, every third subgraph holding a
// nested one, each top-level subgraph with a direction of its own; edges
// mostly to a recent node, some across subgraphs, every fifth labelled.
std::string flowchartWithSubgraphs(int n) {
    std::mt19937 rng(11);
    const int groups = n / 20;
    const int nested = (groups + 2) / 3;
    const int nodes = n - groups - nested;
    const int grouped = groups * 10;
    std::string s = "flowchart TD\n";
    for (int g = 0; g < groups; ++g) {
        s += "subgraph s" + std::to_string(g) + " [Stage " + std::to_string(g) + "]\n";
        s += g % 2 == 0 ? "direction LR\n" : "direction TB\n";
        for (int i = g * 10; i < g * 10 + 10; ++i) {
            if (g % 3 == 0 && i == g * 10 + 5) s += "subgraph t" + std::to_string(g) + " [Inner]\n";
            s += "n" + std::to_string(i) + "[Node " + std::to_string(i) + "]\n";
        }
        if (g % 3 == 0) s += "end\n";
        s += "end\n";
    }
    for (int i = grouped; i < nodes; ++i) s += "n" + std::to_string(i) + "{Check " + std::to_string(i) + "}\n";
    int edges = 0;
    auto edge = [&](int a, int b) {
        s += "n" + std::to_string(a) + (edges % 5 == 4 ? " -->|go| " : " --> ") + "n" + std::to_string(b) + "\n";
        ++edges;
    };
    for (int i = 1; i < nodes; ++i) edge(std::max(0, i - 1 - static_cast<int>(rng() % 8)), i);
    for (int k = 0; k < nodes / 4; ++k) {
        const int a = static_cast<int>(rng() % nodes);
        const int b = static_cast<int>(rng() % nodes);
        if (a < b) edge(a, b);
    }
    return s;
}

// Up to the module's bound of 1,000 nodes: the parser refuses more while it
// reads, so a larger diagram costs no more than reading its source.
void BM_FlowchartParseAndLayout(benchmark::State& state) {
    const std::string source = flowchartWithSubgraphs(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        dravix::MermaidGraph graph = dravix::parser::parseFlowchartOrState(source);
        auto positioned = dravix::layout::layoutFlowchartWithConfig(graph, dravix::documentLayoutConfig);
        benchmark::DoNotOptimize(positioned);
    }
}
// A warm-up run first: both sides are measured with the engine and the
// allocator in their steady state.
BENCHMARK(BM_FlowchartParseAndLayout)->Arg(100)->Arg(500)->Arg(1000)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);

// Stages of five nodes in frames, one after the other, each stage's last
// node sending a back edge to the first node of the stage two before: the
// routes the engine sends round whole frames, which the clean-up passes
// then look for shorter ways for.
std::string stagesWithBackEdges(int n) {
    std::string s = "flowchart TD\n";
    const int stages = std::max(1, n / 6);
    auto id = [](int stage, int k) { return "s" + std::to_string(stage) + "n" + std::to_string(k); };
    for (int g = 0; g < stages; ++g) {
        s += "subgraph g" + std::to_string(g) + " [Stage " + std::to_string(g) + "]\n";
        for (int k = 0; k + 1 < 5; ++k) s += id(g, k) + "[Step " + std::to_string(k) + "] --> " + id(g, k + 1) + "\n";
        s += "end\n";
        if (g > 0) s += id(g - 1, 4) + " --> " + id(g, 0) + "\n";
        if (g > 1) s += id(g, 4) + " -->|retry| " + id(g - 2, 0) + "\n";
    }
    return s;
}

void BM_FlowchartBackEdgesAcrossFrames(benchmark::State& state) {
    const std::string source = stagesWithBackEdges(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        dravix::MermaidGraph graph = dravix::parser::parseFlowchartOrState(source);
        auto positioned = dravix::layout::layoutFlowchartWithConfig(graph, dravix::documentLayoutConfig);
        benchmark::DoNotOptimize(positioned);
    }
}
BENCHMARK(BM_FlowchartBackEdgesAcrossFrames)
    ->Arg(20)
    ->Arg(200)
    ->Arg(1000)
    ->MinWarmUpTime(0.5)
    ->Unit(benchmark::kMillisecond);

// Frames of four nodes, each node sending plain lines to two nodes of the
// next frame: the lines of a node leave its frame through one port and part
// outside it, a port the layout graph is given per such node.
std::string fansBetweenFrames(int n) {
    std::string s = "flowchart LR\n";
    const int frames = std::max(2, n / 5);  // four nodes and the frame
    auto id = [](int frame, int k) { return "f" + std::to_string(frame) + "n" + std::to_string(k); };
    for (int g = 0; g < frames; ++g) {
        s += "subgraph g" + std::to_string(g) + " [Frame " + std::to_string(g) + "]\n";
        for (int k = 0; k < 4; ++k) s += id(g, k) + "[Node " + std::to_string(k) + "]\n";
        s += "end\n";
        if (g == 0) continue;
        for (int k = 0; k < 4; ++k) {
            s += id(g - 1, k) + " --> " + id(g, k) + "\n";
            s += id(g - 1, k) + " --> " + id(g, (k + 1) % 4) + "\n";
        }
    }
    return s;
}

void BM_FlowchartFansBetweenFrames(benchmark::State& state) {
    const std::string source = fansBetweenFrames(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        dravix::MermaidGraph graph = dravix::parser::parseFlowchartOrState(source);
        auto positioned = dravix::layout::layoutFlowchartWithConfig(graph, dravix::documentLayoutConfig);
        benchmark::DoNotOptimize(positioned);
    }
}
BENCHMARK(BM_FlowchartFansBetweenFrames)
    ->Arg(20)
    ->Arg(200)
    ->Arg(1000)
    ->MinWarmUpTime(0.5)
    ->Unit(benchmark::kMillisecond);

// A chart of decisions: every edge labelled, so that a layer of labels lies
// between almost every two layers of nodes, each kept 24 off the nodes
// beside it; some answers lead back to an earlier step.
std::string labelledDecisions(int n) {
    std::mt19937 rng(5);
    std::string s = "flowchart TD\n";
    for (int i = 1; i < n; ++i) {
        const int from = std::max(0, i - 1 - static_cast<int>(rng() % 3));
        s += "d" + std::to_string(from) + "{Step " + std::to_string(from) + "?} -->|answer " + std::to_string(i) +
             "| d" + std::to_string(i) + "\n";
        if (i % 7 == 0) s += "d" + std::to_string(i) + " -->|again| d" + std::to_string(i - 5) + "\n";
    }
    return s;
}

void BM_FlowchartLabelledDecisions(benchmark::State& state) {
    const std::string source = labelledDecisions(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        dravix::MermaidGraph graph = dravix::parser::parseFlowchartOrState(source);
        auto positioned = dravix::layout::layoutFlowchartWithConfig(graph, dravix::documentLayoutConfig);
        benchmark::DoNotOptimize(positioned);
    }
}
BENCHMARK(BM_FlowchartLabelledDecisions)
    ->Arg(20)
    ->Arg(200)
    ->Arg(1000)
    ->MinWarmUpTime(0.5)
    ->Unit(benchmark::kMillisecond);

// The engine's own time: the same layout graph, built once, run alone.
void BM_FlowchartEngineOnly(benchmark::State& state) {
    const std::string source = flowchartWithSubgraphs(static_cast<int>(state.range(0)));
    const dravix::MermaidGraph graph = dravix::parser::parseFlowchartOrState(source);
    nlohmann::json layoutGraph = dravix::layout::buildLayoutGraph(std::get<dravix::types::MermaidGraph>(graph.payload));
    const dravix::LayoutConfig& c = dravix::documentLayoutConfig;
    dravix::layout::applySpacingOptions(layoutGraph, c.padding, c.nodeSpacing, c.layerSpacing, c.componentSpacing);
    for (auto _ : state) {
        auto laidOut = dravix::vaz_instance::runVazLayout(layoutGraph);
        benchmark::DoNotOptimize(laidOut);
    }
}
BENCHMARK(BM_FlowchartEngineOnly)->Arg(100)->Arg(500)->Arg(1000)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);

// Labels moved off other edges' lines at the diagram's bound on edges, in
// the worst crowding: every line of a stack 2 apart runs under every
// label's place and every place tried near it.
void BM_LabelClearanceCrowded(benchmark::State& state) {
    std::vector<dravix::PositionedEdgePayload> edges(static_cast<std::size_t>(state.range(0)));
    for (std::size_t k = 0; k < edges.size(); ++k) {
        const double y = 2.0 * static_cast<double>(k);
        edges[k].label = "label " + std::to_string(k);
        edges[k].points = {{0, y}, {600, y}, {600, y + 400}};
        edges[k].labelPosition = dravix::PositionedPointPayload{300, y};
    }
    for (auto _ : state) {
        std::vector<dravix::PositionedEdgePayload> moved = edges;
        dravix::layout::keepLabelsOffLines(moved, {}, {});
        benchmark::DoNotOptimize(moved);
    }
}
BENCHMARK(BM_LabelClearanceCrowded)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
