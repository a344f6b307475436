// Mermaid source to PNG bytes through the image renderer, for each diagram
// kind at 10, 100 and 1,000 elements (nodes, classes, entities, messages or
// chart values), and the typical case the document screen meets fifty times
// in a long page: a 20-node flowchart to a bitmap, after the first.
//
// Large diagrams are drawn at the scale that keeps their longer side at
// 4,096 pixels (2 pixels per point where that fits); the "scale" counter
// shows it, "pixels" the bitmap's size.
#include "diagrams/api/MermaidImageRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using dravix::MermaidImageRenderer;

// Chains of about √n nodes side by side, each node also linked to the one
// beside it in the next chain: layers and crossings as a real chart has them.
std::string flowchart(int n, bool state) {
    const int chains = std::max(1, static_cast<int>(std::sqrt(n)));
    const int length = (n + chains - 1) / chains;
    std::string s = state ? "stateDiagram-v2\n" : "flowchart TD\n";
    auto name = [&](int i) { return "n" + std::to_string(i); };
    s += state ? "  [*] --> n0\n" : "";
    for (int i = 0; i < n; ++i) {
        const int chain = i / length, step = i % length;
        if (step + 1 < length && i + 1 < n) s += "  " + name(i) + " --> " + name(i + 1) + "\n";
        if (chain + 1 < chains && i + length < n && step % 2 == 0) {
            s += "  " + name(i) + " --> " + name(i + length) + (state ? " : next\n" : "\n");
        }
        if (!state && i % 5 == 0) s += "  " + name(i) + "[Step " + std::to_string(i) + "]\n";
    }
    return s;
}

std::string sequence(int n) {
    std::string s = "sequenceDiagram\n";
    for (int i = 0; i < n; ++i) {
        s += "  P" + std::to_string(i % 8) + "->>P" + std::to_string((i + 3) % 8) + ": message " + std::to_string(i) +
             "\n";
    }
    return s;
}

std::string classes(int n) {
    std::string s = "classDiagram\n";
    for (int i = 0; i < n; ++i) {
        s += "  class C" + std::to_string(i) + " {\n    +int id\n    +run() void\n  }\n";
        if (i > 0) s += "  C" + std::to_string((i - 1) / 3) + " <|-- C" + std::to_string(i) + "\n";
    }
    return s;
}

std::string entities(int n) {
    std::string s = "erDiagram\n";
    for (int i = 0; i < n; ++i) {
        s += "  E" + std::to_string(i) + " {\n    int id PK\n    string name\n  }\n";
        if (i > 0) s += "  E" + std::to_string((i - 1) / 3) + " ||--o{ E" + std::to_string(i) + " : has\n";
    }
    return s;
}

std::string chart(int n) {
    std::string s = "xychart-beta\n  x-axis [";
    std::string values;
    for (int i = 0; i < n; ++i) {
        s += (i ? ", c" : "c") + std::to_string(i);
        values += (i ? ", " : "") + std::to_string((i * 37) % 100);
    }
    return s + "]\n  bar [" + values + "]\n  line [" + values + "]\n";
}

std::string sourceOf(int kind, int n) {
    switch (kind) {
        case 0:
            return flowchart(n, false);
        case 1:
            return flowchart(n - 1, true);  // and the start state
        case 2:
            return sequence(n);
        case 3:
            return classes(n);
        case 4:
            return entities(n);
        default:
            return chart(n);
    }
}

void BM_SourceToPng(benchmark::State& state) {
    const std::string source = sourceOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    MermaidImageRenderer renderer(dravix::DiagramTheme::zincLight(), dravix::documentLayoutConfig);
    const dravix::Rect bounds = renderer.prepare(source).bounds();
    renderer.scale = std::min(2.0, 4096 / std::max(bounds.width, bounds.height));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::optional<std::string> png = renderer.pngData(source);
        if (!png) {
            state.SkipWithError("no picture");
            return;
        }
        bytes = png->size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["scale"] = renderer.scale;
    state.counters["pixels"] = std::trunc(bounds.width * renderer.scale) * std::trunc(bounds.height * renderer.scale);
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SourceToPng)
    ->ArgNames({"kind", "elements"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {10, 100, 1000}})
    ->Unit(benchmark::kMillisecond);

// A typical document diagram: 20 nodes, labelled decisions, a subgraph.
void BM_TwentyNodeFlowchartBitmap(benchmark::State& state) {
    std::string source =
        "flowchart TD\n  start([Start]) --> a[Read input]\n  a --> b{Valid?}\n  b -->|no| c[Report]\n"
        "  c --> a\n  b -->|yes| d[Parse]\n  subgraph work [Work]\n    d --> e[Check]\n    e --> f[Enrich]\n"
        "    f --> g[(Store)]\n  end\n  g --> h[Index]\n  h --> i{Cached?}\n  i -->|yes| j[Serve]\n"
        "  i -->|no| k[Build]\n  k --> j\n  j --> l[Log]\n  l --> m[Notify]\n  m --> n[Archive]\n"
        "  n --> o[Report]\n  o --> p[Review]\n  p --> q[Close]\n  q --> done([Done])\n";
    MermaidImageRenderer renderer(dravix::DiagramTheme::githubLight(), dravix::documentLayoutConfig);
    benchmark::DoNotOptimize(renderer.render(source));  // the first builds the shared layout engine
    for (auto _ : state) {
        std::optional<dravix::DiagramImage> image = renderer.render(source);
        if (!image) {
            state.SkipWithError("no picture");
            return;
        }
        benchmark::DoNotOptimize(image->pixels.data());
    }
}
BENCHMARK(BM_TwentyNodeFlowchartBitmap)->Unit(benchmark::kMillisecond);

}  // namespace
