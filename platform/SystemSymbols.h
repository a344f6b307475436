// Small pictograms drawn from vector paths, by the names the reader's design
// uses for them ("photo", "magnifyingglass", "chevron.up" ...). Drawing works
// on any paint device and any thread, so placeholders can be drawn while a
// document is built off the GUI thread.
#pragma once

#include <QColor>
#include <QIcon>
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

// Draws the symbol filling `rect` in one colour; nothing for an unknown name.
void draw(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color);

// An icon of the symbol at a point size, sharp at 1x and 2x; a null icon for
// an unknown name.
QIcon icon(const QString& name, double pointSize, const QColor& color);

}  // namespace folivo::platform::SystemSymbols
