// The shared count of content screens.
#include "app/shell/OpenContentTracker.h"

namespace folivo {

// Keeps one number for the whole process and emits countChanged after storing it, even when a
// decrement at zero leaves it at zero.
OpenContentTracker& OpenContentTracker::shared() {
    // Never deleted, so it outlasts the destruction of other static objects at exit.
    static OpenContentTracker* tracker = new OpenContentTracker;
    return *tracker;
}

void OpenContentTracker::increment() {
    ++count_;
    emit countChanged(count_);
}

void OpenContentTracker::decrement() {
    count_ = count_ > 0 ? count_ - 1 : 0;
    emit countChanged(count_);
}

}  // namespace folivo
