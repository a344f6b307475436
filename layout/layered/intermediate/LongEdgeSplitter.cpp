// Long edges become chains of dummies here and are joined again after
// routing (LongEdgeJoiner).
#include "layout/layered/intermediate/LongEdgeSplitter.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "layout/core/Errors.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/graph/LayeredNodeWalk.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::intermediate {

using options::InternalProperties;
using options::LayeredOptions;

namespace {

// An edge of a node in the layers before splitting that leaves the layer of
// its source and the next one (or ends outside the layers), with its
// source's layer index.
struct LongEdge {
    std::size_t layer;
    LEdge* edge;
};

// Collects the long edges in the order of a walk over layers, nodes, ports
// and outgoing edges, and throws when their dummies would pass the limit.
void collectLongEdges(const LGraph& graph, std::vector<LongEdge>& out) {
    const auto& layers = graph.layers();
    // Only an edge that skips a layer needs its target layer's index: the
    // index is built when the first such edge turns up, so a graph of short
    // edges (a long chain, say) never builds it.
    std::unordered_map<const Layer*, std::size_t> indexOf;
    auto targetIndex = [&](const Layer* layer) -> std::optional<std::size_t> {
        if (indexOf.empty()) {
            indexOf.reserve(layers.size());
            for (std::size_t i = 0; i < layers.size(); ++i) indexOf.emplace(layers[i], i);
        }
        const auto found = indexOf.find(layer);
        if (found == indexOf.end()) return std::nullopt;
        return found->second;
    };
    std::size_t elements = 0;
    std::size_t dummies = 0;
    forEachLayeredNode<WalkReach::edges>(graph, [&](const LNode* node, std::size_t i) {
        ++elements;
        for (const LPort* port : node->ports()) {
            for (LEdge* edge : port->outgoingEdges()) {
                ++elements;
                const LPort* target = edge->getTarget();
                if (!target) continue;
                const LNode* targetNode = target->getNode();
                if (!targetNode) {
                    out.push_back({i, edge});
                    continue;
                }
                const Layer* targetLayer = targetNode->getLayer();
                // In this layer or the next: no dummy.
                if (targetLayer == layers[i] || (i + 1 < layers.size() && targetLayer == layers[i + 1])) continue;
                out.push_back({i, edge});
                const std::optional<std::size_t> found = targetIndex(targetLayer);
                if (found && *found > i + 1) dummies += *found - i - 1;
            }
        }
    });
    const std::size_t limit = LongEdgeSplitter::maxDummies(elements);
    if (dummies > limit) {
        throw VazError::tooLarge("The graph is too large to lay out: its edges pass " + std::to_string(dummies) +
                                 " layers in all, more than " + std::to_string(limit) + " for " +
                                 std::to_string(elements) + " nodes and edges");
    }
}

// Splits the edge at a new dummy in the next layer.
void splitIntoLayer(LGraph& graph, LEdge* edge, Layer* nextLayer) {
    LNode* dummy = LNode::create(graph);
    // Its origin, port constraints and the long edge's two ends: one block
    // for the four instead of four blocks grown one after another. The
    // values keep their order.
    dummy->reserveProperties(4);
    dummy->setType(NodeType::longEdge);
    dummy->setProperty(InternalProperties::ORIGIN, static_cast<Object*>(edge));
    dummy->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedPos);
    dummy->setLayer(nextLayer);
    LongEdgeSplitter::splitAtDummy(edge, dummy);
}

}  // namespace

void LongEdgeSplitter::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Edge splitting", 1);
    if (graph.layers().size() <= 2) {
        monitor.finishTask();
        return;
    }

    std::vector<LongEdge> longEdges;
    collectLongEdges(graph, longEdges);
    if (longEdges.empty()) {
        monitor.finishTask();
        return;
    }

    // Layer by layer, the nodes that were there are walked first, then the
    // dummies the layer before added. Splitting changes neither the outgoing
    // edges of the nodes that were there nor the layers of the edges'
    // targets, so their long edges are the collected ones, in the walk's
    // order; a dummy's edge is looked at as it comes. A layer gets its
    // dummies only while the layer before is split, so its count before that
    // is the count of the nodes that were there.
    std::vector<LNode*> nodes;
    std::vector<LPort*> ports;
    std::vector<LEdge*> edges;
    std::size_t next = 0;
    std::size_t formerCount = graph.layers().front()->nodes().size();
    for (std::size_t i = 0; i + 1 < graph.layers().size(); ++i) {
        Layer* layer = graph.layers()[i];
        Layer* nextLayer = graph.layers()[i + 1];
        const std::size_t nextFormerCount = nextLayer->nodes().size();
        for (; next < longEdges.size() && longEdges[next].layer == i; ++next) {
            splitIntoLayer(graph, longEdges[next].edge, nextLayer);
        }
        const auto& layerNodes = layer->nodes();
        nodes.assign(layerNodes.begin() + static_cast<std::ptrdiff_t>(formerCount), layerNodes.end());
        formerCount = nextFormerCount;
        for (LNode* node : nodes) {
            ports.assign(node->ports().begin(), node->ports().end());
            for (LPort* port : ports) {
                edges.assign(port->outgoingEdges().begin(), port->outgoingEdges().end());
                for (LEdge* edge : edges) {
                    LPort* target = edge->getTarget();
                    if (!target) continue;
                    Layer* targetLayer = target->getNode() ? target->getNode()->getLayer() : nullptr;
                    // In-layer edges, self-loops and edges to the next layer stay whole.
                    if (targetLayer == layer || targetLayer == nextLayer) continue;
                    splitIntoLayer(graph, edge, nextLayer);
                }
            }
        }
    }
    monitor.finishTask();
}

