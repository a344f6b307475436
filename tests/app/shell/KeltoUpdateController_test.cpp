// The update check: the feed's address, starting once, staying still under a
// test run, and a real check against a loopback HTTP server.
#include "ShellFixture.h"

#include "app/shell/Alerts.h"
#include "app/shell/KeltoUpdateController.h"
#include "app/shell/L10n.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

namespace folivo {
namespace {

using testing::waitFor;

// Exercises the update check from the feed address, the version comparison and the appcast parser
// up to whole controller runs. Each controller gets its options from one helper that collects
// results in a vector, so a test asks for a check and then reads that vector, running the event
// loop first where the answer comes over a socket. The HTTP cases serve this appcast from a
// loopback server; its newest version stands between two older ones, so neither the first nor the
// last item is the right pick. The message box tests look for the visible box among the top-level
// widgets.
const QByteArray kAppcast = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
  <channel>
    <title>Folivo</title>
    <item>
      <title>Version 0.9</title>
      <sparkle:version>0.9.0</sparkle:version>
      <enclosure url="https://example.org/folivo-0.9.tar.gz" length="1" type="application/octet-stream"/>
    </item>
    <item>
      <title>Version 2.10</title>
      <link>https://example.org/releases/2.10</link>
      <enclosure url="https://example.org/folivo-2.10.tar.gz" sparkle:version="2.10.0"
                 sparkle:shortVersionString="2.10" length="1" type="application/octet-stream"/>
    </item>
    <item>
      <title>Version 2.9</title>
      <sparkle:version>2.9.0</sparkle:version>
    </item>
  </channel>
</rss>)";

// Answers every request with one fixed response and remembers the request line.
class LoopbackServer : public QTcpServer {
public:
    LoopbackServer(int status, QByteArray body) : status_(status), body_(std::move(body)) {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One pass takes all waiting connections; nextPendingConnection() returns null when
            // none is left.
            while (QTcpSocket* socket = nextPendingConnection()) {
                // The socket is also the context object, so the handler goes away with it.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // TCP may deliver the request in pieces, so they are gathered until the blank
                    // line that ends the headers. The buffer belongs to the server, not the
                    // socket, and is not cleared: use a new server for each request to be looked
                    // at.
                    received += socket->readAll();
                    if (!received.contains("\r\n\r\n")) return;
                    const QByteArray reason = status_ == 200 ? "OK" : "Not Found";
                    socket->write("HTTP/1.1 " + QByteArray::number(status_) + " " + reason +
                                  "\r\nContent-Type: application/xml\r\nContent-Length: " +
                                  QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
                    // Closes only after the pending bytes are written, which fits the Connection:
                    // close header just sent.
                    socket->disconnectFromHost();
                });
            }
        });
        // No port is given, so the system picks a free one and address() has to ask for it. The
        // result is not kept here; the HTTP test checks isListening() before it goes on.
        listen(QHostAddress::LocalHost);
    }
    QString address() const { return "http://127.0.0.1:" + QString::number(serverPort()); }
    QByteArray requestLine() const { return received.left(received.indexOf("\r\n")); }

    QByteArray received;

private:
    int status_;
    QByteArray body_;
};

// The callback keeps the raw pointer, so the vector must outlive the controller; the tests declare
// it first for that reason.
KeltoUpdateController::Options options(const QString& base, std::vector<UpdateCheckResult>* presented) {
    KeltoUpdateController::Options o;
    o.baseAddress = base;
    o.currentVersion = "1.2.0";
    // These tests do run under the harness, and a controller that knew it would stay still, so the
    // answer is forced to no.
    o.underTestHarness = [] { return false; };
    o.present = [presented](const UpdateCheckResult& result) { presented->push_back(result); };
    return o;
}

