// A row or column of three cells (begin, centre, end) with a gap between
// neighbouring non-empty cells; symmetrical strips give both outer cells the
// size of the larger one.
#pragma once

#include <array>
#include <memory>

#include "layout/layered/nodespacing/ContainerCell.h"

namespace kavel::layered::nodespacing {

class StripContainerCell final : public ContainerCell {
public:
    // VERTICAL stacks the cells top to bottom, HORIZONTAL puts them side by
    // side left to right.
    enum class Strip { VERTICAL, HORIZONTAL };

    StripContainerCell(Strip mode, bool symmetrical, double gap)
        : containerMode_(mode), symmetrical_(symmetrical), gap_(gap) {}

    Strip getContainerMode() const { return containerMode_; }
    bool isSymmetrical() const { return symmetrical_; }
    double getGap() const { return gap_; }
    const std::shared_ptr<Cell>& getCell(ContainerArea area) const { return cells_[areaIndex(area)]; }
    void setCell(ContainerArea area, std::shared_ptr<Cell> cell) { cells_[areaIndex(area)] = std::move(cell); }
    // Takes the four values of the padding (a padding is a value here: a
    // later change to the caller's object is not seen by the strip).
    void setPadding(const VazPadding& padding) { padding_.takeValues(padding); }

    std::array<double, 3> minCellWidths(bool respectContributionFlag) const;
    std::array<double, 3> minCellHeights(bool respectContributionFlag) const;

    double getMinimumWidth() const override;
    double getMinimumHeight() const override;
    void layoutChildrenHorizontally() override;
    void layoutChildrenVertically() override;

private:
    Strip containerMode_;
    bool symmetrical_;
    double gap_;
    std::array<std::shared_ptr<Cell>, 3> cells_;
};

}  // namespace kavel::layered::nodespacing
