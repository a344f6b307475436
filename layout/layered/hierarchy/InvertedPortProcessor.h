// Splits every edge at an inverted port of a node whose port sides are
// fixed: an input port on the east side or an output port on the west side.
// A long-edge dummy joins the node's layer and the edge runs through it, so
// that the edge can leave the node on the side its port is on and turn
// back around.
#pragma once

#include <vector>

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::intermediate {

class InvertedPortProcessor final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

private:
    static void splitEastInputEdge(LGraph& graph, LPort& port, LEdge& edge, std::vector<LNode*>& dummies);
    static void splitWestOutputEdge(LGraph& graph, LPort& port, LEdge& edge, std::vector<LNode*>& dummies);
    // A new long-edge dummy for the edge, listed among the dummies, with its
    // input (west) and output (east) port.
    static LNode* createDummy(LGraph& graph, LEdge& edge, std::vector<LNode*>& dummies, LPort*& input, LPort*& output);
    // The rest of the edge behind the dummy: a new edge with the split
    // edge's properties but not its junction points.
    static LEdge* createContinuation(LEdge& edge);
    static void recordLongEdgeEnds(LNode& dummy, LPort& input, LPort& output);
    // Moves the head labels of one edge to the other, marking them with the
    // edge they came from (replacing an earlier mark only when asked).
    static void moveHeadLabels(LEdge& from, LEdge& to, bool replaceMark);
};

}  // namespace kavel::layered::intermediate
