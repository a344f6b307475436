// The colour steps of the image renderer's SVG output (the theme's colours
// into the derived references, then every reference and color-mix resolved)
// over the SVG of an ER diagram of 10, 100 and 1,000 entities, and the whole
// SVG output of the 1,000-entity diagram for comparison. The steps are one
// pass each: their time grows with the text, like writing it.
#include "diagrams/api/MermaidImageRenderer.h"
#include "diagrams/api/SvgEntry.h"
#include "diagrams/draw/SvgColorResolution.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string entities(int n) {
    std::string s = "erDiagram\n";
    for (int i = 0; i < n; ++i) {
        s += "  E" + std::to_string(i) + " {\n    int id PK\n    string name\n    int owner FK\n  }\n";
        if (i > 0) s += "  E" + std::to_string((i - 1) / 3) + " ||--o{ E" + std::to_string(i) + " : has\n";
    }
    return s;
}

void BM_SvgColorSteps(benchmark::State& state) {
    const dravix::DiagramTheme theme = dravix::DiagramTheme::zincLight();
    const std::string svg = dravix::index::renderDiagramSvg(entities(static_cast<int>(state.range(0))), {});
    for (auto _ : state) {
        std::string out = dravix::resolveCssVariablesInSvg(dravix::applyThemeColorsToSvg(svg, theme));
        benchmark::DoNotOptimize(out);
    }
    state.counters["svg_KB"] = static_cast<double>(svg.size()) / 1024;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * svg.size()));
}
BENCHMARK(BM_SvgColorSteps)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ErSvgOutput(benchmark::State& state) {
    const std::string source = entities(static_cast<int>(state.range(0)));
    dravix::MermaidImageRenderer renderer(dravix::DiagramTheme::zincLight(), dravix::documentLayoutConfig);
    for (auto _ : state) {
        std::string svg = renderer.renderSVG(source);
        benchmark::DoNotOptimize(svg);
    }
}
BENCHMARK(BM_ErSvgOutput)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
