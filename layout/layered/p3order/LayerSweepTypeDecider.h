// Decides whether a nested graph of a hierarchy is minimised on its own
// before the graphs that contain it (bottom-up) or swept from inside its
// parent's sweeps (top-down). It weighs how many edge paths through the
// graph start at its hierarchical ports against how many start at nodes
// with nothing to their west, and compares the balance with the graph's
// sweepiness.
#pragma once

#include <forward_list>
#include <optional>
#include <string>
#include <vector>

#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/p3order/NodeOrder.h"
#include "layout/layered/p3order/counting/IInitializable.h"

namespace kavel::layered::p3order {

class GraphInfoHolder;

class LayerSweepTypeDecider final : public counting::IInitializable {
public:
    struct NodeInfo {
        std::int64_t connectedEdges = 0;
        std::int64_t hierarchicalInfluence = 0;
        std::int64_t randomInfluence = 0;

        void transfer(const NodeInfo& other) {
            connectedEdges += other.connectedEdges;
            hierarchicalInfluence += other.hierarchicalInfluence;
            randomInfluence += other.randomInfluence;
        }
        std::string description() const;
    };

    explicit LayerSweepTypeDecider(GraphInfoHolder& graphData);

    // Hooks of the graph info holder's walk.
    void initAtLayerLevel(int l, const NodeOrder& order);
    void initAtNodeLevel(int l, int n, const NodeOrder& order);

    // True for bottom-up, false for top-down.
    bool useBottomUp();
    // True when the graph goes bottom-up whatever it holds: its sweepiness
    // asks for it, it has no parent (`parent` null), or the parent's ports
    // are fixed or too few. False means its content has to decide.
    static bool bottomUpBeforeWalk(const LGraph& graph, LNode* parent);

    // The node's record by its layer id and id; a throwaway record for a
    // node those do not address.
    NodeInfo& nodeInfoFor(const LNode* node);
    const std::vector<std::vector<std::optional<NodeInfo>>>& nodeInfo() const { return nodeInfo_; }

private:
    void transferInfoToTarget(const NodeInfo& info, const LEdge* edge);
    void transferInfoTo(const NodeInfo& info, const LNode* node);
    void passOn(NodeInfo& info, LNode* node, std::int64_t& pathsToRandom, std::int64_t& pathsToHierarchical);
    bool fixedPortOrder() const;
    bool fewerThanTwoInOutEdges() const;
    static bool fixedPortOrderOf(const LNode* parent);
    static bool fewerThanTwoInOutEdgesOf(LNode* parent);
    std::optional<double> sweepiness() const;
    // The answer when the paths through the graph do not matter.
    std::optional<bool> answerWithoutPaths() const;

    std::vector<std::vector<std::optional<NodeInfo>>> nodeInfo_;
    GraphInfoHolder* graphData_;
    std::optional<bool> answer_;
    // Records handed out for nodes outside the order. A list keeps them in
    // place and, unlike a deque, costs nothing while empty: every graph of a
    // deep nesting has a decider.
    std::forward_list<NodeInfo> throwaway_;
};

}  // namespace kavel::layered::p3order
