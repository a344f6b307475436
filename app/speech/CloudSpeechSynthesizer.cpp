// Sequencing, look-ahead, caching and playback of the cloud engines.
#include "app/speech/CloudSpeechSynthesizer.h"

#include "app/shell/L10n.h"

#include <QPointer>
#include <QTimer>

namespace folivo {

CloudSpeechSynthesizer::CloudSpeechSynthesizer(platform::AudioClipPlayerFactory players, QObject* parent)
    : QObject(parent), players_(std::move(players)) {}

CloudSpeechSynthesizer::~CloudSpeechSynthesizer() {
    ++generation_;
    if (player_) player_->stop();
}

void CloudSpeechSynthesizer::speak(const QStringList& segments, const SpeechOptions& options) {
    stop();
    if (segments.isEmpty()) return;
    segments_ = segments;
    options_ = options;
    index_ = 0;
    paused_ = false;
    ++generation_;
    playCurrentSegment();
}

void CloudSpeechSynthesizer::playCurrentSegment() {
    if (index_ < segments_.size()) {
        const quint64 generation = generation_;
        const int index = index_;
        if (onSegmentStarted) onSegmentStarted(index);
        // The fetch runs as a step of its own, after the report.
        QTimer::singleShot(0, this, [this, index, generation] { runSynthesis(index, generation); });
        return;
    }
    if (onFinished) onFinished();
}

void CloudSpeechSynthesizer::runSynthesis(int index, quint64 generation) {
    if (generation != generation_) return;
    audioData(index, generation, [this, index, generation](SynthesisResult result) {
        if (generation != generation_) return;
        if (auto* error = std::get_if<SpeechSynthesisError>(&result)) {
            reportFailure(error->description());
            return;
        }
        releasePlayer();
        player_ = players_(std::get<QByteArray>(result));
        if (!player_) {
            reportFailure(L10n::string(QStringLiteral("speech.error.no_audio")));
            return;
        }
        playerIndex_ = index;
        playerEnded_ = false;
        const quint64 serial = ++playerSerial_;
        platform::AudioClipPlayer* player = player_.get();
        // Both reports are handled as steps of their own, so the player is
        // never released inside its own signal; the serial tells a report of
        // the current player from one of a player already replaced.
        connect(player, &platform::AudioClipPlayer::finished, this,
                [this, serial] { QTimer::singleShot(0, this, [this, serial] { segmentEnded(serial); }); });
        connect(player, &platform::AudioClipPlayer::failed, this, [this, serial](const QString& detail) {
            QTimer::singleShot(0, this, [this, serial, detail] {
                // A player that stops on a decoding error ends the reading
                // with its message; it is no success.
                if (player_ && serial == playerSerial_) reportFailure(detail);
            });
        });
        if (!paused_) player->play();
        prefetch(index + 1, generation);
    });
}

void CloudSpeechSynthesizer::audioData(int index, quint64 generation, SynthesisDone done) {
    if (const auto cached = audioCache_.find(index); cached != audioCache_.end()) {
        done(cached->second);
        return;
    }
    if (const auto pending = inFlight_.find(index); pending != inFlight_.end()) {
        // The look-ahead request for this sentence is under way: wait for it.
        pending->second.waiters.push_back(std::move(done));
        return;
    }
    std::vector<SynthesisDone> waiters;
    waiters.push_back(std::move(done));
    request(index, generation, false, std::move(waiters));
}

void CloudSpeechSynthesizer::request(int index, quint64 generation, bool lookAhead,
                                     std::vector<SynthesisDone> waiters) {
    inFlight_[index] = Fetch{lookAhead, std::move(waiters)};
    QPointer<CloudSpeechSynthesizer> self(this);
    synthesize(segments_[index], options_, [self, index, generation](SynthesisResult result) {
        if (!self || generation != self->generation_) return;
        const auto entry = self->inFlight_.find(index);
        if (entry == self->inFlight_.end()) return;
        Fetch fetch = std::move(entry->second);
        self->inFlight_.erase(entry);
        if (const auto* audio = std::get_if<QByteArray>(&result)) {
            self->audioCache_[index] = *audio;
        } else if (fetch.lookAhead) {
            // A failed look-ahead is no failure of the reading: a sentence
            // that waited for it asks once more, and only that answer counts.
            if (!fetch.waiters.empty()) self->request(index, generation, false, std::move(fetch.waiters));
            return;
        }
        for (SynthesisDone& waiter : fetch.waiters) {
            waiter(result);
            if (!self || generation != self->generation_) return;
        }
    });
}

void CloudSpeechSynthesizer::prefetch(int index, quint64 generation) {
    if (index >= segments_.size() || audioCache_.contains(index) || inFlight_.contains(index)) return;
    QTimer::singleShot(0, this, [this, index, generation] {
        if (generation != generation_ || audioCache_.contains(index) || inFlight_.contains(index)) return;
        request(index, generation, true, {});
    });
}

void CloudSpeechSynthesizer::segmentEnded(quint64 serial) {
    if (!player_ || serial != playerSerial_ || playerEnded_) return;
    playerEnded_ = true;
    ++index_;
    playCurrentSegment();
}

void CloudSpeechSynthesizer::pause() {
    paused_ = true;
    if (player_ && !playerEnded_) player_->pause();
}

void CloudSpeechSynthesizer::resume() {
    paused_ = false;
    // Between two sentences the stored player has already played its
    // sentence: it stays silent, and the next sentence starts when its audio
    // arrives.
    if (player_ && !playerEnded_ && playerIndex_ == index_) player_->play();
}

void CloudSpeechSynthesizer::stop() {
    ++generation_;
    releasePlayer();
    segments_.clear();
    audioCache_.clear();
    inFlight_.clear();
    index_ = 0;
    paused_ = false;
}

void CloudSpeechSynthesizer::releasePlayer() {
    if (!player_) return;
    player_->disconnect(this);
    player_->stop();
    // Deleted later: this may run inside one of the player's own signals.
    player_.release()->deleteLater();
    playerIndex_ = -1;
    playerEnded_ = false;
}

void CloudSpeechSynthesizer::reportFailure(const QString& message) {
    if (onError) onError(message);
    stop();
    if (onFinished) onFinished();
}

}  // namespace folivo
