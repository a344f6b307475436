// Building the styled text of synthetic documents of 100 KB, 1 MB and
// 12 MiB (headings, paragraphs with inline styles and links, lists, tables,
// code in named languages, blank lines), of a 1 MB one in Arabic and of
// ones with emoji: the builder alone, cold (every code block new to the
// highlighter's cache, every emoji new to the judgement of the fonts) and
// warm (a rebuild after a settings change); the time until a document's
// first screen is painted in a window; a document of photographs, idle and under load; and what an update
// costs when nothing that shapes the text changed.
#include "app/render/MarkdownAttributedStringBuilder.h"
#include "app/render/UnifiedMarkdownTextView.h"
#include "app/shell/ThemeManager.h"
#include "bench/app/ArabicDocument.h"
#include "bench/app/ProcessorLoad.h"
#include "platform/UserDefaults.h"
#include "platform/text/RichTextView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <unicode/uchar.h>

#include <functional>
#include <string>

namespace {

using folivo::MarkdownAttributedStringBuilder;

// Emoji shown as emoji by default, in code point order, `count` of them that
// no earlier call gave while there are such (then from the first again):
// each round of a benchmark judges what the fonts draw of its emoji anew, as
// a new process does.
std::vector<std::string> freshEmoji(std::size_t count) {
    static char32_t next = 0x1F300;
    std::vector<std::string> found;
    while (found.size() < count) {
        if (next >= 0x1FB00) next = 0x1F300;
        const char32_t c = next++;
        if (!u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI_PRESENTATION)) continue;
        found.push_back(QString::fromUcs4(&c, 1).toStdString());
    }
    return found;
}

// A document of about `bytes` UTF-8 bytes; `salt` makes its code new to the
// highlighter's cache. With emoji, its headings, paragraphs, list items and
// table cells hold them in turn, as a project's README does.
std::string syntheticDocument(std::size_t bytes, int salt, const std::vector<std::string>& emoji = {}) {
    std::size_t used = 0;
    const auto one = [&] { return emoji.empty() ? std::string() : " " + emoji[used++ % emoji.size()]; };
    static const char* const codeSamples[] = {
        "```python\ndef walk(root, depth=0):\n    found = []\n    for name in sorted(os.listdir(root)):\n"
        "        found.append(f\"{root}/{name}\")\n    return found  # %\n```\n",
        "```cpp\ntemplate <typename T>\nclass Ring {\npublic:\n    void push(const T& v) { items_[n_++ % 8] = v; }\n"
        "private:\n    std::array<T, 8> items_{};  // %\n};\n```\n",
        "```json\n{ \"name\": \"folivo\", \"themes\": [\"atom-one-dark\", \"github\"], \"n\": % }\n```\n",
    };
    std::string out;
    out.reserve(bytes + 4096);
    int section = 0;
    while (out.size() < bytes) {
        ++section;
        out += "## Section " + std::to_string(section) + one() + "\n\n";
        for (int p = 0; p < 4; ++p) {
            out += "Reading **Markdown**" + one() + " in a *native*" + one() +
                   " window with `inline code`, a [link](https://example.org/" + std::to_string(section) +
                   ") and enough words to wrap over more than one line in an ordinary window width.\n\n";
        }
        out += "- First item with **bold**" + one() + "\n- Second item with a [relative link](notes/plan.md)\n- Third" +
               one() + "\n\n";
        if (section % 3 == 0) {
            out += "| Name | Kind | Notes |\n|---|---|---|\n| alpha | one" + one() + " | *first* |\n| beta | two" + one() +
                   " | `second` |\n\n";
        }
        if (section % 2 == 0) {
            std::string code = codeSamples[section % 3];
            code.replace(code.find('%'), 1, std::to_string(salt) + "-" + std::to_string(section));
            out += code + "\n";
        }
        out += "---\n\n";
    }
    return out;
}

const std::string& document(std::size_t bytes) {
    static std::map<std::size_t, std::string> cache;
    auto& text = cache[bytes];
    if (text.empty()) text = syntheticDocument(bytes, 0);
    return text;
}

