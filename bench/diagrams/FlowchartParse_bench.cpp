// Parsing a large flowchart: 500 nodes in every bracket form, 800 edges of
// every arrow kind, nested subgraphs and style statements.
#include "diagrams/model/FlowchartParser.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

std::string largeFlowchart() {
    const char* forms[][2] = {{"[", "]"},   {"(", ")"},   {"{", "}"},   {"((", "))"}, {"([", "])"},
                              {"[[", "]]"}, {"[(", ")]"}, {"{{", "}}"}, {">", "]"},   {"[/", "\\]"}};
    const char* arrows[] = {" --> ", " --- ", " -.-> ", " ==> ", " -->|yes| ", " -- maybe --> ", "-->"};
    std::mt19937 rng(7);
    std::string source = "flowchart TD\n";
    for (int group = 0; group < 10; ++group) {
        source += "subgraph group" + std::to_string(group) + " [Group " + std::to_string(group) + "]\n";
        if (group % 2 == 1) source += "direction LR\nsubgraph inner" + std::to_string(group) + "\n";
        for (int i = 0; i < 50; ++i) {
            int n = group * 50 + i;
            const auto& form = forms[n % 10];
            source +=
                "n" + std::to_string(n) + form[0] + "Node **" + std::to_string(n) + "**<br>label" + form[1] + "\n";
        }
        if (group % 2 == 1) source += "end\n";
        source += "end\n";
    }
    for (int e = 0; e < 800; ++e) {
        source += "n" + std::to_string(rng() % 500) + arrows[e % 7] + "n" + std::to_string(rng() % 500) + "\n";
    }
    source += "classDef hot fill:#f96,stroke:#333\nclass n1,n2,n3 hot\nstyle n4 fill:#fff\nlinkStyle 0,1 stroke:red\n";
    return source;
}

void BM_ParseLargeFlowchart(benchmark::State& state) {
    const std::string source = largeFlowchart();
    for (auto _ : state) {
        auto graph = dravix::parser::parseFlowchartOrState(source);
        benchmark::DoNotOptimize(graph);
    }
}
BENCHMARK(BM_ParseLargeFlowchart)->Unit(benchmark::kMillisecond);

// One statement of node references whose labels open a quote and close it
// only after the bracket ("A["x] & A["x] & …"), up to the source bound: each
// reference looks for its closing quote only as far as the next quote, so
// the time grows with the line, not with its square.
void BM_ParseQuotedLabelLine(benchmark::State& state) {
    std::string source = "flowchart LR\nA[\"x]";
    while (source.size() + 9 < static_cast<std::size_t>(state.range(0))) source += " & A[\"x]";
    for (auto _ : state) {
        auto graph = dravix::parser::parseFlowchartOrState(source);
        benchmark::DoNotOptimize(graph);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_ParseQuotedLabelLine)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// One statement of node references, up to the source bound, in each of
// which a longer bracket form begins and never closes before a shorter one
// reads the node: "A((x) & …" (a circle's "))" never comes), "A[/x/] & …"
// (a trapezoid's "\]" never comes), "A{{x} & …", and option blocks
// ("A@{ a } & …"). Each closer is looked for along the line once, so the
// time grows with the line, not with its square.
void BM_ParseUnclosedFormLine(benchmark::State& state) {
    const char* const nodes[] = {"A((x)", "A[/x/]", "A{{x}", "A([x)", "A@{ a }"};
    const std::string node = nodes[state.range(1)];
    std::string source = "flowchart LR\n" + node;
    while (source.size() + node.size() + 3 < static_cast<std::size_t>(state.range(0))) source += " & " + node;
    for (auto _ : state) {
        auto graph = dravix::parser::parseFlowchartOrState(source);
        benchmark::DoNotOptimize(graph);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_ParseUnclosedFormLine)->ArgsProduct({{64 << 10, 1 << 20}, {0, 1, 2, 3, 4}})->Unit(benchmark::kMillisecond);

}  // namespace
