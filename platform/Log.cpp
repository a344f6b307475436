// Log lines through C stdio, which locks the stream for each call.
#include "platform/Log.h"

#include <QtGlobal>

#include <chrono>
#include <cstdio>

namespace folivo::platform {

void logLine(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

bool verboseLogWanted() {
    // Read each time, not once: a test turns it on and off around what it
    // watches, and these lines are few.
    return qEnvironmentVariableIsSet("FOLIVO_VERBOSE");
}

void logDetail(const QString& line) {
    if (verboseLogWanted()) logLine(line);
}

bool snapshotTimelineWanted() {
    static const bool wanted = qEnvironmentVariableIsSet("FOLIVO_SNAPSHOT_TIMELINE");
    return wanted;
}

void snapshotTimeline(const QString& who, const QString& event) {
    if (!snapshotTimelineWanted()) return;
    const auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    logLine(QStringLiteral("%1 (clock %2 ms): %3").arg(who).arg(now.count()).arg(event));
}

}  // namespace folivo::platform
