// Freeing on a worker thread: a long text's documents and containers take a
// while to free, which the GUI thread should not spend; and memory freed
// handed back to the system.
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

// Has every block of a megabyte or more mapped on its own, so that it goes
// back to the system the moment it is freed. Left to itself the allocator
// raises that size to the largest block freed so far: once a decoded
// picture is let go, the next pictures land in the heaps of the threads that
// decoded them, which keep their memory after the pictures are gone (a
// hundred megabytes and more after paging through a few dozen photographs).
// Call once at the program's start.
inline void returnLargeBlocksAtOnce() {
    ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
}

// Hands memory freed by now back to the system, on a worker thread queued
// after the disposals before it. A long text is built on several threads,
// whose heaps would otherwise keep what the build used for good.
inline void releaseFreedMemoryInBackground() {
    QThreadPool::globalInstance()->start([] { ::malloc_trim(0); }, -1);
}

}  // namespace folivo::platform
