// Code-block bands.
#include "platform/text/CodeBlockLayoutManager.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace folivo::platform {

namespace {

// Where the text below a block begins: its lines, their spacing and the
// space after it.
double blockBottom(QAbstractTextDocumentLayout& layout, const QTextBlock& block) {
    const QRectF rect = layout.blockBoundingRect(block);
    const QTextBlockFormat format = block.blockFormat();
    double bottom = rect.bottom() + format.bottomMargin();
    if (format.lineHeightType() == QTextBlockFormat::LineDistanceHeight) bottom += format.lineHeight();
    return bottom;
}

}  // namespace

std::vector<std::pair<QRectF, QColor>> CodeBlockLayoutManager::bandRects(QTextDocument& document,
                                                                         const QRectF& clip) const {
    std::vector<std::pair<QRectF, QColor>> rects;
    if (bands_.empty() || clip.isEmpty()) return rects;
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    const int characters = document.characterCount();
    int top = layout->hitTest(QPointF(0, clip.top()), Qt::FuzzyHit);
    int bottom = layout->hitTest(QPointF(0, clip.bottom()), Qt::FuzzyHit);
    if (top < 0) top = 0;
    if (bottom < 0) bottom = characters;
    const QTextBlock topBlock = document.findBlock(top);
    const QTextBlock bottomBlock = document.findBlock(bottom);
    const qsizetype from = topBlock.isValid() ? topBlock.position() : 0;
    const qsizetype to = bottomBlock.isValid() ? bottomBlock.position() + bottomBlock.length() : characters;

    const double width = std::max(document.textWidth(), document.size().width());
    auto band = std::lower_bound(bands_.begin(), bands_.end(), from,
                                 [](const CodeBlockBand& b, qsizetype position) { return b.end <= position; });
    for (; band != bands_.end() && band->start < to; ++band) {
        if (band->end <= band->start || !band->color.isValid()) continue;
        const QTextBlock first = document.findBlock(int(band->start));
        const QTextBlock last = document.findBlock(int(band->end - 1));
        if (!first.isValid() || !last.isValid()) continue;
        // Blocks outside the clip are not measured: the band goes on past it.
        const double bandTop = first.position() < from ? clip.top() : layout->blockBoundingRect(first).top();
        double bandBottom = clip.bottom();
        const QTextBlock next = last.next();
        if (next.isValid() && next.position() < to) {
            bandBottom = layout->blockBoundingRect(next).top();
        } else if (!next.isValid() && last.position() < to) {
            bandBottom = blockBottom(*layout, last);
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
