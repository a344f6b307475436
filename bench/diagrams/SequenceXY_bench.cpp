// Laying out and writing SVG text for large diagrams: a sequence diagram of
// 50 participants and 1,000 messages with blocks, notes and activations, and
// XY charts of 10,000 points (lines, and bars with hover groups).
#include "diagrams/model/MermaidParser.h"
#include "diagrams/model/SequenceParser.h"
#include "diagrams/model/Theme.h"
#include "diagrams/model/XYChartParser.h"
#include "diagrams/sequence_xy/SequenceLayout.h"
#include "diagrams/sequence_xy/SequenceRenderer.h"
#include "diagrams/sequence_xy/XYChartLayout.h"
#include "diagrams/sequence_xy/XYChartRenderer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

// Times layout and SVG writing together, for one sequence diagram and for one chart drawn as a
// line or as bars. Each benchmark builds its diagram and takes its colours before the timed loop,
// so generating and parsing the Mermaid text stays out of the figures. Every pass then lays out
// the same const diagram again and hands the result straight to the renderer. The generators use
// no random numbers, so runs stay comparable.
dravix::SequenceDiagram largeSequence() {
    std::string source = "sequenceDiagram\n";
    for (int p = 0; p < 50; ++p) {
        source += (p % 7 == 0 ? "actor P" : "participant P") + std::to_string(p) + " as Participant " +
                  std::to_string(p) + "\n";
    }
    for (int m = 0; m < 1000; ++m) {
        // Message 0 opens a block and message 99 closes it, so 1,000 messages give ten closed
        // blocks; a count that is no multiple of 100 would leave the last one open.
        if (m % 100 == 0) source += "loop Round " + std::to_string(m / 100) + "\n";
        if (m % 100 == 50) source += "else Second half\n";
        // Sender and receiver never coincide: 7m and 13m + 1 differ by 6m + 1, which is odd and so
        // no multiple of 50. Message 3 goes from P21 to P40.
        const int from = (m * 7) % 50, to = (m * 13 + 1) % 50;
        const char* arrow = m % 3 == 0 ? "->>" : (m % 3 == 1 ? "-->>" : "-)");
        source += "P" + std::to_string(from) + arrow + (m % 10 == 0 ? "+" : "") + "P" + std::to_string(to) +
                  ": message " + std::to_string(m) + "\n";
        if (m % 25 == 0) source += "Note over P" + std::to_string(to) + ": note<br>" + std::to_string(m) + "\n";
        if (m % 100 == 99) source += "end\n";
    }
    return dravix::sequence::parser::parseSequenceDiagram(dravix::MermaidParser::prepareLines(source));
}

dravix::XYChart largeChart(dravix::XYSeriesType type) {
    dravix::XYChart chart;
    chart.title = "Ten thousand points";
    chart.yAxis.range = dravix::XYRange{-1.5, 1.5};
    dravix::XYChartSeries series{type, {}};
    // The sum stays within 1.3 of zero, inside the fixed axis range. The slow wave takes about 628
    // points a turn, the fast one about 17.
    for (int i = 0; i < 10000; ++i) series.data.push_back(std::sin(i * 0.01) + 0.3 * std::cos(i * 0.37));
    chart.series.push_back(series);
    return chart;
}

void SequenceToSvg(benchmark::State& state) {
    const dravix::SequenceDiagram diagram = largeSequence();
    const dravix::theme::DiagramColors colors = dravix::theme::themes().at("github-light");
    for (auto _ : state) {
        std::string svg = dravix::sequence::renderer::renderSequenceSvg(
            dravix::sequence::layout::layoutSequenceDiagram(diagram), colors, "Inter", false);
        benchmark::DoNotOptimize(svg);
    }
}
BENCHMARK(SequenceToSvg)->Unit(benchmark::kMillisecond);

void XYChartLineToSvg(benchmark::State& state) {
    const dravix::XYChart chart = largeChart(dravix::XYSeriesType::line);
    const dravix::theme::DiagramColors colors = dravix::theme::themes().at("github-light");
    for (auto _ : state) {
        // The benchmark argument sets the renderer's last flag, off for 0 and on for 1, so the two
        // results show its cost.
        std::string svg =
            dravix::renderXYChartSvg(dravix::layoutXYChart(chart), colors, "Inter", false, state.range(0) != 0);
        benchmark::DoNotOptimize(svg);
    }
}
BENCHMARK(XYChartLineToSvg)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void XYChartBarsToSvg(benchmark::State& state) {
    const dravix::XYChart chart = largeChart(dravix::XYSeriesType::bar);
    const dravix::theme::DiagramColors colors = dravix::theme::themes().at("github-light");
    for (auto _ : state) {
        std::string svg = dravix::renderXYChartSvg(dravix::layoutXYChart(chart), colors, "Inter", false, true);
        benchmark::DoNotOptimize(svg);
    }
}
BENCHMARK(XYChartBarsToSvg)->Unit(benchmark::kMillisecond);

}  // namespace
