// Port distribution by barycenters: ports of a layer get ranks growing from
// top to bottom, every port of a reordered node gets the mean rank of the
// ports at the other ends of its edges, and each node's port list is sorted
// by side and then by that barycenter. The two subclasses differ in how
// they hand out ranks.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "layout/engine/CoreEnums.h"
#include "layout/layered/options/LayeredEnums.h"
#include "layout/layered/p3order/ISweepPortDistributor.h"
#include "layout/layered/p3order/PortAdjacency.h"

namespace kavel::layered::p3order {

class AbstractBarycenterPortDistributor : public ISweepPortDistributor {
public:
    explicit AbstractBarycenterPortDistributor(int numLayers);

    bool distributePortsWhileSweeping(const NodeOrder& order, int currentIndex, bool isForwardSweep) override;

    // Ranks the node's ports of the type from just above the rank sum, and
    // answers the rank span the node used.
    virtual float calculatePortRanks(LNode* node, float rankSum, options::PortType type);
    // The same over a whole layer.
    void calculatePortRanks(std::span<LNode* const> layer, options::PortType type);

    const std::vector<float>& getPortRanks() const { return portRanks_; }
    // Called by the barycenter heuristic right after it ranked the fixed
    // layer's ports for the type: the sweep's next ranking of that same
    // layer for that type, with nothing changed in between, would write the
    // same ranks again and is skipped.
    void noteLayerRanked(std::span<LNode* const> layer, options::PortType type);
    void setPortRank(std::int64_t index, float rank) {
        ranked_ = false;
        if (index < 0) return;
        ensurePortArraysContain(index);
        portRanks_[static_cast<std::size_t>(index)] = rank;
    }
    float rankOfPort(const LPort* port) const;
    // The ports' edges read from this table where it covers them.
    void usePortAdjacency(Ref<PortAdjacency> adjacency) { adjacency_ = std::move(adjacency); }
    float barycenterOf(const LPort* port) const;
    std::int64_t positionOf(const LNode* node) const;

    void distributePorts(LNode* node, PortSide side);
    // The sweeps' distribution: nothing to do for a node whose ports are
    // each on a side of their own and already in side order.
    void distributePortsUnlessSortedBySide(LNode* node, PortSide side);
    static bool portsSortedOnDistinctSides(const LNode* node);
    void distributePorts(LNode* node, const std::vector<LPort*>& ports);
    void updateNodePositions(const NodeOrder& order, int layerIndex);
    void sortPorts(LNode* node);

    // Hooks of the graph info holder's walk.
    void initAtLayerLevel(int l, const NodeOrder& order);
    void initAtNodeLevel(int l, int n, const NodeOrder& order);
    void initAtPortLevel(int l, int n, int p, const NodeOrder& order);
    void initAfterTraversal();

    void ensureNodePositionRow(std::int64_t layerId, std::size_t nodeCount);
    // Stores the node's position, its row made `nodeCount` long if need be.
    void setNodePosition(std::int64_t layerId, std::int64_t nodeId, std::size_t nodeCount, std::int64_t position);
    // Grows the port arrays (the rare case) to hold the id.
    void ensurePortArraysContain(std::int64_t portId) {
        const auto id = static_cast<std::uint64_t>(portId);
        if (portId >= 0 && id < portRanks_.size() && id < portBarycenter_.size()) return;
        growPortArrays(portId);
    }

    static bool isNotFirstLayer(std::size_t layerCount, int layerIndex, bool forward);
    static options::PortType portTypeFor(bool forward) {
        return forward ? options::PortType::OUTPUT : options::PortType::INPUT;
    }
    static bool hasNestedGraph(const LNode* node);
    static PortConstraints portConstraintsOf(const LNode* node);
    // Whether the node's port constraints fix its port order, read once per
    // node: the sweeps ask for every node of two layers at each step, and
    // nothing changes the constraints while they run except the crossing
    // minimiser fixing a parent node's order, which it reports here.
    bool hasFixedPortOrder(const LNode* node);
    void forgetPortConstraints(const LNode* node);

