// Worker pools that live as long as the application: their threads stay
// (each keeps what it warmed up, such as a code highlighter), and they are
// stopped before Qt tears down what their work may still use.
#pragma once

#include <functional>

class QThreadPool;

namespace folivo::platform {

// A pool of threads owned by the application object. The handle lives as
// long as the process, so one kept in a static stays valid after the
// application is gone; the pool itself takes no work once the application
// has begun to quit (see stopApplicationWorkerPools).
class WorkerPool {
public:
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs `task` on one of the pool's threads. Once the application has
    // begun to quit no thread starts: the task is let go on the caller's
    // thread, unrun, and false comes back.
    bool start(std::function<void()> task);

private:
    explicit WorkerPool(QThreadPool* threads) : threads_(threads) {}
    friend WorkerPool& newApplicationWorkerPool(int maxThreads);
    friend void stopApplicationWorkerPools();

    // Owned by the application object; never touched once stopped.
    QThreadPool* threads_;
    // Set under the lock start() takes.
    bool stopped_ = false;
};

// A new pool of at most maxThreads threads, whose threads never expire.
// Needs a QCoreApplication; called on its thread.
WorkerPool& newApplicationWorkerPool(int maxThreads);

// Stops every application worker pool: none takes work any more, their
// queues are cleared and the tasks running are waited for. Runs by itself
// when the application is about to quit (aboutToQuit, at the end of exec())
// and when the application object is destroyed without it (a test's main):
// before Qt waits for and deletes its own thread pool, to which a task of
// ours may still hand work (a smooth QImage::scaled spreads its rows over
// it). A later call does nothing. On the application's thread.
void stopApplicationWorkerPools();

}  // namespace folivo::platform
