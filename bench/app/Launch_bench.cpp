// Launching the reader as a user does, on generated documents of 50 KB,
// 1 MiB, 12 MiB and 48 MiB and on real Markdown of 12 MiB and 48 MiB (every
// Markdown file that the npm packages of resources/ and /usr/share/doc hold,
// concatenated, as often as it takes), under the offscreen platform: launch
// to the window, to the first painted text and to the whole text in the view,
// the peak and settled resident memory (the settled figure with that of the
// processes it started: the formula helper and the web engine's), the
// processor time spent while it settles and the longest the event loop
// waited; beside it cmark turning the same file into HTML. Then how long a
// formula on the first screen takes to reach the screen (its pixels grabbed
// from the screen where it stands), offscreen and on an X display (run the
// benchmark under xvfb-run for that row), and how long a first screen of a
// heading, a line and a diagram takes with and without twenty photographs
// further down, idle and with every processor busy, and how long the first
// text of a README with emoji, of a page of emoji and of an Arabic note with
// words in italics takes beside the same notes without, idle and busy; then
// `folivo --summary` and `--version` beside cmark, and the Qt-free stages of
// opening the same files, each apart.
//
// The program reports its milestones through FOLIVO_STARTUP_TRACE (see
// app/shell/StartupTrace.h); each launch is a fresh process with fresh
// settings.
#include "app/document/FrontMatter.h"
#include "app/document/MarkdownBlockParser.h"
#include "app/document/MarkdownContentParser.h"
#include "app/document/MarkdownDocument.h"
#include "bench/app/ProcessorLoad.h"
#include "tests/support/LargeMarkdown.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QString>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// How long the program may run at most, and how long it settles after its
// whole text is shown before it reports its memory.
constexpr auto kLaunchLimit = std::chrono::seconds(300);
constexpr int kSettleMs = 3000;

std::int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct ChildRun {
    int status = -1;
    double wallMs = 0;
    double peakMiB = -1;
    std::int64_t startNs = 0;
    std::string output;
};

// The peak resident memory of a traced process stopped at its exit, while its
// memory is still there. (The usage wait4 reports counts the memory of the
// benchmark itself, which the child shared until it started the program.)
double peakAtExit(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) != 0) continue;
        return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return -1;
}

// Runs a program with extra environment variables, its standard output
// captured, and reports its exit status, wall time and peak resident memory.
// A program that runs past the limit is killed.
// With `stopAt`, the program is killed as soon as its output holds a line
// with that text.
std::optional<ChildRun> run(const std::vector<std::string>& arguments,
                            const std::map<std::string, std::string>& environment = {},
                            const std::string& stopAt = {}) {
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e) {
        const std::string variable(*e);
        if (!environment.count(variable.substr(0, variable.find('=')))) variables.push_back(variable);
    }
    for (const auto& [key, value] : environment) variables.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    if (::pipe(pipeFds) != 0) return std::nullopt;
    ChildRun result;
    result.startNs = steadyNs();
    const pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::dup2(pipeFds[1], STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDERR_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        ::execvpe(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The output is read on a thread of its own while the process is traced.
    std::thread reader([&result, &stopAt, pid, fd = pipeFds[0]] {
        char buffer[4096];
        bool stopped = false;
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
            result.output.append(buffer, std::size_t(n));
            const std::size_t found = stopAt.empty() ? std::string::npos : result.output.find(stopAt);
            // The whole line, so that its value can be read.
            if (!stopped && found != std::string::npos && result.output.find('\n', found) != std::string::npos) {
                stopped = true;
                ::kill(pid, SIGKILL);
            }
        }
    });
    const auto deadline = std::chrono::steady_clock::now() + kLaunchLimit;
    bool started = false;
    for (;;) {
        int status = 0;
        const pid_t waited = ::waitpid(pid, &status, WNOHANG);
        if (waited == 0) {
            if (std::chrono::steady_clock::now() > deadline) ::kill(pid, SIGKILL);
            ::usleep(500);
            continue;
        }
        if (waited != pid) break;
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            result.status = status;
            break;
        }
        if (!WIFSTOPPED(status)) continue;
        int signal = WSTOPSIG(status);
        if (!started && signal == SIGTRAP) {
            // Stopped at the start of the program: from now on its exit stops it.
            started = true;
            ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
            signal = 0;
        } else if (signal == SIGTRAP && (status >> 16) == PTRACE_EVENT_EXIT) {
            result.peakMiB = peakAtExit(pid);
            signal = 0;
        }
        ::ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(std::intptr_t(signal)));
    }
    result.wallMs = double(steadyNs() - result.startNs) / 1e6;
    reader.join();
    ::close(pipeFds[0]);
    return result;
}

