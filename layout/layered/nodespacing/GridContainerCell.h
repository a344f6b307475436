// A 3×3 grid of cells with a gap between neighbouring non-empty columns and
// rows. Tabular grids give every row the same column widths; symmetrical
// grids give the outer columns (rows) the same width (height). The area left
// to the centre cell by the last layout is kept for the node padding.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "layout/core/KVector.h"
#include "layout/layered/nodespacing/ContainerCell.h"

namespace kavel::layered::nodespacing {

class GridContainerCell final : public ContainerCell {
public:
    static constexpr int ROWS = 3;
    static constexpr int COLUMNS = 3;

    GridContainerCell(bool tabular, bool symmetrical, double gap)
        : tabular_(tabular), symmetrical_(symmetrical), gap_(gap) {}

    double getGap() const { return gap_; }
    bool isTabular() const { return tabular_; }
    bool isSymmetrical() const { return symmetrical_; }
    const std::shared_ptr<Cell>& getCell(ContainerArea row, ContainerArea column) const {
        return cells_[areaIndex(row)][areaIndex(column)];
    }
    void setCell(ContainerArea row, ContainerArea column, std::shared_ptr<Cell> cell) {
        cells_[areaIndex(row)][areaIndex(column)] = std::move(cell);
    }
    // Lower bound for the centre column's width and the centre row's height.
    void setCenterCellMinimumSize(const KVector& size) { centerCellMinimumSize_ = size; }
    const std::optional<KVector>& getCenterCellMinimumSize() const { return centerCellMinimumSize_; }
    void setOnlyCenterCellContributesToMinimumSize(bool value) { onlyCenterCellContributesToMinimumSize_ = value; }
    bool isOnlyCenterCellContributingToMinimumSize() const { return onlyCenterCellContributesToMinimumSize_; }
    // A copy of the centre area of the last layout.
    VazRectangle getCenterCellRectangle() const { return centerCellRect_; }

    // Without a row, each column's width is its widest cell's.
    std::array<double, 3> minColumnWidths(std::optional<ContainerArea> row, bool respectContributionFlag) const;
    double minWidthOfColumn(ContainerArea column, std::optional<ContainerArea> row, bool respectContributionFlag) const;
    std::array<double, 3> minRowHeights(bool respectContributionFlag) const;
    double minHeightOfRow(ContainerArea row, bool respectContributionFlag) const;
    double sumWithGaps(std::span<const double> sizes) const { return ContainerCell::sumWithGaps(sizes, gap_); }

    // Lay out one row (one column, one row) with the given widths (heights).
    void applyWidthsToRow(ContainerArea row, std::array<double, 3> colWidths);
    void applyWidthToColumn(ContainerArea column, double x, const std::array<double, 3>& colWidths);
    void applyHeightToRow(ContainerArea row, double y, const std::array<double, 3>& rowHeights);

    double getMinimumWidth() const override;
    double getMinimumHeight() const override;
    // Grids size their children but do not ask child containers to lay out
    // their own children.
    void layoutChildrenHorizontally() override;
    void layoutChildrenVertically() override;

private:
    bool tabular_;
    bool symmetrical_;
    double gap_;
    std::array<std::array<std::shared_ptr<Cell>, 3>, 3> cells_;
    std::optional<KVector> centerCellMinimumSize_;
    bool onlyCenterCellContributesToMinimumSize_ = false;
    VazRectangle centerCellRect_;
};

}  // namespace kavel::layered::nodespacing
