// Priorities of the reader's own threads: background work (building a
// document's text, highlighting code, decoding pictures) yields the processor
// to the GUI thread, so a long document's build never makes the window lag.
#pragma once

namespace folivo::platform {

// Lowers the calling thread's scheduling priority a little below the
// process's (a few nice steps on Linux), once per thread; a thread cannot
// raise it again. Does nothing where threads have no priority of their own.
void lowerCurrentThreadPriority();
// The same, further below: for work that yields to the other background
// work too (decoding photographs while diagrams are drawn).
void lowestCurrentThreadPriority();

}  // namespace folivo::platform
