// The decoding threads of local pictures.
#include "app/pictures/PictureDecoding.h"

#include "platform/ThreadPriority.h"
#include "platform/WorkerPool.h"

#include <QThread>

#include <algorithm>

namespace folivo::PictureDecoding {

namespace {

// Created on first use, each with its own threads; those of the screen keep
// the priority of the GUI thread, which starts them.
platform::WorkerPool& pool(Turn turn) {
    static platform::WorkerPool& onScreen = platform::newApplicationWorkerPool(threads());
    static platform::WorkerPool& ahead = platform::newApplicationWorkerPool(threads());
    return turn == Turn::onScreen ? onScreen : ahead;
}

}  // namespace

int threads() {
    return std::clamp(QThread::idealThreadCount() / 2, 1, maxThreads);
}

bool Job::callOff() {
    int waiting = 0;
    return state_.compare_exchange_strong(waiting, 2);
}

std::shared_ptr<Job> start(std::function<void()> job, Turn turn) {
    auto handle = std::make_shared<Job>();
    pool(turn).start([handle, turn, job = std::move(job)] {
        int waiting = 0;
        if (!handle->state_.compare_exchange_strong(waiting, 1)) return;
        if (turn == Turn::ahead) platform::lowestCurrentThreadPriority();
        job();
    });
    return handle;
}

}  // namespace folivo::PictureDecoding
