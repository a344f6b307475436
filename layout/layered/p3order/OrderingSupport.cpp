/*
 * Assembles the processors that run around crossing minimisation from a fixed set, built once on
 * the first call, and an optional port list sorter.
 */
#include "layout/layered/p3order/OrderingSupport.h"

namespace kavel::layered::p3order {

using intermediate::IntermediateProcessorStrategy;

LayoutProcessorConfiguration crossingMinimizerProcessors(bool sortPortLists) {
    static const LayoutProcessorConfiguration base = [] {
        LayoutProcessorConfiguration configuration;
        configuration.doAdd(4, IntermediateProcessorStrategy::LONG_EDGE_SPLITTER);
        configuration.doAdd(6, IntermediateProcessorStrategy::IN_LAYER_CONSTRAINT_PROCESSOR);
        configuration.doAdd(9, IntermediateProcessorStrategy::LONG_EDGE_JOINER);
        return configuration;
    }();
    // The static base is shared by every call, so the sorter goes into a copy; added to the base,
    // it would also appear for later callers that did not ask for it.
    LayoutProcessorConfiguration configuration = base.copy();
    if (sortPortLists) configuration.doAdd(4, IntermediateProcessorStrategy::PORT_LIST_SORTER);
    return configuration;
}

}  // namespace kavel::layered::p3order
