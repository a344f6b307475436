// A large flowchart to Unicode text art: grid placement, A* routing of every
// edge and layered drawing. Edges are drawn as sparse layers, so the time
// grows with the edges and the canvas, not with their product.
#include "diagrams/textart/Index.h"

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
    std::size_t length = 0;
    for (auto _ : state) {
        std::string text = dravix::ascii::index::renderMermaidASCII(source);
        length = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["chars"] = static_cast<double>(length);
}
BENCHMARK(BM_FlowchartToUnicodeTextArt)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
