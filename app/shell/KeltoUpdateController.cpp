// The update feed, the updater and its check.
#include "app/shell/KeltoUpdateController.h"

#include "app/shell/Alerts.h"
#include "app/shell/L10n.h"

#include <QAction>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrlQuery>
#include <QXmlStreamReader>

#include <charconv>

#ifndef FOLIVO_UPDATE_FEED_HOST
// Builds an appcast address from a configured host, fetches the feed when a check is asked for,
// and reports whether it lists a release newer than the running version. requestUpdateCheck drives
// this: feedURL gives the address, parseAppcast reads the reply, compareVersions finds the highest
// item and sets it against currentVersion, and finish passes the outcome to the present function
// and then to the checkFinished signal. hasStarted_ records that the network client exists, and
// checking_ keeps a second request out while a reply is pending. The menu action only calls
// requestUpdateCheck.
#define FOLIVO_UPDATE_FEED_HOST ""
#endif

namespace folivo {

namespace {

const QString kSparkleNamespace = QStringLiteral("http://www.andymatuschak.org/xml-namespaces/sparkle");

}  // namespace

namespace KeltoUpdateConfiguration {

QString baseAddress() {
    return QStringLiteral(FOLIVO_UPDATE_FEED_HOST).trimmed();
}

std::optional<QUrl> feedURL(const QString& base) {
    const QString address = base.trimmed();
    if (address.isEmpty()) return std::nullopt;
    QUrl url(address.contains(QStringLiteral("://")) ? address : QStringLiteral("https://") + address,
             QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != "https" && url.scheme() != "http"))
        return std::nullopt;
    url.setPath(feedPath);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("app_id"), productIdentifier);
    query.addQueryItem(QStringLiteral("platform"), platform);
    query.addQueryItem(QStringLiteral("channel"), channel);
    url.setQuery(query);
    url.setFragment(QString());
    if (!url.isValid()) return std::nullopt;
    return url;
}

std::optional<QUrl> feedURL() {
    return feedURL(baseAddress());
}

std::optional<QString> feedURLString() {
    if (std::optional<QUrl> url = feedURL()) return url->toString(QUrl::FullyEncoded);
    return std::nullopt;
}

}  // namespace KeltoUpdateConfiguration

// Splits both versions at dots, hyphens, plus signs and spaces, and lets the first differing part
// decide. The shorter version is filled up with "0", so "1.2" equals "1.2.0". In "1.0" against
// "1.0-beta" the third parts are "0" and "beta", and the number wins.
int compareVersions(const QString& a, const QString& b) {
    static const QRegularExpression separators(QStringLiteral("[.\\-+ ]"));
    const QStringList left = a.trimmed().split(separators, Qt::SkipEmptyParts);
    const QStringList right = b.trimmed().split(separators, Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const QString x = i < left.size() ? left[i] : QStringLiteral("0");
        const QString y = i < right.size() ? right[i] : QStringLiteral("0");
        const QByteArray xs = x.toLatin1(), ys = y.toLatin1();
        unsigned long long xn = 0, yn = 0;
        const auto xr = std::from_chars(xs.constData(), xs.constData() + xs.size(), xn);
        const auto yr = std::from_chars(ys.constData(), ys.constData() + ys.size(), yn);
        // A part is a number only when the parse used all of it, so "10b2" is a label. One too
        // large for unsigned long long fails the parse and is compared as a label as well.
        const bool xNumber = xr.ec == std::errc() && xr.ptr == xs.constData() + xs.size();
        const bool yNumber = yr.ec == std::errc() && yr.ptr == ys.constData() + ys.size();
        if (xNumber && yNumber) {
            if (xn != yn) return xn < yn ? -1 : 1;
            continue;
        }
        // A number outranks a label ("1.0" after "1.0-beta").
        if (xNumber != yNumber) return xNumber ? 1 : -1;
        const int text = QString::compare(x, y, Qt::CaseInsensitive);
        if (text != 0) return text < 0 ? -1 : 1;
    }
    return 0;
}

