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

void logDetail(const QString& line) {
    // Whether FOLIVO_VERBOSE asks for the steps that went as they should,
    // read each time, not once: a test turns it on and off around what it
    // watches, and these lines are few.
    if (qEnvironmentVariableIsSet("FOLIVO_VERBOSE")) logLine(line);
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
