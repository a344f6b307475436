// Closes a nested graph of a compound layout once it is laid out: its nodes
// leave the layers, the graph takes its final size (at least its minimum,
// the content placed in a larger area as the content alignment asks), the
// external-port dummies on the east and south borders move with the border,
// and the enclosing node takes the graph's size and the places of its ports,
// so that the layout of the graph holding that node sees both.
#pragma once

#include "layout/core/KVector.h"
#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::intermediate {

class HierarchicalNodeResizingProcessor final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    static void resizeGraph(LGraph& graph);
    // The size (padding included) the graph asks for: its own, raised to its
    // minimum size when its size constraints ask for that. The option value
    // stays as the caller gave it.
    static KVector sizeWithMinimum(const LGraph& graph, const KVector& size);
    static void resizeParentNode(LNode& node, LGraph& graph);
};

}  // namespace kavel::layered::intermediate
