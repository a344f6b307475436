// The queue of the system voice: synthesis one piece ahead, playback in
// order, pauses at word ends.
#include "platform/EspeakSpeechBackend.h"

#include "platform/EspeakSynthesizer.h"

#include <QLocale>

namespace folivo::platform {

// Every step of the queue goes through pump(). It asks for audio, announces the start of an
// utterance and hands the player its next piece. It runs after an enqueue, when audio arrives,
// when a piece ends and on resume, and returns without effect when there is nothing to do. The
// count in generation_ goes up with each stopAll(), so audio still on its way for a dropped queue
// is recognised and thrown away. Code that emits a signal compares the count afterwards, since a
// listener may have stopped the speech.
EspeakSpeechBackend::EspeakSpeechBackend(bool silent, QObject* parent) : SpeechBackend(parent), player_(silent) {
    pauseTimer_.setSingleShot(true);
    pauseTimer_.setTimerType(Qt::PreciseTimer);
    connect(&pauseTimer_, &QTimer::timeout, this, [this] { hold(); });
    connect(&player_, &PcmPlayer::finished, this, [this] { pieceFinished(); });
    // The queue is cleared before the signal, so a listener that enqueues again starts from an
    // empty one.
    connect(&player_, &PcmPlayer::failed, this, [this](const QString& message) {
        stopAll();
        emit failed(message);
    });
}

std::vector<SpeechBackend::Voice> EspeakSpeechBackend::voices() {
    return EspeakSynthesizer::shared().voices();
}

bool EspeakSpeechBackend::ownsVoice(const QString& voiceId) const {
    if (!voiceId.startsWith(EspeakSynthesizer::voicePrefix)) return false;
    // An empty list is not remembered as an answer: with no voices installed, each call asks the
    // synthesizer again and waits for it.
    if (knownVoices_.empty()) {
        for (const Voice& voice : EspeakSynthesizer::shared().voices()) knownVoices_.insert(voice.id);
    }
    return knownVoices_.contains(voiceId);
}

// Joined together, the pieces give back the text unchanged. With a limit of 1000 and white space
// at 990, the first piece is characters 0 to 989 and the next begins with the space. White space
// is sought back to the middle of the window only; 2500 characters without any become 1000, 1000
// and 500. Empty text gives one empty piece, so an utterance has at least one.
QStringList EspeakSpeechBackend::pieces(const QString& text, qsizetype limit) {
    QStringList result;
    qsizetype start = 0;
    while (text.size() - start > limit) {
        qsizetype cut = start + limit;
        while (cut > start + limit / 2 && !text[cut].isSpace()) --cut;
        if (!text[cut].isSpace()) {
            cut = start + limit;
            // Never between the halves of a surrogate pair.
            if (text[cut].isLowSurrogate()) --cut;
        }
        result.append(text.mid(start, cut - start));
        start = cut;
    }
    result.append(text.mid(start));
    return result;
}

quint64 EspeakSpeechBackend::enqueue(const QString& text, const QString& voiceId, double rate) {
    Utterance utterance;
    utterance.id = ++serial_;
    if (!ownsVoice(voiceId) && defaultVoice_.isEmpty()) {
        defaultVoice_ = EspeakSynthesizer::shared().defaultVoiceId(QLocale());
    }
    utterance.voiceId = ownsVoice(voiceId) ? voiceId : defaultVoice_;
    utterance.wordsPerMinute = EspeakSynthesizer::wordsPerMinute(rate);
    for (const QString& piece : pieces(text)) utterance.pieces.push_back({piece, std::nullopt, false});
    queue_.push_back(std::move(utterance));
    pump();
    return serial_;
}

void EspeakSpeechBackend::request(Utterance& utterance, std::size_t piece) {
    Piece& target = utterance.pieces[piece];
    if (target.requested) return;
    target.requested = true;
    const quint64 generation = generation_;
    const quint64 id = utterance.id;
    EspeakSynthesizer::shared().synthesize(target.text, utterance.voiceId, utterance.wordsPerMinute, this,
                                           [this, generation, id, piece](PcmAudio audio) {
                                               // Audio asked for before a stopAll() belongs to a
                                               // queue that is gone.
                                               if (generation != generation_) return;
                                               // The utterance is found again by its id, because
                                               // the queue may have moved on since the request.
                                               for (Utterance& u : queue_) {
                                                   if (u.id != id) continue;
                                                   u.pieces[piece].audio = std::move(audio);
                                                   pump();
                                                   return;
                                               }
                                           });
}

void EspeakSpeechBackend::pump() {
    if (queue_.empty()) return;
    // The piece to play and the one after it are synthesised; no further.
    Utterance& head = queue_.front();
    request(head, head.playing);
    if (head.playing + 1 < head.pieces.size()) {
        request(head, head.playing + 1);
    } else if (queue_.size() > 1) {
        request(queue_[1], 0);
    }
    if (player_.isActive() || pause_ == Pause::held) return;
    Piece& piece = head.pieces[head.playing];
    if (!piece.audio) return;
    if (!head.started) {
        // Set before the signal: if a listener pauses here, pump() comes by again later and must
        // not announce the start twice.
        head.started = true;
        const quint64 generation = generation_;
        emit utteranceStarted(head.id);
        // A listener may have stopped or restarted the speech.
        if (generation != generation_ || pause_ == Pause::held) return;
    }
    player_.play(*queue_.front().pieces[queue_.front().playing].audio);
}

void EspeakSpeechBackend::pieceFinished() {
    if (queue_.empty()) return;
    Utterance& head = queue_.front();
    ++head.playing;
    // Its audio is played; only the text is kept for the index.
    head.pieces[head.playing - 1].audio.reset();
    // A pause that found no later word in the piece takes effect here, before pump() could start
    // the next piece.
    if (pause_ == Pause::pending) hold();
    if (head.playing >= head.pieces.size()) {
        const quint64 id = head.id;
        queue_.pop_front();
        const quint64 generation = generation_;
        emit utteranceFinished(id);
        if (generation != generation_) return;
    }
    pump();
}

void EspeakSpeechBackend::pauseAtWordEnd() {
    if (pause_ != Pause::none) return;
    if (!player_.isActive()) {
        hold();
        return;
    }
    // The start of the next word of the piece playing; with none left, the
    // pause comes at the end of the piece.
    const Utterance& head = queue_.front();
    const std::vector<qint64>& words = head.pieces[head.playing].audio->wordStartsMs;
    const qint64 position = player_.positionMs();
    pause_ = Pause::pending;
    // The first start after the position counts: with words at 0, 400 and 900 ms and the position
    // at 500, the timer runs for 400 ms.
    for (qint64 start : words) {
        if (start > position) {
            pauseTimer_.start(int(start - position));
            return;
        }
    }
}

void EspeakSpeechBackend::hold() {
    pauseTimer_.stop();
    pause_ = Pause::held;
    player_.suspend();
}

void EspeakSpeechBackend::resume() {
    if (pause_ == Pause::none) return;
    // A pause still pending is cancelled too; the player was not suspended for it and simply plays
    // on.
    pauseTimer_.stop();
    pause_ = Pause::none;
    if (player_.isSuspended()) {
        player_.resume();
    } else {
        pump();
    }
}

void EspeakSpeechBackend::stopAll() {
    ++generation_;
    queue_.clear();
    pauseTimer_.stop();
    pause_ = Pause::none;
    player_.stop();
}

}  // namespace folivo::platform
