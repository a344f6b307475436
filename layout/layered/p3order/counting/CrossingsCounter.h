// Counts edge crossings on numbered ports: every port of the range being
// counted gets a position (kept in a shared array indexed by port id), every
// edge becomes a chord between two positions, and a sweep in position order
// with a Fenwick tree of the chords still open counts the chords that cross.
//
// One counter serves the between-layer totals, in-layer edges on one side of
// a layer, north/south port edges inside a layer, and the local counts of
// two neighbouring nodes or ports in both orders that the greedy heuristics
// use; after a swap the caller reports it so that the positions follow.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "layout/core/SharedIntArray.h"
#include "layout/engine/CoreEnums.h"
#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/p3order/PortAdjacency.h"
#include "layout/layered/p3order/counting/BinaryIndexedTree.h"

namespace kavel::layered::p3order::counting {

class CrossingsCounter final : public Object {
public:
    using Nodes = std::span<LNode* const>;
    // Crossings in the current order (first) and with the two swapped (second).
    using BothOrders = std::pair<std::int64_t, std::int64_t>;

    // Fresh positions of its own.
    CrossingsCounter();
    // The given positions themselves, shared with every counter built on them.
    explicit CrossingsCounter(Ref<SharedIntArray> portPositions);
    // Positions of its own, starting as a copy of the values.
    explicit CrossingsCounter(const std::vector<int>& portPositions);

    // Numbers one side of a layer top-down (WEST ports bottom-up within a
    // node) and prepares the tree; the numbered ports in position order.
    const std::vector<LPort*>& initPortPositionsForInLayerCrossings(Nodes layer, PortSide side);
    // Numbers the EAST ports of the left layer top-down, then the WEST ports
    // of the right layer bottom-up, and prepares the tree.
    void initForCountingBetween(Nodes left, Nodes right);

    std::int64_t countCrossingsBetweenLayers(Nodes left, Nodes right);
    // The same for the layers at that index of the order and the next: the
    // ports are numbered from the port table's side lists where it has them.
    std::int64_t countCrossingsBetweenLayers(Nodes left, Nodes right, std::size_t leftIndex);
    std::int64_t countInLayerCrossingsOnSide(Nodes layer, PortSide side);
    std::int64_t countNorthSouthPortCrossingsInLayer(Nodes layer);

    // Needs initPortPositionsForInLayerCrossings of their layer on the side.
    BothOrders countInLayerCrossingsBetweenNodesInBothOrders(LNode* upper, LNode* lower, PortSide side);
    // Needs a preceding numbering of the ports' layers.
    BothOrders countCrossingsBetweenPortsInBothOrders(LPort* upper, LPort* lower);

    // Records that two neighbouring nodes changed places.
    void switchNodes(LNode* wasUpper, LNode* wasLower, PortSide side);
    void switchPorts(LPort* upper, LPort* lower);

    // The ports' edges read from this table where it covers them.
    void usePortAdjacency(Ref<PortAdjacency> adjacency) {
        adjacency_ = std::move(adjacency);
        gaps_.clear();
    }

    // Whether the between-layer counts number the ports from the table's
    // side lists (reading no port objects) at present.
    bool numbersFromTable() const { return adjacency_ && adjacency_->sidesOn(); }

