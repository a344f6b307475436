// The system voice: utterances synthesised by eSpeak NG and played one after
// the other. Long utterances are synthesised in pieces of about a thousand
// characters, one piece ahead of the one playing, so memory stays bounded
// however long a sentence is. Each backend has its own queue and output; the
// synthesizer behind them is shared.
#pragma once

#include "platform/PcmAudio.h"
#include "platform/PcmPlayer.h"
#include "platform/SpeechBackend.h"

#include <QStringList>
#include <QTimer>

#include <deque>
#include <optional>
#include <set>

namespace folivo::platform {

class EspeakSpeechBackend final : public SpeechBackend {
    Q_OBJECT
public:
    // `silent`: keep time instead of playing sound (tests).
    explicit EspeakSpeechBackend(bool silent = false, QObject* parent = nullptr);

    std::vector<Voice> voices() override;
    bool ownsVoice(const QString& voiceId) const override;
    quint64 enqueue(const QString& text, const QString& voiceId, double rate) override;
    void pauseAtWordEnd() override;
    void resume() override;
    void stopAll() override;

    bool isPaused() const { return pause_ == Pause::held; }
    const PcmPlayer& player() const { return player_; }

    // Cuts a text into pieces of at most `limit` characters, at white space
    // where there is some.
    static QStringList pieces(const QString& text, qsizetype limit = 1000);

private:
    struct Piece {
        QString text;
        std::optional<PcmAudio> audio;
        bool requested = false;
    };
    struct Utterance {
        quint64 id = 0;
        QString voiceId;
        int wordsPerMinute = 0;
        std::vector<Piece> pieces;
        std::size_t playing = 0;
        bool started = false;
    };
    enum class Pause { none, pending, held };

    void pump();
    void request(Utterance& utterance, std::size_t piece);
    void pieceFinished();
    void hold();

    PcmPlayer player_;
    std::deque<Utterance> queue_;
    quint64 serial_ = 0;
    quint64 generation_ = 0;
    Pause pause_ = Pause::none;
    QTimer pauseTimer_;
    // The installed voices, read on first need.
    mutable std::set<QString> knownVoices_;
    // The voice of the user's language, found on first need.
    QString defaultVoice_;
};

}  // namespace folivo::platform
