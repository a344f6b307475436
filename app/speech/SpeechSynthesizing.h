// The interface of every speech engine: the system voice and the cloud
// engines. The coordinator drives an engine only through it, so engines can
// be swapped while a document stays open.
#pragma once

#include "app/speech/SpeechOptions.h"
#include "app/speech/SpeechVoice.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace folivo {

class SpeechSynthesizing {
public:
    virtual ~SpeechSynthesizing() = default;

    // Whether the engine applies SpeechOptions::emotion.
    virtual bool supportsEmotion() const = 0;
    // The voices the engine offers, in the engine's own order.
    virtual std::vector<SpeechVoice> availableVoices() = 0;
    // Replaces whatever is queued or playing and speaks the strings from the
    // first on.
    virtual void speak(const QStringList& segments, const SpeechOptions& options) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Ends playback and forgets the strings; no callback follows for the
    // abandoned reading.
    virtual void stop() = 0;

    // The callbacks, all called on the GUI thread. onSegmentStarted receives
    // the index (into the list given to speak) of the string the engine turned
    // to. onFinished comes when the reading has ended, also right after
    // onError: an engine that cannot go on reports the message, drops the
    // reading and then reports the end.
    std::function<void(int)> onSegmentStarted;
    std::function<void()> onFinished;
    std::function<void(const QString&)> onError;
};

}  // namespace folivo
