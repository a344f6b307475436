// Node placement as one integer optimisation problem for the network-simplex
// solver: an auxiliary node's layer stands for a y coordinate; separation
// edges keep each layer's nodes apart in order, and every edge between two
// layers becomes an extra node whose two auxiliary edges cost its weight
// times the vertical offset of its ends. Flexible nodes may move their ports
// and grow; with straight edges favoured, long chains weigh more and
// two-edge chains are straightened after solving.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/graph/LGraphElement.h"
#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/networksimplex/NGraph.h"
#include "layout/layered/options/Spacings.h"

namespace kavel::layered::p4nodes {

class NetworkSimplexPlacer final : public ILayoutPhase {
public:
    using NGraph = networksimplex::NGraph;
    using NNode = networksimplex::NNode;
    using NEdge = networksimplex::NEdge;

    // Coordinates and sizes become layers within this range, so that sums of
    // layers and deltas in the solver cannot overflow.
    static constexpr std::int64_t LAYER_LIMIT = std::int64_t{1} << 40;

    struct NodeRep {
        LNode* origin = nullptr;
        NNode* head = nullptr;
        NNode* tail = nullptr;
        bool isFlexible = false;
    };
    struct EdgeRep {
        LEdge* origin = nullptr;
        NEdge* left = nullptr;
        NEdge* right = nullptr;
        // Source anchor y minus target anchor y in the solution.
        std::int64_t offset() const;
    };
    struct Path {
        std::vector<LEdge*> edges;
        // Puts a two-edge path in walking order (first edge into the middle node).
        void orient();
        bool touchesLongEdgeDummy() const;
    };

    void process(LGraph& graph, IVazProgressMonitor& monitor) override;
    std::optional<LayoutProcessorConfiguration> getLayoutProcessorConfiguration(const LGraph& graph) override;

    // The layer a coordinate rounds to (halves away from zero), clamped to
    // the layer range; NaN gives 0.
    static std::int64_t toLayer(double value);
    static std::int64_t slack(const NEdge& edge);
    bool isFlexibleNode(const LNode* node) const;

    // State of the current run (empty outside one).
    LGraph* lGraph = nullptr;
    Ref<options::Spacings> spacings;
    std::unique_ptr<NGraph> nGraph;
    std::vector<NodeRep> nodeReps;  // origin null: none
    std::vector<EdgeRep> edgeReps;  // origin null: none
    ElementMap<LPort, NNode*> portMap;
    std::int64_t nodeCount = 0;
    std::int64_t edgeCount = 0;
    std::vector<std::int64_t> nodeState;
    std::vector<Path> twoPaths;
    std::vector<char> crossing;
    std::vector<NEdge*> flexibleWhereSpacePermitsEdges;

    // Steps before solving, in order: numbering and port rounding, the
    // auxiliary graph, north/south and in-layer edges, the straight-edge
    // preparation when asked for, and the join of its parts. Public so that
    // the problem can be inspected before it is solved.
    void buildAuxiliaryProblem(LGraph& graph);
    void preprocess();
    void buildInitialAuxiliaryGraph();
    void transformNodes(const Layer& layer);
    NodeRep transformNonFlexibleNode(LNode* node);
    NodeRep transformFlexibleNode(LNode* node);
    void transformFlexiblePorts(const std::vector<LPort*>& ports, const NodeRep& rep);
    void transformEdges();
    void transformEdge(LEdge* edge);
    void attachNorthSouthDummies();
    void insertInLayerEdgeAuxiliaryEdges();
    void insertGlobalSourceAndSink();
    void applyPositions();
    void cleanup();

    void prepareEdgeStraightening();
    void markCrossings();
    void markCrossingsBetween(const Layer& left, const Layer& right);
    std::vector<Path> collectPaths();
    void extendPath(LEdge* edge, LNode* from, Path& path);
    void straightenTwoPaths();
    bool straightenTwoPath(const Path& path, bool postpone);

    // The solver's iteration limit of the problem built last.
    std::int64_t iterationLimit() const { return iterationLimit_; }
    static double edgeWeight(const LEdge& edge);
    static double edgeWeightFactor(const LEdge& edge);
    // The node's (edge's) representation when it is one of this run, else null.
    NodeRep* repOf(const LNode* node);
    EdgeRep* repOf(const LEdge* edge);

private:
    void solve(std::int64_t iterationLimit, IVazProgressMonitor& monitor);
    NNode* createNNode(Object* origin, const char* type, std::int64_t layer);
    NEdge* createNEdge(NNode* source, NNode* target, double weight, std::int64_t delta);
    double inLayerSpacing(const LNode& a, const LNode& b) const;

    bool straighten_ = false;
    std::int64_t iterationLimit_ = 1;
};

}  // namespace kavel::layered::p4nodes
