// The read-aloud controller with a recording engine: its states, what it
// publishes and in which order, and when it builds a new engine.
#include "app/speech/SpeechCoordinator.h"
#include "app/speech/SpeechKeychain.h"
#include "tests/app/speech/SpeechTestSupport.h"
#include "tests/support/DeadObject.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace folivo {
namespace {

using State = SpeechCoordinator::PlaybackState;
using testing::FakeSpeechEngine;

// Drives the read-aloud controller with a fake engine and compares three records: what the engine
// was asked, which signals went out, and which configurations led to a new engine. The fixture
// writes the signals it listens to into one list, so their order across different signals can be
// checked. Most tests press through toggle(), which waits until the worker has cut the sentences,
// and then play the engine's part by calling its report callbacks themselves. Tests about an early
// stop or close call togglePlayback() directly, so that the work is still under way when they act.
const QString kText = QStringLiteral("# Title\n\nOne. Two.\n");

class SpeechCoordination : public ::testing::Test {
protected:
    // The in-memory store keeps the tests away from the desktop's keychain. The members' own
    // initializers have run before this body, so the store and both logs exist when they are used
    // here.
    SpeechCoordination() {
        SpeechKeychain::setStore(store);
        // The initial engine writes to `first` and has no emotion support; engines from the
        // factory write to `later` and have it. That difference shows which of them is in use.
        coordinator = std::make_unique<SpeechCoordinator>(std::make_unique<FakeSpeechEngine>(first),
                                                          [this](const SpeechEngineConfig& config) {
                                                              built.push_back(config);
                                                              return std::make_unique<FakeSpeechEngine>(later, true);
                                                          });
        QObject::connect(coordinator.get(), &SpeechCoordinator::stateChanged,
                         [this](State s) { published << QStringLiteral("state %1").arg(int(s)); });
        QObject::connect(coordinator.get(), &SpeechCoordinator::currentIndexChanged,
                         [this](int i) { published << QStringLiteral("index %1").arg(i); });
        QObject::connect(coordinator.get(), &SpeechCoordinator::segmentsChanged,
                         [this] { published << QStringLiteral("segments %1").arg(coordinator->segments().size()); });
        QObject::connect(coordinator.get(), &SpeechCoordinator::lastErrorChanged, [this] {
            published << QStringLiteral("error %1").arg(coordinator->lastError().value_or("none"));
        });
    }
    ~SpeechCoordination() override { SpeechKeychain::setStore(nullptr); }

    // A press that only pauses or resumes prepares nothing, and the wait then returns at once.
    void toggle(SpeechEngineConfig config = {}) {
        coordinator->togglePlayback(kText, options, config);
        EXPECT_TRUE(testing::waitForPreparation(*coordinator));
    }
    // Asked anew on each call, because a start may replace the engine and leave an older reference
    // dangling.
    SpeechSynthesizing& engine() { return coordinator->synthesizer(); }

