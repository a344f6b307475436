// Where a link clicked in the block-view screen goes, anchors, and the alert
// for a file that cannot be opened.
#include "app/blockview/MarkdownReaderView.h"

#include "app/document/MarkdownText.h"
#include "app/render/AddressLinks.h"
#include "app/render/HeadingExtractor.h"
#include "app/render/LinkAccessAlert.h"
#include "app/render/LocalFileLinks.h"
#include "app/shell/FolderAccessManager.h"
#include "app/shell/L10n.h"
#include "app/shell/SceneEnvironment.h"

#include <QFileInfo>
#include <QMessageBox>

namespace folivo {

QString MarkdownReaderView::anchorSlug(const QString& title) {
    return HeadingExtractor::slug(title);
}

void MarkdownReaderView::scrollToAnchor(const QString& name) {
    // The first heading of that slug, else the one the web's slug names.
    if (const auto index = HeadingExtractor::headingForAnchor(headings_, name)) {
        setScrollTargetLineNumber(headings_[*index].lineNumber);
    }
}

bool MarkdownReaderView::handleLink(const QUrl& url) {
    if (url.scheme() == u"folivo" && url.host() == u"anchor") {
        QString name = url.path(QUrl::FullyDecoded);
        if (name.startsWith(u'/')) name.remove(0, 1);
        // "#caf%C3%A9" leads where "#café" does.
        name = QString::fromStdString(markdown::decodedAnchor(name.toStdString()));
        if (!name.isEmpty()) scrollToAnchor(name);
        return true;
    }
    QUrl target = url;
    const std::optional<QUrl> folder = baseURL();
    if (!url.isLocalFile() && url.scheme().isEmpty() && folder && !url.path().isEmpty()) {
        target = QUrl::fromLocalFile(folder->toLocalFile() + QLatin1Char('/') + url.path(QUrl::FullyDecoded));
    }
    if (target.isLocalFile()) {
        const std::optional<QString> path = LocalFileLinks::localPath(target);
        // A file of another machine ("file://server/...") cannot be seen here.
        if (!path) {
            presentLinkAccessAlert(QFileInfo(target.path()).fileName());
            return true;
        }
        const QFileInfo file(*path);
        // A path that is not absolute would be looked for in the working folder.
        if (!file.isAbsolute()) return true;
        if (file.suffix().toLower() == u"md") {
            if (file.exists()) {
                SceneEnvironment::current().openDocument(QUrl::fromLocalFile(file.absoluteFilePath()));
            } else {
                presentLinkAccessAlert(file.fileName());
            }
            return true;
        }
        if (file.exists()) {
            openLocalFile(file.absoluteFilePath());
        } else {
            // Reported here, once: the desktop is not asked to try as well.
            presentLinkAccessAlert(file.fileName());
        }
        return true;
    }
    // A relative target without a folder stays unresolved: it is never
    // looked for in the working folder. The reader's own addresses lead
    // nowhere else.
    if (url.scheme().isEmpty() || url.scheme().compare(u"folivo", Qt::CaseInsensitive) == 0) return false;
    // Other addresses are the desktop's business, by the rule of AddressLinks
    // (some after a question, script addresses never).
    AddressLinks::open(this, url);
    return true;
}

void MarkdownReaderView::openLocalFile(const QString& path) {
    const std::optional<QUrl> folder = baseURL();
    LocalFileLinks::open(this, path, folder ? std::optional<QString>(folder->toLocalFile()) : std::nullopt,
                         confirmOpeningOutside);
}

bool MarkdownReaderView::isInsideFolder(const QString& path, const QString& folder) {
    return LocalFileLinks::isInsideFolder(path, folder);
}

void MarkdownReaderView::presentLinkAccessAlert(const QString& fileName) {
    failedLinkPath_ = fileName;
    if (linkAccessAlert_) {
        // A second failing link while the alert shows names the new file.
        LinkAccessAlert::setFileName(linkAccessAlert_, fileName);
        return;
    }
    linkAccessAlert_ = LinkAccessAlert::present(this, fileName, [this](bool openFolder) {
        failedLinkPath_.reset();
        linkAccessAlert_ = nullptr;
        if (openFolder) FolderAccessManager::shared().chooseFolderForAccess();
    });
}

}  // namespace folivo
