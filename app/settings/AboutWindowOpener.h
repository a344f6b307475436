// The About window: one window of 700 by 500, shown on request and raised
// when it is already open. It holds the name and version for now; its full
// content arrives with the settings work.
#pragma once

#include <QPointer>
#include <QWidget>

namespace folivo {

class ThemeManager;

namespace AboutWindowOpener {

void show(ThemeManager& themeManager);
// The window, once shown and until closed (tests).
QWidget* window();

}  // namespace AboutWindowOpener

}  // namespace folivo
