// The depth-first counterpart of the breadth-first model-order layerer: it
// reads the model order as a depth-first listing, in which a node follows
// the node it continues. Walking the normal nodes in model order (each after
// the nodes it follows, ModelOrderWalk), every node goes one layer after the
// deepest node it follows, and a node that follows none starts at the first
// layer; a chain written step by step runs one layer per step, and after a
// branch the next one starts right after the node it leaves from. Edge-label
// dummies take the layer between their two ends. Within a layer the nodes
// keep the model order.
#pragma once

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::p2layers {

class DepthFirstModelOrderLayerer final : public ILayoutPhase {
public:
    std::optional<LayoutProcessorConfiguration> getLayoutProcessorConfiguration(const LGraph& graph) override;
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;
};

}  // namespace kavel::layered::p2layers