bool succeeded(const std::optional<ChildRun>& run) {
    return run && WIFEXITED(run->status) && WEXITSTATUS(run->status) == 0;
}

// The value of a "folivo-trace NAME VALUE" line, when there is one.
std::optional<std::int64_t> traced(const std::string& output, const std::string& name) {
    const std::string key = "folivo-trace " + name + " ";
    const std::size_t at = output.find(key);
    if (at == std::string::npos) return std::nullopt;
    std::int64_t value = 0;
    const char* begin = output.data() + at + key.size();
    if (std::from_chars(begin, output.data() + output.size(), value).ec != std::errc()) return std::nullopt;
    return value;
}

constexpr std::int64_t kSizes[] = {50 * 1000, 1 << 20, 12 << 20, 48 << 20};

std::string sizeLabel(std::int64_t bytes) {
    return bytes % (1 << 20) == 0 ? std::to_string(bytes >> 20) + " MiB" : std::to_string(bytes / 1000) + " KB";
}

// A private folder for the run: the documents, and the settings the
// program would otherwise read and write in the user's home. Removed when
// the run ends: its documents and photographs take some 200 MB.
const std::filesystem::path& scratch() {
    struct Folder {
        std::filesystem::path path = "/tmp";
        bool made = false;
        Folder() {
            std::string pattern = (std::filesystem::temp_directory_path() / "folivo-launch-XXXXXX").string();
            if (const char* folder = ::mkdtemp(pattern.data())) {
                path = folder;
                made = true;
            }
        }
        // Only a folder of its own, never the fallback.
        ~Folder() {
            std::error_code ignored;
            if (made) std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

// The document of a size, written once per run.
const std::string& documentFile(std::int64_t bytes) {
    static std::map<std::int64_t, std::string> files;
    std::string& path = files[bytes];
    if (path.empty()) {
        path = (scratch() / ("document-" + std::to_string(bytes) + ".md")).string();
        std::ofstream(path, std::ios::binary) << folivo::testing::largeMarkdown(std::size_t(bytes));
    }
    return path;
}

// Every Markdown file under the folders, in the order of their paths.
std::string realMarkdownCorpus() {
    std::vector<std::filesystem::path> files;
    for (const char* folder : {FOLIVO_SOURCE_DIR "/resources/node_modules", "/usr/share/doc"}) {
        std::error_code error;
        std::filesystem::recursive_directory_iterator it(folder, error), end;
        for (; !error && it != end; it.increment(error)) {
            const std::string extension = it->path().extension().string();
            if (it->is_regular_file(error) && (extension == ".md" || extension == ".markdown")) {
                files.push_back(it->path());
            }
        }
    }
    std::sort(files.begin(), files.end());
    std::string corpus;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        corpus.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        corpus += "\n\n";
    }
    return corpus;
}

// Real Markdown of a size: the corpus repeated, cut after a line break.
const std::string& realDocumentFile(std::int64_t bytes) {
    static const std::string corpus = realMarkdownCorpus();
    static std::map<std::int64_t, std::string> files;
    std::string& path = files[bytes];
    if (path.empty() && !corpus.empty()) {
        std::string text;
        text.reserve(std::size_t(bytes));
        while (text.size() < std::size_t(bytes)) text.append(corpus, 0, std::size_t(bytes) - text.size());
        const std::size_t lineEnd = text.rfind('\n');
        if (lineEnd != std::string::npos) text.resize(lineEnd + 1);
        path = (scratch() / ("real-" + std::to_string(bytes) + ".md")).string();
        std::ofstream(path, std::ios::binary) << text;
    }
    return path;
}

std::map<std::string, std::string> programEnvironment() {
    const std::string home = (scratch() / "home").string();
    std::filesystem::create_directories(home + "/runtime");
    std::filesystem::permissions(home + "/runtime", std::filesystem::perms::owner_all);
    return {
        {"QT_QPA_PLATFORM", "offscreen"},      {"QTWEBENGINE_DISABLE_SANDBOX", "1"}, {"HOME", home},
        {"XDG_CONFIG_HOME", home + "/config"}, {"XDG_CACHE_HOME", home + "/cache"},  {"XDG_DATA_HOME", home + "/data"},
        {"XDG_RUNTIME_DIR", home + "/runtime"}};
}

void addCmark(benchmark::State& state, const std::string& file, double folivoMs) {
    const auto cmark = run({"cmark", file});
    if (!succeeded(cmark)) {
        state.SetLabel("cmark not found");
        return;
    }
    state.counters["cmark_ms"] = cmark->wallMs;
    state.counters["cmark_peak_MiB"] = cmark->peakMiB;
    state.counters["per_cmark"] = folivoMs / cmark->wallMs;
}

void launchAndReport(benchmark::State& state, const std::string& file, std::int64_t bytes, const std::string& label) {
    auto environment = programEnvironment();
    environment["FOLIVO_STARTUP_TRACE"] = std::to_string(kSettleMs);
    for (auto _ : state) {
        const auto folivo = run({FOLIVO_PROGRAM, file}, environment);
        const auto since = [&](const char* name) -> double {
            const auto at = traced(folivo->output, name);
            return at ? double(*at - folivo->startNs) / 1e6 : -1;
        };
        if (!succeeded(folivo) || !traced(folivo->output, "whole_text")) {
            state.SkipWithError("the reader did not show the whole text");
            return;
        }
        const double wholeText = since("whole_text");
        state.SetIterationTime(wholeText / 1000.0);
        state.counters["window_ms"] = since("window");
        state.counters["first_text_ms"] = since("first_text");
        state.counters["whole_text_ms"] = wholeText;
        const double peak = folivo->peakMiB;
        const double reader = double(traced(folivo->output, "settled_rss_kib").value_or(-1)) / 1024.0;
        // The processes the reader started (the formula helper and the web
        // engine's processes), and the helper's own peak.
        const double children = double(traced(folivo->output, "children_rss_kib").value_or(0)) / 1024.0;
        // What the reader holds once settled, the processes it started
        // included: they are there because of it.
        const double settled = reader + std::max(children, 0.0);
        state.counters["peak_MiB"] = peak;
        state.counters["settled_MiB"] = settled;
        state.counters["reader_settled_MiB"] = reader;
        // Bytes held per byte of Markdown above the first 100 MB.
        state.counters["settled_extra_per_byte"] = (settled - 100e6 / (1 << 20)) * double(1 << 20) / double(bytes);
        state.counters["children_MiB"] = children;
        state.counters["helper_peak_MiB"] = double(traced(folivo->output, "helper_peak_rss_kib").value_or(-1)) / 1024.0;
        state.counters["settle_cpu_ms"] = double(traced(folivo->output, "settle_cpu_ms").value_or(-1));
        state.counters["worst_gap_ms"] = double(traced(folivo->output, "worst_gap_ms").value_or(-1));
        addCmark(state, file, wholeText);
        state.SetLabel(label);
    }
}

void BM_Launch(benchmark::State& state) {
    const std::int64_t bytes = state.range(0);
    launchAndReport(state, documentFile(bytes), bytes, sizeLabel(bytes));
}

// The same on real Markdown, whose pictures, tables and long changelogs the
// generated text does not have in the same measure.
void BM_LaunchRealMarkdown(benchmark::State& state) {
    const std::int64_t bytes = state.range(0);
    const std::string& file = realDocumentFile(bytes);
    if (file.empty()) {
        state.SkipWithError("no Markdown files found to make the document of");
        return;
    }
    launchAndReport(state, file, bytes, "real " + sizeLabel(bytes));
}

// A short document whose first screen holds a formula (and a diagram below
// it), launched on the offscreen platform (argument 0) and on the X display
// the benchmark runs on (argument 1): from launch to the first formula drawn,
// and from the first text to it. The program is stopped once the formula is
// drawn; one that never draws it ends after its settling time and fails.
void BM_FirstFormula(benchmark::State& state) {
    const bool onX = state.range(0) == 1;
    const char* display = std::getenv("DISPLAY");
    if (onX && (!display || !*display)) {
        state.SkipWithError("no X display: run the benchmark under xvfb-run");
        return;
    }
    const std::string file = (scratch() / "formula.md").string();
    std::ofstream(file, std::ios::binary) << "# Formulas\n\nThe area under the curve:\n\n"
                                             "```math\n\\int_0^1 x^2 \\, dx = \\frac{1}{3}\n```\n\n"
                                             "```mermaid\nflowchart LR\n    A[Open] --> B{Markdown?}\n"
                                             "    B -->|yes| C[Read it]\n```\n\n"
                                          << folivo::testing::largeMarkdown(20 * 1000);
    auto environment = programEnvironment();
    if (onX) environment["QT_QPA_PLATFORM"] = "xcb";
    // Long enough for a formula that waits for a stage's time-out.
    environment["FOLIVO_STARTUP_TRACE"] = "30000";
    for (auto _ : state) {
        const auto folivo = run({FOLIVO_PROGRAM, file}, environment, "folivo-trace first_formula ");
        const auto at = [&](const char* name) { return traced(folivo ? folivo->output : std::string(), name); };
        if (!folivo || !at("first_formula") || !at("first_text") || !at("first_formula_picture")) {
            state.SkipWithError("the screen showed no formula");
            return;
        }
        const double formulaMs = double(*at("first_formula") - folivo->startNs) / 1e6;
        state.SetIterationTime(formulaMs / 1000.0);
        state.counters["first_text_ms"] = double(*at("first_text") - folivo->startNs) / 1e6;
        state.counters["first_formula_ms"] = formulaMs;
        state.counters["formula_after_text_ms"] = double(*at("first_formula") - *at("first_text")) / 1e6;
        // From the picture put in the text to its pixels on the screen.
        state.counters["screen_after_picture_ms"] = double(*at("first_formula") - *at("first_formula_picture")) / 1e6;
        state.SetLabel(onX ? "X display" : "offscreen");
    }
}

// Photographs of 4000 x 3000 pixels, written once per run: a gradient under
// grain, so that decoding one is the work a real photograph's is (about
// 3 MB each). The grain comes from a fixed sequence: every run writes the
// same files.
std::vector<std::string> photoFiles(int count) {
    static std::vector<std::string> files;
    while (int(files.size()) < count) {
        const int index = int(files.size());
        QImage photo(4000, 3000, QImage::Format_RGB32);
        std::uint32_t noise = 0x9E3779B9u + std::uint32_t(index) * 7919u;
        for (int y = 0; y < photo.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
            for (int x = 0; x < photo.width(); ++x) {
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                const int grain = int(noise & 31) - 16;
                line[x] = qRgb(std::clamp(x / 16 + grain + index * 5, 0, 255), std::clamp(y / 12 + grain, 0, 255),
                               std::clamp(160 + grain - x / 40, 0, 255));
            }
        }
        const std::string name = "photo-" + std::to_string(index + 1) + ".jpg";
        const std::string path = (scratch() / name).string();
        if (!photo.save(QString::fromStdString(path), "JPEG", 85)) return {};
        files.push_back(name);
    }
    return {files.begin(), files.begin() + count};
}

// A document whose first screen holds a heading, a line of text and a short
// flowchart, with twenty photographs of 4000 x 3000 pixels further down
// (argument 0: 20 or 0 photographs), launched idle or with every processor
// busy (argument 1: 1 or 0): from launch to its text, to its diagram on the
// screen (pixels grabbed from the screen where it stands), and to both, the
// first screen complete. The program is stopped once the diagram is drawn.
void BM_FirstScreen(benchmark::State& state) {
    const int photos = int(state.range(0));
    const bool loaded = state.range(1) == 1;
    const std::vector<std::string> files = photoFiles(photos);
    if (int(files.size()) != photos) {
        state.SkipWithError("the photographs could not be written");
        return;
    }
    std::string text =
        "# Trip notes\n\nThe route we took, harbour to island, and what we saw on the way.\n\n"
        "```mermaid\nflowchart LR\n    A[Home] --> B[Harbour]\n    B --> C{Ferry?}\n    C -->|yes| D[Island]\n"
        "    C -->|no| E[Wait]\n```\n\n";
    for (int i = 0; i < 12; ++i) {
        text += "Day " + std::to_string(i + 1) +
                ": we walked along the shore in the morning, read in the shade after lunch and wrote these notes "
                "in the evening, when the light over the water turned from white to gold and then to grey.\n\n";
    }
    for (int i = 0; i < photos; ++i) {
        text += "![Photo " + std::to_string(i + 1) + "](" + files[std::size_t(i)] + ")\n\nPhoto " +
                std::to_string(i + 1) + " of the trip.\n\n";
    }
    const std::string file = (scratch() / ("first-screen-" + std::to_string(photos) + ".md")).string();
    std::ofstream(file, std::ios::binary) << text;
    auto environment = programEnvironment();
    environment["FOLIVO_STARTUP_TRACE"] = "30000";
    for (auto _ : state) {
        std::optional<ChildRun> folivo;
        {
            const folivo::bench::ProcessorLoad load(loaded);
            folivo = run({FOLIVO_PROGRAM, file}, environment, "folivo-trace first_diagram ");
        }
        const auto at = [&](const char* name) { return traced(folivo ? folivo->output : std::string(), name); };
        if (!folivo || !at("first_text") || !at("first_diagram")) {
            state.SkipWithError("the screen showed no diagram");
            return;
        }
        const double textMs = double(*at("first_text") - folivo->startNs) / 1e6;
        const double diagramMs = double(*at("first_diagram") - folivo->startNs) / 1e6;
        const double firstScreenMs = std::max(textMs, diagramMs);
        state.SetIterationTime(firstScreenMs / 1000.0);
        state.counters["first_text_ms"] = textMs;
        state.counters["first_diagram_ms"] = diagramMs;
        state.counters["first_screen_ms"] = firstScreenMs;
        state.SetLabel(std::to_string(photos) + " photos" + (loaded ? ", under load" : ""));
    }
}

// Notes of the kinds a reader opens first, each beside the same note
// without what it is measured for: a project README of about 250 lines
// with "✅", "❌", "🎉" and "⚡" in its headings, tables and lists; a page of
// 80 emoji (faces, animals, people joined by ZWJ, flags, keycaps) in
// paragraphs, tables and italics; a note in Arabic with a word in italics
// in each line. `marked` false gives the note with every emoji taken out, or
// its Arabic words upright.
std::string firstNote(int kind, bool marked) {
    const auto pick = [](const char* const* list, std::size_t size, std::size_t i) { return std::string(list[i % size]); };
    std::string text;
    if (kind == 0) {
        static const char* const marks[] = {"\u2705", "\u274c", "\U0001f389", "\u26a1"};
        const auto mark = [&](std::size_t i) { return marked ? " " + pick(marks, 4, i) : std::string(); };
        text = "# Project" + mark(2) + "\n\nA fast" + mark(3) + " reader for notes and folders of them.\n\n";
        for (std::size_t section = 0; section < 18; ++section) {
            text += "## Section " + std::to_string(section + 1) + mark(3) + "\n\nWhat this part does, and why it "
                    "matters to the people who read the notes every day.\n\n| Feature | Linux | Mac |\n|---|---|---|\n";
            for (std::size_t row = 0; row < 4; ++row)
                text += "| feature " + std::to_string(row) + " |" + mark(row) + " |" + mark(row + 1) + " |\n";
            text += "\n";
            for (std::size_t item = 0; item < 3; ++item)
                text += "-" + mark(item) + " An item that says what was done, in a few words.\n";
            text += "\n**Done**" + mark(2) + " and checked on every platform.\n\n";
        }
    } else if (kind == 1) {
        static const char* const emoji[] = {
            "\U0001f600", "\U0001f603", "\U0001f604", "\U0001f601", "\U0001f606", "\U0001f605", "\U0001f923",
            "\U0001f602", "\U0001f642", "\U0001f643", "\U0001f609", "\U0001f60a", "\U0001f607", "\U0001f970",
            "\U0001f60d", "\U0001f929", "\U0001f618", "\U0001f60b", "\U0001f61b", "\U0001f914", "\U0001f436",
            "\U0001f431", "\U0001f42d", "\U0001f439", "\U0001f430", "\U0001f98a", "\U0001f43b", "\U0001f43c",
            "\U0001f428", "\U0001f42f", "\U0001f981", "\U0001f42e", "\U0001f437", "\U0001f438", "\U0001f435",
            "\U0001f414", "\U0001f468\u200d\U0001f469\u200d\U0001f467", "\U0001f469\u200d\U0001f4bb",
            "\U0001f468\u200d\U0001f680", "\U0001f9d1\u200d\U0001f373", "\U0001f469\u200d\U0001f52c",
            "\U0001f3f3\ufe0f\u200d\U0001f308", "\U0001f468\u200d\U0001f468\u200d\U0001f466",
            "\U0001f9d1\u200d\U0001f91d\u200d\U0001f9d1", "\U0001f43b\u200d\u2744\ufe0f",
            "\U0001f3c3\u200d\u2640\ufe0f", "\U0001f469\u200d\U0001f692", "\U0001f468\u200d\U0001f3a8",
            "\U0001f1eb\U0001f1f7", "\U0001f1e9\U0001f1ea", "\U0001f1ef\U0001f1f5", "\U0001f1fa\U0001f1f8",
            "\U0001f1ec\U0001f1e7", "\U0001f1ee\U0001f1f9", "\U0001f1ea\U0001f1f8", "\U0001f1e7\U0001f1f7",
            "\U0001f1e8\U0001f1e6", "\U0001f1ee\U0001f1f3", "\U0001f1f0\U0001f1f7", "\U0001f1f3\U0001f1f1",
            "\U0001f1f8\U0001f1ea", "\U0001f1f3\U0001f1f4", "\U0001f1eb\U0001f1ee", "\U0001f1f5\U0001f1f1",
            "1\ufe0f\u20e3", "2\ufe0f\u20e3", "3\ufe0f\u20e3", "4\ufe0f\u20e3", "5\ufe0f\u20e3", "6\ufe0f\u20e3",
            "7\ufe0f\u20e3", "8\ufe0f\u20e3", "9\ufe0f\u20e3", "0\ufe0f\u20e3", "#\ufe0f\u20e3", "*\ufe0f\u20e3",
            "\U0001f51f", "\U0001f170\ufe0f", "\U0001f197", "\u00a9\ufe0f"};
        const auto one = [&](std::size_t i) { return marked ? pick(emoji, std::size(emoji), i) : std::string("x"); };
        text = "# Emoji\n\n";
        for (std::size_t group = 0; group < 5; ++group) {
            text += "## Group " + std::to_string(group + 1) + "\n\n";
            for (std::size_t i = 0; i < 16; ++i) text += one(group * 16 + i) + " ";
            text += "\n\n| a | b | c | d |\n|---|---|---|---|\n";
            for (std::size_t row = 0; row < 4; ++row) {
                text += "|";
                for (std::size_t column = 0; column < 4; ++column) text += " " + one(group * 16 + row * 4 + column) + " |";
                text += "\n";
            }
            text += "\n*" + one(group * 16) + " " + one(group * 16 + 1) + "* and **" + one(group * 16 + 2) + "**\n\n";
        }
    } else {
        const std::string word = "\u0623\u0635\u064a\u0644\u0629";
        const std::string slanted = marked ? "*" + word + "*" : word;
        text = "# \u0645\u0644\u0627\u062d\u0638\u0627\u062a\n\n";
        for (std::size_t line = 0; line < 120; ++line)
            text += "\u0642\u0631\u0627\u0621\u0629 \u0627\u0644\u0645\u0644\u0627\u062d\u0638\u0627\u062a " + slanted +
                    " \u0641\u064a \u0646\u0627\u0641\u0630\u0629 \u0648\u0627\u062d\u062f\u0629 " +
                    std::to_string(line) + ".\n\n";
    }
    return text;
}

// From launch to the first painted text of a note (argument 0: the README,
// the page of emoji or the Arabic note; argument 1: with its emoji or
// italics, or without; argument 2: idle or with every processor busy), and
// from the window's first paint to it: the first screen of a note with
// emoji or italic Arabic should come as soon as the same note's without.
// What the fonts draw is judged in each new process as a user's first
// document judges it. The program is stopped at its first text.
void BM_FirstTextOfANote(benchmark::State& state) {
    const int kind = int(state.range(0));
    const bool marked = state.range(1) == 1, loaded = state.range(2) == 1;
    static const char* const names[] = {"README", "emoji page", "Arabic note"};
    const std::string file =
        (scratch() / ("note-" + std::to_string(kind) + (marked ? "-marked" : "-plain") + ".md")).string();
    std::ofstream(file, std::ios::binary) << firstNote(kind, marked);
    auto environment = programEnvironment();
    environment["FOLIVO_STARTUP_TRACE"] = "30000";
    for (auto _ : state) {
        std::optional<ChildRun> folivo;
        {
            const folivo::bench::ProcessorLoad load(loaded);
            folivo = run({FOLIVO_PROGRAM, file}, environment, "folivo-trace first_text ");
        }
        const auto at = [&](const char* name) { return traced(folivo ? folivo->output : std::string(), name); };
        if (!folivo || !at("first_text") || !at("window")) {
            state.SkipWithError("the screen showed no text");
            return;
        }
        const double textMs = double(*at("first_text") - folivo->startNs) / 1e6;
        state.SetIterationTime(textMs / 1000.0);
        state.counters["first_text_ms"] = textMs;
        state.counters["window_to_text_ms"] = double(*at("first_text") - *at("window")) / 1e6;
        state.SetLabel(std::string(names[kind]) + (marked ? (kind == 2 ? ", italics" : ", emoji") : ", plain") +
                       (loaded ? ", under load" : ""));
    }
}

void BM_Summary(benchmark::State& state) {
    const std::int64_t bytes = state.range(0);
    const std::string& file = documentFile(bytes);
    for (auto _ : state) {
        const auto folivo = run({FOLIVO_PROGRAM, "--summary", file}, programEnvironment());
        if (!succeeded(folivo)) {
            state.SkipWithError("folivo --summary failed");
            return;
        }
        state.SetIterationTime(folivo->wallMs / 1000.0);
        state.counters["peak_MiB"] = folivo->peakMiB;
        addCmark(state, file, folivo->wallMs);
        state.SetLabel(sizeLabel(bytes));
    }
}

void BM_Version(benchmark::State& state) {
    for (auto _ : state) {
        const auto folivo = run({FOLIVO_PROGRAM, "--version"}, programEnvironment());
        if (!succeeded(folivo)) {
            state.SkipWithError("folivo --version failed");
            return;
        }
        state.SetIterationTime(folivo->wallMs / 1000.0);
        state.counters["peak_MiB"] = folivo->peakMiB;
    }
}

void launches(benchmark::internal::Benchmark* b) {
    for (std::int64_t size : kSizes) b->Arg(size);
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Launch)->Apply(launches)->Repetitions(3);
BENCHMARK(BM_FirstFormula)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstScreen)
    ->Args({0, 0})
    ->Args({20, 0})
    ->Args({0, 1})
    ->Args({20, 1})
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstTextOfANote)
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {0, 1}})
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaunchRealMarkdown)
    ->Arg(12 << 20)
    ->Arg(48 << 20)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);
