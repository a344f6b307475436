// A table of many columns, or with one very long cell, in the document
// window: from handing the text to a new view until its first screen is
// painted, a hit test of the pointer over it, and the time a screen then
// takes with the view scrolled to the table's far right. Rows of more than a
// few dozen columns part their cells by widened spaces, not tabs, whose cost
// in Qt grows with the square of a row's cells, and a row too long for one
// line goes on in lines below: the time grows with the cells near the view.
// The same tables under an Arabic header, every other value English words
// and signs, have their cells read each in its own direction; the builder's
// time alone is measured beside the screen's.
#include "app/render/MarkdownAttributedStringBuilder.h"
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
// generated exports and sensor logs make them; the first row's last cell
// holds `longCell` KiB of words instead (a pasted log or note), when asked.
// With `rightToLeft` the header is Arabic and every other value reads from
// left to right against it ("ok 12!").
std::string wideTable(std::int64_t rows, std::int64_t columns, std::int64_t longCell, bool rightToLeft = false) {
    std::string text = "# Readings\n\n|";
    for (std::int64_t c = 0; c < columns; ++c) text += (rightToLeft ? " \u0642" : " s") + std::to_string(c) + " |";
    text += "\n|";
    for (std::int64_t c = 0; c < columns; ++c) text += "---|";
    text += "\n";
    for (std::int64_t r = 0; r < rows; ++r) {
        text += "|";
        for (std::int64_t c = 0; c < columns; ++c) {
            if (r == 0 && c + 1 == columns && longCell > 0) {
                const std::size_t end = text.size() + std::size_t(longCell) * 1024;
                for (std::int64_t word = 0; text.size() < end; ++word)
                    text += " w" + std::to_string(word * 7919 % 100000);
                text += " |";
                continue;
            }
            const std::string value = std::to_string((r * 7919 + c * 104729) % 1000);
            text += rightToLeft && c % 2 == 1 ? " ok " + value + "! |" : " " + value + " |";
        }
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
    const std::string text = wideTable(state.range(0), state.range(1), state.range(2), state.range(3) != 0);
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
        // The pointer moved down over the table: a hit test per place.
        timer.restart();
        for (int y = 0; y <= 400; y += 20) benchmark::DoNotOptimize(view->textView()->positionAt(QPoint(450, y)));
        state.counters["pointer_ms"] = double(timer.elapsed()) / 21;
        QScrollBar* sideways = view->textView()->horizontalScrollBar();
        timer.restart();
        sideways->setValue(sideways->maximum());
        const QImage right = view->textView()->viewport()->grab().toImage();
        benchmark::DoNotOptimize(right.constBits());
        state.counters["far_right_screen_ms"] = double(timer.elapsed());
    }
    state.counters["cells"] = double((state.range(0) + 1) * state.range(1));
}
BENCHMARK(BM_WideTableShown)
    ->Args({1, 30, 0, 0})
    ->Args({1, 100, 0, 0})
    ->Args({1, 1000, 0, 0})
    ->Args({1, 4000, 0, 0})
    ->Args({1, 20000, 0, 0})
    ->Args({100, 1000, 0, 0})
    ->Args({2000, 30, 0, 0})
    ->Args({2000, 100, 0, 0})
    ->Args({1, 3, 1024, 0})
    ->Args({100, 3, 64, 0})
    ->Args({1, 150000, 0, 0})
    ->Args({100, 1000, 0, 1})
    ->Args({2000, 30, 0, 1})
    ->Args({100, 3, 64, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// The builder alone, off the screen: the text and formats of the table.
void BM_WideTableBuilt(benchmark::State& state) {
    const std::string text = wideTable(state.range(0), state.range(1), 0, state.range(2) != 0);
    const auto environment = folivo::MarkdownAttributedStringBuilder::Environment::current();
    for (auto _ : state) {
        auto result = folivo::MarkdownAttributedStringBuilder::build(text, folivo::MarkdownTheme::githubLight,
                                                                     "atom-one-dark", std::nullopt, 16, 1.5,
                                                                     folivo::ImageLoadingPolicy::ask, environment);
        benchmark::DoNotOptimize(result.attributedString.get());
    }
    state.counters["cells"] = double((state.range(0) + 1) * state.range(1));
}
BENCHMARK(BM_WideTableBuilt)
    ->Args({2000, 30, 0})
    ->Args({2000, 30, 1})
    ->Args({100, 1000, 0})
    ->Args({100, 1000, 1})
    ->Args({1, 20000, 0})
    ->Args({1, 20000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