    const std::vector<float>& portBarycenter() const { return portBarycenter_; }
    const std::vector<std::vector<std::int64_t>>& nodePositions() const { return nodePositions_; }
    float minBarycenter() const { return minBarycenter_; }
    float maxBarycenter() const { return maxBarycenter_; }
    std::int64_t nPorts() const { return nPorts_; }

protected:
    // Inline, as the helpers below: the sweeps rank every node of two
    // layers at each step.
    void storeRank(const LPort* port, float rank) { setPortRank(port->id, rank); }

    // The node's ports with incoming edges: all of them, and those on the
    // north side.
    struct InputPorts {
        int all = 0;
        int north = 0;
    };
    static InputPorts countInputPorts(const LNode& node) {
        InputPorts inputs;
        for (const LPort* port : node.ports()) {
            if (port->incomingEdges().empty()) continue;
            ++inputs.all;
            if (port->getSide() == PortSide::NORTH) ++inputs.north;
        }
        return inputs;
    }
    // Ranks the ports with incoming edges downwards, step by step: north
    // ones from northRank, so that they get the node's lowest ranks, the
    // others from otherRank.
    void rankInputPortsDownwards(const LNode& node, float northRank, float otherRank, float step) {
        for (const LPort* port : node.ports()) {
            if (port->incomingEdges().empty()) continue;
            if (port->getSide() == PortSide::NORTH) {
                storeRank(port, northRank);
                northRank -= step;
            } else {
                storeRank(port, otherRank);
                otherRank -= step;
            }
        }
    }

    std::vector<float> portRanks_;

private:
    float rankOfId(std::int64_t id) const;
    void growPortArrays(std::int64_t portId);

    Ref<PortAdjacency> adjacency_;
    void iteratePortsAndCollectInLayerPorts(LNode* node, const std::vector<LPort*>& ports);
    void calculateInLayerPortsBarycenterValues(LNode* node);
    float dealWithNorthSouthPorts(float southBase, LPort* port, LNode* portDummy);
    void storeBarycenter(const LPort* port, float barycenter);

    float minBarycenter_ = 0;
    float maxBarycenter_ = 0;
    std::vector<std::vector<std::int64_t>> nodePositions_;
    std::vector<float> portBarycenter_;
    std::vector<LPort*> inLayerPorts_;
    std::int64_t nPorts_ = 0;

    void distributeUnfixedPorts(LNode* node, PortSide side, std::uint8_t* notes);
    void distributeKind(LNode* node, const std::vector<LPort*>& ports);
    // Whether the ports, all of one side, stand in the order of their
    // barycenters as sortPorts orders them.
    bool runInOrder(const std::vector<LPort*>& ports) const;

    std::vector<LPort*> sidePorts_;
    std::vector<LPort*> southPorts_;
    std::vector<LPort*> northPorts_;
    // By [layer id][node id]: the node read there (none yet) and its answer.
    struct KnownPortOrder {
        const LNode* node = nullptr;
        bool fixed = false;
    };
    // The node's notes in the port table: its constraints read, its port
    // order fixed, its ports found on distinct sides in side order, its list
    // in order by side and barycenter since its last sort, two of its ports
    // found on one side.
    static constexpr std::uint8_t fixedKnownNote = 1;
    static constexpr std::uint8_t fixedNote = 2;
    static constexpr std::uint8_t sortedBySideNote = 4;
    static constexpr std::uint8_t sortedByBarycenterNote = 8;
    static constexpr std::uint8_t sharedSideNote = 16;
    enum class SideOrder : std::uint8_t { sortedOnDistinctSides, unsortedOnDistinctSides, sharedSide };
    static SideOrder sideOrderOf(const LNode* node);
    bool hasFixedPortOrder(const LNode* node, std::uint8_t& notes);
    std::vector<std::vector<KnownPortOrder>> fixedOrder_;
    // The layer (its nodes in order) and type whose ranks were just written.
    std::vector<LNode*> rankedLayer_;
    options::PortType rankedType_ = options::PortType::UNDEFINED;
    bool ranked_ = false;
    std::vector<std::pair<std::pair<int, float>, LPort*>> sortItems_;
    std::vector<std::pair<std::pair<int, float>, LPort*>> sortBuffer_;
};

}  // namespace kavel::layered::p3order
