// Orders one layer by the barycenters of its nodes: the mean rank of the
// ports each node is connected to in the fixed neighbouring layer, with a
// small random perturbation against ties. Nodes without such connections
// get interpolated or random values; in-layer constraints are enforced
// afterwards by the constraint resolver.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "layout/layered/driver/Random.h"
#include "layout/layered/graph/LGraphElement.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/options/LayeredEnums.h"
#include "layout/layered/p3order/AbstractBarycenterPortDistributor.h"
#include "layout/layered/p3order/BarycenterState.h"
#include "layout/layered/p3order/ForsterConstraintResolver.h"
#include "layout/layered/p3order/ICrossingMinimizationHeuristic.h"
#include "layout/layered/p3order/PortAdjacency.h"

namespace kavel::layered::p3order {

class BarycenterHeuristic : public ICrossingMinimizationHeuristic {
public:
    static constexpr float RANDOM_AMOUNT = 0.07f;

    BarycenterHeuristic();
    // The order is not kept; ranks and the state table start empty.
    BarycenterHeuristic(Ref<ForsterConstraintResolver> resolver, Ref<Random> random,
                        Ref<AbstractBarycenterPortDistributor> distributor, const NodeOrder& order);
    ~BarycenterHeuristic() override;

    bool alwaysImproves() const override { return false; }
    bool setFirstLayerOrder(NodeOrder& order, bool isForwardSweep) override;
    bool minimizeCrossings(NodeOrder& order, int freeLayerIndex, bool forwardSweep, bool isFirstSweep) override;
    bool isDeterministic() const override { return false; }

    // Orders one layer in place.
    virtual void minimizeCrossings(std::vector<LNode*>& layer, bool preOrdered, bool randomize, bool forward);

    void randomizeBarycenters(const std::vector<LNode*>& layer);
    void fillInUnknownBarycenters(const std::vector<LNode*>& layer, bool preOrdered);
    void calculateBarycenters(const std::vector<LNode*>& layer, bool forward);
    void calculateBarycenter(LNode* node, bool forward);
    void calculateBarycenter(LNode* node, BarycenterState& state, bool forward);
    BarycenterState& stateOf(LNode* node);
    // -1, 0 or 1 by the barycenter order (absent after present; a NaN after
    // every number, before absent values).
    int compareByBarycenter(LNode* a, LNode* b);

    // Hooks of the graph info holder's walk.
    void initAtLayerLevel(int l, const NodeOrder& order);
    void initAfterTraversal();

    void ensureBarycenterStateCapacity(std::int64_t layerId, std::int64_t nodeId);
    double rankOfPort(const LPort* port) const;
    // The ports' edges read from this table where it covers them.
    void usePortAdjacency(Ref<PortAdjacency> adjacency) {
        adjacency_ = std::move(adjacency);
        nodeEdgesBuilt_ = false;
    }
    double nextDouble();
    float nextFloat();

    static bool isExternalPortDummy(const LNode* node);
    static int changeIndex(bool forward) { return forward ? 1 : -1; }
    static options::PortType portTypeFor(bool forward) {
        return forward ? options::PortType::OUTPUT : options::PortType::INPUT;
    }
    static int startIndex(bool forward, std::size_t layerCount) {
        return forward || layerCount == 0 ? 0 : static_cast<int>(layerCount) - 1;
    }
    static bool isFirstLayer(const NodeOrder& order, int index, bool forward) {
        return index == startIndex(forward, order.size());
    }

    const std::vector<float>& portRanks() const { return portRanks_; }
    std::vector<float>& portRanks() { return portRanks_; }
    const Ref<Random>& random() const { return random_; }
    const Ref<ForsterConstraintResolver>& constraintResolver() const { return constraintResolver_; }
    const Ref<AbstractBarycenterPortDistributor>& portDistributor() const { return portDistributor_; }
    // The records the heuristic made itself, beside the resolver's.
    BarycenterStateRows& barycenterState() { return barycenterState_; }

protected:
    // Sorts the layer stably by the barycenter order.
    void sortByBarycenter(std::vector<LNode*>& layer);
    void sortByBarycenter(std::vector<LNode*>& layer, const std::vector<BarycenterState*>& states);
    void fillInUnknownBarycenters(const std::vector<BarycenterState*>& states, bool preOrdered);
    // Computes (or randomises) the barycenters of a layer and fills in the
    // missing ones: the part every subclass shares.
    void prepareBarycenters(const std::vector<LNode*>& layer, bool preOrdered, bool randomize, bool forward);