// A warm build of the text, again and again.
void buildWarm(benchmark::State& state, const std::string& text) {
    const auto environment = MarkdownAttributedStringBuilder::Environment::current();
    // The first build fills the highlighter's cache.
    MarkdownAttributedStringBuilder::build(text, folivo::MarkdownTheme::githubLight, "atom-one-dark", std::nullopt, 16,
                                           1.5, folivo::ImageLoadingPolicy::ask, environment);
    for (auto _ : state) {
        auto result =
            MarkdownAttributedStringBuilder::build(text, folivo::MarkdownTheme::githubLight, "atom-one-dark",
                                                   std::nullopt, 16, 1.5, folivo::ImageLoadingPolicy::ask, environment);
        benchmark::DoNotOptimize(result.attributedString.get());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}

void BM_BuildWarm(benchmark::State& state) {
    buildWarm(state, document(std::size_t(state.range(0))));
}
BENCHMARK(BM_BuildWarm)->Arg(100 * 1000)->Arg(1000 * 1000)->Arg(12 * 1024 * 1024)->Unit(benchmark::kMillisecond);

// The same in Arabic: every block right to left, a word in italics in each
// paragraph, whose letters the slanted face may lack.
void BM_BuildWarmRightToLeft(benchmark::State& state) {
    const std::string text = folivo::bench::syntheticArabicDocument(std::size_t(state.range(0)));
    buildWarm(state, text);
}
BENCHMARK(BM_BuildWarmRightToLeft)->Arg(1000 * 1000)->Unit(benchmark::kMillisecond);

// The same with emoji: what the fonts draw of them is judged in the first
// build, which fills the caches, as for the plain text's highlighting.
void BM_BuildWarmEmoji(benchmark::State& state) {
    static const std::string text = syntheticDocument(std::size_t(state.range(0)), 0, freshEmoji(80));
    buildWarm(state, text);
}
BENCHMARK(BM_BuildWarmEmoji)->Arg(1000 * 1000)->Unit(benchmark::kMillisecond);

// A note of about 10 KB (argument 1: with 80 emoji, each new to the
// process's judgement of the fonts, as in a new process; 0: the same note
// without them), its code known to the highlighter: the build a first
// screen waits for.
void BM_BuildNote(benchmark::State& state) {
    const auto environment = MarkdownAttributedStringBuilder::Environment::current();
    const bool withEmoji = state.range(0) == 1;
    MarkdownAttributedStringBuilder::build(syntheticDocument(10 * 1000, 0), folivo::MarkdownTheme::githubLight,
                                           "atom-one-dark", std::nullopt, 16, 1.5, folivo::ImageLoadingPolicy::ask,
                                           environment);
    for (auto _ : state) {
        state.PauseTiming();
        const std::string text = syntheticDocument(10 * 1000, 0, withEmoji ? freshEmoji(80) : std::vector<std::string>{});
        state.ResumeTiming();
        auto result =
            MarkdownAttributedStringBuilder::build(text, folivo::MarkdownTheme::githubLight, "atom-one-dark",
                                                   std::nullopt, 16, 1.5, folivo::ImageLoadingPolicy::ask, environment);
        benchmark::DoNotOptimize(result.attributedString.get());
    }
    state.SetLabel(withEmoji ? "80 emoji new to the process" : "no emoji");
}
BENCHMARK(BM_BuildNote)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BuildCold(benchmark::State& state) {
    const auto environment = MarkdownAttributedStringBuilder::Environment::current();
    int salt = 1;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string text = syntheticDocument(std::size_t(state.range(0)), salt++);
        state.ResumeTiming();
        auto result =
            MarkdownAttributedStringBuilder::build(text, folivo::MarkdownTheme::githubLight, "atom-one-dark",
                                                   std::nullopt, 16, 1.5, folivo::ImageLoadingPolicy::ask, environment);
        benchmark::DoNotOptimize(result.attributedString.get());
    }
}
BENCHMARK(BM_BuildCold)->Arg(100 * 1000)->Arg(1000 * 1000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A document of N diagrams, N formulas and N remote images, every one shown
// as a placeholder until it is finished.
void BM_BuildPlaceholders(benchmark::State& state) {
    std::string text;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        const std::string n = std::to_string(i);
        text += "```mermaid\ngraph TD\n  A" + n + " --> B\n```\n\n```math\nx^{" + n +
                "}\n```\n\n![Figure](https://example.org/" + n + ".png)\n\n";
    }
    const auto environment = MarkdownAttributedStringBuilder::Environment::current();
    for (auto _ : state) {
        auto result = MarkdownAttributedStringBuilder::build(text, folivo::MarkdownTheme::githubLight, "atom-one-dark",
                                                             std::nullopt, 16, 1.5, folivo::ImageLoadingPolicy::always,
                                                             environment);
        benchmark::DoNotOptimize(result.attributedString.get());
    }
}
BENCHMARK(BM_BuildPlaceholders)->Arg(300)->Unit(benchmark::kMillisecond);