LEdge* LongEdgeSplitter::splitAtDummy(LEdge* edge, LNode* dummy) {
    LPort* oldTarget = edge->getTarget();
    if (!oldTarget) return LEdge::create(edge->arena());

    double thickness = edge->getProperty(LayeredOptions::EDGE_THICKNESS);
    if (thickness < 0) {
        edge->setProperty(LayeredOptions::EDGE_THICKNESS, 0.0);
        thickness = 0;
    } else if (!std::isfinite(thickness)) {
        // A dummy of unbounded height would push every other node away.
        thickness = 0;
    }
    dummy->size().y = thickness;
    double portPos = std::floor(thickness * 0.5);

    // The sides are set directly: the ports have no size, and their anchors
    // must stay at their origin.
    LPort* inPort = LPort::create(dummy->arena());
    inPort->side() = PortSide::WEST;
    inPort->setNode(dummy);
    inPort->position().y = portPos;
    LPort* outPort = LPort::create(dummy->arena());
    outPort->side() = PortSide::EAST;
    outPort->setNode(dummy);
    outPort->position().y = portPos;

    edge->setTarget(inPort);

    LEdge* newEdge = LEdge::create(edge->arena());
    // The copy takes the old edge's values in their order into one block.
    newEdge->reserveProperties(static_cast<std::uint32_t>(edge->propertyCount()));
    edge->copyAllProperties(*newEdge);
    // Junction points belong to the first segment only.
    newEdge->setProperty(LayeredOptions::JUNCTION_POINTS, std::nullopt);
    newEdge->setSource(outPort);
    newEdge->setTarget(oldTarget);

    copyLongEdgeEnds(dummy, edge, newEdge);
    handOverHeadLabels(edge, newEdge);
    return newEdge;
}

void LongEdgeSplitter::copyLongEdgeEnds(LNode* dummy, const LEdge* inEdge, const LEdge* outEdge) {
    LPort* sourcePort = inEdge->getSource();
    LPort* targetPort = outEdge->getTarget();
    if (!sourcePort || !targetPort) return;
    LNode* sourceNode = sourcePort->getNode();
    LNode* targetNode = targetPort->getNode();
    if (!sourceNode || !targetNode) return;

    auto copyEnds = [dummy](const LNode* from) {
        dummy->setProperty(InternalProperties::LONG_EDGE_SOURCE,
                           from->typedValue(InternalProperties::LONG_EDGE_SOURCE));
        dummy->setProperty(InternalProperties::LONG_EDGE_TARGET,
                           from->typedValue(InternalProperties::LONG_EDGE_TARGET));
    };
    if (sourceNode->getType() == NodeType::longEdge) {
        copyEnds(sourceNode);
        dummy->setProperty(InternalProperties::LONG_EDGE_HAS_LABEL_DUMMIES,
                           sourceNode->typedValue(InternalProperties::LONG_EDGE_HAS_LABEL_DUMMIES));
    } else if (sourceNode->getType() == NodeType::label) {
        copyEnds(sourceNode);
        dummy->setProperty(InternalProperties::LONG_EDGE_HAS_LABEL_DUMMIES, true);
    } else if (targetNode->getType() == NodeType::label) {
        copyEnds(targetNode);
        dummy->setProperty(InternalProperties::LONG_EDGE_HAS_LABEL_DUMMIES, true);
    } else {
        dummy->setProperty(InternalProperties::LONG_EDGE_SOURCE, sourcePort);
        dummy->setProperty(InternalProperties::LONG_EDGE_TARGET, targetPort);
    }
}

void LongEdgeSplitter::handOverHeadLabels(LEdge* oldEdge, LEdge* newEdge) {
    auto& labels = oldEdge->labels();
    std::size_t i = 0;
    while (i < labels.size()) {
        LLabel* label = labels[i];
        if (label->typedValue(LayeredOptions::EDGE_LABELS_PLACEMENT) != EdgeLabelPlacement::head) {
            ++i;
            continue;
        }
        labels.erase(labels.begin() + static_cast<std::ptrdiff_t>(i));
        newEdge->labels().push_back(label);
        if (!label->containsProperty(InternalProperties::END_LABEL_EDGE)) {
            label->setProperty(InternalProperties::END_LABEL_EDGE, oldEdge);
        }
    }
}

}  // namespace kavel::layered::intermediate
