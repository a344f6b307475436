// Class and ER diagrams to Unicode text art, source to text: the parser,
// box placement, routing of every relationship over the drawing's cells,
// labels and marks. The time should grow about in step with the boxes; the
// counters show the size of the text.
#include "bench/diagrams/BenchSources.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Entities in a tree of labelled one-to-many relationships, with a second,
// many-to-one relationship for every fourth entity.
std::string erSource(int count) {
    std::string source = "erDiagram\n";
    for (int i = 0; i < count; ++i) {
        const std::string name = "E" + std::to_string(i);
        source += name + " {\n  int id PK\n  string name\n  int parent_id FK\n}\n";
        if (i > 0) source += "E" + std::to_string((i - 1) / 3) + " ||--o{ " + name + " : has\n";
        if (i % 4 == 3 && i + 5 < count) source += name + " }o--|| E" + std::to_string(i + 5) + " : uses\n";
    }
    return source;
}

void BM_ClassTextArt(benchmark::State& state) {
    bench_sources::textArtEachIteration(state, bench_sources::classTree(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ClassTextArt)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_ErTextArt(benchmark::State& state) {
    bench_sources::textArtEachIteration(state, erSource(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ErTextArt)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
