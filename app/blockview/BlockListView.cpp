// The lazily made column of block widgets.
#include "app/blockview/BlockListView.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>
#include <climits>

namespace folivo {

namespace {

// Blocks are made this far beyond the view (in view heights) and let go
// beyond twice as far, so a small scroll back finds them still there.
constexpr double kMakeMargin = 0.5;
constexpr double kKeepMargin = 1.5;
constexpr int kGlideMs = 250;
constexpr int kLineStep = 40;
// Passes of measuring and placing per layout; each pass only measures what
// came into view with the previous one.
constexpr int kLayoutPasses = 6;

}  // namespace

BlockListView::BlockListView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar takes width from the viewport when it appears, so relayout compares the width again
    // at its end and schedules another layout if it changed.
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(kLineStep);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
}

BlockListView::~BlockListView() {
    // Each step of the glide lays the view out, so it must be stopped while the members it uses
    // still exist.
    if (glide_) glide_->stop();
}

void BlockListView::setSpacing(const Spacing& spacing) {
    if (spacing == spacing_) return;
    const int oldBlocks = spacing_.blocks;
    spacing_ = spacing;
    if (oldBlocks != spacing.blocks) {
        std::vector<std::int64_t> extents(heights_.size());
        // An extent includes the gap after the block, so the old gap is swapped for the new one.
        // With a gap going from 8 to 12, an extent of 28 becomes 32 and the height of 20 stays as
        // measured.
        for (std::size_t i = 0; i < extents.size(); ++i) extents[i] = heights_.extent(i) - oldBlocks + spacing.blocks;
        heights_ = BlockHeights(std::move(extents));
    }
    scheduleLayout();
}

void BlockListView::setHeader(QWidget* header) {
    if (header_ == header) return;
    // listTop depends on the header, so its old value has to be read before the header changes.
    const int before = listTop();
    if (header_) header_->deleteLater();
    header_ = header;
    if (header_) {
        header_->setParent(viewport());
        // setParent hides a widget, so its visibility is set afterwards.
        header_->setVisible(headerShown_);
    }
    keepPositionAbove(before);
}

void BlockListView::setHeaderShown(bool shown) {
    if (shown == headerShown_) return;
    const int before = listTop();
    headerShown_ = shown;
    if (header_) header_->setVisible(shown);
    keepPositionAbove(before);
}

void BlockListView::keepPositionAbove(int oldListTop) {
    // Above the first block the view keeps its place in the content (at the
    // top it stays at the top); further down it keeps its block.
    if (anchor_ == 0 && anchorOffset_ < 0) anchorOffset_ -= listTop() - oldListTop;
    scheduleLayout();
}

void BlockListView::setItems(std::size_t count, Factory factory, Estimate estimate, std::optional<std::size_t> atTop) {
    // Must come before the new estimates: reestimate keeps the height of a block that has a
    // widget, and these widgets belong to the old items.
    releaseAll();
    pinnedToEnd_ = false;
    factory_ = std::move(factory);
    estimate_ = std::move(estimate);
    // No real width is -1, so the reestimate below cannot return early.
    estimatedWidth_ = -1;
    // Gives reestimate the number of blocks; the heights here are zero plus the gap until it fills
    // them in.
    heights_ = BlockHeights(std::vector<std::int64_t>(count, spacing_.blocks));
    measured_.assign(count, false);
    reestimate(contentWidth());
    if (atTop && count > 0) {
        anchor_ = std::min(*atTop, count - 1);
        anchorOffset_ = 0;
    } else {
        anchor_ = 0;
        // Minus listTop puts the scroll position at 0, so the top margin and the header are in
        // view.
        anchorOffset_ = -listTop();
    }
    scheduleLayout();
}

void BlockListView::rebuildItems() {
    releaseAll();
    measured_.assign(heights_.size(), false);
    estimatedWidth_ = -1;
    reestimate(contentWidth());
    // All heights are estimates again, and the block at the top may now be shorter than the old
    // offset into it. The limit keeps the position from sliding into a later block.
    anchorOffset_ = std::min(anchorOffset_, itemHeight(anchor_));
    scheduleLayout();
}

