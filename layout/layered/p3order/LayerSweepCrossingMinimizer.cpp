#include "layout/layered/p3order/LayerSweepCrossingMinimizer.h"
#include "layout/core/Cancellation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "layout/layered/graph/GraphMarks.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/intermediate/preserveorder/ModelOrderNodeComparator.h"
#include "layout/layered/intermediate/preserveorder/ModelOrderPortComparator.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/p3order/AbstractBarycenterPortDistributor.h"
#include "layout/layered/p3order/GraphInfoHolder.h"
#include "layout/layered/p3order/ICrossingMinimizationHeuristic.h"
#include "layout/layered/p3order/ISweepPortDistributor.h"
#include "layout/layered/p3order/LayerPrefetch.h"
#include "layout/layered/p3order/LayerSweepTypeDecider.h"
#include "layout/layered/p3order/OrderingSupport.h"
#include "layout/layered/p3order/SweepCopy.h"
#include "layout/layered/p3order/counting/AllCrossingsCounter.h"

namespace kavel::layered::p3order {

using options::GroupOrderStrategy;
using options::InternalProperties;
using options::LayeredOptions;
using options::OrderingStrategy;

namespace {

const Property<bool> FIRST_TRY_WITH_INITIAL_ORDER("org.kavel.vaz.layered.firstTryWithInitialOrder");
const Property<bool> SECOND_TRY_WITH_INITIAL_ORDER("org.kavel.vaz.layered.secondTryWithInitialOrder");

// A sweep strategy whose heuristic reports improvements stops once a round
// changes nothing; this bound ends rounds that would undo each other.
constexpr int maxRoundsWithoutCounter = 100;

bool storedTrue(const LGraph& graph, const Property<bool>& key) {
    return graph.typedValue(key).value_or(false);
}

OrderingStrategy orderingStrategyOf(const LGraph& graph) {
    return graph.typedValue(LayeredOptions::CONSIDER_MODEL_ORDER_STRATEGY).value_or(OrderingStrategy::NONE);
}

// The thoroughness as an integer: a floating value counts by its integer
// part; anything else (or a value out of range) counts as not set.
std::optional<std::int64_t> integerOption(const LGraph& graph, const IProperty& key) {
    const Value value = graph.propertyValueById(key.id());
    if (value.kind() == ValueKind::Double) {
        const double d = std::trunc(value.doubleValue());
        if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18) return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    return value.as<std::int64_t>();
}

bool isExternalPortDummy(const LNode* node) {
    return node->getType() == NodeType::externalPort;
}

bool isHierarchical(const LPort* port) {
    return port->typedValue(InternalProperties::INSIDE_CONNECTIONS).value_or(false);
}

LNode* dummyNodeFor(const LPort* port) {
    return port->typedObjectValue<LNode>(InternalProperties::PORT_DUMMY);
}

LPort* originPort(const LNode* node) {
    return node->typedObjectValue<LPort>(InternalProperties::ORIGIN);
}

int firstIndex(bool forward, std::size_t count) {
    return forward ? 0 : static_cast<int>(count) - 1;
}

int next(bool forward) {
    return forward ? 1 : -1;
}

bool isNotEnd(std::size_t count, int index, bool forward) {
    return forward ? index < static_cast<int>(count) : index >= 0;
}

PortSide sideOpposedSweepDirection(bool forward) {
    return forward ? PortSide::WEST : PortSide::EAST;
}

bool isOnEndOfSweepSide(const LPort* port, bool forward) {
    return port->getSide() == (forward ? PortSide::EAST : PortSide::WEST);
}

// The walks over a graph of one node per layer go from layer to node to
// port to edge, each step a wait for memory on a long graph. Fetching each
// layer ahead one step of that chain per layer (the step reads only what the
// step before fetched) lets the waits overlap. A layer of other than one
// node is fetched no further than its node list: the look ends there. Only
// hints: the walk reads and writes the same.
void fetchLoneNodeLayersAhead(const std::vector<Layer*>& layers, std::size_t l, bool withEdges) {
    const std::size_t count = layers.size();
    auto loneNode = [&](std::size_t k) -> const LNode* {
        if (k >= count) return nullptr;
        const auto& nodes = layers[k]->nodes();
        return nodes.size() == 1 ? nodes.front() : nullptr;
    };
    // A few layers between the steps: a layer's own walk is short next to a
    // wait for memory.
    if (l + 32 < count) prefetch::object(layers[l + 32], sizeof(Layer));
    if (l + 26 < count) prefetch::line(layers[l + 26]->nodes().data());
    if (const LNode* node = loneNode(l + 20)) prefetch::object(node, sizeof(LNode));
    if (const LNode* node = loneNode(l + 14)) prefetch::line(node->ports().data());
    if (!withEdges) return;
    if (const LNode* node = loneNode(l + 10)) {
        for (const LPort* port : node->ports()) prefetch::object(port, sizeof(LPort));
    }
    if (const LNode* node = loneNode(l + 6)) {
        for (const LPort* port : node->ports()) {
            prefetch::line(port->incomingEdges().data());
            prefetch::line(port->outgoingEdges().data());
        }
    }
    if (const LNode* node = loneNode(l + 3)) {
        for (const LPort* port : node->ports()) {
            for (const LEdge* edge : port->outgoingEdges()) prefetch::object(edge, sizeof(LEdge));
        }
    }
}

}  // namespace

LayerSweepCrossingMinimizer::LayerSweepCrossingMinimizer(p3order::CrossMinType type) : crossMinType_(type) {}

LayerSweepCrossingMinimizer::~LayerSweepCrossingMinimizer() = default;

LayerSweepCrossingMinimizer::CrossMinType LayerSweepCrossingMinimizer::mapCrossMinType(p3order::CrossMinType type) {
    switch (type) {
        case p3order::CrossMinType::BARYCENTER:
            return CrossMinType::BARYCENTER;
        case p3order::CrossMinType::ONE_SIDED_GREEDY_SWITCH:
        case p3order::CrossMinType::TWO_SIDED_GREEDY_SWITCH:
            return CrossMinType::GREEDY_SWITCH;
        case p3order::CrossMinType::MEDIAN:
            return CrossMinType::MEDIAN;
    }
    return CrossMinType::BARYCENTER;
}

std::optional<LayoutProcessorConfiguration> LayerSweepCrossingMinimizer::getLayoutProcessorConfiguration(
    const LGraph& graph) {
    (void)graph;
    return crossingMinimizerProcessors(true);
}

void LayerSweepCrossingMinimizer::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.begin("Minimize Crossings " + std::string(toString(crossMinType_)), 1);
    const auto& layers = graph.layers();
    const bool empty =
        layers.empty() || std::all_of(layers.begin(), layers.end(), [](const Layer* l) { return l->nodes().empty(); });
    const bool singleNode = layers.size() == 1 && layers.front()->nodes().size() == 1;
    const bool hierarchical =
        graph.typedValue(LayeredOptions::HIERARCHY_HANDLING) == HierarchyHandling::includeChildren;
    if (empty || (singleNode && !hierarchical)) {
        monitor.done();
        return;
    }
    const std::vector<GraphInfoHolder*> sweepList = initialize(graph);
    minimizeCrossings(sweepList, chooseMinimizingMethod(sweepList));
    transferNodeAndPortOrdersToGraph();
    // The minimiser lives as long as the whole layout: what it built per
    // graph is given back now rather than at the layout's end.
    for (const Ref<GraphInfoHolder>& holder : graphInfoHolders_) holder->releaseSweepState();
    monitor.done();
}

