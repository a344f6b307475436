/*
 * Computes the y coordinates of a layered graph by solving an auxiliary graph whose integer node
 * layers are y positions and whose edge deltas are minimum distances. The build steps turn nodes,
 * ports and edges into auxiliary nodes and edges; the solver then shortens the weighted edges, so
 * a heavier edge is pulled straighter. A second solve may stretch some nodes, a last pass may
 * shift the middle nodes of two-edge paths, and only then are positions written back.
 * Preprocessing must come first, because the node and edge ids it assigns index the tables that
 * the later steps share. Cleanup ends the run by dropping those tables and the auxiliary graph.
 */
#include "layout/layered/p4nodes/NetworkSimplexPlacer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "layout/engine/CoreOptions.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/networksimplex/NetworkSimplex.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/options/NodeFlexibility.h"
#include "layout/layered/p4nodes/PlacementSupport.h"

namespace kavel::layered::p4nodes {

using networksimplex::NetworkSimplex;
using options::InternalProperties;
using options::LayeredOptions;
using options::NodeFlexibility;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

bool isWholeNumber(double value) {
    return value == std::round(value);
}

// The ceiling of a size or spacing sum as a delta.
std::int64_t ceilLayer(double value) {
    // Rounding up keeps the integer distance from falling below the real one: 12.2 becomes 13,
    // where rounding to the nearest would give 12 and let the parts come too close.
    return NetworkSimplexPlacer::toLayer(std::ceil(value));
}

LNode* ownerOf(const LPort* port) {
    return port ? port->getNode() : nullptr;
}

std::int64_t layerOf(const NetworkSimplexPlacer::NNode* node) {
    return node ? node->layer : 0;
}

// Ports of one side in list order.
std::vector<LPort*> portsOfSide(const LNode& node, PortSide side) {
    std::vector<LPort*> out;
    for (LPort* port : node.ports()) {
        if (port->getSide() == side) out.push_back(port);
    }
    return out;
}

// Delta is the node's height in the solution minus its old height. A bottom label follows the
// lower border and a centred one moves half as far, so a delta of 10 moves them by 10 and 5. With
// neither placement stored the label stays where it is.
void adjustLabelPosition(const LNode& node, LLabel& label, double delta) {
    auto placement = node.storedValue<NodeLabelPlacementSet>(CoreOptions::NODE_LABELS_PLACEMENT);
    if (!placement) return;
    if (placement->contains(NodeLabelPlacement::vBottom)) {
        label.position().y += delta;
    } else if (placement->contains(NodeLabelPlacement::vCenter)) {
        label.position().y += delta / 2.0;
    }
}

}  // namespace

// --- values ---

std::int64_t NetworkSimplexPlacer::toLayer(double value) {
    // NaN and values beyond the limit are caught before the cast, since converting a double that
    // does not fit the integer type is undefined behaviour.
    if (std::isnan(value)) return 0;
    const double rounded = std::round(value);
    if (rounded >= static_cast<double>(LAYER_LIMIT)) return LAYER_LIMIT;
    if (rounded <= -static_cast<double>(LAYER_LIMIT)) return -LAYER_LIMIT;
    return static_cast<std::int64_t>(rounded);
}

// How much longer the edge is than its minimum length; zero means it is tight. The absolute span
// makes the result independent of which end is lower.
std::int64_t NetworkSimplexPlacer::slack(const NEdge& edge) {
    const std::int64_t span = layerOf(edge.source) - layerOf(edge.target);
    return (span < 0 ? -span : span) - edge.delta;
}

// The source port's y minus the target port's y. At most one of the two deltas is above zero, and
// it cancels the difference between the port offsets. With the source node at 10 and port offset
// 5, and the target node at 8 and port offset 7, the deltas are 2 and 0, giving (10 - 2) - (8 - 0)
// = 0: the edge is straight. A positive result means the source port is lower.
std::int64_t NetworkSimplexPlacer::EdgeRep::offset() const {
    return (layerOf(left->target) - left->delta) - (layerOf(right->target) - right->delta);
}

// Puts the two edges in flow order, so that the first ends at the middle node where the second
// starts. A path collected from its right end arrives the other way round.
void NetworkSimplexPlacer::Path::orient() {
    if (edges.size() != 2) return;
    if (ownerOf(edges[0]->getTarget()) != ownerOf(edges[1]->getSource())) std::swap(edges[0], edges[1]);
}

bool NetworkSimplexPlacer::Path::touchesLongEdgeDummy() const {
    auto isDummy = [](const LNode* node) { return node && node->getType() == NodeType::longEdge; };
    if (!edges.empty() && isDummy(ownerOf(edges.front()->getSource()))) return true;
    return std::any_of(edges.begin(), edges.end(), [&](const LEdge* e) { return isDummy(ownerOf(e->getTarget())); });
}

// --- the phase ---

