// Read-aloud state of a document screen.
#include "app/speech/SpeechCoordinator.h"

#include "app/speech/SpeechEngineFactory.h"
#include "app/speech/SpeechKeychain.h"
#include "app/speech/SpeechTextExtractor.h"
#include "app/speech/SystemSpeechSynthesizer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <utility>

namespace folivo {

// Takes one reading from Markdown to the engine and back into observable state. A start rebuilds
// the engine if its settings changed, cuts the sentences on a pool thread and posts them to the
// GUI thread, where begin() publishes them and hands their texts to the engine. From then on the
// engine's callbacks move the index and return the state to idle. A serial number ties each answer
// to its start, so one that arrives after stop() or a newer start is dropped.
SpeechCoordinator::SpeechCoordinator(QObject* parent)
    : SpeechCoordinator(std::make_unique<SystemSpeechSynthesizer>(), &SpeechEngineFactory::makeSynthesizer, parent) {}

SpeechCoordinator::SpeechCoordinator(std::unique_ptr<SpeechSynthesizing> engine, EngineFactory factory, QObject* parent)
    : QObject(parent), factory_(std::move(factory)) {
    // The default configuration marks this engine as the system one, so the first start that names
    // a cloud engine replaces it.
    adopt(std::move(engine), SpeechEngineConfig{});
}

SpeechCoordinator::~SpeechCoordinator() = default;

void SpeechCoordinator::adopt(std::unique_ptr<SpeechSynthesizing> engine, const SpeechEngineConfig& config) {
    synthesizer_ = std::move(engine);
    builtFrom_ = config;
    // Taken together with the configuration: an engine built at revision 2 no longer matches once
    // a saved credential makes it 3, and a cloud engine is then rebuilt at the next start.
    builtAtRevision_ = SpeechKeychain::revision();
    // The engine dies with the coordinator, but its callbacks may be queued
    // behind it; they check that the coordinator is still there.
    QPointer<SpeechCoordinator> self(this);
    synthesizer_->onSegmentStarted = [self](int index) {
        if (self) self->setCurrentIndex(index);
    };
    synthesizer_->onFinished = [self] {
        if (!self) return;
        self->setState(PlaybackState::idle);
        self->setCurrentIndex(0);
    };
    // The message survives the onFinished that follows an error, because that callback resets only
    // the state and the index.
    synthesizer_->onError = [self](const QString& message) {
        if (!self) return;
        self->setLastError(message);
        self->setState(PlaybackState::idle);
    };
}

void SpeechCoordinator::replaceEngine(std::unique_ptr<SpeechSynthesizing> engine, EngineFactory factory) {
    // Stopping first abandons a start whose sentences are still being cut, so its answer cannot
    // reach the new engine.
    stop();
    factory_ = std::move(factory);
    adopt(std::move(engine), SpeechEngineConfig{});
}

bool SpeechCoordinator::needsNewEngine(const SpeechEngineConfig& config) const {
    if (config.engine != builtFrom_.engine) return true;
    switch (config.engine) {
        case SpeechEngine::system:
            // The system engine takes nothing from the configuration, so a changed region, app key
            // or credential does not rebuild it.
            return false;
        case SpeechEngine::azure:
            return config.azureRegion != builtFrom_.azureRegion || SpeechKeychain::revision() != builtAtRevision_;
        case SpeechEngine::vantor:
            return config.vantorAppKey != builtFrom_.vantorAppKey || SpeechKeychain::revision() != builtAtRevision_;
    }
    return false;
}

void SpeechCoordinator::setLastError(std::optional<QString> error) {
    lastError_ = std::move(error);
    emit lastErrorChanged();
}

// The field is set before the signal, so a slot that reads state() sees the new value. The signal
// also comes when nothing changed, for example on stop() while idle.
void SpeechCoordinator::setState(PlaybackState state) {
    state_ = state;
    emit stateChanged(state_);
}

void SpeechCoordinator::setCurrentIndex(int index) {
    currentIndex_ = index;
    emit currentIndexChanged(currentIndex_);
}

void SpeechCoordinator::togglePlayback(const QString& markdown, const SpeechOptions& options,
                                       const SpeechEngineConfig& config) {
    // A press while the sentences are cut acts on the reading about to
    // start: the second pauses it, a third resumes it.
    if (isPreparing()) {
        pauseOnStart_ = !pauseOnStart_;
        return;
    }
    switch (state_) {
        case PlaybackState::idle:
            start(markdown, options, config);
            return;
        case PlaybackState::speaking:
            pause();
            return;
        case PlaybackState::paused:
            resume();
            return;
    }
}

void SpeechCoordinator::start(const QString& markdown, const SpeechOptions& options, const SpeechEngineConfig& config) {
    if (needsNewEngine(config)) {
        synthesizer_->stop();
        adopt(factory_(config), config);
    }
    // Counts up from 1, which leaves 0 free to mean that nothing is being prepared. If start 1 is
    // stopped and start 2 follows, the late answer 1 differs from preparing_ = 2 and begin()
    // ignores it.
    const std::uint64_t serial = ++startSerial_;
    preparing_ = serial;
    pauseOnStart_ = false;
    QPointer<SpeechCoordinator> self(this);
    QThreadPool::globalInstance()->start([self, serial, markdown, options] {
        auto segments = std::make_shared<std::vector<SpeechSegment>>(SpeechTextExtractor::extract(markdown));
        // The answer goes back to the GUI thread; the coordinator may be
        // gone by then, which only the GUI thread can tell.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, serial, segments, options] {
                if (self) self->begin(serial, std::move(*segments), options);
            },
            Qt::QueuedConnection);
    });
}

