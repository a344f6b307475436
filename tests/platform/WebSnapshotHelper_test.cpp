// The web snapshot helper process seen from the reader: frames, answers that
// are wrong, too large or missing, helpers that crash, hang or are missing,
// the real helper's picture and its end when idle, and the helper run by hand.
#include "platform/WebSnapshotHelper.h"
#include "platform/PluginLibrary.h"
#include "platform/WebSnapshotChannel.h"
#include "tests/platform/WebPageTestSupport.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

using folivo::platform::WebSnapshotHelper;
using folivo::platform::WebSnapshotter;
using folivo::webtest::blackBoxPage;
namespace channel = folivo::platform::snapshotchannel;

namespace {

using namespace std::chrono_literals;

struct Answer {
    bool came = false;
    std::optional<QImage> image;
    qint64 elapsed = 0;
};

// `waitMs` only bounds a hang: every answer comes by an event.
Answer ask(WebSnapshotHelper& helper, WebSnapshotter::Request request, int waitMs = 60000) {
    Answer answer;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    helper.snapshot(&helper, std::move(request), [&](std::optional<QImage> image) {
        answer.came = true;
        answer.image = std::move(image);
        loop.quit();
    });
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    loop.exec();
    answer.elapsed = clock.elapsed();
    return answer;
}

// A stand-in helper: a shell script that writes `reply` on its standard
// output and then waits for its input to close, as the real one does. Its
// watchdog is far beyond any wait of the tests: an answer that comes was
// read from the helper, however slow the machine.
WebSnapshotHelper::Options fakeHelper(const QTemporaryDir& dir, const QByteArray& reply, const QString& before = {}) {
    QFile file(dir.filePath("reply"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reply);
    file.close();
    WebSnapshotHelper::Options options;
    options.program = "/bin/sh";
    options.arguments = {"-c", before + "cat '" + file.fileName() + "'; cat >/dev/null"};
    options.startAllowance = 1h;
    return options;
}

QImage pixels(int width, int height, double ratio) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgba(x % 256, y % 256, (x * y) % 256, 255));
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

int linesIn(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
}

}  // namespace

TEST(WebSnapshotChannelTest, FramesComeOutWholeAndAsWritten) {
    WebSnapshotter::Request request = blackBoxPage();
    request.baseFolder = QUrl::fromLocalFile("/tmp/katex/");
    request.inPlaceScript = "update('\\u00e9')";
    request.loadTimeout = 1234ms;
    const QByteArray bytes = channel::snapshotFrame(42, request) + channel::cropFrame(42, QRectF(1.5, 2, 30, 40));
    channel::FrameBuffer buffer;
    // Byte by byte: nothing comes out before a frame is whole.
    int frames = 0;
    for (const char byte : bytes) {
        buffer.append(&byte, 1);
        while (const std::optional<channel::Frame> frame = buffer.take()) {
            ++frames;
            if (frame->kind == channel::Kind::snapshot) {
                const auto message = channel::readSnapshot(frame->body);
                ASSERT_TRUE(message.has_value());
                EXPECT_EQ(message->id, 42u);
                EXPECT_EQ(message->request.html, request.html);
                EXPECT_EQ(message->request.baseFolder, request.baseFolder);
                EXPECT_EQ(message->request.inPlaceScript, request.inPlaceScript);
                EXPECT_EQ(message->request.measureScript, request.measureScript);
                EXPECT_EQ(message->request.viewWidth, 300);
                EXPECT_EQ(message->request.scale, 2.0);
                EXPECT_EQ(message->request.loadTimeout, 1234ms);
                EXPECT_EQ(message->request.settleTimeout, request.settleTimeout);
            } else {
                EXPECT_EQ(frame->kind, channel::Kind::crop);
                const auto crop = channel::readCrop(frame->body);
                ASSERT_TRUE(crop.has_value());
                EXPECT_EQ(crop->second, QRectF(1.5, 2, 30, 40));
            }
        }
    }
    EXPECT_EQ(frames, 2);
    EXPECT_TRUE(buffer.isEmpty());

    // A measurement keeps its types, and an invalid one stays invalid.
    for (const QVariant& measured :
         {QVariant(), QVariant(QVariantMap{{"box", QVariantList{1, 2.5}}, {"height", 80}})}) {
        channel::FrameBuffer one;
        one.append(channel::measuredFrame(7, measured));
        const auto read = channel::readMeasured(one.take()->body);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->second, measured);
        EXPECT_EQ(read->second.isValid(), measured.isValid());
    }
}