void NetworkSimplexPlacer::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.begin("Network simplex node placement", 1);
    buildAuxiliaryProblem(graph);
    solve(iterationLimit_, monitor);
    // In the first solve these nodes were held near their minimum height by a body weight of
    // 10000. The source and sink must be added from that solution, before the second solve moves
    // anything; they record the total height reached. With the body weight down to 1, nodes can
    // then stretch where that straightens edges.
    if (!flexibleWhereSpacePermitsEdges.empty()) {
        insertGlobalSourceAndSink();
        for (NEdge* edge : flexibleWhereSpacePermitsEdges) edge->weight = 1.0;
        solve(iterationLimit_, monitor);
    }
    // This edits solved layers directly, so it has to follow the last solve and precede the
    // writing of positions.
    if (straighten_) straightenTwoPaths();
    applyPositions();
    cleanup();
    monitor.done();
}

// The order matters: preprocessing assigns the ids and sizes the tables, the initial graph fills
// the node representations and the port map, and the steps after it look both up. Straightening
// only prepares here, by raising edge weights, which must happen before the solve.
void NetworkSimplexPlacer::buildAuxiliaryProblem(LGraph& graph) {
    lGraph = &graph;
    spacings = options::Spacings::storedOrDefault(graph);

    preprocess();
    buildInitialAuxiliaryGraph();
    attachNorthSouthDummies();
    insertInLayerEdgeAuxiliaryEdges();
    // An unset option compares unequal to true, so straightening is off by default.
    straighten_ = graph.storedValue<bool>(LayeredOptions::NODE_PLACEMENT_FAVOR_STRAIGHT_EDGES) == true;
    if (straighten_) prepareEdgeStraightening();

    // One problem for the whole graph: its parts are joined by a new node.
    nGraph->makeConnected();

    // The iteration limit is thoroughness times the number of auxiliary nodes, so 7 with 100 nodes
    // gives 700. An unset thoroughness or one below 2 counts as 1. Dividing first detects a
    // product that would overflow, and the limit then becomes the largest integer; taking at least
    // one node avoids a division by zero.
    std::int64_t thoroughness = graph.storedValue<std::int64_t>(LayeredOptions::THOROUGHNESS).value_or(1);
    if (thoroughness < 2) thoroughness = 1;
    thoroughness = std::min(thoroughness, LayeredOptions::MAX_THOROUGHNESS);
    const auto auxiliaryNodes = std::max<std::int64_t>(1, static_cast<std::int64_t>(nGraph->nodes.size()));
    iterationLimit_ = thoroughness > std::numeric_limits<std::int64_t>::max() / auxiliaryNodes
                          ? std::numeric_limits<std::int64_t>::max()
                          : thoroughness * auxiliaryNodes;
}

std::optional<LayoutProcessorConfiguration> NetworkSimplexPlacer::getLayoutProcessorConfiguration(const LGraph& graph) {
    return externalPortProcessors(graph);
}

// The solver works on the auxiliary graph in place: its result is read from the nodes' layers
// afterwards.
void NetworkSimplexPlacer::solve(std::int64_t iterationLimit, IVazProgressMonitor& monitor) {
    NetworkSimplex::withGraph(*nGraph).withIterationLimit(iterationLimit).withBalance(false).solve(monitor);
}

// The layer given here is a starting position, which the solve replaces. The node belongs to the
// auxiliary graph, so the pointer must not be used after cleanup.
NetworkSimplexPlacer::NNode* NetworkSimplexPlacer::createNNode(Object* origin, const char* type, std::int64_t layer) {
    NNode* node = NNode::NNodeBuilder().origin(origin).type(type).create(*nGraph);
    node->layer = layer;
    return node;
}

// Requires the target to lie at least delta below the source, and charges the weight for each unit
// of length. A weight of 0 makes a pure distance rule that pulls nothing together.
NetworkSimplexPlacer::NEdge* NetworkSimplexPlacer::createNEdge(NNode* source, NNode* target, double weight,
                                                               std::int64_t delta) {
    return NEdge::NEdgeBuilder().source(source).target(target).weight(weight).delta(delta).create(*nGraph);
}

// The id alone is not trusted: the entry must also name this very node, so an id out of range, one
// left from elsewhere or an entry not yet filled gives null. The pointer refers into the table,
// which must not be resized while it is in use.
NetworkSimplexPlacer::NodeRep* NetworkSimplexPlacer::repOf(const LNode* node) {
    if (!node || node->id < 0 || static_cast<std::size_t>(node->id) >= nodeReps.size()) return nullptr;
    NodeRep& rep = nodeReps[node->id];
    return rep.origin == node ? &rep : nullptr;
}

// Same check as for nodes. Self-loops, in-layer edges and edges at unmapped ports are never
// entered, so they give null and callers have to test for it.
NetworkSimplexPlacer::EdgeRep* NetworkSimplexPlacer::repOf(const LEdge* edge) {
    if (!edge || edge->id < 0 || static_cast<std::size_t>(edge->id) >= edgeReps.size()) return nullptr;
    EdgeRep& rep = edgeReps[edge->id];
    return rep.origin == edge ? &rep : nullptr;
}

double NetworkSimplexPlacer::inLayerSpacing(const LNode& a, const LNode& b) const {
    return spacings->verticalSpacing(a, b);
}

// --- building the problem ---