    std::shared_ptr<platform::MemorySecretStore> store = std::make_shared<platform::MemorySecretStore>();
    // Shared with the engine, so the log can still be read after the engine is destroyed.
    std::shared_ptr<FakeSpeechEngine::Log> first = std::make_shared<FakeSpeechEngine::Log>();
    std::shared_ptr<FakeSpeechEngine::Log> later = std::make_shared<FakeSpeechEngine::Log>();
    std::vector<SpeechEngineConfig> built;
    std::unique_ptr<SpeechCoordinator> coordinator;
    SpeechOptions options{QStringLiteral("voice"), 0.6, SpeechEmotion::sad};
    QStringList published;
};

TEST_F(SpeechCoordination, ToggleStartsPausesAndResumes) {
    toggle();
    EXPECT_EQ(coordinator->state(), State::speaking);
    // The sentences, the index and the cleared error go out before the state, so a listener to
    // "state 1" (speaking) already finds the new reading in place.
    EXPECT_EQ(published, (QStringList{"segments 3", "index 0", "error none", "state 1"}));
    EXPECT_EQ(first->calls, (QStringList{"speak 3"}));
    EXPECT_EQ(first->lastSegments, (QStringList{"Title", "One.", "Two."}));
    EXPECT_EQ(first->lastOptions, options);
    EXPECT_EQ(coordinator->currentSegmentText(), QString("Title"));
    // Progress counts the current sentence as reached: (index + 1) / count, here (0 + 1) / 3.
    EXPECT_DOUBLE_EQ(coordinator->progress(), 1.0 / 3);

    toggle();
    EXPECT_EQ(coordinator->state(), State::paused);
    // A pause while paused, like the resume while speaking below, must not reach the engine: the
    // call list holds one of each.
    coordinator->pause();
    toggle();
    EXPECT_EQ(coordinator->state(), State::speaking);
    coordinator->resume();
    EXPECT_EQ(first->calls, (QStringList{"speak 3", "pause", "resume"}));
    EXPECT_TRUE(coordinator->isActive());
}

TEST_F(SpeechCoordination, PauseAndResumeOutOfTurnDoNothing) {
    coordinator->pause();
    coordinator->resume();
    EXPECT_EQ(coordinator->state(), State::idle);
    EXPECT_TRUE(first->calls.isEmpty());
    EXPECT_TRUE(published.isEmpty());
}

TEST_F(SpeechCoordination, NothingSpeakableStartsNothing) {
    // The text is only a code fence, which yields no sentences. The preparation still runs, but
    // not even an empty sentence list is published.
    coordinator->togglePlayback(QStringLiteral("```\ncode\n```\n"), options, {});
    ASSERT_TRUE(testing::waitForPreparation(*coordinator));
    EXPECT_EQ(coordinator->state(), State::idle);
    EXPECT_TRUE(published.isEmpty());
    EXPECT_TRUE(first->calls.isEmpty());
}

TEST_F(SpeechCoordination, ReportsMoveTheIndexAndTheEndKeepsTheSentences) {
    toggle();
    published.clear();
    // Indexes count from 0, so 2 is the last of the three sentences and progress becomes (2 + 1) /
    // 3 = 1.
    engine().onSegmentStarted(2);
    EXPECT_EQ(coordinator->currentSegmentText(), QString("Two."));
    EXPECT_DOUBLE_EQ(coordinator->progress(), 1.0);
    engine().onFinished();
    // Idle is published before the index goes back to 0. The sentences stay, so progress reads 1/3
    // again, not 0.
    EXPECT_EQ(published, (QStringList{"index 2", "state 0", "index 0"}));
    EXPECT_FALSE(coordinator->isActive());
    EXPECT_EQ(coordinator->segments().size(), 3u);
    EXPECT_DOUBLE_EQ(coordinator->progress(), 1.0 / 3);
}

TEST_F(SpeechCoordination, FailureKeepsTheMessageAndTheNextStartClearsIt) {
    toggle();
    engine().onSegmentStarted(1);
    published.clear();
    engine().onError(QStringLiteral("boom"));
    EXPECT_EQ(coordinator->currentIndex(), 1);
    EXPECT_EQ(coordinator->state(), State::idle);
    // An engine may report its end after an error. The state is then published a second time and
    // the index reset, but the message is not cleared.
    engine().onFinished();
    EXPECT_EQ(published, (QStringList{"error boom", "state 0", "state 0", "index 0"}));
    EXPECT_EQ(coordinator->segments().size(), 3u);

    toggle();
    EXPECT_FALSE(coordinator->lastError());
}

TEST_F(SpeechCoordination, StopInEveryStateDropsTheSentences) {
    // Even when idle, a stop is passed on to the engine.
    coordinator->stop();
    EXPECT_EQ(first->calls, (QStringList{"stop"}));
    toggle();
    toggle();
    // Set from outside to show that a stop leaves the message alone; only the next start clears
    // it.
    coordinator->setLastError(QStringLiteral("kept"));
    published.clear();
    coordinator->stop();
    EXPECT_EQ(published, (QStringList{"state 0", "index 0", "segments 0"}));
    EXPECT_EQ(coordinator->lastError(), QString("kept"));
    EXPECT_FALSE(coordinator->currentSegmentText());
    // With no sentences left, progress is 0 and not a division by zero.
    EXPECT_DOUBLE_EQ(coordinator->progress(), 0);
}

TEST_F(SpeechCoordination, EngineChangesTakeEffectAtTheNextStartFromIdle) {
    const SpeechEngineConfig azure{SpeechEngine::azure, QStringLiteral("westeurope"), {}};
    toggle();
    toggle();  // paused
    // Another engine is configured meanwhile: a toggle resumes the old one.
    toggle(azure);
    EXPECT_TRUE(built.empty());
    coordinator->stop();

    toggle(azure);
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0], azure);
    // The replaced engine is gone once the new one speaks; its last call was a stop.
    EXPECT_EQ(first->destroyed, 1);
    EXPECT_EQ(first->calls.back(), "stop");
    EXPECT_TRUE(engine().supportsEmotion());
    EXPECT_EQ(later->calls, (QStringList{"speak 3"}));

    // The same engine and settings keep the engine in use.
    coordinator->stop();
    toggle(azure);
    EXPECT_EQ(built.size(), 1u);
}

