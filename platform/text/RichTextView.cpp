// The read-only document text area over a chunked text.
#include "platform/text/RichTextView.h"

#include "platform/BackgroundDisposal.h"
#include "platform/text/ColourEmoji.h"
#include "platform/text/FindHighlight.h"
#include "platform/text/FlexibleImageAttachment.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace folivo::platform {

namespace {

int clampToInt(double value) {
    return int(std::clamp(std::floor(value), 0.0, double(INT_MAX)));
}

// Qt 6.4 keeps none of a colour bitmap face's glyphs: each time a colour
// emoji is measured or drawn, FreeType decodes its picture again. A block's
// layout gives up its shaped glyphs once laid out, so painting a line shapes
// it, and decodes its emoji, again; blocks with colour emoji keep them.
void keepColourGlyphs(QTextDocument& document) {
    if (ColourEmoji::family().isEmpty()) return;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            // A piece the colour family draws starts with its emoji.
            const QChar first = document.characterAt(fragment.fragment().position());
            if (first.unicode() < 0x2000 && !first.isSurrogate()) continue;
            if (ColourEmoji::drawsInColour(fragment.fragment().charFormat())) {
                block.layout()->setCacheEnabled(true);
                break;
            }
        }
    }
}

}  // namespace

RichTextView::RichTextView(QWidget* parent)
    : QAbstractScrollArea(parent), document_(std::make_unique<ChunkedDocument>()) {
    chunks_.resize(1);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setMouseTracking(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    verticalScrollBar()->setSingleStep(20);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!syncing_) onScrollBarMoved(value);
    });
    horizontalScrollBar()->setSingleStep(20);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (syncing_) return;
        contentX_ = value;
        viewport()->update();
    });
    prefetch_.setSingleShot(true);
    prefetch_.setInterval(0);
    connect(&prefetch_, &QTimer::timeout, this, &RichTextView::prefetchStep);
}

RichTextView::~RichTextView() {
    for (int i = 0; i < int(chunks_.size()); ++i) dropLayout(i);
    retire(std::move(document_));
}

void RichTextView::replaceDocument(std::unique_ptr<QTextDocument> document, std::vector<CodeBlockBand> bands) {
    if (!document) return;
    std::vector<std::unique_ptr<QTextDocument>> chunks;
    chunks.push_back(std::move(document));
    replaceDocument(
        std::make_unique<ChunkedDocument>(std::move(chunks), std::vector<ChunkedDocument::HeightHint>{}, bands));
}