void BlockListView::scrollToItem(std::size_t index, bool animated) {
    if (index >= heights_.size()) return;
    if (glide_) glide_->stop();
    pinnedToEnd_ = false;
    // Read before the anchor moves, as the glide needs to know where the view came from.
    const int from = scrollPosition();
    anchor_ = index;
    anchorOffset_ = 0;
    if (!animated || !isVisible()) {
        layoutNow();
        return;
    }
    // Glides over at most one view height: the distance from far away is
    // only known as an estimate anyway.
    const int height = std::max(1, viewport()->height());
    // The offset from the target's top at which the glide starts. Going from position 5000 to a
    // block at 1000 in a view 600 high gives 4000, cut to 600, so the view jumps near the block
    // and glides the last 600 pixels up.
    const int start = std::clamp(from - (listTop() + int(heights_.offset(index))), -height, height);
    if (start == 0) {
        layoutNow();
        return;
    }
    // The anchor is already the target block and the glide changes just the offset, so blocks
    // measured above it on the way do not shift where it ends.
    anchorOffset_ = start;
    if (!glide_) {
        glide_ = new QVariantAnimation(this);
        glide_->setDuration(kGlideMs);
        glide_->setEasingCurve(QEasingCurve::InOutQuad);
        connect(glide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            anchorOffset_ = value.toInt();
            layoutNow();
        });
    }
    glide_->setStartValue(start);
    glide_->setEndValue(0);
    glide_->start();
}

void BlockListView::scrollToStart() {
    if (glide_) glide_->stop();
    pinnedToEnd_ = false;
    anchor_ = 0;
    anchorOffset_ = -listTop();
    layoutNow();
}

void BlockListView::scrollToEnd() {
    if (glide_) glide_->stop();
    // Pinning needs a last block to hold on to; an empty list goes to its start instead.
    if (heights_.size() == 0) return scrollToStart();
    // Held at the end while the blocks near it are measured, until the
    // reader scrolls.
    pinnedToEnd_ = true;
    layoutNow();
}

bool BlockListView::isScrolling() const {
    return glide_ && glide_->state() == QAbstractAnimation::Running;
}

std::size_t BlockListView::topItem() const {
    // Above the first block there is nothing to look up. Otherwise the clamped position is used,
    // since near the end of the list the view may not reach the anchor block's top.
    return anchorOffset_ < 0 ? anchor_ : heights_.indexAt(scrollPosition() - listTop());
}

QWidget* BlockListView::itemWidget(std::size_t index) const {
    const auto found = made_.find(index);
    return found == made_.end() ? nullptr : found->second.widget.data();
}

std::vector<std::size_t> BlockListView::madeItems() const {
    std::vector<std::size_t> out;
    for (const auto& [index, made] : made_) {
        // An entry can outlive its widget, as QPointer turns null when the widget is deleted
        // elsewhere.
        if (made.widget) out.push_back(index);
    }
    return out;
}

int BlockListView::itemTop(std::size_t index) const {
    return listTop() + int(heights_.offset(index)) - scrollPosition();
}

int BlockListView::itemHeight(std::size_t index) const {
    if (index >= heights_.size()) return 0;
    return int(heights_.extent(index)) - spacing_.blocks;
}

int BlockListView::contentHeight() const {
    // The last block's extent also ends in a gap, which is taken off. Two blocks of 20 with a gap
    // of 8 sum to 56 and fill 48.
    const std::int64_t blocks = heights_.size() == 0 ? 0 : heights_.total() - spacing_.blocks;
    // The sum is made in 64 bits and limited, because widget geometry and the scroll bar work in
    // int.
    return int(std::min<std::int64_t>(INT_MAX / 2, listTop() + blocks + spacing_.vertical));
}

void BlockListView::layoutNow() {
    // A layout still queued finds the flag cleared and does nothing.
    layoutScheduled_ = false;
    relayout();
}

void BlockListView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    layoutNow();
}

void BlockListView::scrollContentsBy(int, int) {
    // relayout sets the scroll bar itself; reacting to that would move the anchor in the middle of
    // a layout.
    if (inLayout_) return;
    if (glide_) glide_->stop();
    pinnedToEnd_ = false;
    // The bar's value is taken rather than the distance moved, so rounding or limits cannot add
    // up.
    anchorAt(verticalScrollBar()->value());
    relayout();
}

