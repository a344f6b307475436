// Records what would have gone to the desktop, for tests.
#pragma once

#include "platform/DesktopServices.h"

#include <vector>

namespace folivo::platform {

class FakeDesktopServices final : public DesktopServices {
public:
    void openURL(const QUrl& url) override { opened.push_back(url); }
    void showInFileManager(const QUrl& file) override { shown.push_back(file); }

    std::vector<QUrl> opened;
    std::vector<QUrl> shown;
};

}  // namespace folivo::platform
