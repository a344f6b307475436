// Checking for a newer Folivo: the update feed's address, the one updater of
// the process (started once, never under a test run) and the menu command
// that asks it for a check. The feed is an appcast (RSS with the sparkle
// namespace); its host is a build setting (FOLIVO_UPDATE_FEED_HOST), and a
// build without one says so when asked to check.
#pragma once

#include "platform/HttpClient.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

class QAction;

namespace folivo {

namespace KeltoUpdateConfiguration {

inline const QString feedPath = QStringLiteral("/api/v1/public/app-updates/appcast.xml");
inline const QString productIdentifier = QStringLiteral("folivo");
inline const QString platform = QStringLiteral("macos");
inline const QString channel = QStringLiteral("stable");

// The build's update host ("updates.example.com", or a full "https://host"
// address); empty when the build has none.
QString baseAddress();
// The feed for a base address: HTTPS unless the address names its scheme,
// the feed path, and the query app_id, platform, channel in that order.
// None for an empty address or one that forms no URL.
std::optional<QUrl> feedURL(const QString& baseAddress);
std::optional<QUrl> feedURL();
std::optional<QString> feedURLString();

}  // namespace KeltoUpdateConfiguration

// One release in the feed.
struct AppcastItem {
    QString title;
    // The build number compared with ours ("sparkle:version").
    QString version;
    // The version a person reads ("sparkle:shortVersionString"); the build
    // number when absent.
    QString displayVersion;
    QUrl downloadURL;
    QUrl infoURL;

    bool operator==(const AppcastItem&) const = default;
};

// Reads an appcast: every <item> with a version. Malformed XML gives none
// and the reason in *error.
std::optional<std::vector<AppcastItem>> parseAppcast(const QByteArray& xml, QString* error = nullptr);
// Compares dotted versions part by part, numbers by value ("1.10" after
// "1.9"); negative, zero or positive.
int compareVersions(const QString& a, const QString& b);

struct UpdateCheckResult {
    enum class Kind { notConfigured, failed, upToDate, updateAvailable };
    Kind kind = Kind::failed;
    // Why the check failed, for the user.
    QString reason;
    // The newest release, when one is newer than this build.
    std::optional<AppcastItem> newest;
};

class KeltoUpdateController : public QObject {
    Q_OBJECT
public:
    struct Options {
        // The feed's base address (the build setting by default).
        QString baseAddress = KeltoUpdateConfiguration::baseAddress();
        QString currentVersion = QStringLiteral(FOLIVO_VERSION);
        // True under a test run: nothing starts and no check is made.
        std::function<bool()> underTestHarness = &KeltoUpdateController::isUnderTestHarness;
        // Shows the outcome of a check the user asked for; message boxes by default.
        std::function<void(const UpdateCheckResult&)> present;
    };

    // The one controller of the process, made on first use. Main thread only.
    static KeltoUpdateController& shared();

    explicit KeltoUpdateController(Options options, QObject* parent = nullptr);

    // Starts the updater once per process, never under a test run.
    void startIfNeeded();
    // A check the user asked for: fetches the feed and tells the outcome.
    void requestUpdateCheck();
    bool hasStarted() const { return hasStarted_; }
    bool isChecking() const { return checking_; }
    // What the updater asks for its feed.
    std::optional<QString> feedURLString() const;

    // The environment holds "XCTestConfigurationFilePath" or
    // "FOLIVO_TESTING", or Qt's test mode is on.
    static bool isUnderTestHarness();
    // The message boxes of a check's outcome.
    static void presentWithMessageBox(const UpdateCheckResult& result);

signals:
    void checkFinished(const folivo::UpdateCheckResult& result);

private:
    void start();
    void finish(const UpdateCheckResult& result);

    Options options_;
    platform::HttpClient* http_ = nullptr;
    bool hasStarted_ = false;
    bool checking_ = false;
};

// The "Check for Updates…" command: its text comes from the string table
// when it has one, the fixed default otherwise.
QAction* makeUpdateCheckAction(QObject* parent, KeltoUpdateController& controller = KeltoUpdateController::shared());

}  // namespace folivo
