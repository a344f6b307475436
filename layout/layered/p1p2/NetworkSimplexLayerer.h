// Layering by network simplex (the default): each connected component
// becomes a network-simplex problem whose solution keeps every edge at
// least one layer long and the weighted total length small; its layers,
// balanced, become the graph's layers. All components share the graph's
// layers from index 0 on.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/graph/NodeListNeighbours.h"
#include "layout/layered/networksimplex/NGraph.h"

namespace kavel::layered::p2layers {

class NetworkSimplexLayerer final : public ILayoutPhase {
public:
    std::optional<LayoutProcessorConfiguration> getLayoutProcessorConfiguration(const LGraph& graph) override;
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    // The iteration limit of a component's solve: the whole part of the
    // square root of its node count times the factor (saturating).
    static std::int64_t iterationLimit(std::size_t nodeCount, std::int64_t factor);

private:
    // Puts every node on layer 0 when no edge joins two nodes; answers
    // whether it did.
    bool layerUnlinked(LGraph& graph, IVazProgressMonitor& monitor);
    std::vector<std::vector<LNode*>> splitIntoComponents(const std::vector<LNode*>& nodes);
    // Pre-order over edges in both directions, on an explicit stack.
    void collectComponent(LNode* start);
    static double solverWeight(const LEdge& edge);
    void createSolverNodes(const std::vector<LNode*>& component, networksimplex::NGraph& graph);
    void buildSolverGraph(const std::vector<LNode*>& component, networksimplex::NGraph& graph);
    // The same split and build over a table made in one pass along the
    // list (the components land in tableComponents_); answers false, having
    // done nothing else, when an edge leads outside the list.
    bool splitByTable(const std::vector<LNode*>& nodes);
    void buildSolverGraphFromTable(const std::vector<LNode*>& component, networksimplex::NGraph& graph);
    void releaseTable();
    // Lays out a component whose solver edges form a tree as the solver
    // would, without building its graph; false, with nothing added, when
    // they do not.
    bool layerTree(const std::vector<LNode*>& component, std::vector<std::pair<LNode*, std::int64_t>>& solved);
    static constexpr std::uint32_t kUnlisted = std::numeric_limits<std::uint32_t>::max();
    struct OutgoingEdge {
        double weight;
        std::uint32_t source;
        std::uint32_t target;
    };
    NodeListNeighbours table_;
    // Each node's solver edges, from outgoingStart_[i].
    std::vector<std::uint32_t> outgoingStart_;
    std::vector<OutgoingEdge> outgoing_;
    std::vector<std::vector<LNode*>> tableComponents_;
    // Scratch of layerTree: each listed node's place in the component (from
    // 1; 0 outside it), the tree's edges by place, and the walk.
    std::vector<std::uint32_t> treePlace_;
    std::vector<std::uint32_t> treeStart_;
    std::vector<std::int64_t> treeFar_;
    std::vector<std::int64_t> treeLayer_;
    std::vector<std::uint32_t> treeStack_;

    std::vector<LNode*> componentNodes_;
    std::vector<char> nodeVisited_;
    // The solver node of each layerless node of the current component, by id.
    std::vector<networksimplex::NNode*> solverNodeOf_;
};

}  // namespace kavel::layered::p2layers
