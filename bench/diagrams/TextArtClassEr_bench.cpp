// Class and ER diagrams to Unicode text art, source to text: the parser,
// box placement, routing of every relationship over the drawing's cells,
// labels and marks. The time should grow about in step with the boxes; the
// counters show the size of the text.
#include "diagrams/textart/Index.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A tree of classes (each the child of class (i - 1) / 3) with members, and
// a labelled association across the tree for every third class.
std::string classSource(int count) {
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

void textArt(benchmark::State& state, const std::string& source) {
    std::size_t length = 0;
    for (auto _ : state) {
        std::string text = dravix::ascii::index::renderMermaidASCII(source);
        length = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["chars"] = static_cast<double>(length);
}

void BM_ClassTextArt(benchmark::State& state) {
    textArt(state, classSource(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ClassTextArt)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_ErTextArt(benchmark::State& state) {
    textArt(state, erSource(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ErTextArt)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
