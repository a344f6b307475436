// Where a text's local pictures are decoded: a few at a time on threads of
// their own, apart from the work pool, so that a diagram never queues behind
// a photograph, and at a low priority, so that the window and the build keep
// the processors they need.
#pragma once

#include <functional>

namespace folivo::PictureDecoding {

// Pictures decoded at once, at most (fewer on a machine with fewer than
// eight processors: half of them, one at least).
inline constexpr int maxThreads = 4;
int threads();

// Runs a decoding job on one of those threads.
void start(std::function<void()> job);

}  // namespace folivo::PictureDecoding
