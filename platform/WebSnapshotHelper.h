// The reader's side of the web snapshot helper: a process of its own
// (folivo-web-snapshots) runs the web engine and makes the pictures, so the
// reader never maps the web engine and its memory goes back to the system
// when the helper exits. One helper serves every snapshotter of the process,
// one request at a time in the order given; it starts with the first request
// (or `prepare`), exits when it has had nothing to do for a while, and is
// started again for the next request after it crashed, hung or answered
// nonsense. A request whose helper hung or answered nonsense gets no picture;
// one whose helper died under it is tried once more on the next helper, and
// gets no picture only when that one dies too.
#pragma once

#include "platform/WebSnapshotChannel.h"
#include "platform/WebSnapshotter.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QProcess;

namespace folivo::platform {

class WebSnapshotHelper final : public QObject {
public:
    using Request = WebSnapshotter::Request;
    using Done = WebSnapshotter::Done;

    struct Options {
        QString program;
        QStringList arguments{QStringLiteral("--serve")};
        // How long a helper with nothing to do stays up.
        std::chrono::milliseconds idleTime{10000};
        // Added to a request's own time-outs before the helper counts as hung:
        // the helper's start and its web engine's first page.
        std::chrono::milliseconds startAllowance{10000};
        // Told each time a request has been written to a helper's input,
        // with that helper's process id: from then until its answer is read
        // the helper holds the request. For tests that must act while it
        // does (end the helper under it).
        std::function<void(qint64 processId, std::uint64_t requestId)> requestSent;
    };

    explicit WebSnapshotHelper(Options options, QObject* parent = nullptr);
    ~WebSnapshotHelper() override;

    // The helper of this process, created on first use and gone with the
    // application; null when its program is not found. GUI thread only.
    static WebSnapshotHelper* shared();

    // Starts the helper now unless it runs; it exits again after the idle
    // time if no request comes.
    void prepare();

    // Queues a request of `owner`. `done` is called later on this thread, once,
    // unless `owner` is dropped first.
    void snapshot(const void* owner, Request request, Done done);
    // Forgets every request of `owner`: queued ones are dropped, a running one
    // ends without its call.
    void drop(const void* owner);
    bool isBusy(const void* owner) const;

    // The running helper's process id, 0 when none runs.
    qint64 processId() const;

private:
    struct Job {
        const void* owner = nullptr;
        std::uint64_t id = 0;
        Request request;
        Done done;
        bool dropped = false;
        bool retried = false;  // its first helper died under it
    };

    void startNext();
    bool ensureProcess();
    void onOutput();
    bool handle(const snapshotchannel::Frame& frame);
    void fail(const QString& reason);
    void onExited(QProcess* process);
    void retire(QProcess* process, bool kill);
    void finish(std::optional<QImage> image);
    bool givenUp() const;

    Options options_;
    QProcess* process_ = nullptr;
    std::vector<QProcess*> retired_;  // asked to end, not yet reaped
    snapshotchannel::FrameBuffer input_;
    std::deque<Job> queue_;
    std::optional<Job> current_;
    std::uint64_t nextId_ = 1;
    int failuresInARow_ = 0;
    QElapsedTimer sinceFailure_;
    QTimer watchdog_;
    QTimer idleTimer_;
};

// A snapshotter's engine that hands its requests to a helper.
class HelperWebSnapshotEngine final : public WebSnapshotter::Engine {
public:
    explicit HelperWebSnapshotEngine(WebSnapshotHelper* helper) : helper_(helper) {}
    ~HelperWebSnapshotEngine() override;
    void snapshot(WebSnapshotter::Request request, WebSnapshotter::Done done) override;
    bool isBusy() const override;

private:
    QPointer<WebSnapshotHelper> helper_;
};

}  // namespace folivo::platform
