// Hints that ask the processor for memory a walk over the layered graph
// will read soon. On large graphs the elements lie far apart, and touching
// them a few steps ahead lets the waits for memory overlap with the work.
// Only hints: what a walk reads and writes does not change.
#pragma once

#include <cstddef>

namespace kavel::layered::prefetch {

// A hint the compiler keeps (it drops some prefetch builtins as unused).
inline void line(const void* p) {
#if defined(__x86_64__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p);
#endif
}

// Below this many elements a walk's data sits in the cache anyway, and a
// nesting lays out many small graphs, where setting up a look-ahead would
// cost more than it saves.
inline constexpr std::size_t kWorthwhile = 64;

inline void object(const void* p, std::size_t size) {
    const char* c = static_cast<const char*>(p);
    for (std::size_t offset = 0; offset < size; offset += 64) line(c + offset);
}

}  // namespace kavel::layered::prefetch