BENCHMARK(BM_Summary)->Arg(50 * 1000)->Arg(1 << 20)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Version)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- The stages of opening, in this process ----------------------------

const std::string& fileBytes(std::int64_t size) {
    static std::map<std::int64_t, std::string> bytes;
    std::string& text = bytes[size];
    if (text.empty()) text = folivo::testing::largeMarkdown(std::size_t(size));
    return text;
}

void stageSizes(benchmark::internal::Benchmark* b) {
    for (std::int64_t size : kSizes) b->Arg(size);
    b->Unit(benchmark::kMillisecond);
}

void BM_StageRead(benchmark::State& state) {
    const std::string& file = documentFile(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(folivo::MarkdownDocument::read(file));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_StageDecode(benchmark::State& state) {
    const std::string& bytes = fileBytes(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(folivo::MarkdownDocument::decodeText(bytes));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The split the document screen and the summary use: a text without front
// matter is its own body.
void BM_StageFrontMatter(benchmark::State& state) {
    const std::string& text = fileBytes(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(folivo::FrontMatterParser::split(text));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_StageTableOfContents(benchmark::State& state) {
    const folivo::MarkdownDocument document(fileBytes(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(document.tableOfContents());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_StageContentScan(benchmark::State& state) {
    const std::string& text = fileBytes(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(folivo::MarkdownContentParser{text, std::nullopt}.parse());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_StageBlockParser(benchmark::State& state) {
    const std::string& text = fileBytes(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(folivo::MarkdownBlockParser::parse(text));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The classifier alone, one block held at a time (what the summary does, and
// about what each piece of a long text's build costs).
void BM_StageBlockCount(benchmark::State& state) {
    const std::string& text = fileBytes(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(folivo::MarkdownBlockParser::countBlocks(text));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_StageRead)->Apply(stageSizes);
BENCHMARK(BM_StageDecode)->Apply(stageSizes);
BENCHMARK(BM_StageFrontMatter)->Apply(stageSizes);
BENCHMARK(BM_StageTableOfContents)->Apply(stageSizes);
BENCHMARK(BM_StageContentScan)->Apply(stageSizes);
BENCHMARK(BM_StageBlockParser)->Apply(stageSizes);
BENCHMARK(BM_StageBlockCount)->Apply(stageSizes);

}  // namespace

BENCHMARK_MAIN();
