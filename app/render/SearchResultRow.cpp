// Measuring and painting one search result.
#include "app/render/SearchResultRow.h"

#include "platform/MonospacedFont.h"
#include "platform/TextStyle.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace folivo {

namespace {

// Lays out, measures and paints a row of three columns: line number, line text, optional count.
// Measuring and painting both go through contentWidth and layOut, so the height reported for a
// width fits the lines later drawn at it. Both need the same base font and row width to agree. The
// row holds only a reference to its result, which must outlive it.
QFont monospaced(const QFont& base, platform::TextStyle style) {
    QFont font = platform::styledFont(base, style);
    font.setFamily(platform::monospacedFontFamily());
    return font;
}

}  // namespace

QString SearchResultRow::numberText() const {
    return QString::number(result_.lineNumber + 1);
}

QString SearchResultRow::countText() const {
    // A count of 0 or 1 gives an empty string, which contentWidth and paint both take as having no
    // count column.
    if (result_.matchesInLine < 2) return {};
    return QStringLiteral("\u00D7%1").arg(result_.matchesInLine);
}

std::optional<SearchResult::Range> SearchResultRow::highlightedRange() const {
    // The text is cut from the line itself, so it has the line's letter case: range {2, 3} in "a
    // Foo foo" gives "Foo", found at 2. A range running past the line's end is clipped, and the
    // mark is then as long as the clipped text.
    const QString match = result_.lineContent.mid(result_.matchRange.start, result_.matchRange.length);
    if (match.isEmpty()) return std::nullopt;
    const qsizetype at = result_.lineContent.indexOf(match, 0, Qt::CaseSensitive);
    if (at < 0) return std::nullopt;
    return SearchResult::Range{at, match.size()};
}

QFont SearchResultRow::contentFont(const QFont& base) const {
    return monospaced(base, platform::TextStyle::body);
}

double SearchResultRow::contentWidth(double rowWidth, const QFont& base) const {
    // A row 400 wide leaves 400 - 16 - 40 - 8 = 336 for the text; a count 14 wide takes another 8
    // + 14, leaving 314.
    double width = rowWidth - 2 * padding - numberWidth - spacing;
    const QString count = countText();
    if (!count.isEmpty()) {
        width -=
            spacing + QFontMetricsF(platform::styledFont(base, platform::TextStyle::caption2)).horizontalAdvance(count);
    }
    // A very narrow row would go negative (60 gives -4), so the layout gets at least 1.
    return std::max(1.0, width);
}

void SearchResultRow::layOut(QTextLayout& layout, double width) const {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    if (const auto range = highlightedRange()) {
        QTextLayout::FormatRange mark;
        mark.start = int(range->start);
        mark.length = int(range->length);
        QColor yellow(Qt::yellow);
        yellow.setAlphaF(0.3f);
        mark.format.setBackground(yellow);
        mark.format.setFontWeight(QFont::Bold);
        formats << mark;
    }
    // Set before the lines are made, because bold text is wider and can change where they break.
    layout.setFormats(formats);
    layout.beginLayout();
    double y = 0;
    // Text beyond the last allowed line gets no QTextLine, so it is neither measured nor drawn.
    for (int count = 0; count < maxContentLines; ++count) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
}

double SearchResultRow::height(double rowWidth, const QFont& base) const {
    QTextLayout layout(result_.lineContent, contentFont(base));
    layOut(layout, contentWidth(rowWidth, base));
    double height = 0;
    for (int i = 0; i < layout.lineCount(); ++i) height += layout.lineAt(i).height();
    height = std::max(height, QFontMetricsF(contentFont(base)).lineSpacing());
    // Rounded up because the list's delegate cuts the height to an int: 51.9 + 16 = 67.9 must
    // become 68, not 67.
    return std::ceil(height + 2 * padding);
}

void SearchResultRow::paint(QPainter& painter, const QRectF& rect, const QFont& base, const QColor& primary,
                            const QColor& secondary, const QColor& accent) const {
    // The band is filled first so that the text painted afterwards lies on top of it.
    if (isSelected_) {
        QColor band = accent;
        band.setAlphaF(0.15f);
        painter.fillRect(rect, band);
    }
    const double top = rect.top() + padding;
    double x = rect.left() + padding;
    const QFont numberFont = monospaced(base, platform::TextStyle::caption);
    painter.setFont(numberFont);
    painter.setPen(secondary);
    painter.drawText(QRectF(x, top, numberWidth, QFontMetricsF(numberFont).lineSpacing()),
                     Qt::AlignRight | Qt::AlignTop, numberText());
    x += numberWidth + spacing;

    const double width = contentWidth(rect.width(), base);
    QTextLayout layout(result_.lineContent, contentFont(base));
    layOut(layout, width);
    painter.setPen(primary);
    layout.draw(&painter, QPointF(x, top));

    const QString count = countText();
    if (!count.isEmpty()) {
        const QFont captionFont = platform::styledFont(base, platform::TextStyle::caption2);
        painter.setFont(captionFont);
        painter.setPen(secondary);
        // Mirrors contentWidth: in a row 400 wide from 0, x is 56 and width 314, so a count 14
        // wide runs from 378 to 392, just inside the right padding.
        painter.drawText(QRectF(x + width + spacing, top, rect.right() - padding - (x + width + spacing),
                                QFontMetricsF(captionFont).lineSpacing()),
                         Qt::AlignLeft | Qt::AlignTop, count);
    }
}

}  // namespace folivo
