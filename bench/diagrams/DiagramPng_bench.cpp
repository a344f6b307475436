// Where the time of a diagram's PNG goes: drawing the bitmap against encoding
// it, at 2 pixels per point, for a README-sized flowchart (20 nodes, a
// subgraph, labelled decisions: "diagram" 0), a tall 60-node pipeline (1) and
// a wide 60-node flowchart of six subgraphs with long labels and dotted
// cross links (2); and how the drawing grows with the diagram (15 to 120
// nodes). The "pixels" counter is the bitmap's size, "png_bytes" the encoded
// size, "ns_per_pixel" the drawing's time over its pixels.
#include "diagrams/api/MermaidImageRenderer.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using dravix::DiagramImage;
using dravix::MermaidImageRenderer;

const char* const readmeFlowchart =
    "flowchart TD\n  start([Start]) --> a[Read input]\n  a --> b{Valid?}\n  b -->|no| c[Report]\n"
    "  c --> a\n  b -->|yes| d[Parse]\n  subgraph work [Work]\n    d --> e[Check]\n    e --> f[Enrich]\n"
    "    f --> g[(Store)]\n  end\n  g --> h[Index]\n  h --> i{Cached?}\n  i -->|yes| j[Serve]\n"
    "  i -->|no| k[Build]\n  k --> j\n  j --> l[Log]\n  l --> m[Notify]\n  m --> n[Archive]\n"
    "  n --> o[Report]\n  o --> p[Review]\n  p --> q[Close]\n  q --> done([Done])\n";

// A top-down flow of `n` steps in three lanes that meet every fifth step, with
// a decision and a labelled return now and then: tall, as long READMEs draw
// their pipelines.
std::string tallFlowchart(int n) {
    std::string s = "flowchart TD\n";
    auto name = [](int i) { return "s" + std::to_string(i); };
    for (int i = 0; i < n; ++i) {
        s += "  " + name(i) + (i % 7 == 3 ? "{Check " : "[Step ") + std::to_string(i) + (i % 7 == 3 ? "}\n" : "]\n");
    }
    for (int i = 0; i + 1 < n; ++i) {
        const int next = i % 5 == 4 ? i + 1 : std::min(n - 1, i + 3);
        s += "  " + name(i) + " --> " + name(next) + "\n";
        if (i % 7 == 3 && i >= 3) s += "  " + name(i) + " -->|retry| " + name(i - 2) + "\n";
    }
    return s;
}

// `n` components in six subgraphs, chained in order, every fourth also
// linked by a labelled dotted edge seven steps on.
std::string groupedFlowchart(int n) {
    constexpr int groups = 6;
    std::string s = "flowchart TD\n";
    for (int g = 0; g < groups; ++g) {
        s += "  subgraph G" + std::to_string(g) + " [Service group " + std::to_string(g) + "]\n";
        for (int i = g; i < n; i += groups) {
            s += "    n" + std::to_string(i) + "[Component number " + std::to_string(i) + " handles requests]\n";
        }
        s += "  end\n";
    }
    for (int i = 0; i + 1 < n; ++i) {
        s += "  n" + std::to_string(i) + " --> n" + std::to_string(i + 1) + "\n";
        if (i % 4 == 0 && i + 7 < n) s += "  n" + std::to_string(i) + " -.->|async| n" + std::to_string(i + 7) + "\n";
    }
    return s;
}

MermaidImageRenderer renderer() {
    MermaidImageRenderer out(dravix::DiagramTheme::githubLight(), dravix::documentLayoutConfig);
    out.scale = 2;
    return out;
}

std::string sourceOf(int which) {
    return which == 0 ? std::string(readmeFlowchart) : which == 1 ? tallFlowchart(60) : groupedFlowchart(60);
}

void count(benchmark::State& state, const DiagramImage& image) {
    state.counters["pixels"] = static_cast<double>(image.pixelWidth) * image.pixelHeight;
    state.counters["width"] = image.pixelWidth;
    state.counters["height"] = image.pixelHeight;
}

// Draws the source once per iteration and returns the last picture, or
// nothing (and the run marked skipped) when it gives none.
std::optional<DiagramImage> drawEachIteration(benchmark::State& state, const std::string& source) {
    const MermaidImageRenderer r = renderer();
    std::optional<DiagramImage> image = r.render(source);
    if (!image) {
        state.SkipWithError("no picture");
        return std::nullopt;
    }
    for (auto _ : state) {
        image = r.render(source);
        benchmark::DoNotOptimize(image->pixels.data());
    }
    count(state, *image);
    return image;
}

// Source to bitmap: parse, lay out, draw.
void BM_DiagramBitmap(benchmark::State& state) {
    drawEachIteration(state, sourceOf(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_DiagramBitmap)->ArgName("diagram")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The bitmap to PNG bytes alone.
void BM_DiagramPngEncode(benchmark::State& state) {
    const std::optional<DiagramImage> image = renderer().render(sourceOf(static_cast<int>(state.range(0))));
    if (!image) {
        state.SkipWithError("no picture");
        return;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::optional<std::string> png = image->pngData();
        bytes = png ? png->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    count(state, *image);
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DiagramPngEncode)->ArgName("diagram")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Source to PNG bytes, the whole road.
void BM_DiagramPng(benchmark::State& state) {
    const std::string source = sourceOf(static_cast<int>(state.range(0)));
    const MermaidImageRenderer r = renderer();
    for (auto _ : state) {
        const std::optional<std::string> png = r.pngData(source);
        if (!png) {
            state.SkipWithError("no picture");
            return;
        }
        benchmark::DoNotOptimize(png->data());
    }
}
BENCHMARK(BM_DiagramPng)->ArgName("diagram")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The bitmap of flowcharts of growing size, tall ("grouped" 0) and grouped
// (1): time per pixel should stay flat as the picture grows.
void BM_GrowingFlowchartBitmap(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(1));
    const std::string source = state.range(0) == 0 ? tallFlowchart(nodes) : groupedFlowchart(nodes);
    const std::optional<DiagramImage> image = drawEachIteration(state, source);
    if (!image) return;
    state.counters["ns_per_pixel"] =
        benchmark::Counter(static_cast<double>(image->pixelWidth) * image->pixelHeight,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GrowingFlowchartBitmap)
    ->ArgNames({"grouped", "nodes"})
    ->ArgsProduct({{0, 1}, {15, 30, 60, 90}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
