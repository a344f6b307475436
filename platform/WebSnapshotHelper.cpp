// Driving the web snapshot helper process: one request on the pipe at a time,
// every answer checked against its request, a watchdog for a helper that
// stops answering.
#include "platform/WebSnapshotHelper.h"

#include "platform/Log.h"
#include "platform/PluginLibrary.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <algorithm>

namespace folivo::platform {

namespace {

using namespace std::chrono_literals;

// The helper's own bound on waiting for a picture of the page (see
// WebEngineSnapshotter.cpp).
constexpr auto kGrabTimeout = 3000ms;
// After this many helpers in a row ended without an answer, requests get no
// picture (and start no helper) until this long after the last failure.
constexpr int kFailuresBeforePause = 3;
constexpr auto kPauseAfterFailures = 60s;
// How long an ending helper may take before it is killed.
constexpr auto kEndingTime = 5000ms;

WebSnapshotHelper* sharedHelper = nullptr;

void timeline(const QString& event) {
    snapshotTimeline(QStringLiteral("Web snapshot helper"), event);
}

}  // namespace

WebSnapshotHelper::WebSnapshotHelper(Options options, QObject* parent) : QObject(parent), options_(std::move(options)) {
    watchdog_.setSingleShot(true);
    // Never earlier than the request's own time-outs allow.
    watchdog_.setTimerType(Qt::PreciseTimer);
    idleTimer_.setSingleShot(true);
    connect(&watchdog_, &QTimer::timeout, this, [this] { fail(QStringLiteral("no answer in time")); });
    connect(&idleTimer_, &QTimer::timeout, this, [this] {
        if (!current_ && queue_.empty() && process_) retire(process_, false);
    });
}

WebSnapshotHelper::~WebSnapshotHelper() {
    watchdog_.stop();
    idleTimer_.stop();
    queue_.clear();
    current_.reset();
    std::vector<QProcess*> processes = retired_;
    if (process_) processes.push_back(process_);
    process_ = nullptr;
    retired_.clear();
    // A helper ends on its own once its input closes; one that does not is
    // killed.
    for (QProcess* process : processes) {
        process->disconnect(this);
        if (process->state() != QProcess::NotRunning) {
            process->closeWriteChannel();
            if (!process->waitForFinished(int(kEndingTime.count()))) {
                process->kill();
                process->waitForFinished(1000);
            }
        }
        delete process;
    }
}

WebSnapshotHelper* WebSnapshotHelper::shared() {
    if (sharedHelper) return sharedHelper;
    static bool looked = false;
    if (looked || !QCoreApplication::instance()) return nullptr;
    looked = true;
    const std::filesystem::path program = plugins::helperProgram(plugins::webSnapshotHelper);
    if (program.empty()) {
        logLine(QStringLiteral("Web snapshot helper %1 not found: formulas are typeset in this process")
                    .arg(QString::fromUtf8(plugins::webSnapshotHelper)));
        return nullptr;
    }
    Options options;
    options.program = QString::fromStdString(program.string());
    sharedHelper = new WebSnapshotHelper(std::move(options));
    qAddPostRoutine([] {
        delete sharedHelper;
        sharedHelper = nullptr;
    });
    return sharedHelper;
}

void WebSnapshotHelper::prepare() {
    if (process_ || givenUp()) return;
    if (!ensureProcess()) return;
    if (!current_ && queue_.empty()) idleTimer_.start(options_.idleTime);
}

void WebSnapshotHelper::snapshot(const void* owner, Request request, Done done) {
    queue_.push_back(Job{owner, nextId_++, std::move(request), std::move(done), false});
    // Always answer from the event loop, never inside the caller's own call.
    if (!current_) QTimer::singleShot(0, this, [this] { startNext(); });
}

void WebSnapshotHelper::drop(const void* owner) {
    std::erase_if(queue_, [owner](const Job& job) { return job.owner == owner; });
    if (current_ && current_->owner == owner) current_->dropped = true;
}

bool WebSnapshotHelper::isBusy(const void* owner) const {
    return (current_ && current_->owner == owner && !current_->dropped) ||
           std::any_of(queue_.begin(), queue_.end(), [owner](const Job& job) { return job.owner == owner; });
}

qint64 WebSnapshotHelper::processId() const {
    return process_ ? process_->processId() : 0;
}

bool WebSnapshotHelper::givenUp() const {
    return failuresInARow_ >= kFailuresBeforePause && sinceFailure_.isValid() &&
           sinceFailure_.elapsed() < std::chrono::milliseconds(kPauseAfterFailures).count();
}

void WebSnapshotHelper::startNext() {
    if (current_ || queue_.empty()) return;
    idleTimer_.stop();
    current_ = std::move(queue_.front());
    queue_.pop_front();
    const Request& request = current_->request;
    if (!request.crop || givenUp()) {
        finish(std::nullopt);
        return;
    }
    const QByteArray frame = snapshotchannel::snapshotFrame(current_->id, request);
    if (frame.size() > qsizetype(snapshotchannel::maximumFrame) || !ensureProcess()) {
        finish(std::nullopt);
        return;
    }
    process_->write(frame);
    timeline(QStringLiteral("request %1 sent").arg(current_->id));
    // The helper bounds every stage of its work itself; past all of them
    // together, and its start, it is hung.
    const auto limit = request.loadTimeout + 3 * request.settleTimeout + kGrabTimeout + options_.startAllowance;
    watchdog_.start(std::chrono::duration_cast<std::chrono::milliseconds>(limit));
    if (options_.requestSent) options_.requestSent(process_->processId(), current_->id);
}

bool WebSnapshotHelper::ensureProcess() {
    if (process_) return true;
    auto* process = new QProcess(this);
    process->setProgram(options_.program);
    process->setArguments(options_.arguments);
    // What the helper logs goes where the reader's own log goes; its
    // standard output is the pipe.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The helper shows nothing, so it draws on no screen at all. On a real
    // one the web view's window is put on screen once the page is drawn (the
    // engine remakes it for its surface and Qt shows the new window, hidden
    // or not): it would stand over the reader's window, unpainted, and keep
    // every picture that comes meanwhile off the screen until the helper
    // ends. Pictures have the request's scale on any platform.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process->setProcessEnvironment(environment);
    connect(process, &QProcess::readyReadStandardOutput, this, [this, process] {
        if (process == process_) onOutput();
    });
    // Queued, so that a helper that fails to start never ends a request
    // inside the call that started it.
    connect(
        process, &QProcess::finished, this, [this, process] { onExited(process); }, Qt::QueuedConnection);
    connect(
        process, &QProcess::errorOccurred, this,
        [this, process](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) onExited(process);
        },
        Qt::QueuedConnection);
    process_ = process;
    input_ = snapshotchannel::FrameBuffer();
    timeline(QStringLiteral("starting the helper"));
    process->start();
    return true;
}

