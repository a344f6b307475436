/*
 * Builds the state that crossing minimisation keeps for one graph, in a full or a settled form.
 * The full constructor copies the graph's layers into a working node order, makes a counter, a
 * heuristic and a port distributor for the requested family, and sets them up in one walk over
 * layers, nodes, ports and edges. The settled constructor stores little more than the hierarchy
 * links. A parent graph's holder is looked up by graph id, so it has to exist before its
 * children's holders. Afterwards buildPortAdjacency hands one shared table to the parts that can
 * read it, and releaseSweepState drops those parts at the end.
 */
#include "layout/layered/p3order/GraphInfoHolder.h"

#include "layout/core/Cancellation.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/p3order/BarycenterHeuristic.h"
#include "layout/layered/p3order/ForsterConstraintResolver.h"
#include "layout/layered/p3order/GreedyPortDistributor.h"
#include "layout/layered/p3order/LayerPrefetch.h"
#include "layout/layered/p3order/LayerSweepTypeDecider.h"
#include "layout/layered/p3order/LayerTotalPortDistributor.h"
#include "layout/layered/p3order/MedianHeuristic.h"
#include "layout/layered/p3order/ModelOrderBarycenterHeuristic.h"
#include "layout/layered/p3order/NodeRelativePortDistributor.h"
#include "layout/layered/p3order/SweepCopy.h"
#include "layout/layered/p3order/counting/AllCrossingsCounter.h"
#include "layout/layered/p3order/greedyswitch/GreedySwitchHeuristic.h"