void RichTextView::replaceDocument(std::unique_ptr<ChunkedDocument> document) {
    if (!document) return;
    const bool atStart = contentY() <= 0 && !pendingTop_;
    // A shown text keeps its block and the pixels into it; one not shown yet
    // has no layout, only the position it is to start at.
    std::optional<Place> place;
    qsizetype top = 0;
    if (!atStart) {
        if (isVisible() && !pendingTop_) {
            place = heldPlace_ ? *heldPlace_ : readerPlace_ ? *readerPlace_ : currentPlace();
        } else {
            top = topPosition();
        }
    }
    install(std::move(document));
    if (place) {
        heldPlace_ = place;
        showPlace(*place);
    } else if (top > 0) {
        scrollToPosition(top);
    } else {
        // The scroll bar the estimated height asks for takes its room
        // first (the scroll area places it on a queued call), so that the
        // text is laid out once, at the width it is shown at: laid out
        // before, it was laid out again when the bar narrowed the view, and
        // each layout shapes every line of the chunk anew (a colour emoji's
        // picture decoded each time).
        if (isVisible()) {
            showAnchor();
            QEvent placeBars(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(this, &placeBars);
        }
        layoutAround();
        showAnchor();
    }
}

void RichTextView::replaceDocument(std::unique_ptr<ChunkedDocument> document, TextPlace place) {
    if (!document) return;
    pendingTop_.reset();
    install(std::move(document));
    if (!isVisible()) {
        scrollToPosition(place.position);
        return;
    }
    heldPlace_ = Place{blockOf(place.position), place.offset};
    showPlace(*heldPlace_);
}

void RichTextView::install(std::unique_ptr<ChunkedDocument> document) {
    for (int i = 0; i < int(chunks_.size()); ++i) dropLayout(i);
    retire(std::move(document_));
    document_ = std::move(document);
    chunks_.clear();
    chunks_.resize(std::size_t(document_->chunkCount()));
    findHighlight_.reset();
    selectionAnchor_ = selectionPosition_ = 0;
    selecting_ = false;
    pressedAnchor_.clear();
    anchor_ = {};
    width_ = viewport()->width();
    estimateScale_ = 1;
    updateEstimates();
    heldPlace_.reset();
    readerPlace_.reset();
}

qsizetype RichTextView::blockOf(qsizetype position) {
    position = std::clamp<qsizetype>(position, 0, std::max<qsizetype>(document_->characterCount() - 1, 0));
    const int chunk = document_->chunkAt(position);
    const QTextBlock block = document_->chunk(chunk).findBlock(int(position - document_->chunkStart(chunk)));
    return document_->firstBlock(chunk) + std::max(block.blockNumber(), 0);
}

RichTextView::TextPlace RichTextView::readingPlace() {
    if (!isVisible() || pendingTop_) return {topPosition(), 0};
    const Place place = heldPlace_ ? *heldPlace_ : readerPlace_ ? *readerPlace_ : currentPlace();
    const int chunk = document_->chunkOfBlock(place.block);
    const QTextDocument& document = document_->chunk(chunk);
    const QTextBlock block = document.findBlockByNumber(int(place.block - document_->firstBlock(chunk)));
    return {document_->chunkStart(chunk) + (block.isValid() ? block.position() : 0), place.offset};
}

void RichTextView::readerMoved() {
    heldPlace_.reset();
    readerPlace_.reset();
    // A view not shown has no layout to take a place from.
    if (isVisible()) readerPlace_ = currentPlace();
}

RichTextView::Place RichTextView::currentPlace() {
    ensureLaidOut(anchor_.chunk);
    QTextDocument& document = document_->chunk(anchor_.chunk);
    const QTextBlock block = TextLayoutQueries::blockAtY(document, anchor_.offset);
    const double top = document.documentLayout()->blockBoundingRect(block).top();
    // Above the first block (in the text's top margin) the offset is
    // negative, so that showing the place shows the margin again.
    return {document_->firstBlock(anchor_.chunk) + block.blockNumber(), anchor_.offset - top};
}

void RichTextView::showPlace(const Place& place) {
    const int chunk = document_->chunkOfBlock(place.block);
    ensureLaidOut(chunk);
    QTextDocument& document = document_->chunk(chunk);
    const qsizetype number =
        std::clamp<qsizetype>(place.block - document_->firstBlock(chunk), 0, std::max(document.blockCount() - 1, 0));
    const QTextBlock block = document.findBlockByNumber(int(number));
    QAbstractTextDocumentLayout& layout = *document.documentLayout();
    const QRectF rect = layout.blockBoundingRect(block);
    // A block's place runs to the next block's top, over the spacing below
    // it; a block shorter than the place (a picture still a placeholder)
    // shows its end for now.
    const double reach =
        block.next().isValid() ? layout.blockBoundingRect(block.next()).top() : chunks_[std::size_t(chunk)].height;
    anchor_ = {chunk, rect.top() + std::min(place.offset, std::max({rect.height(), reach - rect.top(), 0.0}))};
    if (!isVisible()) anchor_.offset = std::max(anchor_.offset, 0.0);
    layoutAround();
    showAnchor();
}

void RichTextView::retire(std::unique_ptr<ChunkedDocument> document) {
    if (!document) return;
    // Freeing a long text takes a while: it is done off the GUI thread, by
    // objects that belong to no thread any more.
    document->moveToThread(nullptr);
    disposeInBackground(std::move(document));
}

// ---- Layout of chunks --------------------------------------------------

double RichTextView::textWidth() const {
    return std::max(width_, 1.0);
}

double RichTextView::laidOutHeight(int chunk) const {
    QTextDocument& document = document_->chunk(chunk);
    // Asking for the size finishes the layout now, so no layout timer keeps
    // working on the document later.
    double height = document.documentLayout()->documentSize().height();
    // A chunk's last paragraph spacing is dropped at its end (it meets the
    // chunk's zero bottom margin); in one document it would stand before the
    // next paragraph.
    if (chunk + 1 < document_->chunkCount()) height += document.lastBlock().blockFormat().bottomMargin();
    return height;
}

void RichTextView::ensureLaidOut(int chunk) {
    ChunkView& view = chunks_[std::size_t(chunk)];
    view.lastUse = ++useCounter_;
    if (view.laidOut) return;
    QTextDocument& document = document_->chunk(chunk);
    // Making the layout would lay out a first piece at once (a whole long
    // paragraph), before the picture handler is there and at no width; a
    // document without a page size is not laid out then, so the chunk is
    // laid out once, when its width is set, with pictures at their size.
    document.setPageSize(QSizeF(0, 0));
    FlexibleImageObjectHandler::install(document);
    keepColourGlyphs(document);
    document.setTextWidth(textWidth());
    view.bands.setBands(document_->bands(chunk));
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    const double height = laidOutHeight(chunk);
    view.laidOut = true;
    const QTextDocument* identity = &document;
    view.connections.push_back(connect(layout, &QAbstractTextDocumentLayout::documentSizeChanged, this,
                                       [this, chunk, identity](const QSizeF&) { chunkResized(chunk, identity); }));
    view.connections.push_back(connect(layout, &QAbstractTextDocumentLayout::update, viewport(),
                                       [this](const QRectF&) { viewport()->update(); }));
    setMeasuredHeight(chunk, height);
    measureWidth(chunk);
    emit chunkLaidOut(chunk);
}

void RichTextView::dropLayout(int chunk, bool keepDocument) {
    ChunkView& view = chunks_[std::size_t(chunk)];
    if (!view.laidOut) return;
    for (const auto& connection : view.connections) disconnect(connection);
    view.connections.clear();
    view.laidOut = false;
    // Deleting the layout frees every block's lines; the height stays known.
    document_->chunk(chunk).setDocumentLayout(nullptr);
    // Far from the view the chunk goes back to its bare text, a fraction of
    // its document's memory.
    if (!keepDocument) document_->release(chunk);
}

void RichTextView::dropFarLayouts() {
    int count = laidOutChunkCount();
    if (count <= maxLaidOutChunks) return;
    // The chunks the view needs now were used last.
    std::vector<std::pair<quint64, int>> byAge;
    for (int i = 0; i < int(chunks_.size()); ++i) {
        if (chunks_[std::size_t(i)].laidOut) byAge.emplace_back(chunks_[std::size_t(i)].lastUse, i);
    }
    std::sort(byAge.begin(), byAge.end());
    const double top = contentY() - viewport()->height();
    const double bottom = contentY() + 2.0 * viewport()->height();
    for (const auto& [age, chunk] : byAge) {
        if (count <= maxLaidOutChunks) break;
        // Never one on screen or next to it.
        if (chunkTop(chunk + 1) > top && chunkTop(chunk) < bottom) continue;
        dropLayout(chunk, false);
        --count;
    }
    // Documents made for other work (a picture that came in) but not shown.
    for (int i = 0; i < int(chunks_.size()); ++i) {
        if (!chunks_[std::size_t(i)].laidOut && document_->isMade(i)) document_->release(i);
    }
}

void RichTextView::chunkResized(int chunk, const QTextDocument* document) {
    if (chunk >= document_->chunkCount() || &document_->chunk(chunk) != document) return;
    if (!chunks_[std::size_t(chunk)].laidOut) return;
    const bool widthChanged = measureWidth(chunk);
    const double height = laidOutHeight(chunk);
    if (height == chunks_[std::size_t(chunk)].height && chunks_[std::size_t(chunk)].measured) {
        if (widthChanged) showAnchor();
        return;
    }
    // A reader at the end of the text stays there when a picture above it
    // fills in and the text grows.
    const bool wasAtEnd = atEnd();
    setMeasuredHeight(chunk, height);
    // The place a replacement or a jump holds is taken again (its block may
    // be the one that grew, or lie below one that did).
    if (heldPlace_) {
        showPlace(*heldPlace_);
        return;
    }
    if (wasAtEnd) {
        scrollToEnd();
        return;
    }
    // So is the reader's own.
    if (readerPlace_) {
        showPlace(*readerPlace_);
        return;
    }
    // The anchor is relative to its chunk: what is shown stays in place.
    if (chunk == anchor_.chunk) anchor_.offset = std::min(anchor_.offset, height);
    showAnchor();
}

bool RichTextView::measureWidth(int chunk) {
    const double width = document_->chunk(chunk).documentLayout()->documentSize().width();
    const double overflow = width > textWidth() + 0.5 ? width : 0;
    return std::exchange(chunks_[std::size_t(chunk)].overflowWidth, overflow) != overflow;
}

double RichTextView::contentWidth() const {
    double widest = viewport()->width();
    for (const ChunkView& view : chunks_) widest = std::max(widest, view.overflowWidth);
    return widest;
}

void RichTextView::scrollSideways(double dx) {
    contentX_ += dx;
    showAnchor();
}

void RichTextView::setMeasuredHeight(int chunk, double height) {
    ChunkView& view = chunks_[std::size_t(chunk)];
    if (view.measured && view.height == height) return;
    view.height = height;
    view.measured = true;
    updateEstimates();
}

void RichTextView::updateEstimates() {
    // Estimates are scaled by how the chunks measured so far compare with
    // their own estimates.
    double measured = 0;
    double estimated = 0;
    const double width = textWidth();
    for (int i = 0; i < int(chunks_.size()); ++i) {
        if (!chunks_[std::size_t(i)].measured) continue;
        measured += chunks_[std::size_t(i)].height;
        estimated += document_->heightHint(i).at(width);
    }
    estimateScale_ = measured > 0 && estimated > 0 ? std::clamp(measured / estimated, 0.2, 5.0) : 1.0;
    for (int i = 0; i < int(chunks_.size()); ++i) {
        ChunkView& view = chunks_[std::size_t(i)];
        if (!view.measured) view.height = document_->heightHint(i).at(width) * estimateScale_;
    }
    topsDirty_ = true;
}

void RichTextView::updateTops() const {
    if (!topsDirty_) return;
    tops_.resize(chunks_.size() + 1);
    tops_[0] = 0;
    for (std::size_t i = 0; i < chunks_.size(); ++i) tops_[i + 1] = tops_[i] + chunks_[i].height;
    topsDirty_ = false;
}

double RichTextView::chunkTop(int chunk) const {
    updateTops();
    return tops_[std::size_t(std::clamp(chunk, 0, int(chunks_.size())))];
}

double RichTextView::contentY() const {
    return chunkTop(anchor_.chunk) + anchor_.offset;
}

bool RichTextView::atEnd() const {
    const double height = viewport()->height();
    return isVisible() && !pendingTop_ && contentHeight() > height && contentY() + height >= contentHeight() - 1;
}

double RichTextView::contentHeight() const {
    return chunkTop(int(chunks_.size()));
}

bool RichTextView::isChunkLaidOut(int chunk) const {
    return chunk >= 0 && chunk < int(chunks_.size()) && chunks_[std::size_t(chunk)].laidOut;
}

double RichTextView::distanceFromView(qsizetype position) const {
    const int chunk = document_->chunkAt(position);
    double top = chunkTop(chunk);
    double bottom = top + chunks_[std::size_t(chunk)].height;
    if (chunks_[std::size_t(chunk)].laidOut) {
        const QTextDocument& document = document_->chunk(chunk);
        const QTextBlock block = document.findBlock(int(position - document_->chunkStart(chunk)));
        if (block.isValid()) {
            const QRectF rect = document.documentLayout()->blockBoundingRect(block);
            bottom = top + rect.bottom();
            top += rect.top();
        }
    }
    const double viewTop = contentY();
    const double viewBottom = viewTop + viewport()->height();
    if (bottom < viewTop) return viewTop - bottom;
    if (top > viewBottom) return top - viewBottom;
    return 0;
}

int RichTextView::laidOutChunkCount() const {
    return int(std::count_if(chunks_.begin(), chunks_.end(), [](const ChunkView& view) { return view.laidOut; }));
}

// ---- Scrolling -----------------------------------------------------------

void RichTextView::normalizeAnchor() {
    const int last = int(chunks_.size()) - 1;
    while (anchor_.offset < 0 && anchor_.chunk > 0) {
        --anchor_.chunk;
        ensureLaidOut(anchor_.chunk);
        anchor_.offset += chunks_[std::size_t(anchor_.chunk)].height;
    }
    if (anchor_.offset < 0) anchor_.offset = 0;
    while (anchor_.chunk < last) {
        ensureLaidOut(anchor_.chunk);
        const double height = chunks_[std::size_t(anchor_.chunk)].height;
        if (anchor_.offset < height) break;
        anchor_.offset -= height;
        ++anchor_.chunk;
    }
}

void RichTextView::layoutAround() {
    // A view that is not shown has no width to lay out at yet.
    if (!isVisible()) return;
    normalizeAnchor();
    // What is on screen is laid out now; about a screen above and two below
    // follow once it is painted, a chunk per turn of the event loop.
    const double height = viewport()->height();
    ensureLaidOut(anchor_.chunk);
    double below = chunks_[std::size_t(anchor_.chunk)].height - anchor_.offset;
    for (int j = anchor_.chunk; below < height && j + 1 < int(chunks_.size());) {
        ++j;
        ensureLaidOut(j);
        below += chunks_[std::size_t(j)].height;
    }
    clampToEnd();
    prefetchAfterPaint_ = true;
    viewport()->update();
}

void RichTextView::prefetchStep() {
    // What is on screen is drawn first: a step that comes between a new
    // layout and its paint waits for the paint, which starts it again.
    if (!isVisible() || prefetchAfterPaint_) return;
    const double height = viewport()->height();
    // The nearest chunk of the margins that is not laid out yet.
    int wanted = -1;
    double below = chunks_[std::size_t(anchor_.chunk)].height - anchor_.offset;
    for (int j = anchor_.chunk + 1; below < 3 * height && j < int(chunks_.size()); ++j) {
        if (!chunks_[std::size_t(j)].laidOut) {
            wanted = j;
            break;
        }
        below += chunks_[std::size_t(j)].height;
    }
    double above = anchor_.offset;
    for (int i = anchor_.chunk - 1; wanted < 0 && above < height && i >= 0; --i) {
        if (!chunks_[std::size_t(i)].laidOut) {
            wanted = i;
            break;
        }
        above += chunks_[std::size_t(i)].height;
    }
    if (wanted < 0) {
        dropFarLayouts();
        return;
    }
    const double top = contentY();
    ensureLaidOut(wanted);
    // A chunk above that changed height leaves the text where it was.
    if (contentY() != top) showAnchor();
    prefetch_.start();
}

void RichTextView::clampToEnd() {
    const double height = viewport()->height();
    const double below = contentHeight() - contentY();
    if (below >= height) return;
    // Only laid-out chunks are left below: the end of the text is exact.
    // Going back lays out the chunks passed on the way.
    anchor_.offset -= height - below;
    normalizeAnchor();
}

void RichTextView::showAnchor() {
    const double height = viewport()->height();
    const double total = contentHeight();
    QScrollBar* bar = verticalScrollBar();
    syncing_ = true;
    bar->setPageStep(std::max(1, int(height)));
    bar->setRange(0, clampToInt(total - height));
    bar->setValue(clampToInt(contentY()));
    const double overflow = std::max(contentWidth() - viewport()->width(), 0.0);
    contentX_ = std::clamp(contentX_, 0.0, std::ceil(overflow));
    QScrollBar* sideways = horizontalScrollBar();
    sideways->setPageStep(std::max(1, viewport()->width()));
    sideways->setRange(0, int(std::ceil(overflow)));
    sideways->setValue(clampToInt(contentX_));
    syncing_ = false;
    shownScrollValue_ = bar->value();
    viewport()->update();
    emit viewMoved();
}

void RichTextView::onScrollBarMoved(int value) {
    const double delta = double(value) - shownScrollValue_;
    // Small moves go from where the reader is; a drag across the text goes
    // to where the estimates place that point.
    if (std::abs(delta) <= 2.0 * viewport()->height()) {
        scrollBy(delta);
    } else {
        scrollToContentY(value);
    }
}

void RichTextView::scrollContentsBy(int, int) {
    // The view follows its anchor, not the scroll bar's pixel count.
    viewport()->update();
}

void RichTextView::scrollBy(double dy) {
    const double before = contentY();
    anchor_.offset += dy;
    layoutAround();
    showAnchor();
    // A move that hit an end of the text moved nothing: a held place stays.
    if (contentY() != before || !heldPlace_) readerMoved();
}

void RichTextView::scrollToContentY(double y) {
    updateTops();
    const auto after = std::upper_bound(tops_.begin(), tops_.end() - 1, y);
    const int chunk = std::clamp(int(after - tops_.begin()) - 1, 0, int(chunks_.size()) - 1);
    const double estimated = chunks_[std::size_t(chunk)].height;
    double offset = y - tops_[std::size_t(chunk)];
    if (isVisible()) {
        ensureLaidOut(chunk);
        const double measured = chunks_[std::size_t(chunk)].height;
        if (estimated > 0) offset *= measured / estimated;
    }
    anchor_ = {chunk, std::max(offset, 0.0)};
    layoutAround();
    showAnchor();
    readerMoved();
}

void RichTextView::scrollToStart() {
    anchor_ = {};
    layoutAround();
    showAnchor();
    readerMoved();
}

void RichTextView::scrollToEnd() {
    heldPlace_.reset();
    readerPlace_.reset();
    const int last = int(chunks_.size()) - 1;
    if (!isVisible()) {
        pendingTop_ = document_->characterCount() - 1;
        return;
    }
    ensureLaidOut(last);
    anchor_ = {last, chunks_[std::size_t(last)].height - viewport()->height()};
    layoutAround();
    showAnchor();
    readerMoved();
}

void RichTextView::scrollToPosition(qsizetype position, double above) {
    heldPlace_.reset();
    readerPlace_.reset();
    position = std::clamp<qsizetype>(position, 0, std::max<qsizetype>(document_->characterCount() - 1, 0));
    if (!isVisible()) {
        pendingTop_ = position;
        return;
    }
    if (position == 0) {
        scrollToStart();
        return;
    }
    const int chunk = document_->chunkAt(position);
    ensureLaidOut(chunk);
    QTextDocument& document = document_->chunk(chunk);
    const int local = int(position - document_->chunkStart(chunk));
    const QTextBlock block = document.findBlock(local);
    double y = document.documentLayout()->blockBoundingRect(block).top();
    if (QTextLayout* layout = block.layout(); layout && layout->lineCount() > 0) {
        const QTextLine line = layout->lineForTextPosition(local - block.position());
        if (line.isValid()) y = layout->position().y() + line.y();
    }
    // Held by its block: pictures above it in the same chunk are often
    // still placeholders, and push it down as they are drawn.
    const double blockTop = document.documentLayout()->blockBoundingRect(block).top();
    heldPlace_ = Place{document_->firstBlock(chunk) + block.blockNumber(), y - blockTop - above};
    anchor_ = {chunk, y - above};
    layoutAround();
    showAnchor();
}

qsizetype RichTextView::topPosition() {
    if (pendingTop_) return *pendingTop_;
    if (!isVisible() || !chunks_[std::size_t(anchor_.chunk)].laidOut) return document_->chunkStart(anchor_.chunk);
    QTextDocument& document = document_->chunk(anchor_.chunk);
    return document_->chunkStart(anchor_.chunk) + TextLayoutQueries::blockAtY(document, anchor_.offset).position();
}

void RichTextView::relayoutForWidth() {
    const double width = viewport()->width();
    if (width == width_) {
        layoutAround();
        showAnchor();
        return;
    }
    // A place a replacement or a jump holds is held on, at the start or the
    // end of the text too.
    const bool atStart = contentY() <= 0 && !pendingTop_ && !heldPlace_;
    const bool wasAtEnd = !atStart && !heldPlace_ && atEnd();
    // The block at the top stays there, as far into it as it was.
    std::optional<Place> place;
    qsizetype top = 0;
    if (!atStart && !wasAtEnd) {
        if (!pendingTop_) {
            place = heldPlace_ ? *heldPlace_ : readerPlace_ ? *readerPlace_ : currentPlace();
        } else {
            top = topPosition();
        }
    }
    width_ = width;
    for (int i = 0; i < int(chunks_.size()); ++i) {
        dropLayout(i);
        chunks_[std::size_t(i)].measured = false;
    }
    updateEstimates();
    if (atStart) {
        scrollToStart();
    } else if (wasAtEnd) {
        pendingTop_.reset();
        scrollToEnd();
    } else if (place) {
        showPlace(*place);
    } else {
        pendingTop_.reset();
        scrollToPosition(top);
    }
}

void RichTextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (isVisible()) relayoutForWidth();
}

