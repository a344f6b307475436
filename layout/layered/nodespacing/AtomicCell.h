// A cell of a fixed content size, such as the room the inside port labels of
// one node side need.
#pragma once

#include "layout/core/KVector.h"
#include "layout/layered/nodespacing/Cell.h"

namespace kavel::layered::nodespacing {

class AtomicCell final : public Cell {
public:
    // The cell's own vector: callers set its x and y in place.
    KVector& getMinimumContentAreaSize() { return minimumContentAreaSize_; }
    const KVector& getMinimumContentAreaSize() const { return minimumContentAreaSize_; }
    // Without padding the size becomes the content size; with it the padding
    // is taken off first. The cell keeps its own copy: a later change to the
    // caller's vector is not seen here.
    void setMinimumContentAreaSize(const KVector& size, bool includesPadding);

    double getMinimumWidth() const override;
    double getMinimumHeight() const override;

private:
    KVector minimumContentAreaSize_;
};

}  // namespace kavel::layered::nodespacing
