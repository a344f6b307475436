// The content size of an atomic cell and its minimum size.
#include "layout/layered/nodespacing/AtomicCell.h"

namespace kavel::layered::nodespacing {

void AtomicCell::setMinimumContentAreaSize(const KVector& size, bool includesPadding) {
    if (includesPadding) {
        minimumContentAreaSize_.set(size.x - padding_.left - padding_.right, size.y - padding_.top - padding_.bottom);
    } else {
        minimumContentAreaSize_ = size;
    }
}

double AtomicCell::getMinimumWidth() const {
    return minimumContentAreaSize_.x + padding_.left + padding_.right;
}

double AtomicCell::getMinimumHeight() const {
    return minimumContentAreaSize_.y + padding_.top + padding_.bottom;
}

}  // namespace kavel::layered::nodespacing