TEST(UpdateFeed, AddressFromTheBuildSetting) {
    const std::optional<QUrl> url = KeltoUpdateConfiguration::feedURL("updates.example.com");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->toString(),
              "https://updates.example.com/api/v1/public/app-updates/appcast.xml"
              "?app_id=folivo&platform=macos&channel=stable");
    QStringList keys;
    for (const auto& [key, value] : QUrlQuery(*url).queryItems()) keys << key;
    EXPECT_EQ(keys, (QStringList{"app_id", "platform", "channel"}));
    // An address with a scheme keeps its scheme, host and port, while its own path and query give
    // way to the feed's. A bare host, as above, gets https.
    EXPECT_EQ(
        KeltoUpdateConfiguration::feedURL("http://127.0.0.1:8080/ignored?x=1")->toString(),
        "http://127.0.0.1:8080/api/v1/public/app-updates/appcast.xml?app_id=folivo&platform=macos&channel=stable");
    // In turn: nothing, only blanks, a scheme other than http or https, no host, and a host with a
    // space in it.
    for (const char* bad : {"", "   ", "ftp://example.org", "https://", "http://exa mple.org"})
        EXPECT_FALSE(KeltoUpdateConfiguration::feedURL(bad)) << bad;
    // A build without a host has no feed.
    EXPECT_EQ(KeltoUpdateConfiguration::feedURLString().has_value(),
              !KeltoUpdateConfiguration::baseAddress().isEmpty());
}

TEST(UpdateFeed, VersionsCompareByParts) {
    // Parts compare as numbers: 9 is below 10, though as text "1.10" would sort before "1.9".
    // Missing parts count as zero, and a suffix such as -beta puts a version below the plain one.
    EXPECT_LT(compareVersions("1.9", "1.10"), 0);
    EXPECT_EQ(compareVersions("1.2", "1.2.0"), 0);
    EXPECT_GT(compareVersions("2.0", "1.99.99"), 0);
    EXPECT_GT(compareVersions("1.0", "1.0-beta"), 0);
    EXPECT_LT(compareVersions("1.0-alpha", "1.0-beta"), 0);
}

TEST(UpdateFeed, ReadsTheAppcast) {
    const auto items = parseAppcast(kAppcast);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 3u);
    // This item carries its version as an enclosure attribute, the next one as an element of its
    // own; both forms must be read.
    EXPECT_EQ((*items)[1],
              (AppcastItem{"Version 2.10", "2.10.0", "2.10", QUrl("https://example.org/folivo-2.10.tar.gz"),
                           QUrl("https://example.org/releases/2.10")}));
    // Without a short version string, the full version is what gets displayed.
    EXPECT_EQ((*items)[2].displayVersion, "2.9.0");
    QString error;
    EXPECT_FALSE(parseAppcast("<rss><channel><item>", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(parseAppcast("<html><body>Maintenance</body></html>", &error));
    // A channel without items is a valid feed with nothing in it, unlike the two inputs above,
    // which give no list at all.
    EXPECT_TRUE(parseAppcast("<rss><channel/></rss>")->empty());
}

TEST(UpdateController, StartsOnceAndNeverUnderATestRun) {
    std::vector<UpdateCheckResult> presented;
    KeltoUpdateController controller(options("", &presented));
    EXPECT_FALSE(controller.hasStarted());
    controller.startIfNeeded();
    controller.startIfNeeded();
    EXPECT_TRUE(controller.hasStarted());

    // This one has a feed address, so only the harness answer can be what holds it back.
    auto underTest = options("updates.example.com", &presented);
    underTest.underTestHarness = [] { return true; };
    KeltoUpdateController still(underTest);
    still.startIfNeeded();
    still.requestUpdateCheck();
    EXPECT_FALSE(still.hasStarted());
    EXPECT_FALSE(still.isChecking());
    EXPECT_TRUE(presented.empty());
    // The tests themselves run in Qt's test mode.
    EXPECT_TRUE(KeltoUpdateController::isUnderTestHarness());
}

TEST(UpdateController, WithoutAFeedTheCheckSaysSo) {
    std::vector<UpdateCheckResult> presented;
    KeltoUpdateController controller(options("", &presented));
    // No events are processed between this call and the assertions, so the result has to be
    // presented before it returns. Asking for a check also counts as starting, though
    // startIfNeeded() was not called.
    controller.requestUpdateCheck();
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented[0].kind, UpdateCheckResult::Kind::notConfigured);
    EXPECT_TRUE(controller.hasStarted());
}

// The message of a check a user asked for shows in front.
TEST(UpdateController, TheAnswerShowsAsAnAlert) {
    UpdateCheckResult result;
    result.kind = UpdateCheckResult::Kind::notConfigured;
    // Returns while the box is still up; a call that waited for the user would hang the test here.
    KeltoUpdateController::presentWithMessageBox(result);
    QMessageBox* shown = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) shown = box;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), L10n::string("update.not_configured.title"));
    EXPECT_TRUE(Alerts::raisesOnShow(shown));
    // A box left open could be found by the search in a later test.
    shown->close();
}