std::vector<GraphInfoHolder*> LayerSweepCrossingMinimizer::initialize(LGraph& rootGraph) {
    graphInfoHolders_.clear();
    random_ = rootGraph.typedValue(InternalProperties::RANDOM).value_or(nullptr);
    randomSeed_ = 0;
    if (random_) {
        const auto high = static_cast<std::uint64_t>(random_->nextBits(32));
        const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(random_->nextBits(32)));
        // Wraps modulo 2^64 in the one case that leaves the signed range.
        randomSeed_ =
            static_cast<std::int64_t>((high << 32) + static_cast<std::uint64_t>(static_cast<std::int64_t>(low)));
    }
    std::vector<LGraph*> graphs{&rootGraph};
    // A graph listed twice (nested in itself or in two nodes) gets one holder.
    GraphMarks discovered(rootGraph);
    std::vector<GraphInfoHolder*> sweepList;
    for (std::size_t i = 0; i < graphs.size(); ++i) {
        LGraph* graph = graphs[i];
        graph->id = static_cast<std::int64_t>(i);
        GraphInfoHolder::Settled settled;
        auto holder =
            settlesNumbering(*graph, i == 0, &settled.childGraphs)
                ? makeRef<GraphInfoHolder>(*graph, mapCrossMinType(crossMinType_), graphInfoHolders_, crossMinType_,
                                           std::move(settled))
                : makeRef<GraphInfoHolder>(*graph, mapCrossMinType(crossMinType_), graphInfoHolders_, crossMinType_);
        for (LGraph* child : holder->childGraphs()) {
            if (child && discovered.mark(*child)) graphs.push_back(child);
        }
        graphInfoHolders_.push_back(holder);
        if (holder->dontSweepInto()) sweepList.push_back(holder.get());
    }
    // Every graph's ports are numbered now: the tables the sweeps read can
    // be built.
    for (const Ref<GraphInfoHolder>& holder : graphInfoHolders_) holder->buildPortAdjacency();
    // Each holder went to the front of the list: the last found comes first.
    std::reverse(sweepList.begin(), sweepList.end());
    graphsWhoseNodeOrderChanged_.assign(graphInfoHolders_.size(), 0);
    changedGraphs_.clear();
    groupSeen_.assign(graphInfoHolders_.size(), 0);
    groupEpoch_ = 0;
    return sweepList;
}

bool LayerSweepCrossingMinimizer::settles(const LGraph& graph, bool root) const {
    return settlesNumbering(graph, root, nullptr);
}

