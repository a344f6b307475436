// The file watcher: debounce, several screens on one file, following the path
// across replacements and deletions, its log lines; and the same against
// the kernel in a temporary folder.
#include "ShellFixture.h"

#include "app/shell/FileWatcher.h"
#include "tests/support/VerboseLog.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace folivo {
namespace {

using platform::FakeFileEventSource;
using testing::Folder;
using testing::waitFor;

class FileWatching : public ::testing::Test {
protected:
    std::shared_ptr<FakeFileEventSource> events = std::make_shared<FakeFileEventSource>();
    FileWatcher watcher{events};
    Folder folder;
    QString path = folder.write("watched.md");
    QUrl url = QUrl::fromLocalFile(path);
};

TEST_F(FileWatching, BurstsOfWritesRunTheHandlerOnce) {
    int calls = 0;
    ASSERT_NE(watcher.watch(url, [&] { ++calls; }), 0u);
    EXPECT_TRUE(watcher.isWatching());
    for (int i = 0; i < 3; ++i) {
        events->write(path);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(waitFor([&] { return calls == 1; }));
    EXPECT_FALSE(watcher.hasPendingCall(url)) << "another call is due";
    EXPECT_EQ(calls, 1);

    // A write after the burst is a change of its own.
    events->write(path);
    EXPECT_TRUE(waitFor([&] { return calls == 2; }));
}

TEST_F(FileWatching, AMissingFileIsNotWatched) {
    const QString missing = folder.file("missing.md");
    // The system's reason comes in the user's language ("Datei oder
    // Verzeichnis nicht gefunden" under German), as libc words it.
    const std::string reason = QString::fromLocal8Bit(std::strerror(ENOENT)).toStdString();
    const std::string failure =
        "Failed to open file descriptor for " + missing.toStdString() + " - Error: " + reason + "\n";
    // Only the failure reaches the terminal; the attempt too when asked for.
    for (const bool verbose : {false, true}) {
        std::optional<testing::VerboseLog> log;
        if (verbose) log.emplace();
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(watcher.watch(QUrl::fromLocalFile(missing), [] {}), 0u);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed, verbose ? "Attempting to watch: " + missing.toStdString() + "\n" + failure : failure);
    }
    EXPECT_FALSE(watcher.isWatching());
    EXPECT_EQ(watcher.handlerCount(QUrl::fromLocalFile(missing)), 0);
    EXPECT_EQ(events->liveCount(), 0);
}

// A watch that goes as it should says nothing on the terminal, unless
// FOLIVO_VERBOSE asks for its steps.
TEST_F(FileWatching, LogLinesOfAWatch) {
    const std::string p = path.toStdString();
    for (const bool verbose : {false, true}) {
        std::optional<testing::VerboseLog> log;
        if (verbose) log.emplace();
        ::testing::internal::CaptureStdout();
        int calls = 0;
        const auto registration = watcher.watch(url, [&] { ++calls; });
        events->write(path);
        EXPECT_TRUE(waitFor([&] { return calls == 1; }));
        watcher.stop(url, registration);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        if (!verbose) {
            EXPECT_EQ(printed, "");
            continue;
        }
        for (const std::string& line :
             {"Attempting to watch: " + p, std::string("File descriptor opened successfully: "),
              "Started watching: " + p + " - Event mask: .write", "File system event triggered for: " + p,
              "Executing file change handler for: " + p})
            EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;
    }
}

TEST_F(FileWatching, EveryScreenKeepsItsHandler) {
    int first = 0, second = 0;
    const auto a = watcher.watch(url, [&] { ++first; });
    const auto b = watcher.watch(url, [&] { ++second; });
    EXPECT_EQ(watcher.handlerCount(url), 2);
    EXPECT_EQ(events->liveCount(), 1);
    events->write(path);
    ASSERT_TRUE(waitFor([&] { return first == 1 && second == 1; }));

    // One screen going away leaves the other watching.
    watcher.stop(url, a);
    events->write(path);
    ASSERT_TRUE(waitFor([&] { return second == 2; }));
    EXPECT_EQ(first, 1);

    watcher.stop(url, b);
    EXPECT_EQ(events->liveCount(), 0);
    EXPECT_TRUE(watcher.isWatching()) << "stopping leaves the flag set";
}

TEST_F(FileWatching, StoppingDropsAPendingCall) {
    int calls = 0;
    const auto registration = watcher.watch(url, [&] { ++calls; });
    // Whether a dropped call still came shows once a later burst has run
    // its handlers: the dropped one was due before it.
    const auto laterBurstRuns = [&] {
        int later = 0;
        const auto again = watcher.watch(url, [&] { ++later; });
        events->write(path);
        const bool ran = waitFor([&] { return later == 1; });
        watcher.stop(url, again);
        return ran;
    };
    events->write(path);
    watcher.stop(url, registration);
    ASSERT_TRUE(laterBurstRuns());
    EXPECT_EQ(calls, 0);

    watcher.watch(url, [&] { ++calls; });
    events->write(path);
    watcher.stopAll();
    EXPECT_EQ(events->liveCount(), 0);
    ASSERT_TRUE(laterBurstRuns());
    EXPECT_EQ(calls, 0);
}

TEST_F(FileWatching, AReplacedFileIsFollowed) {
    int calls = 0;
    watcher.watch(url, [&] { ++calls; });
    const int before = events->handleOf(path);
    // A new file renamed over the old one: the path still names a file.
    events->makeGone(path);
    EXPECT_TRUE(watcher.isArmed(url));
    EXPECT_NE(events->handleOf(path), before);
    ASSERT_TRUE(waitFor([&] { return calls == 1; }));
    events->write(path);
    ASSERT_TRUE(waitFor([&] { return calls == 2; }));
}

TEST_F(FileWatching, ADeletedFileIsAwaitedInItsFolder) {
    int calls = 0;
    watcher.watch(url, [&] { ++calls; });
    ASSERT_TRUE(QFile::remove(path));
    events->makeGone(path);
    EXPECT_FALSE(watcher.isArmed(url));
    EXPECT_GE(events->handleOf(folder.path()), 0);
    ASSERT_TRUE(waitFor([&] { return calls == 1; }));

    // Another name appearing changes nothing; the file coming back does.
    folder.write("other.md");
    events->appear(folder.path(), "other.md");
    EXPECT_FALSE(watcher.isArmed(url));
    folder.write("watched.md");
    events->appear(folder.path(), "watched.md");
    EXPECT_TRUE(watcher.isArmed(url));
    EXPECT_EQ(events->handleOf(folder.path()), -1);
    ASSERT_TRUE(waitFor([&] { return calls == 2; }));
}

TEST_F(FileWatching, AHandlerMayEndTheWatch) {
    int other = 0;
    watcher.watch(url, [&] { watcher.stop(url); });
    watcher.watch(url, [&] { ++other; });
    events->write(path);
    EXPECT_TRUE(waitFor([&] { return watcher.handlerCount(url) == 0; }));
    EXPECT_EQ(other, 0);
}

TEST_F(FileWatching, WatchingFollowsAWidgetOnScreen) {
    EXPECT_EQ(watchingFile(
                  nullptr, url, [] {}, watcher),
              nullptr);
    QWidget widget;
    EXPECT_EQ(watchingFile(
                  &widget, std::nullopt, [] {}, watcher),
              nullptr);
    watchingFile(
        &widget, url, [] {}, watcher);
    EXPECT_EQ(watcher.handlerCount(url), 0);
    widget.show();
    EXPECT_EQ(watcher.handlerCount(url), 1);
    widget.hide();
    EXPECT_EQ(watcher.handlerCount(url), 0);
    widget.show();
    EXPECT_EQ(watcher.handlerCount(url), 1);
    {
        auto* child = new QWidget(&widget);
        watchingFile(
            child, url, [] {}, watcher);
        child->show();
        EXPECT_EQ(watcher.handlerCount(url), 2);
        delete child;
    }
    EXPECT_EQ(watcher.handlerCount(url), 1);
}

// A file moved away with nothing put in its place: handlers that follow moves
// learn where it went, the others run as for any change; a file put back at
// the path in time is a save, not a move.
TEST_F(FileWatching, AMovedFileIsReportedWhereItWent) {
    int changes = 0;
    std::vector<QUrl> moves;
    watcher.watch(url, [&] { ++changes; });
    watcher.watch(
        url, [&] { ++changes; }, [&](const QUrl& file) { moves.push_back(file); });
    const QString moved = folder.write("elsewhere/watched.md");
    ASSERT_TRUE(QFile::remove(path));
    events->move(path, moved);
    EXPECT_TRUE(waitFor([&] { return changes == 1 && moves.size() == 1; }));
    EXPECT_EQ(moves.front(), QUrl::fromLocalFile(moved));

    folder.write("watched.md");
    events->appear(folder.path(), "watched.md");
    EXPECT_TRUE(waitFor([&] { return changes == 3; }));
    events->move(path, moved);
    EXPECT_TRUE(waitFor([&] { return changes == 5; }));
    EXPECT_FALSE(watcher.hasPendingCall(url));
    EXPECT_EQ(moves.size(), 1u);
}

// The kernel's own events, in a temporary folder.
class KernelFileWatching : public ::testing::Test {
protected:
    FileWatcher watcher{std::make_shared<platform::InotifyFileEventSource>()};
    Folder folder;
    QString path = folder.write("doc.md", "one\n");
    QUrl url = QUrl::fromLocalFile(path);
    int calls = 0;
    void SetUp() override {
        ASSERT_NE(watcher.watch(url, [this] { ++calls; }), 0u);
    }
};

TEST_F(KernelFileWatching, RewrittenInPlace) {
    folder.write("doc.md", "two\n");
    EXPECT_TRUE(waitFor([&] { return calls == 1; }));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("three\n");
    file.close();
    EXPECT_TRUE(waitFor([&] { return calls == 2; }));
    // Touching attributes alone is no change. The kernel reports events in
    // order: once a write to another file watched beside it has been seen,
    // so has the touch.
    const QString beside = folder.write("beside.md", "x\n");
    int besideCalls = 0;
    ASSERT_NE(watcher.watch(QUrl::fromLocalFile(beside), [&] { ++besideCalls; }), 0u);
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOther);
    folder.write("beside.md", "y\n");
    EXPECT_TRUE(waitFor([&] { return besideCalls == 1; }));
    EXPECT_FALSE(watcher.hasPendingCall(url));
    EXPECT_EQ(calls, 2);
}

