// Names and scans of headings that the table of contents and the anchors of a
// document share: the slug an anchor link names a heading by, a heading's
// anchor id, and a heading scanner of its own (the document screen lists its
// headings by the document model's rule instead).
#pragma once

#include "app/document/MarkdownDocument.h"

#include <QString>

#include <string_view>
#include <vector>

namespace folivo::HeadingExtractor {

// The headings of a text: lines that begin with one to six "#" (not
// indented), the title after the marks trimmed and not empty; no space is
// needed after the marks, and fenced code is not told apart. Lines are
// numbered from 0 as the document model splits them.
std::vector<TableOfContentsItem> extractHeadings(std::string_view content);

// The title in lower case, its runs of characters other than letters, marks
// and digits turned into single hyphens, none at either end.
QString slug(const QString& title);

// "heading-", the heading's line, "-" and the slug of its title.
QString anchorID(const TableOfContentsItem& item);

}  // namespace folivo::HeadingExtractor