TEST(WebSnapshotChannelTest, PicturesAreCheckedAgainstTheirRequestBeforeTheirPixels) {
    const WebSnapshotter::Request request = blackBoxPage();  // 300 wide, 4000 tall at most, scale 2
    const auto body = [](const QImage& image) {
        channel::FrameBuffer buffer;
        buffer.append(channel::pictureFrame(1, image));
        return buffer.take()->body;
    };
    const QImage fine = pixels(600, 30, 2);
    const std::optional<QImage> read = channel::readPicture(body(fine), request);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(*read == fine);
    EXPECT_EQ(read->devicePixelRatio(), 2.0);

    EXPECT_FALSE(channel::readPicture(body(pixels(700, 30, 2)), request)) << "wider than the page";
    EXPECT_FALSE(channel::readPicture(body(pixels(10, 8010, 2)), request)) << "taller than the tallest picture";
    EXPECT_FALSE(channel::readPicture(body(pixels(10, 10, 1)), request)) << "another pixel ratio";
    EXPECT_FALSE(channel::readPicture(body(fine).chopped(4), request)) << "pixels cut short";
    EXPECT_FALSE(channel::readPicture(body(fine) + "x", request)) << "pixels left over";
    EXPECT_FALSE(channel::readPicture(QByteArray(10, '\0'), request)) << "no header";
    // The longest answer a request allows holds its largest picture and no more.
    EXPECT_GE(channel::longestAnswer(request), quint64(601) * 8001 * 4);
    EXPECT_LT(channel::longestAnswer(request), quint64(700) * 8100 * 4);
}

TEST(WebSnapshotHelperTest, AnswersThatCannotBeRightGiveNoPictureAndStopTheHelper) {
    const QImage fine = pixels(40, 20, 2);
    const QByteArray good = channel::pictureFrame(1, fine);
    QByteArray cut = good;
    cut.chop(40);
    cut[3] = char(quint8(cut[3]) - 40);  // a whole frame, but short of pixels
    const struct {
        const char* name;
        QByteArray reply;
    } cases[] = {
        {"unknown kind", channel::frame(channel::Kind(9), "xx")},
        {"answer to another request", channel::noPictureFrame(77)},
        {"picture wider than the page", channel::pictureFrame(1, pixels(700, 10, 2))},
        {"picture short of its pixels", cut},
        {"picture at another pixel ratio", channel::pictureFrame(1, pixels(40, 20, 1))},
        {"frame longer than any answer", QByteArray("\x7f\xff\xff\xff", 4)},
        {"empty frame", QByteArray(4, '\0')},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        WebSnapshotHelper helper(fakeHelper(dir, c.reply));
        const Answer answer = ask(helper, blackBoxPage());
        EXPECT_TRUE(answer.came) << c.name;
        EXPECT_FALSE(answer.image.has_value()) << c.name;
        EXPECT_EQ(helper.processId(), 0) << c.name << ": the helper was left running";
    }

    // The same helper with a sound answer gives its picture, pixel for pixel.
    QTemporaryDir dir;
    WebSnapshotHelper helper(fakeHelper(dir, good));
    const Answer answer = ask(helper, blackBoxPage());
    ASSERT_TRUE(answer.image.has_value());
    EXPECT_TRUE(*answer.image == fine);
    EXPECT_EQ(answer.image->devicePixelRatio(), 2.0);
}

TEST(WebSnapshotHelperTest, RequestWhoseHelperDiesIsTriedOnceMoreOnTheNextHelper) {
    const QImage fine = pixels(40, 20, 2);
    const struct {
        const char* name;
        int helpersThatDie;
        bool pictured;
    } cases[] = {
        // The user's case: the helper is killed with a formula in flight.
        {"one helper dies", 1, true},
        // A request that every helper dies on is not tried a third time.
        {"two helpers die", 2, false},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        // Each helper notes its start; the first ones die once the request
        // is on its way to them.
        const QString dieEarly = "echo >> '" + dir.filePath("starts") + "'; if [ $(wc -l < '" + dir.filePath("starts") +
                                 "') -le " + QString::number(c.helpersThatDie) +
                                 " ]; then head -c 8 >/dev/null; kill -9 $$; fi; ";
        WebSnapshotHelper helper(fakeHelper(dir, channel::pictureFrame(1, fine), dieEarly));
        const Answer answer = ask(helper, blackBoxPage());
        EXPECT_TRUE(answer.came) << c.name;
        EXPECT_EQ(linesIn(dir.filePath("starts")), 2) << c.name;
        ASSERT_EQ(answer.image.has_value(), c.pictured) << c.name;
        if (c.pictured) {
            EXPECT_TRUE(*answer.image == fine) << c.name;
        }
    }
}

