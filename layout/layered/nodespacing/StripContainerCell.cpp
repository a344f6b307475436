// Minimum sizes and layout of a three-cell strip.
#include "layout/layered/nodespacing/StripContainerCell.h"

#include <algorithm>

namespace kavel::layered::nodespacing {

namespace {

// Runs after all three sizes are measured, so both outer cells end up with the larger of the two
// sizes and the centre keeps its own. With symmetrical set, {10, 5, 30} becomes {30, 5, 30}; a
// zero outer size grows the same way.
void equaliseOuter(std::array<double, 3>& sizes, bool symmetrical) {
    if (symmetrical) sizes[0] = sizes[2] = std::max(sizes[0], sizes[2]);
}

}  // namespace

// The flag goes unchanged to each cell's measurement: getMinimumWidth passes true, while
// layoutChildrenHorizontally passes false. The outer cells are equalised here so that both callers
// work with the same symmetry rule.
std::array<double, 3> StripContainerCell::minCellWidths(bool respectContributionFlag) const {
    std::array<double, 3> widths{};
    for (int i = 0; i < 3; ++i) widths[i] = minWidthOfCell(cells_[i].get(), respectContributionFlag);
    equaliseOuter(widths, symmetrical_);
    return widths;
}

std::array<double, 3> StripContainerCell::minCellHeights(bool respectContributionFlag) const {
    std::array<double, 3> heights{};
    for (int i = 0; i < 3; ++i) heights[i] = minHeightOfCell(cells_[i].get(), respectContributionFlag);
    equaliseOuter(heights, symmetrical_);
    return heights;
}

// Along the strip the three widths and their gaps add up; across it a maximum starting at 0 is
// taken, so with no contributing cell the content stays 0. Padding is added last in both cases.
double StripContainerCell::getMinimumWidth() const {
    double content = 0;
    if (containerMode_ == Strip::HORIZONTAL) {
        auto widths = minCellWidths(true);
        content = sumWithGaps(widths, gap_);
    } else {
        // Across the strip the widest contributing cell counts, even an empty
        // atomic cell with padding.
        for (const auto& cell : cells_) {
            if (cell && cell->isContributingToMinimumWidth()) content = std::max(content, cell->getMinimumWidth());
        }
    }
    return withPadding(content, padding_.left, padding_.right);
}

// Mirrors getMinimumWidth with the modes swapped: here VERTICAL is the summing case.
double StripContainerCell::getMinimumHeight() const {
    double content = 0;
    if (containerMode_ == Strip::VERTICAL) {
        auto heights = minCellHeights(true);
        content = sumWithGaps(heights, gap_);
    } else {
        // Empty slots are skipped before the call, as a slot may hold a null pointer.
        for (const auto& cell : cells_) {
            if (cell && cell->isContributingToMinimumHeight()) content = std::max(content, cell->getMinimumHeight());
        }
    }
    return withPadding(content, padding_.top, padding_.bottom);
}

// Needs cellRectangle_ to be set already, since every position derives from it.
void StripContainerCell::layoutChildrenHorizontally() {
    const VazRectangle& r = cellRectangle_;
    if (containerMode_ == Strip::HORIZONTAL) {
        // Layout ignores the contribution flags.
        auto widths = minCellWidths(false);
        applyHorizontalLayout(cells_[0].get(), r.x + padding_.left, widths[0]);
        // The end cell is placed back from the right edge: with x 0, width 100, right padding 5
        // and an end width of 30 it starts at 65 and ends at 95.
        applyHorizontalLayout(cells_[2].get(), r.x + r.width - padding_.right - widths[2], widths[2]);
        Spread s = spread(widths, r.x, r.width, padding_.left, padding_.right, gap_);
        applyHorizontalLayout(cells_[1].get(), s.centerStart, s.centerSize);
    } else {
        for (const auto& cell : cells_) {
            applyHorizontalLayout(cell.get(), r.x + padding_.left, r.width - padding_.left - padding_.right);
        }
    }
    // Recursion comes after placement because a nested strip lays out its children from its own
    // cellRectangle_. The cast yields null for empty slots and for cells that are not containers,
    // so both are skipped.
    for (const auto& cell : cells_) {
        if (auto* container = dynamic_cast<ContainerCell*>(cell.get())) container->layoutChildrenHorizontally();
    }
}

// Works on y and height alone, so the horizontal pass is independent of it.
void StripContainerCell::layoutChildrenVertically() {
    const VazRectangle& r = cellRectangle_;
    if (containerMode_ == Strip::VERTICAL) {
        auto heights = minCellHeights(false);
        applyVerticalLayout(cells_[0].get(), r.y + padding_.top, heights[0]);
        applyVerticalLayout(cells_[2].get(), r.y + r.height - padding_.bottom - heights[2], heights[2]);
        Spread s = spread(heights, r.y, r.height, padding_.top, padding_.bottom, gap_);
        applyVerticalLayout(cells_[1].get(), s.centerStart, s.centerSize);
    } else {
        for (const auto& cell : cells_) {
            applyVerticalLayout(cell.get(), r.y + padding_.top, r.height - padding_.top - padding_.bottom);
        }
    }
    for (const auto& cell : cells_) {
        if (auto* container = dynamic_cast<ContainerCell*>(cell.get())) container->layoutChildrenVertically();
    }
}

}  // namespace kavel::layered::nodespacing