// With `nestedGraphs` given, the walk also numbers each layer that passed its
// look as the settled holder numbers it (the layer its index, the node 0,
// the ports one count in walk order) and lists the nested graphs, so that
// the holder needs no walk of its own. A graph found unsettled part way
// keeps the numbers of the layers before: they are the numbers the full
// holder's walk writes there too (one node per layer, layers and ports
// counted in the same order), and that walk reads a layer's, node's or
// port's number only after writing it.
bool LayerSweepCrossingMinimizer::settlesNumbering(const LGraph& graph, bool root,
                                                   std::vector<LGraph*>* nestedGraphs) const {
    const CrossMinType family = mapCrossMinType(crossMinType_);
    if (!settlesLoneNodes_ || family == CrossMinType::MEDIAN) return false;
    const auto& layers = graph.layers();
    if (layers.empty() || !graph.layerlessNodes().empty()) return false;
    // A nested graph must be minimised on its own (never from its parent's
    // sweeps), as the root always is.
    LNode* parent = graph.parentNode();
    if (!LayerSweepTypeDecider::bottomUpBeforeWalk(graph, parent)) return false;
    if (!root) {
        if (!parent) return false;
        // The full run's draws are replayed on the graph's own generator; the
        // root's is drawn anew from the seed before each run of a graph.
        const Ref<Random> random = graph.typedValue(InternalProperties::RANDOM).value_or(nullptr);
        if (random && random.get() == random_.get()) return false;
    }
    if (graph.typedValue(LayeredOptions::CROSSING_MINIMIZATION_FORCE_NODE_MODEL_ORDER).value_or(false)) return false;
    if (orderingStrategyOf(graph) != OrderingStrategy::NONE) return false;
    if (graph.typedValue(InternalProperties::GRAPH_PROPERTIES)
            .value_or(EnumSet<options::GraphProperties>{})
            .contains(options::GraphProperties::EXTERNAL_PORTS))
        return false;
    std::int64_t portId = 0;
    for (std::size_t l = 0; l < layers.size(); ++l) {
        cancellationPoint();
        fetchLoneNodeLayersAhead(layers, l, true);
        const auto& nodes = layers[l]->nodes();
        if (nodes.size() != 1) return false;
        LNode* node = nodes.front();
        if (node->getLayer() != layers[l]) return false;
        // External-port dummies are taken as ordered in advance, and
        // north/south-port dummies share their layer with their node.
        if (node->getType() == NodeType::externalPort || node->getType() == NodeType::northSouthPort) return false;
        // A nested graph's run may order its parent's ports.
        if (node->getNestedGraph() && !node->ports().empty()) return false;
        const Layer* previous = l > 0 ? layers[l - 1] : nullptr;
        const Layer* following = l + 1 < layers.size() ? layers[l + 1] : nullptr;
        int last = -1;
        int portsToPrevious = 0;
        int portsToFollowing = 0;
        for (const LPort* port : node->ports()) {
            if (port->getNode() != node) return false;
            // Ports on sides of their own, in side order: the distributor
            // leaves them as they are.
            const int side = static_cast<int>(port->getSide());
            if (side <= last) return false;
            last = side;
            bool toPrevious = false;
            bool toFollowing = false;
            for (int part = 0; part < 2; ++part) {
                for (const LEdge* edge : part == 0 ? port->incomingEdges() : port->outgoingEdges()) {
                    const LPort* other = part == 0 ? edge->getSource() : edge->getTarget();
                    const LNode* otherNode = other ? other->getNode() : nullptr;
                    const Layer* otherLayer = otherNode ? otherNode->getLayer() : nullptr;
                    if (otherLayer && otherLayer == previous) {
                        toPrevious = true;
                    } else if (otherLayer && otherLayer == following) {
                        toFollowing = true;
                    } else {
                        return false;
                    }
                }
            }
            if (toPrevious && toFollowing) return false;
            portsToPrevious += toPrevious ? 1 : 0;
            portsToFollowing += toFollowing ? 1 : 0;
        }
        // Every edge between two neighbouring layers joins the same two
        // ports: no order has a crossing, so the first sweep's count ends
        // the run.
        if (portsToPrevious > 1 || portsToFollowing > 1) return false;
        if (nestedGraphs) {
            layers[l]->id = static_cast<std::int64_t>(l);
            node->id = 0;
            if (LGraph* nested = node->getNestedGraph()) nestedGraphs->push_back(nested);
            for (LPort* port : node->ports()) port->id = portId++;
        }
    }
    return true;
}

// A settled graph's run, as the full run goes for a graph of one node per
// layer whose ports no distributor moves. The sweep direction is drawn
// from the root's generator. A barycenter heuristic then draws the first
// layer's order (one barycenter) from the graph's generator, and its first
// sweep one barycenter perturbation (or a filled-in barycenter for a node
// without neighbours on the swept side) per further layer; a greedy switch
// finds no pair to switch and draws nothing more. The count then finds no
// crossing, which ends the run (a randomised comparison after its first
// run, however thorough). The write-back applies the best order that a
// comparison of randomised runs keeps, and the currently best order of a
// greedy switch, which every run saves. (A barycenter heuristic is never
// one that always improves: its sweeps without a counter do not come here.)
void LayerSweepCrossingMinimizer::runSettled(GraphInfoHolder& holder, Strategy strategy) {
    if (strategy == Strategy::NONE) return;
    if (strategy == Strategy::COMPARE_RANDOMIZED) {
        if (random_) random_->init(randomSeed_);
        for (std::size_t index : changedGraphs_) graphsWhoseNodeOrderChanged_[index] = 0;
        changedGraphs_.clear();
    }
    nextRandomBool();
    if (mapCrossMinType(crossMinType_) == CrossMinType::GREEDY_SWITCH) {
        holder.setSettledWithBest(true);
        return;
    }
    if (Random* random = holder.settledRandom()) {
        random->nextUnitDouble();
        for (std::size_t layer = 1; layer < holder.settledLayers(); ++layer) random->nextUnitFloat();
    }
    holder.setSettledWithBest(strategy == Strategy::COMPARE_RANDOMIZED);
}

LayerSweepCrossingMinimizer::Strategy LayerSweepCrossingMinimizer::chooseMinimizingMethod(
    const std::vector<GraphInfoHolder*>& holders) {
    if (holders.empty()) return Strategy::NONE;
    // A settled holder stands for its family's heuristic: a barycenter
    // heuristic is randomised, a greedy switch deterministic and, unless
    // one-sided, always improving.
    if (holders.front()->settledNode()) {
        if (mapCrossMinType(crossMinType_) == CrossMinType::BARYCENTER) return Strategy::COMPARE_RANDOMIZED;
        return crossMinType_ == p3order::CrossMinType::ONE_SIDED_GREEDY_SWITCH ? Strategy::WITH_COUNTER
                                                                               : Strategy::NO_COUNTER;
    }
    const ICrossingMinimizationHeuristic& heuristic = holders.front()->crossMinimizer();
    if (!heuristic.isDeterministic()) return Strategy::COMPARE_RANDOMIZED;
    if (heuristic.alwaysImproves()) return Strategy::NO_COUNTER;
    return Strategy::WITH_COUNTER;
}

