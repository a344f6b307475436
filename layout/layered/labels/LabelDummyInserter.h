// Before layering, stands the centre labels of each edge in by one label
// dummy node on the edge, as large as the labels plus their gap to the edge,
// so that the later phases make room for them.
#pragma once

#include <vector>

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::intermediate {

class LabelDummyInserter final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    // The edge's thickness; not a number gives 0, a negative one gives 0 and
    // 0 is stored back on the edge.
    static double nonNegativeEdgeThickness(LEdge& edge);
    // Creates the dummy of the edge, linked to it and splitting it when it
    // has both ends; the dummy is in no node list yet.
    static LNode* insertLabelDummy(LGraph& graph, LEdge& edge, const std::vector<LLabel*>& representedLabels,
                                   double thickness);
};

}  // namespace kavel::layered::intermediate
