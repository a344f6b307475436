// The crossing minimiser of each strategy, and the greedy-switch processors
// (the same minimiser in its greedy-switch forms).
#include "layout/layered/driver/PhaseFactories.h"
#include "layout/layered/p3order/InteractiveCrossingMinimizer.h"
#include "layout/layered/p3order/LayerSweepCrossingMinimizer.h"
#include "layout/layered/p3order/NoCrossingMinimizer.h"

namespace kavel::layered {

using intermediate::IntermediateProcessorStrategy;
using options::CrossingMinimizationStrategy;
using p3order::CrossMinType;

// The barycenter and median sweeps are one class, told apart only by the CrossMinType it is
// constructed with; the other two strategies have classes of their own and take no argument.
Ref<ILayoutPhase> create(CrossingMinimizationStrategy strategy) {
    switch (strategy) {
        case CrossingMinimizationStrategy::LAYER_SWEEP:
            return makeRef<p3order::LayerSweepCrossingMinimizer>(CrossMinType::BARYCENTER);
        case CrossingMinimizationStrategy::MEDIAN_LAYER_SWEEP:
            return makeRef<p3order::LayerSweepCrossingMinimizer>(CrossMinType::MEDIAN);
        case CrossingMinimizationStrategy::INTERACTIVE:
            return makeRef<p3order::InteractiveCrossingMinimizer>();
        case CrossingMinimizationStrategy::NONE:
            return makeRef<p3order::NoCrossingMinimizer>();
    }
    // A value without a case gets the barycenter sweep, so the caller receives a minimiser and not
    // an empty reference.
    return makeRef<p3order::LayerSweepCrossingMinimizer>(CrossMinType::BARYCENTER);
}

// Both greedy-switch forms reuse the sweep class, handed out here as a processor instead of a
// phase.
Ref<ILayoutProcessor> createCrossingMinimizationProcessor(IntermediateProcessorStrategy strategy) {
    switch (strategy) {
        case IntermediateProcessorStrategy::ONE_SIDED_GREEDY_SWITCH:
            return makeRef<p3order::LayerSweepCrossingMinimizer>(CrossMinType::ONE_SIDED_GREEDY_SWITCH);
        case IntermediateProcessorStrategy::TWO_SIDED_GREEDY_SWITCH:
            return makeRef<p3order::LayerSweepCrossingMinimizer>(CrossMinType::TWO_SIDED_GREEDY_SWITCH);
        default:
            // Unlike create, there is no fallback: every other processor strategy yields an empty
            // reference, which the caller has to tell apart before using the result.
            return {};
    }
}

}  // namespace kavel::layered