void NetworkSimplexPlacer::preprocess() {
    nGraph = std::make_unique<NGraph>();
    std::int64_t nodeCounter = 0;
    std::int64_t edgeCounter = 0;
    for (const Layer* layer : lGraph->layers()) {
        for (LNode* node : layer->nodes()) {
            // Ids run without gaps across the layers, which lets them serve as table indices.
            // Edges are numbered from their source port only, so none is numbered twice.
            node->id = nodeCounter++;
            for (const LPort* port : node->ports()) {
                for (LEdge* edge : port->outgoingEdges()) edge->id = edgeCounter++;
            }
            // Anchors on whole coordinates, so that straight edges can be
            // expressed in integer layers.
            const bool flexible = isFlexibleNode(node);
            for (LPort* port : node->ports()) {
                // A flexible node's port gets its own auxiliary node, so its anchor alone must be
                // whole. For other nodes it is enough that position plus anchor is whole, which
                // the next step sees to by shifting the position: 3.3 + 1.5 = 4.8 rounds to 5, so
                // the position becomes 3.5.
                if (flexible && !isWholeNumber(port->anchor().y)) port->anchor().y = std::round(port->anchor().y);
                const double s = port->position().y + port->anchor().y;
                if (!isWholeNumber(s)) port->position().y -= s - std::round(s);
            }
        }
    }
    nodeCount = nodeCounter;
    edgeCount = edgeCounter;
    // The tables get their final size here, before any representation is made, and are only filled
    // in place until cleanup.
    nodeReps.assign(static_cast<std::size_t>(nodeCount), NodeRep{});
    edgeReps.assign(static_cast<std::size_t>(edgeCount), EdgeRep{});
    flexibleWhereSpacePermitsEdges.clear();
}

void NetworkSimplexPlacer::buildInitialAuxiliaryGraph() {
    // Nodes of all layers come first, because an edge needs the representations and mapped ports
    // of both its ends.
    for (const Layer* layer : lGraph->layers()) transformNodes(*layer);
    transformEdges();
}

void NetworkSimplexPlacer::transformNodes(const Layer& layer) {
    std::optional<NodeRep> previous;
    for (LNode* node : layer.nodes()) {
        NodeRep rep = isFlexibleNode(node) ? transformFlexibleNode(node) : transformNonFlexibleNode(node);
        if (node->id >= 0 && static_cast<std::size_t>(node->id) < nodeReps.size()) nodeReps[node->id] = rep;
        if (previous) {
            const LNode& p = *previous->origin;
            // A flexible node's height is carried by its own head-to-tail edge.
            const double height = previous->isFlexible ? 0.0 : p.size().y;
            const double separation = p.margin().bottom + inLayerSpacing(p, *node) + node->margin().top + height;
            // Keeps the layer's order: each node starts below the one before it. With a bottom
            // margin of 5, spacing 20, a top margin of 5 and a height of 40, a fixed node's
            // successor lies at least 70 below its top; after a flexible node it is 30, measured
            // from the tail. Weight 0 lets the gap widen at no cost.
            createNEdge(previous->tail, rep.head, 0.0, ceilLayer(separation));
        }
        previous = rep;
    }
}

// A node of fixed height needs one auxiliary node, its top, which serves as head and tail at once.
// Only east and west ports are mapped, so edges at north and south ports get no auxiliary edges.
NetworkSimplexPlacer::NodeRep NetworkSimplexPlacer::transformNonFlexibleNode(LNode* node) {
    NNode* n = createNNode(node, "non-flexible", toLayer(node->position().y));
    for (LPort* port : node->ports()) {
        if (port->getSide() == PortSide::EAST || port->getSide() == PortSide::WEST) portMap[port] = n;
    }
    return {node, n, n, false};
}

void NetworkSimplexPlacer::transformEdges() {
    for (const Layer* layer : lGraph->layers()) {
        for (const LNode* node : layer->nodes()) {
            for (const LPort* port : node->ports()) {
                for (LEdge* edge : port->outgoingEdges()) {
                    // In-layer edges join nodes stacked above each other and cannot be
                    // straightened horizontally; they are handled in a later step.
                    if (edge->isSelfLoop() || edge->isInLayerEdge()) continue;
                    transformEdge(edge);
                }
            }
        }
    }
}

void NetworkSimplexPlacer::transformEdge(LEdge* edge) {
    LPort* source = edge->getSource();
    LPort* target = edge->getTarget();
    if (!source || !target) return;
    const NodeRep* sourceRep = repOf(source->getNode());
    const NodeRep* targetRep = repOf(target->getNode());
    if (!sourceRep || !targetRep) return;
    auto sourceEntry = portMap.find(source);
    auto targetEntry = portMap.find(target);
    if (sourceEntry == portMap.end() || targetEntry == portMap.end()) return;
    NNode* sourceNode = sourceEntry->second;
    NNode* targetNode = targetEntry->second;

    // The bend of an edge is an absolute difference, which a single directed edge cannot express.
    // A helper node above both ends, with an edge down to each, expresses it: the solver moves the
    // helper down until one of the two is tight, and the excess length of the other is the bend.
    NNode* e = createNNode(nullptr, "edge", (sourceNode->layer + targetNode->layer) / 2);
    // A port of a node of fixed size is measured from the node's top; a
    // flexible node's port has its own auxiliary node.
    const double a_s = source->anchor().y + (sourceRep->isFlexible ? 0.0 : source->position().y);
    const double a_t = target->anchor().y + (targetRep->isFlexible ? 0.0 : target->position().y);
    const double w = edgeWeight(*edge);
    // The deltas make up for ports at different heights in their nodes. With the source at 10 and
    // offset 5, and the target at 20 and offset 7, the deltas are 2 and 0. The helper can sink to
    // min(10 - 2, 20) = 8, so the lengths are 2 and 12. The excess of 12 equals the distance
    // between the ports at 15 and 27.
    NEdge* left = createNEdge(e, sourceNode, w, toLayer(std::max(0.0, a_t - a_s)));
    NEdge* right = createNEdge(e, targetNode, w, toLayer(std::max(0.0, a_s - a_t)));
    if (edge->id >= 0 && static_cast<std::size_t>(edge->id) < edgeReps.size()) edgeReps[edge->id] = {edge, left, right};
}