std::vector<GraphInfoHolder*> LayerSweepCrossingMinimizer::sweptGroup(GraphInfoHolder& holder) const {
    std::vector<GraphInfoHolder*> group;
    // Holders seen in this call carry its epoch: no array of the size of the
    // whole hierarchy is cleared per call.
    if (groupSeen_.size() != graphInfoHolders_.size()) groupSeen_.assign(graphInfoHolders_.size(), 0);
    if (++groupEpoch_ == 0) {
        std::fill(groupSeen_.begin(), groupSeen_.end(), 0);
        groupEpoch_ = 1;
    }
    std::vector<GraphInfoHolder*> stack{&holder};
    while (!stack.empty()) {
        GraphInfoHolder* current = stack.back();
        stack.pop_back();
        const auto index = static_cast<std::size_t>(current->index());
        if (index < groupSeen_.size()) {
            if (groupSeen_[index] == groupEpoch_) continue;
            groupSeen_[index] = groupEpoch_;
        }
        group.push_back(current);
        for (const LGraph* child : current->childGraphs()) {
            if (child->id < 0 || static_cast<std::uint64_t>(child->id) >= graphInfoHolders_.size()) continue;
            GraphInfoHolder* childHolder = graphInfoHolders_[static_cast<std::size_t>(child->id)].get();
            if (!childHolder->dontSweepInto()) stack.push_back(childHolder);
        }
    }
    return group;
}

LayerSweepCrossingMinimizer::InitialOrders LayerSweepCrossingMinimizer::takeInitialOrders(GraphInfoHolder& holder) {
    InitialOrders initial;
    initial.holders = sweptGroup(holder);
    for (GraphInfoHolder* member : initial.holders) {
        initial.snapshots.push_back(makeRef<SweepCopy>(member->currentNodeOrder()));
    }
    initial.crossings = countCurrentNumberOfCrossings(holder);
    return initial;
}

void LayerSweepCrossingMinimizer::restoreInitialOrders(const InitialOrders& initial, bool asBest) {
    for (std::size_t i = 0; i < initial.holders.size(); ++i) {
        auto copy = makeRef<SweepCopy>(*initial.snapshots[i]);
        if (asBest) {
            initial.holders[i]->setBestNodeNPortOrder(copy);
        } else {
            initial.holders[i]->setCurrentlyBestNodeAndPortOrder(copy);
        }
    }
}

void LayerSweepCrossingMinimizer::shareInitialOrdersAsBest(const InitialOrders& initial) {
    if (initialIndex_.size() != graphInfoHolders_.size()) initialIndex_.assign(graphInfoHolders_.size(), 0);
    for (std::size_t i = 0; i < initial.holders.size(); ++i) {
        initial.holders[i]->setBestNodeNPortOrder(initial.snapshots[i]);
        const auto index = static_cast<std::size_t>(initial.holders[i]->index());
        if (index < initialIndex_.size()) initialIndex_[index] = i + 1;
    }
}

// A run never leaves a graph with more crossings than it came with: when
// the sweeps end worse, the orders the graphs had are written back.
void LayerSweepCrossingMinimizer::run(Strategy strategy, GraphInfoHolder& holder) {
    switch (strategy) {
        case Strategy::NONE:
            break;
        case Strategy::COMPARE_RANDOMIZED:
            compareDifferentRandomizedLayouts(holder);
            break;
        case Strategy::NO_COUNTER: {
            const InitialOrders initial = takeInitialOrders(holder);
            minimizeCrossingsNoCounter(holder);
            if (countCurrentNumberOfCrossings(holder) > initial.crossings) restoreInitialOrders(initial, false);
            break;
        }
        case Strategy::WITH_COUNTER: {
            const InitialOrders initial = takeInitialOrders(holder);
            if (minimizeCrossingsWithCounter(holder) > initial.crossings) restoreInitialOrders(initial, false);
            break;
        }
    }
}

void LayerSweepCrossingMinimizer::minimizeCrossings(const std::vector<GraphInfoHolder*>& holders, Strategy strategy) {
    for (GraphInfoHolder* holder : holders) {
        if (holder->settledNode()) {
            runSettled(*holder, strategy);
            continue;
        }
        if (holder->currentNodeOrder().empty()) continue;
        run(strategy, *holder);
        if (holder->hasParent()) setPortOrderOnParentGraph(*holder);
    }
}

bool LayerSweepCrossingMinimizer::nextRandomBool() {
    return random_ ? random_->nextBits(1) == 1 : true;
}

bool LayerSweepCrossingMinimizer::setFirstLayerOrder(GraphInfoHolder& holder, bool forward) {
    return holder.crossMinimizer().setFirstLayerOrder(holder.currentNodeOrder(), forward);
}

void LayerSweepCrossingMinimizer::markChanged(const GraphInfoHolder& holder) {
    const auto index = static_cast<std::size_t>(holder.index());
    if (index < graphsWhoseNodeOrderChanged_.size() && graphInfoHolders_[index].get() == &holder &&
        !graphsWhoseNodeOrderChanged_[index]) {
        graphsWhoseNodeOrderChanged_[index] = 1;
        changedGraphs_.push_back(index);
    }
}

GraphInfoHolder* LayerSweepCrossingMinimizer::graphData(const LGraph* graph) const {
    if (!graph || graph->id < 0 || static_cast<std::uint64_t>(graph->id) >= graphInfoHolders_.size()) return nullptr;
    GraphInfoHolder* holder = graphInfoHolders_[static_cast<std::size_t>(graph->id)].get();
    return &holder->lGraph() == graph ? holder : nullptr;
}

void LayerSweepCrossingMinimizer::minimizeCrossingsNoCounter(GraphInfoHolder& holder) {
    bool forward = nextRandomBool();
    for (int round = 0; round < maxRoundsWithoutCounter; ++round) {
        const bool first = setFirstLayerOrder(holder, forward);
        const bool swept = sweepReducingCrossings(holder, forward, false);
        forward = !forward;
        if (!first && !swept) break;
    }
    setCurrentlyBestNodeOrders();
}

