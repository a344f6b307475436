// The recording speech backend of the tests.
#include "platform/FakeSpeechBackend.h"

namespace folivo::platform {

// Enqueued utterances are kept in a list that stopAll() empties; ids count up from 1 and go on
// after a stop, so an old id never names a new utterance.
bool FakeSpeechBackend::ownsVoice(const QString& voiceId) const {
    for (const Voice& voice : voices_) {
        if (voice.id == voiceId) return true;
    }
    return false;
}

quint64 FakeSpeechBackend::enqueue(const QString& text, const QString& voiceId, double rate) {
    queued.push_back({++serial_, text, voiceId, rate});
    return serial_;
}

void FakeSpeechBackend::stopAll() {
    calls << QStringLiteral("stop");
    queued.clear();
}

}  // namespace folivo::platform
