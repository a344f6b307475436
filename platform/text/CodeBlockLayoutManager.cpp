// Code-block bands.
#include "platform/text/CodeBlockLayoutManager.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace folivo::platform {

namespace {

bool laidOut(const QTextBlock& block) {
    return block.layout() && block.layout()->lineCount() > 0;
}

// Where the text below a block begins: its lines, their spacing and the
// space after it.
double blockBottom(QAbstractTextDocumentLayout& layout, const QTextBlock& block) {
    const QRectF rect = layout.blockBoundingRect(block);
    const QTextBlockFormat format = block.blockFormat();
    double bottom = rect.bottom() + format.bottomMargin();
    if (format.lineHeightType() == QTextBlockFormat::LineDistanceHeight) bottom += format.lineHeight();
    return bottom;
}

// The text is laid out from its start on, a piece at a time: the blocks laid
// out so far are a prefix of the document. Its length, found without laying
// anything out.
int laidOutCount(const QTextDocument& document) {
    int low = 0;
    int high = document.blockCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (laidOut(document.findBlockByNumber(middle))) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

// The last of the first `count` blocks whose top is at or above y.
QTextBlock blockAt(const QTextDocument& document, QAbstractTextDocumentLayout& layout, double y, int count) {
    int low = 0;
    int high = count - 1;
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (layout.blockBoundingRect(document.findBlockByNumber(middle)).top() <= y) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return document.findBlockByNumber(std::max(low, 0));
}

}  // namespace

QTextBlock TextLayoutQueries::blockAtY(QTextDocument& document, double y) {
    const int count = laidOutCount(document);
    if (count == 0) return document.firstBlock();
    return blockAt(document, *document.documentLayout(), y, count);
}

std::vector<std::pair<QRectF, QColor>> CodeBlockLayoutManager::bandRects(QTextDocument& document,
                                                                         const QRectF& clip) const {
    std::vector<std::pair<QRectF, QColor>> rects;
    if (bands_.empty() || clip.isEmpty() || document.isEmpty()) return rects;
    QAbstractTextDocumentLayout& layout = *document.documentLayout();

    // Lay the text out as far as the clip reaches, as painting the text would.
    int count = laidOutCount(document);
    for (QTextBlock block = document.findBlockByNumber(std::max(count - 1, 0)); block.isValid(); block = block.next()) {
        const bool wasLaidOut = laidOut(block);
        const double top = layout.blockBoundingRect(block).top();
        if (!wasLaidOut) count = block.blockNumber() + 1;
        if (top > clip.bottom()) break;
    }
    count = std::max(count, laidOutCount(document));
    if (count == 0) return rects;

    const QTextBlock topBlock = blockAt(document, layout, clip.top(), count);
    const QTextBlock bottomBlock = blockAt(document, layout, clip.bottom(), count);
    const qsizetype from = topBlock.position();
    const qsizetype to = bottomBlock.position() + bottomBlock.length();

    // The page width, not the document size: asking for the size would lay
    // out the whole document.
    double width = document.textWidth();
    if (!(width > 0)) width = document.pageSize().width();
    if (!(width > 0)) width = clip.right();
    auto band = std::lower_bound(bands_.begin(), bands_.end(), from,
                                 [](const CodeBlockBand& b, qsizetype position) { return b.end <= position; });
    for (; band != bands_.end() && band->start < to; ++band) {
        if (band->end <= band->start || !band->color.isValid()) continue;
        const QTextBlock first = document.findBlock(int(band->start));
        const QTextBlock last = document.findBlock(int(band->end - 1));
        if (!first.isValid() || !last.isValid()) continue;
        // Blocks outside the clip are not measured: the band goes on past it.
        const double bandTop = first.position() < from ? clip.top() : layout.blockBoundingRect(first).top();
        double bandBottom = clip.bottom();
        const QTextBlock next = last.next();
        if (next.isValid() && next.position() < to) {
            bandBottom = layout.blockBoundingRect(next).top();
        } else if (!next.isValid() && last.position() < to) {
            bandBottom = blockBottom(layout, last);
        }
        const QRectF rect = QRectF(0, bandTop, width, bandBottom - bandTop).intersected(clip);
        if (!rect.isEmpty()) rects.emplace_back(rect, band->color);
    }
    return rects;
}

void CodeBlockLayoutManager::drawBackground(QPainter& painter, QTextDocument& document, const QRectF& clip) const {
    for (const auto& [rect, color] : bandRects(document, clip)) painter.fillRect(rect, color);
}

}  // namespace folivo::platform
