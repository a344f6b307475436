// Opening linked local files, and the question for those outside the
// document's folder.
#include "app/render/LocalFileLinks.h"

#include "app/shell/Alerts.h"
#include "app/shell/L10n.h"
#include "platform/DesktopServices.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace folivo::LocalFileLinks {

namespace {

// Sorts a path into one of three outcomes: shown in the file manager, opened at once, or opened
// after a yes. open() makes the choice, using isInsideFolder, which compares the real paths of
// file and folder; ask() puts the question when the caller brings no way of its own. Nothing is
// kept between calls, so the pending answer carries its own copy of the address.
QString realPath(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // Cleaning matters for a missing item: "/docs/../a" left as written would begin with "/docs/"
    // and count as inside.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

void ask(QWidget* parent, const QString& path, std::function<void(bool open)> decided) {
    QMessageBox* question =
        Alerts::make(parent, "openOutsideQuestion", QMessageBox::Question, QStringLiteral("link.open_outside.title"));
    question->setInformativeText(
        L10n::format(QStringLiteral("link.open_outside.message"), {}, {QDir::toNativeSeparators(path)}));
    QAbstractButton* open = Alerts::addOpenAndCancel(question, QStringLiteral("link.open_outside.open"),
                                                     QStringLiteral("link.open_outside.cancel"));
    QObject::connect(question, &QMessageBox::buttonClicked, question,
                     [open, decided = std::move(decided)](QAbstractButton* button) { decided(button == open); });
    Alerts::present(question);
}

}  // namespace

std::optional<QString> localPath(const QUrl& file) {
    if (!file.isLocalFile()) return std::nullopt;
    const QString host = file.host();
    if (host.isEmpty()) return file.toLocalFile();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0) return std::nullopt;
    QUrl here = file;
    // With the host left in, toLocalFile would give "//localhost/a/b" instead of "/a/b".
    here.setHost(QString());
    return here.toLocalFile();
}

bool isInsideFolder(const QString& path, const QString& folder) {
    const QString file = realPath(path);
    QString root = realPath(folder);
    // Without the closing slash "/docs" would also take in "/docs-old/a". The root folder already
    // ends in one. The folder itself does not count as inside.
    if (!root.endsWith(u'/')) root += u'/';
    return file.startsWith(root);
}

void open(QWidget* parent, const QString& path, const std::optional<QString>& folder,
          const Confirmation& confirmation) {
    const QUrl file = QUrl::fromLocalFile(path);
    platform::DesktopServices& desktop = platform::DesktopServices::shared();
    // Must come before the folder test, or a program inside the document's folder would be opened.
    if (platform::DesktopServices::isRunnableFile(path)) {
        // Shown, never run.
        desktop.showInFileManager(file);
        return;
    }
    // Without a folder this is skipped and the reader is asked.
    if (folder && isInsideFolder(path, *folder)) {
        desktop.openURL(file);
        return;
    }
    // Holds the address by value, since the answer may come after open() has returned.
    auto decided = [file](bool open) {
        if (open) platform::DesktopServices::shared().openURL(file);
    };
    if (confirmation) {
        confirmation(path, decided);
    } else {
        ask(parent, path, decided);
    }
}

}  // namespace folivo::LocalFileLinks
