// Sources and loops the diagram benchmarks share: the same class tree is
// timed on the SVG and the text-art roads, so their figures compare.
#pragma once

#include "diagrams/textart/Index.h"

#include <benchmark/benchmark.h>

#include <string>

namespace bench_sources {

// A tree of classes (each the child of class (i - 1) / 3) with members, and
// a labelled association across the tree for every third class.
inline std::string classTree(int count) {
    std::string source = "classDiagram\n";
    for (int i = 0; i < count; ++i) {
        const std::string name = "C" + std::to_string(i);
        source +=
            "class " + name + " {\n  +String name" + std::to_string(i) + "\n  -int count\n  +run(int n) bool\n}\n";
        if (i > 0) source += "C" + std::to_string((i - 1) / 3) + " <|-- " + name + "\n";
        if (i % 3 == 2 && i + 7 < count)
            source += name + " \"1\" --> \"*\" C" + std::to_string(i + 7) + " : uses " + std::to_string(i) + "\n";
    }
    return source;
}

// Draws the source as Unicode text art once per iteration; the counter
// shows the size of the text.
inline void textArtEachIteration(benchmark::State& state, const std::string& source) {
    std::size_t length = 0;
    for (auto _ : state) {
        std::string text = dravix::ascii::index::renderMermaidASCII(source);
        length = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["chars"] = static_cast<double>(length);
}

}  // namespace bench_sources
