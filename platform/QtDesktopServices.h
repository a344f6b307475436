// The desktop's own handling of addresses, through Qt and, for showing a file
// in the file manager, the freedesktop FileManager1 interface on the session
// bus.
#pragma once

#include "platform/DesktopServices.h"

namespace folivo::platform {

class QtDesktopServices final : public DesktopServices {
public:
    void openURL(const QUrl& url) override;
    // Asks the file manager to select the file; when no file manager answers
    // on the bus, opens the file's folder instead.
    void showInFileManager(const QUrl& file) override;
};

}  // namespace folivo::platform
