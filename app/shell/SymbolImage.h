// The reader's small line symbols ("doc.text", "books.vertical" ...), drawn
// here so they look the same on every desktop, whatever its icon theme.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QPainter;
class QRectF;

namespace folivo {

// Draws the symbol into the square `box`; the stroke follows `weight`
// (1 regular, about 1.25 medium). An unknown name draws nothing and
// returns false.
bool drawSymbol(QPainter& painter, const QString& name, const QRectF& box, const QColor& color, double weight = 1.0);

// The symbol as a pixmap of `size` logical pixels at the given device pixel ratio.
QPixmap symbolPixmap(const QString& name, int size, const QColor& color, double devicePixelRatio = 2.0,
                     double weight = 1.0);
QIcon symbolIcon(const QString& name, const QColor& color);

// Whether a symbol of this name can be drawn.
bool hasSymbol(const QString& name);

}  // namespace folivo