bool BlockListView::viewportEvent(QEvent* event) {
    // A block widget that changed its size asks its parent to lay out again.
    if (event->type() == QEvent::LayoutRequest) {
        // The request does not say which block changed, so all made ones are measured again. Their
        // old heights stand until then.
        for (const auto& [index, made] : made_) measured_[index] = false;
        scheduleLayout();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void BlockListView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Home) return scrollToStart();
    if (event->key() == Qt::Key_End) return scrollToEnd();
    if (event->key() == Qt::Key_Space) {
        // Moves the scroll bar, whose value change comes back through scrollContentsBy, so this
        // also stops a glide and lets go of the end.
        verticalScrollBar()->triggerAction(event->modifiers() & Qt::ShiftModifier ? QAbstractSlider::SliderPageStepSub
                                                                                  : QAbstractSlider::SliderPageStepAdd);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

int BlockListView::contentWidth() const {
    return std::max(1, viewport()->width() - 2 * spacing_.horizontal);
}

int BlockListView::headerHeight() const {
    if (!header_ || !headerShown_) return 0;
    return measure(header_, contentWidth());
}

int BlockListView::listTop() const {
    const int header = headerHeight();
    // The header's gap counts only if the header has a height: 24 above, a header of 40 and a gap
    // of 14 put the first block at 78.
    return spacing_.vertical + (header > 0 ? header + spacing_.header : 0);
}

int BlockListView::maxScroll() const {
    return std::max(0, contentHeight() - viewport()->height());
}

int BlockListView::scrollPosition() const {
    // Added in 64 bits before clamping, since a pinned view carries a huge offset on purpose.
    const std::int64_t position = listTop() + heights_.offset(anchor_) + std::int64_t(anchorOffset_);
    return int(std::clamp<std::int64_t>(position, 0, maxScroll()));
}

// The reverse of scrollPosition. With listTop 78 and extents of 28, position 50 becomes block 0
// with offset -28, and position 120 becomes block 1 with offset 14.
void BlockListView::anchorAt(int position) {
    const int top = listTop();
    if (heights_.size() == 0 || position < top) {
        anchor_ = 0;
        anchorOffset_ = position - top;
        return;
    }
    anchor_ = heights_.indexAt(position - top);
    anchorOffset_ = position - top - int(heights_.offset(anchor_));
}

// Changes made in one turn share a single queued layout. The call is bound to this object, so Qt
// drops it if the view is destroyed first.
void BlockListView::scheduleLayout() {
    if (layoutScheduled_) return;
    layoutScheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (layoutScheduled_) layoutNow();
        },
        Qt::QueuedConnection);
}

void BlockListView::reestimate(int width) {
    if (width == estimatedWidth_) return;
    estimatedWidth_ = width;
    std::vector<std::int64_t> extents(heights_.size());
    for (std::size_t i = 0; i < extents.size(); ++i) {
        const auto found = made_.find(i);
        if (found != made_.end() && found->second.widget) {
            // A made block keeps its height for now; relayout measures it again if it was measured
            // at another width.
            extents[i] = heights_.extent(i);
        } else {
            extents[i] = std::max(0, estimate_ ? estimate_(i, width) : 0) + spacing_.blocks;
            measured_[i] = false;
        }
    }
    heights_ = BlockHeights(std::move(extents));
}

int BlockListView::measure(QWidget* widget, int width) const {
    const int height = widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
    // heightForWidth and sizeHint may return -1, so the height is held at 0 or more. The minimum
    // height counts because Qt would enlarge the widget to it and overlap the next block.
    return std::max({0, height, widget->minimumHeight()});
}

// The caller gets a widget in any case: a factory that is missing or returns null is covered by an
// empty one. The width of -1 makes relayout measure it.
QWidget* BlockListView::make(std::size_t index) {
    Made& made = made_[index];
    if (made.widget) return made.widget;
    QWidget* widget = factory_ ? factory_(index) : nullptr;
    if (!widget) widget = new QWidget;
    widget->setParent(viewport());
    made.widget = widget;
    made.width = -1;
    widget->show();
    // Sent once the widget is recorded, so a slot can already find it through itemWidget.
    emit itemMade(index, widget);
    return widget;
}

