// A cell holding a list of labels, stacked one below the other or side by
// side, with a gap between neighbours; its layout writes the labels'
// positions.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "layout/core/KVector.h"
#include "layout/engine/GraphAdapters.h"
#include "layout/layered/nodespacing/Cell.h"
#include "layout/layered/nodespacing/NodeLabelLocation.h"

namespace kavel::layered::nodespacing {

class LabelCell final : public Cell {
public:
    explicit LabelCell(double gap, bool horizontalLayoutMode = true)
        : horizontalLayoutMode_(horizontalLayoutMode), gap_(gap) {}
    // The alignments come from the location.
    LabelCell(double gap, NodeLabelLocation location, bool horizontalLayoutMode = true);

    // True: labels stacked one below the other; false: side by side.
    bool isHorizontalLayoutMode() const { return horizontalLayoutMode_; }
    double getGap() const { return gap_; }
    HorizontalLabelAlignment getHorizontalAlignment() const { return horizontalAlignment_; }
    LabelCell& setHorizontalAlignment(HorizontalLabelAlignment alignment) {
        horizontalAlignment_ = alignment;
        return *this;
    }
    VerticalLabelAlignment getVerticalAlignment() const { return verticalAlignment_; }
    LabelCell& setVerticalAlignment(VerticalLabelAlignment alignment) {
        verticalAlignment_ = alignment;
        return *this;
    }
    const std::vector<std::shared_ptr<LabelAdapter>>& getLabels() const { return labels_; }
    bool hasLabels() const { return !labels_.empty(); }
    // Replaces the labels by a reordering of them; the content size stays.
    void setLabels(std::vector<std::shared_ptr<LabelAdapter>> labels) { labels_ = std::move(labels); }
    // Appends the label and grows the content by its size and one gap.
    void addLabel(std::shared_ptr<LabelAdapter> label);
    // The size of the label block, padding excluded.
    KVector& getMinimumContentAreaSize() { return minimumContentAreaSize_; }
    const KVector& getMinimumContentAreaSize() const { return minimumContentAreaSize_; }

    double getMinimumWidth() const override;
    double getMinimumHeight() const override;

    // Positions the labels inside the cell rectangle by the cell's mode.
    void applyLabelLayout();
    void applyHorizontalModeLabelLayout();
    void applyVerticalModeLabelLayout();

private:
    bool horizontalLayoutMode_;
    HorizontalLabelAlignment horizontalAlignment_ = HorizontalLabelAlignment::center;
    VerticalLabelAlignment verticalAlignment_ = VerticalLabelAlignment::center;
    double gap_;
    std::vector<std::shared_ptr<LabelAdapter>> labels_;
    KVector minimumContentAreaSize_;
};

}  // namespace kavel::layered::nodespacing
