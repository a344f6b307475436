// The node placer of each node-placement strategy.
#include "layout/layered/driver/PhaseFactories.h"
#include "layout/layered/driver/Placeholders.h"

namespace kavel::layered {

using options::NodePlacementStrategy;

Ref<ILayoutPhase> create(NodePlacementStrategy strategy) {
    switch (strategy) {
        case NodePlacementStrategy::SIMPLE:
            return placeholderPhase("SimpleNodePlacer");
        case NodePlacementStrategy::INTERACTIVE:
            return placeholderPhase("InteractiveNodePlacer");
        case NodePlacementStrategy::LINEAR_SEGMENTS:
            return placeholderPhase("LinearSegmentsNodePlacer");
        case NodePlacementStrategy::BRANDES_KOEPF:
            return placeholderPhase("BKNodePlacer");
        case NodePlacementStrategy::NETWORK_SIMPLEX:
            return placeholderPhase("NetworkSimplexPlacer");
    }
    return placeholderPhase("BKNodePlacer");
}

}  // namespace kavel::layered
