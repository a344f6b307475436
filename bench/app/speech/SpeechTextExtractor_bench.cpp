// Cutting documents into spoken sentences: ordinary prose of growing size,
// many short paragraphs (one sentence splitter serves them all), and a single
// line of unclosed brackets, which a regular-expression engine would scan in
// quadratic time. All grow linearly.
#include "app/speech/SpeechTextExtractor.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

// Each round of the loop adds one section rather than one paragraph: a heading, inline markup with
// a link and a picture, a plain and a ticked list item, and a code fence. The text so grows
// linearly with the argument.
QString prose(int paragraphs) {
    QString text;
    for (int i = 0; i < paragraphs; ++i) {
        text += QStringLiteral(
                    "## Section %1\n\nA sentence with **bold** and *italic* words. Another one follows "
                    "with a [link](https://example.org) and ![a picture](p.png).\n- item one\n- [x] "
                    "item two\n\n```\ncode that is not read\n```\n\n")
                    .arg(i);
    }
    return text;
}

void BM_Prose(benchmark::State& state) {
    const QString text = prose(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(folivo::SpeechTextExtractor::extract(text));
    // A QString holds UTF-16 units of two bytes, hence the factor of 2.
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
// The sizes run 8, 64, 512 and 4096 sections.
BENCHMARK(BM_Prose)->RangeMultiplier(8)->Range(8, 4096)->Unit(benchmark::kMillisecond);

void BM_ManyParagraphs(benchmark::State& state) {
    QString text;
    // The text is built before the timed loop, so joining the strings does not count.
    for (int i = 0; i < state.range(0); ++i) text += QStringLiteral("Paragraph %1 is short.\n\n").arg(i);
    for (auto _ : state) benchmark::DoNotOptimize(folivo::SpeechTextExtractor::extract(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ManyParagraphs)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_BracketFlood(benchmark::State& state) {
    // No "]" occurs, so no bracket ever closes. An argument of 1,000 gives 2,000 + 2,000
    // characters, counted below as 8,000 bytes a round.
    const QString line = QString("![").repeated(state.range(0)) + QString("[x").repeated(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(folivo::SpeechTextExtractor::cleanInline(line));
    state.SetBytesProcessed(state.iterations() * line.size() * 2);
}
BENCHMARK(BM_BracketFlood)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt keeps references to argc and argv, which must therefore outlive app.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
