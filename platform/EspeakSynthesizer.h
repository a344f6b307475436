// eSpeak NG, the reader's system voice: text to PCM in memory, on a thread of
// its own (the library keeps global state and is not reentrant). One per
// process, made on first use; the library is loaded on the first call.
#pragma once

#include "platform/PcmAudio.h"
#include "platform/SpeechBackend.h"

#include <QLocale>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

namespace folivo::platform {

class EspeakSynthesizer {
public:
    // Voice ids are this prefix and eSpeak's identifier ("espeak-ng:gmw/en-US").
    static const QString voicePrefix;
    // eSpeak's own speed limits, in words per minute.
    static constexpr int minimumWordsPerMinute = 80;
    static constexpr int normalWordsPerMinute = 175;
    static constexpr int maximumWordsPerMinute = 450;

    static EspeakSynthesizer& shared();

    // Whether the library and its voice data could be loaded.
    bool isAvailable();
    // Every installed voice, in eSpeak's order; each with its first language.
    std::vector<SpeechBackend::Voice> voices();
    // The voice for a locale: its language and country, else its language
    // (for any country), else American English.
    QString defaultVoiceId(const QLocale& locale);

    // The rate rule: the utterance rate 0.5 is eSpeak's normal speed, and
    // each 0.25 up or down doubles or halves it (175 * 2^(4 * (rate - 0.5))
    // words per minute), kept within eSpeak's limits. So the settings' 0.3 to
    // 0.7 give about 100 to 305 words per minute.
    static int wordsPerMinute(double rate);

    // Synthesises on the worker thread; `done` runs later on the GUI thread,
    // and not at all once `context` (a GUI-thread object) is gone. Empty audio when the
    // text cannot be synthesised.
    void synthesize(const QString& text, const QString& voiceId, int wordsPerMinute, QObject* context,
                    std::function<void(PcmAudio)> done);
    // The same, waiting for the result.
    PcmAudio synthesizeNow(const QString& text, const QString& voiceId, int wordsPerMinute);

private:
    EspeakSynthesizer();
    QObject* worker_;
};

}  // namespace folivo::platform
