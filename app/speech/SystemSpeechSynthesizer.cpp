// The system voice over the desktop's speech backends.
#include "app/speech/SystemSpeechSynthesizer.h"

#include "app/shell/L10n.h"

#include <algorithm>
#include <utility>

namespace folivo {

namespace {

// Code-point order, as plain string comparison on the design's platform.
bool lessByCodePoints(const QString& a, const QString& b) {
    const QList<uint> x = a.toUcs4();
    const QList<uint> y = b.toUcs4();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
}

}  // namespace

SystemSpeechSynthesizer::SystemSpeechSynthesizer(QObject* parent)
    : QObject(parent), makeBackends_(platform::createDesktopSpeechBackends) {}

SystemSpeechSynthesizer::SystemSpeechSynthesizer(std::vector<std::unique_ptr<platform::SpeechBackend>> backends,
                                                 QObject* parent)
    : QObject(parent) {
    adopt(std::move(backends));
}

void SystemSpeechSynthesizer::ensureBackends() {
    // The desktop's voices (and the libraries behind them) are made when
    // first needed: a document screen that never reads aloud loads none.
    if (!makeBackends_) return;
    adopt(std::exchange(makeBackends_, nullptr)());
}

void SystemSpeechSynthesizer::adopt(std::vector<std::unique_ptr<platform::SpeechBackend>> backends) {
    for (auto& backend : backends) {
        platform::SpeechBackend* owned = backend.release();
        owned->setParent(this);
        backends_.push_back(owned);
        connectBackend(owned);
    }
    active_ = backends_.empty() ? nullptr : backends_.front();
}

SystemSpeechSynthesizer::~SystemSpeechSynthesizer() {
    for (platform::SpeechBackend* backend : backends_) backend->stopAll();
}

void SystemSpeechSynthesizer::connectBackend(platform::SpeechBackend* backend) {
    // Utterance numbers are each backend's own: only the one speaking counts.
    connect(backend, &platform::SpeechBackend::utteranceStarted, this, [this, backend](quint64 id) {
        if (backend == active_) started(id);
    });
    connect(backend, &platform::SpeechBackend::utteranceFinished, this, [this, backend](quint64 id) {
        if (backend == active_) finished(id);
    });
    connect(backend, &platform::SpeechBackend::failed, this, [this, backend](const QString& message) {
        if (backend != active_ || totalCount_ == 0) return;
        // A reading nobody hears stops with the reason, then ends.
        stop();
        if (onError) onError(message);
        if (onFinished) onFinished();
    });
}

std::vector<SpeechVoice> SystemSpeechSynthesizer::availableVoices() {
    ensureBackends();
    std::vector<SpeechVoice> voices;
    for (platform::SpeechBackend* backend : backends_) {
        for (const platform::SpeechBackend::Voice& voice : backend->voices()) {
            voices.push_back({voice.id, voice.name, voice.language});
        }
    }
    std::stable_sort(voices.begin(), voices.end(), [](const SpeechVoice& a, const SpeechVoice& b) {
        if (a.languageCode != b.languageCode) return lessByCodePoints(a.languageCode, b.languageCode);
        return lessByCodePoints(a.name, b.name);
    });
    return voices;
}

double SystemSpeechSynthesizer::utteranceRate(double rate) {
    if (rate <= 0) return 0;
    return std::min(rate, 1.0);
}

void SystemSpeechSynthesizer::speak(const QStringList& segments, const SpeechOptions& options) {
    ensureBackends();
    if (backends_.empty()) {
        if (onError) onError(L10n::string(QStringLiteral("speech.error.no_system_voice")));
        return;
    }
    for (platform::SpeechBackend* backend : backends_) backend->stopAll();
    indexByUtterance_.clear();
    totalCount_ = int(segments.size());
    finishedCount_ = 0;

    // A voice that no backend knows falls back to the default voice.
    active_ = backends_.front();
    QString voice;
    if (options.voiceIdentifier && !options.voiceIdentifier->isEmpty()) {
        for (platform::SpeechBackend* backend : backends_) {
            if (backend->ownsVoice(*options.voiceIdentifier)) {
                active_ = backend;
                voice = *options.voiceIdentifier;
                break;
            }
        }
    }
    if (segments.isEmpty()) return;
    const double rate = utteranceRate(options.rate);
    for (int index = 0; index < segments.size(); ++index) {
        indexByUtterance_[active_->enqueue(segments[index], voice, rate)] = index;
    }
}

void SystemSpeechSynthesizer::pause() {
    if (active_) active_->pauseAtWordEnd();
}

void SystemSpeechSynthesizer::resume() {
    if (active_) active_->resume();
}

void SystemSpeechSynthesizer::stop() {
    for (platform::SpeechBackend* backend : backends_) backend->stopAll();
    indexByUtterance_.clear();
    totalCount_ = 0;
    finishedCount_ = 0;
}

void SystemSpeechSynthesizer::started(quint64 utterance) {
    const auto found = indexByUtterance_.find(utterance);
    if (found == indexByUtterance_.end()) return;
    if (onSegmentStarted) onSegmentStarted(found->second);
}

void SystemSpeechSynthesizer::finished(quint64 utterance) {
    // Only utterances of the current reading count toward its end; a late
    // report of an earlier reading would end the new one early.
    if (indexByUtterance_.erase(utterance) == 0) return;
    ++finishedCount_;
    if (totalCount_ > 0 && finishedCount_ >= totalCount_) {
        if (onFinished) onFinished();
    }
}

}  // namespace folivo