// A document of a heading, a line and N photographs of 4000 x 3000 pixels
// (one file, named N times), built with every processor idle or busy
// (argument 1: 0 or 1): a photograph's place is measured from its file's
// header, never decoded in the build.
void BM_BuildWithPhotos(benchmark::State& state) {
    // Removed when the run ends.
    static const QTemporaryDir scratch;
    static const QString folder = [] {
        const QString path = scratch.path();
        QImage photo(4000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
            for (int x = 0; x < photo.width(); ++x) line[x] = qRgb(x / 16, y / 12, (x ^ y) & 0xff);
        }
        photo.save(path + QStringLiteral("/photo.jpg"), "JPEG", 85);
        return path;
    }();
    std::string text = "# Trip\n\nA line of text.\n\n";
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        text += "![Photo " + std::to_string(i) + "](photo.jpg)\n\nPhoto " + std::to_string(i) + ".\n\n";
    }
    const auto environment = MarkdownAttributedStringBuilder::Environment::current();
    const QUrl base = QUrl::fromLocalFile(folder);
    const folivo::bench::ProcessorLoad load(state.range(1) == 1);
    for (auto _ : state) {
        auto result =
            MarkdownAttributedStringBuilder::build(text, folivo::MarkdownTheme::githubLight, "atom-one-dark", base, 16,
                                                   1.5, folivo::ImageLoadingPolicy::always, environment);
        if (result.pendingLocalImages.size() != std::size_t(state.range(0)))
            state.SkipWithError("a photograph was not left for the view");
        benchmark::DoNotOptimize(result.attributedString.get());
    }
    state.SetLabel(state.range(1) == 1 ? "under load" : "idle");
}
BENCHMARK(BM_BuildWithPhotos)
    ->Args({0, 0})
    ->Args({20, 0})
    ->Args({0, 1})
    ->Args({20, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// From handing the text to a new window's view to its first painted screen;
// `makeText` gives each round's text.
void firstScreen(benchmark::State& state, const std::function<std::string()>& makeText) {
    folivo::ThemeManager settings(std::make_shared<folivo::platform::MemoryUserDefaults>());
    for (auto _ : state) {
        state.PauseTiming();
        const std::string text = makeText();
        QWidget window;
        window.resize(900, 1000);
        window.show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        auto* view = new folivo::UnifiedMarkdownTextView(settings, text, std::nullopt, {}, nullptr, &window);
        view->resize(window.size());
        view->show();
        // The first screen: the beginning of a long text shows while the rest
        // is built.
        while (view->textView()->document().characterCount() <= 1) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::usleep(200);
        }
        const QImage screen = view->textView()->viewport()->grab().toImage();
        benchmark::DoNotOptimize(screen.constBits());
        state.counters["first_screen_ms"] = double(timer.elapsed());
        while (view->appliedGeneration() == 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::usleep(200);
        }
        state.counters["whole_text_ms"] = double(timer.elapsed());
    }
}

void BM_FirstScreen(benchmark::State& state) {
    int salt = 100;
    firstScreen(state, [&] { return syntheticDocument(std::size_t(state.range(0)), salt++); });
}
BENCHMARK(BM_FirstScreen)
    ->Arg(1000 * 1000)
    ->Arg(12 * 1024 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

// The first screen of the same document with emoji, and of a note of about
// 10 KB with and without 80 emoji (argument 1 or 0), each round's emoji new
// to the process's judgement of the fonts, as in a new process.
void BM_FirstScreenEmoji(benchmark::State& state) {
    int salt = 200;
    firstScreen(state, [&] { return syntheticDocument(std::size_t(state.range(0)), salt++, freshEmoji(80)); });
}
BENCHMARK(BM_FirstScreenEmoji)->Arg(1000 * 1000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_FirstScreenNote(benchmark::State& state) {
    int salt = 300;
    const bool withEmoji = state.range(0) == 1;
    firstScreen(state, [&] {
        return syntheticDocument(10 * 1000, salt++, withEmoji ? freshEmoji(80) : std::vector<std::string>{});
    });
    state.SetLabel(withEmoji ? "80 emoji new to the process" : "no emoji");
}
BENCHMARK(BM_FirstScreenNote)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_FirstScreenRightToLeft(benchmark::State& state) {
    firstScreen(state, [&] { return folivo::bench::syntheticArabicDocument(std::size_t(state.range(0))); });
}
BENCHMARK(BM_FirstScreenRightToLeft)->Arg(1000 * 1000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// A settings change that does not shape the text (padding): no build, no
// pass over the text.
void BM_UpdateWithoutChange(benchmark::State& state) {
    folivo::ThemeManager settings(std::make_shared<folivo::platform::MemoryUserDefaults>());
    folivo::UnifiedMarkdownTextView view(settings, document(12 * 1024 * 1024), std::nullopt, {}, nullptr);
    while (view.appliedGeneration() == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const auto generation = view.renderGeneration();
    double padding = 10;
    for (auto _ : state) {
        settings.setHorizontalPadding(padding = padding > 50 ? 10 : padding + 1);
        view.updateView();
    }
    if (view.renderGeneration() != generation) state.SkipWithError("an unrelated setting started a build");
}
BENCHMARK(BM_UpdateWithoutChange)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {
void BM_ShowBuiltDocument(benchmark::State& state) {
    const std::string& text = document(std::size_t(state.range(0)));
    const auto environment = MarkdownAttributedStringBuilder::Environment::current();
    for (auto _ : state) {
        state.PauseTiming();
        auto result =
            MarkdownAttributedStringBuilder::build(text, folivo::MarkdownTheme::githubLight, "atom-one-dark",
                                                   std::nullopt, 16, 1.5, folivo::ImageLoadingPolicy::ask, environment);
        folivo::platform::RichTextView view;
        view.resize(900, 1000);
        view.show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        view.replaceDocument(std::move(result.attributedString));
        state.counters["replace_ms"] = double(timer.elapsed());
        const QImage screen = view.viewport()->grab().toImage();
        state.counters["paint_ms"] = double(timer.elapsed());
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(BM_ShowBuiltDocument)->Arg(1000 * 1000)->Arg(12 * 1024 * 1024)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace
