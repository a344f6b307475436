// What the desktop does with addresses the reader does not show itself: web
// pages, mail addresses and other schemes go to their default application,
// local files open in theirs, and a file can be shown selected in the file
// manager. The reader asks through DesktopServices, so tests record instead.
#pragma once

#include <QUrl>

#include <memory>

namespace folivo::platform {

class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    // Hands the address to the desktop's application for it.
    virtual void openURL(const QUrl& url) = 0;
    // Shows the file selected in the file manager; where the file manager
    // cannot select it, its folder opens.
    virtual void showInFileManager(const QUrl& file) = 0;

    // Whether the desktop would run or install the file rather than show it
    // (programs, scripts, launchers, packages): such files are only ever
    // shown in the file manager.
    static bool isRunnableFile(const QString& path);

    // The service in use: the desktop's own unless a test put another in place.
    // Main thread only.
    static DesktopServices& shared();
    // Installs a service; none puts the desktop's own back.
    static void setShared(std::shared_ptr<DesktopServices> services);
};

}  // namespace folivo::platform
