// Text cut into lines for a width, for views that draw a few lines of a
// title themselves.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace folivo {

// The lines of `text` wrapped at `width` in `font`, at most `maxLines`; the
// last line is elided when more text would follow.
QStringList wrappedLines(const QString& text, const QFont& font, qreal width, int maxLines);

}  // namespace folivo
