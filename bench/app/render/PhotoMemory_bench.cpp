// What a document of photographs costs in memory once the reader has paged
// through it: the document screen at 1000 x 800 points pages down every 200
// milliseconds (as a reader holding Page Down does) to the end of the text,
// goes to the end with End, and comes to rest; then its resident memory is
// read. Documents of 30 and 60 different photographs of 4000 x 3000 pixels,
// and of 500 places that show 30 of them, each read by a fresh process (this
// program run again), so that one's memory never counts in another's.
// Counters: the resident memory at rest (rss_MiB), the decoded photographs
// the text holds then and their bytes with the copies made for the size they
// are shown at (photos_held, photo_MiB), and how many pages still showed a
// placeholder on screen when the next page was asked for, and when the
// paging stopped (placeholder_pages, placeholders_at_stop).
//
// BM_PhotosAtStop: how long the reader who stops looks at placeholders. The
// same screen pages down every 200 milliseconds through part of the 60
// photographs and stops, or jumps to the end at once (Ctrl+End); the time
// from that last key to the moment every picture on screen is whole
// (whole_ms), with what the decoded photographs hold then (photo_MiB, within
// their budget, budget_MiB); idle and with every processor kept busy by as
// many threads of the caller's priority (a build beside the reader).
#include "app/document/MarkdownDocument.h"
#include "app/render/MarkdownReaderViewUnified.h"
#include "app/render/UnifiedMarkdownTextView.h"
#include "app/shell/ThemeManager.h"
#include "bench/app/ProcessorLoad.h"
#include "bench/app/QtBenchRun.h"
#include "platform/BackgroundDisposal.h"
#include "platform/UserDefaults.h"
#include "platform/text/FlexibleImageAttachment.h"
#include "platform/text/RichTextView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace folivo;

constexpr int kPageMs = 200;
constexpr int kRestMs = 3000;

// Runs the event loop until `done` holds or the time is up.
bool waitUntil(const std::function<bool()>& done, int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void spin(int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

std::int64_t residentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) != 0) continue;
        std::int64_t value = 0;
        const char* begin = line.c_str() + 6;
        while (*begin == ' ' || *begin == '\t') ++begin;
        std::from_chars(begin, line.c_str() + line.size(), value);
        return value;
    }
    return -1;
}

// Places on screen that show a placeholder.
int placeholdersOnScreen(platform::RichTextView& text) {
    int count = 0;
    for (const auto& picture : text.document().pictures()) {
        if (!picture->showsStandIn()) continue;
        for (const qsizetype position : picture->positions()) {
            const QRectF line = text.lineRect(position);
            if (!line.isEmpty() && line.bottom() > 0 && line.top() < text.viewport()->height()) ++count;
        }
    }
    return count;
}

void press(QWidget* widget, Qt::Key key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// The child's document on the screen at 1000 x 800 points, once its first
// screen is made (the reader looks at it before going on): what `read`
// answers, or a failure's status.
int withDocumentOnScreen(int argc, char** argv, const char* file,
                         const std::function<int(MarkdownReaderViewUnified&)>& read) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program does at its start.
    platform::returnLargeBlocksAtOnce();
    QApplication app(argc, argv);
    QFile source(QString::fromLocal8Bit(file));
    if (!source.open(QIODevice::ReadOnly)) return 2;
    const QByteArray markdown = source.readAll();
    ThemeManager settings(std::make_shared<platform::MemoryUserDefaults>());
    MarkdownReaderViewUnified screen(MarkdownDocument(markdown.toStdString()), settings,
                                     QUrl::fromLocalFile(QString::fromLocal8Bit(file)));
    screen.resize(1000, 800);
    screen.show();
    if (!waitUntil([&] { return screen.isTextShown() && !screen.textView()->isMakingPictures(); }, 60000)) return 3;
    return read(screen);
}