void RichTextView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    const std::optional<qsizetype> pending = pendingTop_;
    pendingTop_.reset();
    if (viewport()->width() != width_) {
        width_ = viewport()->width();
        for (int i = 0; i < int(chunks_.size()); ++i) {
            dropLayout(i);
            chunks_[std::size_t(i)].measured = false;
        }
        updateEstimates();
    }
    if (pending) {
        scrollToPosition(*pending);
    } else {
        layoutAround();
        showAnchor();
    }
}

// ---- Painting ------------------------------------------------------------

double RichTextView::chunkTopInViewport(int chunk) const {
    return chunkTop(chunk) - contentY();
}

std::vector<QAbstractTextDocumentLayout::Selection> RichTextView::selectionsIn(int chunk) const {
    std::vector<QAbstractTextDocumentLayout::Selection> selections;
    QTextDocument& document = document_->chunk(chunk);
    const qsizetype start = document_->chunkStart(chunk);
    const qsizetype last = start + document.characterCount() - 1;
    const auto add = [&](Range range, const QTextCharFormat& format) {
        const qsizetype from = std::max(range.start, start);
        const qsizetype to = std::min(range.end, last);
        if (from >= to) return;
        QTextCursor cursor(&document);
        cursor.setPosition(int(from - start));
        cursor.setPosition(int(to - start), QTextCursor::KeepAnchor);
        selections.push_back({cursor, format});
    };
    const Range selected = selection();
    if (selected.start < selected.end) {
        QTextCharFormat format;
        format.setBackground(palette().brush(QPalette::Highlight));
        format.setForeground(palette().brush(QPalette::HighlightedText));
        add(selected, format);
    }
    if (findHighlight_) add(*findHighlight_, findHighlightFormat());
    return selections;
}

