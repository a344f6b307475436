// Measures of one layered graph for graph wrapping: the desired aspect
// ratio, the width and height of every layer, the size of the drawing with
// and without cuts, and where cuts are allowed. A cut at index c starts a
// new row of layers at layer c. Values are computed on first request and
// then kept: the statistics describe the graph as it was then.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "layout/layered/graph/LGraphFwd.h"

namespace kavel::layered::intermediate::wrapping {

class GraphStats {
public:
    explicit GraphStats(LGraph& graph);

    LGraph& graph() const { return *graph_; }
    double dar() const { return dar_; }
    std::int64_t longestPath() const { return longestPath_; }

    double spacing;
    double inLayerSpacing;
    std::optional<double> maxWidth;
    std::optional<double> maxHeight;
    std::optional<double> sumWidth;
    std::optional<std::vector<double>> widths;
    std::optional<std::vector<double>> heights;
    std::optional<std::vector<bool>> cutsAllowed;

    double layerWidth(const Layer& layer) const { return widthOfLayer(layer); }
    double graphWidth() { return totalLayerWidth(); }
    // The width of the widest row when the drawing is cut at the indices.
    double rowsWidth(const std::vector<std::int64_t>& cuts);
    double layerHeight(const Layer& layer) const { return heightOfLayer(layer); }
    double graphHeight() { return maxLayerHeight(); }
    // The summed height of the rows; 0 for no cuts at all.
    double rowsHeight(const std::vector<std::int64_t>& cuts);
    double maxLayerWidth();
    double totalLayerWidth();
    const std::vector<double>& layerWidths();
    double maxLayerHeight();
    const std::vector<double>& layerHeights();
    bool isCutAllowedAt(std::size_t index);
    const std::vector<bool>& cutsAllowedList();

    void computeWidthsAndHeights();
    double foldLayerWidths(const std::function<double(double, double)>& combine) const;
    double widthOfLayer(const Layer& layer) const;
    // The summed width of the layers from ..< to.
    double widthOfLayers(std::int64_t from, std::int64_t to);
    double foldLayerHeights(const std::function<double(double, double)>& combine) const;
    double heightOfLayer(const Layer& layer) const;
    double maxHeightOfLayers(std::int64_t from, std::int64_t to);
    void computeCutsAllowed();
    // A row may start at the layer when every edge entering it ends at one
    // node and comes from one node.
    static bool isCutAllowedBefore(const Layer& layer);

private:
    LGraph* graph_;
    double dar_;
    std::int64_t longestPath_;
};

}  // namespace kavel::layered::intermediate::wrapping
