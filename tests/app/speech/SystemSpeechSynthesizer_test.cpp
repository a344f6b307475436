// The system voice engine over a recording backend (indexes, voice, rate,
// late reports, a backend nobody hears) and over eSpeak NG: keeping time
// without a sound output from the first sentence to the end, and, on the
// real output path, stopping with the reason where there is no sound output.
#include "app/speech/SystemSpeechSynthesizer.h"
#include "app/speech/SpeechCoordinator.h"
#include "platform/EspeakSpeechBackend.h"
#include "platform/FakeSpeechBackend.h"
#include "platform/QtTextToSpeechBackend.h"
#include "platform/SoundOutput.h"
#include "tests/app/shell/ShellFixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace folivo {
namespace {

using platform::FakeSpeechBackend;

class SystemVoice : public ::testing::Test {
protected:
    SystemVoice() {
        auto main = std::make_unique<FakeSpeechBackend>(std::vector<platform::SpeechBackend::Voice>{
            {"b:en", "Zoe", "en-US"}, {"b:de", "Anna", "de-DE"}, {"b:en2", "Alex", "en-US"}});
        auto other = std::make_unique<FakeSpeechBackend>(
            std::vector<platform::SpeechBackend::Voice>{{"o:en", "alice", "en-US"}, {"o:x", "Zed", ""}});
        backend = main.get();
        second = other.get();
        std::vector<std::unique_ptr<platform::SpeechBackend>> backends;
        backends.push_back(std::move(main));
        backends.push_back(std::move(other));
        engine = std::make_unique<SystemSpeechSynthesizer>(std::move(backends));
        engine->onSegmentStarted = [this](int i) { reports << QStringLiteral("start %1").arg(i); };
        engine->onFinished = [this] { reports << "finished"; };
        engine->onError = [this](const QString&) { reports << "error"; };
    }

