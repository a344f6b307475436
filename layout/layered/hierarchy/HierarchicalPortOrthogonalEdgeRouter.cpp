/*
 * Brings the north and south external-port dummies back into the graph and routes their edges in
 * bands above and below the content. Temporary edges join the replacement nodes to the dummies;
 * once routed, their bend points are merged into the real edges and the replacement nodes leave
 * the layers. Then the dummies in the first and last layer get their border coordinates, and edges
 * at east and west dummies are straightened. The steps hand results on through the graph's size
 * and offset, so their order cannot change: borders are final only after both bands have added
 * their height.
 */
#include "layout/layered/hierarchy/HierarchicalPortOrthogonalEdgeRouter.h"

#include <algorithm>
#include <cmath>

#include "layout/core/KVectorChain.h"
#include "layout/layered/driver/Random.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LGraphAdapters.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/nodespacing/NodeMarginCalculator.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/p5edges/orthogonal/OrthogonalRoutingGenerator.h"

namespace kavel::layered::intermediate {

using options::InternalProperties;
using options::LayeredOptions;
using p5edges::orthogonal::OrthogonalRoutingGenerator;
using p5edges::orthogonal::direction::RoutingDirection;

namespace {

// Levels closer together than this count as equal, so that rounding noise adds no bends.
constexpr double kLevelTolerance = 1e-9;

// The stored number, the key's default when nothing is stored, 0 when
// something else is stored.
double numberOption(const IPropertyHolder& holder, const Property<double>& key) {
    if (!holder.containsProperty(key)) return key.typedDefaultValue().value_or(0.0);
    return holder.storedValue<double>(key).value_or(0.0);
}

PortConstraints portConstraintsOf(const LGraph& graph) {
    // Without a stored value the ports count as free, and the dummies are centred over what they
    // connect to.
    return graph.storedValue<PortConstraints>(LayeredOptions::PORT_CONSTRAINTS).value_or(PortConstraints::free);
}

std::optional<PortSide> externalSide(const LNode& node) {
    return node.storedValue<PortSide>(InternalProperties::EXT_PORT_SIDE);
}

double portRatioOrPosition(const LNode& node) {
    return node.storedValue<double>(InternalProperties::PORT_RATIO_OR_POSITION).value_or(0.0);
}

KVector portAnchor(const LNode& node) {
    return node.storedValue<KVector>(LayeredOptions::PORT_ANCHOR).value_or(KVector());
}

// A node of the layers that stands for a replaced north or south dummy.
LNode* replacedDummyOf(const LNode& node) {
    if (node.getType() != NodeType::externalPort) return nullptr;
    return node.storedValue<LNode*>(InternalProperties::EXT_PORT_REPLACED_DUMMY).value_or(nullptr);
}

// From border to content coordinates of the node's graph, along x.
void borderToContentX(LNode& node) {
    if (const LGraph* graph = node.getGraph()) node.position().x -= graph->padding().left + graph->offset().x;
}

// Ascending by the key, a key that is not a number last; equal keys keep
// their order.
template <class Key>
void sortByKey(std::vector<LNode*>& nodes, Key key) {
    std::stable_sort(nodes.begin(), nodes.end(), [&key](const LNode* a, const LNode* b) {
        double ka = key(*a);
        double kb = key(*b);
        if (std::isnan(ka)) return false;
        return std::isnan(kb) || ka < kb;
    });
}

}  // namespace

void HierarchicalPortOrthogonalEdgeRouter::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Orthogonally routing hierarchical port edges", 1);
    // Reset for each run, since the routing step sets it only when a northern band is made; the
    // height of an earlier graph would otherwise remain.
    northernExtPortEdgeRoutingHeight = 0;
    std::vector<LNode*> dummies = reinsertNorthSouthPortDummies(graph);
    placeNorthSouthPortDummies(graph, dummies);
    routeNorthSouthPortEdges(monitor, graph, dummies);
    removeTemporaryPortDummies(graph);
    fixPortDummyCoordinates(graph);
    if (!graph.layers().empty()) {
        straightenPortDummyEdges(*graph.layers().front());
        straightenPortDummyEdges(*graph.layers().back());
    }
    monitor.finishTask();
}

// --- step 1 -------------------------------------------------------------------