void RichTextView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRectF area = event->rect();
    const double bottom = viewport()->height();
    for (int i = anchor_.chunk; i < int(chunks_.size()); ++i) {
        const double top = chunkTopInViewport(i);
        if (top >= bottom) break;
        if (top + chunks_[std::size_t(i)].height <= area.top()) continue;
        ensureLaidOut(i);
        QTextDocument& document = document_->chunk(i);
        const double width = std::max<double>(viewport()->width(), chunks_[std::size_t(i)].overflowWidth);
        const QRectF clip =
            area.translated(contentX_, -top).intersected(QRectF(0, 0, width, chunks_[std::size_t(i)].height));
        if (clip.isEmpty()) continue;
        painter.save();
        painter.translate(-contentX_, top);
        chunks_[std::size_t(i)].bands.drawBackground(painter, document, clip);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = palette();
        context.clip = clip;
        context.cursorPosition = -1;
        const auto selections = selectionsIn(i);
        context.selections = QList<QAbstractTextDocumentLayout::Selection>(selections.begin(), selections.end());
        document.documentLayout()->draw(&painter, context);
        painter.restore();
    }
    // Started once the window has put the paint on screen.
    if (std::exchange(prefetchAfterPaint_, false)) {
        QMetaObject::invokeMethod(
            this, [this] {
                if (!prefetch_.isActive()) prefetch_.start();
            },
            Qt::QueuedConnection);
    }
}

