// Bend points are collected from source to target: a point at the source
// layer's border goes to the front of the edge's chain, one at the target
// layer's border to the end.
#include "layout/layered/p5edges/PolylineEdgeRouter.h"
#include "layout/core/Cancellation.h"

#include <algorithm>
#include <cmath>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LGraphUtil.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/p5edges/OrthogonalEdgeRouter.h"
#include "layout/layered/p5edges/RoutingSupport.h"

namespace kavel::layered::p5edges {

using options::GraphProperties;
using options::InternalProperties;
using options::LayeredOptions;

namespace {

// Share of an edge's vertical span added to the gap it crosses.
constexpr double layerSpaceFactor = 0.4;
// Ends at least this far apart vertically justify a bend point.
constexpr double minimalVerticalDifference = 1.0;
// Handed to finiteOption for when the graph yields no finite number.
constexpr double defaultZoneWidth = 2.0;
constexpr double defaultNodeSpacing = 20.0;
constexpr double defaultEdgeSpacing = 10.0;

// The middle test keeps a node without a layer from matching a null layer.
bool inLayer(const LPort* port, const Layer* layer) {
    const LNode* node = port->getNode();
    return node && node->getLayer() && node->getLayer() == layer;
}

}  // namespace

// Inverted-port handling is asked for on every graph, the rest only when the graph has the
// matching property.
std::optional<LayoutProcessorConfiguration> PolylineEdgeRouter::getLayoutProcessorConfiguration(const LGraph& graph) {
    auto properties = graph.typedValue(InternalProperties::GRAPH_PROPERTIES).value_or(EnumSet<GraphProperties>());
    const RoutingProcessors& a = routingProcessors();
    // Copied because addAll below changes the configuration, while the table is shared by all
    // routers.
    LayoutProcessorConfiguration configuration = a.invertedPort.copy();
    if (properties.contains(GraphProperties::NORTH_SOUTH_PORTS)) configuration.addAll(a.northSouthPort);
    if (properties.contains(GraphProperties::SELF_LOOPS)) configuration.addAll(a.selfLoop);
    if (properties.contains(GraphProperties::CENTER_LABELS)) configuration.addAll(a.centerLabel);
    if (properties.contains(GraphProperties::END_LABELS)) configuration.addAll(a.endLabel);
    return configuration;
}

// Works in one pass from left to right, with x as the left border of the current layer. Each layer
// is placed, its edges get their bend points, and the vertical spans met on the way decide how far
// x moves on. The y coordinates must be final before this runs, since the spans and the bends are
// computed from them.
void PolylineEdgeRouter::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Polyline edge routing", 1);
    double zoneWidth =
        finiteOption(graph, LayeredOptions::EDGE_ROUTING_POLYLINE_SLOPED_EDGE_ZONE_WIDTH, defaultZoneWidth);
    double nodeSpacing = finiteOption(graph, LayeredOptions::SPACING_NODE_NODE_BETWEEN_LAYERS, defaultNodeSpacing);
    double edgeSpacing = finiteOption(graph, LayeredOptions::SPACING_EDGE_EDGE_BETWEEN_LAYERS, defaultEdgeSpacing);
    // How strongly vertical spans widen a gap, at most 1. With spacings 10 and 20 it is 0.5, so a
    // span of 100 asks for 0.4 * 0.5 * 100 = 20. A node spacing of 1 or less is not divided by,
    // which also rules out division by zero.
    double edgeSpaceFactor = nodeSpacing > 1 ? std::min(1.0, edgeSpacing / nodeSpacing) : std::min(1.0, edgeSpacing);

