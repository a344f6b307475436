// Layering by Coffman and Graham (1972): no layer holds more than the bound
// of "org.kavel.vaz.layered.layering.coffmanGraham.layerBound" nodes (no
// bound when it is unset or below 1). The nodes are labelled from the
// sources on, each time the node whose predecessors' labels, in decreasing
// order, are lexicographically smallest; then the layers fill from the sinks
// up, each time with the node of the highest label whose successors are all
// placed, in the current layer unless it is full or holds a successor.
// Labels are taken on the graph without its transitive edges when the graph
// is small enough to find them cheaply.
#pragma once

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::p2layers {

class CoffmanGrahamLayerer final : public ILayoutPhase {
public:
    // Above this many nodes the transitive edges stay (finding them costs
    // nodes × edges / 64 steps and nodes² / 8 bytes).
    static constexpr std::size_t kReductionLimit = 4096;

    std::optional<LayoutProcessorConfiguration> getLayoutProcessorConfiguration(const LGraph& graph) override;
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;
};

}  // namespace kavel::layered::p2layers
