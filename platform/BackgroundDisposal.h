// Freeing on a worker thread: a long text's documents and containers take a
// while to free, which the GUI thread should not spend.
#pragma once

#include <QThreadPool>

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

}  // namespace folivo::platform
