// Where the reader puts a window it opens by itself: centred on the screen's
// free area, its title bar never off the screen's top or left edge, so a
// window larger than a small or highly scaled screen still shows where it
// can be moved and closed.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace folivo {

// The top left corner of a window of `size` centred in `area`, kept inside
// `area` at its top and left.
QPoint centredIn(const QRect& area, const QSize& size);

// Moves `window` so, on its screen (or the primary one).
void centreOnScreen(QWidget* window);

}  // namespace folivo
