// The desktop's own handling of addresses.
#include "platform/QtDesktopServices.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>

namespace folivo::platform {

namespace {

std::shared_ptr<DesktopServices>& installed() {
    static std::shared_ptr<DesktopServices> services;
    return services;
}

}  // namespace

DesktopServices& DesktopServices::shared() {
    std::shared_ptr<DesktopServices>& services = installed();
    if (!services) services = std::make_shared<QtDesktopServices>();
    return *services;
}

void DesktopServices::setShared(std::shared_ptr<DesktopServices> services) {
    installed() = std::move(services);
}

void QtDesktopServices::openURL(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

void QtDesktopServices::showInFileManager(const QUrl& file) {
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(file.toLocalFile()).absolutePath());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QDesktopServices::openUrl(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{file.toString(QUrl::FullyEncoded)} << QString();
    // Asked without waiting: a desktop without a file manager on the bus
    // answers with an error, and then the folder opens.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [watcher, folder] {
        if (QDBusPendingReply<>(*watcher).isError()) QDesktopServices::openUrl(folder);
        watcher->deleteLater();
    });
}

}  // namespace folivo::platform
