// Web snapshots asked for on a real X display (run under Xvfb), in this
// process and through the helper process (which itself draws on no screen):
// every stage goes on when what it waits for comes, never only once its
// time-out runs out, so the time-outs here are far longer than the test
// waits.
#include "platform/WebSnapshotter.h"
#include "tests/platform/WebPageTestSupport.h"

#include <QColor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <gtest/gtest.h>

using folivo::platform::WebSnapshotter;
using folivo::webtest::blackBoxPage;

namespace {

using namespace std::chrono_literals;

std::optional<QImage> picture(WebSnapshotter& snapshotter, WebSnapshotter::Request request, bool& came) {
    std::optional<QImage> result;
    came = false;
    QEventLoop loop;
    snapshotter.snapshot(std::move(request), [&](std::optional<QImage> image) {
        came = true;
        result = std::move(image);
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
}

}  // namespace

TEST(WebSnapshotOnXTest, PicturesComeWithoutWaitingForATimeOut) {
    ASSERT_EQ(QGuiApplication::platformName().toStdString(), "xcb");
    for (const auto placement : {WebSnapshotter::Placement::thisProcess, WebSnapshotter::Placement::helperProcess}) {
        const char* where = placement == WebSnapshotter::Placement::thisProcess ? "this process" : "helper";
        WebSnapshotter snapshotter(placement);
        // A fresh view's first page, then a page loaded into it.
        for (int round = 0; round < 2; ++round) {
            WebSnapshotter::Request request = blackBoxPage();
            request.loadTimeout = 10min;
            request.settleTimeout = 10min;
            bool came = false;
            const std::optional<QImage> image = picture(snapshotter, request, came);
            ASSERT_TRUE(came) << where << ", page " << round << ": still waiting";
            ASSERT_TRUE(image.has_value()) << where << ", page " << round;
            EXPECT_EQ(image->size(), QSize(400, 200)) << where;
            EXPECT_EQ(QColor(image->pixel(10, 10)), QColor(Qt::black)) << where;
            EXPECT_EQ(qAlpha(image->pixel(210, 10)), 0) << where;
        }
    }
}
