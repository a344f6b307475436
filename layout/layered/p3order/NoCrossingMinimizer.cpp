/*
 * Does no reordering: process only reports a begun and finished task to the monitor, while the
 * configuration still requests crossingMinimizerProcessors, the same for every graph.
 */
#include "layout/layered/p3order/NoCrossingMinimizer.h"

#include "layout/layered/p3order/OrderingSupport.h"

namespace kavel::layered::p3order {

void NoCrossingMinimizer::process(LGraph& graph, IVazProgressMonitor& monitor) {
    (void)graph;
    monitor.begin("No crossing minimization", 1);
    monitor.done();
}

std::optional<LayoutProcessorConfiguration> NoCrossingMinimizer::getLayoutProcessorConfiguration(const LGraph& graph) {
    (void)graph;
    return crossingMinimizerProcessors(true);
}

}  // namespace kavel::layered::p3order
