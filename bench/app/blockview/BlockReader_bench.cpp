// The block-view screen opening a document until its first screen is laid
// out: a long document of ordinary lines (12 MiB; only the blocks near the
// top get views), and one paragraph of a single line without a break
// opportunity (its layout must stay linear in its length).
#include "app/blockview/BlockListView.h"
#include "app/blockview/MarkdownReaderView.h"
#include "app/shell/ThemeManager.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QThread>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

std::string longDocument(std::size_t bytes) {
    std::string text;
    int section = 0;
    while (text.size() < bytes) {
        text += "## Section " + std::to_string(++section) + "\n\n";
        for (int p = 0; p < 6; ++p) {
            text +=
                "A paragraph with `inline code`, a [link](https://example.org) and enough words to wrap in a "
                "window of ordinary width.\n";
        }
        text += "\n```cpp\nint main() { return 0; }\n```\n\n";
    }
    return text;
}

std::string unbrokenLine(std::size_t bytes) {
    return std::string(bytes, 'x') + "\n";
}

void open(benchmark::State& state, const std::string& text) {
    folivo::ThemeManager settings(std::make_shared<folivo::platform::MemoryUserDefaults>());
    for (auto _ : state) {
        folivo::MarkdownReaderView view(folivo::MarkdownDocument(text), settings, std::nullopt);
        view.resize(900, 800);
        view.show();
        while (!view.isParsed()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        view.blockList()->layoutNow();
        benchmark::DoNotOptimize(view.blockList()->contentHeight());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}

void BM_OpenLongDocument(benchmark::State& state) {
    open(state, longDocument(std::size_t(state.range(0))));
}
BENCHMARK(BM_OpenLongDocument)->Arg(1 << 20)->Arg(12 << 20)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_OpenUnbrokenLine(benchmark::State& state) {
    open(state, unbrokenLine(std::size_t(state.range(0))));
}
BENCHMARK(BM_OpenUnbrokenLine)->Arg(256 << 10)->Arg(2 << 20)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
