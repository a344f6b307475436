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

}  // namespace
