// The video view's states, driven through a fake player, and a run on the
// system's media framework.
#include "app/embeds/VideoView.h"

#include "app/shell/L10n.h"
#include "platform/FakeMediaPlayerBackend.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

using folivo::VideoView;
using folivo::platform::FakeMediaPlayerBackend;
using folivo::platform::MediaPlayerBackend;
using Status = MediaPlayerBackend::Status;
using Content = VideoView::Content;

namespace {

// The trailing slash matters in plain URL resolution: it marks docs as a folder, so "clip.mp4"
// lands at /docs/clip.mp4 instead of replacing the last path segment.
const QUrl kDocsFolder = QUrl::fromLocalFile("/docs/");

// Makes fake players and keeps an eye on each of them.
struct FakePlayers {
    // Holds no ownership. A QPointer turns null when its player is destroyed, while the entry
    // stays, so the size counts the players ever made and a null entry shows a released one.
    std::vector<QPointer<FakeMediaPlayerBackend>> made;

    // The returned lambda captures this, so a FakePlayers must outlive every view that may still
    // call the factory; the tests declare it before the view for that reason.
    folivo::platform::MediaPlayerFactory factory() {
        return [this] {
            auto player = std::make_unique<FakeMediaPlayerBackend>();
            // Recorded before the move below, which hands the player to the caller and leaves the
            // local pointer empty.
            made.emplace_back(player.get());
            return std::unique_ptr<MediaPlayerBackend>(std::move(player));
        };
    }
    // Null in two cases: no player has been made yet, or the newest one has already been
    // destroyed.
    FakeMediaPlayerBackend* last() const { return made.empty() ? nullptr : made.back().data(); }
};

// Runs the event loop while polling, so queued signals from the player can arrive. Returns true as
// soon as the content matches and false if the time runs out first.
bool waitForContent(VideoView& view, Content wanted, int milliseconds) {
    return QTest::qWaitFor([&] { return view.content() == wanted; }, milliseconds);
}

}  // namespace

