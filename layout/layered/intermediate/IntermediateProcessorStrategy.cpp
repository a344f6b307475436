// Creation of intermediate processors: each case goes to the family that
// owns its class. A family answers null only for a case it does not own,
// which the table below never asks it for.
#include "layout/layered/intermediate/IntermediateProcessorStrategy.h"

#include "layout/layered/driver/PhaseFactories.h"
#include "layout/layered/driver/Placeholders.h"
#include "layout/layered/intermediate/GraphTransformer.h"
#include "layout/layered/intermediate/InactiveProcessors.h"
#include "layout/layered/intermediate/compaction/HorizontalGraphCompactor.h"

namespace kavel::layered {

namespace intermediate {

// The array is filled once, on the first call, and later calls return a reference to that same
// array, which lives until the program ends. Casting each index from 0 to
// kIntermediateProcessorCount - 1 gives the enumerators only while they are numbered consecutively
// from zero and the constant equals their number.
const std::array<IntermediateProcessorStrategy, kIntermediateProcessorCount>& allCases() {
    static const auto cases = [] {
        std::array<IntermediateProcessorStrategy, kIntermediateProcessorCount> all{};
        for (int i = 0; i < kIntermediateProcessorCount; ++i) all[i] = static_cast<IntermediateProcessorStrategy>(i);
        return all;
    }();
    return cases;
}

}  // namespace intermediate

using intermediate::IntermediateProcessorStrategy;
using S = IntermediateProcessorStrategy;

namespace {

// Each value stands for one factory function called in create, so a new family needs a branch
// there as well as its cases in familyOf.
enum class Family { Driver, Intermediate, Labels, Hierarchy, SelfLoops, CrossingMinimization };

// The lists here and the switch inside each factory must agree. A case sent to a factory that has
// no label for it comes back null, and create then puts a placeholder in its place instead of
// failing.
Family familyOf(S s) {
    switch (s) {
        case S::DIRECTION_PREPROCESSOR:
        case S::DIRECTION_POSTPROCESSOR:
        case S::INTERACTIVE_EXTERNAL_PORT_POSITIONER:
        case S::HYPEREDGE_DUMMY_MERGER:
        case S::HYPERNODE_PROCESSOR:
        case S::HORIZONTAL_COMPACTOR:
        case S::FINAL_SPLINE_BENDPOINTS_CALCULATOR:
            return Family::Driver;
        // The comment and margin cases go to createLabelProcessor too: the grouping follows the
        // factory that builds the class, not the wording of the enumerator.
        case S::COMMENT_PREPROCESSOR:
        case S::COMMENT_POSTPROCESSOR:
        case S::COMMENT_NODE_MARGIN_CALCULATOR:
        case S::INNERMOST_NODE_MARGIN_CALCULATOR:
        case S::LABEL_DUMMY_INSERTER:
        case S::LABEL_DUMMY_SWITCHER:
        case S::LABEL_DUMMY_REMOVER:
        case S::LABEL_SIDE_SELECTOR:
        case S::LABEL_AND_NODE_SIZE_PROCESSOR:
        case S::END_NODE_PORT_LABEL_MANAGEMENT_PROCESSOR:
        case S::CENTER_LABEL_MANAGEMENT_PROCESSOR:
        case S::END_LABEL_PREPROCESSOR:
        case S::END_LABEL_POSTPROCESSOR:
        case S::END_LABEL_SORTER:
            return Family::Labels;
        case S::HIERARCHICAL_PORT_CONSTRAINT_PROCESSOR:
        case S::INVERTED_PORT_PROCESSOR:
        case S::HIERARCHICAL_PORT_DUMMY_SIZE_PROCESSOR:
        case S::HIERARCHICAL_PORT_POSITION_PROCESSOR:
        case S::HIERARCHICAL_PORT_ORTHOGONAL_EDGE_ROUTER:
        case S::HIERARCHICAL_NODE_RESIZER:
            return Family::Hierarchy;
        case S::SELF_LOOP_PREPROCESSOR:
        case S::SELF_LOOP_PORT_RESTORER:
        case S::SELF_LOOP_ROUTER:
        case S::SELF_LOOP_POSTPROCESSOR:
            return Family::SelfLoops;
        case S::ONE_SIDED_GREEDY_SWITCH:
        case S::TWO_SIDED_GREEDY_SWITCH:
            return Family::CrossingMinimization;
        // Whatever is not listed above lands here, including an enumerator added later. Unless
        // createIntermediateProcessor gets a label for it as well, the result is a placeholder and
        // no error is raised.
        default:
            return Family::Intermediate;
    }
}

// The processors of the registry itself.
Ref<ILayoutProcessor> createDriverProcessor(S s) {
    switch (s) {
        case S::DIRECTION_PREPROCESSOR:
            return makeRef<intermediate::GraphTransformer>(intermediate::GraphTransformer::Mode::TO_INPUT_DIRECTION);
        case S::DIRECTION_POSTPROCESSOR:
            return makeRef<intermediate::GraphTransformer>(intermediate::GraphTransformer::Mode::TO_INTERNAL_LTR);
        // This class and the next two inherit an empty process, so these cases yield a valid
        // object whose run changes nothing.
        case S::INTERACTIVE_EXTERNAL_PORT_POSITIONER:
            return makeRef<intermediate::InteractiveExternalPortPositioner>();
        case S::HYPEREDGE_DUMMY_MERGER:
            return makeRef<intermediate::HyperedgeDummyMerger>();
        case S::HYPERNODE_PROCESSOR:
            return makeRef<intermediate::HypernodesProcessor>();
        case S::HORIZONTAL_COMPACTOR:
            return makeRef<intermediate::compaction::HorizontalGraphCompactor>();
        case S::FINAL_SPLINE_BENDPOINTS_CALCULATOR:
            return makeRef<intermediate::NoOpProcessor>();
        default:
            return {};
    }
}

}  // namespace

// Chooses in two steps: familyOf picks the factory, and the factory picks the class.
// LONG_EDGE_JOINER, for instance, matches no listed case, falls to Family::Intermediate and comes
// back from createIntermediateProcessor as a LongEdgeJoiner. A null from any factory is replaced
// before returning.
Ref<ILayoutProcessor> create(IntermediateProcessorStrategy strategy) {
    Ref<ILayoutProcessor> made;
    switch (familyOf(strategy)) {
        case Family::Driver:
            made = createDriverProcessor(strategy);
            break;
        case Family::Intermediate:
            made = createIntermediateProcessor(strategy);
            break;
        case Family::Labels:
            made = createLabelProcessor(strategy);
            break;
        case Family::Hierarchy:
            made = createHierarchyProcessor(strategy);
            break;
        case Family::SelfLoops:
            made = createSelfLoopProcessor(strategy);
            break;
        case Family::CrossingMinimization:
            made = createCrossingMinimizationProcessor(strategy);
            break;
    }
    // A family that does not know the case yet still yields a named entry.
    if (!made) made = placeholderProcessor(enumName(strategy));
    return made;
}

}  // namespace kavel::layered
