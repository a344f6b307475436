// The launch milestones of the launch benchmark.
#include "app/shell/StartupTrace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace folivo::StartupTrace {

namespace {

// The settling time, or none when tracing is off.
std::optional<int> settleMs() {
    // The variable is read once, on the first call, and kept for the rest of the run, so a later
    // change of the environment has no effect.
    static const std::optional<int> value = []() -> std::optional<int> {
        const char* text = std::getenv("FOLIVO_STARTUP_TRACE");
        // Unset and empty both mean off, while "0" means on with no settling time.
        if (!text || !*text) return std::nullopt;
        int ms = 0;
        const auto [end, error] = std::from_chars(text, text + std::strlen(text), ms);
        // Text that is not a number, or too large for an int, still turns tracing on, with 0 ms.
        // "250" gives 250, "250x" also 250, "-5" is raised to 0, and "abc" gives 0.
        return error == std::errc() ? std::optional<int>(std::max(ms, 0)) : std::optional<int>(0);
    }();
    return value;
}

// A steady clock does not jump when the wall time is set. Its start is arbitrary, so only
// differences between two readings mean anything.
std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void writeLine(const char* name, std::int64_t value) {
    std::printf("folivo-trace %s %lld\n", name, static_cast<long long>(value));
    // Output to a pipe is buffered in blocks, and settleAndEnd() leaves through _Exit, which need
    // not flush it. Without this flush the last lines could be lost.
    std::fflush(stdout);
}

// A line of /proc/<process>/status in kilobytes ("VmRSS", "VmHWM").
std::int64_t statusKiB(const std::string& key, const std::string& process = "self") {
    std::ifstream status("/proc/" + process + "/status");
    for (std::string line; std::getline(status, line);) {
        // The match is tried at position 0 only, and the colon keeps a key from matching a longer
        // one that starts the same way.
        if (line.rfind(key + ":", 0) != 0) continue;
        const std::size_t digits = line.find_first_of("0123456789");
        std::int64_t value = 0;
        // A line such as "VmRSS:     5120 kB" gives 5120, because parsing starts at the first
        // digit and stops at the blank. A line without digits gives 0.
        if (digits != std::string::npos) std::from_chars(line.data() + digits, line.data() + line.size(), value);
        return value;
    }
    // Reached when the process is gone or its status has no such line. Callers that add or compare
    // values have to allow for -1.
    return -1;
}

// The processes below this one (the web snapshot helper and the web engine's
// processes under it), found through every thread's children, since the
// web engine starts its processes from a thread of its own.
std::vector<std::string> descendants() {
    std::vector<std::string> found;
    // The walk starts from this process, which is itself never put in the result.
    std::vector<std::string> stack{std::to_string(::getpid())};
    while (!stack.empty() && found.size() < 4096) {
        const std::string process = stack.back();
        stack.pop_back();
        // With an error code, a process that ended since it was listed gives an empty walk where
        // the plain constructor would throw.
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator("/proc/" + process + "/task", error)) {
            std::ifstream file(task.path() / "children");
            const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            // The file holds process numbers set apart by blanks. For "1201 1202 " the first parse
            // stops at the blank, the next fails there and moves on one character, and the one
            // after reads 1202.
            for (const char* at = text.data(); at < text.data() + text.size();) {
                long child = 0;
                const auto [end, failure] = std::from_chars(at, text.data() + text.size(), child);
                if (failure != std::errc()) {
                    ++at;
                    continue;
                }
                found.push_back(std::to_string(child));
                // Each child is visited in turn, which is how grandchildren are reached.
                stack.push_back(found.back());
                at = end;
            }
        }
    }
    return found;
}

// The resident memory of the processes below this one, and the peak of the
// web snapshot helper among them (0 when none runs).
std::pair<std::int64_t, std::int64_t> descendantsKiB() {
    std::int64_t resident = 0;
    std::int64_t helperPeak = 0;
    for (const std::string& process : descendants()) {
        // A process that ended since the listing reads as -1 and must not lower the sum.
        resident += std::max<std::int64_t>(0, statusKiB("VmRSS", process));
        // For the helper this file reads "folivo-web-snap", the first 15 characters of its name.
        // If several helpers run, the largest peak is kept.
        std::ifstream comm("/proc/" + process + "/comm");
        std::string name;
        std::getline(comm, name);
        // The kernel keeps 15 characters of a program's name.
        if (name == std::string("folivo-web-snapshots").substr(0, 15))
            helperPeak = std::max(helperPeak, statusKiB("VmHWM", process));
    }
    return {resident, helperPeak};
}