void BlockListView::release(std::size_t index) {
    const auto found = made_.find(index);
    if (found == made_.end()) return;
    if (QWidget* widget = found->second.widget) {
        // Hidden at once, because deleteLater leaves it alive until control is back in the event
        // loop.
        widget->hide();
        // Later: the widget may be in the middle of handling an event.
        widget->deleteLater();
    }
    made_.erase(found);
}

// Takes the first entry anew each time, since release erases it and would invalidate an iterator
// held across the call.
void BlockListView::releaseAll() {
    while (!made_.empty()) release(made_.begin()->first);
}

// Measures the blocks near the view until their heights settle, then places them, releases far
// ones and updates the scroll bar. The flag set here keeps the bar's changes and any nested call
// from starting a second layout.
void BlockListView::relayout() {
    if (inLayout_) return;
    inLayout_ = true;
    layoutScheduled_ = false;
    const int width = contentWidth();
    reestimate(width);
    const int viewHeight = std::max(1, viewport()->height());
    const int makeMargin = int(viewHeight * kMakeMargin);
    const bool any = heights_.size() > 0;
    for (int pass = 0; pass < kLayoutPasses && any; ++pass) {
        if (pinnedToEnd_) {
            anchor_ = heights_.size() - 1;
            // Deliberately far past the end: scrollPosition clamps it and anchorAt turns the
            // result into a real anchor. It is repeated each pass because measuring moves the end.
            anchorOffset_ = INT_MAX / 4;
        }
        // A position past the end comes back to the end.
        const int position = scrollPosition();
        if (position != listTop() + heights_.offset(anchor_) + anchorOffset_) anchorAt(position);
        const int top = listTop();
        const std::size_t first = heights_.indexAt(position - top - makeMargin);
        const std::size_t last = heights_.indexAt(position - top + viewHeight + makeMargin);
        bool changed = false;
        for (std::size_t i = first; i <= last; ++i) {
            Made& made = made_[i];
            // `made` stays valid across make, as inserting into a std::map does not move its
            // elements.
            QWidget* widget = made.widget ? made.widget.data() : make(i);
            if (made.width == width && measured_[i]) continue;
            const int height = measure(widget, width);
            made.width = width;
            measured_[i] = true;
            // A new height moves the blocks below and may bring others into range, so another pass
            // is needed. If none differs, the estimates were right and the loop ends.
            if (heights_.extent(i) != height + spacing_.blocks) {
                heights_.setExtent(i, height + spacing_.blocks);
                changed = true;
            }
        }
        if (!changed) break;
    }
    // Place what is made, let go of what is far away.
    const int position = scrollPosition();
    const int keep = int(viewHeight * kKeepMargin);
    const std::size_t keepFirst = any ? heights_.indexAt(position - listTop() - keep) : 0;
    const std::size_t keepLast = any ? heights_.indexAt(position - listTop() + viewHeight + keep) : 0;
    // Collected first, because release erases from the map this loop walks.
    std::vector<std::size_t> far;
    for (auto& [index, made] : made_) {
        if (!made.widget || index < keepFirst || index > keepLast) {
            far.push_back(index);
            continue;
        }
        const int height = int(heights_.extent(index)) - spacing_.blocks;
        made.widget->setGeometry(spacing_.horizontal, listTop() + int(heights_.offset(index)) - position, width,
                                 height);
    }
    for (const std::size_t index : far) release(index);
    if (header_ && headerShown_) {
        header_->setGeometry(spacing_.horizontal, spacing_.vertical - position, width, headerHeight());
    }
    // Still in the layout: the scroll bar's own signals (which show or hide
    // it) run, its value change does not move the content again.
    QScrollBar* bar = verticalScrollBar();
    // The range goes first; setValue would otherwise be clamped to the old one.
    bar->setRange(0, maxScroll());
    bar->setPageStep(viewHeight);
    bar->setValue(position);
    inLayout_ = false;
    // The scroll bar came or went and the column changed its width.
    if (contentWidth() != width || viewport()->height() != viewHeight) scheduleLayout();
}

}  // namespace folivo
