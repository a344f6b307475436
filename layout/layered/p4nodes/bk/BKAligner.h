// Fills a Brandes-Koepf layout's blocks: vertical alignment joins each node
// to a median neighbour (never across a marked conflict edge, never crossing
// an earlier alignment), and the inside-block shift offsets the nodes of a
// block so that the edges between them run straight.
#pragma once

#include <cstdint>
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
    // The heights of the two ports of the edge that the inside-block shift
    // runs straight between the node and the next one of its block.
    struct PortHeights {
        double source = 0.0;
        double target = 0.0;
        bool found = false;
    };
    PortHeights heightsTowards(const LNode& current, const LNode* next) const;
    // The same, through a neighbour entry that the alignment took: blocks
    // of the layouts of one horizontal direction mostly share their links,
    // so each entry's answer is looked up once per placement.
    PortHeights linkHeights(const LNode& current, const LNode& next, bool right);

    std::vector<char> handled_;
    // By node id: the neighbour entry the node aligned to, or -1.
    std::vector<std::int64_t> alignedEntry_;
    // By entry of the left and the right neighbour lists: 0 not asked yet,
    // 1 answered.
    std::vector<char> leftAsked_;
    std::vector<char> rightAsked_;
    std::vector<PortHeights> leftHeights_;
    std::vector<PortHeights> rightHeights_;
    std::vector<LNode*> members_;
};

}  // namespace kavel::layered::p4nodes::bk