// Processor time of all threads of this process, user and system together, without its children.
// With 1.7 s user and 0.6 s system the seconds give 1000 and the microseconds 1300, so 2300 ms.
std::int64_t cpuMs() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return (std::int64_t(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// How late a 10 ms timer fires at worst, from the first window on.
struct Heartbeat {
    QTimer timer;
    QElapsedTimer clock;
    // The clock reading at the previous tick, from which the next gap is measured.
    qint64 last = 0;
    qint64 worstMs = 0;
    // False until the first window is painted, so that the long stalls of starting up stay out of
    // worstMs.
    bool counting = false;
};

Heartbeat& heartbeat() {
    // Deliberately never deleted, so that its QTimer is not destroyed among the statics, after the
    // application object is gone.
    static Heartbeat* const beat = new Heartbeat;
    return *beat;
}

void startCounting() {
    Heartbeat& beat = heartbeat();
    if (beat.counting) return;
    beat.counting = true;
    // The first counted gap starts here and not at the last tick, which may lie before the
    // window's paint.
    beat.last = beat.clock.elapsed();
}

void settleAndEnd() {
    // Read before the wait, so that the difference taken later covers the settling time alone.
    // settleMs() holds a value here, since this is reached only through the filter watchText()
    // installs when tracing is on.
    const std::int64_t cpuAtWholeText = cpuMs();
    QTimer::singleShot(*settleMs(), [cpuAtWholeText] {
        // Written first, so that the walk through /proc below does not add its own processor time
        // to the figure.
        writeLine("settle_cpu_ms", cpuMs() - cpuAtWholeText);
        writeLine("settled_rss_kib", statusKiB("VmRSS"));
        writeLine("peak_rss_kib", statusKiB("VmHWM"));
        const auto [children, helperPeak] = descendantsKiB();
        writeLine("children_rss_kib", children);
        writeLine("helper_peak_rss_kib", helperPeak);
        // The timer's own 10 ms are taken off: ticks at most 34 ms apart give 24.
        writeLine("worst_gap_ms", std::max<qint64>(0, heartbeat().worstMs - 10));
        // Nothing a measurement needs is left to free.
        std::_Exit(0);
    });
}

// A filter on the whole application that serves for one paint and then removes itself.
class WindowPaints : public QObject {
public:
    using QObject::QObject;
    // Events of every object in the main thread pass through here, so the widget check has to come
    // before the cast.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
            // Marked once the paint is through, on the next turn.
            QTimer::singleShot(0, [] {
                mark("window");
                startCounting();
            });
            // Removed at once, so that a second paint cannot queue the marks again. The object is
            // still running its own method, so its deletion waits for the event loop; the queued
            // lambda captures nothing and does not depend on it.
            QCoreApplication::instance()->removeEventFilter(this);
            deleteLater();
        }
        // The event is only observed; returning true would keep the window from being painted.
        return false;
    }
};

// Lives as a child of the viewport and goes with it. Each flag is tested before its callback, so a
// callback is no longer asked once it has answered yes, and one paint may set both flags.
class TextPaints : public QObject {
public:
    TextPaints(QWidget* viewport, std::function<bool()> hasText, std::function<bool()> wholeTextShown)
        : QObject(viewport), hasText_(std::move(hasText)), wholeTextShown_(std::move(wholeTextShown)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        if (!firstText_ && hasText_()) {
            firstText_ = true;
            QTimer::singleShot(0, [] { mark("first_text"); });
        }
        if (!wholeText_ && wholeTextShown_()) {
            wholeText_ = true;
            QTimer::singleShot(0, [] {
                mark("whole_text");
                settleAndEnd();
            });
        }
        return false;
    }

private:
    std::function<bool()> hasText_;
    std::function<bool()> wholeTextShown_;
    bool firstText_ = false;
    bool wholeText_ = false;
};