    std::vector<float> portRanks_;
    Ref<Random> random_;
    Ref<ForsterConstraintResolver> constraintResolver_;
    // The heuristic's own records: those the resolver's table has no
    // record for (all of them without a resolver).
    BarycenterStateRows barycenterState_;
    // The resolver's records, shared with it.
    const BarycenterStateTable* sharedTable_ = nullptr;
    Ref<AbstractBarycenterPortDistributor> portDistributor_;

private:
    struct Frame {
        LNode* node;
        BarycenterState* state;
        std::size_t port = 0;
        std::size_t edge = 0;
        std::size_t associate = 0;
        int phase = 0;
        BarycenterState* pendingChild = nullptr;
    };
    struct SortKey {
        int category;
        double value;
    };
    static SortKey keyOf(const BarycenterState& state);
    static bool keyLess(const SortKey& a, const SortKey& b) {
        if (a.category != b.category) return a.category < b.category;
        return a.category == 0 && a.value < b.value;
    }

    // The key as one unsigned number in the same order, ties kept: a
    // barycenter's bits ordered as unsigned, then NaN, then none.
    static std::uint64_t orderedKey(const BarycenterState& state);

    double rankOfId(std::int64_t id) const;

    // A node's edges to other layers, read once per run from the port
    // table: the far ports' ids of its incoming edges, then of its outgoing
    // ones, each in the order of the node's port list as it was read (and
    // of each port's edges). A plain node has no associates, no edge into
    // its own layer but loops, only covered ports, far ids of 32 bits and
    // fewer than 2^16 ports and ends each way; its barycenter is summed
    // from these ids while its port list stays in that order (a reordered
    // list is read again).
    struct NodeEdges {
        std::uint32_t firstPort = 0;
        std::uint32_t firstId = 0;
        std::uint16_t portCount = 0;
        std::uint16_t inCount = 0;
        std::uint16_t outCount = 0;
        bool plain = false;
    };
    void buildNodeEdges();
    bool readNodeEdges(NodeEdges& record, LNode& node, bool appending);
    // The plain node's barycenter from its record, as calculateBarycenter
    // computes it for a node that reaches no other node of its layer.
    void sumPlainBarycenter(const NodeEdges& record, BarycenterState& state, bool forward);
    // Whether the plain node's record still follows its port list, read
    // again if not; false once the node is no longer plain.
    bool currentEdges(NodeEdges& record, LNode& node);

    Ref<PortAdjacency> adjacency_;
    bool nodeEdgesBuilt_ = false;
    // By the place of the node's slot in the resolver's record table.
    std::vector<NodeEdges> nodeEdges_;
    // The edges of the layer being ordered, beside layerStates_.
    std::vector<NodeEdges*> layerEdges_;
    // The port lists as the records read them.
    std::vector<const LPort*> edgePorts_;
    std::vector<std::uint32_t> farIds_;
    ElementMap<LNode, Ref<BarycenterState>> strayStates_;
    std::vector<Frame> frames_;
    // Each record names its node: the sort moves records, and the layer
    // and sortedStates_ are read off them.
    std::vector<std::pair<std::uint64_t, BarycenterState*>> sortItems_;
    std::vector<std::pair<std::uint64_t, BarycenterState*>> sortBuffer_;
    // The records of the layer last sorted, in its new order.
    std::vector<BarycenterState*> sortedStates_;
    std::vector<int> nextKnown_;
    // The records of the layer being ordered, in its order, once found.
    std::vector<BarycenterState*> layerStates_;
};

}  // namespace kavel::layered::p3order
