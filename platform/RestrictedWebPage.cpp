// Restricted web page: a request filter, a navigation lock and a profile that
// keeps nothing.
#include "platform/RestrictedWebPage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

namespace folivo::platform {

namespace {

constexpr int kBlockedListLimit = 32;

QString canonicalFolder(const QUrl& folder) {
    if (!folder.isValid() || !folder.isLocalFile()) return {};
    const QString canonical = QFileInfo(folder.toLocalFile()).canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isDir()) return {};
    return canonical;
}

}  // namespace

// Decides every request the page makes. Qt may call it on another thread than
// the page's, so its state sits behind a lock.
class RestrictedUrlInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl url = info.requestUrl();
        if (allowed(url)) return;
        info.block(true);
        QMutexLocker lock(&mutex_);
        if (blocked_.size() < kBlockedListLimit) blocked_ << url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
    }

    void setFolder(const QString& folder) {
        QMutexLocker lock(&mutex_);
        folder_ = folder;
    }
    QString folder() const {
        QMutexLocker lock(&mutex_);
        return folder_;
    }
    QStringList blocked() const {
        QMutexLocker lock(&mutex_);
        return blocked_;
    }

private:
    bool allowed(const QUrl& url) const {
        const QString scheme = url.scheme();
        // The page itself arrives as a data URL; about:blank is the empty page.
        if (scheme == QLatin1String("data") || url.toString() == QLatin1String("about:blank")) return true;
        if (scheme != QLatin1String("file")) return false;
        const QString folder = this->folder();
        if (folder.isEmpty()) return false;
        // Compare real paths, so "..", symbolic links and doubled slashes cannot
        // lead outside the folder.
        const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
        return !path.isEmpty() && path.startsWith(folder + QLatin1Char('/'));
    }

    mutable QMutex mutex_;
    QString folder_;
    QStringList blocked_;
};

QWebEngineProfile* restrictedWebProfile() {
    static QWebEngineProfile* profile = [] {
        // A profile without a storage name is off the record: no cookies, cache
        // or local storage on disk.
        auto* created = new QWebEngineProfile(QCoreApplication::instance());
        created->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        created->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        created->setSpellCheckEnabled(false);
        QWebEngineSettings* settings = created->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
        settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
        settings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
        settings->setAttribute(QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false);
        settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
        settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
        settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
        settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        settings->setAttribute(QWebEngineSettings::ScrollAnimatorEnabled, false);
        // Pages are pictured or shown whole; a scroll bar would take width
        // from the content when it is taller than the view.
        settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
        return created;
    }();
    return profile;
}

RestrictedWebPage::RestrictedWebPage(QObject* parent)
    : QWebEnginePage(restrictedWebProfile(), parent), interceptor_(std::make_unique<RestrictedUrlInterceptor>()) {
    setUrlRequestInterceptor(interceptor_.get());
}

RestrictedWebPage::~RestrictedWebPage() {
    setUrlRequestInterceptor(nullptr);
}

bool RestrictedWebPage::loadHtml(const QString& html, const QUrl& baseFolder) {
    if (html.toUtf8().size() > maximumHtmlBytes) return false;
    interceptor_->setFolder(canonicalFolder(baseFolder));
    expectingLoad_ = true;
    setHtml(html, baseFolder);
    return true;
}

QString RestrictedWebPage::allowedFolder() const {
    return interceptor_->folder();
}

QStringList RestrictedWebPage::blockedRequests() const {
    return interceptor_->blocked();
}

bool RestrictedWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    // Subframes are governed by the request filter; the main frame only ever
    // shows the page we handed it.
    if (!isMainFrame) return url.scheme() == QLatin1String("data") || url.toString() == QLatin1String("about:blank");
    if (expectingLoad_ && type == NavigationTypeTyped) {
        expectingLoad_ = false;
        return true;
    }
    return false;
}

QWebEnginePage* RestrictedWebPage::createWindow(WebWindowType) {
    return nullptr;
}

void RestrictedWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) {
    // Typesetting reports nothing; the page's own warnings are not the user's
    // concern.
}

}  // namespace folivo::platform
