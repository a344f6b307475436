// Processors whose work is empty in this system: their options are known,
// and the configurator or a phase may ask for them, but running one leaves
// the graph and the monitor as they are. Kept together because none has a
// body of its own.
#pragma once

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::intermediate {

class InactiveProcessor : public ILayoutProcessor {
public:
    void process(LGraph&, IVazProgressMonitor&) override {}
};

// FINAL_SPLINE_BENDPOINTS_CALCULATOR.
class NoOpProcessor final : public InactiveProcessor {};
class HyperedgeDummyMerger final : public InactiveProcessor {};
class HypernodesProcessor final : public InactiveProcessor {};
class InteractiveExternalPortPositioner final : public InactiveProcessor {};
class PartitionPreprocessor final : public InactiveProcessor {};
class PartitionMidprocessor final : public InactiveProcessor {};
class PartitionPostprocessor final : public InactiveProcessor {};
class NodePromotion final : public InactiveProcessor {};
class SemiInteractiveCrossMinProcessor final : public InactiveProcessor {};

namespace unzipping {
class AlternatingLayerUnzipper final : public InactiveProcessor {};
}  // namespace unzipping

namespace wrapping {
class BreakingPointInserter final : public InactiveProcessor {};
class BreakingPointProcessor final : public InactiveProcessor {};
class BreakingPointRemover final : public InactiveProcessor {};
class SingleEdgeGraphWrapper final : public InactiveProcessor {};
}  // namespace wrapping

}  // namespace kavel::layered::intermediate
