// The crossing minimiser of each strategy, and the greedy-switch processors
// (the same minimiser in its greedy-switch forms).
#include "layout/layered/driver/PhaseFactories.h"
#include "layout/layered/driver/Placeholders.h"

namespace kavel::layered {

using intermediate::IntermediateProcessorStrategy;
using options::CrossingMinimizationStrategy;

Ref<ILayoutPhase> create(CrossingMinimizationStrategy strategy) {
    switch (strategy) {
        case CrossingMinimizationStrategy::LAYER_SWEEP:
            return placeholderPhase<HierarchyAwarePlaceholderPhase>("LayerSweepCrossingMinimizer");
        case CrossingMinimizationStrategy::MEDIAN_LAYER_SWEEP:
            return placeholderPhase<HierarchyAwarePlaceholderPhase>("LayerSweepCrossingMinimizer");
        case CrossingMinimizationStrategy::INTERACTIVE:
            return placeholderPhase("InteractiveCrossingMinimizer");
        case CrossingMinimizationStrategy::NONE:
            return placeholderPhase("NoCrossingMinimizer");
    }
    return placeholderPhase<HierarchyAwarePlaceholderPhase>("LayerSweepCrossingMinimizer");
}

Ref<ILayoutProcessor> createCrossingMinimizationProcessor(IntermediateProcessorStrategy strategy) {
    switch (strategy) {
        case IntermediateProcessorStrategy::ONE_SIDED_GREEDY_SWITCH:
        case IntermediateProcessorStrategy::TWO_SIDED_GREEDY_SWITCH:
            return placeholderProcessor("LayerSweepCrossingMinimizer");
        default:
            return {};
    }
}

}  // namespace kavel::layered
