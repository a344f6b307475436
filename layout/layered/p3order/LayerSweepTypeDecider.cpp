/*
 * Settles the sweep direction of one nested graph, from its options and its parent node where
 * these suffice and otherwise by walking the node order. The walk takes the layers in order and
 * pushes each node's NodeInfo along its outgoing edges, so a node's totals are complete only if
 * its predecessors came earlier. The init hooks must run first: they write the layer and node ids
 * by which nodeInfoFor finds a record, and they set up the fresh records that the walk adds to.
 */
#include "layout/layered/p3order/LayerSweepTypeDecider.h"

#include <limits>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/p3order/GraphInfoHolder.h"
#include "layout/layered/p3order/ICrossingMinimizationHeuristic.h"

namespace kavel::layered::p3order {

using options::InternalProperties;
using options::LayeredOptions;

namespace {

// A side without ports counts as unconnected, and so does one whose ports have no edges.
bool hasNoConnectedPorts(LNode* node, PortSide side) {
    for (const LPort* port : node->getPortSideView(side)) {
        if (port->getDegree() > 0) return false;
    }
    return true;
}

bool isEasternDummy(const LNode* node) {
    // An origin that is absent or not a port gives null here, and the node then does not count as
    // eastern.
    const LPort* origin = node->typedObjectValue<LPort>(InternalProperties::ORIGIN);
    return origin && origin->getSide() == PortSide::EAST;
}

}  // namespace

std::string LayerSweepTypeDecider::NodeInfo::description() const {
    return "NodeInfo [connectedEdges=" + std::to_string(connectedEdges) +
           ", hierarchicalInfluence=" + std::to_string(hierarchicalInfluence) +
           ", randomInfluence=" + std::to_string(randomInfluence) + "]";
}

// Most graphs are answered by their options and their parent alone (every
// graph without a parent is): those keep no records, which only the paths
// through the graph would need.
LayerSweepTypeDecider::LayerSweepTypeDecider(GraphInfoHolder& graphData) : graphData_(&graphData) {
    answer_ = answerWithoutPaths();
    // One row per layer; the rows stay empty until initAtLayerLevel sizes them.
    if (!answer_) nodeInfo_.resize(graphData.currentNodeOrder().size());
}

// The order of the checks is the precedence: a sweepiness below -1 wins over everything, and a
// deterministic heuristic forces top-down only when no earlier rule chose bottom-up. An empty
// result means that useBottomUp has to count paths.
std::optional<bool> LayerSweepTypeDecider::answerWithoutPaths() const {
    if (const std::optional<double> sweepiness = this->sweepiness(); sweepiness && *sweepiness < -1) return true;
    if (!graphData_->hasParent()) return true;
    if (fixedPortOrder()) return true;
    if (fewerThanTwoInOutEdges()) return true;
    if (graphData_->crossMinimizer().isDeterministic()) return false;
    return std::nullopt;
}

std::optional<double> LayerSweepTypeDecider::sweepiness() const {
    const Value stored =
        graphData_->lGraph().propertyValue(LayeredOptions::CROSSING_MINIMIZATION_HIERARCHICAL_SWEEPINESS);
    return stored.as<double>();
}

void LayerSweepTypeDecider::initAtLayerLevel(int l, const NodeOrder& order) {
    if (l < 0 || static_cast<std::size_t>(l) >= order.size()) return;
    const auto& layer = order[static_cast<std::size_t>(l)];
    if (!layer.empty()) {
        // The id is written even when the answer is settled, because NodeNumbering also finds
        // nodes by layer and node ids.
        if (Layer* owner = layer.front()->getLayer()) owner->id = l;
    }
    if (answer_) return;
    if (static_cast<std::size_t>(l) >= nodeInfo_.size()) nodeInfo_.resize(static_cast<std::size_t>(l) + 1);
    // Drops the row's earlier records. This has to come before initAtNodeLevel for the same layer,
    // which gives up when the row is too short for the node.
    nodeInfo_[static_cast<std::size_t>(l)].assign(layer.size(), std::nullopt);
}

void LayerSweepTypeDecider::initAtNodeLevel(int l, int n, const NodeOrder& order) {
    if (l < 0 || static_cast<std::size_t>(l) >= order.size()) return;
    const auto& layer = order[static_cast<std::size_t>(l)];
    if (n < 0 || static_cast<std::size_t>(n) >= layer.size()) return;
    if (answer_) {
        layer[static_cast<std::size_t>(n)]->id = n;
        return;
    }
    if (static_cast<std::size_t>(l) >= nodeInfo_.size()) return;
    auto& row = nodeInfo_[static_cast<std::size_t>(l)];
    if (static_cast<std::size_t>(n) >= row.size()) return;
    layer[static_cast<std::size_t>(n)]->id = n;
    row[static_cast<std::size_t>(n)] = NodeInfo{};
}

LayerSweepTypeDecider::NodeInfo& LayerSweepTypeDecider::nodeInfoFor(const LNode* node) {
    const Layer* layer = node->getLayer();
    if (layer && layer->id >= 0 && node->id >= 0) {
        const auto l = static_cast<std::size_t>(layer->id);
        const auto n = static_cast<std::size_t>(node->id);
        if (l < nodeInfo_.size() && n < nodeInfo_[l].size()) {
            auto& slot = nodeInfo_[l][n];
            // A slot that initAtNodeLevel has not filled starts as a zero record on first use.
            if (!slot) slot = NodeInfo{};
            return *slot;
        }
    }
    // Each call adds a new record, so what is written to it is not found again by a later call.
    // Adding to the list leaves references to earlier records valid, which useBottomUp needs while
    // it holds one and transfers to other nodes.
    return throwaway_.emplace_front();
}

void LayerSweepTypeDecider::transferInfoTo(const NodeInfo& info, const LNode* node) {
    // A copy: the target may be the record itself (a self-loop).
    const NodeInfo passed = info;
    NodeInfo& target = nodeInfoFor(node);
    target.transfer(passed);
    // With the source's own count already added, connectedEdges is the number of edge paths that
    // end at the node: along a chain of three nodes it is 0, 1 and 2.
    target.connectedEdges += 1;
}

void LayerSweepTypeDecider::transferInfoToTarget(const NodeInfo& info, const LEdge* edge) {
    const LPort* target = edge->getTarget();
    const LNode* node = target ? target->getNode() : nullptr;
    if (!node) {
        // No target node: the influence reaches a node outside every layer
        // and is not kept.
        return;
    }
    transferInfoTo(info, node);
}

bool LayerSweepTypeDecider::fixedPortOrder() const {
    return fixedPortOrderOf(graphData_->parent());
}

bool LayerSweepTypeDecider::fewerThanTwoInOutEdges() const {
    return fewerThanTwoInOutEdgesOf(graphData_->parent());
}

bool LayerSweepTypeDecider::fixedPortOrderOf(const LNode* parent) {
    if (!parent) return false;
    // An unset constraint equals none of the three values and so counts as not fixed.
    const auto constraints = parent->typedValue(LayeredOptions::PORT_CONSTRAINTS);
    return constraints == PortConstraints::fixedOrder || constraints == PortConstraints::fixedRatio ||
           constraints == PortConstraints::fixedPos;
}

// Counts ports, not edges, and both sides must have at most one: one western and two eastern ports
// give false.
bool LayerSweepTypeDecider::fewerThanTwoInOutEdgesOf(LNode* parent) {
    if (!parent) return true;
    return parent->getPortSideView(PortSide::EAST).size() <= 1 && parent->getPortSideView(PortSide::WEST).size() <= 1;
}

// Repeats the bottom-up rules of answerWithoutPaths for callers that have no GraphInfoHolder, so
// the two must change together. The heuristic is not asked here, so false can still end in either
// direction.
bool LayerSweepTypeDecider::bottomUpBeforeWalk(const LGraph& graph, LNode* parent) {
    const std::optional<double> sweepiness =
        graph.propertyValue(LayeredOptions::CROSSING_MINIMIZATION_HIERARCHICAL_SWEEPINESS).as<double>();
    if (sweepiness && *sweepiness < -1) return true;
    if (!parent) return true;
    return fixedPortOrderOf(parent) || fewerThanTwoInOutEdgesOf(parent);
}

// Each outgoing edge extends every path that reaches the node, so the influences are added once
// per edge: influences of 1 random and 2 hierarchical over three edges add 3 and 6.
void LayerSweepTypeDecider::passOn(NodeInfo& info, LNode* node, std::int64_t& pathsToRandom,
                                   std::int64_t& pathsToHierarchical) {
    for (const LPort* port : node->ports()) {
        for (const LEdge* edge : port->outgoingEdges()) {
            pathsToRandom += info.randomInfluence;
            pathsToHierarchical += info.hierarchicalInfluence;
            transferInfoToTarget(info, edge);
        }
    }
}

bool LayerSweepTypeDecider::useBottomUp() {
    if (answer_) return *answer_;
    // The balance is compared with 0.1 when the graph stores no sweepiness.
    const double boundary = sweepiness().value_or(0.1);

    std::int64_t pathsToRandom = 0;
    std::int64_t pathsToHierarchical = 0;
    std::vector<LNode*> northSouthDummies;
    for (const auto& layer : graphData_->currentNodeOrder()) {
        northSouthDummies.clear();
        for (LNode* node : layer) {
            if (node->getType() == NodeType::northSouthPort) {
                // Held back until the rest of the layer is done, since nodes of the same layer may
                // still pass influence to the dummy through PORT_DUMMY.
                northSouthDummies.push_back(node);
                continue;
            }
            NodeInfo& info = nodeInfoFor(node);
            if (node->getType() == NodeType::externalPort) {
                // Assigned, not added: the port itself starts one hierarchical path, whatever
                // reached it before.
                info.hierarchicalInfluence = 1;
                // Paths that end at an eastern port also count as hierarchical, one for each path
                // in connectedEdges.
                if (isEasternDummy(node)) pathsToHierarchical += info.connectedEdges;
            } else if (hasNoConnectedPorts(node, PortSide::WEST)) {
                // Nothing comes in from the west, so one random path starts here. A node with
                // neither side connected also takes this branch, not the next.
                info.randomInfluence = 1;
            } else if (hasNoConnectedPorts(node, PortSide::EAST)) {
                // A dead end to the east: all paths that end here count as random.
                pathsToRandom += info.connectedEdges;
            }
            passOn(info, node, pathsToRandom, pathsToHierarchical);
            for (PortSide side : {PortSide::NORTH, PortSide::SOUTH}) {
                for (const LPort* port : node->getPortSideView(side)) {
                    const LNode* dummy = port->typedObjectValue<LNode>(InternalProperties::PORT_DUMMY);
                    if (!dummy) continue;
                    // The link from a port to its dummy counts like an outgoing edge, although no
                    // LEdge joins the two.
                    pathsToRandom += info.randomInfluence;
                    pathsToHierarchical += info.hierarchicalInfluence;
                    transferInfoTo(info, dummy);
                }
            }
        }
        for (LNode* dummy : northSouthDummies) passOn(nodeInfoFor(dummy), dummy, pathsToRandom, pathsToHierarchical);
    }
    // References to throwaway records become invalid here; the records in nodeInfo_ remain.
    throwaway_.clear();

    const std::int64_t all = pathsToRandom + pathsToHierarchical;
    // The balance runs from -1, all hierarchical, to 1, all random. Counts of 6 random and 4
    // hierarchical give 0.2, which is bottom-up at the boundary of 0.1, while 5 and 5 give 0 and
    // top-down. Without any paths the division has no meaning, and infinity makes the answer
    // bottom-up.
    const double normalized = all == 0
                                  ? std::numeric_limits<double>::infinity()
                                  : static_cast<double>(pathsToRandom - pathsToHierarchical) / static_cast<double>(all);
    return normalized >= boundary;
}

}  // namespace kavel::layered::p3order
