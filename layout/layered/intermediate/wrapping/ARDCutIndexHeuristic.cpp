/*
 * Derives a row count from the total width, the tallest layer and the desired aspect ratio, then
 * puts the cuts at evenly spaced layer indices.
 */
#include "layout/layered/intermediate/wrapping/ARDCutIndexHeuristic.h"

#include <cmath>

#include "layout/layered/intermediate/wrapping/GraphStats.h"

namespace kavel::layered::intermediate::wrapping {

std::int64_t ARDCutIndexHeuristic::rowCount(GraphStats& stats) {
    // With r rows the drawing is about total / r wide and r * tallest high; solving for the ratio
    // gives this root. Width 800, height 100 and ratio 2 give 2 rows.
    const double rows = std::sqrt(stats.totalLayerWidth() / (stats.maxLayerHeight() * stats.dar()));
    if (!std::isfinite(rows) || rows < 0) return 0;
    // Compared before rounding, so a huge quotient cannot overflow.
    if (rows >= static_cast<double>(stats.longestPath())) return stats.longestPath();
    return std::min<std::int64_t>(std::llround(rows), stats.longestPath());
}

std::vector<std::int64_t> ARDCutIndexHeuristic::cutIndices(LGraph&, GraphStats& stats) {
    const std::int64_t rows = rowCount(stats);
    std::vector<std::int64_t> cuts;
    if (rows < 2) return cuts;
    // Ten layers in 3 rows give a step of 3.33 and cuts at 3 and 7.
    const double step = static_cast<double>(stats.longestPath()) / static_cast<double>(rows);
    for (std::int64_t i = 1; i < rows; ++i) cuts.push_back(std::llround(step * static_cast<double>(i)));
    return cuts;
}

}  // namespace kavel::layered::intermediate::wrapping
