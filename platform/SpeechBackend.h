// A speech synthesizer of the desktop behind a small interface: a queue of
// utterances spoken one after the other, each announced when it starts and
// when it has been spoken. The reader's system voice is eSpeak NG, which
// synthesises in memory and needs no daemon; Qt's text-to-speech service is a
// second backend where the desktop offers a working one. Tests use the fake.
#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace folivo::platform {

class SpeechBackend : public QObject {
    Q_OBJECT
public:
    struct Voice {
        // Unique across backends: each backend prefixes its own ids.
        QString id;
        QString name;
        QString language;

        bool operator==(const Voice&) const = default;
    };

    using QObject::QObject;

    // The voices this backend offers, in its own order.
    virtual std::vector<Voice> voices() = 0;
    // Whether the voice id is one of this backend's.
    virtual bool ownsVoice(const QString& voiceId) const = 0;
    // Queues an utterance after those already queued and returns its number
    // (never 0). An empty or unknown voice id speaks with the backend's
    // default voice. `rate` is the reader's utterance rate: 0 slowest, 0.5
    // the voice's normal speed, 1 fastest; each backend maps it onto its own
    // scale by one rule.
    virtual quint64 enqueue(const QString& text, const QString& voiceId, double rate) = 0;
    // Holds speech once the word being spoken is finished.
    virtual void pauseAtWordEnd() = 0;
    // Goes on after a pause.
    virtual void resume() = 0;
    // Drops every queued utterance and silences the current one at once; no
    // signal follows for any of them.
    virtual void stopAll() = 0;

signals:
    void utteranceStarted(quint64 utterance);
    void utteranceFinished(quint64 utterance);
    // The backend cannot be heard (no sound output, or it failed): every
    // queued utterance is dropped and no other signal follows for them.
    void failed(const QString& message);
};

// The desktop's backends, eSpeak NG first, then the desktop's text-to-speech
// service; made in the multimedia library, loaded now. None when it cannot be
// loaded.
std::vector<std::unique_ptr<SpeechBackend>> createDesktopSpeechBackends();

}  // namespace folivo::platform