// ---- Positions, links, selection ---------------------------------------

std::optional<RichTextView::ChunkPoint> RichTextView::chunkPointAt(QPointF point) {
    if (!isVisible()) return std::nullopt;
    updateTops();
    const double y = contentY() + point.y();
    const auto after = std::upper_bound(tops_.begin(), tops_.end() - 1, y);
    const int chunk = std::clamp(int(after - tops_.begin()) - 1, 0, int(chunks_.size()) - 1);
    ensureLaidOut(chunk);
    return ChunkPoint{chunk, QPointF(point.x() + contentX_, y - chunkTop(chunk))};
}

std::optional<qsizetype> RichTextView::positionAt(QPoint point) {
    const auto at = chunkPointAt(point);
    if (!at) return std::nullopt;
    const int hit = document_->chunk(at->chunk).documentLayout()->hitTest(at->local, Qt::FuzzyHit);
    if (hit < 0) return std::nullopt;
    return document_->chunkStart(at->chunk) + hit;
}

QString RichTextView::anchorAt(QPoint point) {
    const auto at = chunkPointAt(point);
    if (!at) return {};
    return document_->chunk(at->chunk).documentLayout()->anchorAt(at->local);
}

QRectF RichTextView::lineRect(qsizetype position) {
    if (position < 0 || position >= document_->characterCount()) return {};
    const int chunk = document_->chunkAt(position);
    if (!chunks_[std::size_t(chunk)].laidOut) return {};
    QTextDocument& document = document_->chunk(chunk);
    const int local = int(position - document_->chunkStart(chunk));
    const QTextBlock block = document.findBlock(local);
    QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0) return {};
    const QTextLine line = layout->lineForTextPosition(local - block.position());
    if (!line.isValid()) return {};
    return line.naturalTextRect().translated(layout->position()).translated(-contentX_, chunkTopInViewport(chunk));
}