TEST(WebSnapshotHelperTest, HelperThatCrashesIsStartedAgainForTheNextRequest) {
    QTemporaryDir dir;
    const QImage fine = pixels(40, 20, 2);
    // The first two helpers die with the first request, which then gives up;
    // the third one answers the next request (its first, id 2).
    const QString crashTwice = "echo >> '" + dir.filePath("starts") + "'; if [ $(wc -l < '" + dir.filePath("starts") +
                               "') -le 2 ]; then head -c 8 >/dev/null; kill -9 $$; fi; ";
    WebSnapshotHelper helper(fakeHelper(dir, channel::pictureFrame(2, fine), crashTwice));
    const Answer crashed = ask(helper, blackBoxPage());
    EXPECT_TRUE(crashed.came);
    EXPECT_FALSE(crashed.image.has_value());
    const Answer next = ask(helper, blackBoxPage());
    ASSERT_TRUE(next.image.has_value());
    EXPECT_TRUE(*next.image == fine);
    EXPECT_EQ(linesIn(dir.filePath("starts")), 3);
}

TEST(WebSnapshotHelperTest, HelperThatCrashesAtEveryStartIsLeftAloneForAWhile) {
    QTemporaryDir dir;
    WebSnapshotHelper::Options options;
    options.program = "/bin/sh";
    options.arguments = {"-c", "echo >> '" + dir.filePath("starts") + "'; kill -9 $$"};
    WebSnapshotHelper helper(options);
    for (int i = 0; i < 5; ++i) {
        const Answer answer = ask(helper, blackBoxPage());
        EXPECT_TRUE(answer.came);
        EXPECT_FALSE(answer.image.has_value());
    }
    EXPECT_EQ(linesIn(dir.filePath("starts")), 3);
}

TEST(WebSnapshotHelperTest, MissingOrSilentHelperGivesNoPicture) {
    WebSnapshotHelper::Options missing;
    missing.program = QDir::temp().filePath("no-such-folivo-helper");
    WebSnapshotHelper absent(missing);
    const Answer none = ask(absent, blackBoxPage());
    EXPECT_TRUE(none.came);
    EXPECT_FALSE(none.image.has_value());

    // A helper that never answers is given the request's own time-outs (and
    // the helper's bound on grabbing the page), then stopped.
    // It is never stopped before that (a timer may only fire late).
    QTemporaryDir dir;
    WebSnapshotHelper::Options options = fakeHelper(dir, QByteArray());
    options.startAllowance = 0ms;
    WebSnapshotHelper silent(options);
    WebSnapshotter::Request request = blackBoxPage();
    request.loadTimeout = 100ms;
    request.settleTimeout = 100ms;
    const Answer late = ask(silent, request);
    EXPECT_TRUE(late.came);
    EXPECT_FALSE(late.image.has_value());
    EXPECT_GE(late.elapsed, 3400);
    EXPECT_EQ(silent.processId(), 0);
}

TEST(WebSnapshotHelperTest, DroppedRequestsAreNeverAnswered) {
    QTemporaryDir dir;
    WebSnapshotHelper helper(fakeHelper(dir, channel::pictureFrame(2, pixels(40, 20, 2))));
    int kept = 0;
    int dropped = 0;
    int owner = 0;
    helper.snapshot(&owner, blackBoxPage(), [&](std::optional<QImage>) { ++dropped; });
    helper.snapshot(&helper, blackBoxPage(), [&](std::optional<QImage>) { ++kept; });
    EXPECT_TRUE(helper.isBusy(&owner));
    helper.drop(&owner);
    EXPECT_FALSE(helper.isBusy(&owner));
    // Requests are answered in order: once the kept one is, the dropped one
    // had its turn before it.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (kept > 0) loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(kept, 1);
}

TEST(WebSnapshotHelperTest, RealHelperPicturesThePageAndEndsWhenIdle) {
    const std::filesystem::path program =
        folivo::platform::plugins::helperProgram(folivo::platform::plugins::webSnapshotHelper);
    ASSERT_FALSE(program.empty()) << "the helper program is built beside the plugins";
    WebSnapshotHelper::Options options;
    options.program = QString::fromStdString(program.string());
    options.idleTime = 300ms;
    WebSnapshotHelper helper(options);
    const Answer answer = ask(helper, blackBoxPage(), 60000);
    ASSERT_TRUE(answer.image.has_value());
    EXPECT_EQ(answer.image->size(), QSize(400, 200));
    EXPECT_EQ(answer.image->devicePixelRatio(), 2.0);
    EXPECT_EQ(QColor(answer.image->pixel(10, 10)), QColor(Qt::black));
    EXPECT_EQ(qAlpha(answer.image->pixel(210, 10)), 0);

    const qint64 pid = helper.processId();
    ASSERT_NE(pid, 0);
    // The cap only bounds a hang: the helper ends on its own once idle.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (::kill(pid_t(pid), 0) != 0 && helper.processId() == 0) loop.quit();
    });
    poll.start(20);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_NE(::kill(pid_t(pid), 0), 0) << "the idle helper is still there";
    EXPECT_EQ(helper.processId(), 0);

    // The next request starts it again.
    const Answer again = ask(helper, blackBoxPage(), 60000);
    ASSERT_TRUE(again.image.has_value());
    EXPECT_TRUE(*again.image == *answer.image);
}

