// The About window: one window of 700 by 500 points, made on the first show
// and kept until the program ends. Closing it (its close button, Escape or
// Ctrl+W) only hides it; the next show brings the same window back, sized
// and centred again, in front and active.
#pragma once

#include <QWidget>

namespace folivo {

class ThemeManager;

namespace AboutWindowOpener {

inline constexpr QSize contentSize{700, 500};

void show(ThemeManager& themeManager);
// Centres the window on its screen with no control focused, now and once
// more after the window system has placed it.
void centerWindow(QWidget* window);
// The window, once shown (tests).
QWidget* window();

}  // namespace AboutWindowOpener

}  // namespace folivo
