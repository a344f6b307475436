// Everything the layer sweep knows about one graph: its working node order,
// the snapshots of the best orders found, the heuristic, port distributor
// and crossing counter made for it, its port positions, and its place in a
// hierarchy (parent node and holder, nested graphs, and whether it is
// minimised on its own or from inside its parent's sweeps). Creating a
// holder also sets up all its parts in one walk over the graph.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/core/SharedIntArray.h"
#include "layout/layered/p3order/CrossMinType.h"
#include "layout/layered/p3order/LayerSweepCrossingMinimizer.h"
#include "layout/layered/p3order/NodeOrder.h"
#include "layout/layered/p3order/PortAdjacency.h"
#include "layout/layered/p3order/counting/IInitializable.h"

namespace kavel::layered::p3order {

namespace counting {
class AllCrossingsCounter;
}
class ICrossingMinimizationHeuristic;
class ISweepPortDistributor;
class LayerSweepTypeDecider;
class SweepCopy;

class GraphInfoHolder final : public counting::IInitializable {
public:
    // `holders` are the holders made so far, indexed by graph id; they let
    // the new holder find its parent graph's holder.
    GraphInfoHolder(LGraph& graph, LayerSweepCrossingMinimizer::CrossMinType family,
                    const std::vector<Ref<GraphInfoHolder>>& holders, CrossMinType type);
    // A graph that no sweep can reorder (see
    // `LayerSweepCrossingMinimizer::settles`: one node per layer, ports that
    // no distributor moves, no crossings): the holder keeps only the graph's
    // place in the hierarchy and makes no node order, heuristic, distributor
    // or counter. The minimiser's look that found it settled numbered its
    // layers, nodes and ports as the full holder's walk does and listed its
    // nested graphs in walk order; the holder draws from the graph's
    // generator what the full holder draws.
    struct Settled {
        std::vector<LGraph*> childGraphs;
    };
    GraphInfoHolder(LGraph& graph, LayerSweepCrossingMinimizer::CrossMinType family,
                    const std::vector<Ref<GraphInfoHolder>>& holders, CrossMinType type, Settled);
    ~GraphInfoHolder() override;

    LGraph& lGraph() const { return *graph_; }
    NodeOrder& currentNodeOrder() { return currentNodeOrder_; }
    const NodeOrder& currentNodeOrder() const { return currentNodeOrder_; }
    void setCurrentNodeOrder(NodeOrder order) { currentNodeOrder_ = std::move(order); }

    SweepCopy* currentlyBestNodeAndPortOrder() const { return currentlyBest_.get(); }
    void setCurrentlyBestNodeAndPortOrder(Ref<SweepCopy> copy);
    SweepCopy* bestNodeNPortOrder() const { return best_.get(); }
    void setBestNodeNPortOrder(Ref<SweepCopy> copy);
    // The currently best snapshot for a deterministic heuristic, else the best.
    SweepCopy* getBestSweep() const;

    counting::AllCrossingsCounter& crossCounter() const { return *crossingsCounter_; }
    // Builds the table of the graph's port edges that the counter, the
    // heuristic and the port distributor read; called once every graph of
    // the run has its ports numbered.
    void buildPortAdjacency();
    ICrossingMinimizationHeuristic& crossMinimizer() const { return *crossMinimizer_; }
    ISweepPortDistributor& portDistributor() const { return *portDistributor_; }
    LayerSweepTypeDecider& layerSweepTypeDecider();

    // The first layer's node of a settled holder's graph (null for a full
    // holder), the graph's layer count, and the graph's generator.
    LNode* settledNode() const { return settledNode_; }
    std::size_t settledLayers() const { return settledLayers_; }
    Random* settledRandom() const { return settledRandom_.get(); }
    // Whether a settled holder's run left a best order to write back.
    bool settledWithBest() const { return settledWithBest_; }
    void setSettledWithBest(bool value) { settledWithBest_ = value; }

    // True: minimised on its own, never entered by its parent's sweeps.
    bool dontSweepInto() const { return useBottomUp_; }
    bool hasParent() const { return hasParent_; }
    // The parent node, or a throwaway node of an empty graph when there is
    // none, so that callers can work on it without effect on the layout.
    LNode* parent();
    GraphInfoHolder* parentGraphData() const { return parentGraphData_; }
    const std::vector<LGraph*>& childGraphs() const { return childGraphs_; }
    bool hasExternalPorts() const { return hasExternalPorts_; }
    const Ref<SharedIntArray>& portPositions() const { return portPositions_; }
    std::int64_t nPorts() const { return nPorts_; }
    CrossMinType originalCrossMinType() const { return originalCrossMinType_; }
    // The holder's index among its minimiser's holders (its graph's id).
    int index() const { return index_; }

    // Gives back the orders, snapshots, heuristic, distributor, counter and
    // tables once the minimiser has written the orders to the graph: only
    // the graph and the flags stay. Nothing may ask for the parts afterwards.
    void releaseSweepState();

    // Hooks of the walk.
    void initAtNodeLevel(int l, int n, const NodeOrder& order);
    std::int64_t initAtPortLevel();
    void initAfterTraversal();

    std::string description() const;

private:
    // Finds the node that holds this graph and the holder of its graph.
    void linkParent(const std::vector<Ref<GraphInfoHolder>>& holders);
    void initializeByTraversal();

    LGraph* graph_;
    NodeOrder currentNodeOrder_;
    Ref<SweepCopy> currentlyBest_;
    Ref<SweepCopy> best_;
    Ref<SharedIntArray> portPositions_;
    bool useBottomUp_ = false;
    std::vector<LGraph*> childGraphs_;
    bool hasExternalPorts_ = false;
    bool hasParent_ = false;
    GraphInfoHolder* parentGraphData_ = nullptr;
    LNode* parent_ = nullptr;
    Ref<LayerSweepTypeDecider> layerSweepTypeDecider_;
    Ref<ICrossingMinimizationHeuristic> crossMinimizer_;
    Ref<ISweepPortDistributor> portDistributor_;
    Ref<counting::AllCrossingsCounter> crossingsCounter_;
    Ref<PortAdjacency> portAdjacency_;
    std::int64_t nPorts_ = 0;
    CrossMinType originalCrossMinType_;
    int index_ = 0;
    std::shared_ptr<LGraph> throwawayGraph_;
    LNode* settledNode_ = nullptr;
    std::size_t settledLayers_ = 0;
    Ref<Random> settledRandom_;
    bool settledWithBest_ = false;
};

}  // namespace kavel::layered::p3order