    FakeSpeechBackend* backend;
    FakeSpeechBackend* second;
    std::unique_ptr<SystemSpeechSynthesizer> engine;
    QStringList reports;
};

TEST_F(SystemVoice, VoicesSortByLanguageThenNameCapitalsFirst) {
    QStringList order;
    for (const SpeechVoice& voice : engine->availableVoices()) order << voice.id;
    EXPECT_EQ(order, (QStringList{"o:x", "b:de", "b:en2", "b:en", "o:en"})) << order.join(" ").toStdString();
    EXPECT_FALSE(engine->supportsEmotion());
}

TEST_F(SystemVoice, UtterancesMapBackToIndexesUntilTheEnd) {
    engine->speak({"one", "two"}, {std::nullopt, 0.5, SpeechEmotion::cheerful});
    ASSERT_EQ(backend->queued.size(), 2u);
    const quint64 a = backend->queued[0].id;
    const quint64 b = backend->queued[1].id;
    backend->start(a);
    backend->finish(a);
    backend->start(b);
    backend->finish(b);
    EXPECT_EQ(reports, (QStringList{"start 0", "start 1", "finished"}));
}

TEST_F(SystemVoice, VoiceChoosesTheBackendAndUnknownVoicesFallBack) {
    engine->speak({"x"}, {QStringLiteral("o:en"), 0.5, {}});
    ASSERT_EQ(second->queued.size(), 1u);
    EXPECT_EQ(second->queued[0].voiceId, "o:en");
    EXPECT_TRUE(backend->queued.empty());

    engine->speak({"x"}, {QStringLiteral("no such voice"), 0.5, {}});
    EXPECT_TRUE(second->queued.empty());
    ASSERT_EQ(backend->queued.size(), 1u);
    EXPECT_EQ(backend->queued[0].voiceId, "");
}

TEST_F(SystemVoice, RateIsKeptWithinZeroAndOne) {
    for (auto [given, expected] :
         std::vector<std::pair<double, double>>{{0.3, 0.3}, {0.7, 0.7}, {0, 0}, {-2, 0}, {1.5, 1}}) {
        engine->speak({"x"}, {std::nullopt, given, {}});
        ASSERT_EQ(backend->queued.size(), 1u);
        EXPECT_DOUBLE_EQ(backend->queued[0].rate, expected) << given;
    }
}

TEST_F(SystemVoice, EmptyReadingStopsAndNeverEnds) {
    engine->speak({"a"}, {});
    engine->speak({}, {});
    EXPECT_TRUE(backend->queued.empty());
    EXPECT_EQ(backend->calls.count("stop"), 2);
    EXPECT_TRUE(reports.isEmpty());
}

// Reports of an earlier reading that arrive after a new one began do not
// count toward it: the new reading ends only when its own utterances have.
TEST_F(SystemVoice, LateReportsOfAnEarlierReadingDoNotCount) {
    engine->speak({"old 1", "old 2"}, {});
    const quint64 old = backend->queued[0].id;
    engine->speak({"new 1", "new 2"}, {});
    const quint64 first = backend->queued[0].id;
    const quint64 second = backend->queued[1].id;
    backend->start(old);
    backend->finish(old);
    backend->finish(old + 1);
    backend->start(first);
    backend->finish(first);
    EXPECT_EQ(reports, (QStringList{"start 0"}));
    backend->start(second);
    backend->finish(second);
    EXPECT_EQ(reports, (QStringList{"start 0", "start 1", "finished"}));
    // After stop nothing counts.
    engine->stop();
    backend->finish(second);
    EXPECT_EQ(reports.size(), 3);
}

// A reading the backend cannot make heard ends with the reason, once; a
// failure of a backend not speaking, or after the end, reports nothing.
TEST_F(SystemVoice, ABackendNobodyHearsEndsTheReadingWithItsReason) {
    QString message;
    engine->onError = [&](const QString& text) {
        message = text;
        reports << "error";
    };
    second->fail("elsewhere");
    engine->speak({"one", "two"}, {});
    backend->start(backend->queued[0].id);
    second->fail("not the speaking one");
    backend->fail("no sound output");
    EXPECT_EQ(reports, (QStringList{"start 0", "error", "finished"}));
    EXPECT_EQ(message, "no sound output");
    backend->fail("again");
    EXPECT_EQ(reports.size(), 3);
}

TEST_F(SystemVoice, PauseAndResumeGoToTheSpeakingBackend) {
    engine->speak({"x"}, {QStringLiteral("o:en"), 0.5, {}});
    engine->pause();
    engine->resume();
    EXPECT_EQ(second->calls, (QStringList{"stop", "pause", "resume"}));
}

// A stored voice of the desktop's text-to-speech service, which is not
// ready here (no service is installed for the tests), reads with eSpeak.
TEST(SystemVoiceWithEspeak, AVoiceOfAServiceThatIsNotReadyFallsBackToEspeak) {
    std::vector<std::unique_ptr<platform::SpeechBackend>> backends;
    backends.push_back(std::make_unique<platform::EspeakSpeechBackend>(/*silent=*/true));
    backends.push_back(std::make_unique<platform::QtTextToSpeechBackend>());
    SystemSpeechSynthesizer engine(std::move(backends));
    QStringList reports;
    engine.onSegmentStarted = [&](int i) { reports << QStringLiteral("start %1").arg(i); };
    engine.onFinished = [&] { reports << "finished"; };
    engine.speak({"Hi."}, {platform::QtTextToSpeechBackend::voicePrefix + "Some Voice", 0.7, {}});
    ASSERT_TRUE(testing::waitFor([&] { return reports.contains("finished"); }, 60000));
    EXPECT_EQ(reports, (QStringList{"start 0", "finished"}));
}

TEST(SystemVoiceWithEspeak, ReadsEverySentenceToTheEndAndPausesBetweenWords) {
    std::vector<std::unique_ptr<platform::SpeechBackend>> backends;
    auto espeak = std::make_unique<platform::EspeakSpeechBackend>(/*silent=*/true);
    platform::EspeakSpeechBackend* backend = espeak.get();
    backends.push_back(std::move(espeak));
    SystemSpeechSynthesizer engine(std::move(backends));
    QStringList reports;
    engine.onSegmentStarted = [&](int i) { reports << QStringLiteral("start %1").arg(i); };
    engine.onFinished = [&] { reports << "finished"; };
    // Fast, short sentences: the silent output keeps real time.
    engine.speak({"One two three four five.", "Six."}, {std::nullopt, 0.7, {}});
    ASSERT_TRUE(testing::waitFor([&] { return !reports.isEmpty(); }, 60000));
    EXPECT_EQ(reports, (QStringList{"start 0"}));
    engine.pause();
    ASSERT_TRUE(testing::waitFor([&] { return backend->isPaused(); }, 60000));
    const qint64 heldAt = backend->player().positionMs();
    QTest::qWait(300);
    EXPECT_EQ(backend->player().positionMs(), heldAt);
    engine.resume();
    ASSERT_TRUE(testing::waitFor([&] { return reports.contains("finished"); }, 60000));
    EXPECT_EQ(reports, (QStringList{"start 0", "start 1", "finished"}));
}

// The real output path of the system voice: with no sound output the
// reading, and the settings' sample with it, stops with the reason instead
// of counting through the sentences unheard.
TEST(SystemVoiceWithEspeak, WithoutASoundOutputTheReadingStopsAndSaysWhy) {
    if (platform::SoundOutput::isAvailable()) GTEST_SKIP() << "this machine has a sound output";
    SystemSpeechSynthesizer engine;
    QStringList reports;
    engine.onSegmentStarted = [&](int i) { reports << QStringLiteral("start %1").arg(i); };
    engine.onFinished = [&] { reports << "finished"; };
    engine.onError = [&](const QString& message) { reports << "error " + message; };
    engine.speak({"One.", "Two.", "Three."}, {});
    ASSERT_TRUE(testing::waitFor([&] { return reports.contains("finished"); }, 60000));
    EXPECT_EQ(reports, (QStringList{"start 0", "error " + platform::SoundOutput::missingMessage(), "finished"}));

    SpeechCoordinator coordinator(std::make_unique<SystemSpeechSynthesizer>(), {});
    coordinator.togglePlayback(QStringLiteral("One. Two. Three."), {}, {});
    ASSERT_TRUE(testing::waitFor([&] { return coordinator.lastError().has_value(); }, 60000));
    EXPECT_EQ(coordinator.lastError(), platform::SoundOutput::missingMessage());
    EXPECT_EQ(coordinator.state(), SpeechCoordinator::PlaybackState::idle);
}

}  // namespace
}  // namespace folivo