    // The stored position; 0 for an id outside the positions.
    int portPosition(const LPort* port) const;
    const Ref<SharedIntArray>& portPositions() const { return positions_; }
    // Null until a numbering has prepared one.
    const BinaryIndexedTree* indexTree() const { return hasTree_ ? &tree_ : nullptr; }
    const std::vector<int>& nodeCardinalities() const { return nodeCardinalities_; }

private:
    void setPosition(const LPort* port, int position);
    void prepareTree(std::size_t maxNum);
    void assignLayerPortPositions(Nodes layer, std::vector<LPort*>& ports, PortSide side, bool topDown,
                                  bool cardinality);
    std::int64_t countAlongPorts(const std::vector<LPort*>& ports);
    bool numberBetweenFromTable(Nodes left, Nodes right, std::size_t leftIndex);
    // Also answers whether every far end of the numbered ports was itself
    // numbered (then the count depends on the numbering alone), and whether
    // every edge runs between the two layers' numbered ports.
    std::int64_t countAlongNumberedIds(bool& closed, bool& plain);
    bool countPlainGap(std::int64_t& crossings);
    std::int64_t countInLayerAlongPorts(const std::vector<LPort*>& ports);
    void numberNorthSouthPorts(Nodes layer);
    void numberNext(LPort* port, int& next);
    void flushStackedNodes(PortSide side, int& next);
    std::int64_t countNorthSouthAlongPorts(const std::vector<LPort*>& ports);
    // The crossings of the edges from the port at the position to their
    // far ends in the table; the far ends then join the tree.
    std::int64_t countToFarEnds(std::span<const PortAdjacency::End> ends, int position);
    void flushEnds();
    void resetTree();

    // Collecting the ports around a pair, each once, with their positions.
    void beginCollecting();
    void startMarking();
    bool mark(LPort* port);
    void collect(LPort* port);
    void sortCollected(bool refreshPositions);
    void portsAroundPortPair(LPort* upper, LPort* lower);
    void inLayerPortsAroundNodePair(LNode* upper, LNode* lower, PortSide side);
    int sidePortCount(LNode* node, PortSide side);
    int cardinalityOf(LNode* node, PortSide side);

    Ref<SharedIntArray> positions_;
    Ref<PortAdjacency> adjacency_;
    BinaryIndexedTree tree_;
    bool hasTree_ = false;
    std::vector<int> ends_;
    std::vector<int> nodeCardinalities_;
    std::vector<LPort*> numbered_;
    std::vector<std::uint32_t> numberedIds_;
    // How many of the numbered ids belong to the left layer.
    std::size_t numberedLeft_ = 0;
    // Per left layer index, the last count between that layer and the next
    // made from the table, with the numbering it was made on. Kept only
    // where every edge of the numbered ports ends at a numbered port: the
    // count then is a function of that numbering and the table alone.
    // Also whether the gap was found plain (see countAlongNumberedIds) with
    // both layers numbered whole. Both answers hold for that build of the
    // table alone.
    struct GapCount {
        std::vector<std::uint32_t> ids;
        std::int64_t crossings = 0;
        std::uint64_t tableBuild = 0;
        bool valid = false;
        bool plain = false;
    };
    std::vector<GapCount> gaps_;
    std::vector<LNode*> stack_;
    std::vector<std::pair<LPort*, int>> weightedTargets_;
    std::vector<std::pair<int, LPort*>> collected_;
    std::vector<std::pair<int, LPort*>> collectBuffer_;
    std::vector<LPort*> pairPorts_;
    std::vector<LPort*> markOwner_;
    std::vector<std::uint32_t> markStamp_;
    std::uint32_t markEpoch_ = 0;
    bool marking_ = false;
    // Whether the last pair's ports have an edge inside their layer.
    bool pairHasInLayerEdge_ = false;
    // Whether the ports numbered last are one side of a layer
    // (initPortPositionsForInLayerCrossings); the look at that side for an
    // edge inside the layer, made at the first pair count after, and the
    // nodes it looked at (sorted, for membership only).
    enum class SideScan : std::uint8_t { none, pending, withInLayerEdge, withoutInLayerEdge };
    SideScan sideScan_ = SideScan::none;
    PortSide scannedSide_ = PortSide::UNDEFINED;
    std::vector<const LNode*> scannedNodes_;
    void scanSideForInLayerEdges();
    bool scannedWithoutInLayerEdges(const LNode* upper, const LNode* lower, PortSide side);
};

}  // namespace kavel::layered::p3order::counting
