// The speech bar over a coordinator with a recording engine: what it shows
// from the first moment of a reading to its end, and what its buttons do.
#include "app/render/SpeechControlBar.h"
#include "app/speech/SpeechCoordinator.h"
#include "tests/app/speech/SpeechTestSupport.h"

#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace folivo {
namespace {

using State = SpeechCoordinator::PlaybackState;

// The fixture joins a real SpeechCoordinator to a fake engine that logs its calls, and puts a
// SpeechControlBar on that coordinator. Tests drive the pair from both ends: start() and
// onSegmentStarted act on the coordinator's side, clicks on the bar's. Outcomes are read from the
// bar's widgets, the coordinator's state and the shared log.
class SpeechBar : public ::testing::Test {
protected:
    SpeechBar() {
        bar.resize(580, 60);
        bar.show();
    }
    void start(const QString& text) {
        coordinator.togglePlayback(text, {}, {});
        EXPECT_TRUE(testing::waitForPreparation(coordinator));
    }

    // Member order matters: the coordinator's initialiser copies log, and the bar, built from the
    // coordinator, is destroyed before it.
    std::shared_ptr<testing::FakeSpeechEngine::Log> log = std::make_shared<testing::FakeSpeechEngine::Log>();
    SpeechCoordinator coordinator{std::make_unique<testing::FakeSpeechEngine>(log), [this](const SpeechEngineConfig&) {
                                      return std::make_unique<testing::FakeSpeechEngine>(log);
                                  }};
    SpeechControlBar bar{coordinator};
};

TEST_F(SpeechBar, ShowsTheFirstSentenceBeforeTheEngineReports) {
    start("First sentence. Second one. Third one. Fourth.");
    EXPECT_EQ(bar.sentenceText(), "First sentence.");
    EXPECT_EQ(bar.counterLabel()->text(), "1/4");
    // The value is the current sentence's share of 1000, counting that sentence itself: 1 of 4
    // gives 250, 3 of 4 gives 750.
    EXPECT_EQ(bar.progressBar()->value(), 250);
    EXPECT_EQ(bar.playPauseButton()->toolTip(), "Pause Reading");

    // Segment indexes start at zero, so 2 is the third sentence, shown as 3/4.
    coordinator.synthesizer().onSegmentStarted(2);
    EXPECT_EQ(bar.sentenceText(), "Third one.");
    EXPECT_EQ(bar.counterLabel()->text(), "3/4");
    EXPECT_EQ(bar.progressBar()->value(), 750);
}

TEST_F(SpeechBar, OneSentenceFillsTheBar) {
    start("Only one.");
    EXPECT_EQ(bar.counterLabel()->text(), "1/1");
    EXPECT_EQ(bar.progressBar()->value(), bar.progressBar()->maximum());
}

TEST_F(SpeechBar, ButtonsPauseResumeAndStop) {
    start("One. Two.");
    bar.playPauseButton()->click();
    EXPECT_EQ(coordinator.state(), State::paused);
    EXPECT_EQ(bar.playPauseButton()->toolTip(), "Read Aloud");
    bar.playPauseButton()->click();
    EXPECT_EQ(coordinator.state(), State::speaking);
    bar.stopButton()->click();
    EXPECT_EQ(coordinator.state(), State::idle);
    // The whole list is compared, so an extra or reordered engine call fails too, such as a second
    // "speak" in place of "resume".
    EXPECT_EQ(log->calls, (QStringList{"speak 2", "pause", "resume", "stop"}));
    // Without sentences: the preparing text and no counter.
    EXPECT_EQ(bar.sentenceText(), "Preparing…");
    EXPECT_TRUE(bar.counterLabel()->isHidden());
    EXPECT_EQ(bar.progressBar()->value(), 0);
    EXPECT_EQ(bar.stopButton()->toolTip(), "Stop Reading");
}

TEST_F(SpeechBar, ALongSentenceStaysOnOneLineCutAtTheEnd) {
    // 200 times five characters, less the trimmed last blank, plus the full stop: 1000 characters.
    const QString sentence = QString("word ").repeated(200).trimmed() + ".";
    start(sentence);
    // sentenceText() keeps the whole sentence; only the label's text is cut.
    EXPECT_EQ(bar.sentenceText(), sentence);
    const QString shown = bar.sentenceLabel()->text();
    EXPECT_TRUE(shown.startsWith("word word"));
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_FALSE(shown.contains(u'\n'));
    EXPECT_LE(bar.sentenceLabel()->fontMetrics().horizontalAdvance(shown), bar.sentenceLabel()->width());
    // The long text must not widen the bar past the 580 pixels set by the fixture.
    EXPECT_LE(bar.width(), 580);
}

}  // namespace
}  // namespace folivo
