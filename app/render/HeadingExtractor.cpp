// Heading slugs, anchor ids and the scanner of the table-of-contents module.
#include "app/render/HeadingExtractor.h"

#include "app/document/InlineTextParser.h"
#include "base/Unicode.h"

#include <QHash>
#include <QSet>

#include <variant>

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

QString webSlug(const QString& title) {
    // What the heading shows: link and emphasis markup gives way to its text.
    std::string shown;
    for (const InlineTextSegment& segment : InlineTextParser::parse(title.toStdString())) {
        shown += std::visit([](const auto& run) -> const std::string& { return run.text; }, segment.value);
    }
    QString slug;
    for (const char32_t c : QString::fromStdString(shown).toLower().toUcs4()) {
        if (c == U' ') {
            slug += QLatin1Char('-');
        } else if (c == U'-' || c == U'_' || QChar::isLetterOrNumber(c) || QChar::isMark(c)) {
            slug += QString::fromUcs4(&c, 1);
        }
    }
    return slug;
}

std::vector<QString> webSlugs(const std::vector<TableOfContentsItem>& items) {
    std::vector<QString> slugs;
    slugs.reserve(items.size());
    QSet<QString> taken;
    // The last number each slug was repeated with, so that a run of equal
    // headings is numbered in one pass.
    QHash<QString, std::size_t> repeats;
    for (const TableOfContentsItem& item : items) {
        const QString base = webSlug(QString::fromStdString(item.title));
        QString slug = base;
        if (!base.isEmpty()) {
            // Every name tried and taken was given to an earlier heading:
            // at most as many tries as there are headings.
            std::size_t& repeat = repeats[base];
            for (std::size_t tries = 0; taken.contains(slug) && tries <= items.size(); ++tries) {
                slug = base + QLatin1Char('-') + QString::number(++repeat);
            }
            taken.insert(slug);
        }
        slugs.push_back(std::move(slug));
    }
    return slugs;
}

std::vector<QStringList> anchorNames(const std::vector<TableOfContentsItem>& items) {
    std::vector<QString> own;
    own.reserve(items.size());
    QSet<QString> slugs;
    for (const TableOfContentsItem& item : items) {
        own.push_back(slug(QString::fromStdString(item.title)));
        if (!own.back().isEmpty()) slugs.insert(own.back());
    }
    const std::vector<QString> web = webSlugs(items);
    std::vector<QStringList> names(items.size());
    QSet<QString> given;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // A slug leads to the first heading that has it.
        if (!own[i].isEmpty() && !given.contains(own[i])) {
            given.insert(own[i]);
            names[i] << own[i];
        }
        // A web slug only where no heading's own slug is the same name.
        if (!web[i].isEmpty() && !slugs.contains(web[i])) names[i] << web[i];
    }
    return names;
}

std::optional<std::size_t> headingForAnchor(const std::vector<TableOfContentsItem>& items, const QString& name) {
    if (name.isEmpty()) return std::nullopt;
    const std::vector<QStringList> names = anchorNames(items);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].contains(name)) return i;
    }
    return std::nullopt;
}

QString anchorID(const TableOfContentsItem& item) {
    return QStringLiteral("heading-%1-%2").arg(item.lineNumber).arg(slug(QString::fromStdString(item.title)));
}

}  // namespace folivo::HeadingExtractor
