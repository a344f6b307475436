// Thread priorities.
#include "platform/ThreadPriority.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#endif

namespace folivo::platform {

namespace {

// On Linux the nice value belongs to each thread; it is set by thread id.
// A thread is lowered once, relative to the process it belongs to.
void lowerBy([[maybe_unused]] int steps) {
#if defined(__linux__)
    thread_local bool lowered = false;
    if (lowered) return;
    lowered = true;
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    errno = 0;
    const int process = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::getpid()));
    if (errno == 0) ::setpriority(PRIO_PROCESS, thread, std::min(process + steps, 19));
#endif
}

}  // namespace

void lowerCurrentThreadPriority() {
    lowerBy(5);
}

void lowestCurrentThreadPriority() {
    lowerBy(10);
}

}  // namespace folivo::platform
