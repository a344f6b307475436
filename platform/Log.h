// The reader's log: plain lines on standard output, each flushed as it is
// written so a log read while the reader runs, or after a crash, is complete.
// Callable from any thread; a line is written in one call, so lines of
// different threads do not mix.
#pragma once

#include <QString>

namespace folivo::platform {

// Writes the line (UTF-8) and a line feed, and flushes.
void logLine(const QString& line);

}  // namespace folivo::platform