// A straightness priority that is unset or below 2 counts as 1. Priority 3 on an edge between two
// dummies gives 3 * 32 = 96.
double NetworkSimplexPlacer::edgeWeight(const LEdge& edge) {
    std::int64_t priority = edge.storedValue<std::int64_t>(LayeredOptions::PRIORITY_STRAIGHTNESS).value_or(1);
    if (priority < 2) priority = 1;
    return static_cast<double>(priority) * edgeWeightFactor(edge);
}

// Edges between two dummies weigh most, so the inner parts of long edges are kept straightest, and
// bends fall rather next to normal nodes. An end without a node counts as normal.
double NetworkSimplexPlacer::edgeWeightFactor(const LEdge& edge) {
    auto isNormal = [](const LPort* port) {
        const LNode* node = ownerOf(port);
        return !node || node->getType() == NodeType::normal;
    };
    const bool sourceNormal = isNormal(edge.getSource());
    const bool targetNormal = isNormal(edge.getTarget());
    if (sourceNormal && targetNormal) return 4.0;
    if (sourceNormal || targetNormal) return 8.0;
    return 32.0;
}

void NetworkSimplexPlacer::attachNorthSouthDummies() {
    for (const Layer* layer : lGraph->layers()) {
        for (LNode* node : layer->nodes()) {
            for (PortSide side : {PortSide::SOUTH, PortSide::NORTH}) {
                for (const LPort* port : node->ports()) {
                    if (port->getSide() != side) continue;
                    LNode* dummy = port->typedValue(InternalProperties::PORT_DUMMY).value_or(nullptr);
                    // A south port's dummy must not rise above the node's tail, and a north port's
                    // dummy must not sink below its head. The small weight of 0.1 draws the dummy
                    // near without competing with real edges. Ports without a placed dummy are
                    // skipped.
                    const NodeRep* nodeRep = repOf(node);
                    const NodeRep* dummyRep = repOf(dummy);
                    if (!nodeRep || !dummyRep) continue;
                    if (side == PortSide::SOUTH) {
                        createNEdge(nodeRep->tail, dummyRep->head, 0.1, 0);
                    } else {
                        createNEdge(dummyRep->tail, nodeRep->head, 0.1, 0);
                    }
                }
            }
        }
    }
}

void NetworkSimplexPlacer::insertInLayerEdgeAuxiliaryEdges() {
    for (const Layer* layer : lGraph->layers()) {
        for (const LNode* node : layer->nodes()) {
            if (node->getType() != NodeType::normal) continue;
            for (const LPort* port : node->ports()) {
                for (const auto* list : {&port->incomingEdges(), &port->outgoingEdges()}) {
                    for (const LEdge* edge : *list) {
                        if (edge->isSelfLoop() || !edge->isInLayerEdge()) continue;
                        const LNode* sourceNode = ownerOf(edge->getSource());
                        const bool sourceNormal = sourceNode && sourceNode->getType() == NodeType::normal;
                        // The port is taken from the source end when that node is normal,
                        // otherwise from the target end; the other end is represented by its
                        // node's head.
                        LPort* chosen = sourceNormal ? edge->getSource() : edge->getTarget();
                        const LNode* other = ownerOf(sourceNormal ? edge->getTarget() : edge->getSource());
                        const NodeRep* otherRep = repOf(other);
                        auto entry = chosen ? portMap.find(chosen) : portMap.end();
                        if (!otherRep || entry == portMap.end()) continue;
                        const LNode* chosenNode = ownerOf(chosen);
                        const int h = chosenNode ? chosenNode->getIndex() : -1;
                        const int l = other->getIndex();
                        // The edge must run from the upper node to the lower one. Pointing
                        // upwards, it would contradict the separation edges between the layer's
                        // nodes and close a cycle. Delta 0 adds no distance, and weight 4 pulls
                        // the two together.
                        if (h < l) {
                            createNEdge(entry->second, otherRep->head, 4.0, 0);
                        } else {
                            createNEdge(otherRep->head, entry->second, 4.0, 0);
                        }
                    }
                }
            }
        }
    }
}

// --- flexible nodes ---

