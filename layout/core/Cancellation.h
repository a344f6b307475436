// Cooperative cancellation inside a layout run. Whoever runs an algorithm
// opens a CancellationScope with the run's monitor; the long loops of the
// phases call cancellationPoint() (cheap: it asks the monitor every so many
// calls) or checkCancellation() (asks at once, for loops whose single steps
// are long). Once the monitor reports cancellation they throw
// LayoutCanceled, which the layout engine catches: the level's graph is left
// as the import found it.
//
// The scope is per thread; a layout runs on its caller's thread, and a run
// nested inside another (a look-ahead layout) opens a scope of its own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "layout/core/ProgressMonitor.h"

namespace kavel {

// Not a std::exception: handlers that turn failures into errors must not
// take a cancellation for one.
struct LayoutCanceled {};

class CancellationScope {
public:
    explicit CancellationScope(const IVazCancelIndicator& monitor);
    ~CancellationScope();
    CancellationScope(const CancellationScope&) = delete;
    CancellationScope& operator=(const CancellationScope&) = delete;

private:
    const IVazCancelIndicator* previous_;
    std::uint32_t previousCountdown_;
};

namespace cancellation {
// Calls between two questions to the monitor in cancellationPoint().
inline constexpr std::uint32_t kPollInterval = 256;

struct State {
    const IVazCancelIndicator* monitor = nullptr;
    std::uint32_t countdown = kPollInterval;
};
inline thread_local State current;
[[noreturn]] void cancel();
}  // namespace cancellation

// Asks the scope's monitor now; throws LayoutCanceled when it reports
// cancellation. Without a scope nothing happens.
inline void checkCancellation() {
    cancellation::State& s = cancellation::current;
    if (s.monitor && s.monitor->isCanceled()) cancellation::cancel();
}

// As checkCancellation(), but only every kPollInterval-th call asks.
inline void cancellationPoint() {
    cancellation::State& s = cancellation::current;
    if (--s.countdown != 0) return;
    s.countdown = cancellation::kPollInterval;
    if (s.monitor && s.monitor->isCanceled()) cancellation::cancel();
}

// Grows the vector to the size, the new members value-initialised, a slice
// at a time with the monitor asked between slices: the first touch of a
// large block (a table for every id of a large graph) takes long enough to
// outlast a deadline. The block is taken at once, so nothing moves on the
// way; a cancellation leaves the vector part grown.
template <class Vector>
void resizeInSlices(Vector& vector, std::size_t size) {
    constexpr std::size_t kSliceBytes = std::size_t{1} << 18;
    constexpr std::size_t kSlice = std::max<std::size_t>(1, kSliceBytes / sizeof(typename Vector::value_type));
    if (size <= vector.size()) {
        vector.resize(size);
        return;
    }
    vector.reserve(size);
    while (vector.size() < size) {
        checkCancellation();
        vector.resize(std::min(size, vector.size() + kSlice));
    }
}

}  // namespace kavel