// Walks the XML once, filling `item` between an <item> start tag and its end tag. While `item` is
// empty, titles and links are skipped, which keeps the channel's own title and link out of the
// releases. A feed without items gives an empty list, not a failure.
std::optional<std::vector<AppcastItem>> parseAppcast(const QByteArray& xml, QString* error) {
    std::vector<AppcastItem> items;
    QXmlStreamReader reader(xml);
    std::optional<AppcastItem> item;
    bool sawFeed = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const auto name = reader.name();
            const bool sparkle = reader.namespaceUri() == kSparkleNamespace;
            if (!sawFeed && (name == QLatin1String("rss") || name == QLatin1String("channel"))) sawFeed = true;
            if (name == QLatin1String("item") && !sparkle) {
                item = AppcastItem{};
            } else if (item && name == QLatin1String("enclosure")) {
                const QXmlStreamAttributes attributes = reader.attributes();
                item->downloadURL = QUrl(attributes.value(QStringLiteral("url")).toString().trimmed());
                const auto version = attributes.value(kSparkleNamespace, QStringLiteral("version"));
                // Attributes of the enclosure fill only empty fields, whereas the sparkle elements
                // below assign outright. An element's version therefore wins whichever of the two
                // comes first in the item.
                if (!version.isEmpty() && item->version.isEmpty()) item->version = version.toString().trimmed();
                const auto shortVersion = attributes.value(kSparkleNamespace, QStringLiteral("shortVersionString"));
                if (!shortVersion.isEmpty() && item->displayVersion.isEmpty())
                    item->displayVersion = shortVersion.toString().trimmed();
            } else if (item && sparkle && name == QLatin1String("version")) {
                // readElementText also consumes the closing tag, so the loop goes on after the
                // element. A child element inside it raises a reader error, which rejects the
                // whole feed at the end.
                item->version = reader.readElementText().trimmed();
            } else if (item && sparkle && name == QLatin1String("shortVersionString")) {
                item->displayVersion = reader.readElementText().trimmed();
            } else if (item && !sparkle && name == QLatin1String("title")) {
                item->title = reader.readElementText().trimmed();
            } else if (item && !sparkle && name == QLatin1String("link")) {
                item->infoURL = QUrl(reader.readElementText().trimmed());
            }
        } else if (reader.isEndElement() && reader.name() == QLatin1String("item") && item) {
            // An item needs at least one of the two versions; the one it has stands in for the
            // other, so later code can compare and show either. An item with neither is dropped.
            if (!item->version.isEmpty() || !item->displayVersion.isEmpty()) {
                if (item->version.isEmpty()) item->version = item->displayVersion;
                if (item->displayVersion.isEmpty()) item->displayVersion = item->version;
                items.push_back(std::move(*item));
            }
            item.reset();
        }
    }
    // Any XML error discards the items gathered so far, so a reply cut off midway never passes for
    // a complete feed. Well-formed XML with no rss or channel element is refused as well.
    if (reader.hasError() || !sawFeed) {
        if (error) *error = reader.hasError() ? reader.errorString() : QStringLiteral("not an update feed");
        return std::nullopt;
    }
    return items;
}

KeltoUpdateController& KeltoUpdateController::shared() {
    // Built once on first use and never deleted, so references to it stay valid until the process
    // ends.
    static KeltoUpdateController* controller = [] {
        Options options;
        options.present = &KeltoUpdateController::presentWithMessageBox;
        return new KeltoUpdateController(std::move(options));
    }();
    return *controller;
}

