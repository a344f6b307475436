// Opening long documents made from real Markdown (1, 12 and 48 MiB), and one
// line of 15 MB, as a reader opens a file: the time until the document
// screen shows its first screen, the time until the whole text is in the
// view, the longest the event loop went without turning meanwhile
// ("worst_stall_ms") and while the reader then shows the table of contents,
// goes to the end, types a word to find and goes back to the start
// ("worst_stall_reading_ms"), and the peak memory of the process, each size
// in a fresh process of its own; beside them the time and peak memory of
// cmark turning the same file into HTML.
//
// The benchmark runs itself as the child: `LargeDocument_bench --open FILE`
// opens FILE in a document screen and prints what it measured.
#include "app/blockview/SearchBar.h"
#include "app/document/MarkdownDocument.h"
#include "app/render/MarkdownReaderViewUnified.h"
#include "app/render/UnifiedMarkdownTextView.h"
#include "app/shell/ThemeManager.h"
#include "platform/UserDefaults.h"
#include "platform/text/RichTextView.h"
#include "tests/support/LargeMarkdown.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct ChildRun {
    int status = -1;
    double wallMs = 0;
    double peakMiB = 0;
    std::string output;
};

// Runs a program, its standard output captured (or thrown away), and reports
// its exit status, wall time and peak resident memory.
std::optional<ChildRun> run(const std::vector<std::string>& arguments, bool capture) {
    int pipeFds[2] = {-1, -1};
    if (capture && ::pipe(pipeFds) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (capture) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (capture) ::close(pipeFds[1]);
    if (spawned != 0) {
        if (capture) ::close(pipeFds[0]);
        return std::nullopt;
    }
    ChildRun result;
    if (capture) {
        char buffer[4096];
        for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            result.output.append(buffer, std::size_t(n));
        ::close(pipeFds[0]);
    }
    struct rusage usage {};
    if (::wait4(pid, &result.status, 0, &usage) != pid) return std::nullopt;
    result.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    result.peakMiB = double(usage.ru_maxrss) / 1024.0;
    return result;
}

// A file of the benchmark's own, written once per run.
const std::string& benchFile(const QString& name, const std::function<std::string()>& text) {
    static QTemporaryDir folder;
    static std::map<QString, std::string> files;
    std::string& path = files[name];
    if (path.empty()) {
        path = folder.filePath(name).toStdString();
        std::ofstream(path, std::ios::binary) << text();
    }
    return path;
}

// The document of a size.
const std::string& documentFile(std::size_t mib) {
    return benchFile(QStringLiteral("large-%1.md").arg(mib),
                     [mib] { return folivo::testing::largeMarkdown(mib << 20); });
}

// One line of 15 MB under a heading: a pasted log, minified JSON.
const std::string& oneLineFile() {
    return benchFile(QStringLiteral("one-line.md"), [] {
        std::string text = "# T\n";
        text.reserve(16 << 20);
        for (int i = 0; i < 3 << 20; ++i) text += "word ";
        return text + "quokkaprism ends it";
    });
}

std::string selfPath() {
    char buffer[4096];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, std::size_t(length)) : std::string();
}

double valueOf(const std::string& output, const std::string& key) {
    const std::size_t at = output.find(key + "=");
    if (at == std::string::npos) return -1;
    return std::strtod(output.c_str() + at + key.size() + 1, nullptr);
}

