// What a restricted page may load and where it may go, and off-screen
// pictures of pages, including pages that never finish.
#include "platform/RestrictedWebPage.h"
#include "platform/WebSnapshotter.h"
#include "tests/platform/WebPageTestSupport.h"

#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using folivo::platform::RestrictedWebPage;
using folivo::platform::WebSnapshotter;
using folivo::webtest::blackBoxPage;

namespace {

// Runs the event loop until `done` holds. (QTest::qWaitFor sleeps between
// rounds, which slows the web engine's many hand-offs to the GUI thread
// tenfold.)
template <typename Predicate>
bool waitUntil(Predicate done, int milliseconds) {
    // A condition that already holds needs no turn of the event loop.
    if (done()) return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    poll.start(5);
    // Ends the loop even if the condition never holds; both this and the poll only quit it.
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    // Asked once more, because the loop may have ended by time-out.
    return done();
}

QVariant evaluate(QWebEnginePage& page, const QString& script) {
    QVariant result;
    bool done = false;
    // The script runs asynchronously and its callback writes to this function's locals, so the
    // function waits for it before returning. If no answer comes, the expectation fails and the
    // result is an invalid QVariant.
    page.runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    EXPECT_TRUE(waitUntil([&] { return done; }, 60000));
    return result;
}

// The answer comes by an event; the cap only bounds a hang.
std::optional<QImage> picture(WebSnapshotter& snapshotter, WebSnapshotter::Request request) {
    std::optional<QImage> result;
    // Kept apart from the result, since an empty optional is itself an answer and must not look
    // like none.
    bool done = false;
    snapshotter.snapshot(std::move(request), [&](std::optional<QImage> image) {
        result = std::move(image);
        done = true;
    });
    EXPECT_TRUE(waitUntil([&] { return done; }, 120000));
    return result;
}

}  // namespace

TEST(RestrictedWebPageTest, LoadsFilesBelowItsFolderOnly) {
    QTemporaryDir root;
    QDir(root.path()).mkpath("allowed/sub");
    QDir(root.path()).mkpath("outside");
    QImage pixel(2, 2, QImage::Format_RGB32);
    pixel.fill(Qt::red);
    ASSERT_TRUE(pixel.save(root.filePath("allowed/sub/in.png")));
    ASSERT_TRUE(pixel.save(root.filePath("outside/out.png")));
    // The link lies inside the allowed folder but leads out of it, so the path of link/out.png
    // looks permitted until the link is resolved.
    ASSERT_TRUE(QFile::link(root.filePath("outside"), root.filePath("allowed/link")));

    const QString outsideUrl = QUrl::fromLocalFile(root.filePath("outside/out.png")).toString();
    // Each image sets its own key, to 1 when it loads and to 0 when it fails, so a key that is
    // absent means not decided yet.
    const QString html = QString(
                             "<html><body><script>var seen = {};</script>"
                             "<img src='sub/in.png' onload='seen.relative=1' onerror='seen.relative=0'>"
                             "<img src='%1' onload='seen.absolute=1' onerror='seen.absolute=0'>"
                             "<img src='../outside/out.png' onload='seen.parent=1' onerror='seen.parent=0'>"
                             "<img src='link/out.png' onload='seen.symlink=1' onerror='seen.symlink=0'>"
                             "<img src='https://example.com/x.png' onload='seen.web=1' onerror='seen.web=0'>"
                             "</body></html>")
                             .arg(outsideUrl);
    RestrictedWebPage page;
    QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
    // The slash at the end makes the folder itself the base; without it, sub/in.png would be
    // resolved against the folder's parent.
    ASSERT_TRUE(page.loadHtml(html, QUrl::fromLocalFile(root.filePath("allowed") + "/")));
    ASSERT_TRUE(waitUntil([&] { return loaded.count() > 0; }, 60000));
    // All five keys must be there before they are read: an absent one evaluates to an invalid
    // QVariant, whose toInt is 0, the same as a refused image.
    ASSERT_TRUE(waitUntil([&] { return evaluate(page, "Object.keys(seen).length").toInt() == 5; }, 60000));
    for (const auto& [name, expected] :
         {std::pair{"relative", 1}, {"absolute", 0}, {"parent", 0}, {"symlink", 0}, {"web", 0}}) {
        EXPECT_EQ(evaluate(page, QString("seen.") + name).toInt(), expected) << name;
    }
    const QString blocked = page.blockedRequests().join('\n');
    EXPECT_TRUE(blocked.contains("out.png")) << blocked.toStdString();
}