std::vector<LNode*> HierarchicalPortOrthogonalEdgeRouter::reinsertNorthSouthPortDummies(LGraph& graph) {
    std::vector<LNode*> restored;
    if (auto replaced = graph.storedValue<std::vector<LNode*>>(InternalProperties::EXT_PORT_REPLACED_DUMMIES)) {
        for (LNode* dummy : *replaced) {
            // A dummy without a port has nothing to restore.
            if (!dummy || dummy->ports().empty()) continue;
            restoreNorthSouthDummy(*dummy, graph);
            restored.push_back(dummy);
        }
    }

    // Each replacement node gets a further port on its external side and a temporary edge from
    // there to the dummy's first port. The edge runs towards the dummy whatever the direction of
    // the real edges, because the routing step collects its sources from the dummies' incoming
    // edges and the removal step reads the outgoing edge of this port.
    for (Layer* layer : graph.layers()) {
        for (LNode* node : layer->nodes()) {
            LNode* replaced = replacedDummyOf(*node);
            if (!replaced || replaced->ports().empty()) continue;
            LPort* port = LPort::create(graph.arena());
            port->setNode(node);
            if (auto side = externalSide(*node)) port->setSide(*side);
            LEdge* edge = LEdge::create(graph.arena());
            edge->setSource(port);
            edge->setTarget(replaced->ports().front());
        }
    }

    // In the last layer the dummies are within reach of fixPortDummyCoordinates, which looks only
    // at the first and the last layer and gives them their final y.
    if (!graph.layers().empty()) {
        for (LNode* dummy : restored) dummy->setLayer(graph.layers().back());
    }
    return restored;
}

void HierarchicalPortOrthogonalEdgeRouter::restoreNorthSouthDummy(LNode& dummy, LGraph& graph) {
    LPort* port = dummy.ports().front();
    auto side = externalSide(dummy);
    // The port turns to face the graph.
    if (side == PortSide::NORTH) port->setSide(PortSide::SOUTH);
    if (side == PortSide::SOUTH) port->setSide(PortSide::NORTH);

    auto constraints = graph.storedValue<SizeConstraintSet>(LayeredOptions::NODE_SIZE_CONSTRAINTS);
    // Unless port labels count towards the size, labels and margins stay as they are.
    if (!constraints || !constraints->contains(SizeConstraint::portLabels)) return;

    const double horizontal = numberOption(dummy, LayeredOptions::SPACING_LABEL_PORT_HORIZONTAL);
    const double vertical = numberOption(dummy, LayeredOptions::SPACING_LABEL_PORT_VERTICAL);
    const double labelLabel = numberOption(dummy, LayeredOptions::SPACING_LABEL_LABEL);
    auto placement = graph.storedValue<PortLabelPlacementSet>(LayeredOptions::PORT_LABELS_PLACEMENT)
                         .value_or(PortLabelPlacementSet());
    if (placement.contains(PortLabelPlacement::inside)) {
        // The labels are stacked downwards: with a vertical spacing of 2, a label spacing of 1 and
        // heights of 10 and 8, they start at 2 and 13.
        double y = vertical;
        // Label positions are relative to the port, so the port's x is taken off the dummy's
        // middle. A dummy 40 wide with its port at 10 has its middle at 10 for the labels, and a
        // label 30 wide starts at -5.
        double centerX = dummy.size().x / 2 - port->position().x;
        for (LLabel* label : port->labels()) {
            label->position().y = y;
            label->position().x = centerX - label->size().x / 2;
            y += label->size().y + labelLabel;
        }
    } else if (placement.contains(PortLabelPlacement::outside)) {
        // Outside labels start to the right of the dummy by the horizontal spacing, again counted
        // from the port; their y is left alone.
        for (LLabel* label : port->labels()) label->position().x = dummy.size().x + horizontal - port->position().x;
    }

    // The labels moved: the dummy's margins follow them.
    auto graphAdapter = LGraphAdapters::adapt(graph, false, false, [](const LNode&) { return true; });
    nodespacing::NodeMarginCalculator calculator(graphAdapter);
    auto nodeAdapter = LGraphAdapters::adapt(dummy, false);
    calculator.process(*nodeAdapter, numberOption(graph, LayeredOptions::SPACING_LABEL_NODE));
}