bool NetworkSimplexPlacer::isFlexibleNode(const LNode* node) const {
    // Tells whether the node gets separate auxiliary nodes for its top, bottom and side ports. It
    // is asked both before and during the build, so the answer must not depend on what
    // preprocessing changes, namely ids, anchors and port positions.
    if (!node || node->getType() != NodeType::normal || node->ports().size() < 2) return false;
    if (node->storedValue<PortConstraints>(CoreOptions::PORT_CONSTRAINTS) == PortConstraints::fixedPos) return false;
    const NodeFlexibility flexibility = options::forNode(*node);
    if (flexibility == NodeFlexibility::NODE_SIZE_WHERE_SPACE_PERMITS || flexibility == NodeFlexibility::NODE_SIZE) {
        return true;
    }
    if (flexibility != NodeFlexibility::PORT_POSITION) return false;
    // Only when the ports fit the node's height as it is.
    const double portSpacing = node->storedValue<double>(CoreOptions::SPACING_PORT_PORT).value_or(0.0);
    const VazMargin surrounding =
        node->storedValue<VazMargin>(CoreOptions::SPACING_PORTS_SURROUNDING).value_or(VazMargin(portSpacing));
    for (PortSide side : {PortSide::WEST, PortSide::EAST}) {
        std::int64_t count = 0;
        for (const LPort* port : node->ports()) count += port->getSide() == side ? 1 : 0;
        // Three ports with spacing 10 and surroundings of 5 above and below need 2 * 10 + 5 + 5 =
        // 30, so a node of height 25 keeps its ports fixed.
        const double needed = static_cast<double>(std::max<std::int64_t>(0, count - 1)) * portSpacing +
                              surrounding.top + surrounding.bottom;
        if (needed > node->size().y) return false;
    }
    return true;
}

NetworkSimplexPlacer::NodeRep NetworkSimplexPlacer::transformFlexibleNode(LNode* node) {
    NNode* head = createNNode(node, "flexible-head", toLayer(node->position().y));
    NNode* tail = createNNode(node, "flexible-tail", toLayer(node->position().y + node->size().y));
    NodeRep rep{node, head, tail, true};
    const NodeFlexibility flexibility = options::forNode(*node);
    // The old height, rounded up, is the minimum length, so a node can grow but not shrink. At
    // weight 1 growing is cheaper than bending an edge, which weighs at least 4; at 10000 the
    // height practically stays. Nodes that may grow only where space permits start at 10000 and
    // are collected for the second solve.
    NEdge* body =
        createNEdge(head, tail, flexibility == NodeFlexibility::NODE_SIZE ? 1.0 : 10000.0, ceilLayer(node->size().y));
    if (flexibility == NodeFlexibility::NODE_SIZE_WHERE_SPACE_PERMITS) flexibleWhereSpacePermitsEdges.push_back(body);
    // West ports are listed bottom-up, while the chain below has to run top-down.
    std::vector<LPort*> west = portsOfSide(*node, PortSide::WEST);
    std::reverse(west.begin(), west.end());
    transformFlexiblePorts(west, rep);
    transformFlexiblePorts(portsOfSide(*node, PortSide::EAST), rep);
    return rep;
}

// Chains head, ports and tail with pure distance rules, which keeps the port order while the ports
// slide. With 5 above and below, two ports 8 high and spacing 10, the first lies at least 5 below
// the head, the second 5 + 18 = 23, and the tail 23 + 13 = 36. An empty side adds nothing.
void NetworkSimplexPlacer::transformFlexiblePorts(const std::vector<LPort*>& ports, const NodeRep& rep) {
    if (ports.empty()) return;
    const LNode& node = *rep.origin;
    const double portSpacing = node.storedValue<double>(CoreOptions::SPACING_PORT_PORT).value_or(0.0);
    const VazMargin surrounding =
        node.storedValue<VazMargin>(CoreOptions::SPACING_PORTS_SURROUNDING).value_or(VazMargin());
    NNode* previous = rep.head;
    const LPort* previousPort = nullptr;
    for (LPort* port : ports) {
        const std::int64_t d =
            previousPort ? ceilLayer(previousPort->size().y + portSpacing) : ceilLayer(surrounding.top);
        // The sum is formed in double, so that it is clamped to the layer limit instead of
        // overflowing as an integer.
        NNode* n = createNNode(port, "port", toLayer(static_cast<double>(previous->layer) + static_cast<double>(d)));
        portMap[port] = n;
        createNEdge(previous, n, 0.0, d);
        previous = n;
        previousPort = port;
    }
    createNEdge(previous, rep.tail, 0.0, ceilLayer(surrounding.bottom + previousPort->size().y));
}

