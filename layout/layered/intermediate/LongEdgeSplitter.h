// Cuts every edge that spans more than one layer into a chain of short edges
// through dummy nodes, one per layer passed, so that the later phases only
// ever see edges between neighbouring layers.
#pragma once

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::intermediate {

class LongEdgeSplitter final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    // Splits the edge at the dummy, which the caller has made and placed in
    // a layer and which has no ports yet: the edge now ends at the dummy's
    // west port, and the returned new edge runs from its east port to the
    // edge's former target. An edge without a target is left alone and a new
    // unconnected edge is returned.
    static LEdge* splitAtDummy(LEdge* edge, LNode* dummy);

private:
    static void copyLongEdgeEnds(LNode* dummy, const LEdge* inEdge, const LEdge* outEdge);
    static void handOverHeadLabels(LEdge* oldEdge, LEdge* newEdge);
};

}  // namespace kavel::layered::intermediate
