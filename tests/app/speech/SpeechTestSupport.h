// Shared pieces of the read-aloud tests: an engine that records what it is
// asked and lets a test play its reports.
#pragma once

#include "app/speech/SpeechSynthesizing.h"

#include <QStringList>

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

}  // namespace folivo::testing
