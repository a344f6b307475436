// Measuring and painting one row of the table of contents.
#include "app/render/TOCRow.h"

#include "platform/Units.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace folivo {

double TOCRow::indentation() const {
    // Levels of 1 and below give 0, never a negative step that would push the title out to the
    // left.
    return item_.level > 1 ? (item_.level - 1) * indentStep : 0;
}

QFont TOCRow::font(const QFont& base) const {
    QFont font = base;
    switch (item_.level) {
        case 1:
            platform::units::setFontSize(font, 14);
            font.setWeight(QFont::DemiBold);
            break;
        case 2:
            platform::units::setFontSize(font, 13);
            font.setWeight(QFont::Medium);
            break;
        default:
            platform::units::setFontSize(font, 12);
            font.setWeight(QFont::Normal);
            break;
    }
    return font;
}

double TOCRow::textWidth(double rowWidth) const {
    // Deep levels in a narrow row could leave less than nothing: level 7 in a row of 100 gives 100
    // - 96 - 24 = -20, which becomes 1, so the layout still has a width to wrap at.
    return std::max(1.0, rowWidth - indentation() - 2 * horizontalPadding);
}

QStringList TOCRow::shownLines(double rowWidth, const QFont& base) const {
    const QString title = QString::fromStdString(item_.title);
    const QFont titleFont = font(base);
    const double width = textWidth(rowWidth);
    QTextLayout layout(title, titleFont);
    QTextOption option;
    // A single word wider than the row is broken inside instead of running past the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    // Stays -1 when the title ends on the first line.
    qsizetype secondStart = -1;
    for (int count = 0; count < maxLines; ++count) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // The width decides how much text the line takes, so it is set before the start and length
        // are read and before the next line is created.
        line.setLineWidth(width);
        // Of the last line only its start matters. Everything from there on is cut as one piece,
        // so text that would have gone to a third line shows up as the ellipsis.
        if (count == maxLines - 1) {
            secondStart = line.textStart();
        } else {
            lines << title.mid(line.textStart(), line.textLength()).trimmed();
        }
    }
    layout.endLayout();
    if (secondStart >= 0) {
        // The rest of the title on the last line, cut when it does not fit.
        const QString rest = title.mid(secondStart).trimmed();
        lines << QFontMetricsF(titleFont).elidedText(rest, Qt::ElideRight, width);
    }
    return lines;
}

// Measures the title's width once instead of wrapping it, which keeps measuring a long list of
// rows cheap.
int TOCRow::lineCount(double rowWidth, const QFont& base) const {
    const QString title = QString::fromStdString(item_.title);
    return QFontMetricsF(font(base)).horizontalAdvance(title) <= textWidth(rowWidth) ? 1 : maxLines;
}

double TOCRow::height(double rowWidth, const QFont& base) const {
    const QFontMetricsF metrics(font(base));
    // Rounded up so that no part of a line is lost when the list turns the height into whole
    // pixels: one line of 16.5 gives 12 + 16.5 = 28.5, so 29.
    return std::ceil(2 * verticalPadding + lineCount(rowWidth, base) * metrics.lineSpacing());
}

void TOCRow::paint(QPainter& painter, const QRectF& rect, const QFont& base, const QColor& primary,
                   const QColor& accent) const {
    const QRectF band(rect.left() + indentation(), rect.top(), std::max(0.0, rect.width() - indentation()),
                      rect.height());
    if (isSelected_) {
        QColor fill = accent;
        fill.setAlphaF(0.1f);
        painter.fillRect(band, fill);
    }
    const QFont titleFont = font(base);
    const QFontMetricsF metrics(titleFont);
    painter.setFont(titleFont);
    painter.setPen(isSelected_ ? accent : primary);
    double y = rect.top() + verticalPadding;
    // Gets the full width of the row, not the band's, because textWidth() takes the indentation
    // off itself.
    for (const QString& line : shownLines(rect.width(), base)) {
        // Text is drawn from its baseline, which lies one ascent below the top of the line.
        painter.drawText(QPointF(band.left() + horizontalPadding, y + metrics.ascent()), line);
        y += metrics.lineSpacing();
    }
}

}  // namespace folivo