// --- step 2 -------------------------------------------------------------------

void HierarchicalPortOrthogonalEdgeRouter::placeNorthSouthPortDummies(LGraph& graph,
                                                                      const std::vector<LNode*>& dummies) {
    const PortConstraints constraints = portConstraintsOf(graph);
    const LPadding& padding = graph.padding();
    // Ratios refer to the whole border, so the padding on both sides is part of the width.
    const double width = graph.size().x + padding.left + padding.right;
    // Content coordinates begin inside the padding and the offset: with a top padding of 12 and an
    // offset of 5 the top border lies at -17. The y values set here are provisional, as the bands
    // have no height yet.
    const double northY = -padding.top - graph.offset().y;
    const double southY = graph.size().y + padding.top + padding.bottom - graph.offset().y;

    std::vector<LNode*> north;
    std::vector<LNode*> south;
    for (LNode* dummy : dummies) {
        switch (constraints) {
            case PortConstraints::free:
            case PortConstraints::fixedSide:
            case PortConstraints::fixedOrder:
                // A dummy needs a port here; reinsertNorthSouthPortDummies has left out those
                // without one.
                centerDummyOnConnectedPorts(*dummy);
                break;
            case PortConstraints::fixedRatio:
                // A ratio of 0.25 on a width of 200 with an anchor at 5 gives 45 along the border,
                // which is then turned into content coordinates.
                dummy->position().x = portRatioOrPosition(*dummy) * width - portAnchor(*dummy).x;
                borderToContentX(*dummy);
                break;
            case PortConstraints::fixedPos:
                applyFixedPortPosition(*dummy);
                borderToContentX(*dummy);
                // A fixed position may lie beyond the content, so the graph is widened up to the
                // middle of the dummy.
                graph.size().x = std::max(graph.size().x, dummy->position().x + dummy->size().x / 2);
                break;
            case PortConstraints::undefined:
                break;
        }
        auto side = externalSide(*dummy);
        if (side == PortSide::NORTH) {
            dummy->position().y = northY;
            north.push_back(dummy);
        } else if (side == PortSide::SOUTH) {
            dummy->position().y = southY;
            south.push_back(dummy);
        }
    }

    // The dummies must be sorted before they are separated, because separation compares a dummy
    // only with the one before it. Under fixed order the stored place decides rather than x, so a
    // dummy centred to the left of its predecessor is pushed to its right. Dummies with a fixed
    // ratio or position are not moved apart.
    for (std::vector<LNode*>* border : {&north, &south}) {
        if (border->empty()) continue;
        if (constraints == PortConstraints::free || constraints == PortConstraints::fixedSide) {
            sortByKey(*border, [](const LNode& node) { return node.position().x; });
        } else if (constraints == PortConstraints::fixedOrder) {
            sortByKey(*border, [](const LNode& node) { return portRatioOrPosition(node); });
        } else {
            continue;
        }
        separateDummiesAlongBorder(*border, graph);
    }
}

void HierarchicalPortOrthogonalEdgeRouter::centerDummyOnConnectedPorts(LNode& dummy) {
    const LPort* port = dummy.ports().front();
    const std::size_t count = port->incomingEdges().size() + port->outgoingEdges().size();
    // Without edges there is no mean to take, and the division below would be by zero.
    if (count == 0) {
        dummy.position().x = 0;
        return;
    }
    // The x of the far ends' absolute anchors; an end without a node counts
    // its own position and anchor only.
    auto anchorX = [](const LPort* end) {
        const LNode* owner = end->getNode();
        return (owner ? owner->position().x : 0.0) + end->position().x + end->anchor().x;
    };
    double sum = 0;
    for (const LEdge* edge : port->incomingEdges()) {
        if (edge->getSource()) sum += anchorX(edge->getSource());
    }
    for (const LEdge* edge : port->outgoingEdges()) {
        if (edge->getTarget()) sum += anchorX(edge->getTarget());
    }
    // The dummy's anchor is put at the mean of the far ends: ends at 10, 30 and 50 give 30, less
    // the anchor's own x.
    dummy.position().x = sum / static_cast<double>(count) - portAnchor(dummy).x;
}

