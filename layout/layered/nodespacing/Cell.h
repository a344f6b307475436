// The base of the cell system with which node sizing reserves room for port
// and node labels: a box with a padding and a rectangle that its parent (or
// the caller) sets, reporting its minimum size bottom-up.
#pragma once

#include "layout/core/Spacing.h"
#include "layout/core/VazRectangle.h"

namespace kavel::layered::nodespacing {

// Index of a strip's cells and of a grid's rows and columns; begin is left
// or top.
enum class ContainerArea { begin, center, end, BEGIN = begin, CENTER = center, END = end };

inline constexpr ContainerArea containerAreas[] = {ContainerArea::begin, ContainerArea::center, ContainerArea::end};
inline constexpr int containerAreaCount = 3;
inline constexpr int areaIndex(ContainerArea area) {
    return static_cast<int>(area);
}

enum class HorizontalLabelAlignment { left, center, right };
enum class VerticalLabelAlignment { top, center, bottom };

class Cell {
public:
    virtual ~Cell() = default;

    // The cell's own objects: callers change them in place.
    VazPadding& getPadding() { return padding_; }
    const VazPadding& getPadding() const { return padding_; }
    VazRectangle& getCellRectangle() { return cellRectangle_; }
    const VazRectangle& getCellRectangle() const { return cellRectangle_; }

    // Whether a parent counts this cell when it computes its own minimum.
    bool isContributingToMinimumWidth() const { return contributesToMinimumWidth_; }
    void setContributesToMinimumWidth(bool value) { contributesToMinimumWidth_ = value; }
    bool isContributingToMinimumHeight() const { return contributesToMinimumHeight_; }
    void setContributesToMinimumHeight(bool value) { contributesToMinimumHeight_ = value; }

    // Minimum outer size, padding included.
    virtual double getMinimumWidth() const { return 0; }
    virtual double getMinimumHeight() const { return 0; }

protected:
    VazPadding padding_;
    VazRectangle cellRectangle_;
    bool contributesToMinimumWidth_ = false;
    bool contributesToMinimumHeight_ = false;
};

}  // namespace kavel::layered::nodespacing
