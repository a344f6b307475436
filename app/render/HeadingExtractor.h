// Names and scans of headings that the table of contents and the anchors of a
// document share: the slug an anchor link names a heading by, the slug the
// common web renderers give it (links written for a page on the web use
// that one), which heading an anchor name leads to on the screens and in the
// exports, a heading's anchor id, and a heading scanner of its own (the
// document screen lists its headings by the document model's rule instead).
#pragma once

#include "app/document/MarkdownDocument.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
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

// The slug web renderers make of a heading: its text with link and emphasis
// markup reduced to what it shows, in lower case, without the characters
// other than letters (and their marks), digits, spaces, hyphens and
// underscores, each space turned into a hyphen. "[Homebrew](https://brew.sh)
// in macOS" gives "homebrew-in-macos", "Linux/UNIX" gives "linuxunix".
QString webSlug(const QString& title);

// The web slugs of the headings, in order: a slug an earlier heading has
// already taken gets "-1", "-2"... (the first of those still free). Empty for
// a heading whose text leaves nothing.
std::vector<QString> webSlugs(const std::vector<TableOfContentsItem>& items);

// The index of the heading an anchor name leads to: the first heading whose
// slug is the name; when none has, the heading whose web slug it is. Names
// are compared as written (case matters).
std::optional<std::size_t> headingForAnchor(const std::vector<TableOfContentsItem>& items, const QString& name);

// The names an anchor reaches each heading by (headingForAnchor), in order:
// its slug, unless an earlier heading has the same one, then its web slug,
// unless that is any heading's slug (or its own). Lists can be empty.
std::vector<QStringList> anchorNames(const std::vector<TableOfContentsItem>& items);

// "heading-", the heading's line, "-" and the slug of its title.
QString anchorID(const TableOfContentsItem& item);

}  // namespace folivo::HeadingExtractor
