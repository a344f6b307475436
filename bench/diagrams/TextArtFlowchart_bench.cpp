// A large flowchart to Unicode text art: grid placement, A* routing of every
// edge and layered drawing; edges that end on subgraph frames; frames and gaps
// widened for titles and labels; states crowded with loops; loops beside
// labelled fans; pipelines of chains that fan in; labels of parallel edges.
// Edges are drawn as sparse layers, so the time grows with the edges and the
// canvas, not with their product.
#include "diagrams/textart/Canvas.h"
#include "diagrams/textart/Draw.h"
#include "diagrams/textart/EdgeBundling.h"
#include "diagrams/textart/Grid.h"
#include "diagrams/textart/Index.h"

#include "bench/diagrams/BenchSources.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

std::string flowchart(int nodes) {
    std::mt19937 rng(11);
    const char* arrows[] = {" --> ", " -.-> ", " ==> ", " -->|yes| "};
    std::string source = "flowchart TD\n";
    for (int i = 0; i < nodes; ++i) {
        if (i % 40 == 0 && i > 0) source += "end\n";
        if (i % 40 == 0) source += "subgraph group" + std::to_string(i) + " [Group " + std::to_string(i / 40) + "]\n";
        source += "n" + std::to_string(i) + "[Node " + std::to_string(i) + "]\n";
    }
    source += "end\n";
    for (int i = 1; i < nodes; ++i) {
        // A tree plus a few cross links.
        source += "n" + std::to_string(rng() % i) + arrows[i % 4] + "n" + std::to_string(i) + "\n";
        if (i % 4 == 0) source += "n" + std::to_string(i) + " --> n" + std::to_string(rng() % nodes) + "\n";
    }
    return source;
}

void BM_FlowchartToUnicodeTextArt(benchmark::State& state) {
    const std::string source = flowchart(static_cast<int>(state.range(0)));
    bench_sources::textArtEachIteration(state, source);
}
BENCHMARK(BM_FlowchartToUnicodeTextArt)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// Groups of four nodes, each group's frame joined to the next group's frame
// and entered from a node of the group before: routes that end on frames,
// searched from every side of a frame.
void BM_SubgraphEnds(benchmark::State& state) {
    const int groups = static_cast<int>(state.range(0));
    std::string source = "flowchart TD\n";
    for (int g = 0; g < groups; ++g) {
        const std::string id = std::to_string(g);
        source += "subgraph s" + id + " [Group " + id + "]\n";
        for (int i = 0; i < 4; ++i) source += "n" + id + "_" + std::to_string(i) + "[Node " + id + "]\n";
        source += "n" + id + "_0 --> n" + id + "_1\nn" + id + "_0 --> n" + id + "_2\nn" + id + "_2 --> n" + id + "_3\n";
        source += "end\n";
        if (g > 0) {
            const std::string before = std::to_string(g - 1);
            source += "s" + before + " -->|next| s" + id + "\nn" + before + "_3 --> s" + id + "\n";
        }
    }
    bench_sources::textArtEachIteration(state, source);
}
BENCHMARK(BM_SubgraphEnds)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

// A row of frames whose titles are wider than their members, each joined to
// the next by labelled edges that cross both frames and by a line that runs
// down past them: the frames widen for their titles and the gaps between
// them for the labels, round after round until every one has room.
void BM_LabelsBetweenFrames(benchmark::State& state) {
    const int groups = static_cast<int>(state.range(0));
    std::string source = "flowchart LR\n";
    for (int g = 0; g < groups; ++g) {
        const std::string id = std::to_string(g);
        source += "subgraph s" + id + " [A title much wider than group " + id + "]\n";
        source += "a" + id + "[A" + id + "]\nb" + id + "[B" + id + "]\nend\n";
        if (g > 0) {
            const std::string before = std::to_string(g - 1);
            source += "a" + before + " -->|hand over " + id + "| a" + id + "\n";
            source += "b" + before + " -->|a longer label for " + id + "| b" + id + "\n";
            source += "a" + before + " --> b" + id + "\n";
        }
    }
    bench_sources::textArtEachIteration(state, source);
}
BENCHMARK(BM_LabelsBetweenFrames)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

