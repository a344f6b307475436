/*
 * Reports a compaction task, begun and finished at once, for a graph that stores a strategy other
 * than NONE, and moves nothing.
 */
#include "layout/layered/intermediate/compaction/HorizontalGraphCompactor.h"

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::intermediate::compaction {

using options::GraphCompactionStrategy;
using options::LayeredOptions;

void HorizontalGraphCompactor::process(LGraph& graph, IVazProgressMonitor& monitor) {
    const auto& key = LayeredOptions::COMPACTION_POST_COMPACTION_STRATEGY;
    auto strategy = graph.storedValue<GraphCompactionStrategy>(key);
    // Unset and NONE both leave before begin, so begin and done stay paired.
    if (!strategy || *strategy == GraphCompactionStrategy::NONE) return;
    monitor.begin("Horizontal Compaction", 1);
    monitor.done();
}

}  // namespace kavel::layered::intermediate::compaction
