// What one hostile or merely large source costs, end to end: text art of the
// shapes that used to take seconds and gigabytes (a megabyte label, hubs and
// fans of thousands of edges, deep nesting, long chains, huge paddings, wide
// charts), the SVG roads of sequence diagrams and XY charts, and the sources
// that the parsers used to build before meeting a bound, on each of the
// three roads. Sources beyond a bound stop with the bound's error ("refused"
// 1); the counters show the peak of live heap memory and the size of the
// text.
#include "diagrams/api/MermaidImageRenderer.h"
#include "diagrams/api/SvgEntry.h"
#include "diagrams/model/DiagramLimits.h"
#include "diagrams/model/MermaidParser.h"
#include "diagrams/model/XYChartParser.h"
#include "diagrams/sequence_xy/SequenceLayout.h"
#include "diagrams/sequence_xy/SequenceRenderer.h"
#include "diagrams/sequence_xy/XYChartLayout.h"
#include "diagrams/sequence_xy/XYChartRenderer.h"
#include "diagrams/textart/Index.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <string>

// The replaced allocation functions pair malloc with free; the compiler
// cannot see that they belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<std::int64_t> gLive{0};
std::atomic<std::int64_t> gPeak{0};

void noteAllocation(void* p) {
    const auto size = static_cast<std::int64_t>(malloc_usable_size(p));
    const std::int64_t live = gLive.fetch_add(size, std::memory_order_relaxed) + size;
    std::int64_t peak = gPeak.load(std::memory_order_relaxed);
    while (live > peak && !gPeak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
    }
}

void noteRelease(void* p) {
    if (p) gLive.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
}

}  // namespace

