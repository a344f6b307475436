// Cuts by the aspect ratio: as many rows as bring the drawing closest to
// the desired aspect ratio, the layers spread evenly over them.
#pragma once

#include "layout/layered/intermediate/wrapping/ICutIndexCalculator.h"

namespace kavel::layered::intermediate::wrapping {

class ARDCutIndexHeuristic final : public ICutIndexCalculator {
public:
    std::vector<std::int64_t> cutIndices(LGraph& graph, GraphStats& stats) override;
    // The number of rows, at most the number of layers; 0 when the
    // statistics give no finite count (no layers, no height).
    static std::int64_t rowCount(GraphStats& stats);
};

}  // namespace kavel::layered::intermediate::wrapping