void WebSnapshotHelper::onOutput() {
    input_.append(process_->readAllStandardOutput());
    while (const std::optional<std::uint32_t> length = input_.nextLength()) {
        // Checked before the frame is collected: a frame longer than any
        // answer to the running request could be is never held.
        if (!current_ || *length == 0 || *length > snapshotchannel::longestAnswer(current_->request)) {
            fail(QStringLiteral("an answer of %1 bytes that was not asked for").arg(*length));
            return;
        }
        const std::optional<snapshotchannel::Frame> frame = input_.take();
        if (!frame) return;
        if (!handle(*frame)) return;
    }
}

bool WebSnapshotHelper::handle(const snapshotchannel::Frame& frame) {
    using snapshotchannel::Kind;
    switch (frame.kind) {
        case Kind::measured: {
            const auto measured = snapshotchannel::readMeasured(frame.body);
            if (!measured || measured->first != current_->id) break;
            const Request& request = current_->request;
            // A dropped request's rule may reach into what its owner held.
            const QRectF rect = current_->dropped ? QRectF() : request.crop(measured->second);
            process_->write(snapshotchannel::cropFrame(current_->id, rect));
            return true;
        }
        case Kind::picture: {
            if (snapshotchannel::readAnswerId(frame.body) != current_->id) break;
            std::optional<QImage> image = snapshotchannel::readPicture(frame.body, current_->request);
            if (!image) break;
            failuresInARow_ = 0;
            finish(std::move(image));
            return true;
        }
        case Kind::noPicture:
            if (snapshotchannel::readAnswerId(frame.body) != current_->id) break;
            failuresInARow_ = 0;
            finish(std::nullopt);
            return true;
        default:
            break;
    }
    fail(QStringLiteral("an answer it cannot read"));
    return false;
}

void WebSnapshotHelper::fail(const QString& reason) {
    logLine(QStringLiteral("Web snapshot helper: %1; it is stopped").arg(reason));
    if (process_) retire(process_, true);
    ++failuresInARow_;
    sinceFailure_.start();
    if (current_) finish(std::nullopt);
}

void WebSnapshotHelper::onExited(QProcess* process) {
    if (process != process_) {
        const auto found = std::find(retired_.begin(), retired_.end(), process);
        if (found == retired_.end()) return;
        retired_.erase(found);
        process->deleteLater();
        return;
    }
    process_ = nullptr;
    process->deleteLater();
    idleTimer_.stop();
    if (!current_) return;
    logLine(QStringLiteral("Web snapshot helper ended while making a picture (%1)").arg(process->errorString()));
    ++failuresInARow_;
    sinceFailure_.start();
    // A helper is ended from outside too (the system short of memory, a user
    // stopping it): the request it had is not to blame, so it goes first to
    // the next helper. Only a request that a second helper also dies on is
    // taken to be what kills them and gets no picture.
    if (!current_->dropped && !current_->retried && !givenUp()) {
        watchdog_.stop();
        current_->retried = true;
        queue_.push_front(std::move(*current_));
        current_.reset();
        QTimer::singleShot(0, this, [this] { startNext(); });
        return;
    }
    finish(std::nullopt);
}

void WebSnapshotHelper::retire(QProcess* process, bool kill) {
    if (process == process_) process_ = nullptr;
    disconnect(process, &QProcess::readyReadStandardOutput, this, nullptr);
    retired_.push_back(process);
    if (kill) {
        process->kill();
        return;
    }
    // Its input closing tells the helper to end.
    process->closeWriteChannel();
    QTimer::singleShot(kEndingTime, process, [process] { process->kill(); });
}

void WebSnapshotHelper::finish(std::optional<QImage> image) {
    watchdog_.stop();
    if (!current_) return;
    timeline(QStringLiteral("request %1 answered").arg(current_->id));
    Job job = std::move(*current_);
    current_.reset();
    if (!queue_.empty()) {
        QTimer::singleShot(0, this, [this] { startNext(); });
    } else if (process_) {
        idleTimer_.start(options_.idleTime);
    }
    if (!job.dropped && job.done) job.done(std::move(image));
}

HelperWebSnapshotEngine::~HelperWebSnapshotEngine() {
    if (helper_) helper_->drop(this);
}

void HelperWebSnapshotEngine::snapshot(WebSnapshotter::Request request, WebSnapshotter::Done done) {
    // The helper goes with the application; what is asked after that is
    // dropped like work queued at the end.
    if (!helper_) return;
    helper_->snapshot(this, std::move(request), std::move(done));
}

bool HelperWebSnapshotEngine::isBusy() const {
    return helper_ && helper_->isBusy(this);
}

}  // namespace folivo::platform