// The child: pages `pages` times (none: Ctrl+End) and prints how long the
// screen then shows a placeholder.
int stopInDocument(MarkdownReaderViewUnified& screen, int pages, bool loaded) {
    platform::RichTextView& text = *screen.textView()->textView();
    const bench::ProcessorLoad load(loaded);
    if (pages > 0) {
        for (int page = 0; page < pages; ++page) {
            press(&text, Qt::Key_PageDown);
            if (page + 1 < pages) spin(kPageMs);
        }
    } else {
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::sendEvent(&text, &end);
    }
    QElapsedTimer clock;
    clock.start();
    // Painted as the window would be, so that what is on screen is laid out.
    const auto whole = [&] {
        text.viewport()->grab();
        return placeholdersOnScreen(text) == 0;
    };
    if (!waitUntil(whole, 120000)) return 4;
    const qint64 wholeMs = clock.elapsed();
    std::printf("whole_ms %lld photo_bytes %lld photos_held %d rss_kib %lld\n", static_cast<long long>(wholeMs),
                static_cast<long long>(screen.textView()->photoBytes()), screen.textView()->photosHeld(),
                static_cast<long long>(residentKiB()));
    std::fflush(stdout);
    return 0;
}

// The child: reads the document as a reader does and prints its figures.
int readDocument(MarkdownReaderViewUnified& screen) {
    platform::RichTextView& text = *screen.textView()->textView();
    QScrollBar& bar = *text.verticalScrollBar();
    int pages = 0;
    int placeholderPages = 0;
    int atStop = 0;
    for (;;) {
        const int before = bar.value();
        press(&text, Qt::Key_PageDown);
        ++pages;
        spin(kPageMs);
        atStop = placeholdersOnScreen(text);
        if (atStop > 0) ++placeholderPages;
        if (bar.value() == before || pages > 100000) break;
    }
    press(&text, Qt::Key_End);
    waitUntil([&] { return !screen.textView()->isMakingPictures(); }, 120000);
    spin(kRestMs);
    std::printf("rss_kib %lld photos_held %d photo_bytes %lld placeholder_pages %d placeholders_at_stop %d pages %d\n",
                static_cast<long long>(residentKiB()), screen.textView()->photosHeld(),
                static_cast<long long>(screen.textView()->photoBytes()), placeholderPages, atStop, pages);
    std::fflush(stdout);
    return 0;
}

// A private folder for the run, removed when it ends: sixty photographs take
// some 230 MB.
const std::filesystem::path& scratch() {
    struct Folder {
        std::filesystem::path path;
        Folder() {
            std::string pattern = (std::filesystem::temp_directory_path() / "folivo-photos-XXXXXX").string();
            if (const char* made = ::mkdtemp(pattern.data())) path = made;
        }
        ~Folder() {
            std::error_code ignored;
            if (!path.empty()) std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

// Photograph i: 4000 x 3000 pixels of colour ramps and grain, its number
// written large; made once per run.
std::string photograph(int i) {
    const std::string path = (scratch() / ("photo" + std::to_string(i) + ".jpg")).string();
    if (std::filesystem::exists(path)) return path;
    QImage photo(4000, 3000, QImage::Format_RGB32);
    std::uint32_t grain = std::uint32_t(i) * 2654435761u + 1;
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            grain = grain * 1103515245u + 12345u;
            const int noise = int(grain >> 28) - 8;
            line[x] = qRgb(std::clamp((x * 255 / 4000 + i * 37) % 256 + noise, 0, 255),
                           std::clamp((y * 255 / 3000 + i * 53) % 256 + noise, 0, 255),
                           std::clamp((x + y + i * 11) % 256 + noise, 0, 255));
        }
    }
    QPainter painter(&photo);
    QFont font = painter.font();
    font.setPixelSize(800);
    painter.setFont(font);
    painter.drawText(photo.rect(), Qt::AlignCenter, QString::number(i));
    painter.end();
    photo.save(QString::fromStdString(path), "JPEG", 90);
    return path;
}

// `places` photographs, each after a paragraph, cycling through `files`.
std::string document(int places, int files) {
    const std::string path =
        (scratch() / ("photos-" + std::to_string(places) + "-" + std::to_string(files) + ".md")).string();
    std::ofstream out(path);
    out << "# Photographs\n\n";
    for (int i = 0; i < places; ++i) {
        out << "Paragraph " << i << " before its photograph, with a few lines of text to read between the "
            << "pictures, as a travel diary or a report has them.\n\n";
        out << "![photo " << i << "](" << photograph(i % files) << ")\n\n";
    }
    out << "The end.\n";
    return path;
}

std::string self;

// Runs this program again with `arguments` and reads the figures' line it
// prints (starting with `first`), among what the program logs; none when it
// failed.
std::optional<std::map<std::string, double>> runChild(const std::vector<std::string>& arguments,
                                                      const std::string& first) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        std::vector<char*> argv{const_cast<char*>(self.c_str())};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(self.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    std::string output;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, std::size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::map<std::string, double> values;
    const std::size_t figures = output.rfind(first + " ");
    std::istringstream words(figures == std::string::npos ? std::string() : output.substr(figures));
    for (std::string name; words >> name;) words >> values[name];
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !values.count(first)) return std::nullopt;
    return values;
}

