// Where a link clicked in the block-view screen goes, anchors, and the alert
// for a file that cannot be opened.
#include "app/blockview/MarkdownReaderView.h"

#include "app/render/HeadingExtractor.h"
#include "app/render/LinkAccessAlert.h"
#include "app/shell/Alerts.h"
#include "app/shell/FolderAccessManager.h"
#include "app/shell/L10n.h"
#include "app/shell/SceneEnvironment.h"
#include "platform/DesktopServices.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace folivo {

namespace {

QString realPath(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

}  // namespace

QString MarkdownReaderView::anchorSlug(const QString& title) {
    return HeadingExtractor::slug(title);
}

void MarkdownReaderView::scrollToAnchor(const QString& name) {
    // The first heading of that slug; a second heading of the same title is
    // never reached this way.
    for (const TableOfContentsItem& item : headings_) {
        if (anchorSlug(QString::fromStdString(item.title)) == name) {
            setScrollTargetLineNumber(item.lineNumber);
            return;
        }
    }
}

bool MarkdownReaderView::handleLink(const QUrl& url) {
    if (url.scheme() == u"folivo" && url.host() == u"anchor") {
        QString name = url.path(QUrl::FullyDecoded);
        if (name.startsWith(u'/')) name.remove(0, 1);
        if (!name.isEmpty()) scrollToAnchor(name);
        return true;
    }
    QUrl target = url;
    const std::optional<QUrl> folder = baseURL();
    if (!url.isLocalFile() && url.scheme().isEmpty() && folder && !url.path().isEmpty()) {
        target = QUrl::fromLocalFile(folder->toLocalFile() + QLatin1Char('/') + url.path(QUrl::FullyDecoded));
    }
    if (target.isLocalFile()) {
        const QFileInfo file(target.toLocalFile());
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
    // looked for in the working folder.
    if (url.scheme().isEmpty()) return false;
    if (LinkAccessAlert::isRefusedScheme(url.scheme())) return false;
    // Web pages, mail and other schemes are the desktop's business.
    platform::DesktopServices::shared().openURL(url);
    return true;
}

void MarkdownReaderView::openLocalFile(const QString& path) {
    const QFileInfo info(path);
    const QUrl file = QUrl::fromLocalFile(path);
    platform::DesktopServices& desktop = platform::DesktopServices::shared();
    if (platform::DesktopServices::isRunnableFile(path)) {
        // Shown, never run.
        desktop.showInFileManager(file);
        return;
    }
    const std::optional<QUrl> folder = baseURL();
    if (info.isDir() || (folder && isInsideFolder(path, folder->toLocalFile()))) {
        desktop.openURL(file);
        return;
    }
    const auto decided = [file](bool open) {
        if (open) platform::DesktopServices::shared().openURL(file);
    };
    if (confirmOpeningOutside) {
        confirmOpeningOutside(path, decided);
        return;
    }
    auto* question = new QMessageBox(this);
    question->setObjectName(QStringLiteral("openOutsideQuestion"));
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setIcon(QMessageBox::Question);
    question->setWindowTitle(L10n::string(QStringLiteral("link.open_outside.title")));
    question->setText(L10n::string(QStringLiteral("link.open_outside.title")));
    question->setInformativeText(
        L10n::format(QStringLiteral("link.open_outside.message"), {}, {QDir::toNativeSeparators(path)}));
    QPushButton* open =
        question->addButton(L10n::string(QStringLiteral("link.open_outside.open")), QMessageBox::AcceptRole);
    question->addButton(L10n::string(QStringLiteral("link.open_outside.cancel")), QMessageBox::RejectRole);
    connect(question, &QMessageBox::buttonClicked, this,
            [open, decided](QAbstractButton* button) { decided(button == open); });
    Alerts::present(question);
}

bool MarkdownReaderView::isInsideFolder(const QString& path, const QString& folder) {
    const QString file = realPath(path);
    QString root = realPath(folder);
    if (!root.endsWith(u'/')) root += u'/';
    return file.startsWith(root);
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