void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    noteAllocation(p);
    return p;
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    noteRelease(p);
    std::free(p);
}
void operator delete[](void* p) noexcept {
    operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

namespace ascii = dravix::ascii;

std::string numbered(const char* prefix, int i) {
    return prefix + std::to_string(i);
}

// Runs the text-art entry on the source, counting the peak of memory the
// rendering holds beyond what was live before it.
void renderTextArt(benchmark::State& state, const std::string& source,
                   const ascii::index::AsciiRenderOptions& options = {}) {
    std::int64_t peak = 0;
    std::size_t length = 0;
    bool refused = false;
    for (auto _ : state) {
        const std::int64_t before = gLive.load();
        gPeak.store(before);
        try {
            std::string text = ascii::index::renderMermaidASCII(source, options);
            length = text.size();
            benchmark::DoNotOptimize(text);
        } catch (const dravix::LimitError&) {
            refused = true;
        }
        peak = std::max(peak, gPeak.load() - before);
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
    state.counters["chars"] = static_cast<double>(length);
    state.counters["refused"] = refused ? 1 : 0;
    state.counters["source_KB"] = static_cast<double>(source.size()) / 1024;
}

void BM_LongLabel(benchmark::State& state) {
    // A megabyte label stops at the label bound; one at the bound is drawn.
    const std::string source =
        "flowchart TD\nA[" + std::string(static_cast<std::size_t>(state.range(0)), 'x') + "] --> B\n";
    renderTextArt(state, source);
}
BENCHMARK(BM_LongLabel)->Arg(dravix::limits::kMaxLabelCharacters)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_Hub(benchmark::State& state) {
    std::string source = "flowchart TD\n";
    for (int i = 0; i < state.range(0); ++i) source += "hub --> " + numbered("c", i) + "\n";
    renderTextArt(state, source);
}
BENCHMARK(BM_Hub)->Arg(999)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_FanIn(benchmark::State& state) {
    std::string source = "flowchart TD\n";
    for (int i = 0; i < state.range(0); ++i) source += (i ? " & " : "") + numbered("N", i);
    source += " --> Z\n";
    renderTextArt(state, source);
}
BENCHMARK(BM_FanIn)->Arg(999)->Arg(1600)->Unit(benchmark::kMillisecond);

void BM_LabelledFan(benchmark::State& state) {
    // A labelled fan left to right, as a state diagram's transitions are.
    std::string source = "flowchart LR\n";
    for (int i = 0; i < state.range(0); ++i) source += numbered("s", i) + " -->|go " + std::to_string(i) + "| hub\n";
    renderTextArt(state, source);
}
BENCHMARK(BM_LabelledFan)->Arg(999)->Unit(benchmark::kMillisecond);

void BM_NestedSubgraphs(benchmark::State& state) {
    std::string source = "flowchart TD\n";
    for (int i = 0; i < state.range(0); ++i) source += "subgraph " + numbered("s", i) + "\n";
    source += "a --> b\n";
    for (int i = 0; i < state.range(0); ++i) source += "end\n";
    renderTextArt(state, source);
}
BENCHMARK(BM_NestedSubgraphs)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_Chain(benchmark::State& state) {
    std::string source = "flowchart TD\n";
    for (int i = 0; i + 1 < state.range(0); ++i) source += numbered("n", i) + " --> " + numbered("n", i + 1) + "\n";
    renderTextArt(state, source);
}
BENCHMARK(BM_Chain)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ChainOnOneLine(benchmark::State& state) {
    std::string source = "flowchart LR\n";
    for (int i = 0; i < state.range(0); ++i) source += (i ? " --> " : "") + numbered("n", i);
    renderTextArt(state, source + "\n");
}
BENCHMARK(BM_ChainOnOneLine)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_BoxBorderPadding(benchmark::State& state) {
    std::string source = "flowchart TD\n";
    for (int i = 0; i < 11; ++i) source += numbered("n", i) + " --> " + numbered("n", i + 1) + "\n";
    ascii::index::AsciiRenderOptions options;
    options.boxBorderPadding = state.range(0);
    renderTextArt(state, source, options);
}
BENCHMARK(BM_BoxBorderPadding)->Arg(dravix::limits::kMaxPadding)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_RandomGraph(benchmark::State& state) {
    // Nodes and labelled edges at the bounds, joined at random.
    std::mt19937 rng(7);
    const int nodes = static_cast<int>(state.range(0));
    std::string source = "flowchart TD\n";
    for (int i = 0; i < 2 * nodes; ++i) {
        source += numbered("n", static_cast<int>(rng() % static_cast<unsigned>(nodes))) + " -->|e" + std::to_string(i) +
                  "| " + numbered("n", static_cast<int>(rng() % static_cast<unsigned>(nodes))) + "\n";
    }
    renderTextArt(state, source);
}
BENCHMARK(BM_RandomGraph)->Arg(1000)->Unit(benchmark::kMillisecond);

std::string wideChart(int categories, bool horizontal) {
    std::string source = horizontal ? "xychart-beta horizontal\nx-axis [" : "xychart-beta\nx-axis [";
    std::string values;
    for (int i = 0; i < categories; ++i) {
        source += (i ? "," : "") + numbered("c", i);
        values += (i ? "," : "") + std::to_string(i % 97);
    }
    return source + "]\nbar [" + values + "]\nline [" + values + "]\n";
}

void BM_WideChartText(benchmark::State& state) {
    renderTextArt(state, wideChart(static_cast<int>(state.range(0)), false));
}
BENCHMARK(BM_WideChartText)->Arg(1000)->Arg(3000)->Arg(6000)->Unit(benchmark::kMillisecond);

void BM_WideChartSvg(benchmark::State& state) {
    const std::string source = wideChart(static_cast<int>(state.range(0)), false);
    std::int64_t peak = 0;
    std::size_t length = 0;
    bool refused = false;
    for (auto _ : state) {
        const std::int64_t before = gLive.load();
        gPeak.store(before);
        try {
            const auto chart = dravix::parseXYChart(dravix::MermaidParser::prepareLines(source));
            std::string svg = dravix::renderXYChartSvg(dravix::layoutXYChart(chart), {}, "Inter", false, true);
            length = svg.size();
            benchmark::DoNotOptimize(svg);
        } catch (const dravix::LimitError&) {
            refused = true;
        }
        peak = std::max(peak, gPeak.load() - before);
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
    state.counters["chars"] = static_cast<double>(length);
    state.counters["refused"] = refused ? 1 : 0;
}
BENCHMARK(BM_WideChartSvg)->Arg(3000)->Arg(6000)->Unit(benchmark::kMillisecond);

// The SVG of a sequence diagram's source, parsed and laid out.
std::string sequenceSvg(const std::string& source) {
    const auto parsed = dravix::MermaidParser::parse(source);
    const auto* diagram = std::get_if<dravix::SequenceDiagram>(&parsed.payload);
    return dravix::sequence::renderer::renderSequenceSvg(dravix::sequence::layout::layoutSequenceDiagram(*diagram), {},
                                                         "Inter", false);
}

void BM_SequenceSvg(benchmark::State& state) {
    // Messages at the edge bound between participants at the node bound.
    std::string source = "sequenceDiagram\n";
    const int messages = static_cast<int>(state.range(0));
    for (int i = 0; i < messages; ++i)
        source +=
            numbered("p", i % 200) + "->>" + numbered("p", (i * 7 + 1) % 200) + ": message " + std::to_string(i) + "\n";
    std::int64_t peak = 0;
    bool refused = false;
    for (auto _ : state) {
        const std::int64_t before = gLive.load();
        gPeak.store(before);
        try {
            benchmark::DoNotOptimize(sequenceSvg(source));
        } catch (const dravix::LimitError&) {
            refused = true;
        }
        peak = std::max(peak, gPeak.load() - before);
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
    state.counters["refused"] = refused ? 1 : 0;
}
BENCHMARK(BM_SequenceSvg)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_SequenceNestedBlocksSvg(benchmark::State& state) {
    // Blocks nested as deep as the edge bound allows, every one around every
    // message: each frame is sized by, and each SVG label held to, the
    // labels of all of them.
    const int depth = static_cast<int>(state.range(0));
    std::string source = "sequenceDiagram\n";
    for (int i = 0; i < depth; ++i) source += "loop level " + std::to_string(i) + "\n";
    for (int i = 0; i < 2000 - depth; ++i)
        source += numbered("p", i % 20) + "->>" + numbered("p", (i * 7 + 1) % 20) + ": " + std::string(200, 'm') + "\n";
    for (int i = 0; i < depth; ++i) source += "end\n";
    for (auto _ : state) {
        benchmark::DoNotOptimize(sequenceSvg(source));
    }
}
BENCHMARK(BM_SequenceNestedBlocksSvg)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SequenceNotesInNestedBlocksSvg(benchmark::State& state) {
    // Blocks nested as deep as the edge bound allows, a note written after
    // each opening before any message: every note stands in the one gap
    // above the first message, inside all the blocks opened before it.
    const int depth = static_cast<int>(state.range(0));
    std::string source = "sequenceDiagram\n";
    for (int i = 0; i < depth; ++i) {
        source += "alt level " + std::to_string(i) + "\nNote over " + numbered("p", i % 20) + ": note " +
                  std::to_string(i) + "\n";
    }
    source += "p0->>p1: the one message\n";
    for (int i = 0; i < depth; ++i) source += "else\nNote over p1: after " + std::to_string(i) + "\nend\n";
    for (auto _ : state) {
        benchmark::DoNotOptimize(sequenceSvg(source));
    }
}
BENCHMARK(BM_SequenceNotesInNestedBlocksSvg)->Arg(100)->Arg(499)->Unit(benchmark::kMillisecond);

void BM_SequenceText(benchmark::State& state) {
    // Twenty participants; the longest diagram stops at the drawing's size.
    std::string source = "sequenceDiagram\n";
    const int messages = static_cast<int>(state.range(0));
    for (int i = 0; i < messages; ++i)
        source +=
            numbered("p", i % 20) + "->>" + numbered("p", (i * 7 + 1) % 20) + ": message " + std::to_string(i) + "\n";
    renderTextArt(state, source);
}
BENCHMARK(BM_SequenceText)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_SequenceTextNestedNotes(benchmark::State& state) {
    // Blocks nested as deep as asked round the messages, a note inside each
    // block and one after its end: every frame holds the notes and frames
    // inside it and keeps off the lifelines.
    const int depth = static_cast<int>(state.range(0));
    std::string source = "sequenceDiagram\n";
    for (int i = 0; i < depth; ++i) source += "loop level " + std::to_string(i) + "\n";
    for (int i = 0; i < 400; ++i)
        source += numbered("p", i % 20) + "->>" + numbered("p", (i * 7 + 1) % 20) + ": message " + std::to_string(i) +
                  "\nNote over " + numbered("p", i % 20) + ": inside " + std::to_string(i) + "\n";
    for (int i = 0; i < depth; ++i) source += "end\nNote over p0,p19: after level " + std::to_string(i) + "\n";
    renderTextArt(state, source);
}
BENCHMARK(BM_SequenceTextNestedNotes)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

// Blocks that hold no message, all in the one gap after the message that
// the blocks round them end at: nested ones with a note each, then, as each
// block round them ends, one more beside it. Each closes where its "end" is
// written, before what follows.
std::string blocksWithoutMessages(int count) {
    std::string source = "sequenceDiagram\n";
    for (int i = 0; i < count; ++i) source += "loop round " + std::to_string(i) + "\n";
    source += "p0->>p19: the one message\n";
    for (int i = 0; i < count; ++i)
        source += "opt empty " + std::to_string(i) + "\nNote over " + numbered("p", i % 20) + ": in " +
                  std::to_string(i) + "\n";
    for (int i = 0; i < count; ++i) source += "end\n";
    for (int i = 0; i < count; ++i) source += "end\nloop side " + std::to_string(i) + "\nend\n";
    return source + "p19->>p0: after them\n";
}

void BM_SequenceBlocksWithoutMessagesSvg(benchmark::State& state) {
    const std::string source = blocksWithoutMessages(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(sequenceSvg(source));
    }
}
BENCHMARK(BM_SequenceBlocksWithoutMessagesSvg)->Arg(50)->Arg(498)->Unit(benchmark::kMillisecond);

void BM_SequenceTextBlocksWithoutMessages(benchmark::State& state) {
    renderTextArt(state, blocksWithoutMessages(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SequenceTextBlocksWithoutMessages)->Arg(50)->Arg(498)->Unit(benchmark::kMillisecond);

// Sources that cost seconds and gigabytes before a bound was met, and
// sources within the bounds whose drawing cost seconds (a long zig-zag line,
// deeply nested groups), each on the image road (parse, lay out and draw),
// the SVG road and the text-art road. Each is either refused at the cost of
// reading it, or drawn.
std::string hostileSource(std::int64_t which) {
    auto group = [](const char* prefix, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += (i ? " & " : "") + numbered(prefix, i);
        return out;
    };
    constexpr std::size_t megabyte = 1 << 20;
    switch (which) {
        case 0:  // 3,000 x 3,000 edges in 46 KB
            return "flowchart TD\n" + group("a", 3000) + " --> " + group("b", 3000) + "\n";
        case 1:  // 6,000 x 6,000 in 94 KB
            return "flowchart TD\n" + group("a", 6000) + " --> " + group("b", 6000) + "\n";
        case 2: {  // one node joined to one group of a megabyte, just under the source bound
            std::string s = "flowchart TD\nA --> B";
            while (s.size() + 5 < megabyte) s += " & C";
            return s + "\n";
        }
        case 3: {  // the same at ten megabytes: beyond the source bound
            std::string s = "flowchart TD\nA --> B";
            s.reserve(10 * megabyte);
            while (s.size() + 5 < 10 * megabyte) s += " & C";
            return s + "\n";
        }
        case 4: {  // a message line of a megabyte of arrows without a ">"
            std::string s = "sequenceDiagram\nA";
            while (s.size() + 12 < megabyte) s += "-x";
            return s + "->>B: hi\n";
        }
        case 5: {  // a megabyte of subgraphs of one name
            std::string s = "flowchart TD\n";
            while (s.size() + 12 < megabyte) s += "subgraph s\n";
            return s;
        }
        case 6: {  // a megabyte of composite states
            std::string s = "stateDiagram-v2\n";
            for (int i = 0; s.size() + 32 < megabyte; ++i) s += "state X" + std::to_string(i) + " {\n}\n";
            return s;
        }
        case 8: {  // a line of 10,000 values that zig-zags: the chart at its bound
            std::string s = "xychart-beta\nline [0";
            for (int i = 1; i < 10'000; ++i) s += i % 2 ? ",100" : ",0";
            return s + "]\n";
        }
        case 9: {  // subgraphs nested as deep as the node bound allows, each almost the picture's size
            std::string s = "flowchart TD\n";
            for (int i = 0; i < 998; ++i) s += "subgraph " + numbered("g", i) + "\n";
            s += "a --> b\n";
            for (int i = 0; i < 998; ++i) s += "end\n";
            return s;
        }
        case 10:  // two groups joined at the edge bound: one gap holding 1,980 lines
            return "flowchart TD\n" + group("a", 44) + " --> " + group("b", 45) + "\n";
        case 11:  // two groups joined both ways: back edges stretched over every layer between
            return "flowchart TD\n" + group("a", 31) + " --> " + group("b", 31) + "\n" + group("b", 31) + " --> " +
                   group("a", 31) + "\n";
        case 12: {  // a chain of 500 and 1,500 lines from its head to its tail: 735,000 layers passed
            std::string s = "flowchart TD\n";
            for (int i = 0; i < 499; ++i) s += numbered("n", i) + " --> " + numbered("n", i + 1) + "\n";
            for (int i = 0; i < 1500; ++i) s += "n0 --> n499\n";
            return s;
        }
        case 13: {  // 300 nested groups, a node in each, lines from each level to its mirror level
            std::string s = "flowchart TD\n";
            for (int i = 0; i < 300; ++i) s += "subgraph " + numbered("g", i) + "\n" + numbered("n", i) + "\n";
            for (int i = 0; i < 300; ++i) s += "end\n";
            for (int i = 0; i < 300; ++i) s += numbered("n", i) + " --> " + numbered("n", 299 - i) + "\n";
            return s;
        }
        default: {  // a thousand classes and two thousand relationships
            std::mt19937 rng(3);
            std::string s = "classDiagram\n";
            for (int i = 0; i < 1000; ++i) s += "class C" + std::to_string(i) + " {\n +int id\n +run() void\n}\n";
            for (int i = 0; i < 2000; ++i)
                s += numbered("C", static_cast<int>(rng() % 1000)) + " <|-- " +
                     numbered("C", static_cast<int>(rng() % 1000)) + "\n";
            return s;
        }
    }
}

void BM_HostileSource(benchmark::State& state) {
    const std::string source = hostileSource(state.range(0));
    const auto road = state.range(1);
    const dravix::MermaidImageRenderer image(dravix::DiagramTheme::zincLight(), dravix::documentLayoutConfig);
    std::int64_t peak = 0;
    bool refused = false;
    for (auto _ : state) {
        const std::int64_t before = gLive.load();
        gPeak.store(before);
        try {
            if (road == 0) {
                benchmark::DoNotOptimize(image.render(source));
            } else if (road == 1) {
                benchmark::DoNotOptimize(dravix::index::renderDiagramSvg(source, {}));
            } else {
                benchmark::DoNotOptimize(ascii::index::renderMermaidASCII(source));
            }
        } catch (const dravix::LimitError&) {
            refused = true;
        }
        peak = std::max(peak, gPeak.load() - before);
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
    state.counters["refused"] = refused ? 1 : 0;
    state.counters["source_KB"] = static_cast<double>(source.size()) / 1024;
}
BENCHMARK(BM_HostileSource)
    ->ArgNames({"source", "road"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