TEST(VideoViewTest, ResolvesSourcesAgainstTheDocumentFolder) {
    struct Case {
        const char* src;
        // No value stands for a document without a folder; in the next field it means that the
        // source must not resolve at all.
        std::optional<QUrl> base;
        std::optional<QUrl> expected;
    };
    const Case cases[] = {
        {"", kDocsFolder, std::nullopt},
        {" \t ", kDocsFolder, std::nullopt},
        {" clips/a.mp4 ", kDocsFolder, QUrl::fromLocalFile("/docs/clips/a.mp4")},
        // Links and videos resolve alike: "#" starts a fragment, "%20" is a blank.
        {"a%20b.mp4#t=5", kDocsFolder, QUrl("file:///docs/a b.mp4#t=5")},
        {"https://example.com/v.webm", kDocsFolder, QUrl("https://example.com/v.webm")},
        {"/media/v.mov", std::nullopt, QUrl::fromLocalFile("/media/v.mov")},
        {"/media/v.mov", kDocsFolder, QUrl::fromLocalFile("/media/v.mov")},
        {"clips/a.mp4", std::nullopt, QUrl("clips/a.mp4")},
        // Malformed web addresses resolve to nothing.
        {"http://exa mple.com/v.mp4", kDocsFolder, std::nullopt},
        {"https://", kDocsFolder, std::nullopt},
        // Only the lower-case prefixes count as web addresses.
        {"HTTPS://example.com/v.mp4", kDocsFolder, QUrl::fromLocalFile("/docs/HTTPS://example.com/v.mp4")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        const std::optional<QUrl> resolved = VideoView::resolveSource(QString::fromUtf8(c.src), c.base);
        EXPECT_EQ(resolved.has_value(), c.expected.has_value());
        // A mismatch in presence is already reported above; this guard only keeps an empty
        // optional from being dereferenced.
        if (resolved && c.expected) {
            EXPECT_EQ(resolved->toString().toStdString(), c.expected->toString().toStdString());
        }
    }
}

TEST(VideoViewTest, SourceThatDoesNotResolveShowsTheErrorWithoutAPlayer) {
    FakePlayers players;
    // Two blanks count as no source at all, yet they return in the message: one space after the
    // colon plus these two makes three.
    VideoView view("  ", kDocsFolder, players.factory(), {});
    view.show();
    EXPECT_EQ(view.content(), Content::Error);
    EXPECT_TRUE(view.showError());
    // The source is quoted as written, blanks and all.
    EXPECT_EQ(view.errorMessage(), "Invalid video URL:   ");
    EXPECT_EQ(view.player(), nullptr);
    EXPECT_TRUE(players.made.empty());
}

TEST(VideoViewTest, MovesFromLoadingToPlayerToFailure) {
    FakePlayers players;
    VideoView view("clip.mp4", kDocsFolder, players.factory(), {});
    QSignalSpy changes(&view, &VideoView::contentChanged);
    EXPECT_EQ(view.content(), Content::Loading);
    EXPECT_TRUE(players.made.empty()) << "nothing is loaded before the view is shown";

    view.show();
    ASSERT_NE(players.last(), nullptr);
    EXPECT_EQ(players.last()->source(), QUrl::fromLocalFile("/docs/clip.mp4"));
    EXPECT_EQ(view.content(), Content::Loading);
    // Playback waits for the user.
    EXPECT_EQ(players.last()->playCalls, 0);

    players.last()->simulateDuration(90'000);
    players.last()->simulateStatus(Status::Loaded);
    EXPECT_EQ(view.content(), Content::Player);
    // Searches by type alone and takes the first tool button found, so the test relies on that
    // being the play button. The same button toggles: the first click plays, the second pauses.
    auto* play = view.findChild<QToolButton*>();
    ASSERT_NE(play, nullptr);
    play->click();
    EXPECT_EQ(players.last()->playCalls, 1);
    play->click();
    EXPECT_EQ(players.last()->pauseCalls, 1);

    players.last()->simulateFailure();
    EXPECT_EQ(view.content(), Content::Error);
    EXPECT_EQ(view.errorMessage(), "Failed to play video");
    // The spy was attached while the view was already loading, so it counts Loading to Player and
    // Player to Error. The clicks in between change the playback, not the content.
    EXPECT_EQ(changes.count(), 2);
}

TEST(VideoViewTest, NewSourceReplacesThePlayerAndItsObserver) {
    FakePlayers players;
    VideoView view("one.mp4", kDocsFolder, players.factory(), {});
    view.show();
    ASSERT_EQ(players.made.size(), 1u);
    QPointer<FakeMediaPlayerBackend> first = players.made[0];
    first->simulateStatus(Status::Loaded);
    first->play();
    first->simulateFailure();
    // The old source has to be in the error state first, otherwise the checks after setSrc could
    // not show that the error is cleared.
    ASSERT_EQ(view.content(), Content::Error);

    // The view is still on screen, so the new source gets its player at once, without another
    // show().
    view.setSrc("two.mp4");
    ASSERT_EQ(players.made.size(), 2u);
    EXPECT_TRUE(first.isNull()) << "the old player is released";
    EXPECT_FALSE(view.showError());
    EXPECT_TRUE(view.errorMessage().isEmpty());
    EXPECT_TRUE(view.hasFailureObserver());
    FakeMediaPlayerBackend* second = players.last();
    EXPECT_EQ(second->source(), QUrl::fromLocalFile("/docs/two.mp4"));
    second->simulateStatus(Status::Loaded);
    EXPECT_EQ(view.content(), Content::Player);
    // The message was empty a moment ago, so its return shows that failures of the second player
    // reach the view.
    second->simulateFailure();
    EXPECT_EQ(view.errorMessage(), "Failed to play video");

    // A new folder alone starts nothing.
    view.setBaseURL(QUrl::fromLocalFile("/elsewhere/"));
    EXPECT_EQ(players.made.size(), 2u);
}

TEST(VideoViewTest, LeavingTheScreenPausesAndDropsThePlayerButKeepsTheError) {
    FakePlayers players;
    QWidget window;
    // The window owns the view and shows it along with itself. Being declared after the fake
    // players, it is destroyed before them.
    auto* view = new VideoView("clip.mp4", kDocsFolder, players.factory(), {}, &window);
    window.show();
    QPointer<FakeMediaPlayerBackend> player = players.last();
    ASSERT_NE(player, nullptr);
    player->simulateStatus(Status::Loaded);
    player->play();
    // The player is paused before it is released.
    bool pausedWhileAlive = false;
    // Each state change overwrites the flag, so Paused must be the last state reported before the
    // player goes. A release without a pause leaves it false.
    QObject::connect(player.data(), &MediaPlayerBackend::playbackStateChanged,
                     [&] { pausedWhileAlive = player->playbackState() == MediaPlayerBackend::PlaybackState::Paused; });

    view->hide();
    EXPECT_TRUE(pausedWhileAlive);
    EXPECT_TRUE(player.isNull());
    EXPECT_EQ(view->player(), nullptr);
    EXPECT_FALSE(view->hasFailureObserver());

    view->show();
    // Showing the view again builds a fresh player, since hiding it dropped the first.
    ASSERT_EQ(players.made.size(), 2u);
    players.last()->simulateFailure();
    view->hide();
    EXPECT_TRUE(view->showError());
    EXPECT_EQ(view->errorMessage(), "Failed to play video");
}

TEST(VideoViewTest, TextsComeFromTheStringTable) {
    EXPECT_EQ(folivo::L10n::string("video.loading"), "Loading video…");
    EXPECT_EQ(folivo::L10n::string("video.unavailable"), "Video unavailable");
    // An unknown key comes back unchanged instead of as an empty text.
    EXPECT_EQ(folivo::L10n::string("video.no_such_key"), "video.no_such_key");
}

// The system's media framework, with no sound device here: a short clip loads
// and plays to its end or fails cleanly; bad addresses fail with the message.
TEST(VideoViewSmokeTest, SystemPlayerLoadsPlaysAndFails) {
    // The macro must expand to a string literal, because it is joined to "/video/" at compile
    // time.
    const QUrl data = QUrl::fromLocalFile(FOLIVO_TEST_DATA "/video/");
    {
        VideoView view("ball.ogv", data);
        view.show();
        // Either outcome ends the wait, as the system may or may not be able to play the clip. A
        // timeout leaves the whole test, including the blocks below.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.content() != Content::Loading; }, 60000));
        if (view.content() == Content::Player) {
            view.player()->play();
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return view.player()->status() == Status::Ended || view.content() == Content::Error; }, 60000));
        } else {
            EXPECT_EQ(view.errorMessage(), "Failed to play video");
        }
    }
    {
        VideoView view("no-such-clip.mp4", data);
        view.show();
        // The address itself is well formed, so the failure comes from the player and has to be
        // waited for.
        EXPECT_TRUE(waitForContent(view, Content::Error, 60000));
        EXPECT_EQ(view.errorMessage(), "Failed to play video");
    }
    {
        // Nothing listens on the discard port.
        VideoView view("http://127.0.0.1:9/clip.mp4", data);
        view.show();
        EXPECT_TRUE(waitForContent(view, Content::Error, 60000));
        EXPECT_EQ(view.errorMessage(), "Failed to play video");
    }
    {
        VideoView view("http://exa mple.com/clip.mp4", data);
        view.show();
        // Checked without waiting: a malformed address is turned down before any loading, and the
        // message quotes it.
        EXPECT_EQ(view.content(), Content::Error);
        EXPECT_EQ(view.errorMessage(), "Invalid video URL: http://exa mple.com/clip.mp4");
    }
}
