// Content size and label layout of a label cell.
#include "layout/layered/nodespacing/LabelCell.h"

#include <algorithm>

namespace kavel::layered::nodespacing {

// Keeps a running size for a block of labels and later turns the cell's rectangle into label
// positions. Adding a label updates the content size at once, so the minimum width and height are
// plain sums of content and padding. The layout functions read the cell rectangle, so it has to be
// set before they run, and they rely on the content size still matching the labels and the gap.
// This constructor derives both alignments from the location.
LabelCell::LabelCell(double gap, NodeLabelLocation location, bool horizontalLayoutMode)
    : horizontalLayoutMode_(horizontalLayoutMode),
      horizontalAlignment_(NodeLabelLocations::getHorizontalAlignment(location)),
      verticalAlignment_(NodeLabelLocations::getVerticalAlignment(location)),
      gap_(gap) {}

void LabelCell::addLabel(std::shared_ptr<LabelAdapter> label) {
    // Read before the move below, which leaves label empty.
    KVector size = label->size();
    labels_.push_back(std::move(label));
    KVector& content = minimumContentAreaSize_;
    if (horizontalLayoutMode_) {
        content.x = std::max(content.x, size.x);
        content.y += size.y;
        // The label is already in the list, so the first one adds no gap: with gap 2, sizes 30x10
        // and 20x10 give a content of 30x22.
        if (labels_.size() > 1) content.y += gap_;
    } else {
        content.x += size.x;
        content.y = std::max(content.y, size.y);
        if (labels_.size() > 1) content.x += gap_;
    }
}

double LabelCell::getMinimumWidth() const {
    return minimumContentAreaSize_.x + padding_.left + padding_.right;
}

double LabelCell::getMinimumHeight() const {
    return minimumContentAreaSize_.y + padding_.top + padding_.bottom;
}

void LabelCell::applyLabelLayout() {
    if (horizontalLayoutMode_) {
        applyHorizontalModeLabelLayout();
    } else {
        applyVerticalModeLabelLayout();
    }
}

void LabelCell::applyHorizontalModeLabelLayout() {
    const VazRectangle& r = cellRectangle_;
    const KVector& content = minimumContentAreaSize_;
    // The block offset ignores the padding; each label's x respects it.
    double y = r.y;
    if (verticalAlignment_ == VerticalLabelAlignment::bottom) {
        y += r.height - content.y;
    } else if (verticalAlignment_ == VerticalLabelAlignment::center) {
        // In a cell 50 high, a block 22 high starts 14 below the cell's top.
        y += (r.height - content.y) / 2;
    }
    for (const auto& label : labels_) {
        KVector size = label->size();
        double x = r.x + padding_.left;
        if (horizontalAlignment_ == HorizontalLabelAlignment::center) {
            x += (r.width - size.x) / 2;
        } else if (horizontalAlignment_ == HorizontalLabelAlignment::right) {
            x = r.x + r.width - padding_.right - size.x;
        }
        label->writePosition(KVector(x, y));
        // The same steps that addLabel summed up, so the last label ends at the block's content
        // height.
        y += size.y + gap_;
    }
}

void LabelCell::applyVerticalModeLabelLayout() {
    const VazRectangle& r = cellRectangle_;
    const KVector& content = minimumContentAreaSize_;
    // Left alignment keeps this start; the other two shift the whole row by the width its content
    // leaves free.
    double x = r.x;
    if (horizontalAlignment_ == HorizontalLabelAlignment::right) {
        x += r.width - content.x;
    } else if (horizontalAlignment_ == HorizontalLabelAlignment::center) {
        x += (r.width - content.x) / 2;
    }
    for (const auto& label : labels_) {
        KVector size = label->size();
        double y = r.y + padding_.top;
        if (verticalAlignment_ == VerticalLabelAlignment::center) {
            y += (r.height - size.y) / 2;
        } else if (verticalAlignment_ == VerticalLabelAlignment::bottom) {
            y = r.y + r.height - padding_.bottom - size.y;
        }
        label->writePosition(KVector(x, y));
        x += size.x + gap_;
    }
}

}  // namespace kavel::layered::nodespacing
