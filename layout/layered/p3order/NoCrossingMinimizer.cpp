#include "layout/layered/p3order/NoCrossingMinimizer.h"

namespace kavel::layered::p3order {

using intermediate::IntermediateProcessorStrategy;

void NoCrossingMinimizer::process(LGraph& graph, IVazProgressMonitor& monitor) {
    (void)graph;
    monitor.begin("No crossing minimization", 1);
    monitor.done();
}

std::optional<LayoutProcessorConfiguration> NoCrossingMinimizer::getLayoutProcessorConfiguration(const LGraph& graph) {
    (void)graph;
    static const LayoutProcessorConfiguration base = [] {
        LayoutProcessorConfiguration configuration;
        configuration.doAdd(4, IntermediateProcessorStrategy::LONG_EDGE_SPLITTER);
        configuration.doAdd(6, IntermediateProcessorStrategy::IN_LAYER_CONSTRAINT_PROCESSOR);
        configuration.doAdd(9, IntermediateProcessorStrategy::LONG_EDGE_JOINER);
        return configuration;
    }();
    LayoutProcessorConfiguration configuration = base.copy();
    configuration.doAdd(4, IntermediateProcessorStrategy::PORT_LIST_SORTER);
    return configuration;
}

}  // namespace kavel::layered::p3order
