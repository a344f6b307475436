// One line of the table of contents: the heading's title stepped in by its
// level, sized and weighted by level, wrapped onto two lines at most and cut
// after the second, in the accent colour on a faint accent band when it is
// the selected heading. Measures and paints itself; the panel's list draws
// each visible row with it.
#pragma once

#include "app/document/MarkdownDocument.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QStringList>

class QPainter;

namespace folivo {

class TOCRow {
public:
    static constexpr double indentStep = 16;
    static constexpr double horizontalPadding = 12;
    static constexpr double verticalPadding = 6;
    static constexpr int maxLines = 2;

    TOCRow(const TableOfContentsItem& item, bool isSelected) : item_(item), isSelected_(isSelected) {}

    const TableOfContentsItem& item() const { return item_; }
    bool isSelected() const { return isSelected_; }

    // (level - 1) x 16 points; none for level 1 and below.
    double indentation() const;
    // `base` at 14 points semibold (level 1), 13 medium (level 2) or 12
    // regular (any other level).
    QFont font(const QFont& base) const;
    // The title as shown in a row that wide: one line when it fits, else two,
    // the second ending in an ellipsis when the title goes on.
    QStringList shownLines(double rowWidth, const QFont& base) const;
    // Lines the title takes in a row that wide (1 or 2), without laying it out.
    int lineCount(double rowWidth, const QFont& base) const;
    double height(double rowWidth, const QFont& base) const;
    // Paints the row into `rect` (its full width, indentation included).
    void paint(QPainter& painter, const QRectF& rect, const QFont& base, const QColor& primary,
               const QColor& accent) const;

private:
    double textWidth(double rowWidth) const;

    const TableOfContentsItem& item_;
    bool isSelected_;
};

}  // namespace folivo
