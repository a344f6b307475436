// The cloud engines' common base with a scripted service and recording
// players: the order of reports, look-ahead and its cache, requests never
// sent twice, pause and resume (also between two sentences), stop and
// restart, and failures of the service and of the player.
#include "app/speech/CloudSpeechSynthesizer.h"
#include "platform/FakeAudioClipPlayer.h"
#include "tests/app/shell/ShellFixture.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace folivo {
namespace {

using platform::FakeAudioClipPlayer;

// Holds every request until the test answers it.
class ScriptedCloudEngine final : public CloudSpeechSynthesizer {
public:
    struct Pending {
        QString segment;
        SynthesisDone done;
    };
    explicit ScriptedCloudEngine(platform::AudioClipPlayerFactory players)
        : CloudSpeechSynthesizer(std::move(players)) {}

    void synthesize(const QString& segment, const SpeechOptions&, SynthesisDone done) override {
        asked << segment;
        pending.push_back({segment, std::move(done)});
    }
    // Answers the oldest request for the segment.
    void answer(const QString& segment, SynthesisResult result) {
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            if (it->segment != segment) continue;
            SynthesisDone done = std::move(it->done);
            pending.erase(it);
            done(std::move(result));
            return;
        }
        ADD_FAILURE() << "no request for " << segment.toStdString();
    }
    bool waitsFor(const QString& segment) const {
        return std::any_of(pending.begin(), pending.end(), [&](const Pending& p) { return p.segment == segment; });
    }

    QStringList asked;
    std::vector<Pending> pending;
};

class CloudBase : public ::testing::Test {
protected:
    CloudBase() {
        engine.onSegmentStarted = [this](int i) { reports << QStringLiteral("start %1").arg(i); };
        engine.onFinished = [this] { reports << "finished"; };
        engine.onError = [this](const QString& message) { reports << "error " + message; };
    }
    // Lets the engine's queued steps, and the steps they queue, run.
    static void settle() {
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    }
    QByteArray audio(const QString& segment) { return segment.toUtf8(); }
    FakeAudioClipPlayer* player() { return players.empty() ? nullptr : players.back().data(); }

    std::vector<QPointer<FakeAudioClipPlayer>> players;
    ScriptedCloudEngine engine{[this](const QByteArray& bytes) {
        auto player = std::make_unique<FakeAudioClipPlayer>(bytes);
        players.emplace_back(player.get());
        return player;
    }};
    QStringList reports;
};

