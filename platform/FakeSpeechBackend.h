// A speech backend that speaks nothing: it records what it was asked and lets
// a test play the synthesizer's part (utterances starting and finishing).
#pragma once

#include "platform/SpeechBackend.h"

#include <QStringList>

namespace folivo::platform {

class FakeSpeechBackend final : public SpeechBackend {
    Q_OBJECT
public:
    struct Utterance {
        quint64 id;
        QString text;
        QString voiceId;
        double rate;
    };

    explicit FakeSpeechBackend(std::vector<Voice> voices = {}, QObject* parent = nullptr)
        : SpeechBackend(parent), voices_(std::move(voices)) {}

    std::vector<Voice> voices() override { return voices_; }
    bool ownsVoice(const QString& voiceId) const override;
    quint64 enqueue(const QString& text, const QString& voiceId, double rate) override;
    void pauseAtWordEnd() override { calls << QStringLiteral("pause"); }
    void resume() override { calls << QStringLiteral("resume"); }
    void stopAll() override;

    // The synthesizer's side.
    void start(quint64 utterance) { emit utteranceStarted(utterance); }
    void finish(quint64 utterance) { emit utteranceFinished(utterance); }
    void fail(const QString& message) { emit failed(message); }

    // Utterances queued and not stopped, oldest first.
    std::vector<Utterance> queued;
    // "pause", "resume", "stop", in order.
    QStringList calls;

private:
    std::vector<Voice> voices_;
    quint64 serial_ = 0;
};

}  // namespace folivo::platform
