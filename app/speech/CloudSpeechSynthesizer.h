// The common base of the cloud speech engines. A concrete engine supplies one
// hook, synthesize(), that turns a sentence into MP3 audio by a request to
// its service; the base does the rest: the sentences of the reading and the
// position in them, playback of one sentence at a time, fetching the next
// sentence's audio while the current one plays, an audio cache per reading,
// pause, resume and stop, and the three reports to the owner.
//
// Every asynchronous step carries the number of the reading it belongs to
// (the generation) and does nothing visible once another reading began. A
// request in flight is never sent twice: the sentence whose turn comes while
// its look-ahead request is still under way waits for that request.
#pragma once

#include "app/speech/SpeechSynthesisError.h"
#include "app/speech/SpeechSynthesizing.h"
#include "platform/AudioClipPlayer.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <variant>
#include <vector>

namespace folivo {

class CloudSpeechSynthesizer : public QObject, public SpeechSynthesizing {
    Q_OBJECT
public:
    // The audio of a sentence, or why there is none.
    using SynthesisResult = std::variant<QByteArray, SpeechSynthesisError>;
    using SynthesisDone = std::function<void(SynthesisResult)>;

    explicit CloudSpeechSynthesizer(platform::AudioClipPlayerFactory players = platform::createAudioClipPlayer,
                                    QObject* parent = nullptr);
    ~CloudSpeechSynthesizer() override;

    bool supportsEmotion() const override { return true; }
    std::vector<SpeechVoice> availableVoices() override { return {}; }
    void speak(const QStringList& segments, const SpeechOptions& options) override;
    void pause() override;
    void resume() override;
    void stop() override;

    // The hook: the audio of one sentence. `done` runs exactly once, on the
    // GUI thread, at once or later.
    virtual void synthesize(const QString& segment, const SpeechOptions& options, SynthesisDone done) = 0;

    // The state of the reading (tests).
    int index() const { return index_; }
    bool isPaused() const { return paused_; }
    bool hasCachedAudio(int index) const { return audioCache_.contains(index); }
    // Requests under way for the current reading.
    int requestsInFlight() const { return int(inFlight_.size()); }

private:
    struct Fetch {
        bool lookAhead = false;
        std::vector<SynthesisDone> waiters;
    };

    void playCurrentSegment();
    void runSynthesis(int index, quint64 generation);
    void audioData(int index, quint64 generation, SynthesisDone done);
    void request(int index, quint64 generation, bool lookAhead, std::vector<SynthesisDone> waiters);
    void prefetch(int index, quint64 generation);
    void segmentEnded(quint64 playerSerial);
    void reportFailure(const QString& message);
    void releasePlayer();

    platform::AudioClipPlayerFactory players_;
    QStringList segments_;
    SpeechOptions options_;
    int index_ = 0;
    quint64 generation_ = 0;
    std::map<int, QByteArray> audioCache_;
    std::map<int, Fetch> inFlight_;
    std::unique_ptr<platform::AudioClipPlayer> player_;
    // The sentence of the player, and whether it played to its end: a resume
    // between two sentences must not play the last one again.
    int playerIndex_ = -1;
    // Counts the players made, so a late report of a replaced one is known.
    quint64 playerSerial_ = 0;
    bool playerEnded_ = false;
    bool paused_ = false;
};

}  // namespace folivo
