// The processors of hierarchical ports and node resizing.
#include "layout/layered/driver/PhaseFactories.h"
#include "layout/layered/hierarchy/HierarchicalNodeResizingProcessor.h"
#include "layout/layered/hierarchy/HierarchicalPortConstraintProcessor.h"
#include "layout/layered/hierarchy/HierarchicalPortDummySizeProcessor.h"
#include "layout/layered/hierarchy/HierarchicalPortOrthogonalEdgeRouter.h"
#include "layout/layered/hierarchy/HierarchicalPortPositionProcessor.h"
#include "layout/layered/hierarchy/InvertedPortProcessor.h"

namespace kavel::layered {

using S = intermediate::IntermediateProcessorStrategy;

// Maps a strategy to a newly made processor, so that callers depend on the common interface and
// not on the concrete classes. A new processor of this group needs its own case here, or its
// strategy falls through to the default.
Ref<ILayoutProcessor> createHierarchyProcessor(S strategy) {
    switch (strategy) {
        case S::HIERARCHICAL_PORT_CONSTRAINT_PROCESSOR:
            return makeRef<intermediate::HierarchicalPortConstraintProcessor>();
        case S::INVERTED_PORT_PROCESSOR:
            return makeRef<intermediate::InvertedPortProcessor>();
        case S::HIERARCHICAL_PORT_DUMMY_SIZE_PROCESSOR:
            return makeRef<intermediate::HierarchicalPortDummySizeProcessor>();
        case S::HIERARCHICAL_PORT_POSITION_PROCESSOR:
            return makeRef<intermediate::HierarchicalPortPositionProcessor>();
        // This processor has a field holding the band height of its last run; a new instance
        // starts again at 0.
        case S::HIERARCHICAL_PORT_ORTHOGONAL_EDGE_ROUTER:
            return makeRef<intermediate::HierarchicalPortOrthogonalEdgeRouter>();
        case S::HIERARCHICAL_NODE_RESIZER:
            return makeRef<intermediate::HierarchicalNodeResizingProcessor>();
        default:
            // Strategies outside this group yield an empty reference, which the caller has to test
            // for before use.
            return {};
    }
}

}  // namespace kavel::layered
