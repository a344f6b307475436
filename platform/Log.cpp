// Log lines through C stdio, which locks the stream for each call.
#include "platform/Log.h"

#include <cstdio>

namespace folivo::platform {

void logLine(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

}  // namespace folivo::platform
