// MinWidth layering by Nikolov, Tarassov and Branke (2005): layers fill from
// the sinks up, each time with the node whose successors all lie in lower
// layers and that has the most outgoing edges, so that edges end early and
// few dummy nodes pass the layer. The current layer closes when no node can
// join it, when it has reached the width bound with a node that ended no
// edge, or when the edges leaving it upwards would make the layer above
// wider than the bound times a scaling factor. Each pair of bound (1 to 4)
// and factor (1 or 2) gives a layering; the narrowest (its widest layer,
// nodes and passing edges counted) is kept, then the one with fewer passing
// edges, then fewer layers.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::p2layers {

class LayeringGraph;

class MinWidthLayerer final : public ILayoutPhase {
public:
    // What a layer's width counts: each node's own width, and one dummy
    // width per edge that passes it.
    struct Widths {
        std::vector<double> node;
        double dummy = 1;
    };
    // Layer numbers (0 first, sinks last) by the heuristic over the pairs
    // of bound and factor, measured in these widths; `order` receives the
    // nodes in the order they joined their layers.
    static std::vector<std::int64_t> layering(const LayeringGraph& graph, const Widths& widths,
                                              std::vector<std::uint32_t>& order);

    std::optional<LayoutProcessorConfiguration> getLayoutProcessorConfiguration(const LGraph& graph) override;
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;
};

}  // namespace kavel::layered::p2layers
