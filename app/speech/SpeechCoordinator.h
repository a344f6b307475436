// The read-aloud controller of one document screen: it cuts the document into
// sentences, hands them to its engine and turns the engine's reports into
// state that the screen and the speech bar observe (state, sentence index,
// sentences, last error). It builds a new engine when a start from idle finds
// the configured engine, its region or app key, or the stored credentials
// changed since the engine in use was built. GUI thread only; the sentences
// are cut on a worker, so a long document never holds the window.
#pragma once

#include "app/speech/SpeechEngineConfig.h"
#include "app/speech/SpeechOptions.h"
#include "app/speech/SpeechSegment.h"
#include "app/speech/SpeechSynthesizing.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace folivo {

class SpeechCoordinator : public QObject {
    Q_OBJECT
public:
    enum class PlaybackState { idle, speaking, paused };
    Q_ENUM(PlaybackState)
    using EngineFactory = std::function<std::unique_ptr<SpeechSynthesizing>(const SpeechEngineConfig&)>;

    // Reads with the system voice until a configuration names another engine.
    explicit SpeechCoordinator(QObject* parent = nullptr);
    // Starts with `engine` (counted as the system engine) and builds later
    // engines with `factory` (tests).
    SpeechCoordinator(std::unique_ptr<SpeechSynthesizing> engine, EngineFactory factory, QObject* parent = nullptr);
    ~SpeechCoordinator() override;

    PlaybackState state() const { return state_; }
    int currentIndex() const { return currentIndex_; }
    const std::vector<SpeechSegment>& segments() const { return segments_; }
    const std::optional<QString>& lastError() const { return lastError_; }
    // The screen clears the error once it has shown it.
    void setLastError(std::optional<QString> error);

    // Idle: starts reading the text. Speaking: pauses. Paused: resumes.
    // While the sentences of a start are still being cut, a press counts
    // for the reading about to start: an even number of presses lets it
    // speak, an odd number pauses it as soon as it starts.
    void togglePlayback(const QString& markdown, const SpeechOptions& options, const SpeechEngineConfig& config);
    // The start step of togglePlayback. The sentences are cut on a worker;
    // the reading starts on a later turn of the event loop, when they are in
    // (the state stays idle until then). A text with nothing speakable starts
    // nothing and reports nothing.
    void start(const QString& markdown, const SpeechOptions& options, const SpeechEngineConfig& config);
    // A start is cutting its sentences.
    bool isPreparing() const { return preparing_ != 0; }
    // Only while speaking.
    void pause();
    // Only while paused.
    void resume();
    // In every state: the engine stops, the state is idle, the sentences are
    // dropped, a start still cutting its sentences is abandoned. The last
    // error stays.
    void stop();

    bool isActive() const { return state_ != PlaybackState::idle; }
    // The sentence at the current index, when the index lies in the list.
    std::optional<QString> currentSegmentText() const;
    // (index + 1) / number of sentences; 0 without sentences.
    double progress() const;

    SpeechSynthesizing& synthesizer() { return *synthesizer_; }
    // Stops and replaces the engine (counted as the system engine) and the
    // factory of later engines (tests of the screens that own one).
    void replaceEngine(std::unique_ptr<SpeechSynthesizing> engine, EngineFactory factory);

signals:
    void stateChanged(folivo::SpeechCoordinator::PlaybackState state);
    void currentIndexChanged(int index);
    void segmentsChanged();
    void lastErrorChanged();

private:
    void adopt(std::unique_ptr<SpeechSynthesizing> engine, const SpeechEngineConfig& config);
    bool needsNewEngine(const SpeechEngineConfig& config) const;
    void setState(PlaybackState state);
    void setCurrentIndex(int index);
    void begin(std::uint64_t serial, std::vector<SpeechSegment> segments, const SpeechOptions& options);

    std::unique_ptr<SpeechSynthesizing> synthesizer_;
    EngineFactory factory_;
    // What the engine in use was built from.
    SpeechEngineConfig builtFrom_;
    std::uint64_t builtAtRevision_ = 0;

    PlaybackState state_ = PlaybackState::idle;
    int currentIndex_ = 0;
    std::vector<SpeechSegment> segments_;
    std::optional<QString> lastError_;
    // The serial of the start whose sentences are being cut (0: none); a
    // stop or a newer start makes an older answer stale.
    std::uint64_t preparing_ = 0;
    std::uint64_t startSerial_ = 0;
    // Pressed an odd number of times while the sentences were cut.
    bool pauseOnStart_ = false;
};

}  // namespace folivo
