// Fills a Brandes-Koepf layout's blocks: vertical alignment joins each node
// to a median neighbour (never across a marked conflict edge, never crossing
// an earlier alignment), and the inside-block shift offsets the nodes of a
// block so that the edges between them run straight.
#pragma once

#include <vector>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraphElement.h"
#include "layout/layered/graph/LGraphFwd.h"

namespace kavel::layered::p4nodes::bk {

class BKAlignedLayout;
class NeighborhoodInformation;

class BKAligner {
public:
    BKAligner(LGraph& graph, const NeighborhoodInformation& ni) : layeredGraph(graph), ni(ni) {}

    // Fills root, align and od and resets innerShift.
    void verticalAlignment(BKAlignedLayout& bal, const ElementSet<LEdge>& markedEdges);
    // Fills innerShift and blockSize; after verticalAlignment.
    void insideBlockShift(BKAlignedLayout& bal);

    LGraph& layeredGraph;
    const NeighborhoodInformation& ni;

private:
    std::vector<char> handled_;
};

}  // namespace kavel::layered::p4nodes::bk
