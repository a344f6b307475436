// After layering, enforces layer constraints: FIRST nodes move into the
// first layer and LAST nodes into the last, with the label dummies that
// hang directly off them in a layer of their own beyond; layers left empty
// go. Then the nodes that the preprocessor hid come back in separate first
// and last layers, their cut edges joined again.
#pragma once

#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/graph/LGraphFwd.h"

namespace kavel::layered::intermediate {

class LayerConstraintPostprocessor final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    // first and last are layers of the graph; the label layers are new
    // ones that the caller lists when they receive nodes.
    static void moveConstrainedNodes(LGraph& graph, Layer& first, Layer& last, Layer& firstLabelLayer,
                                     Layer& lastLabelLayer);
    static void moveAdjacentLabelDummies(LNode& node, bool isFirst, Layer& layer);
    static void reinsertHiddenNodes(LGraph& graph, Layer& firstSeparateLayer, Layer& lastSeparateLayer);
};

}  // namespace kavel::layered::intermediate