void NetworkSimplexPlacer::insertGlobalSourceAndSink() {
    if (!nGraph || nGraph->nodes.empty()) return;
    std::int64_t lo = std::numeric_limits<std::int64_t>::max();
    std::int64_t hi = std::numeric_limits<std::int64_t>::min();
    for (const NNode* node : nGraph->nodes) {
        lo = std::min(lo, node->layer);
        hi = std::max(hi, node->layer);
    }
    NNode* source = createNNode(nullptr, "global-source", lo);
    NNode* sink = createNNode(nullptr, "global-sink", hi);
    // The minimum length is the height just found, and each unit beyond it costs 20000, more than
    // stretching a node could be worth on ordinary edges.
    createNEdge(source, sink, 20000.0, hi - lo);
    for (const NodeRep& rep : nodeReps) {
        if (!rep.origin || rep.origin->getType() != NodeType::normal || rep.origin->ports().size() < 2) continue;
        // Lets a node grow only outwards from its place. With lo 0, hi 100, head 20 and tail 60,
        // and the total height kept at 100, the tail cannot rise above 60 nor the head sink below
        // 20. A node whose head and tail are the same is held still by the pair. Dummies and nodes
        // with fewer than two ports stay free to move.
        createNEdge(source, rep.tail, 0.0, rep.tail->layer - lo);
        createNEdge(rep.head, sink, 0.0, (hi - lo) - rep.head->layer);
    }
}

// --- the result ---

void NetworkSimplexPlacer::applyPositions() {
    for (const Layer* layer : lGraph->layers()) {
        for (LNode* node : layer->nodes()) {
            const NodeRep* rep = repOf(node);
            if (!rep) continue;
            node->position().y = static_cast<double>(rep->head->layer);
            if (!rep->isFlexible) continue;

            // Must be taken before the size changes below. Head 10, tail 60 and an old height of
            // 40.5 give 9.5.
            const double delta = static_cast<double>(rep->tail->layer - rep->head->layer) - node->size().y;
            const NodeFlexibility flexibility = options::forNode(*node);
            const bool grows = flexibility == NodeFlexibility::NODE_SIZE_WHERE_SPACE_PERMITS ||
                               flexibility == NodeFlexibility::NODE_SIZE;
            if (grows) node->size().y += delta;
            if (flexibility == NodeFlexibility::NONE) continue;
            for (LPort* port : node->ports()) {
                if (port->getSide() != PortSide::EAST && port->getSide() != PortSide::WEST) continue;
                auto entry = portMap.find(port);
                if (entry != portMap.end()) {
                    // A port's auxiliary node holds an absolute y, while a port position is
                    // relative to the node's top.
                    port->position().y = static_cast<double>(entry->second->layer - rep->head->layer);
                }
            }
            for (LLabel* label : node->labels()) adjustLabelPosition(*node, *label, delta);
            if (grows) {
                for (LPort* port : node->ports()) {
                    // South ports sit on the lower border, so they move down with it as the node
                    // grows.
                    if (port->getSide() == PortSide::SOUTH) port->position().y += delta;
                }
            }
        }
    }
}

// Drops the pointers into the graph as well, so none outlives the run. The port map is emptied
// only here: preprocessing does not reset it, and entries left over would refer to an auxiliary
// graph that is gone.
void NetworkSimplexPlacer::cleanup() {
    lGraph = nullptr;
    spacings = nullptr;
    // Representations point into the auxiliary graph: drop them first.
    nodeReps.clear();
    edgeReps.clear();
    nodeState.clear();
    crossing.clear();
    twoPaths.clear();
    flexibleWhereSpacePermitsEdges.clear();
    portMap.clear();
    nGraph.reset();
}

// --- straight edges ---

void NetworkSimplexPlacer::prepareEdgeStraightening() {
    // One state per node id: 2 marks an end of a path, 0 a node a path may run through, and -1 an
    // inner node already taken by a path.
    nodeState.assign(static_cast<std::size_t>(nodeCount), 0);
    twoPaths.clear();
    for (const Layer* layer : lGraph->layers()) {
        for (const LNode* node : layer->nodes()) {
            if (node->id < 0 || static_cast<std::size_t>(node->id) >= nodeState.size()) continue;
            std::int64_t incoming = 0;
            std::int64_t outgoing = 0;
            bool end = false;
            for (const LPort* port : node->ports()) {
                for (const LEdge* edge : port->incomingEdges()) incoming += edge->isSelfLoop() ? 0 : 1;
                for (const LEdge* edge : port->outgoingEdges()) outgoing += edge->isSelfLoop() ? 0 : 1;
                if (incoming > 1 || outgoing > 1) {
                    end = true;
                    break;
                }
            }
            // A node ends paths when it has several edges on one side or just one edge in total.
            // One incoming and one outgoing edge give 0, so a path can pass; two incoming, or a
            // single outgoing one, give 2. Self-loops do not count.
            nodeState[node->id] = end || incoming + outgoing == 1 ? 2 : 0;
        }
    }

    // Has to precede the collecting of paths, which stops at crossing edges.
    markCrossings();
    for (Path& path : collectPaths()) {
        if (path.edges.size() == 2) {
            path.orient();
            // Two-edge paths are straightened after solving by moving the middle node as a whole,
            // which is not done for a flexible one.
            if (isFlexibleNode(ownerOf(path.edges.front()->getTarget()))) continue;
            twoPaths.push_back(std::move(path));
        } else if (path.edges.size() > 2) {
            // Longer paths are straightened by the solver itself, through higher weights. Those
            // touching a long-edge dummy or a node that may grow keep their ordinary weights.
            if (path.touchesLongEdgeDummy()) continue;
            auto growing = [](const LNode* node) {
                if (!node) return false;
                const NodeFlexibility f = options::forNode(*node);
                return f == NodeFlexibility::NODE_SIZE || f == NodeFlexibility::NODE_SIZE_WHERE_SPACE_PERMITS;
            };
            bool skip = growing(ownerOf(path.edges.front()->getSource()));
            for (const LEdge* edge : path.edges) skip = skip || growing(ownerOf(edge->getTarget()));
            if (skip) continue;
            for (std::size_t i = 0; i < path.edges.size(); ++i) {
                EdgeRep* rep = repOf(path.edges[i]);
                if (!rep) continue;
                // A path of four edges gets 16, 64, 64, 16, so a bend that cannot be avoided falls
                // on an outer edge. Weights are only raised: an edge already above the factor, say
                // through its priority, keeps its own.
                const double factor = i == 0 || i + 1 == path.edges.size() ? 16.0 : 64.0;
                if (factor >= rep->left->weight) rep->left->weight = factor;
                if (factor >= rep->right->weight) rep->right->weight = factor;
            }
        }
    }
}

