// Cuts every edge that spans more than one layer into a chain of short edges
// through dummy nodes, one per layer passed, so that the later phases only
// ever see edges between neighbouring layers.
#pragma once

#include <cstddef>

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::intermediate {

class LongEdgeSplitter final : public ILayoutProcessor {
public:
    // A long edge gets a dummy in every layer it passes, so their number is
    // the sum of the edges' spans, up to edges times layers: a chain of 500
    // nodes with 1,500 edges from its head to its tail needs 735,000, and
    // each costs a node's time and memory in every later phase. A graph
    // would need more than this many for its number of nodes and edges is
    // refused before one is made.
    static std::size_t maxDummies(std::size_t nodesAndEdges) { return 100'000 + 8 * nodesAndEdges; }

    // Throws VazError (tooLarge) when the graph's long edges need more
    // dummies than maxDummies allows.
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