    auto& layers = graph.layers();
    // Room for edges that bend to the left of the first layer: routeInLayerEdge moves their bend
    // away from x by this same product.
    double x = layers.empty() ? 0 : layerSpaceFactor * edgeSpaceFactor * westInLayerEdgeSpan(*layers.front());
    for (std::size_t l = 0; l < layers.size(); ++l) {
        checkCancellation();
        Layer* layer = layers[l];
        bool outer = OrthogonalEdgeRouter::allWestOrEastExternalPortDummies(layer->nodes());
        // Take back the node spacing the gap before included: a layer of
        // external-port dummies sits close to its neighbour.
        if (outer && x > 0) x -= nodeSpacing;
        // Has to come before the bend points, which depend on how far each port's x lies from the
        // layer's borders.
        LGraphUtil::placeNodesHorizontally(*layer, x);

        double maxVertical = 0;
        for (LNode* node : layer->nodes()) {
            double maxOut = 0;
            for (LPort* port : node->ports()) {
                for (LEdge* edge : port->outgoingEdges()) {
                    LPort* source = edge->getSource();
                    LPort* target = edge->getTarget();
                    if (!source || !target) continue;
                    double sourceY = source->getAbsoluteAnchor().y;
                    double targetY = target->getAbsoluteAnchor().y;
                    // Self-loops get no bend here, but their vertical span still counts towards
                    // maxOut.
                    if (inLayer(target, layer) && source->getNode() != target->getNode()) {
                        routeInLayerEdge(edge, x, layerSpaceFactor * edgeSpaceFactor * std::fabs(sourceY - targetY));
                        // West-side in-layer edges widen the gap before the
                        // layer, which was counted already.
                        if (source->getSide() == PortSide::WEST) continue;
                    }
                    maxOut = std::max(maxOut, std::fabs(targetY - sourceY));
                }
            }
            NodeType type = node->getType();
            if (type != NodeType::externalPort && type != NodeType::placeholder &&
                type != NodeType::nonShiftingPlaceholder) {
                // Runs after the node's outgoing edges were routed, so that the source's border
                // point ends up in front of the in-layer bend.
                placeBendPointsAtPorts(node, x, zoneWidth);
            }
            maxVertical = std::max(maxVertical, maxOut);
        }

        double layerSpacing;
        // One gap serves both the edges leaving this layer and the west-side in-layer edges of the
        // next, so the larger span counts, not the sum. With a factor of 0.5, spans of 200 and 50
        // give 0.4 * 0.5 * 200 = 40, plus a node spacing of 20 makes 60.
        if (l + 1 < layers.size()) {
            layerSpacing =
                layerSpaceFactor * edgeSpaceFactor * std::max(maxVertical, westInLayerEdgeSpan(*layers[l + 1]));
            if (!outer) layerSpacing += nodeSpacing;
        } else {
            // No neighbour follows, so there is no node spacing; what remains keeps the bends of
            // east-side in-layer edges within the graph's width.
            layerSpacing = layerSpaceFactor * edgeSpaceFactor * maxVertical;
        }
        x += layer->size().x + layerSpacing;
    }
    // A point left in the set would suppress a junction at the same coordinates in the next graph
    // this instance routes.
    createdJunctionPoints.clear();
    graph.size().x = x;
    monitor.finishTask();
}

// Follows outgoing edges only, so an edge is met once, at its source. Only y coordinates matter,
// which is why process can ask about a layer that has no x yet. The result is 0 without such
// edges.
double PolylineEdgeRouter::westInLayerEdgeSpan(const Layer& layer) {
    double span = 0;
    for (const LNode* node : layer.nodes()) {
        for (const LPort* port : node->ports()) {
            for (const LEdge* edge : port->outgoingEdges()) {
                LPort* source = edge->getSource();
                LPort* target = edge->getTarget();
                if (!source || !target) continue;
                if (!inLayer(target, &layer) || source->getSide() != PortSide::WEST) continue;
                span = std::max(span, std::fabs(target->getAbsoluteAnchor().y - source->getAbsoluteAnchor().y));
            }
        }
    }
    return span;
}

// Puts one bend beside the layer, halfway between the heights of the two ends. For ends at y 10
// and 50 and a spacing of 8, it lies at y 30, 8 beyond the right border for an east port and 8
// left of layerX for any other side.
void PolylineEdgeRouter::routeInLayerEdge(LEdge* edge, double layerX, double spacing) {
    LPort* source = edge->getSource();
    LPort* target = edge->getTarget();
    if (!source || !target) return;
    double midY = (source->getAbsoluteAnchor().y + target->getAbsoluteAnchor().y) * 0.5;
    double bendX;
    if (source->getSide() == PortSide::EAST) {
        const LNode* node = source->getNode();
        double layerWidth = node && node->getLayer() ? node->getLayer()->size().x : 0;
        bendX = layerX + layerWidth + spacing;
    } else {
        bendX = layerX - spacing;
    }
    // In front, because the target's border point is already in the chain when the target's node
    // came earlier in the layer.
    edge->bendPoints().addFirst(bendX, midY);
}

