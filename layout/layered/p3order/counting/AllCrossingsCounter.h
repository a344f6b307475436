// The total number of crossings of one graph's node order: between every
// two adjacent layers (with the hyperedge counter where ports facing the
// next layer carry several edges), the in-layer edges on the outer sides of
// the first and last layers, and the north/south port edges inside layers.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "layout/layered/p3order/NodeOrder.h"
#include "layout/layered/p3order/counting/CrossingsCounter.h"
#include "layout/layered/p3order/counting/HyperedgeCrossingsCounter.h"
#include "layout/layered/p3order/counting/IInitializable.h"

namespace kavel::layered::p3order::counting {

class AllCrossingsCounter final : public IInitializable {
public:
    // Only the number of layers of the order is used.
    explicit AllCrossingsCounter(const NodeOrder& order);

    // Hooks of the graph info holder's walk.
    void initAtNodeLevel(int l, int n, const NodeOrder& order);
    void initAtPortLevel(int l, int n, int p, const NodeOrder& order);
    void initAtEdgeLevel(int l, int n, int p, int e, const LEdge* edge, const NodeOrder& order);
    void initAfterTraversal();

    // Its counts read the ports' edges from this table where it covers them.
    void usePortAdjacency(Ref<PortAdjacency> adjacency) {
        if (crossingCounter_) crossingCounter_->usePortAdjacency(std::move(adjacency));
    }

    std::int64_t countAllCrossings(const NodeOrder& order);
    std::int64_t countCrossingsAt(int i, const NodeOrder& order);

    const std::vector<bool>& hasHyperEdgesEastOfIndex() const { return hasHyperEdgesEastOfIndex_; }
    const std::vector<bool>& hasNorthSouthPorts() const { return hasNorthSouthPorts_; }
    const std::vector<int>& inLayerEdgeCounts() const { return inLayerEdgeCounts_; }
    int nPorts() const { return nPorts_; }

private:
    Ref<CrossingsCounter> crossingCounter_;
    std::vector<bool> hasHyperEdgesEastOfIndex_;
    Ref<HyperedgeCrossingsCounter> hyperedgeCrossingsCounter_;
    std::vector<int> inLayerEdgeCounts_;
    std::vector<bool> hasNorthSouthPorts_;
    int nPorts_ = 0;
    // Some layer is counted through its objects whatever the table holds.
    bool objectLayers_ = false;
};

}  // namespace kavel::layered::p3order::counting