void HierarchicalPortOrthogonalEdgeRouter::applyFixedPortPosition(LNode& dummy) {
    // This is still a border coordinate; placeNorthSouthPortDummies converts it right after the
    // call.
    dummy.position().x = portRatioOrPosition(dummy) - portAnchor(dummy).x;
}

void HierarchicalPortOrthogonalEdgeRouter::separateDummiesAlongBorder(const std::vector<LNode*>& dummies,
                                                                      LGraph& graph) {
    if (dummies.empty()) return;
    const double spacing = numberOption(graph, LayeredOptions::SPACING_PORT_PORT);
    const LNode* first = dummies.front();
    // The first free x to the right of the dummies handled so far, margin included.
    double next = first->position().x + first->size().x + first->margin().right;
    for (std::size_t i = 1; i < dummies.size(); ++i) {
        LNode* dummy = dummies[i];
        next += spacing;
        // Dummies move only to the right, so those already handled stay valid. With a spacing of
        // 10 and the first dummy ending at 20, the next free x is 30; a second dummy at 25 with a
        // left margin of 5 would begin at 20 and is moved to 35.
        if (dummy->position().x - dummy->margin().left < next) dummy->position().x = next + dummy->margin().left;
        // A dummy pushed past the content widens the graph with it.
        graph.size().x = std::max(graph.size().x, dummy->position().x + dummy->size().x);
        next = dummy->position().x + dummy->size().x + dummy->margin().right;
    }
}

// --- step 3 -------------------------------------------------------------------

void HierarchicalPortOrthogonalEdgeRouter::routeNorthSouthPortEdges(IVazProgressMonitor& monitor, LGraph& graph,
                                                                    const std::vector<LNode*>& dummies) {
    const double nodeSpacing = numberOption(graph, LayeredOptions::SPACING_NODE_NODE);
    const double edgeSpacing = numberOption(graph, LayeredOptions::SPACING_EDGE_EDGE);

    std::vector<LNode*> northSources;
    std::vector<LNode*> northTargets;
    std::vector<LNode*> southSources;
    std::vector<LNode*> southTargets;
    ElementSet<LNode> seenNorth;
    ElementSet<LNode> seenSouth;
    for (LNode* dummy : dummies) {
        auto side = externalSide(*dummy);
        bool isNorth = side == PortSide::NORTH;
        if (!isNorth && side != PortSide::SOUTH) continue;
        (isNorth ? northTargets : southTargets).push_back(dummy);
        auto& sources = isNorth ? northSources : southSources;
        auto& seen = isNorth ? seenNorth : seenSouth;
        for (const LPort* port : dummy->ports()) {
            for (const LEdge* edge : port->incomingEdges()) {
                LNode* source = edge->sourceNode();
                // A node with several edges to dummies of one border is listed once, at its first
                // appearance, which keeps the order independent of the set.
                if (source && seen.insert(source).second) sources.push_back(source);
            }
        }
    }

    Random* random = graph.typedObjectValue<Random>(InternalProperties::RANDOM);
    if (!northSources.empty()) {
        // The band is routed like the gap between two layers, with the source nodes on one side
        // and the dummies on the other, turned to run upwards.
        OrthogonalRoutingGenerator generator(RoutingDirection::SOUTH_TO_NORTH, edgeSpacing, "extnorth", random);
        generator.criticalConflictThreshold = 0;
        // The first lane lies one node spacing above the top of the content area, which is at
        // minus the offset.
        double start = -nodeSpacing - graph.offset().y;
        int slots = generator.routeSegmentsOfLayerGap(&monitor, &northSources, &northTargets, start);
        if (slots > 0) {
            // The first slot takes the node spacing and each further one an edge spacing: spacings
            // of 20 and 10 with three slots give 20 + 2 * 10 = 40.
            double height = nodeSpacing + (slots - 1) * edgeSpacing;
            northernExtPortEdgeRoutingHeight = height;
            // The band is added above the content: the larger offset shifts everything down by its
            // height, and the size grows to hold it. Node positions stay unchanged.
            graph.offset().y += height;
            graph.size().y += height;
        }
    }
    if (!southSources.empty()) {
        OrthogonalRoutingGenerator generator(RoutingDirection::NORTH_TO_SOUTH, edgeSpacing, "extsouth", random);
        generator.criticalConflictThreshold = 0;
        // A northern band has raised size and offset by the same height, so it cancels out here
        // and the start stays one node spacing below the content.
        double start = graph.size().y + nodeSpacing - graph.offset().y;
        int slots = generator.routeSegmentsOfLayerGap(&monitor, &southSources, &southTargets, start);
        // Growth at the bottom shifts nothing, so the offset stays as it is.
        if (slots > 0) graph.size().y += nodeSpacing + (slots - 1) * edgeSpacing;
    }
}

