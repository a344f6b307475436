// The processors of hierarchical ports and node resizing.
#include "layout/layered/driver/PhaseFactories.h"
#include "layout/layered/driver/Placeholders.h"

namespace kavel::layered {

using S = intermediate::IntermediateProcessorStrategy;

Ref<ILayoutProcessor> createHierarchyProcessor(S strategy) {
    switch (strategy) {
        case S::HIERARCHICAL_PORT_CONSTRAINT_PROCESSOR:
            return placeholderProcessor("HierarchicalPortConstraintProcessor");
        case S::INVERTED_PORT_PROCESSOR:
            return placeholderProcessor("InvertedPortProcessor");
        case S::HIERARCHICAL_PORT_DUMMY_SIZE_PROCESSOR:
            return placeholderProcessor("HierarchicalPortDummySizeProcessor");
        case S::HIERARCHICAL_PORT_POSITION_PROCESSOR:
            return placeholderProcessor("HierarchicalPortPositionProcessor");
        case S::HIERARCHICAL_PORT_ORTHOGONAL_EDGE_ROUTER:
            return placeholderProcessor("HierarchicalPortOrthogonalEdgeRouter");
        case S::HIERARCHICAL_NODE_RESIZER:
            return placeholderProcessor("HierarchicalNodeResizingProcessor");
        default:
            return {};
    }
}

}  // namespace kavel::layered
