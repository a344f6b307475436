// Worker pools that live as long as the application, and their stop.
#include "platform/WorkerPool.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <mutex>
#include <utility>
#include <vector>

namespace folivo::platform {

namespace {

// The pools not yet stopped, and the application whose quitting stops
// them. Created on first use, never freed: handles are used up to the
// process's end.
struct Pools {
    std::mutex lock;
    std::vector<WorkerPool*> running;
    const QCoreApplication* hookedTo = nullptr;
    // Once it has begun to quit, a pool made later starts stopped.
    const QCoreApplication* quitting = nullptr;
};

Pools& pools() {
    static auto* all = new Pools();
    return *all;
}

}  // namespace

bool WorkerPool::start(std::function<void()> task) {
    {
        Pools& all = pools();
        std::lock_guard hold(all.lock);
        // Held while the task is handed over, so that a stop waits for it
        // and then finds it queued or running.
        if (!stopped_) {
            threads_->start(std::move(task));
            return true;
        }
    }
    // What the task holds is let go outside the lock: it may start work too.
    task = nullptr;
    return false;
}

WorkerPool& newApplicationWorkerPool(int maxThreads) {
    QCoreApplication* application = QCoreApplication::instance();
    auto* threads = new QThreadPool(application);
    threads->setMaxThreadCount(maxThreads);
    threads->setExpiryTimeout(-1);
    auto* pool = new WorkerPool(threads);
    Pools& all = pools();
    std::lock_guard hold(all.lock);
    if (all.quitting == application) {
        pool->stopped_ = true;
        return *pool;
    }
    all.running.push_back(pool);
    if (std::exchange(all.hookedTo, application) != application) {
        // The application object's destructor runs the post routines first
        // (QApplication's, before anything of its own), then waits for and
        // deletes Qt's global thread pool, and only then deletes its
        // children, these pools among them: a task of ours still running
        // by then hands the rows of a picture it scales to a pool deleted,
        // and waits for them for good.
        qAddPostRoutine(stopApplicationWorkerPools);
        QObject::connect(application, &QCoreApplication::aboutToQuit, application, stopApplicationWorkerPools);
    }
    return *pool;
}

void stopApplicationWorkerPools() {
    std::vector<WorkerPool*> stopping;
    {
        Pools& all = pools();
        std::lock_guard hold(all.lock);
        all.quitting = QCoreApplication::instance();
        stopping = std::exchange(all.running, {});
        for (WorkerPool* pool : stopping) pool->stopped_ = true;
    }
    // Every queue is emptied before the first wait: nothing queued starts
    // while a running task of another pool is waited for.
    for (WorkerPool* pool : stopping) pool->threads_->clear();
    for (WorkerPool* pool : stopping) pool->threads_->waitForDone();
}

}  // namespace folivo::platform