TEST_F(CloudBase, ReadsEverySentenceFetchingOneAhead) {
    engine.speak({"a", "b", "c"}, {});
    // The first report comes before speak returns, ahead of any request.
    EXPECT_EQ(reports, (QStringList{"start 0"}));
    EXPECT_TRUE(engine.asked.isEmpty());
    settle();
    EXPECT_EQ(engine.asked, (QStringList{"a"}));
    engine.answer("a", audio("a"));
    ASSERT_TRUE(player());
    EXPECT_EQ(player()->audio(), "a");
    EXPECT_EQ(player()->calls, (QStringList{"play"}));
    settle();
    // The next sentence is fetched while this one plays.
    EXPECT_EQ(engine.asked, (QStringList{"a", "b"}));
    engine.answer("b", audio("b"));
    EXPECT_TRUE(engine.hasCachedAudio(1));

    player()->end();
    settle();
    // From the cache, without a request; the look-ahead moves on.
    EXPECT_EQ(player()->audio(), "b");
    EXPECT_EQ(engine.asked, (QStringList{"a", "b", "c"}));
    engine.answer("c", audio("c"));
    player()->end();
    settle();
    // The last sentence's look-ahead asks for nothing.
    player()->end();
    settle();
    EXPECT_EQ(engine.asked, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(reports, (QStringList{"start 0", "start 1", "start 2", "finished"}));
}

// A sentence whose look-ahead request is still under way when its turn comes
// waits for it: every sentence is asked for once.
TEST_F(CloudBase, ALookAheadInFlightIsAwaitedNeverSentTwice) {
    engine.speak({"a", "b"}, {});
    settle();
    engine.answer("a", audio("a"));
    settle();
    ASSERT_TRUE(engine.waitsFor("b"));
    player()->end();
    settle();
    EXPECT_EQ(reports, (QStringList{"start 0", "start 1"}));
    EXPECT_EQ(engine.asked, (QStringList{"a", "b"}));
    engine.answer("b", audio("b"));
    EXPECT_EQ(player()->audio(), "b");
    EXPECT_EQ(player()->calls, (QStringList{"play"}));
    EXPECT_EQ(engine.asked, (QStringList{"a", "b"}));
}

TEST_F(CloudBase, AFailedLookAheadIsSilentAndAskedAgainInTurn) {
    engine.speak({"a", "b"}, {});
    settle();
    engine.answer("a", audio("a"));
    settle();
    engine.answer("b", SpeechSynthesisError::http(500));
    EXPECT_EQ(reports, (QStringList{"start 0"}));
    player()->end();
    settle();
    EXPECT_EQ(engine.asked, (QStringList{"a", "b", "b"}));
    engine.answer("b", audio("b"));
    EXPECT_EQ(player()->audio(), "b");

    // A look-ahead that fails while its sentence waits for it: the sentence
    // asks once more, and only that answer counts.
    engine.speak({"x", "y"}, {});
    settle();
    engine.answer("x", audio("x"));
    settle();
    player()->end();
    settle();
    engine.answer("y", SpeechSynthesisError::network("flaky"));
    EXPECT_FALSE(reports.join('|').contains("error"));
    EXPECT_TRUE(engine.waitsFor("y"));
    engine.answer("y", SpeechSynthesisError::http(503));
    EXPECT_EQ(reports.mid(reports.size() - 2),
              (QStringList{"error " + SpeechSynthesisError::http(503).description(), "finished"}));
}

TEST_F(CloudBase, AFailureEndsTheReadingAtItsSentence) {
    engine.speak({"a", "b", "c", "d", "e"}, {});
    settle();
    engine.answer("a", audio("a"));
    settle();
    engine.answer("b", audio("b"));
    player()->end();
    settle();
    player()->end();
    settle();
    // Sentence 2 waits for its look-ahead, which fails; its own request too.
    engine.answer("c", SpeechSynthesisError::missingCredentials());
    engine.answer("c", SpeechSynthesisError::missingCredentials());
    settle();
    EXPECT_EQ(reports, (QStringList{"start 0", "start 1", "start 2",
                                    "error " + SpeechSynthesisError::missingCredentials().description(), "finished"}));
    EXPECT_EQ(engine.index(), 0);
    EXPECT_FALSE(engine.hasCachedAudio(0));
    EXPECT_EQ(engine.requestsInFlight(), 0);
}

// A player that stops on a decoding error ends the reading with its message,
// not with success.
TEST_F(CloudBase, APlayerThatCannotDecodeFailsTheReading) {
    engine.speak({"a", "b"}, {});
    settle();
    engine.answer("a", QByteArray("not audio"));
    player()->breakDown("This appears to be a text file");
    settle();
    EXPECT_EQ(reports, (QStringList{"start 0", "error This appears to be a text file", "finished"}));
    EXPECT_EQ(engine.index(), 0);
}

TEST_F(CloudBase, SpeakAgainAndStopDropWhatTheOldReadingAskedFor) {
    engine.speak({"a", "b"}, {});
    settle();
    engine.answer("a", audio("a"));
    FakeAudioClipPlayer* old = player();
    settle();
    engine.speak({"x"}, {});
    EXPECT_EQ(old->calls, (QStringList{"play", "stop"}));
    EXPECT_FALSE(engine.hasCachedAudio(0));
    // The old look-ahead answers late: nothing happens.
    engine.answer("b", audio("b"));
    EXPECT_FALSE(engine.hasCachedAudio(1));
    EXPECT_EQ(reports, (QStringList{"start 0", "start 0"}));

    settle();
    ASSERT_TRUE(engine.waitsFor("x"));
    engine.stop();
    engine.answer("x", SpeechSynthesisError::http(500));
    settle();
    EXPECT_EQ(reports, (QStringList{"start 0", "start 0"}));

    engine.speak({}, {});
    settle();
    EXPECT_EQ(reports.size(), 2);
}

TEST_F(CloudBase, PauseWhileFetchingPreparesASilentPlayer) {
    engine.speak({"a", "b"}, {});
    engine.pause();
    settle();
    engine.answer("a", audio("a"));
    EXPECT_TRUE(player()->calls.isEmpty());
    settle();
    EXPECT_TRUE(engine.waitsFor("b"));
    engine.resume();
    EXPECT_EQ(player()->calls, (QStringList{"play"}));
    engine.pause();
    EXPECT_EQ(player()->calls, (QStringList{"play", "pause"}));
}

// Between two sentences the stored player has already played its sentence:
// a pause and resume there neither plays it again nor skips the next one.
TEST_F(CloudBase, PauseAndResumeBetweenSentencesNeitherReplaysNorSkips) {
    engine.speak({"a", "b", "c"}, {});
    settle();
    engine.answer("a", audio("a"));
    FakeAudioClipPlayer* first = player();
    settle();
    first->end();
    settle();
    // Sentence 1 waits for its look-ahead answer.
    engine.pause();
    engine.resume();
    EXPECT_EQ(first->calls, (QStringList{"play"}));
    // A stray end of the old player changes nothing.
    first->end();
    settle();
    EXPECT_EQ(engine.index(), 1);
    engine.answer("b", audio("b"));
    EXPECT_EQ(player()->audio(), "b");
    EXPECT_EQ(player()->calls, (QStringList{"play"}));
    EXPECT_EQ(reports, (QStringList{"start 0", "start 1"}));
}

TEST_F(CloudBase, TheBaseOffersNoVoicesAndTakesEmotions) {
    EXPECT_TRUE(engine.availableVoices().empty());
    EXPECT_TRUE(engine.supportsEmotion());
}

}  // namespace
}  // namespace folivo
