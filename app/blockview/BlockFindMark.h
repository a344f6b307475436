// The find bar's match marked in the view of the block that holds it, in
// the colours the text view marks it with: in a paragraph, heading or list
// item, in the line of a code block, in the cell of a table row, in a link's
// text or a picture's description. Only text the view shows is marked: a
// match in a link's address or a fence's language marks nothing.
#pragma once

#include "app/document/MarkdownBlock.h"

#include <QString>

#include <cstdint>

class QWidget;

namespace folivo::BlockFindMark {

// Marks the first occurrence of `query` (letter case ignored) in what
// `view`, the view of `block`, shows of the block's line `lineInBlock` (0 is
// the block's first line). In a table, whose rows the view no longer ties to
// lines, the row is the `matchInBlock`-th (from 0) that holds the query.
// Returns whether anything was marked.
bool mark(const MarkdownBlock& block, QWidget* view, const QString& query, std::int64_t lineInBlock,
          std::int64_t matchInBlock);

// Takes every mark off a block's view.
void clear(QWidget* view);

}  // namespace folivo::BlockFindMark
