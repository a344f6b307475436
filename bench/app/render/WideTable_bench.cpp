// A table of many columns in the document window: from handing the text to
// a new view until its first screen is painted and again with the view
// scrolled to the table's far right. Rows of more than a few dozen columns
// part their cells by widened spaces, not tabs, whose cost in Qt grows with
// the square of a row's cells; the time grows with the cells.
#include "app/render/UnifiedMarkdownTextView.h"
#include "app/shell/ThemeManager.h"
#include "platform/UserDefaults.h"
#include "platform/text/RichTextView.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QThread>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A header row, its delimiter row and `rows` rows of short values, as
// generated exports and sensor logs make them.
std::string wideTable(std::int64_t rows, std::int64_t columns) {
    std::string text = "# Readings\n\n|";
    for (std::int64_t c = 0; c < columns; ++c) text += " s" + std::to_string(c) + " |";
    text += "\n|";
    for (std::int64_t c = 0; c < columns; ++c) text += "---|";
    text += "\n";
    for (std::int64_t r = 0; r < rows; ++r) {
        text += "|";
        for (std::int64_t c = 0; c < columns; ++c) text += " " + std::to_string((r * 7919 + c * 104729) % 1000) + " |";
        text += "\n";
    }
    return text;
}

void waitFor(const std::function<bool()>& done) {
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
}

void BM_WideTableShown(benchmark::State& state) {
    folivo::ThemeManager settings(std::make_shared<folivo::platform::MemoryUserDefaults>());
    const std::string text = wideTable(state.range(0), state.range(1));
    for (auto _ : state) {
        QWidget window;
        window.resize(900, 1000);
        window.show();
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        auto* view = new folivo::UnifiedMarkdownTextView(settings, text, std::nullopt, {}, nullptr, &window);
        view->resize(window.size());
        view->show();
        waitFor([&] { return view->appliedGeneration() != 0; });
        const QImage first = view->textView()->viewport()->grab().toImage();
        benchmark::DoNotOptimize(first.constBits());
        state.counters["first_screen_ms"] = double(timer.elapsed());
        QScrollBar* sideways = view->textView()->horizontalScrollBar();
        sideways->setValue(sideways->maximum());
        const QImage right = view->textView()->viewport()->grab().toImage();
        benchmark::DoNotOptimize(right.constBits());
    }
    state.counters["cells"] = double((state.range(0) + 1) * state.range(1));
}
BENCHMARK(BM_WideTableShown)
    ->Args({1, 30})
    ->Args({1, 100})
    ->Args({1, 1000})
    ->Args({1, 4000})
    ->Args({1, 20000})
    ->Args({100, 1000})
    ->Args({2000, 30})
    ->Args({2000, 100})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
