// Shared pieces of the read-aloud tests: an engine that records what it is
// asked and lets a test play its reports, an HTTP server on 127.0.0.1 that
// records whole requests and answers from a script, and MP3 audio made on
// the spot.
#pragma once

#include "app/speech/SpeechCoordinator.h"
#include "app/speech/SpeechSynthesizing.h"

#include <QByteArray>
#include <QMap>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

namespace folivo::testing {

class FakeSpeechEngine final : public SpeechSynthesizing {
public:
    struct Log {
        // "speak 3", "pause", "resume", "stop", in order.
        QStringList calls;
        QStringList lastSegments;
        SpeechOptions lastOptions;
        int destroyed = 0;
    };
    explicit FakeSpeechEngine(std::shared_ptr<Log> log, bool emotion = false)
        : log_(std::move(log)), emotion_(emotion) {}
    ~FakeSpeechEngine() override { ++log_->destroyed; }

    bool supportsEmotion() const override { return emotion_; }
    std::vector<SpeechVoice> availableVoices() override { return {}; }
    void speak(const QStringList& segments, const SpeechOptions& options) override;
    void pause() override { log_->calls << "pause"; }
    void resume() override { log_->calls << "resume"; }
    void stop() override { log_->calls << "stop"; }

private:
    std::shared_ptr<Log> log_;
    bool emotion_;
};

// An HTTP/1.1 server on 127.0.0.1 on the test's event loop.
class LoopbackServer {
public:
    struct Request {
        QByteArray method;
        // The request target as sent: path and query, still encoded.
        QByteArray target;
        // Field names in lower case.
        QMap<QByteArray, QByteArray> headers;
        QByteArray body;
    };
    struct Reply {
        int status = 200;
        // Left out of the answer when empty.
        QByteArray contentType = "audio/mpeg";
        QByteArray body;
        // Milliseconds before the answer goes out.
        int delayMs = 0;
        // Closes the connection without answering.
        bool drop = false;
        // Never answers.
        bool hang = false;
    };
    using Handler = std::function<Reply(const Request&)>;

    LoopbackServer();
    ~LoopbackServer();
    // Answers every request; the default answers 404.
    void setHandler(Handler handler);
    quint16 port() const;
    // "127.0.0.1:<port>", a host for the engines' endpoints.
    QString host() const;
    const std::vector<Request>& requests() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// MP3 audio of silence, `frames` frames of 26 ms: MPEG-1 layer III frames at
// 128 kbit/s, 44.1 kHz, mono, whose side information is all zero, which a
// decoder plays as silence.
QByteArray silentMp3(int frames);

// Turns the event loop until the coordinator's start has cut its sentences
// (at most ten seconds); false when it had not by then.
bool waitForPreparation(const SpeechCoordinator& coordinator);

}  // namespace folivo::testing