// --- step 4 -------------------------------------------------------------------

void HierarchicalPortOrthogonalEdgeRouter::removeTemporaryPortDummies(LGraph& graph) {
    std::vector<LNode*> removals;
    for (Layer* layer : graph.layers()) {
        for (LNode* node : layer->nodes()) {
            if (node->getType() != NodeType::externalPort ||
                !node->containsProperty(InternalProperties::EXT_PORT_REPLACED_DUMMY)) {
                continue;
            }
            LPort* outPort = nullptr;
            LPort* inPort = nullptr;
            LPort* originPort = nullptr;
            for (LPort* port : node->ports()) {
                // The side tells the role of a port: east and west carry the real edges, and the
                // remaining side is that of the port added for the temporary edge.
                switch (port->getSide()) {
                    case PortSide::EAST:
                        outPort = port;
                        break;
                    case PortSide::WEST:
                        inPort = port;
                        break;
                    default:
                        originPort = port;
                        break;
                }
            }
            // Without a temporary edge there is no route to merge, and the node keeps its place in
            // the layer.
            if (!originPort || originPort->outgoingEdges().empty()) continue;
            LEdge* routed = originPort->outgoingEdges().front();
            KVector joint = originPort->position().plus(node->position());

            // The route runs from the replacement node to the dummy. Edges ending at the dummy
            // take it as it is, after the joint; edges starting there need it reversed. Bends a
            // and b give joint, a, b for the first kind and b, a, joint for the second.
            KVectorChain inward;
            inward.add(joint);
            inward.addAll(routed->bendPoints());
            KVectorChain outward = routed->bendPoints().reversedCopy();
            outward.add(joint);

            LNode* replaced = replacedDummyOf(*node);
            if (!replaced || replaced->ports().empty()) continue;
            LPort* target = replaced->ports().front();

            if (inPort) {
                // A copy, because setTarget takes the edge out of the list being walked; the
                // outgoing edges below are copied for the same reason.
                const std::vector<LEdge*> edges = inPort->incomingEdges();
                for (LEdge* edge : edges) {
                    edge->setTarget(target);
                    edge->bendPoints().addAll(inward);
                }
            }
            if (outPort) {
                const std::vector<LEdge*> edges = outPort->outgoingEdges();
                for (LEdge* edge : edges) {
                    edge->setSource(target);
                    // The dummy is now the start of the edge, so the new points go before the
                    // bends the edge already has.
                    edge->bendPoints().insertCopies(0, outward.elements());
                }
            }
            // Cut from both ports, the temporary edge no longer shows up at the dummy, where only
            // the real edges remain.
            routed->setSource(nullptr);
            routed->setTarget(nullptr);
            removals.push_back(node);
        }
    }
    // Removal waits until the walk is over, since taking a node out of its layer changes the list
    // that the loop above goes through.
    for (LNode* node : removals) {
        if (node->getLayer()) node->setLayer(nullptr);
    }
}

// --- step 5 -------------------------------------------------------------------

void HierarchicalPortOrthogonalEdgeRouter::fixPortDummyCoordinates(LGraph& graph) {
    if (graph.layers().empty()) return;
    const PortConstraints constraints = portConstraintsOf(graph);
    fixPortDummyCoordinatesOfLayer(*graph.layers().front(), constraints, graph);
    fixPortDummyCoordinatesOfLayer(*graph.layers().back(), constraints, graph);
}

