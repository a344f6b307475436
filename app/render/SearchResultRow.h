// One row of the search results: the line's number (counted from 1), the
// line with its first match marked (three lines of it at most), and, when the
// query stands there more than once in its own letter case, the count
// ("×2"). A selected row lies on a faint accent band. Measures and paints
// itself; the results list draws each visible row with it.
#pragma once

#include "app/render/SearchResult.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QTextLayout>

#include <optional>

class QPainter;

namespace folivo {

class SearchResultRow {
public:
    static constexpr double padding = 8;
    static constexpr double spacing = 8;
    static constexpr double numberWidth = 40;
    static constexpr int maxContentLines = 3;

    SearchResultRow(const SearchResult& result, bool isSelected) : result_(result), isSelected_(isSelected) {}

    // The line number as shown: line + 1.
    QString numberText() const;
    // "×" and the count when the query stands twice or more in its case;
    // empty otherwise.
    QString countText() const;
    // The part of the line marked as the match: its first exact occurrence
    // of the text in the match range; none for an empty match.
    std::optional<SearchResult::Range> highlightedRange() const;

    double height(double rowWidth, const QFont& base) const;
    void paint(QPainter& painter, const QRectF& rect, const QFont& base, const QColor& primary, const QColor& secondary,
               const QColor& accent) const;

private:
    QFont contentFont(const QFont& base) const;
    double contentWidth(double rowWidth, const QFont& base) const;
    // The line laid out at that width, at most three lines of it.
    void layOut(QTextLayout& layout, double width) const;

    const SearchResult& result_;
    bool isSelected_;
};

}  // namespace folivo
