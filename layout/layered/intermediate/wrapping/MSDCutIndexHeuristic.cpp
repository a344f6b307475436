/*
 * Tries a range of cut counts around the one the aspect ratio suggests, builds rows greedily for
 * each, and keeps the cuts whose drawing could be scaled up most. The per-layer vectors from the
 * statistics drive the row building, and the freedom option sets how far the range reaches to
 * either side.
 */
#include "layout/layered/intermediate/wrapping/MSDCutIndexHeuristic.h"

#include <algorithm>
#include <limits>

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/intermediate/wrapping/ARDCutIndexHeuristic.h"
#include "layout/layered/intermediate/wrapping/GraphStats.h"

namespace kavel::layered::intermediate::wrapping {

std::vector<std::int64_t> MSDCutIndexHeuristic::cutIndices(LGraph& graph, GraphStats& stats) {
    const std::vector<double>& w = stats.layerWidths();
    const std::vector<double>& h = stats.layerHeights();
    // Cut counts are measured on the layers the statistics hold.
    const auto layers = static_cast<std::int64_t>(std::min(w.size(), h.size()));
    if (layers == 0) return {};
    std::vector<double> cumulative(w.size());
    double total = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        total += w[i];
        cumulative[i] = total;
    }

    const std::int64_t base = ARDCutIndexHeuristic::rowCount(stats) - 1;
    // Past the number of layers a freedom changes nothing; bounded, the
    // sums below cannot overflow.
    const std::int64_t freedom = std::clamp<std::int64_t>(
        graph.propertyValueById("org.kavel.vaz.layered.wrapping.cutting.msd.freedom").as<std::int64_t>().value_or(0),
        -(layers + 2), layers + 2);
    const std::int64_t lower = std::max<std::int64_t>(0, base - freedom);
    // With 10 layers, base 2 and freedom 1, counts 1 to 3 are tried. A negative freedom puts lower
    // above upper, which yields no cuts.
    const std::int64_t upper = std::min<std::int64_t>(base + freedom, std::min(stats.longestPath(), layers) - 1);
    std::vector<std::int64_t> result;
    if (upper < lower) return result;

    double best = -std::numeric_limits<double>::infinity();
    constexpr double none = -std::numeric_limits<double>::infinity();
    for (std::int64_t k = lower; k <= upper; ++k) {
        std::vector<std::int64_t> candidate;
        double height = 0;
        double width = none;
        if (k == 0) {
            height = stats.maxLayerHeight();
            width = total;
        } else {
            const double target = total / static_cast<double>(k + 1);
            double rowHeight = h[0];
            double lastCut = 0;
            for (std::int64_t i = 0; i + 1 < layers; ++i) {
                const auto at = static_cast<std::size_t>(i);
                // A row closes once it reaches the target width. Six layers of width 100 with k =
                // 2 have target 200 and cuts at 2 and 4. A very wide layer can leave fewer than k
                // cuts: widths 100, 10, 10 give only a cut at 1.
                if (cumulative[at] - lastCut >= target) {
                    candidate.push_back(i + 1);
                    width = std::max(width, cumulative[at] - lastCut);
                    height += rowHeight;
                    lastCut = cumulative[at];
                    rowHeight = h[at + 1];
                }
                rowHeight = std::max(rowHeight, h[at + 1]);
            }
            height += rowHeight;
        }
        // The largest scale at which the drawing fits a box of width 1 and height 1 / dar. A count
        // that produced no cut scores 0.
        const double score = width == none ? 0 : std::min((1 / stats.dar()) / height, 1 / width);
        // Strictly greater, so on a tie the smaller cut count wins.
        if (score > best) {
            result = std::move(candidate);
            best = score;
        }
    }
    return result;
}

}  // namespace kavel::layered::intermediate::wrapping