void SpeechCoordinator::begin(std::uint64_t serial, std::vector<SpeechSegment> segments, const SpeechOptions& options) {
    if (serial != preparing_) return;
    preparing_ = 0;
    const bool pauseNow = std::exchange(pauseOnStart_, false);
    if (segments.empty()) return;
    segments_ = std::move(segments);
    emit segmentsChanged();
    setCurrentIndex(0);
    setLastError(std::nullopt);
    // Set before speak(), so a callback that arrives during that call is not overwritten by a
    // later change to speaking.
    setState(PlaybackState::speaking);
    QStringList texts;
    texts.reserve(qsizetype(segments_.size()));
    // Keeps the order of segments_, so an index the engine reports is also an index into
    // segments_.
    for (const SpeechSegment& segment : segments_) texts.append(segment.text);
    synthesizer_->speak(texts, options);
    // Goes through pause(), which does nothing if the engine has already failed and put the state
    // back to idle.
    if (pauseNow) pause();
}

void SpeechCoordinator::pause() {
    if (state_ != PlaybackState::speaking) return;
    synthesizer_->pause();
    setState(PlaybackState::paused);
}

void SpeechCoordinator::resume() {
    if (state_ != PlaybackState::paused) return;
    synthesizer_->resume();
    setState(PlaybackState::speaking);
}

void SpeechCoordinator::stop() {
    preparing_ = 0;
    pauseOnStart_ = false;
    synthesizer_->stop();
    setState(PlaybackState::idle);
    setCurrentIndex(0);
    segments_.clear();
    emit segmentsChanged();
}

std::optional<QString> SpeechCoordinator::currentSegmentText() const {
    // After stop() the index is 0 and the list is empty, so this check gives no text instead of
    // reading past the end.
    if (currentIndex_ < 0 || std::size_t(currentIndex_) >= segments_.size()) return std::nullopt;
    return segments_[std::size_t(currentIndex_)].text;
}

double SpeechCoordinator::progress() const {
    if (segments_.empty()) return 0;
    // With four sentences the first gives 0.25 and the last, index 3, gives 1.0.
    return double(currentIndex_ + 1) / double(segments_.size());
}

}  // namespace folivo