void RichTextView::activateLink(const QString& href) {
    if (href.isEmpty()) return;
    const QUrl url(href);
    const std::optional<QUrl> target = url.isValid() && !url.isEmpty() ? std::optional<QUrl>(url) : linkURL(href);
    if (target) emit linkClicked(*target);
}

void RichTextView::setFindHighlight(std::optional<Range> found) {
    if (found && found->start >= found->end) found.reset();
    findHighlight_ = found;
    viewport()->update();
}

void RichTextView::setSelection(qsizetype anchor, qsizetype position) {
    const qsizetype last = std::max<qsizetype>(document_->characterCount() - 1, 0);
    selectionAnchor_ = std::clamp<qsizetype>(anchor, 0, last);
    selectionPosition_ = std::clamp<qsizetype>(position, 0, last);
    viewport()->update();
}

RichTextView::Range RichTextView::selection() const {
    return {std::min(selectionAnchor_, selectionPosition_), std::max(selectionAnchor_, selectionPosition_)};
}

QString RichTextView::selectedText() const {
    const Range range = selection();
    return document_->plainText(range.start, range.end);
}

void RichTextView::selectAll() {
    setSelection(0, document_->characterCount() - 1);
}

void RichTextView::copy() const {
    const QString text = selectedText();
    if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

void RichTextView::selectWordAt(QPoint point) {
    const auto at = chunkPointAt(point);
    if (!at) return;
    QTextDocument& document = document_->chunk(at->chunk);
    const int hit = document.documentLayout()->hitTest(at->local, Qt::FuzzyHit);
    if (hit < 0) return;
    QTextCursor cursor(&document);
    cursor.setPosition(hit);
    cursor.select(QTextCursor::WordUnderCursor);
    const qsizetype start = document_->chunkStart(at->chunk);
    setSelection(start + cursor.selectionStart(), start + cursor.selectionEnd());
}

// ---- Input -----------------------------------------------------------

void RichTextView::wheelEvent(QWheelEvent* event) {
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    const double step = verticalScrollBar()->singleStep();
    // A sideways turn, or Shift and the wheel, moves a wide text sideways.
    const bool shifted = event->modifiers() & Qt::ShiftModifier;
    if (std::abs(angle.x()) > std::abs(angle.y()) || (shifted && angle.y() != 0)) {
        const int along = std::abs(angle.x()) > std::abs(angle.y()) ? 0 : 1;
        const int pixel = along == 0 ? pixels.x() : pixels.y();
        const int turn = along == 0 ? angle.x() : angle.y();
        scrollSideways(pixel != 0 ? -pixel : -turn / 120.0 * QApplication::wheelScrollLines() * step);
        event->accept();
        return;
    }
    if (pixels.y() == 0 && angle.y() == 0) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    const double dy = pixels.y() != 0 ? -pixels.y() : -angle.y() / 120.0 * QApplication::wheelScrollLines() * step;
    scrollBy(dy);
    event->accept();
}

void RichTextView::keyPressEvent(QKeyEvent* event) {
    const double step = verticalScrollBar()->singleStep();
    const double page = std::max(step, viewport()->height() - step);
    if (event == QKeySequence::Copy) {
        copy();
    } else if (event == QKeySequence::SelectAll) {
        selectAll();
    } else if (event == QKeySequence::MoveToStartOfDocument || event->key() == Qt::Key_Home) {
        scrollToStart();
    } else if (event == QKeySequence::MoveToEndOfDocument || event->key() == Qt::Key_End) {
        scrollToEnd();
    } else if (event->key() == Qt::Key_Up) {
        scrollBy(-step);
    } else if (event->key() == Qt::Key_Down) {
        scrollBy(step);
    } else if (event->key() == Qt::Key_Left) {
        scrollSideways(-step);
    } else if (event->key() == Qt::Key_Right) {
        scrollSideways(step);
    } else if (event->key() == Qt::Key_PageUp ||
               (event->key() == Qt::Key_Space && event->modifiers() & Qt::ShiftModifier)) {
        scrollBy(-page);
    } else if (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_Space) {
        scrollBy(page);
    } else {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void RichTextView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPoint point = event->position().toPoint();
    pressedAnchor_ = anchorAt(point);
    if (const auto position = positionAt(point)) {
        if (event->modifiers() & Qt::ShiftModifier) {
            setSelection(selectionAnchor_, *position);
        } else {
            setSelection(*position, *position);
        }
        selecting_ = true;
    }
    event->accept();
}

void RichTextView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (selecting_ && (event->buttons() & Qt::LeftButton)) {
        // Dragging past an edge scrolls the text along.
        if (point.y() < 0) {
            scrollBy(point.y());
        } else if (point.y() > viewport()->height()) {
            scrollBy(point.y() - viewport()->height());
        }
        const QPoint inside(point.x(), std::clamp(point.y(), 0, std::max(viewport()->height() - 1, 0)));
        if (const auto position = positionAt(inside)) setSelection(selectionAnchor_, *position);
    } else {
        viewport()->setCursor(anchorAt(point).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
    }
    event->accept();
}

void RichTextView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    selecting_ = false;
    const QString pressed = std::exchange(pressedAnchor_, QString());
    const Range selected = selection();
    if (selected.start == selected.end && !pressed.isEmpty() && anchorAt(event->position().toPoint()) == pressed) {
        activateLink(pressed);
    } else if (selected.start < selected.end && QGuiApplication::clipboard()->supportsSelection()) {
        QGuiApplication::clipboard()->setText(selectedText(), QClipboard::Selection);
    }
    event->accept();
}

void RichTextView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) selectWordAt(event->position().toPoint());
    event->accept();
}

