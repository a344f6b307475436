// Minimum sizes and layout of the 3×3 label grid.
#include "layout/layered/nodespacing/GridContainerCell.h"

#include <algorithm>

namespace kavel::layered::nodespacing {

namespace {

constexpr int kCenter = areaIndex(ContainerArea::center);

}  // namespace

// With a row, only that row's cell is measured; without one, the widest of the column.
double GridContainerCell::minWidthOfColumn(ContainerArea column, std::optional<ContainerArea> row,
                                           bool respectContributionFlag) const {
    int c = areaIndex(column);
    double width = 0;
    if (row) {
        width = minWidthOfCell(cells_[areaIndex(*row)][c].get(), respectContributionFlag);
    } else {
        for (int r = 0; r < ROWS; ++r)
            width = std::max(width, minWidthOfCell(cells_[r][c].get(), respectContributionFlag));
    }
    // The bound holds whichever row is asked for and whether or not contribution flags are
    // respected, so in a grid that is not tabular the top and bottom rows widen their centre as
    // well.
    if (c == kCenter && centerCellMinimumSize_) width = std::max(width, centerCellMinimumSize_->x);
    return width;
}

std::array<double, 3> GridContainerCell::minColumnWidths(std::optional<ContainerArea> row,
                                                         bool respectContributionFlag) const {
    std::array<double, 3> widths{};
    for (ContainerArea column : containerAreas) {
        widths[areaIndex(column)] = minWidthOfColumn(column, row, respectContributionFlag);
    }
    // Both outer columns take the larger width, so 10 and 30 become 30 and 30 and the centre stays
    // in the middle. Without tabular columns this happens row by row.
    if (symmetrical_) widths[0] = widths[2] = std::max(widths[0], widths[2]);
    return widths;
}

double GridContainerCell::minHeightOfRow(ContainerArea row, bool respectContributionFlag) const {
    int r = areaIndex(row);
    double height = 0;
    for (int c = 0; c < COLUMNS; ++c)
        height = std::max(height, minHeightOfCell(cells_[r][c].get(), respectContributionFlag));
    if (r == kCenter && centerCellMinimumSize_) height = std::max(height, centerCellMinimumSize_->y);
    return height;
}

std::array<double, 3> GridContainerCell::minRowHeights(bool respectContributionFlag) const {
    std::array<double, 3> heights{};
    for (ContainerArea row : containerAreas) heights[areaIndex(row)] = minHeightOfRow(row, respectContributionFlag);
    if (symmetrical_) heights[0] = heights[2] = std::max(heights[0], heights[2]);
    return heights;
}

// Three cases: the centre alone, shared columns, or the widest single row. With rows of 10, 0, 10
// and 0, 40, 0 and a gap of 5, a tabular grid needs 10 + 5 + 40 + 5 + 10 = 70, while one with
// independent rows needs max(25, 40) = 40. Empty content gives 0 without padding.
double GridContainerCell::getMinimumWidth() const {
    double content = 0;
    if (onlyCenterCellContributesToMinimumSize_) {
        if (centerCellMinimumSize_) {
            content = centerCellMinimumSize_->x;
        } else if (const auto& center = cells_[kCenter][kCenter]) {
            content = center->getMinimumWidth();
        }
    } else if (tabular_) {
        content = sumWithGaps(minColumnWidths(std::nullopt, true));
    } else {
        for (ContainerArea row : containerAreas) content = std::max(content, sumWithGaps(minColumnWidths(row, true)));
    }
    return withPadding(content, padding_.left, padding_.right);
}

double GridContainerCell::getMinimumHeight() const {
    double content = 0;
    if (onlyCenterCellContributesToMinimumSize_) {
        if (centerCellMinimumSize_) {
            content = centerCellMinimumSize_->y;
        } else if (const auto& center = cells_[kCenter][kCenter]) {
            content = center->getMinimumHeight();
        }
    } else {
        // The cells of a row share one height whether or not the grid is tabular, so there is no
        // case per column as there is for widths.
        content = sumWithGaps(minRowHeights(true));
    }
    return withPadding(content, padding_.top, padding_.bottom);
}

// Flags are ignored here: a cell that does not count for the minimum size still gets its room. The
// grid's own x and width must be set beforehand.
void GridContainerCell::layoutChildrenHorizontally() {
    if (tabular_) {
        auto widths = minColumnWidths(std::nullopt, false);
        for (ContainerArea row : containerAreas) applyWidthsToRow(row, widths);
    } else {
        for (ContainerArea row : containerAreas) applyWidthsToRow(row, minColumnWidths(row, false));
    }
}

// The outer cells get their bare widths at the padded edges; the gaps exist only inside spread(),
// which works on its own copy, and shorten the room of the centre cell.
void GridContainerCell::applyWidthsToRow(ContainerArea row, std::array<double, 3> colWidths) {
    const VazRectangle& r = cellRectangle_;
    auto& cells = cells_[areaIndex(row)];
    applyHorizontalLayout(cells[0].get(), r.x + padding_.left, colWidths[0]);
    applyHorizontalLayout(cells[2].get(), r.x + r.width - padding_.right - colWidths[2], colWidths[2]);
    Spread s = spread(colWidths, r.x, r.width, padding_.left, padding_.right, gap_);
    applyHorizontalLayout(cells[1].get(), s.centerStart, s.centerSize);
    if (row == ContainerArea::center) {
        // The free room between the outer columns; a point in the middle of
        // the overlap when they overlap.
        double c = std::max(s.free, 0.0);
        centerCellRect_.width = c;
        // With a free room of -10 starting at 30, the outer columns overlap from 20 to 30; the
        // width becomes 0 and x becomes 30 - 5 = 25.
        centerCellRect_.x = s.freeStart - (c - s.free) / 2;
    }
}

// Gives all three cells of the column the same x and width; only this column's entry of colWidths
// is read.
void GridContainerCell::applyWidthToColumn(ContainerArea column, double x, const std::array<double, 3>& colWidths) {
    int c = areaIndex(column);
    for (int r = 0; r < ROWS; ++r) applyHorizontalLayout(cells_[r][c].get(), x, colWidths[c]);
}

void GridContainerCell::applyHeightToRow(ContainerArea row, double y, const std::array<double, 3>& rowHeights) {
    int r = areaIndex(row);
    for (int c = 0; c < COLUMNS; ++c) applyVerticalLayout(cells_[r][c].get(), y, rowHeights[r]);
}

// Needs the grid's y and height to be set. Rows are shared by all columns, so one spread serves
// the whole grid, and the centre area's y and height come from it.
void GridContainerCell::layoutChildrenVertically() {
    const VazRectangle& r = cellRectangle_;
    auto heights = minRowHeights(false);
    applyHeightToRow(ContainerArea::begin, r.y + padding_.top, heights);
    applyHeightToRow(ContainerArea::end, r.y + r.height - padding_.bottom - heights[2], heights);
    Spread s = spread(heights, r.y, r.height, padding_.top, padding_.bottom, gap_);
    double c = std::max(s.free, 0.0);
    centerCellRect_.height = c;
    centerCellRect_.y = s.freeStart - (c - s.free) / 2;
    // applyHeightToRow takes the height from the array, so the centre entry is replaced by the
    // stretched one. In a height of 100 without padding, rows of 10, 20, 10 and a gap of 5 leave
    // the centre 70 from 15 on.
    std::array<double, 3> centered = heights;
    centered[1] = s.centerSize;
    applyHeightToRow(ContainerArea::center, s.centerStart, centered);
}

}  // namespace kavel::layered::nodespacing
