/*
 * Takes the cuts straight from a graph option and ignores the statistics; when no integer list can
 * be read, the result is empty, meaning no cuts.
 */
#include "layout/layered/intermediate/wrapping/ICutIndexCalculator.h"

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/options/IntegerListOption.h"

namespace kavel::layered::intermediate::wrapping {

std::vector<std::int64_t> ICutIndexCalculator::ManualCutIndexCalculator::cutIndices(LGraph& graph, GraphStats&) {
    return options::integerListValue(graph.propertyValueById("org.kavel.vaz.layered.wrapping.cutting.cuts"))
        .value_or(std::vector<std::int64_t>{});
}

}  // namespace kavel::layered::intermediate::wrapping
