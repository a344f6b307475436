// Freeing on a worker thread: a long text's documents and containers take a
// while to free, which the GUI thread should not spend.
#pragma once

#include <QThreadPool>

#include <malloc.h>

#include <memory>
#include <type_traits>
#include <utility>

namespace folivo::platform {

// Takes the value and frees it on a worker thread. The task holds the only
// reference, so the value goes where the task runs. QObjects must belong to
// no thread by then (moveToThread(nullptr)).
template <typename T>
void disposeInBackground(T&& value) {
    auto holder = std::make_shared<std::decay_t<T>>(std::forward<T>(value));
    QThreadPool::globalInstance()->start([holder = std::move(holder)]() mutable { holder.reset(); });
}

// Hands memory freed by now back to the system, on a worker thread queued
// after the disposals before it. A long text is built on several threads,
// whose heaps would otherwise keep what the build used for good.
inline void releaseFreedMemoryInBackground() {
    QThreadPool::globalInstance()->start([] { ::malloc_trim(0); }, -1);
}

}  // namespace folivo::platform