// Gives edges a bend on the layer's border at their port's height, so that the sloped part starts
// in the gap and not beside wider nodes of the layer.
void PolylineEdgeRouter::placeBendPointsAtPorts(LNode* node, double layerLeftX, double zoneWidth) {
    double layerRightX = layerLeftX + (node->getLayer() ? node->getLayer()->size().x : 0);
    bool inLayerDummy = isInLayerLongEdgeDummy(node);
    for (LPort* port : node->ports()) {
        KVector anchor = port->getAbsoluteAnchor();
        if (node->getType() == NodeType::northSouthPort) {
            // The dummy stands where its original port is.
            if (auto* origin = dynamic_cast<LPort*>(port->getProperty(InternalProperties::ORIGIN))) {
                // The anchor is a local copy that does not follow the node, so both are set; the
                // zone test below then measures from the original port.
                anchor.x = origin->getAbsoluteAnchor().x;
                node->position().x = anchor.x;
            }
        }
        KVector bendPoint;
        if (port->getSide() == PortSide::WEST) {
            bendPoint = KVector(layerLeftX, anchor.y);
        } else if (port->getSide() == PortSide::EAST) {
            bendPoint = KVector(layerRightX, anchor.y);
        } else {
            // North and south ports face neither border.
            continue;
        }
        // With a zone of 2, a port 1.5 from the border gets no bend and one 5 away does. Dummies
        // of in-layer edges go on however close they are.
        if (std::fabs(anchor.x - bendPoint.x) <= zoneWidth && !inLayerDummy) continue;

        // Two or more edges at a port share the bend point and part there.
        bool addJunctionPoint = port->getDegree() >= 2;
        auto bendEdge = [&](LEdge* edge) {
            LPort* other = edge->getSource() != port ? edge->getSource() : edge->getTarget();
            if (!other) return;
            // Nearly level edges need no bend: ends at heights 40 and 41 get none, 40 and 42 do.
            if (std::fabs(other->getAbsoluteAnchor().y - bendPoint.y) > minimalVerticalDifference) {
                addBendPoint(edge, bendPoint, addJunctionPoint, port);
            }
        };
        // Adding bend points touches no edge list, so the lists are walked as they are.
        for (LEdge* edge : port->incomingEdges()) bendEdge(edge);
        for (LEdge* edge : port->outgoingEdges()) bendEdge(edge);
    }
}

void PolylineEdgeRouter::addBendPoint(LEdge* edge, const KVector& bendPoint, bool addJunctionPoint, const LPort* port) {
    // A bend on the anchor itself would not change the line; in-layer edges keep it all the same.
    if (!edge->isInLayerEdge() && port->getAbsoluteAnchor() == bendPoint) return;
    if (edge->isSelfLoop()) return;
    if (edge->getSource() == port) {
        edge->bendPoints().addFirst(bendPoint);
    } else {
        edge->bendPoints().add(bendPoint);
    }
    // Only the first edge to reach a shared bend records it: three edges at one port give one
    // junction point, not three.
    if (!addJunctionPoint || createdJunctionPoints.contains(bendPoint)) return;
    auto* junctionPoints = edge->typedObjectValue<KVectorChain>(LayeredOptions::JUNCTION_POINTS);
    if (!junctionPoints) {
        Ref<KVectorChain> chain = makeRef<KVectorChain>();
        edge->setProperty(LayeredOptions::JUNCTION_POINTS, chain);
        junctionPoints = chain.get();
    }
    junctionPoints->add(bendPoint);
    createdJunctionPoints.insert(bendPoint);
}

bool PolylineEdgeRouter::isInLayerLongEdgeDummy(const LNode* node) {
    if (node->getType() != NodeType::longEdge) return false;
    auto layerOf = [](const LPort* port) -> const Layer* {
        if (!port || !port->getNode()) return nullptr;
        return port->getNode()->getLayer();
    };
    for (const LPort* port : node->ports()) {
        auto check = [&](const LEdge* edge) {
            // The nodes must differ, since a self-loop also has both ends in one layer.
            return edge->sourceNode() != edge->targetNode() && layerOf(edge->getSource()) == layerOf(edge->getTarget());
        };
        for (const LEdge* edge : port->incomingEdges()) {
            if (check(edge)) return true;
        }
        for (const LEdge* edge : port->outgoingEdges()) {
            if (check(edge)) return true;
        }
    }
    return false;
}

}  // namespace kavel::layered::p5edges