KeltoUpdateController::KeltoUpdateController(Options options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {}

bool KeltoUpdateController::isUnderTestHarness() {
    // The variables count by being set at all, even to an empty value.
    return qEnvironmentVariableIsSet("XCTestConfigurationFilePath") || qEnvironmentVariableIsSet("FOLIVO_TESTING") ||
           QStandardPaths::isTestModeEnabled();
}

std::optional<QString> KeltoUpdateController::feedURLString() const {
    if (std::optional<QUrl> url = KeltoUpdateConfiguration::feedURL(options_.baseAddress))
        return url->toString(QUrl::FullyEncoded);
    return std::nullopt;
}

void KeltoUpdateController::start() {
    // The updater's network client, made once; it checks only when asked.
    if (!http_) http_ = new platform::HttpClient(this);
    hasStarted_ = true;
}

void KeltoUpdateController::startIfNeeded() {
    if (hasStarted_) return;
    if (options_.underTestHarness && options_.underTestHarness()) return;
    start();
}

void KeltoUpdateController::requestUpdateCheck() {
    if (options_.underTestHarness && options_.underTestHarness()) return;
    // A check asked for before startIfNeeded has run starts the updater itself, so http_ is set
    // before it is used below.
    if (!hasStarted_) start();
    // A second request while one runs would only show the answer twice.
    if (checking_) return;

    const std::optional<QUrl> feed = KeltoUpdateConfiguration::feedURL(options_.baseAddress);
    if (!feed) {
        finish({UpdateCheckResult::Kind::notConfigured, {}, std::nullopt});
        return;
    }
    checking_ = true;
    http_->get(*feed, [this](const platform::HttpClient::Response& response) {
        // Cleared before any outcome is reported, so a handler called from finish can already ask
        // for another check.
        checking_ = false;
        if (!response.succeeded()) {
            QString reason = response.error;
            // A reply the server refused may carry no error text, so the status is given as the
            // reason, such as "HTTP 404".
            if (reason.isEmpty()) reason = QStringLiteral("HTTP ") + QString::number(response.status);
            finish({UpdateCheckResult::Kind::failed, reason, std::nullopt});
            return;
        }
        QString error;
        std::optional<std::vector<AppcastItem>> items = parseAppcast(response.body, &error);
        if (!items) {
            finish({UpdateCheckResult::Kind::failed, error, std::nullopt});
            return;
        }
        // `newest` points into `items`, and finish receives a copy of the item. Only a strictly
        // higher version replaces it, so the first of equals is kept. With 1.9 and 1.10 in the
        // feed and 1.9.2 running, 1.10 is picked and offered. An empty feed leaves it null and
        // counts as up to date.
        const AppcastItem* newest = nullptr;
        for (const AppcastItem& item : *items)
            if (!newest || compareVersions(item.version, newest->version) > 0) newest = &item;
        if (newest && compareVersions(newest->version, options_.currentVersion) > 0) {
            finish({UpdateCheckResult::Kind::updateAvailable, {}, *newest});
        } else {
            finish({UpdateCheckResult::Kind::upToDate, {}, std::nullopt});
        }
    });
}

void KeltoUpdateController::finish(const UpdateCheckResult& result) {
    // The present function runs before the signal is emitted. Without one, the signal alone tells
    // the outcome.
    if (options_.present) options_.present(result);
    emit checkFinished(result);
}

void KeltoUpdateController::presentWithMessageBox(const UpdateCheckResult& result) {
    // Allocated on the heap because the box outlives this call; it deletes itself when closed.
    auto* box = new QMessageBox;
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(L10n::string(QStringLiteral("update.window.title")));
    switch (result.kind) {
        case UpdateCheckResult::Kind::notConfigured:
            box->setIcon(QMessageBox::Information);
            box->setText(L10n::string(QStringLiteral("update.not_configured.title")));
            box->setInformativeText(L10n::string(QStringLiteral("update.not_configured.message")));
            break;
        case UpdateCheckResult::Kind::failed:
            box->setIcon(QMessageBox::Warning);
            box->setText(L10n::string(QStringLiteral("update.failed.title")));
            box->setInformativeText(L10n::format(QStringLiteral("update.failed.message"), {}, {result.reason}));
            break;
        case UpdateCheckResult::Kind::upToDate:
            box->setIcon(QMessageBox::Information);
            box->setText(L10n::string(QStringLiteral("update.up_to_date.title")));
            box->setInformativeText(
                L10n::format(QStringLiteral("update.up_to_date.message"), {}, {QStringLiteral(FOLIVO_VERSION)}));
            break;
        case UpdateCheckResult::Kind::updateAvailable: {
            // The kind updateAvailable requires `newest` to be set, as requestUpdateCheck does; it
            // is read here without a check.
            const AppcastItem& item = *result.newest;
            box->setIcon(QMessageBox::Information);
            box->setText(L10n::format(QStringLiteral("update.available.title"), {}, {item.displayVersion}));
            box->setInformativeText(L10n::format(QStringLiteral("update.available.message"), {},
                                                 {item.displayVersion, QStringLiteral(FOLIVO_VERSION)}));
            // An item without a usable enclosure address falls back to its link.
            const QUrl target = item.downloadURL.isValid() ? item.downloadURL : item.infoURL;
            // The address comes from the feed, and openUrl would hand other schemes, such as file,
            // to whatever program handles them. Only web addresses get a button.
            if (target.isValid() && (target.scheme() == "https" || target.scheme() == "http")) {
                QPushButton* download =
                    box->addButton(L10n::string(QStringLiteral("update.download")), QMessageBox::AcceptRole);
                // `target` is captured by value, since `item` refers to a result that may be gone
                // by the time the button is clicked.
                QObject::connect(download, &QPushButton::clicked, box, [target] { QDesktopServices::openUrl(target); });
                // Return closes the box: only a click sends the reader to the browser.
                box->setDefaultButton(box->addButton(QMessageBox::Close));
            }
            break;
        }
    }
    Alerts::present(box);
}

QAction* makeUpdateCheckAction(QObject* parent, KeltoUpdateController& controller) {
    // The lookup goes to the table directly because it tells a missing entry apart, which lets the
    // fixed English text step in.
    const QString text =
        L10n::table().text(QStringLiteral("kelto.update.check")).value_or(QStringLiteral("Check for Updates\u2026"));
    auto* action = new QAction(text, parent);
    action->setObjectName(QStringLiteral("kelto.update.check"));
    // On macOS this role moves the action into the application menu, whichever menu it was added
    // to.
    action->setMenuRole(QAction::ApplicationSpecificRole);
    // With the controller as context object, the connection ends when the controller is destroyed,
    // so the captured reference is not used after that.
    QObject::connect(action, &QAction::triggered, &controller, [&controller] { controller.requestUpdateCheck(); });
    return action;
}

}  // namespace folivo