void HierarchicalPortOrthogonalEdgeRouter::fixPortDummyCoordinatesOfLayer(Layer& layer, PortConstraints constraints,
                                                                          LGraph& graph) {
    const KVector actual = graph.getActualSize();
    const LPadding& padding = graph.padding();
    const KVector& offset = graph.offset();
    // Starts at the present height and only grows, so the layer cannot make the graph smaller.
    double height = actual.y;

    for (LNode* node : layer.nodes()) {
        if (node->getType() != NodeType::externalPort) continue;
        auto side = externalSide(*node);
        KVector extSize = node->storedValue<KVector>(InternalProperties::EXT_PORT_SIZE).value_or(KVector());
        KVector& position = node->position();
        if (side == PortSide::WEST) {
            position.x = -offset.x - padding.left;
        } else if (side == PortSide::EAST) {
            position.x = graph.size().x + padding.right - offset.x;
        } else {
            height = std::max(height, 0.0);
            continue;
        }
        if (constraints == PortConstraints::fixedPos) {
            // With a fixed position or ratio, y is first worked out along the border, padding
            // included. A ratio of 0.5 on a height of 200 with an anchor at 5 gives 95. Under
            // looser constraints the y found by the layout stays.
            position.y = portRatioOrPosition(*node) - portAnchor(*node).y;
        } else if (constraints == PortConstraints::fixedRatio) {
            position.y = portRatioOrPosition(*node) * actual.y - portAnchor(*node).y;
        } else {
            height = std::max(height, 0.0);
            continue;
        }
        // Taken before y is converted to content coordinates, because the height it is compared
        // with includes the padding. A port 20 high at 190 needs 210, so a graph 200 high grows by
        // 10.
        double required = position.y + extSize.y;
        if (const LGraph* owner = node->getGraph()) position.y -= owner->padding().top + owner->offset().y;
        height = std::max(height, required);
    }
    graph.size().y += height - actual.y;

    // A second walk is needed because the south border is known only once the height has been
    // raised.
    for (LNode* node : layer.nodes()) {
        if (node->getType() != NodeType::externalPort) continue;
        auto side = externalSide(*node);
        if (side == PortSide::SOUTH) {
            node->position().y = graph.size().y + padding.bottom - offset.y;
        } else if (side == PortSide::NORTH) {
            node->position().y = -offset.y - padding.top;
        }
    }
}

// --- step 6 -------------------------------------------------------------------

void HierarchicalPortOrthogonalEdgeRouter::straightenPortDummyEdges(Layer& layer) {
    std::vector<LEdge*> edges;
    for (LNode* node : layer.nodes()) {
        if (node->getType() != NodeType::externalPort) continue;
        auto side = externalSide(*node);
        if (side != PortSide::EAST && side != PortSide::WEST) continue;
        // The edges of all ports are gathered first, so one loop serves both directions; the node
        // comparisons below tell which end is at the dummy.
        edges.clear();
        for (LPort* port : node->ports()) {
            edges.insert(edges.end(), port->incomingEdges().begin(), port->incomingEdges().end());
            edges.insert(edges.end(), port->outgoingEdges().begin(), port->outgoingEdges().end());
        }
        for (LEdge* edge : edges) {
            KVectorChain& points = edge->bendPoints();
            if (points.empty()) {
                // A straight edge whose dummy moved off its level (the
                // north band shifted the content) turns twice halfway
                // instead of running askew.
                if (!edge->getSource() || !edge->getTarget()) continue;
                KVector from = edge->getSource()->getAbsoluteAnchor();
                KVector to = edge->getTarget()->getAbsoluteAnchor();
                if (std::fabs(from.y - to.y) < kLevelTolerance || std::fabs(from.x - to.x) < kLevelTolerance) continue;
                // An edge from (0, 10) to (40, 30) gets the bends (20, 10) and (20, 30). An edge
                // already level or upright was left as it is.
                double middle = (from.x + to.x) / 2;
                points.add(middle, from.y);
                points.add(middle, to.y);
                continue;
            }
            // For an edge with bends, only the bend next to the dummy is moved to the level of the
            // dummy's port, which makes that end stretch horizontal; the other coordinates stay.
            if (edge->sourceNode() == node) points[0].y = edge->getSource()->getAbsoluteAnchor().y;
            if (edge->targetNode() == node) points[points.size() - 1].y = edge->getTarget()->getAbsoluteAnchor().y;
        }
    }
}

}  // namespace kavel::layered::intermediate
