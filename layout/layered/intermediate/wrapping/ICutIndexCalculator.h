// Decides where graph wrapping cuts a layered drawing into rows: the
// indices of the layers that start a new row, ascending.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/layered/graph/LGraphFwd.h"

namespace kavel::layered::intermediate::wrapping {

class GraphStats;

class ICutIndexCalculator {
public:
    virtual ~ICutIndexCalculator() = default;
    virtual std::vector<std::int64_t> cutIndices(LGraph& graph, GraphStats& stats) = 0;

    // The cuts the graph's options list.
    class ManualCutIndexCalculator;
};

class ICutIndexCalculator::ManualCutIndexCalculator final : public ICutIndexCalculator {
public:
    // "org.kavel.vaz.layered.wrapping.cutting.cuts" as given (neither sorted
    // nor checked); none when it is not a list of integers.
    std::vector<std::int64_t> cutIndices(LGraph& graph, GraphStats& stats) override;
};

}  // namespace kavel::layered::intermediate::wrapping