// Whether the screen shows what the window draws: a few levels of rounding
// per channel aside, and one pixel in a hundred (a pointer drawn on top).
bool sameOnScreen(const QImage& shown, const QImage& drawn) {
    // A grab that failed counts as not shown, so the caller looks again.
    if (shown.isNull() || drawn.isNull()) return false;
    const QImage a = shown.convertToFormat(QImage::Format_RGB32);
    // The two grabs can differ in pixel size, so the second is brought to the first one's size
    // before rows and columns are compared.
    const QImage b = drawn.convertToFormat(QImage::Format_RGB32).scaled(a.size());
    std::int64_t differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int most = std::max({std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                                       std::abs(qBlue(p[x]) - qBlue(q[x]))});
            // The largest channel difference decides: 200 against 208 still matches, 200 against
            // 209 does not.
            if (most > 8) ++differing;
        }
    }
    // Multiplying avoids a rounded division. In 200 by 50 pixels, 100 may differ and 101 may not.
    return differing * 100 <= std::int64_t(a.width()) * a.height();
}

// Polls until the screen matches, then marks and deletes itself. As a child of the widget it also
// stops when the widget is destroyed.
class ScreenWatch : public QObject {
public:
    ScreenWatch(QWidget* widget, std::string name, std::function<std::optional<QRect>()> where)
        : QObject(widget), widget_(widget), name_(std::move(name)), where_(std::move(where)) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, &ScreenWatch::look);
        timer_.start();
    }

private:
    void look() {
        const std::optional<QRect> place = where_();
        if (!place || !widget_->isVisible()) return;
        // Clipped to the widget, so a place scrolled wholly out of it is empty and waits for a
        // later tick.
        const QRect rect = place->intersected(widget_->rect());
        QWidget* window = widget_->window();
        QScreen* screen = window->screen();
        if (rect.isEmpty() || !screen) return;
        // The screen's own pixels there (the root window's on X), and what
        // the window draws there now.
        const QPoint global = widget_->mapToGlobal(rect.topLeft()) - screen->geometry().topLeft();
        // The offsets count from this screen's corner: a global x of 2000 on a screen that starts
        // at 1920 becomes 80.
        const QImage shown = screen->grabWindow(0, global.x(), global.y(), rect.width(), rect.height()).toImage();
        const QImage drawn = window->grab(QRect(widget_->mapTo(window, rect.topLeft()), rect.size())).toImage();
        if (!sameOnScreen(shown, drawn)) return;
        mark(name_.c_str());
        timer_.stop();
        deleteLater();
    }

    QWidget* widget_;
    std::string name_;
    std::function<std::optional<QRect>()> where_;
    QTimer timer_;
};

}  // namespace

bool enabled() {
    return settleMs().has_value();
}

void mark(const char* name) {
    if (!enabled()) return;
    static std::mutex lock;
    static std::set<std::string> marked;
    // Read before the lock is taken, so that waiting for another thread does not make the
    // milestone look later.
    const std::int64_t now = nowNs();
    std::lock_guard<std::mutex> guard(lock);
    if (!marked.insert(name).second) return;
    writeLine(name, now);
}

void install() {
    if (!enabled() || !QCoreApplication::instance()) return;
    QCoreApplication::instance()->installEventFilter(new WindowPaints(QCoreApplication::instance()));
    Heartbeat& beat = heartbeat();
    beat.clock.start();
    beat.timer.setInterval(10);
    QObject::connect(&beat.timer, &QTimer::timeout, [] {
        Heartbeat& b = heartbeat();
        const qint64 now = b.clock.elapsed();
        // With ticks at 100 and 134 ms the gap is 34, which replaces a smaller worst value.
        if (b.counting) b.worstMs = std::max(b.worstMs, now - b.last);
        b.last = now;
    });
    beat.timer.start();
}

void watchText(QWidget* viewport, std::function<bool()> hasText, std::function<bool()> wholeTextShown) {
    static bool watching = false;
    // Only the first document of the launch.
    if (!enabled() || watching || !viewport) return;
    // Set only after the checks, so a call without a viewport does not use up the single watch.
    watching = true;
    viewport->installEventFilter(new TextPaints(viewport, std::move(hasText), std::move(wholeTextShown)));
}

void markWhenOnScreen(QWidget* widget, const char* name, std::function<std::optional<QRect>()> where) {
    if (!enabled() || !widget) return;
    // Unlike the set in mark(), this one has no lock: call from the GUI thread, as the widget
    // needs anyway.
    static std::set<std::string> watched;
    if (!watched.insert(name).second) return;
    new ScreenWatch(widget, name, std::move(where));
}

}  // namespace folivo::StartupTrace
