// What the document screen's ways through a long text cost, over documents
// of 1 and 12 MiB made from real Markdown: scanning its headings, measuring
// every row of the table of contents (which the column does between other
// work), and the stand-alone line search. Each grows with the text.
#include "app/render/HeadingExtractor.h"
#include "app/render/SearchableView.h"
#include "app/render/TOCRow.h"
#include "tests/support/LargeMarkdown.h"


#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace {

const std::string& document(std::size_t mib) {
    static std::map<std::size_t, std::string> made;
    auto found = made.find(mib);
    if (found == made.end()) found = made.emplace(mib, folivo::testing::largeMarkdown(mib << 20)).first;
    return found->second;
}

void BM_ExtractHeadings(benchmark::State& state) {
    const std::string& text = document(std::size_t(state.range(0)));
    std::size_t count = 0;
    for (auto _ : state) count = folivo::HeadingExtractor::extractHeadings(text).size();
    state.counters["headings"] = double(count);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_ExtractHeadings)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond);

void BM_MeasureContentsRows(benchmark::State& state) {
    const auto headings = folivo::HeadingExtractor::extractHeadings(document(std::size_t(state.range(0))));
    const QFont base;
    for (auto _ : state) {
        double height = 0;
        for (const auto& item : headings) height += folivo::TOCRow(item, false).height(250, base);
        benchmark::DoNotOptimize(height);
    }
    state.counters["rows"] = double(headings.size());
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(headings.size()));
}
BENCHMARK(BM_MeasureContentsRows)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond);

void BM_FindMatches(benchmark::State& state) {
    const QString text = QString::fromStdString(document(std::size_t(state.range(0))));
    std::size_t count = 0;
    for (auto _ : state) count = folivo::SearchableView::findMatches(QStringLiteral("layout"), text).size();
    state.counters["results"] = double(count);
}
BENCHMARK(BM_FindMatches)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond);

}  // namespace
