// Cuts by greedy rows of about equal width, trying cut counts around the
// aspect-ratio count and keeping the one whose drawing scales best.
#pragma once

#include "layout/layered/intermediate/wrapping/ICutIndexCalculator.h"

namespace kavel::layered::intermediate::wrapping {

class MSDCutIndexHeuristic final : public ICutIndexCalculator {
public:
    std::vector<std::int64_t> cutIndices(LGraph& graph, GraphStats& stats) override;
};

}  // namespace kavel::layered::intermediate::wrapping