namespace kavel::layered::p3order {

using intermediate::greedyswitch::GreedySwitchHeuristic;
using options::GraphProperties;
using options::InternalProperties;
using options::LayeredOptions;

// The parent graph's id is used as an index into the holders made so far. With two holders, id 1
// finds holders[1], while id 2 leaves parentGraphData_ null although hasParent_ is true. The
// pointer is not owning, so the parent's holder has to outlive its use here.
void GraphInfoHolder::linkParent(const std::vector<Ref<GraphInfoHolder>>& holders) {
    parent_ = graph_->parentNode();
    hasParent_ = parent_ != nullptr;
    if (!parent_) return;
    const LGraph* parentGraph = parent_->getGraph();
    if (parentGraph && parentGraph->id >= 0 && static_cast<std::uint64_t>(parentGraph->id) < holders.size()) {
        parentGraphData_ = holders[static_cast<std::size_t>(parentGraph->id)].get();
    }
}

// The index is the number of holders before this one, so the caller has to append the new holder
// at exactly that position. The order of the body matters: the counter and the barycenter parts
// are built from currentNodeOrder_, and the walk needs every part in place.
GraphInfoHolder::GraphInfoHolder(LGraph& graph, LayerSweepCrossingMinimizer::CrossMinType family,
                                 const std::vector<Ref<GraphInfoHolder>>& holders, CrossMinType type)
    : graph_(&graph), originalCrossMinType_(type), index_(static_cast<int>(holders.size())) {
    currentNodeOrder_ = graph.toNodeArray();
    linkParent(holders);
    hasExternalPorts_ = graph.typedValue(InternalProperties::GRAPH_PROPERTIES)
                            .value_or(EnumSet<GraphProperties>{})
                            .contains(GraphProperties::EXTERNAL_PORTS);
    crossingsCounter_ = makeRef<counting::AllCrossingsCounter>(currentNodeOrder_);
    Ref<Random> random = graph.typedValue(InternalProperties::RANDOM).value_or(nullptr);
    const bool forceNodeModelOrder =
        graph.typedValue(LayeredOptions::CROSSING_MINIMIZATION_FORCE_NODE_MODEL_ORDER).value_or(false);

    if (family == LayerSweepCrossingMinimizer::CrossMinType::GREEDY_SWITCH) {
        portDistributor_ = makeRef<GreedyPortDistributor>();
        // The heuristic receives this holder while it is still under construction. At this point
        // the node order, parent link, external port flag and counter are set, but the nested
        // graphs, port count and port positions are not.
        crossMinimizer_ = makeRef<GreedySwitchHeuristic>(originalCrossMinType_, *this);
    } else {
        const int layers = static_cast<int>(currentNodeOrder_.size());
        // One random bit picks the distributor kind: 1 gives the node-relative one, 0 the
        // layer-total one, and a graph without a generator gets the node-relative one. The draw
        // also advances the generator, so moving or dropping it changes every later random choice
        // taken from it.
        const bool nodeRelative = !random || random->nextBits(1) == 1;
        Ref<AbstractBarycenterPortDistributor> distributor(
            nodeRelative ? static_cast<AbstractBarycenterPortDistributor*>(new NodeRelativePortDistributor(layers))
                         : new LayerTotalPortDistributor(layers));
        // The barycenter heuristics below receive this same object, so port state set through
        // portDistributor_ is also what the heuristic sees.
        portDistributor_ = distributor;
        if (family == LayerSweepCrossingMinimizer::CrossMinType::BARYCENTER) {
            auto resolver = makeRef<ForsterConstraintResolver>(currentNodeOrder_);
            if (forceNodeModelOrder) {
                crossMinimizer_ =
                    makeRef<ModelOrderBarycenterHeuristic>(resolver, random, distributor, currentNodeOrder_);
            } else {
                crossMinimizer_ = makeRef<BarycenterHeuristic>(resolver, random, distributor, currentNodeOrder_);
            }
        } else {
            crossMinimizer_ = makeRef<MedianHeuristic>(random);
        }
    }
    // The walk feeds the decider its records, so the question on the next line can only be asked
    // after it.
    initializeByTraversal();
    useBottomUp_ = layerSweepTypeDecider().useBottomUp();
    // The decider's records (one per node) answer only that question.
    layerSweepTypeDecider_ = nullptr;
}

// The graph needs at least one layer and a node in its first layer, because both are read without
// a test. The nested graphs come from the caller, since no walk runs here to collect them.
GraphInfoHolder::GraphInfoHolder(LGraph& graph, LayerSweepCrossingMinimizer::CrossMinType family,
                                 const std::vector<Ref<GraphInfoHolder>>& holders, CrossMinType type, Settled settled)
    : graph_(&graph),
      childGraphs_(std::move(settled.childGraphs)),
      originalCrossMinType_(type),
      index_(static_cast<int>(holders.size())) {
    linkParent(holders);
    settledNode_ = graph.layers().front()->nodes().front();
    settledLayers_ = graph.layers().size();
    // The full holder of a barycenter heuristic draws its port
    // distributor's kind; a greedy switch draws nothing from the graph's.
    if (family == LayerSweepCrossingMinimizer::CrossMinType::BARYCENTER) {
        settledRandom_ = graph.typedValue(InternalProperties::RANDOM).value_or(nullptr);
        if (settledRandom_) settledRandom_->nextBits(1);
    }
    // There is no node order or heuristic here for a parent's sweep to work on, so the flag that
    // keeps such sweeps out is set without asking a decider.
    useBottomUp_ = true;
}

// Defined here, where the part types that the header only forward-declares are complete.
GraphInfoHolder::~GraphInfoHolder() = default;

void GraphInfoHolder::buildPortAdjacency() {
    // A graph without ports (each level of a deep nesting) keeps no table,
    // and neither does a settled graph, which nothing sweeps or counts.
    // The walk counted the ports the order's nodes list, and nothing has
    // changed the order or the port lists since.
    if (nPorts_ == 0 || settledNode_) return;
    portAdjacency_ = makeRef<PortAdjacency>();
    portAdjacency_->build(currentNodeOrder_, static_cast<std::size_t>(nPorts_));
    // Port lists are reordered only by this graph's distributor in a flat
    // graph; in a hierarchy the sweeps also order a parent node's ports from
    // its nested graph, so the side lists are kept for flat graphs alone.
    if (!hasParent_ && childGraphs_.empty()) portAdjacency_->buildSides(currentNodeOrder_);
    // The casts below find out which parts this family made. A greedy switch run passes the table
    // to its heuristic and the greedy distributor, whereas a median run passes it only to the
    // barycenter distributor, besides the counter.
    crossingsCounter_->usePortAdjacency(portAdjacency_);
    if (auto* barycenter = dynamic_cast<BarycenterHeuristic*>(crossMinimizer_.get())) {
        barycenter->usePortAdjacency(portAdjacency_);
    }
    if (auto* distributor = dynamic_cast<AbstractBarycenterPortDistributor*>(portDistributor_.get())) {
        distributor->usePortAdjacency(portAdjacency_);
    }
    if (auto* greedySwitch = dynamic_cast<GreedySwitchHeuristic*>(crossMinimizer_.get())) {
        greedySwitch->usePortAdjacency(portAdjacency_);
    }
    if (auto* greedy = dynamic_cast<GreedyPortDistributor*>(portDistributor_.get())) {
        greedy->usePortAdjacency(portAdjacency_);
    }
}

void GraphInfoHolder::releaseSweepState() {
    // Swapping with an empty temporary gives the memory back at once; clear() would keep the
    // capacity.
    NodeOrder().swap(currentNodeOrder_);
    currentlyBest_ = nullptr;
    best_ = nullptr;
    portPositions_ = nullptr;
    layerSweepTypeDecider_ = nullptr;
    crossMinimizer_ = nullptr;
    portDistributor_ = nullptr;
    crossingsCounter_ = nullptr;
    portAdjacency_ = nullptr;
    throwawayGraph_.reset();
}

void GraphInfoHolder::setCurrentlyBestNodeAndPortOrder(Ref<SweepCopy> copy) {
    currentlyBest_ = std::move(copy);
}

void GraphInfoHolder::setBestNodeNPortOrder(Ref<SweepCopy> copy) {
    best_ = std::move(copy);
}

SweepCopy* GraphInfoHolder::getBestSweep() const {
    // Settled and released holders have no heuristic to ask, so they report no sweep.
    if (!crossMinimizer_) return nullptr;
    return crossMinimizer_->isDeterministic() ? currentlyBest_.get() : best_.get();
}

// Made on first use, which is during the walk, so the hooks and the later question reach the same
// decider. The constructor then drops it, and a call after that would make a new one without any
// of the walk's records.
LayerSweepTypeDecider& GraphInfoHolder::layerSweepTypeDecider() {
    if (!layerSweepTypeDecider_) layerSweepTypeDecider_ = makeRef<LayerSweepTypeDecider>(*this);
    return *layerSweepTypeDecider_;
}

// Without a real parent, each call creates another node in the same throwaway graph, so two calls
// do not return the same node.
LNode* GraphInfoHolder::parent() {
    if (parent_) return parent_;
    if (!throwawayGraph_) throwawayGraph_ = LGraph::create();
    return LNode::create(*throwawayGraph_);
}

// Nested graphs are appended in walk order, layer by layer. Nothing removes duplicates, so a
// second walk would list them twice. Indices outside the order are ignored.
void GraphInfoHolder::initAtNodeLevel(int l, int n, const NodeOrder& order) {
    if (l < 0 || static_cast<std::size_t>(l) >= order.size()) return;
    const auto& layer = order[static_cast<std::size_t>(l)];
    if (n < 0 || static_cast<std::size_t>(n) >= layer.size()) return;
    if (LGraph* nested = layer[static_cast<std::size_t>(n)]->getNestedGraph()) childGraphs_.push_back(nested);
}

// Returns the count including this port, so the first port yields 1.
std::int64_t GraphInfoHolder::initAtPortLevel() {
    return ++nPorts_;
}

// Has to follow the last port of the walk, because the final count fixes the array's length: three
// ports give three zeros.
void GraphInfoHolder::initAfterTraversal() {
    portPositions_ = SharedIntArray::repeating(0, static_cast<std::size_t>(nPorts_));
}

// Parts that the chosen family did not make come out of the casts as null and are skipped. Within
// the walk, a layer's hooks run before those of its nodes, a node's before those of its ports, and
// a port's before those of its edges.
void GraphInfoHolder::initializeByTraversal() {
    auto* barycenterDistributor = dynamic_cast<AbstractBarycenterPortDistributor*>(portDistributor_.get());
    auto* greedyDistributor = dynamic_cast<GreedyPortDistributor*>(portDistributor_.get());
    auto* barycenter = dynamic_cast<BarycenterHeuristic*>(crossMinimizer_.get());
    ForsterConstraintResolver* resolver = barycenter ? barycenter->constraintResolver().get() : nullptr;
    auto* greedySwitch = dynamic_cast<GreedySwitchHeuristic*>(crossMinimizer_.get());
    counting::AllCrossingsCounter& counter = *crossingsCounter_;
    LayerSweepTypeDecider& decider = layerSweepTypeDecider();
    const NodeOrder& order = currentNodeOrder_;

    for (std::size_t li = 0; li < order.size(); ++li) {
        const int l = static_cast<int>(li);
        // The walk's edges end at the next layer's ports: the layers ahead
        // are fetched as the sweeps fetch them (hints only).
        prefetch::ahead(order, l, 1);
        decider.initAtLayerLevel(l, order);
        if (barycenter) {
            if (resolver) resolver->initAtLayerLevel(l, order);
            barycenter->initAtLayerLevel(l, order);
        }
        if (greedySwitch) greedySwitch->initAtLayerLevel(l, order);
        for (std::size_t ni = 0; ni < order[li].size(); ++ni) {
            // Checked at each node rather than each layer, so one very large layer does not delay
            // a cancel request until its end.
            cancellationPoint();
            const int n = static_cast<int>(ni);
            LNode* node = order[li][ni];
            initAtNodeLevel(l, n, order);
            counter.initAtNodeLevel(l, n, order);
            decider.initAtNodeLevel(l, n, order);
            if (barycenterDistributor) barycenterDistributor->initAtNodeLevel(l, n, order);
            if (greedyDistributor) greedyDistributor->initAtNodeLevel(l, n, order);
            if (resolver) resolver->initAtNodeLevel(node, true);
            for (std::size_t pi = 0; pi < node->ports().size(); ++pi) {
                const int p = static_cast<int>(pi);
                LPort* port = node->ports()[pi];
                initAtPortLevel();
                counter.initAtPortLevel(l, n, p, order);
                if (barycenterDistributor) barycenterDistributor->initAtPortLevel(l, n, p, order);
                if (greedySwitch) greedySwitch->initAtPortLevel(l, n, p, order);
                // The edge index runs on from incoming to outgoing edges: with two incoming and
                // one outgoing edge, the incoming ones get 0 and 1 and the outgoing one gets 2.
                int e = 0;
                for (const LEdge* edge : port->incomingEdges()) counter.initAtEdgeLevel(l, n, p, e++, edge, order);
                for (const LEdge* edge : port->outgoingEdges()) counter.initAtEdgeLevel(l, n, p, e++, edge, order);
            }
        }
    }
    // The closing hooks need the final totals. This holder goes first, so portPositions_ already
    // exists when the greedy switch heuristic, which was given this holder, finishes its own
    // setup.
    initAfterTraversal();
    counter.initAfterTraversal();
    if (barycenterDistributor) barycenterDistributor->initAfterTraversal();
    if (greedyDistributor) greedyDistributor->initAfterTraversal();
    if (barycenter) barycenter->initAfterTraversal();
    if (greedySwitch) greedySwitch->initAfterTraversal();
}

// Layers follow each other without a separator, as in [a, b][c]. After releaseSweepState the
// result is empty.
std::string GraphInfoHolder::description() const {
    std::string text;
    for (const auto& layer : currentNodeOrder_) {
        text += "[";
        for (std::size_t i = 0; i < layer.size(); ++i) {
            if (i > 0) text += ", ";
            text += layer[i]->toString();
        }
        text += "]";
    }
    return text;
}

}  // namespace kavel::layered::p3order
