// Small symbols drawn from vector paths, by the names the reader's design uses
// for them ("photo", "magnifyingglass", "doc.text", "books.vertical" ...), so
// they look the same on every desktop, whatever its icon theme. Drawing works
// on any paint device and any thread, so placeholders can be drawn while a
// document is built off the GUI thread.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace folivo::platform::SystemSymbols {

// Whether a symbol of that name exists.
bool exists(const QString& name);

// The size of a symbol drawn at a point size (design points); empty for an
// unknown name.
QSizeF size(const QString& name, double pointSize);

// Draws the symbol filling `rect` in one colour. Line symbols follow `weight`
// (1 regular, about 1.25 medium); filled pictograms carry their weight in
// their shape. An unknown name draws nothing and returns false.
bool draw(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color, double weight = 1.0);

// The symbol filling a square pixmap of `side` logical pixels at the given
// device pixel ratio; transparent for an unknown name.
QPixmap pixmap(const QString& name, int side, const QColor& color, double devicePixelRatio = 2.0, double weight = 1.0);

// An icon of the symbol at a point size, sharp at 1x and 2x; a null icon for
// an unknown name.
QIcon icon(const QString& name, double pointSize, const QColor& color);

}  // namespace folivo::platform::SystemSymbols