// The offer of a newer version sends the reader to the browser only on a
// click: Return closes it.
TEST(UpdateController, TheOfferOfANewerVersionClosesOnReturn) {
    UpdateCheckResult result;
    result.kind = UpdateCheckResult::Kind::updateAvailable;
    // The fields are title, version, displayed version, download address and release page, here
    // without a page.
    result.newest = AppcastItem{"Folivo 9", "900", "9.0", QUrl("https://example.org/folivo-9.tar.gz"), QUrl()};
    KeltoUpdateController::presentWithMessageBox(result);
    QMessageBox* shown = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) shown = box;
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->buttons().size(), 2);
    ASSERT_NE(shown->defaultButton(), nullptr);
    // Return presses the default button, so that has to be Close and not the one that leads to the
    // browser.
    EXPECT_EQ(shown->standardButton(shown->defaultButton()), QMessageBox::Close);
    QTest::keyClick(shown, Qt::Key_Return);
    EXPECT_FALSE(shown->isVisible());
}

TEST(UpdateController, ChecksTheFeedOverHttp) {
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        QString current;
        UpdateCheckResult::Kind kind;
    };
    // Version 2.10.0 serves as both the newest item and, in the second case, the running version:
    // an equal version is no update. A wrong status and a broken body must both end as failed.
    const std::vector<Case> cases{
        {"newer release", 200, kAppcast, "1.2.0", UpdateCheckResult::Kind::updateAvailable},
        {"up to date", 200, kAppcast, "2.10.0", UpdateCheckResult::Kind::upToDate},
        {"missing feed", 404, "not here", "1.2.0", UpdateCheckResult::Kind::failed},
        {"not xml", 200, "<rss><channel><item>", "1.2.0", UpdateCheckResult::Kind::failed},
    };
    for (const Case& c : cases) {
        LoopbackServer server(c.status, c.body);
        ASSERT_TRUE(server.isListening());
        std::vector<UpdateCheckResult> presented;
        auto o = options(server.address(), &presented);
        o.currentVersion = c.current;
        KeltoUpdateController controller(o);
        // Set up before the request so that no signal can be missed.
        QSignalSpy finished(&controller, &KeltoUpdateController::checkFinished);
        controller.requestUpdateCheck();
        EXPECT_TRUE(controller.isChecking());
        controller.requestUpdateCheck();  // ignored while the first runs
        // Client and server share this thread, so neither gets on unless the wait processes
        // events.
        ASSERT_TRUE(waitFor([&] { return !presented.empty(); }, 60000)) << c.name;
        // Exactly one result and one signal show that the second request was dropped, not queued.
        EXPECT_EQ(presented.size(), 1u) << c.name;
        EXPECT_EQ(finished.count(), 1) << c.name;
        EXPECT_EQ(presented[0].kind, c.kind) << c.name;
        EXPECT_EQ(server.requestLine(),
                  "GET /api/v1/public/app-updates/appcast.xml?app_id=folivo&platform=macos&channel=stable HTTP/1.1")
            << c.name;
        if (c.kind == UpdateCheckResult::Kind::updateAvailable) {
            EXPECT_EQ(presented[0].newest->displayVersion, "2.10");
        }
        if (c.kind == UpdateCheckResult::Kind::failed) {
            EXPECT_FALSE(presented[0].reason.isEmpty()) << c.name;
        }
    }
}

TEST(UpdateController, AnUnreachableHostFails) {
    // A port of our own that hangs up at once: a port merely closed again
    // could be taken meanwhile by another test's silent server.
    QTcpServer hangingUp;
    ASSERT_TRUE(hangingUp.listen(QHostAddress::LocalHost));
    // Aborting drops the connection without a reply, so the check has to fail on the transport,
    // not on a status or a body.
    QObject::connect(&hangingUp, &QTcpServer::newConnection, [&hangingUp] {
        while (QTcpSocket* socket = hangingUp.nextPendingConnection()) socket->abort();
    });
    const quint16 port = hangingUp.serverPort();
    std::vector<UpdateCheckResult> presented;
    KeltoUpdateController controller(options("http://127.0.0.1:" + QString::number(port), &presented));
    controller.requestUpdateCheck();
    ASSERT_TRUE(waitFor([&] { return !presented.empty(); }, 60000));
    EXPECT_EQ(presented[0].kind, UpdateCheckResult::Kind::failed);
    EXPECT_FALSE(presented[0].reason.isEmpty());
}

}  // namespace
}  // namespace folivo