void BM_PhotoMemory(benchmark::State& state) {
    const int places = int(state.range(0));
    const int files = int(state.range(1));
    const std::string file = document(places, files);
    for (auto _ : state) {
        const auto figures = runChild({"--read-document", file}, "rss_kib");
        if (!figures) {
            state.SkipWithError("the document was not read through");
            return;
        }
        std::map<std::string, double> values = *figures;
        state.counters["rss_MiB"] = values["rss_kib"] / 1024;
        state.counters["photos_held"] = values["photos_held"];
        state.counters["photo_MiB"] = values["photo_bytes"] / (1 << 20);
        state.counters["placeholder_pages"] = values["placeholder_pages"];
        state.counters["placeholders_at_stop"] = values["placeholders_at_stop"];
        state.counters["pages"] = values["pages"];
    }
    state.SetLabel(std::to_string(places) + " places, " + std::to_string(files) + " photographs");
}
BENCHMARK(BM_PhotoMemory)->Args({30, 30})->Args({60, 60})->Args({500, 30})->Iterations(1)->Unit(benchmark::kSecond);

// Arguments: the pages paged before the stop (0: Ctrl+End instead), and
// whether every processor is kept busy meanwhile. Each a fresh process.
void BM_PhotosAtStop(benchmark::State& state) {
    const int pages = int(state.range(0));
    const bool loaded = state.range(1) != 0;
    const std::string file = document(60, 60);
    for (auto _ : state) {
        const auto figures =
            runChild({"--stop-in-document", file, std::to_string(pages), loaded ? "loaded" : "idle"}, "whole_ms");
        if (!figures) {
            state.SkipWithError("the screen never came whole");
            return;
        }
        std::map<std::string, double> values = *figures;
        state.counters["whole_ms"] = values["whole_ms"];
        state.counters["photo_MiB"] = values["photo_bytes"] / (1 << 20);
        state.counters["budget_MiB"] = double(UnifiedMarkdownTextView::defaultPhotoBudget) / (1 << 20);
        state.counters["photos_held"] = values["photos_held"];
        state.counters["rss_MiB"] = values["rss_kib"] / 1024;
    }
    state.SetLabel((pages > 0 ? std::to_string(pages) + " pages" : std::string("Ctrl+End")) +
                   (loaded ? ", every processor busy" : ", idle"));
}
BENCHMARK(BM_PhotosAtStop)
    ->Args({12, 0})
    ->Args({30, 0})
    ->Args({0, 0})
    ->Args({12, 1})
    ->Args({30, 1})
    ->Args({0, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--read-document") {
        return withDocumentOnScreen(argc, argv, argv[2], readDocument);
    }
    if (argc == 5 && std::string(argv[1]) == "--stop-in-document") {
        int pages = 0;
        std::from_chars(argv[3], argv[3] + std::strlen(argv[3]), pages);
        const bool loaded = std::string(argv[4]) == "loaded";
        return withDocumentOnScreen(argc, argv, argv[2], [pages, loaded](MarkdownReaderViewUnified& screen) {
            return stopInDocument(screen, pages, loaded);
        });
    }
    self = std::filesystem::canonical("/proc/self/exe").string();
    // The photographs are drawn with Qt.
    return folivo::bench::runInQtApplication(argc, argv);
}