// The helper writes on the reader's terminal (its standard error is the
// reader's) only what went wrong: the web engine's description of its
// context, printed at each start, is not written there.
TEST(WebSnapshotHelperTest, RealHelperKeepsTheTerminalQuietWhenAllGoesWell) {
    const std::filesystem::path program =
        folivo::platform::plugins::helperProgram(folivo::platform::plugins::webSnapshotHelper);
    ASSERT_FALSE(program.empty());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("terminal.txt")));
    // The helper inherits this process's standard error as it starts.
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(saved, 0);
    ASSERT_GE(file, 0);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
    bool pictured = false;
    {
        WebSnapshotHelper::Options options;
        options.program = QString::fromStdString(program.string());
        options.idleTime = 300ms;
        WebSnapshotHelper helper(options);
        pictured = ask(helper, blackBoxPage(), 60000).image.has_value();
        const qint64 pid = helper.processId();
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (pid == 0 || ::kill(pid_t(pid), 0) != 0) loop.quit();
        });
        poll.start(20);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    QFile written(QFile::decodeName(path));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray terminal = written.readAll();
    EXPECT_TRUE(pictured);
    EXPECT_FALSE(terminal.contains("qt.webenginecontext")) << terminal.toStdString();
    EXPECT_FALSE(terminal.contains("Init Parameters")) << terminal.toStdString();
}

TEST(WebSnapshotHelperTest, RealHelperKilledWithRequestsInFlightLosesNone) {
    const std::filesystem::path program =
        folivo::platform::plugins::helperProgram(folivo::platform::plugins::webSnapshotHelper);
    ASSERT_FALSE(program.empty());
    const struct {
        const char* name;
        std::uint64_t killedWith;  // the request on its way when the helper is killed
    } cases[] = {
        // Still bringing its web engine up, the first request just sent.
        {"starting", 1},
        // With its engine up, two pictures made.
        {"running", 3},
    };
    for (const auto& c : cases) {
        constexpr int kRequests = 5;
        qint64 killed = 0;
        int answeredWhenKilled = -1;
        int answered = 0;
        int pictured = 0;
        WebSnapshotHelper::Options options;
        options.program = QString::fromStdString(program.string());
        // Killed the moment it is known to hold the request, however quick
        // or slow the machine; the same request sent to the next helper is
        // left alone.
        options.requestSent = [&](qint64 processId, std::uint64_t id) {
            if (id != c.killedWith || killed || processId == 0) return;
            killed = processId;
            answeredWhenKilled = answered;
            ::kill(pid_t(processId), SIGKILL);
        };
        WebSnapshotHelper helper(options);
        QEventLoop loop;
        for (int i = 0; i < kRequests; ++i) {
            helper.snapshot(&helper, blackBoxPage(), [&](std::optional<QImage> image) {
                ++answered;
                if (image && image->size() == QSize(400, 200)) ++pictured;
                if (answered == kRequests) loop.quit();
            });
        }
        // Bounds a hang only.
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
        ASSERT_NE(killed, 0) << c.name;
        EXPECT_EQ(answeredWhenKilled, int(c.killedWith) - 1) << c.name;
        EXPECT_EQ(answered, kRequests) << c.name;
        EXPECT_EQ(pictured, kRequests) << c.name;
        EXPECT_NE(helper.processId(), killed) << c.name;
    }
}

TEST(WebSnapshotHelperTest, HelperProgramRunByHandSaysSoAndEnds) {
    const std::filesystem::path program =
        folivo::platform::plugins::helperProgram(folivo::platform::plugins::webSnapshotHelper);
    ASSERT_FALSE(program.empty());
    // A file name, or its own option with a terminal or nothing on its input,
    // opens nothing.
    for (const QStringList& arguments : {QStringList{"notes.md"}, QStringList{}, QStringList{"--serve", "notes.md"}}) {
        QProcess process;
        process.start(QString::fromStdString(program.string()), arguments);
        ASSERT_TRUE(process.waitForFinished(10000)) << arguments.join(' ').toStdString();
        EXPECT_EQ(process.exitCode(), 2);
        EXPECT_TRUE(process.readAllStandardError().contains("a helper of folivo"));
    }
}
