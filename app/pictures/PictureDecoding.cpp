// The decoding threads of local pictures.
#include "app/pictures/PictureDecoding.h"

#include "platform/ThreadPriority.h"
#include "platform/WorkerPool.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace folivo::PictureDecoding {

namespace {

QThreadPool& pool() {
    static QThreadPool* const pool = platform::newApplicationWorkerPool(threads());
    return *pool;
}

}  // namespace

int threads() {
    return std::clamp(QThread::idealThreadCount() / 2, 1, maxThreads);
}

void start(std::function<void()> job) {
    pool().start([job = std::move(job)] {
        platform::lowestCurrentThreadPriority();
        job();
    });
}

}  // namespace folivo::PictureDecoding
