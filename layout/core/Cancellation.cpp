// The per-thread scope of cooperative cancellation.
#include "layout/core/Cancellation.h"

namespace kavel {

namespace cancellation {

void cancel() {
    throw LayoutCanceled{};
}

}  // namespace cancellation

// Keeps the monitor's address, so the monitor must outlive the scope. The countdown is saved too,
// as a nested run starts a full interval of its own.
CancellationScope::CancellationScope(const IVazCancelIndicator& monitor) {
    cancellation::State& s = cancellation::current;
    previous_ = s.monitor;
    previousCountdown_ = s.countdown;
    s.monitor = &monitor;
    s.countdown = cancellation::kPollInterval;
}

// Nested scopes must end in reverse order of opening, or an outer run gets the wrong monitor back.
CancellationScope::~CancellationScope() {
    cancellation::State& s = cancellation::current;
    s.monitor = previous_;
    s.countdown = previousCountdown_;
}

}  // namespace kavel