// State machines whose every state has loops and lines in and out on all
// sides, each state joined to the next and back: every head finds a side no
// other line meets it on, and a crowded one has its edges routed again in
// another order, a few rounds at most.
void BM_CrowdedLoops(benchmark::State& state) {
    const int states = static_cast<int>(state.range(0));
    std::string source = "stateDiagram-v2\n[*] --> s0\n";
    for (int i = 0; i < states; ++i) {
        const std::string s = "s" + std::to_string(i);
        source += s + " --> " + s + " : tick\n" + s + " --> " + s + " : retry\n";
        if (i + 1 < states) {
            const std::string next = "s" + std::to_string(i + 1);
            source += s + " --> " + next + " : go\n" + next + " --> " + s + " : back\n";
        }
        if (i + 5 < states) source += s + " --> s" + std::to_string(i + 5) + " : skip\n";
        if (i % 7 == 6) source += s + " --> [*]\n";
    }
    bench_sources::textArtEachIteration(state, source);
}
BENCHMARK(BM_CrowdedLoops)->Arg(10)->Arg(50)->Arg(150)->Unit(benchmark::kMillisecond);

// States that each keep a loop and fan out to four labelled branches on one
// trunk: the loop's way back is one from which no other line goes on, and
// each label stands by its own branch past the fork, not by the trunk.
void BM_LabelledFansWithLoops(benchmark::State& state) {
    const int states = static_cast<int>(state.range(0));
    std::string source = "stateDiagram-v2\n[*] --> s0\n";
    for (int i = 0; i < states; ++i) {
        const std::string s = "s" + std::to_string(i);
        source += s + " --> " + s + " : tick\n";
        for (int b = 0; b < 4; ++b)
            source += s + " --> " + s + "_" + std::to_string(b) + " : branch " + std::to_string(b) + "\n";
        if (i + 1 < states) source += s + "_0 --> s" + std::to_string(i + 1) + "\n";
    }
    bench_sources::textArtEachIteration(state, source);
}
BENCHMARK(BM_LabelledFansWithLoops)->Arg(10)->Arg(50)->Arg(150)->Unit(benchmark::kMillisecond);

// A pipeline of parallel enrich, score and route chains whose stages fan in
// from shared stores and fan out into shared outcomes: crowded nodes whose
// sides the rounds of routing settle, within their bound of work.
void BM_FanInPipeline(benchmark::State& state) {
    const int chains = static_cast<int>(state.range(0));
    std::string source = "flowchart LR\nsrc[Sources] --> split[Split]\n";
    for (int i = 0; i < chains; ++i) {
        const std::string n = std::to_string(i);
        source += "split --> enrich" + n + "\nenrich" + n + " --> score" + n + "\nfeatures[(Features)] --> score" + n +
                  "\nrules[Rules] --> score" + n + "\nscore" + n + " --> route" + n + "{Route " + n + "}\nroute" + n +
                  " -->|low| approve[Approve]\nroute" + n + " -->|high| review[Review]\n";
    }
    source += "review --> approve\napprove --> ledger[(Ledger)]\nreview --> audit[(Audit)]\n";
    bench_sources::textArtEachIteration(state, source);
}
BENCHMARK(BM_FanInPipeline)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

// Many labelled edges between the same two nodes: their labels side by side
// on the one line they share, which is as wide as they all need.
void BM_ParallelLabels(benchmark::State& state) {
    const int edges = static_cast<int>(state.range(0));
    std::string source = "flowchart LR\n";
    for (int i = 0; i < edges; ++i) source += "A -->|label " + std::to_string(i) + "| B\n";
    bench_sources::textArtEachIteration(state, source);
}
BENCHMARK(BM_ParallelLabels)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// One node fanning out to many and those fanning back into one, drawn as two
// bundles: detection, routing of every trunk and branch, and drawing.
void BM_BundledFanOut(benchmark::State& state) {
    const int children = static_cast<int>(state.range(0));
    std::string source = "flowchart TD\n";
    for (int i = 0; i < children; ++i) {
        source += "root --> c" + std::to_string(i) + "\n";
        source += "c" + std::to_string(i) + " --> sink\n";
    }
    namespace ascii = dravix::ascii;
    const auto parsed = ascii::index::parseMermaidWithDirection(source);
    ascii::AsciiConfig config;
    std::size_t length = 0;
    for (auto _ : state) {
        auto flow = ascii::index::buildFlowGraph(parsed, config);
        ascii::grid::createMapping(*flow);
        ascii::AsciiGraph graph = ascii::index::makeDrawGraph(*flow);
        graph.bundles = ascii::analyzeEdgeBundles(graph);
        ascii::processBundles(graph);
        std::string text = ascii::canvasToString(ascii::drawGraph(graph));
        length = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["chars"] = static_cast<double>(length);
}
BENCHMARK(BM_BundledFanOut)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
