// Phase 3 by layer sweeps: from one outer layer, a one-layer heuristic
// reorders each next layer against the one before it, then the sweep runs
// back, and so on while the crossings fall. The best order of every graph
// is kept as a snapshot and written back at the end. Under includeChildren
// it minimises every nested graph of the hierarchy in the same call, some on
// their own (bottom-up), others from inside their parent's sweeps.
//
// The same class serves as the greedy-switch processors between phases 3
// and 4.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "layout/engine/CoreEnums.h"
#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/driver/Random.h"
#include "layout/layered/options/LayeredEnums.h"
#include "layout/layered/p3order/CrossMinType.h"
#include "layout/layered/p3order/NodeOrder.h"

namespace kavel::layered::p3order {

class GraphInfoHolder;
class SweepCopy;

class LayerSweepCrossingMinimizer final : public ILayoutPhase, public IHierarchyAwareLayoutProcessor {
public:
    // The heuristic family a graph info holder is built for.
    enum class CrossMinType { BARYCENTER, MEDIAN, GREEDY_SWITCH, INTERACTIVE, NONE };

    LayerSweepCrossingMinimizer() : LayerSweepCrossingMinimizer(p3order::CrossMinType::BARYCENTER) {}
    explicit LayerSweepCrossingMinimizer(p3order::CrossMinType type);
    ~LayerSweepCrossingMinimizer() override;

    void process(LGraph& graph, IVazProgressMonitor& monitor) override;
    std::optional<LayoutProcessorConfiguration> getLayoutProcessorConfiguration(const LGraph& graph) override;

    static CrossMinType mapCrossMinType(p3order::CrossMinType type);

    p3order::CrossMinType crossMinType() const { return crossMinType_; }
    const std::vector<Ref<GraphInfoHolder>>& getGraphData() const { return graphInfoHolders_; }
    std::int64_t randomSeed() const { return randomSeed_; }
    // Whether graphs that no sweep can reorder get a settled holder (on by
    // default); off, every graph takes the full run, with the same result.
    void setSettlesLoneNodes(bool on) { settlesLoneNodes_ = on; }
    // Whether `graph` (the run's `root` or a graph nested in a node) is
    // settled: one node in each layer, each node's ports on sides of their
    // own in side order, every edge to a neighbouring layer with at most one
    // port of a node towards each neighbour (so no order has a crossing),
    // no nested graph under a node with ports, no external ports; minimised
    // by the barycenter heuristic or a greedy switch without model order, on
    // its own (a nested graph goes bottom-up at once and has a generator of
    // its own).
    bool settles(const LGraph& graph, bool root) const;

    // Parts of a run, open for tests.
    std::vector<GraphInfoHolder*> initialize(LGraph& rootGraph);
    std::int64_t minimizeCrossingsWithCounter(GraphInfoHolder& holder);
    double minimizeCrossingsNodePortOrderWithCounter(GraphInfoHolder& holder);
    void minimizeCrossingsNoCounter(GraphInfoHolder& holder);
    void compareDifferentRandomizedLayouts(GraphInfoHolder& holder);
    std::int64_t countCurrentNumberOfCrossings(GraphInfoHolder& holder);
    double countCurrentNumberOfCrossingsNodePortOrder(GraphInfoHolder& holder);
    bool sweepReducingCrossings(GraphInfoHolder& holder, bool forward, bool firstSweep);
    void setPortOrderOnParentGraph(GraphInfoHolder& holder);
    std::int64_t countModelOrderNodeChanges(LGraph& graph, const NodeOrder& order, options::OrderingStrategy strategy,
                                            options::GroupOrderStrategy groupStrategy);
    static std::int64_t countModelOrderPortChanges(const NodeOrder& order);

