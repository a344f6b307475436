// The system voice's synthesis: a sentence becomes audible sound with word
// times, voices are listed, the rate rule holds, long texts are cut at white
// space.
#include "platform/EspeakSynthesizer.h"
#include "platform/EspeakSpeechBackend.h"

#include <QLocale>

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

namespace folivo::platform {
namespace {

double rms(const PcmAudio& audio) {
    const auto* samples = reinterpret_cast<const qint16*>(audio.samples.constData());
    const qsizetype count = audio.samples.size() / 2;
    double sum = 0;
    for (qsizetype i = 0; i < count; ++i) sum += double(samples[i]) * samples[i];
    return count ? std::sqrt(sum / double(count)) : 0;
}

TEST(Espeak, SynthesisesASentenceToAudibleSound) {
    EspeakSynthesizer& espeak = EspeakSynthesizer::shared();
    ASSERT_TRUE(espeak.isAvailable());
    const QString voice = espeak.defaultVoiceId(QLocale(QLocale::English, QLocale::UnitedStates));
    const PcmAudio audio = espeak.synthesizeNow("The quick brown fox jumps over the lazy dog.", voice, 175);
    EXPECT_GT(audio.sampleRate, 8000);
    // About two seconds of speech, loud enough to hear.
    EXPECT_GT(audio.durationMs(), 1000);
    EXPECT_LT(audio.durationMs(), 6000);
    EXPECT_GT(rms(audio), 300);
    EXPECT_EQ(audio.wordStartsMs.size(), 9u);
    EXPECT_TRUE(std::is_sorted(audio.wordStartsMs.begin(), audio.wordStartsMs.end()));
    EXPECT_LT(audio.wordStartsMs.back(), audio.durationMs());
    // Faster speech is shorter.
    EXPECT_LT(espeak.synthesizeNow("The quick brown fox jumps over the lazy dog.", voice, 350).durationMs(),
              audio.durationMs() * 3 / 4);
}

TEST(Espeak, VoicesAndDefaults) {
    EspeakSynthesizer& espeak = EspeakSynthesizer::shared();
    const std::vector<SpeechBackend::Voice> voices = espeak.voices();
    ASSERT_GT(voices.size(), 10u);
    for (const SpeechBackend::Voice& voice : voices) {
        EXPECT_TRUE(voice.id.startsWith(EspeakSynthesizer::voicePrefix)) << voice.id.toStdString();
        EXPECT_FALSE(voice.name.contains(u'_'));
    }
    EXPECT_EQ(espeak.defaultVoiceId(QLocale(QLocale::German, QLocale::Germany)), "espeak-ng:gmw/de");
    // No Tibetan voice: English.
    EXPECT_EQ(espeak.defaultVoiceId(QLocale(QLocale::Tibetan)), espeak.defaultVoiceId(QLocale(QLocale::English)));
    // An unknown voice still speaks.
    EXPECT_GT(rms(espeak.synthesizeNow("Hello.", "espeak-ng:nothing/here", 175)), 300);
    EXPECT_FALSE(EspeakSpeechBackend().ownsVoice("espeak-ng:nothing/here"));
}

TEST(Espeak, RateRule) {
    EXPECT_EQ(EspeakSynthesizer::wordsPerMinute(0.5), 175);
    EXPECT_EQ(EspeakSynthesizer::wordsPerMinute(0.3), 101);
    EXPECT_EQ(EspeakSynthesizer::wordsPerMinute(0.7), 305);
    EXPECT_EQ(EspeakSynthesizer::wordsPerMinute(0), 80);
    EXPECT_EQ(EspeakSynthesizer::wordsPerMinute(1), 450);
    EXPECT_EQ(EspeakSynthesizer::wordsPerMinute(std::nan("")), 175);
}

TEST(Espeak, LongTextsAreCutAtWhiteSpace) {
    const QString word = QStringLiteral("word ");
    const QString text = word.repeated(700);
    const QStringList pieces = EspeakSpeechBackend::pieces(text);
    EXPECT_EQ(pieces.join(QString()), text);
    ASSERT_GT(pieces.size(), 3);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        EXPECT_LE(pieces[i].size(), 1000);
        // Every cut lies before a space, never inside a word.
        if (i > 0) {
            EXPECT_EQ(pieces[i].front(), u' ');
        }
    }
    // No white space at all: cut at the limit, never inside a surrogate pair.
    const QString emoji = QString::fromUcs4(U"\U0001F600").repeated(800);
    const QStringList hard = EspeakSpeechBackend::pieces(emoji);
    EXPECT_EQ(hard.join(QString()), emoji);
    for (const QString& piece : hard) EXPECT_FALSE(piece.front().isLowSurrogate());
}

}  // namespace
}  // namespace folivo::platform
