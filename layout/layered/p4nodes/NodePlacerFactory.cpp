// The node placer of each node-placement strategy.
#include "layout/layered/driver/PhaseFactories.h"
#include "layout/layered/p4nodes/InteractiveNodePlacer.h"
#include "layout/layered/p4nodes/LinearSegmentsNodePlacer.h"
#include "layout/layered/p4nodes/NetworkSimplexPlacer.h"
#include "layout/layered/p4nodes/SimpleNodePlacer.h"
#include "layout/layered/p4nodes/bk/BKNodePlacer.h"

namespace kavel::layered {

using options::NodePlacementStrategy;

// The switch names its enumerators without a default, so a compiler can warn when a strategy is
// added without a case here. Each call makes a new placer, so state kept in one is not shared with
// the next caller.
Ref<ILayoutPhase> create(NodePlacementStrategy strategy) {
    switch (strategy) {
        case NodePlacementStrategy::SIMPLE:
            return makeRef<p4nodes::SimpleNodePlacer>();
        case NodePlacementStrategy::INTERACTIVE:
            return makeRef<p4nodes::InteractiveNodePlacer>();
        case NodePlacementStrategy::LINEAR_SEGMENTS:
            return makeRef<p4nodes::LinearSegmentsNodePlacer>();
        case NodePlacementStrategy::BRANDES_KOEPF:
            return makeRef<p4nodes::bk::BKNodePlacer>();
        case NodePlacementStrategy::NETWORK_SIMPLEX:
            return makeRef<p4nodes::NetworkSimplexPlacer>();
    }
    // Reached when the value matches no case, such as one cast from an integer; it then gets the
    // same placer as BRANDES_KOEPF.
    return makeRef<p4nodes::bk::BKNodePlacer>();
}

}  // namespace kavel::layered
