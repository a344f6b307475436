// Heading slugs, anchor ids and the scanner of the table-of-contents module.
#include "app/render/HeadingExtractor.h"

#include "base/Unicode.h"

#include <QStringList>

namespace folivo::HeadingExtractor {

std::vector<TableOfContentsItem> extractHeadings(std::string_view content) {
    std::vector<TableOfContentsItem> items;
    base::LineReader reader(content, true);
    std::string_view line;
    for (std::int64_t number = 0; reader.next(line); ++number) {
        if (!line.starts_with('#')) continue;
        const std::string_view trimmed = base::trimWhitespaceView(line);
        const std::size_t marks = trimmed.find_first_not_of('#');
        const std::size_t level = marks == std::string_view::npos ? trimmed.size() : marks;
        if (level < 1 || level > 6 || marks == std::string_view::npos) continue;
        const std::string_view title = base::trimWhitespaceView(trimmed.substr(level));
        if (title.empty()) continue;
        items.push_back({std::string(title), int(level), number});
    }
    return items;
}

QString slug(const QString& title) {
    QStringList pieces;
    QString piece;
    // By code point: letters beyond the first plane are letters too.
    for (const char32_t c : title.toLower().toUcs4()) {
        if (QChar::isLetterOrNumber(c) || QChar::isMark(c)) {
            piece += QString::fromUcs4(&c, 1);
        } else if (!piece.isEmpty()) {
            pieces << piece;
            piece.clear();
        }
    }
    if (!piece.isEmpty()) pieces << piece;
    return pieces.join(QLatin1Char('-'));
}

QString anchorID(const TableOfContentsItem& item) {
    return QStringLiteral("heading-%1-%2").arg(item.lineNumber).arg(slug(QString::fromStdString(item.title)));
}

}  // namespace folivo::HeadingExtractor
