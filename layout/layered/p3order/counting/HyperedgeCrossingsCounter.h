// Counts the crossings between two adjacent layers when the edges that
// share ports are drawn as hyperedges (trees of segments): the edges are
// grouped, each group reduced to the spans of positions it takes on either
// layer, and crossings counted between the groups' connecting lines and
// between their spans on each side.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "layout/engine/CoreEnums.h"
#include "layout/layered/graph/LGraphElement.h"
#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"

namespace kavel::layered::p3order::counting {

class HyperedgeCrossingsCounter final : public Object {
public:
    // A group of edges that share ports, with the positions it spans.
    struct Hyperedge {
        std::vector<LEdge*> edges;
        std::vector<LPort*> ports;
        int upperLeft = 0;
        int lowerLeft = 0;
        int upperRight = 0;
        int lowerRight = 0;
        // Creation number within one count: the stable identity order.
        int serial = 0;
    };
    enum class CornerType { UPPER, LOWER };
    struct HyperedgeCorner {
        const Hyperedge* hyperedge = nullptr;
        int position = 0;
        int oppositePosition = 0;
        CornerType type = CornerType::UPPER;
    };

    HyperedgeCrossingsCounter(std::vector<int> inLayerEdgeCount, std::vector<bool> hasNorthSouthPorts,
                              std::vector<int> portPos);

    std::int64_t countCrossings(std::span<LNode* const> left, std::span<LNode* const> right);

    const std::vector<int>& portPos() const { return portPos_; }
    std::vector<int>& portPos() { return portPos_; }
    // The groups of the last count, in the order the count sorted them.
    std::vector<const Hyperedge*> lastHyperedges() const;

private:
    void setPos(const LPort* port, int position);
    bool hasPos(const LPort* port) const;
    int pos(const LPort* port) const;
    std::int64_t countSpanCrossings(bool left);

    std::vector<int> inLayerEdgeCount_;
    std::vector<bool> hasNorthSouthPorts_;
    std::vector<int> portPos_;

    // Working storage of one count, kept for the next.
    std::vector<Hyperedge> pool_;
    std::size_t poolUsed_ = 0;
    std::vector<int> list_;
    std::vector<char> alive_;
    ElementMap<LPort, int> hyperedgeOf_;
    std::vector<Hyperedge*> sorted_;
    std::vector<HyperedgeCorner> corners_;
    std::vector<int> deltas_;
    std::vector<int> south_;
    std::vector<std::int64_t> tree_;
};

}  // namespace kavel::layered::p3order::counting
