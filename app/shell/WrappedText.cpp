// Line wrapping with a line limit.
#include "app/shell/WrappedText.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace folivo {

// Breaks text into lines with QTextLayout, one createLine call per line, until the text runs out
// or the line limit is reached; a limit below one or an empty text gives an empty list.
QStringList wrappedLines(const QString& text, const QFont& font, qreal width, int maxLines) {
    QStringList lines;
    if (maxLines < 1 || text.isEmpty()) return lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // The last permitted line takes all the remaining text, not just what the layout would
        // fit, so elidedText can tell whether to add an ellipsis. With maxLines 1 this is already
        // the first line.
        if (lines.size() == maxLines - 1) {
            const QString rest = text.mid(line.textStart()).simplified();
            lines << QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

}  // namespace folivo
