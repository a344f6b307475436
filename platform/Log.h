// The reader's log: plain lines on standard output, each flushed as it is
// written so a log read while the reader runs, or after a crash, is complete.
// Callable from any thread; a line is written in one call, so lines of
// different threads do not mix.
#pragma once

#include <QString>

namespace folivo::platform {

// Writes the line (UTF-8) and a line feed, and flushes. For what the user
// should hear of: a failure, something left undone.
void logLine(const QString& line);

// A step that went as it should (a file watched, a document reloaded):
// written as logLine writes it only when FOLIVO_VERBOSE is set, so a reader
// run from a terminal stays quiet there unless something is wrong.
void logDetail(const QString& line);

// Whether FOLIVO_SNAPSHOT_TIMELINE asks for the timeline of web snapshots.
bool snapshotTimelineWanted();
// A step of a web snapshot on that timeline, when it is asked for: who took
// it, the steady clock's reading in milliseconds (the same in the reader and
// the helper process, so their lines can be put side by side) and the step.
void snapshotTimeline(const QString& who, const QString& event);

}  // namespace folivo::platform
