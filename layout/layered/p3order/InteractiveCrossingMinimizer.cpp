/*
 * Reorders each layer by a vertical key computed from the coordinates its nodes and edges already
 * have. For each layer, process derives a horizontal reference from the node centres, stores one
 * key per node through getPos, and lets sortByPosition order a copy of the node list that then
 * replaces the layer's own. Keys and sort are linked by the node id, which is the index into
 * positions_, so both must be set for a layer before it is sorted. The port distributor runs on a
 * layer only after its new node list is in place.
 */
#include "layout/layered/p3order/InteractiveCrossingMinimizer.h"

#include <algorithm>
#include <cmath>

#include "layout/core/KVectorChain.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/p3order/NodeRelativePortDistributor.h"
#include "layout/layered/p3order/OrderingSupport.h"
#include "layout/layered/p3order/StableSort.h"

namespace kavel::layered::p3order {

using options::GraphProperties;
using options::InternalProperties;

std::optional<LayoutProcessorConfiguration> InteractiveCrossingMinimizer::getLayoutProcessorConfiguration(
    const LGraph& graph) {
    // A graph without the property counts as having an empty set, so NON_FREE_PORTS is then false.
    const auto properties = graph.typedValue(InternalProperties::GRAPH_PROPERTIES).value_or(EnumSet<GraphProperties>{});
    return crossingMinimizerProcessors(properties.contains(GraphProperties::NON_FREE_PORTS));
}

double InteractiveCrossingMinimizer::getPos(LNode& node, double xRef) {
    const double fallback = node.getInteractiveReferencePoint().y;
    if (node.getType() == NodeType::longEdge) {
        const LEdge* edge = node.typedObjectValue<LEdge>(InternalProperties::ORIGIN);
        if (!edge) return fallback;
        std::vector<KVector> points;
        if (const Ref<KVectorChain> bends =
                edge->typedValue(InternalProperties::ORIGINAL_BENDPOINTS).value_or(nullptr)) {
            points = bends->elements();
        }
        // The search below walks the points from the source end to the target end, so the bend
        // points of a reversed edge are turned round before the anchors are added at either end.
        if (edge->typedValue(InternalProperties::REVERSED).value_or(false)) std::reverse(points.begin(), points.end());
        if (const LPort* source = node.typedObjectValue<LPort>(InternalProperties::LONG_EDGE_SOURCE)) {
            const KVector s = source->getAbsoluteAnchor();
            // At or before the source there is nothing to interpolate, so the anchor's own height
            // is the key; the target check mirrors this.
            if (s.x >= xRef) return s.y;
            points.insert(points.begin(), s);
        }
        if (const LPort* target = node.typedObjectValue<LPort>(InternalProperties::LONG_EDGE_TARGET)) {
            const KVector t = target->getAbsoluteAnchor();
            if (xRef >= t.x) return t.y;
            points.push_back(t);
        }
        // A segment needs two points; with a missing port and too few bend points the reference
        // point decides.
        if (points.size() < 2) return fallback;
        // Finds the segment whose end is the first point not left of xRef, stopping at the last
        // segment. With points (0,0), (10,20), (30,40) and xRef 15, b moves to 2 and the result is
        // 20 + 20 * 5 / 20 = 25.
        std::size_t b = 1;
        while (xRef > points[b].x && b + 1 < points.size()) ++b;
        const KVector& p = points[b - 1];
        const KVector& q = points[b];
        // A vertical segment would divide by zero, so it takes the height of its first point
        // instead.
        if (p.x != q.x) return p.y + (q.y - p.y) * (xRef - p.x) / (q.x - p.x);
        return p.y;
    }
    if (node.getType() == NodeType::northSouthPort) {
        if (node.ports().empty()) return fallback;
        // The first port alone decides: its origin gives both the owning node and the side whose
        // border becomes the key.
        const LPort* origin = node.ports().front()->typedObjectValue<LPort>(InternalProperties::ORIGIN);
        const LNode* owner = origin ? origin->getNode() : nullptr;
        if (!owner) return fallback;
        if (origin->getSide() == PortSide::NORTH) return owner->position().y;
        if (origin->getSide() == PortSide::SOUTH) return owner->position().y + owner->size().y;
        return fallback;
    }
    return fallback;
}

// Reads positions_ by node id, so the ids and the table must belong to this layer. An id outside
// the table counts as position 0.
void InteractiveCrossingMinimizer::sortByPosition(std::vector<LNode*>& nodes) {
    auto positionOf = [&](const LNode* node) {
        const std::int64_t id = node->id;
        return id >= 0 && static_cast<std::uint64_t>(id) < positions_.size() ? positions_[static_cast<std::size_t>(id)]
                                                                             : 0.0;
    };
    // A NaN position sorts after every number.
    auto less = [&](const LNode* a, const LNode* b) {
        const double pa = positionOf(a);
        const double pb = positionOf(b);
        const bool na = std::isnan(pa);
        const bool nb = std::isnan(pb);
        // Two NaN positions compare as equal, which keeps this a consistent ordering for the sort
        // and lets them form one run below.
        if (na || nb) return !na && nb;
        return pa < pb;
    };
    stableSort(nodes, less);
    // Within a run of equal positions, a node comes before the nodes its
    // successor constraint lists; otherwise the run keeps its order.
    std::size_t start = 0;
    while (start < nodes.size()) {
        std::size_t end = start + 1;
        while (end < nodes.size() && !less(nodes[start], nodes[end]) && !less(nodes[end], nodes[start])) ++end;
        if (end - start > 1) {
            // The run is copied because its slots in nodes are overwritten while picks are still
            // being made.
            std::vector<LNode*> run(nodes.begin() + static_cast<std::ptrdiff_t>(start),
                                    nodes.begin() + static_cast<std::ptrdiff_t>(end));
            auto mustPrecede = [](LNode* a, LNode* b) {
                const auto* successors = a->propertyPointer(InternalProperties::IN_LAYER_SUCCESSOR_CONSTRAINTS);
                return successors && std::find(successors->begin(), successors->end(), b) != successors->end();
            };
            std::vector<char> placed(run.size(), 0);
            std::size_t out = start;
            // For a run A, B, C where C lists A as successor, the rounds pick B (A is blocked by
            // C), then C, then A.
            for (std::size_t round = 0; round < run.size(); ++round) {
                // The first unplaced node that no other unplaced node must precede;
                // on a cycle of constraints, the first unplaced node.
                std::size_t pick = run.size();
                for (std::size_t i = 0; i < run.size() && pick == run.size(); ++i) {
                    if (placed[i]) continue;
                    bool blocked = false;
                    for (std::size_t k = 0; k < run.size() && !blocked; ++k) {
                        blocked = !placed[k] && k != i && mustPrecede(run[k], run[i]);
                    }
                    if (!blocked) pick = i;
                }
                if (pick == run.size()) {
                    // Ends within the run: at the start of each round fewer nodes are placed than
                    // the run holds.
                    for (pick = 0; placed[pick]; ++pick) {
                    }
                }
                placed[pick] = 1;
                nodes[out++] = run[pick];
            }
        }
        start = end;
    }
}

void InteractiveCrossingMinimizer::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.begin("Interactive crossing minimization", 1);
    auto& layers = graph.layers();
    for (std::size_t i = 0; i < layers.size(); ++i) layers[i]->id = static_cast<std::int64_t>(i);
    const NodeOrder snapshot = graph.toNodeArray();
    NodeRelativePortDistributor distributor(static_cast<int>(layers.size()));
    std::int64_t portCount = 0;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        Layer* layer = layers[i];
        double sum = 0;
        int count = 0;
        for (LNode* node : layer->nodes()) {
            // Nodes at x of 0 or less do not count towards the mean. Nodes at 10 and 30, each 20
            // wide, have centres 20 and 40 and give xRef 30.
            if (node->position().x > 0) {
                sum += node->position().x + node->size().x * 0.5;
                ++count;
            }
            // Port ids run on through the whole graph, whereas node ids restart at 0 in each
            // layer.
            for (LPort* port : node->ports()) port->id = portCount++;
        }
        const double xRef = count > 0 ? sum / count : 0;
        // The table is reused, so it is resized and cleared for each layer.
        positions_.assign(layer->nodes().size(), 0);
        for (std::size_t j = 0; j < layer->nodes().size(); ++j) {
            LNode* node = layer->nodes()[j];
            // The id is the index before sorting and is not renewed afterwards, so that the lookup
            // stays right while nodes move.
            node->id = static_cast<std::int64_t>(j);
            const double position = getPos(*node, xRef);
            positions_[j] = position;
            if (node->getType() == NodeType::longEdge) {
                node->setProperty(InternalProperties::ORIGINAL_DUMMY_NODE_POSITION, position);
            }
        }
        std::vector<LNode*> sorted = layer->nodes();
        sortByPosition(sorted);
        layer->setNodes(std::move(sorted));
        distributor.distributePortsWhileSweeping(snapshot, static_cast<int>(i), true);
    }
    monitor.done();
}

}  // namespace kavel::layered::p3order