void LayerSweepCrossingMinimizer::compareDifferentRandomizedLayouts(GraphInfoHolder& holder) {
    if (random_) random_->init(randomSeed_);
    for (std::size_t index : changedGraphs_) graphsWhoseNodeOrderChanged_[index] = 0;
    changedGraphs_.clear();
    LGraph& graph = holder.lGraph();
    // The orders the graphs came with stand until a run is kept; when every
    // run ends worse than they were, they are written back as the best. They
    // stand as the best without a copy: a saved run that is no worse than
    // them writes over them (they can no longer be written back), any other
    // saved run takes storage of its own.
    const InitialOrders initial = takeInitialOrders(holder);
    shareInitialOrdersAsBest(initial);
    const double nodeInfluence =
        graph.typedValue(LayeredOptions::CONSIDER_MODEL_ORDER_CROSSING_COUNTER_NODE_INFLUENCE).value_or(0.0);
    const double portInfluence =
        graph.typedValue(LayeredOptions::CONSIDER_MODEL_ORDER_CROSSING_COUNTER_PORT_INFLUENCE).value_or(0.0);
    const bool weighted = !(nodeInfluence == 0 && portInfluence == 0);
    if (orderingStrategyOf(graph) != OrderingStrategy::NONE) graph.setProperty(FIRST_TRY_WITH_INITIAL_ORDER, true);
    const std::optional<std::int64_t> thoroughness = integerOption(graph, LayeredOptions::THOROUGHNESS);
    const std::int64_t runs =
        thoroughness ? std::clamp<std::int64_t>(*thoroughness, 1, LayeredOptions::MAX_THOROUGHNESS) : 7;
    bool worseThanInitial = false;
    if (!weighted) {
        std::int64_t best = std::numeric_limits<std::int64_t>::max();
        for (std::int64_t run = 0; run < runs; ++run) {
            const std::int64_t crossings = minimizeCrossingsWithCounter(holder);
            if (crossings < best) {
                saveAllNodeOrdersOfChangedGraphs(crossings > initial.crossings ? &initial : nullptr);
                if (crossings == 0) {
                    best = 0;
                    break;
                }
                best = crossings;
            }
        }
        worseThanInitial = best > initial.crossings;
    } else {
        const double start = countCurrentNumberOfCrossingsNodePortOrder(holder);
        double best = std::numeric_limits<double>::max();
        for (std::int64_t run = 0; run < runs; ++run) {
            const double crossings = minimizeCrossingsNodePortOrderWithCounter(holder);
            if (crossings < best) {
                best = crossings;
                saveAllNodeOrdersOfChangedGraphs(crossings > start ? &initial : nullptr);
                if (best == 0) break;
            }
        }
        worseThanInitial = best > start;
    }
    if (worseThanInitial) restoreInitialOrders(initial, true);
}

template <class Count>
Count LayerSweepCrossingMinimizer::minimizeWithCounter(GraphInfoHolder& holder,
                                                       Count (LayerSweepCrossingMinimizer::*count)(GraphInfoHolder&)) {
    LGraph& graph = holder.lGraph();
    bool forward = nextRandomBool();
    bool firstTry = storedTrue(graph, FIRST_TRY_WITH_INITIAL_ORDER);
    bool secondTry = storedTrue(graph, SECOND_TRY_WITH_INITIAL_ORDER);
    // Only a first try keeps an order without crossings as it came; other
    // runs need no count before their first sweep.
    if (firstTry && (this->*count)(holder) == 0) return 0;
    if ((firstTry || secondTry) && orderingStrategyOf(graph) != OrderingStrategy::NONE) {
        forward = firstTry;
    } else {
        setFirstLayerOrder(holder, forward);
    }
    sweepReducingCrossings(holder, forward, true);
    firstTry = storedTrue(graph, FIRST_TRY_WITH_INITIAL_ORDER);
    secondTry = storedTrue(graph, SECOND_TRY_WITH_INITIAL_ORDER);
    if (secondTry) graph.setProperty(SECOND_TRY_WITH_INITIAL_ORDER, false);
    if (firstTry) {
        graph.setProperty(FIRST_TRY_WITH_INITIAL_ORDER, false);
        graph.setProperty(SECOND_TRY_WITH_INITIAL_ORDER, true);
    }
    Count crossings = (this->*count)(holder);
    // Each sweep below starts from the currently best order. A flat graph
    // alone in its run has its sweeps take that order into the currently
    // best snapshot as they go, each layer before the sweep changes it and
    // while the layer is at hand, rather than a copy of the whole order
    // before every sweep: the same lists (nothing reads the snapshot until
    // the run ends, and a count changes no order).
    const bool takesStart = takesSweepStart(holder);
    if (takesStart && !holder.currentlyBestNodeAndPortOrder()) {
        holder.setCurrentlyBestNodeAndPortOrder(makeRef<SweepCopy>());
    }
    // Orders are finitely many and each further sweep must strictly lower
    // the count, so the loop ends (a NaN ends it at once).
    while (true) {
        if (!takesStart || crossings == 0) setCurrentlyBestNodeOrders();
        if (crossings == 0) return 0;
        forward = !forward;
        sweepStart_ = takesStart ? holder.currentlyBestNodeAndPortOrder() : nullptr;
        {
            // A cancelled sweep leaves no snapshot named for later sweeps.
            struct Forget {
                SweepCopy*& start;
                ~Forget() { start = nullptr; }
            } forget{sweepStart_};
            sweepReducingCrossings(holder, forward, false);
        }
        const Count now = (this->*count)(holder);
        if (!(now < crossings)) return crossings;
        crossings = now;
    }
}

