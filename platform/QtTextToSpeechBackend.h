// The desktop's text-to-speech service through Qt (speech-dispatcher and the
// like), offered beside the system voice only where it reports itself ready.
// Such a service can block in its constructor or never end an utterance when
// it has no sound output, so it is only ever created and called on a thread
// of its own: the GUI thread never waits for it. An utterance that does not
// start within a time limit counts as spoken, and the service is then no
// longer offered.
#pragma once

#include "platform/SpeechBackend.h"

#include <QTimer>

#include <deque>
#include <memory>

namespace folivo::platform {

class QtTextToSpeechBackend final : public SpeechBackend {
    Q_OBJECT
public:
    static const QString voicePrefix;

    // Whether the service has reported ready. The first call starts the probe
    // off the GUI thread and answers false until it has succeeded.
    static bool isReady();
    // The service's voices once it is ready; empty before.
    static std::vector<Voice> readyVoices();

    explicit QtTextToSpeechBackend(QObject* parent = nullptr);
    ~QtTextToSpeechBackend() override;

    std::vector<Voice> voices() override { return readyVoices(); }
    // Only a voice the ready service offers: a stored voice of a service that
    // is gone falls back to the system voice.
    bool ownsVoice(const QString& voiceId) const override;
    quint64 enqueue(const QString& text, const QString& voiceId, double rate) override;
    void pauseAtWordEnd() override;
    void resume() override;
    void stopAll() override;

private:
    struct Utterance {
        quint64 id;
        QString text;
        QString voiceName;
        double rate;
    };
    struct Engine;

    void sayNext();
    void onState(quint64 generation, int state);

    std::shared_ptr<Engine> engine_;
    std::deque<Utterance> queue_;
    quint64 serial_ = 0;
    quint64 generation_ = 0;
    quint64 speaking_ = 0;
    bool started_ = false;
    bool paused_ = false;
    bool broken_ = false;
    bool spoke_ = false;
    QTimer watchdog_;
};

}  // namespace folivo::platform
