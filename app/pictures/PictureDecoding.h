// Where a text's local pictures are decoded: a few at a time on threads of
// their own, apart from the work pool, so that a diagram never queues behind
// a photograph. Those the reader looks at have threads of their own at the
// window's priority: the reader waits for them, so they never wait behind
// those decoded ahead of the reader, nor starve behind a build beside the
// reader (each is decoded at the size it is shown, a few tens of
// milliseconds of work). Those decoded ahead run at the lowest priority, so
// that the window and the build keep the processors they need. One not yet
// begun can be called off when the reader has passed it.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace folivo::PictureDecoding {

// Pictures decoded at once for each turn, at most (fewer on a machine with
// fewer than eight processors: half of them, one at least).
inline constexpr int maxThreads = 4;
int threads();

enum class Turn {
    onScreen,  // the reader waits for it
    ahead,     // near the view, made before the reader comes
};

// A decoding handed to the threads.
class Job {
public:
    // Whether it was called off before it began: it never will. False once
    // it has begun.
    bool callOff();

private:
    friend std::shared_ptr<Job> start(std::function<void()> job, Turn turn);
    // 0: waiting for a thread; 1: begun; 2: called off.
    std::atomic<int> state_{0};
};

// Runs a decoding job on one of the threads of its turn.
std::shared_ptr<Job> start(std::function<void()> job, Turn turn);

}  // namespace folivo::PictureDecoding