bool LayerSweepCrossingMinimizer::takesSweepStart(const GraphInfoHolder& holder) const {
    // Only then is every order a sweep changes one of the holder's layers,
    // and the currently best orders saved are the holder's alone.
    if (graphInfoHolders_.size() != 1 || graphInfoHolders_.front().get() != &holder) return false;
    if (holder.settledNode() || holder.hasParent() || !holder.childGraphs().empty()) return false;
    return std::all_of(changedGraphs_.begin(), changedGraphs_.end(), [](std::size_t i) { return i == 0; });
}

std::int64_t LayerSweepCrossingMinimizer::minimizeCrossingsWithCounter(GraphInfoHolder& holder) {
    return minimizeWithCounter(holder, &LayerSweepCrossingMinimizer::countCurrentNumberOfCrossings);
}

double LayerSweepCrossingMinimizer::minimizeCrossingsNodePortOrderWithCounter(GraphInfoHolder& holder) {
    return minimizeWithCounter(holder, &LayerSweepCrossingMinimizer::countCurrentNumberOfCrossingsNodePortOrder);
}

std::int64_t LayerSweepCrossingMinimizer::countCurrentNumberOfCrossings(GraphInfoHolder& holder) {
    // The holder and, through its top-down nested graphs, their holders.
    std::int64_t total = 0;
    for (GraphInfoHolder* member : sweptGroup(holder)) {
        total += member->crossCounter().countAllCrossings(member->currentNodeOrder());
    }
    return total;
}

double LayerSweepCrossingMinimizer::countCurrentNumberOfCrossingsNodePortOrder(GraphInfoHolder& holder) {
    LGraph& graph = holder.lGraph();
    const OrderingStrategy strategy = orderingStrategyOf(graph);
    const GroupOrderStrategy groupStrategy =
        graph.typedValue(LayeredOptions::CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CM_GROUP_ORDER_STRATEGY)
            .value_or(GroupOrderStrategy::ONLY_WITHIN_GROUP);
    const double nodeInfluence =
        graph.typedValue(LayeredOptions::CONSIDER_MODEL_ORDER_CROSSING_COUNTER_NODE_INFLUENCE).value_or(0.0);
    const double portInfluence =
        graph.typedValue(LayeredOptions::CONSIDER_MODEL_ORDER_CROSSING_COUNTER_PORT_INFLUENCE).value_or(0.0);
    const NodeOrder& order = holder.currentNodeOrder();
    double weighted = 0;
    if (strategy != OrderingStrategy::NONE) {
        weighted =
            nodeInfluence * static_cast<double>(countModelOrderNodeChanges(graph, order, strategy, groupStrategy));
        weighted += portInfluence * static_cast<double>(countModelOrderPortChanges(order));
    }
    weighted += static_cast<double>(holder.crossCounter().countAllCrossings(order));
    for (const LGraph* child : holder.childGraphs()) {
        if (child->id < 0 || static_cast<std::uint64_t>(child->id) >= graphInfoHolders_.size()) continue;
        GraphInfoHolder* childHolder = graphInfoHolders_[static_cast<std::size_t>(child->id)].get();
        if (!childHolder->dontSweepInto()) weighted += static_cast<double>(countCurrentNumberOfCrossings(*childHolder));
    }
    return weighted;
}

std::int64_t LayerSweepCrossingMinimizer::countModelOrderNodeChanges(LGraph& graph, const NodeOrder& order,
                                                                     OrderingStrategy strategy,
                                                                     GroupOrderStrategy groupStrategy) {
    std::int64_t count = 0;
    for (std::size_t j = 0; j < order.size(); ++j) {
        const auto& previous = order[j == 0 ? 0 : j - 1];
        intermediate::preserveorder::ModelOrderNodeComparator comparator(
            &graph, previous, strategy, options::LongEdgeOrderingStrategy::EQUAL, groupStrategy, false);
        const auto& layer = order[j];
        for (std::size_t i = 0; i < layer.size(); ++i) {
            if (!layer[i]->containsProperty(InternalProperties::MODEL_ORDER)) continue;
            for (std::size_t k = i + 1; k < layer.size(); ++k) {
                if (!layer[k]->containsProperty(InternalProperties::MODEL_ORDER)) continue;
                if (comparator.compare(layer[i], layer[k]) > 0) ++count;
            }
        }
    }
    return count;
}

std::int64_t LayerSweepCrossingMinimizer::countModelOrderPortChanges(const NodeOrder& order) {
    std::int64_t count = 0;
    for (const auto& layer : order) {
        for (const LNode* node : layer) {
            const auto& ports = node->ports();
            for (std::size_t i = 0; i < ports.size(); ++i) {
                for (std::size_t k = i + 1; k < ports.size(); ++k) {
                    if (intermediate::preserveorder::ModelOrderPortComparator::compare(ports[i], ports[k]) > 0) {
                        ++count;
                    }
                }
            }
        }
    }
    return count;
}

void LayerSweepCrossingMinimizer::setCurrentlyBestNodeOrders() {
    // Each changed holder is saved on its own: the order of the list, which
    // is the order of marking, does not matter.
    for (std::size_t i : changedGraphs_) {
        GraphInfoHolder& holder = *graphInfoHolders_[i];
        if (SweepCopy* copy = holder.currentlyBestNodeAndPortOrder()) {
            copy->assign(holder.currentNodeOrder());
        } else {
            holder.setCurrentlyBestNodeAndPortOrder(makeRef<SweepCopy>(holder.currentNodeOrder()));
        }
    }
}

