// Synthesised speech in memory: 16-bit signed mono samples, with the times
// at which its words start.
#pragma once

#include <QByteArray>

#include <vector>

namespace folivo::platform {

struct PcmAudio {
    QByteArray samples;
    int sampleRate = 0;
    // Milliseconds from the start, ascending.
    std::vector<qint64> wordStartsMs;

    qint64 durationMs() const { return sampleRate > 0 ? qint64(samples.size() / 2) * 1000 / sampleRate : 0; }
    bool operator==(const PcmAudio&) const = default;
};

}  // namespace folivo::platform
