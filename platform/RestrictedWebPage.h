// A web page for content the reader makes itself (formula pages): it may read
// local files below one folder and nothing else, never navigates away, opens
// no windows and keeps no storage, so text taken from a document can never
// reach the network or the user's files through it.
#pragma once

#include <QString>
#include <QUrl>
#include <QWebEnginePage>

#include <memory>

class QWebEngineProfile;

namespace folivo::platform {

class RestrictedUrlInterceptor;

// The off-the-record profile every restricted page uses: created on first use
// on the GUI thread, owned by the application object and gone with it.
QWebEngineProfile* restrictedWebProfile();

class RestrictedWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    // setHtml() stops working above this size (the page travels as a data URL).
    static constexpr qsizetype maximumHtmlBytes = 2 * 1000 * 1000 - 4096;

    explicit RestrictedWebPage(QObject* parent = nullptr);
    ~RestrictedWebPage() override;

    // Loads `html` with `baseFolder` (a file URL of a folder; empty for none)
    // as its base. Only files below that folder may be loaded by the page.
    // Returns false, loading nothing, when the page is too large.
    bool loadHtml(const QString& html, const QUrl& baseFolder);

    // The folder below which the page may read files; empty when none.
    QString allowedFolder() const;

    // Requests the page tried to make and was refused, in order (for logs and
    // tests; kept short).
    QStringList blockedRequests() const;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override;

private:
    std::unique_ptr<RestrictedUrlInterceptor> interceptor_;
    bool expectingLoad_ = false;
};

}  // namespace folivo::platform