TEST(RestrictedWebPageTest, StaysOnItsPageAndOpensNoWindows) {
    RestrictedWebPage page;
    QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
    ASSERT_TRUE(page.loadHtml("<html><body><a id='l' href='https://example.com/'>x</a></body></html>", QUrl()));
    ASSERT_TRUE(waitUntil([&] { return loaded.count() > 0; }, 60000));
    // The marker belongs to the current document's window, so it would be gone if another page had
    // replaced this one.
    evaluate(page, "window.marker = 42");
    EXPECT_TRUE(evaluate(page, "window.open('https://example.com/') === null").toBool());
    evaluate(page, "document.getElementById('l').click()");
    evaluate(page, "location.href = 'https://example.com/'");
    // The condition never holds, so this simply runs events for 300 ms, giving the click and the
    // location change time to take effect if they were allowed.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(evaluate(page, "window.marker").toInt(), 42) << "the page was left";
}

TEST(RestrictedWebPageTest, RefusesPagesTooLargeToLoad) {
    RestrictedWebPage page;
    EXPECT_FALSE(page.loadHtml(QString(3'000'000, QChar('x')), QUrl()));
}

TEST(WebSnapshotterTest, PicturesTheMeasuredRectangleAtItsScale) {
    WebSnapshotter snapshotter;
    const std::optional<QImage> image = picture(snapshotter, blackBoxPage());
    ASSERT_TRUE(image.has_value());
    // At a ratio of 2, 400 by 200 pixels are 200 by 100 in page units. Pixel (190, 90) is then the
    // point (95, 45), inside the box, while (210, 10) is (105, 5), just right of it.
    EXPECT_EQ(image->size(), QSize(400, 200));
    EXPECT_EQ(image->devicePixelRatio(), 2.0);
    EXPECT_EQ(QColor(image->pixel(10, 10)), QColor(Qt::black));
    EXPECT_EQ(QColor(image->pixel(190, 90)), QColor(Qt::black));
    // What the page leaves bare stays transparent.
    EXPECT_EQ(qAlpha(image->pixel(210, 10)), 0);
    EXPECT_EQ(qAlpha(image->pixel(10, 110)), 0);
}

TEST(WebSnapshotterTest, PageThatNeverFinishesGivesNoPictureAndHoldsNothingUp) {
    WebSnapshotter snapshotter;
    WebSnapshotter::Request stuck = blackBoxPage();
    // The endless script keeps the page from ever finishing its load.
    stuck.html =
        "<html><body><div style='width:100px;height:50px;background:#000'></div>"
        "<script>while (true) {}</script></body></html>";
    // Both limits are cut to half a second, far below the cap in picture(), so the snapshotter
    // itself has to give up first.
    stuck.loadTimeout = std::chrono::milliseconds(500);
    stuck.settleTimeout = std::chrono::milliseconds(500);
    // Its time-outs answer it: without them no answer would ever come.
    EXPECT_FALSE(picture(snapshotter, stuck).has_value());

    // The next page gets a fresh view and its picture.
    const std::optional<QImage> next = picture(snapshotter, blackBoxPage());
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(QColor(next->pixel(10, 10)), QColor(Qt::black));
}

TEST(WebSnapshotterTest, UnusableRequestsGiveNoPicture) {
    WebSnapshotter snapshotter;
    WebSnapshotter::Request noCrop = blackBoxPage();
    noCrop.crop = nullptr;
    // picture() also fails when no answer comes, so a refused request still has to call back, with
    // an empty optional.
    EXPECT_FALSE(picture(snapshotter, noCrop).has_value());
    WebSnapshotter::Request emptyCrop = blackBoxPage();
    // The script evaluates to null, so there is no measured rectangle to cut out.
    emptyCrop.measureScript = "null";
    EXPECT_FALSE(picture(snapshotter, emptyCrop).has_value());
    WebSnapshotter::Request badScale = blackBoxPage();
    badScale.scale = 50;
    EXPECT_FALSE(picture(snapshotter, badScale).has_value());
}