void LayerSweepCrossingMinimizer::saveAllNodeOrdersOfChangedGraphs(const InitialOrders* keep) {
    for (std::size_t i : changedGraphs_) {
        GraphInfoHolder& holder = *graphInfoHolders_[i];
        SweepCopy* best = holder.bestNodeNPortOrder();
        // The holder's initial snapshot, found by its place in the list;
        // a place left from another group's run names another snapshot.
        const std::size_t place = keep && i < initialIndex_.size() ? initialIndex_[i] : 0;
        if (best && place > 0 && place <= keep->snapshots.size() && keep->snapshots[place - 1].get() == best) {
            best = nullptr;
        }
        if (!best) {
            holder.setBestNodeNPortOrder(makeRef<SweepCopy>());
            best = holder.bestNodeNPortOrder();
        }
        if (const SweepCopy* current = holder.currentlyBestNodeAndPortOrder()) {
            best->assign(*current);
        } else {
            best->assign(holder.currentNodeOrder());
        }
    }
}

void LayerSweepCrossingMinimizer::transferNodeAndPortOrdersToGraph() {
    for (const Ref<GraphInfoHolder>& holder : graphInfoHolders_) {
        if (holder->settledNode()) {
            // What writing back one-node layers does: their nodes and their
            // port lists stay as they are.
            if (!holder->settledWithBest()) continue;
            const auto& layers = holder->lGraph().layers();
            for (std::size_t l = 0; l < layers.size(); ++l) {
                cancellationPoint();
                fetchLoneNodeLayersAhead(layers, l, false);
                LNode* node = layers[l]->nodes().front();
                node->id = 0;
                const auto constraints = node->typedValue(LayeredOptions::PORT_CONSTRAINTS);
                if (constraints != PortConstraints::fixedOrder && constraints != PortConstraints::fixedRatio &&
                    constraints != PortConstraints::fixedPos) {
                    node->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedOrder);
                }
            }
            continue;
        }
        if (const SweepCopy* best = holder->getBestSweep())
            best->transferNodeAndPortOrdersToGraph(holder->lGraph(), true);
    }
}

bool LayerSweepCrossingMinimizer::sweepReducingCrossings(GraphInfoHolder& holder, bool forward, bool firstSweep) {
    if (holder.currentNodeOrder().empty()) return false;
    // One frame per graph being swept; a nested graph met on the way is
    // swept in a frame of its own before its parent's sweep goes on.
    struct Frame {
        GraphInfoHolder* holder;
        bool answer = false;
        bool started = false;
        int layerIndex = 0;
        std::size_t nodeIndex = 0;
        LNode* pendingNode = nullptr;
        GraphInfoHolder* pendingHolder = nullptr;
    };
    std::vector<Frame> stack;
    stack.push_back({&holder});
    // A graph nested (however deeply) in itself is not entered again.
    if (sweepOnStack_.size() != graphInfoHolders_.size()) sweepOnStack_.assign(graphInfoHolders_.size(), 0);
    if (++sweepEpoch_ == 0) {
        std::fill(sweepOnStack_.begin(), sweepOnStack_.end(), 0);
        sweepEpoch_ = 1;
    }
    auto setOnStack = [&](const GraphInfoHolder& h, bool value) {
        const auto index = static_cast<std::size_t>(h.index());
        if (index < sweepOnStack_.size()) sweepOnStack_[index] = value ? sweepEpoch_ : 0;
    };
    auto isOnStack = [&](const GraphInfoHolder& h) {
        const auto index = static_cast<std::size_t>(h.index());
        return index < sweepOnStack_.size() && sweepOnStack_[index] == sweepEpoch_;
    };
    setOnStack(holder, true);
    bool childAnswer = false;
    while (!stack.empty()) {
        const std::size_t top = stack.size() - 1;
        GraphInfoHolder& current = *stack[top].holder;
        NodeOrder& order = current.currentNodeOrder();
        if (stack[top].pendingNode) {
            // The nested sweep has returned: its outer layer orders the
            // hierarchical node's ports on the side it leaves by.
            GraphInfoHolder& nested = *stack[top].pendingHolder;
            if (LNode* parent = nested.parent()) {
                sortPortsByDummyPositionsInLastLayer(nested.currentNodeOrder(), *parent, forward);
                current.crossMinimizer().noteLayerReordered(stack[top].layerIndex);
            }
            stack[top].answer |= childAnswer;
            stack[top].pendingNode = nullptr;
            stack[top].pendingHolder = nullptr;
        }
        // Only a flat graph's sweep takes its start order (no nested frame).
        SweepCopy* start = stack.size() == 1 ? sweepStart_ : nullptr;
        if (!stack[top].started) {
            stack[top].started = true;
            stack[top].layerIndex = firstIndex(forward, order.size());
            if (start) {
                start->beginLayers(order.size(), forward);
                start->takeLayer(order[static_cast<std::size_t>(stack[top].layerIndex)]);
            }
            stack[top].answer =
                current.portDistributor().distributePortsWhileSweeping(order, stack[top].layerIndex, forward);
            if (stack[top].answer) current.crossMinimizer().noteLayerReordered(stack[top].layerIndex);
        }
        bool descended = false;
        // The walk found every node's nested graph, and the sweeps only
        // reorder nodes: a graph that listed none has no node to descend
        // into, and its layers need no look at their nodes.
        const bool mayDescend = !current.childGraphs().empty();
        while (!descended) {
            const auto& layer = order[static_cast<std::size_t>(stack[top].layerIndex)];
            while (mayDescend && stack[top].nodeIndex < layer.size()) {
                LNode* node = layer[stack[top].nodeIndex++];
                GraphInfoHolder* nested = graphData(node->getNestedGraph());
                if (!nested || nested->dontSweepInto() || isOnStack(*nested)) continue;
                NodeOrder& nestedOrder = nested->currentNodeOrder();
                if (nestedOrder.empty()) continue;
                const auto f = static_cast<std::size_t>(firstIndex(forward, nestedOrder.size()));
                if (nestedOrder[f].empty()) continue;
                if (isExternalPortDummy(nestedOrder[f].front())) {
                    nestedOrder[f] =
                        sortPortDummiesByPortPositions(*node, nestedOrder[f], sideOpposedSweepDirection(forward));
                    nested->crossMinimizer().noteLayerReordered(static_cast<int>(f));
                } else {
                    setFirstLayerOrder(*nested, forward);
                }
                stack[top].pendingNode = node;
                stack[top].pendingHolder = nested;
                descended = true;
                break;
            }
            if (descended) break;
            // The first free layer (firstFree) is the one after the start.
            const int freeIndex = stack[top].layerIndex + next(forward);
            if (!isNotEnd(order.size(), freeIndex, forward)) break;
            checkCancellation();
            prefetch::ahead(order, freeIndex, next(forward));
            const LGraph& graph = current.lGraph();
            const bool heuristicFirstSweep = firstSweep && !storedTrue(graph, FIRST_TRY_WITH_INITIAL_ORDER) &&
                                             !storedTrue(graph, SECOND_TRY_WITH_INITIAL_ORDER);
            if (start) start->takeLayer(order[static_cast<std::size_t>(freeIndex)]);
            const bool improved =
                current.crossMinimizer().minimizeCrossings(order, freeIndex, forward, heuristicFirstSweep);
            const bool distributed = current.portDistributor().distributePortsWhileSweeping(order, freeIndex, forward);
            if (distributed) current.crossMinimizer().noteLayerReordered(freeIndex);
            stack[top].answer |= improved || distributed;
            stack[top].layerIndex = freeIndex;
            stack[top].nodeIndex = 0;
        }
        if (descended) {
            setOnStack(*stack[top].pendingHolder, true);
            stack.push_back({stack[top].pendingHolder});
            continue;
        }
        setOnStack(current, false);
        markChanged(current);
        childAnswer = stack[top].answer;
        stack.pop_back();
    }
    return childAnswer;
}