// Flags edges by id, one pair of neighbouring layers at a time. Writing the bound as i + 1 keeps
// the unsigned count from wrapping when there are no layers.
void NetworkSimplexPlacer::markCrossings() {
    crossing.assign(static_cast<std::size_t>(edgeCount), 0);
    const auto& layers = lGraph->layers();
    for (std::size_t i = 0; i + 1 < layers.size(); ++i) markCrossingsBetween(*layers[i], *layers[i + 1]);
}

void NetworkSimplexPlacer::markCrossingsBetween(const Layer& left, const Layer& right) {
    auto between = [](const LEdge* edge) { return !edge->isSelfLoop() && !edge->isInLayerEdge(); };
    auto mark = [this](const LEdge* edge) {
        if (edge->id >= 0 && static_cast<std::size_t>(edge->id) < crossing.size()) crossing[edge->id] = 1;
    };
    // Edges into the right layer, top-down by source.
    std::vector<const LEdge*> open;
    for (const LNode* node : left.nodes()) {
        for (const LPort* port : node->ports()) {
            if (port->getSide() != PortSide::EAST) continue;
            for (const LEdge* edge : port->outgoingEdges()) {
                const LNode* target = ownerOf(edge->getTarget());
                if (between(edge) && target && target->getLayer() == &right) open.push_back(edge);
            }
        }
    }
    // The right layer bottom-up: edges passed over before an edge is met
    // leave the left layer below it and reach the right layer above it.
    const auto& nodes = right.nodes();
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        for (const LPort* port : (*it)->ports()) {
            if (port->getSide() != PortSide::WEST) continue;
            for (const LEdge* edge : port->incomingEdges()) {
                if (!between(edge)) continue;
                const LNode* source = ownerOf(edge->getSource());
                if (!source || source->getLayer() != &left || open.empty()) continue;
                const std::size_t n = open.size();
                // The lowest open edge has no other open edge below it on the left, so it crosses
                // none of those still listed.
                if (open.back() == edge || n == 1) {
                    if (n >= 2) open.pop_back();
                    continue;
                }
                // Goes up from the lowest open edge until it reaches the met one, marking both
                // partners of each crossing. With a, b, c open from top to bottom and a met first,
                // c and a are marked, then b and a. The index is unsigned, so the loop must stop
                // before it would step below the first entry.
                for (std::size_t k = n - 1;; --k) {
                    mark(open[k]);
                    mark(edge);
                    if (open[k - 1] == edge) {
                        if (k - 1 >= 1) open.erase(open.begin() + static_cast<std::ptrdiff_t>(k - 1));
                        break;
                    }
                    if (k - 1 == 0) break;
                }
            }
        }
    }
}

// Walks from each end node along its edges between layers. The first walk along a path marks its
// inner nodes as taken, so a later walk from the far end stops after one edge; such single-edge
// results are dropped, and the path is not reported twice.
std::vector<NetworkSimplexPlacer::Path> NetworkSimplexPlacer::collectPaths() {
    std::vector<Path> paths;
    for (const Layer* layer : lGraph->layers()) {
        for (LNode* node : layer->nodes()) {
            if (node->id < 0 || static_cast<std::size_t>(node->id) >= nodeState.size() || nodeState[node->id] != 2) {
                continue;
            }
            for (const LPort* port : node->ports()) {
                for (const auto* list : {&port->incomingEdges(), &port->outgoingEdges()}) {
                    for (LEdge* edge : *list) {
                        if (edge->isSelfLoop() || edge->isInLayerEdge()) continue;
                        Path path;
                        extendPath(edge, node, path);
                        if (path.edges.size() > 1) paths.push_back(std::move(path));
                    }
                }
            }
        }
    }
    return paths;
}