void RichTextView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    // Qt's own text controls' words, in the user's language where Qt has them.
    QAction* copyAction =
        menu.addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"), this, &RichTextView::copy);
    copyAction->setShortcut(QKeySequence::Copy);
    const Range selected = selection();
    copyAction->setEnabled(selected.start < selected.end);
    QAction* selectAllAction =
        menu.addAction(QCoreApplication::translate("QWidgetTextControl", "Select All"), this, &RichTextView::selectAll);
    selectAllAction->setShortcut(QKeySequence::SelectAll);
    menu.exec(event->globalPos());
}

bool RichTextView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        QString tip;
        if (const auto at = chunkPointAt(help->pos())) {
            tip = document_->chunk(at->chunk).documentLayout()->formatAt(at->local).toCharFormat().toolTip();
        }
        if (tip.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), tip, viewport());
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void RichTextView::setScrollBarColor(const QColor& handle) {
    QColor hover = handle;
    hover.setAlphaF(std::min(1.0f, handle.alphaF() * 1.6f));
    verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 10px; margin: 2px 1px 2px 1px; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 4px; min-height: 32px; }"
                       "QScrollBar::handle:vertical:hover { background: %2; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
            .arg(handle.name(QColor::HexArgb), hover.name(QColor::HexArgb)));
    horizontalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:horizontal { background: transparent; height: 10px; margin: 1px 2px 1px 2px; }"
                       "QScrollBar::handle:horizontal { background: %1; border-radius: 4px; min-width: 32px; }"
                       "QScrollBar::handle:horizontal:hover { background: %2; }"
                       "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0px; }"
                       "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: transparent; }")
            .arg(handle.name(QColor::HexArgb), hover.name(QColor::HexArgb)));
}

std::optional<QUrl> RichTextView::linkURL(const QString& value) {
    if (value.isEmpty()) return std::nullopt;
    const QUrl url(value, QUrl::StrictMode);
    if (url.isValid()) return url;
    return QUrl::fromLocalFile(value);
}

}  // namespace folivo::platform
