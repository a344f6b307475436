// Centring a window on the screen, kept reachable.
#include "app/shell/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace folivo {

// Centres a window in a screen's available area by subtracting centre points, then limits the
// result at the left and top edges only, so an oversized window runs off the right or bottom.
QPoint centredIn(const QRect& area, const QSize& size) {
    // A 1200x400 window in a 1000x600 area at the origin gives (499 - 599, 299 - 199) = (-100,
    // 100), which the limits turn into (0, 100).
    const QPoint centred = area.center() - QRect(QPoint(), size).center();
    return {std::max(area.left(), centred.x()), std::max(area.top(), centred.y())};
}

void centreOnScreen(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen) window->move(centredIn(screen->availableGeometry(), window->size()));
}

}  // namespace folivo