void NetworkSimplexPlacer::extendPath(LEdge* edge, LNode* from, Path& path) {
    // Walked as a loop: chains run as deep as the graph.
    while (true) {
        LNode* other = edge->getOther(from);
        path.edges.push_back(edge);
        // A node with a representation has an id inside the state table, so this test also guards
        // the lookup below.
        if (!repOf(other) || edge->id < 0 || static_cast<std::size_t>(edge->id) >= crossing.size()) return;
        std::int64_t& state = nodeState[other->id];
        // The edge is already part of the path, so a path includes the edge that leads to its end
        // node or that crosses another. It does not continue beyond.
        if (state == -1 || state == 2 || crossing[edge->id]) return;
        state = -1;
        LEdge* next = nullptr;
        // A node reached here has at most one other edge to follow, because nodes with several on
        // one side are ends. The first match is therefore the only one.
        for (const LPort* port : other->ports()) {
            for (const auto* list : {&port->incomingEdges(), &port->outgoingEdges()}) {
                for (LEdge* f : *list) {
                    if (f->isSelfLoop() || f->isInLayerEdge() || f == edge) continue;
                    next = f;
                    break;
                }
                if (next) break;
            }
            if (next) break;
        }
        if (!next) return;
        edge = next;
        from = other;
    }
}

// Paths with equal room above and below wait until the others have moved, since those moves may
// have changed the room. They are then handled in reverse order and settled for good.
void NetworkSimplexPlacer::straightenTwoPaths() {
    std::vector<const Path*> postponed;
    for (const Path& path : twoPaths) {
        if (straightenTwoPath(path, true)) postponed.push_back(&path);
    }
    for (auto it = postponed.rbegin(); it != postponed.rend(); ++it) straightenTwoPath(**it, false);
}

// Moves the middle node up or down so that one of the two edges becomes straight. Returns true
// only to ask for a later attempt; a path that is straight already, lacks a representation or has
// no room gives false.
bool NetworkSimplexPlacer::straightenTwoPath(const Path& path, bool postpone) {
    if (path.edges.size() != 2) return false;
    const EdgeRep* t = repOf(path.edges[0]);
    const EdgeRep* u = repOf(path.edges[1]);
    if (!t || !u) return false;
    const std::int64_t offsetT = t->offset();
    const std::int64_t offsetU = u->offset();
    if (offsetT == 0 && offsetU == 0) return false;

    auto* w = t->right->target ? dynamic_cast<LNode*>(t->right->target->origin) : nullptr;
    NodeRep* f = repOf(w);
    if (!f || !w->getLayer()) return false;
    const auto& nodes = w->getLayer()->nodes();
    const int i = w->getIndex();

    // Free distance to the upper neighbour, infinite for the first node of the layer. With this
    // node at 100 and top margin 5, and the neighbour at 40 with height 30, bottom margin 5 and
    // spacing 10, it is 95 - 75 - 10 = 10.
    double up = kInfinity;
    if (i > 0) {
        const LNode* s = nodes[i - 1];
        if (const NodeRep* k = repOf(s)) {
            up = (static_cast<double>(f->head->layer) - w->margin().top) -
                 (static_cast<double>(k->head->layer) + s->size().y + s->margin().bottom) -
                 std::ceil(inLayerSpacing(*s, *w));
        }
    }
    double down = kInfinity;
    if (i >= 0 && static_cast<std::size_t>(i) + 1 < nodes.size()) {
        const LNode* b = nodes[i + 1];
        if (const NodeRep* m = repOf(b)) {
            down = (static_cast<double>(m->head->layer) - b->margin().top) -
                   (static_cast<double>(f->head->layer) + w->size().y + w->margin().bottom) -
                   std::ceil(inLayerSpacing(*b, *w));
        }
    }
    // With no neighbour on either side both distances are infinite and their difference is NaN,
    // which fails the comparison, so such a node is handled at once.
    if (postpone && std::abs(up - down) <= 0.00001) return true;

    std::int64_t move = 0;
    // Opposite signs mean the middle port lies above or below both ends, and the node stays put.
    // Otherwise it lies between them, and a move straightens one edge by as much as it bends the
    // other, leaving the total unchanged.
    const bool opposite = offsetT != 0 && offsetU != 0 && ((offsetT < 0) != (offsetU < 0));
    if (!opposite) {
        const std::int64_t pA = layerOf(t->left->target) + t->right->delta;
        const std::int64_t pZ = layerOf(u->right->target) + u->left->delta;
        if (pZ < pA) {
            // The slack is the distance to move to straighten the edge, and upwards is tried
            // first. If the second edge's left part has slack 8 and there is room 15 above, the
            // node moves by -8. If there were only 5 above, but 12 below and a slack of 10 on the
            // first edge's left part, it would move by 10. The room must exceed the slack; if
            // neither side allows it, nothing moves.
            if (up - static_cast<double>(slack(*u->left)) > 0) {
                move = -slack(*u->left);
            } else if (down > static_cast<double>(slack(*t->left))) {
                move = slack(*t->left);
            }
        } else if (pA < pZ) {
            // The mirrored case: moving up straightens the first edge, moving down the second.
            if (up - static_cast<double>(slack(*t->right)) > 0) {
                move = -slack(*t->right);
            } else if (down > static_cast<double>(slack(*u->right))) {
                move = slack(*u->right);
            }
        }
    }
    // Head and tail of a flexible node shift together, which keeps its height. Later paths see the
    // new layers when they measure their room.
    f->head->layer += move;
    if (f->isFlexible) f->tail->layer += move;
    return false;
}

}  // namespace kavel::layered::p4nodes