// Opens `file` (of `mib` MiB) in a child and reports what it measured.
void openInChild(benchmark::State& state, const std::string& file, double mib) {
    for (auto _ : state) {
        const auto cmark = run({"cmark", file}, false);
        const auto folivo = run({selfPath(), "--open", file}, true);
        if (!folivo || !WIFEXITED(folivo->status) || WEXITSTATUS(folivo->status) != 0) {
            state.SkipWithError("the document screen did not open the file");
            return;
        }
        const double firstScreen = valueOf(folivo->output, "first_screen_ms");
        const double wholeText = valueOf(folivo->output, "whole_text_ms");
        state.SetIterationTime(wholeText / 1000.0);
        state.counters["first_screen_ms"] = firstScreen;
        state.counters["whole_text_ms"] = wholeText;
        state.counters["worst_stall_ms"] = valueOf(folivo->output, "worst_stall_ms");
        state.counters["worst_stall_reading_ms"] = valueOf(folivo->output, "worst_stall_reading_ms");
        state.counters["peak_MiB"] = folivo->peakMiB;
        state.counters["peak_per_file_size"] = folivo->peakMiB / mib;
        if (cmark && WIFEXITED(cmark->status) && WEXITSTATUS(cmark->status) == 0) {
            state.counters["cmark_ms"] = cmark->wallMs;
            state.counters["cmark_peak_MiB"] = cmark->peakMiB;
            state.counters["whole_text_per_cmark"] = wholeText / cmark->wallMs;
        } else {
            state.SetLabel("cmark not found");
        }
    }
}
void BM_OpenLargeDocument(benchmark::State& state) {
    const std::size_t mib = std::size_t(state.range(0));
    openInChild(state, documentFile(mib), double(mib));
}
BENCHMARK(BM_OpenLargeDocument)
    ->Arg(1)
    ->Arg(12)
    ->Arg(48)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_OpenOneLongLine(benchmark::State& state) {
    const std::string& file = oneLineFile();
    openInChild(state, file, double(std::ifstream(file, std::ios::binary | std::ios::ate).tellg()) / (1 << 20));
}
BENCHMARK(BM_OpenOneLongLine)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The longest the event loop goes without turning, from `start` on: a timer
// of a short period, and the longest gap between its firings less the
// period.
class StallWatch {
public:
    StallWatch() {
        timer_.setInterval(kPeriodMs);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.elapsed();
            worstGapMs_ = std::max(worstGapMs_, now - last_);
            last_ = now;
        });
        clock_.start();
    }
    void start() {
        worstGapMs_ = 0;
        last_ = clock_.elapsed();
        timer_.start();
    }
    qint64 worstStallMs() const { return std::max<qint64>(0, worstGapMs_ - kPeriodMs); }

private:
    static constexpr int kPeriodMs = 10;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 worstGapMs_ = 0;
};

// The child: opens a file as a document window does and reports when its
// first screen and its whole text are shown.
int openDocument(int argc, char** argv, const char* file) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    folivo::ThemeManager settings(std::make_shared<folivo::platform::MemoryUserDefaults>());
    QElapsedTimer clock;
    clock.start();
    folivo::MarkdownDocument document = folivo::MarkdownDocument::read(file);
    QWidget window;
    window.resize(980, 780);
    auto* screen = new folivo::MarkdownReaderViewUnified(std::move(document), settings, std::nullopt, &window);
    screen->resize(window.size());
    window.show();
    folivo::platform::RichTextView& view = *screen->textView()->textView();
    const auto waitFor = [](const auto& done) {
        while (!done()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::usleep(200);
        }
    };
    // What the last step posted (layouts, scrolls, the contents' batches)
    // is handled.
    const auto settle = [] {
        for (int i = 0; i < 50; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    };
    StallWatch stalls;
    waitFor([&] { return !view.document().isEmpty(); });
    // The first screen is painted.
    view.viewport()->repaint();
    const qint64 firstScreen = clock.elapsed();
    stalls.start();
    waitFor([&] { return screen->isTextShown(); });
    view.viewport()->repaint();
    const qint64 wholeText = clock.elapsed();
    const qint64 buildStall = stalls.worstStallMs();

    // The reader at work: the contents beside the text, the end of the
    // text, a word typed into the find bar a key at a time (each key
    // searches the whole text), the start again.
    stalls.start();
    settings.setShowTableOfContents(true);
    settle();
    view.scrollToEnd();
    settle();
    screen->setSearchVisible(true);
    for (const char key : std::string("quokkaprismx")) {
        screen->searchBar()->field()->insert(QString(QChar(key)));
        settle();
    }
    screen->setSearchVisible(false);
    view.scrollToStart();
    settle();
    std::printf("first_screen_ms=%lld whole_text_ms=%lld worst_stall_ms=%lld worst_stall_reading_ms=%lld\n",
                static_cast<long long>(firstScreen), static_cast<long long>(wholeText),
                static_cast<long long>(buildStall), static_cast<long long>(stalls.worstStallMs()));
    std::fflush(stdout);
    // Leaving frees nothing a measurement needs.
    std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (argc == 3 && std::strcmp(argv[1], "--open") == 0) return openDocument(argc, argv, argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