TEST_F(KernelFileWatching, ReplacedByRename) {
    folder.write("doc.md.new", "replaced\n");
    ASSERT_EQ(std::rename(folder.file("doc.md.new").toLocal8Bit().constData(), path.toLocal8Bit().constData()), 0);
    EXPECT_TRUE(waitFor([&] { return calls == 1; }));
    EXPECT_TRUE(watcher.isArmed(url));
    // Writes to the new file are seen.
    folder.write("doc.md", "again\n");
    EXPECT_TRUE(waitFor([&] { return calls == 2; }));
}

TEST_F(KernelFileWatching, MovedAwayThenWrittenAnew) {
    // How some editors save: keep the old file as a backup, write a new one.
    ASSERT_EQ(std::rename(path.toLocal8Bit().constData(), folder.file("doc.md~").toLocal8Bit().constData()), 0);
    EXPECT_TRUE(waitFor([&] { return calls == 1; }));
    folder.write("doc.md", "new\n");
    EXPECT_TRUE(waitFor([&] { return calls >= 2 && watcher.isArmed(url); }));
    const int seen = calls;
    folder.write("doc.md", "newer\n");
    EXPECT_TRUE(waitFor([&] { return calls > seen; }));
}

TEST_F(KernelFileWatching, MovedIntoAnotherFolder) {
    std::vector<QUrl> moves;
    watcher.watch(
        url, [] {}, [&](const QUrl& file) { moves.push_back(file); });
    const QString other = folder.write("other/keep.txt", "x");
    const QString target = QFileInfo(other).absolutePath() + "/doc.md";
    ASSERT_EQ(std::rename(path.toLocal8Bit().constData(), target.toLocal8Bit().constData()), 0);
    EXPECT_TRUE(waitFor([&] { return moves.size() == 1; }));
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.front(), QUrl::fromLocalFile(target));
    // The handler without a move handler runs as for a change.
    EXPECT_EQ(calls, 1);
}

TEST_F(KernelFileWatching, DeletedAndRecreated) {
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(waitFor([&] { return calls == 1; }));
    EXPECT_FALSE(watcher.isArmed(url));
    folder.write("doc.md", "back\n");
    EXPECT_TRUE(waitFor([&] { return calls >= 2 && watcher.isArmed(url); }));
}

}  // namespace
}  // namespace folivo