// An engine built from an older region, app key or credential is not reused.
TEST_F(SpeechCoordination, NewRegionAppKeyOrCredentialBuildsANewEngine) {
    const SpeechEngineConfig azure{SpeechEngine::azure, QStringLiteral("westeurope"), {}};
    toggle(azure);
    coordinator->stop();
    toggle({SpeechEngine::azure, QStringLiteral("eastus"), {}});
    EXPECT_EQ(built.size(), 2u);
    coordinator->stop();
    // save() returns an error message or nothing, so false means success. The next toggle passes
    // the same configuration as before, which leaves the stored key as the only reason for a third
    // engine.
    ASSERT_FALSE(SpeechKeychain::save(QStringLiteral("new key"), SpeechCredentialKey::azureKey));
    toggle({SpeechEngine::azure, QStringLiteral("eastus"), {}});
    EXPECT_EQ(built.size(), 3u);
    coordinator->stop();
    toggle({SpeechEngine::vantor, {}, QStringLiteral("app")});
    coordinator->stop();
    toggle({SpeechEngine::vantor, {}, QStringLiteral("other app")});
    // Two more since the third: one for the change to vantor, one for the other app key.
    EXPECT_EQ(built.size(), 5u);
    // The system voice takes no region or key: its engine stays.
    coordinator->stop();
    toggle({SpeechEngine::system, QStringLiteral("x"), QStringLiteral("y")});
    coordinator->stop();
    toggle({SpeechEngine::system, QStringLiteral("z"), {}});
    // Only the change from vantor to the system voice builds an engine; going from "x" and "y" to
    // "z" does not.
    EXPECT_EQ(built.size(), 6u);
}

// The sentences are cut on a worker: the press returns at once; presses
// meanwhile start nothing more but count as for a reading already started
// (the second pauses it, the third resumes it); a stop before the sentences
// are in abandons the start.
TEST_F(SpeechCoordination, StartCutsOffTheGuiThreadAndStopAbandonsIt) {
    struct Case {
        int presses;
        State state;
        QStringList calls;
    } cases[] = {
        {1, State::speaking, {"speak 3"}},
        {2, State::paused, {"speak 3", "pause"}},
        {3, State::speaking, {"speak 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presses);
        // Drops the stop that ended the previous case.
        first->calls.clear();
        for (int i = 0; i < c.presses; ++i) {
            coordinator->togglePlayback(kText, options, {});
            // No events are processed between the presses, so the worker's answer cannot come in
            // and each press meets a start still in preparation.
            EXPECT_TRUE(coordinator->isPreparing());
            EXPECT_EQ(coordinator->state(), State::idle);
        }
        ASSERT_TRUE(testing::waitForPreparation(*coordinator));
        // With three presses the pause and the resume cancel out before the engine hears of
        // either, so the list holds the speak alone.
        EXPECT_EQ(first->calls, c.calls);
        EXPECT_EQ(coordinator->state(), c.state);
        coordinator->stop();
    }

    first->calls.clear();
    published.clear();
    coordinator->togglePlayback(kText, options, {});
    coordinator->stop();
    EXPECT_FALSE(coordinator->isPreparing());
    // The worker's answer still arrives, and is dropped.
    QThreadPool::globalInstance()->waitForDone();
    // Once the pool is done, this delivers what the worker queued for the GUI thread; without it
    // the test would pass before the answer had a chance to do harm.
    QCoreApplication::processEvents();
    EXPECT_EQ(coordinator->state(), State::idle);
    EXPECT_EQ(first->calls, (QStringList{"stop"}));
    EXPECT_FALSE(published.contains("state 1"));
}

// A coordinator closed while its sentences are cut hears nothing of them.
TEST_F(SpeechCoordination, CoordinatorGoneBeforeTheSentencesAreInIsHarmless) {
    coordinator->togglePlayback(kText, options, {});
    // Destroys the engine too. Its log survives in the fixture and must stay empty: closing does
    // not even ask for a stop.
    coordinator.reset();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(first->calls.isEmpty());
}

TEST_F(SpeechCoordination, ReportsAfterTheCoordinatorIsGoneAreHarmless) {
    toggle();
    // Copied out first, because the engine that owns these callbacks goes away with the
    // coordinator.
    std::function<void()> finished = engine().onFinished;
    std::function<void(int)> started = engine().onSegmentStarted;
    std::function<void(const QString&)> failed = engine().onError;
    testing::DeadObject<SpeechCoordinator> dead(coordinator.release());
    // Taken after the coordinator is gone, so whatever closing it published or asked for does not
    // count as a late effect.
    const QStringList publishedBefore = published;
    const QStringList callsBefore = first->calls;
    finished();
    started(1);
    failed(QStringLiteral("late"));
    // Nothing reached the gone coordinator, and nothing was published or
    // asked of an engine.
    EXPECT_TRUE(dead.untouched());
    EXPECT_EQ(published, publishedBefore);
    EXPECT_EQ(first->calls, callsBefore);
    EXPECT_TRUE(later->calls.isEmpty());
}

}  // namespace
}  // namespace folivo
