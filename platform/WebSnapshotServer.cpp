// folivo-web-snapshots: the helper process in which the reader's web
// snapshots (formulas) are made, so that the web engine lives and dies
// outside the reader. It reads requests on its standard input and answers on
// its standard output (WebSnapshotChannel.h), one request at a time, and ends
// when its input closes or its parent goes away. It is started by the reader
// only; run by hand it says so and ends.
#include "platform/Log.h"
#include "platform/WebSnapshotChannel.h"
#include "platform/WebSnapshotter.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

// The in-process engine, from the web engine's library this program links.
extern "C" folivo::platform::WebSnapshotter::Engine* folivo_webengine_make_snapshotter();
extern "C" void folivo_webengine_prepare();

namespace folivo::platform {

namespace {

using namespace std::chrono_literals;

// How long the reader may take to answer with the rectangle to keep.
constexpr auto kCropAnswerTime = 10000ms;

// The helper's own steps on the timeline of FOLIVO_SNAPSHOT_TIMELINE (see
// WebEngineSnapshotter.cpp), in its log: standard output is pointed at
// standard error before the first of them.
void timeline(const char* event) {
    snapshotTimeline(QStringLiteral("Web snapshot helper process"), QString::fromLatin1(event));
}

class WebSnapshotServer {
public:
    WebSnapshotServer(int input, int output) : input_(input), output_(output), notifier_(input, QSocketNotifier::Read) {
        engine_.reset(folivo_webengine_make_snapshotter());
        QObject::connect(&notifier_, &QSocketNotifier::activated, [this] {
            if (readSome(0)) serve();
        });
        // The web engine's first page takes most of a second; it starts now,
        // while the reader prepares its first request.
        folivo_webengine_prepare();
    }

    ~WebSnapshotServer() {
        // The engine's pages go before the application does.
        engine_.reset();
    }

private:
    // Reads what has arrived, waiting up to `timeoutMs` for something. False
    // when the input has closed or failed, which ends the helper.
    bool readSome(int timeoutMs) {
        pollfd ready{input_, POLLIN, 0};
        if (timeoutMs > 0) {
            const int polled = ::poll(&ready, 1, timeoutMs);
            if (polled == 0) return true;
            if (polled < 0) return errno == EINTR;
        }
        char bytes[65536];
        const ssize_t count = ::read(input_, bytes, sizeof bytes);
        if (count > 0) {
            buffer_.append(bytes, count);
            return true;
        }
        if (count < 0 && (errno == EAGAIN || errno == EINTR)) return true;
        end();
        return false;
    }

    void end() {
        notifier_.setEnabled(false);
        QCoreApplication::exit(0);
    }

    void fault(const char* reason) {
        std::fprintf(stderr, "folivo-web-snapshots: %s\n", reason);
        notifier_.setEnabled(false);
        QCoreApplication::exit(3);
    }

    void send(const QByteArray& frame) {
        qsizetype written = 0;
        while (written < frame.size()) {
            const ssize_t count = ::write(output_, frame.constData() + written, size_t(frame.size() - written));
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) {
                // The reader is gone.
                end();
                return;
            }
            written += count;
        }
    }

    // Takes the next request off the input and hands it to the engine.
    void serve() {
        if (busy_) return;
        std::optional<snapshotchannel::Frame> frame;
        while (!frame) {
            if (const std::optional<std::uint32_t> length = buffer_.nextLength();
                length && *length > snapshotchannel::maximumFrame) {
                fault("a request too long");
                return;
            }
            frame = buffer_.take();
            if (!frame) return;
            // A rectangle that came after its request gave up waiting for it.
            if (frame->kind == snapshotchannel::Kind::crop) frame.reset();
        }
        std::optional<snapshotchannel::SnapshotMessage> message;
        if (frame->kind == snapshotchannel::Kind::snapshot) message = snapshotchannel::readSnapshot(frame->body);
        if (!message) {
            fault("a request it cannot read");
            return;
        }
        busy_ = true;
        timeline("request read");
        const std::uint64_t id = message->id;
        message->request.crop = [this, id](const QVariant& measured) { return askCrop(id, measured); };
        engine_->snapshot(std::move(message->request), [this, id](std::optional<QImage> image) {
            send(image ? snapshotchannel::pictureFrame(id, *image) : snapshotchannel::noPictureFrame(id));
            busy_ = false;
            // A request that came in the meantime waits no longer.
            QMetaObject::invokeMethod(
                qApp, [this] { serve(); }, Qt::QueuedConnection);
        });
    }

    // The crop rule lives in the reader: the measured value goes there and
    // the rectangle comes back. The helper has nothing else to do meanwhile,
    // so it waits for the answer right here.
    QRectF askCrop(std::uint64_t id, const QVariant& measured) {
        send(snapshotchannel::measuredFrame(id, measured));
        const auto deadline = std::chrono::steady_clock::now() + kCropAnswerTime;
        while (true) {
            if (const std::optional<snapshotchannel::Frame> frame = buffer_.take()) {
                const auto crop =
                    frame->kind == snapshotchannel::Kind::crop ? snapshotchannel::readCrop(frame->body) : std::nullopt;
                // An earlier request's rectangle, too late for it.
                if (crop && crop->first < id) continue;
                if (!crop || crop->first != id) {
                    fault("an answer it did not ask for");
                    return QRectF();
                }
                return crop->second;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left <= 0ms || !readSome(int(std::max<std::int64_t>(1, left.count())))) return QRectF();
        }
    }

    int input_;
    int output_;
    QSocketNotifier notifier_;
    snapshotchannel::FrameBuffer buffer_;
    std::unique_ptr<WebSnapshotter::Engine> engine_;
    bool busy_ = false;
};

}  // namespace

}  // namespace folivo::platform

int main(int argc, char** argv) {
    if (argc != 2 || std::strcmp(argv[1], "--serve") != 0 || ::isatty(STDIN_FILENO) || ::isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "folivo-web-snapshots: a helper of folivo, started by it; it has no use of its own\n");
        return 2;
    }
    // Ends with the reader, even when the reader is stopped hard.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() == 1) return 1;
    ::signal(SIGPIPE, SIG_IGN);
    // Standard output is the answer pipe, kept to this process: anything that
    // writes to standard output (logs; the web engine's child processes) goes
    // to standard error instead.
    const int answers = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (answers < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return 1;
    ::fcntl(STDIN_FILENO, F_SETFD, FD_CLOEXEC);
    ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);

    // The same set-up as the reader's web engine had in the reader's process.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The web engine describes its context (its GL, its switches) on
    // standard error, the reader's terminal, every time it starts; the
    // reader says nothing there unless something is wrong. Its warnings
    // stay, and QT_LOGGING_RULES still brings the description back.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    int qtArgc = 1;
    folivo::platform::timeline("started");
    QApplication application(qtArgc, argv);
    folivo::platform::timeline("application made");
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("Folivo"));
    QApplication::setOrganizationName(QStringLiteral("Folivo"));
    int status = 0;
    {
        folivo::platform::WebSnapshotServer server(STDIN_FILENO, answers);
        folivo::platform::timeline("web engine started");
        status = application.exec();
    }
    return status;
}
