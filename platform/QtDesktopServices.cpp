// The desktop's own handling of addresses.
#include "platform/QtDesktopServices.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStringList>

namespace folivo::platform {

namespace {

// The one slot that shared() reads and setShared() fills. It is handed out by reference so both
// work on the same pointer, and it is built on first use, whatever the order of static
// initialisation.
std::shared_ptr<DesktopServices>& installed() {
    static std::shared_ptr<DesktopServices> services;
    return services;
}

// What the desktop runs or installs rather than shows.
const QStringList& runnableTypes() {
    static const QStringList types{
        QStringLiteral("application/x-executable"),
        QStringLiteral("application/x-pie-executable"),
        QStringLiteral("application/x-sharedlib"),
        QStringLiteral("application/x-desktop"),
        QStringLiteral("application/x-shellscript"),
        QStringLiteral("application/x-ms-dos-executable"),
        QStringLiteral("application/x-msdownload"),
        QStringLiteral("application/x-msi"),
        QStringLiteral("application/x-java-archive"),
        QStringLiteral("application/vnd.appimage"),
        QStringLiteral("application/vnd.debian.binary-package"),
        QStringLiteral("application/x-rpm"),
    };
    return types;
}

}  // namespace

DesktopServices& DesktopServices::shared() {
    std::shared_ptr<DesktopServices>& services = installed();
    // The Qt services are made only when nothing was installed before the first request.
    if (!services) services = std::make_shared<QtDesktopServices>();
    return *services;
}

// Judges a path by file kind, then permissions, then content type. A missing path or a folder is
// not runnable. One execute bit is enough whatever the type: a text file with mode 0755 counts,
// while one with 0644 goes on to the MIME check.
bool DesktopServices::isRunnableFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) return false;
    if (info.permissions() & (QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther)) return true;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    for (const QString& runnable : runnableTypes()) {
        // inherits() also accepts types derived from a listed one, so the list needs only the base
        // types.
        if (type.inherits(runnable)) return true;
    }
    return false;
}

void DesktopServices::setShared(std::shared_ptr<DesktopServices> services) {
    // Installing null brings the Qt services back at the next shared() call. A reference taken
    // from shared() earlier may dangle once its object is replaced.
    installed() = std::move(services);
}

void QtDesktopServices::openURL(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

void QtDesktopServices::showInFileManager(const QUrl& file) {
    // The fallback target is the folder that holds the file: /home/a/b.pdf gives /home/a.
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(file.toLocalFile()).absolutePath());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QDesktopServices::openUrl(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs, hence the fully encoded form (a space becomes %20), and then
    // a startup id, left empty here.
    call << QStringList{file.toString(QUrl::FullyEncoded)} << QString();
    // Asked without waiting: a desktop without a file manager on the bus
    // answers with an error, and then the folder opens.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    // The watcher has no parent and deletes itself once answered. The handler captures only the
    // watcher and the folder, so it doesn't depend on this service object still existing.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [watcher, folder] {
        // No answer within the 5000 ms given to asyncCall counts as an error too, so a file
        // manager that hangs also leads to the folder.
        if (QDBusPendingReply<>(*watcher).isError()) QDesktopServices::openUrl(folder);
        watcher->deleteLater();
    });
}

}  // namespace folivo::platform