    // Orders the ports of a hierarchical node's outer side by the external-
    // port dummies in the nested graph's last (true, EAST) or first (false,
    // WEST) layer.
    static void sortPortsByDummyPositionsInLastLayer(std::span<LNode* const> outerLayer, LNode& node,
                                                     bool onRightMostLayer);
    static void sortPortsByDummyPositionsInLastLayer(const NodeOrder& order, LNode& node, bool onRightMostLayer);
    // The dummies of the node's inside-connected ports of the side, in
    // reading order, at most as many as the outer layer holds.
    static std::vector<LNode*> sortPortDummiesByPortPositions(LNode& node, const std::vector<LNode*>& outerLayer,
                                                              PortSide side);

private:
    enum class Strategy { NONE, COMPARE_RANDOMIZED, NO_COUNTER, WITH_COUNTER };
    // The orders of a holder's graph and of the nested graphs swept from
    // inside it, as they were before a run, with their crossing count.
    struct InitialOrders {
        std::vector<GraphInfoHolder*> holders;
        std::vector<Ref<SweepCopy>> snapshots;
        std::int64_t crossings = 0;
    };

    Strategy chooseMinimizingMethod(const std::vector<GraphInfoHolder*>& holders);
    void minimizeCrossings(const std::vector<GraphInfoHolder*>& holders, Strategy strategy);
    void run(Strategy strategy, GraphInfoHolder& holder);
    std::vector<GraphInfoHolder*> sweptGroup(GraphInfoHolder& holder) const;
    InitialOrders takeInitialOrders(GraphInfoHolder& holder);
    void restoreInitialOrders(const InitialOrders& initial, bool asBest);
    // Makes the initial snapshots the best orders themselves, without copies.
    void shareInitialOrdersAsBest(const InitialOrders& initial);
    // Saves the changed graphs' orders as the best. A best order that is one
    // of `keep`'s snapshots gets storage of its own rather than being
    // overwritten, unless `keep` is null.
    void saveAllNodeOrdersOfChangedGraphs(const InitialOrders* keep = nullptr);
    void setCurrentlyBestNodeOrders();
    void transferNodeAndPortOrdersToGraph();
    GraphInfoHolder* graphData(const LGraph* graph) const;
    bool setFirstLayerOrder(GraphInfoHolder& holder, bool forward);
    bool nextRandomBool();
    // One run: sweeps back and forth while the count (by the member given)
    // falls; the lowest count reached.
    template <class Count>
    Count minimizeWithCounter(GraphInfoHolder& holder, Count (LayerSweepCrossingMinimizer::*count)(GraphInfoHolder&));
    void markChanged(const GraphInfoHolder& holder);
    // Whether the holder's sweeps take the order they start from as they
    // go, as its currently best order (a flat graph alone in its run).
    bool takesSweepStart(const GraphInfoHolder& holder) const;
    void runSettled(GraphInfoHolder& holder, Strategy strategy);
    bool settlesNumbering(const LGraph& graph, bool root, std::vector<LGraph*>* nestedGraphs) const;

    std::vector<Ref<GraphInfoHolder>> graphInfoHolders_;
    // Per holder index: swept since the set was last emptied; and the
    // indices so marked, so that neither saving nor emptying walks every
    // holder of a deep hierarchy.
    std::vector<char> graphsWhoseNodeOrderChanged_;
    std::vector<std::size_t> changedGraphs_;
    // Scratch of sweptGroup: per holder, the epoch of the call that saw it.
    mutable std::vector<std::uint32_t> groupSeen_;
    mutable std::uint32_t groupEpoch_ = 0;
    // The holders a sweep is inside of carry the sweep's epoch: a run of one
    // sweep per graph of a deep hierarchy clears no array of the
    // hierarchy's size per sweep.
    std::vector<std::uint32_t> sweepOnStack_;
    // Per holder index: its place (from 1) in the list of the last initial
    // orders shared as the best; 0 when it had none.
    std::vector<std::size_t> initialIndex_;
    std::uint32_t sweepEpoch_ = 0;
    // Where a sweep takes the order it starts from (see takesSweepStart).
    SweepCopy* sweepStart_ = nullptr;
    Ref<Random> random_;
    std::int64_t randomSeed_ = 0;
    p3order::CrossMinType crossMinType_;
    bool settlesLoneNodes_ = true;
};

}  // namespace kavel::layered::p3order