std::vector<LNode*> LayerSweepCrossingMinimizer::sortPortDummiesByPortPositions(LNode& node,
                                                                                const std::vector<LNode*>& outerLayer,
                                                                                PortSide side) {
    std::vector<LNode*> dummies;
    if (side == PortSide::UNDEFINED) return outerLayer;
    std::span<LPort* const> ports = node.getPortSideView(side);
    const bool reversed = side == PortSide::SOUTH || side == PortSide::WEST;
    ElementSet<LNode> listed;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const LPort* port = ports[reversed ? ports.size() - 1 - i : i];
        if (!isHierarchical(port)) continue;
        LNode* dummy = dummyNodeFor(port);
        // Only dummies of this layer, each once: the new layer stays a
        // reordering of the old one.
        if (!dummy || std::find(outerLayer.begin(), outerLayer.end(), dummy) == outerLayer.end()) continue;
        if (listed.insert(dummy).second) dummies.push_back(dummy);
    }
    // Nodes of the layer that no port lists keep their order after the dummies.
    for (LNode* other : outerLayer) {
        if (!listed.contains(other)) dummies.push_back(other);
    }
    return dummies;
}

void LayerSweepCrossingMinimizer::sortPortsByDummyPositionsInLastLayer(const NodeOrder& order, LNode& node,
                                                                       bool onRightMostLayer) {
    if (order.empty()) return;
    const auto& outer = onRightMostLayer ? order.back() : order.front();
    sortPortsByDummyPositionsInLastLayer(std::span<LNode* const>(outer), node, onRightMostLayer);
}

void LayerSweepCrossingMinimizer::sortPortsByDummyPositionsInLastLayer(std::span<LNode* const> outerLayer, LNode& node,
                                                                       bool onRightMostLayer) {
    if (outerLayer.empty()) return;
    auto j = static_cast<std::ptrdiff_t>(onRightMostLayer ? 0 : outerLayer.size() - 1);
    if (!isExternalPortDummy(outerLayer[static_cast<std::size_t>(j)])) return;
    std::vector<LPort*> ports = node.ports();
    const auto size = static_cast<std::ptrdiff_t>(outerLayer.size());
    for (LPort*& slot : ports) {
        if (!isOnEndOfSweepSide(slot, onRightMostLayer) || !isHierarchical(slot)) continue;
        if (j < 0 || j >= size) continue;
        LPort* origin = originPort(outerLayer[static_cast<std::size_t>(j)]);
        // An origin that is no port of this node cannot take a place here.
        if (!origin || origin->getNode() != &node) continue;
        slot = origin;
        j += next(onRightMostLayer);
    }
    // Only a reordering of the node's own ports is written back.
    std::vector<LPort*> before = node.ports();
    std::vector<LPort*> after = ports;
    auto bySerial = [](const LPort* a, const LPort* b) { return a->serial() < b->serial(); };
    std::sort(before.begin(), before.end(), bySerial);
    std::sort(after.begin(), after.end(), bySerial);
    if (before == after) node.ports() = std::move(ports);
}

void LayerSweepCrossingMinimizer::setPortOrderOnParentGraph(GraphInfoHolder& holder) {
    if (!holder.hasExternalPorts()) return;
    const SweepCopy* best = holder.getBestSweep();
    if (!best || !best->hasNodeOrder()) return;
    LNode* parent = holder.parent();
    if (!parent) return;
    if (best->layerCount() > 0) {
        sortPortsByDummyPositionsInLastLayer(best->layer(best->layerCount() - 1), *parent, true);
        sortPortsByDummyPositionsInLastLayer(best->layer(0), *parent, false);
    }
    parent->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedOrder);
    // The distributor of the parent's graph may have read the constraints.
    GraphInfoHolder* owner = graphData(parent->getGraph());
    if (owner && !owner->settledNode()) {
        if (auto* distributor = dynamic_cast<AbstractBarycenterPortDistributor*>(&owner->portDistributor())) {
            distributor->forgetPortConstraints(parent);
        }
    }
}

}  // namespace kavel::layered::p3order
