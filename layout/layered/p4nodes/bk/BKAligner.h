// Fills a Brandes-Koepf layout's blocks: vertical alignment joins each node
// to a median neighbour (never across a marked conflict edge, never crossing
// an earlier alignment), and the inside-block shift offsets the nodes of a
// block so that the edges between them run straight.
#pragma once

#include <cstdint>
#include <span>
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

    // The marks of the given set by entry of the left and the right
    // neighbour lists (1 where the entry's edge is marked), which the
    // alignment then reads instead of the set; empty tables while the set
    // is empty. They must outlive the aligner.
    void useMarkedEntries(std::span<const char> left, std::span<const char> right) {
        markedLeft_ = left;
        markedRight_ = right;
    }
    // Fills root, align and od and resets innerShift.
    void verticalAlignment(BKAlignedLayout& bal, const ElementSet<LEdge>& markedEdges);
    // Fills innerShift and blockSize; after verticalAlignment.
    void insideBlockShift(BKAlignedLayout& bal);

    LGraph& layeredGraph;
    const NeighborhoodInformation& ni;

private:
    // How far the next node's port of the edge that the inside-block shift
    // runs straight between the node and the next one of its block lies
    // above the current node's (source minus target going right, target
    // minus source going left); not found without such an edge.
    struct Link {
        double diff = 0.0;
        bool found = false;
    };
    static Link linkTowards(const LNode& current, const LNode* next, bool right);
    // The same along a given edge.
    static Link linkAlong(const LEdge* edge, bool right);
    // The same, through a neighbour entry that the alignment took: blocks
    // of the layouts of one horizontal direction mostly share their links,
    // so each entry's answer is looked up once per direction.
    Link link(const LNode& current, const LNode& next, bool right);

    std::span<const char> markedLeft_;
    std::span<const char> markedRight_;
    std::vector<char> handled_;
    // By node id: the neighbour entry the node aligned to, or -1.
    std::vector<int> alignedEntry_;
    // By entry of the neighbour lists of one direction (linksRight_): 0 not
    // asked yet, 1 found, 2 no such edge; and the answers. The layouts of
    // one direction run one after the other, so one table serves both.
    std::vector<char> linkAsked_;
    std::vector<double> linkDiff_;
    bool linksRight_ = true;
    // The ids of the block's nodes, from its root.
    std::vector<int> members_;
};

}  // namespace kavel::layered::p4nodes::bk
