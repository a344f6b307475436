// Full-width background bands behind code blocks. Qt fills a block's
// background only behind its lines, leaving the line and paragraph spacing
// between them bare, so a code block would show as stripes; the bands are
// painted instead from the first line of a block to where the text after it
// begins, across the whole text width, before the text is drawn.
#pragma once

#include <QColor>
#include <QRectF>

#include <vector>

class QPainter;
class QTextBlock;
class QTextDocument;

namespace folivo::platform {

// Questions about where text is, asked without laying out more of the
// document than is laid out already (Qt lays a document out from its start, a
// piece at a time, and answers hit tests unreliably until it is done).
namespace TextLayoutQueries {
// The last laid-out block whose top is at or above y (document coordinates);
// the first block when none is laid out.
QTextBlock blockAtY(QTextDocument& document, double y);
}  // namespace TextLayoutQueries

struct CodeBlockBand {
    // The characters [start, end) that carry the band's colour.
    qsizetype start = 0;
    qsizetype end = 0;
    QColor color;

    friend bool operator==(const CodeBlockBand&, const CodeBlockBand&) = default;
};

class CodeBlockLayoutManager {
public:
    // Bands in text order, not overlapping.
    void setBands(std::vector<CodeBlockBand> bands) { bands_ = std::move(bands); }
    const std::vector<CodeBlockBand>& bands() const { return bands_; }

    // The band rectangles that meet `clip`, in document coordinates. Only
    // the blocks within `clip` are measured, so a long document is never laid
    // out further than it is shown.
    std::vector<std::pair<QRectF, QColor>> bandRects(QTextDocument& document, const QRectF& clip) const;

    // Fills them; the painter is in document coordinates.
    void drawBackground(QPainter& painter, QTextDocument& document, const QRectF& clip) const;

private:
    std::vector<CodeBlockBand> bands_;
};

}  // namespace folivo::platform
