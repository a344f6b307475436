/*
 * Converts points between nested graphs, moves and resizes elements, sums up a graph's features in
 * a property set, and makes ports and the dummy nodes for external ports. The functions keep no
 * state of their own: results go into the elements passed in, their properties or the return
 * value. getDirection settles the flow direction for port creation and the feature summary, while
 * calcPortSide, calcPortOffset and centerPoint supply geometry to the port functions.
 * createExternalPortDummy stores the side and border offset that getExternalPortPosition later
 * reads from the same dummy. computeGraphProperties writes the feature set whole, and createPort
 * adds to it afterwards, so a port made later need not trigger a full recount.
 */
#include "layout/layered/graph/LGraphUtil.h"

#include <algorithm>
#include <limits>

#include "layout/engine/VazUtil.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel {

using layered::options::InternalProperties;
using layered::options::LayeredOptions;

namespace {

using layered::options::GraphProperties;
using layered::options::PortType;

// Walks up through nested graphs never takes more steps than a run has
// elements, even through a (broken) cycle of parent links.
std::size_t walkBound(const LGraphElement& element) {
    // Relies on nested graphs sharing one arena: each step of a walk without a cycle reaches a new
    // element counted here, so such a walk ends before the bound does.
    return element.arena().elementCount() + 1;
}

}  // namespace

bool LGraphUtil::isAcrossDirection(Direction d, PortSide s) {
    return (isHorizontal(d) && isVertical(s)) || (isVertical(d) && isHorizontal(s));
}

// Resolves the direction without writing it back. A set direction wins; otherwise the aspect ratio
// decides, so 1.6 and exactly 1 give RIGHT and 0.5 gives DOWN. The result is never UNDEFINED,
// which spares callers that case.
Direction LGraphUtil::getDirection(const LGraph& graph) {
    auto direction = graph.typedValue(LayeredOptions::DIRECTION);
    if (direction && *direction != Direction::UNDEFINED) return *direction;
    if (auto ratio = graph.typedValue(LayeredOptions::ASPECT_RATIO)) {
        return *ratio >= 1 ? Direction::RIGHT : Direction::DOWN;
    }
    return Direction::RIGHT;
}

// Works in two passes: up from oldGraph to absolute coordinates, then back down into newGraph by
// subtracting the same kinds of terms. A null oldGraph means the point is already absolute, and a
// null newGraph leaves it absolute. For example, (1,2) in a graph with offset (10,10) and left and
// top padding 5, whose parent node sits at (100,50) in a root with zero offset, becomes (116,67).
void LGraphUtil::changeCoordSystem(KVector& point, const LGraph* oldGraph, const LGraph* newGraph) {
    if (oldGraph == newGraph) return;
    if (oldGraph) {
        const LGraph* g = oldGraph;
        for (std::size_t steps = walkBound(*oldGraph); g && steps > 0; --steps) {
            point.add(g->offset());
            const LNode* parent = g->parentNode();
            // A root graph has added its offset by now but not its padding; padding counts where a
            // graph lies inside a parent node. The second pass must stop at the same point, or a
            // round trip would not return the original point.
            if (!parent) break;
            point.add(g->padding().left, g->padding().top);
            point.add(parent->position());
            g = parent->getGraph();
        }
    }
    // Walks outwards although the conversion goes inwards. That is fine because the steps are
    // plain subtractions, whose order does not change the sum.
    if (newGraph) {
        const LGraph* g = newGraph;
        for (std::size_t steps = walkBound(*newGraph); g && steps > 0; --steps) {
            point.sub(g->offset());
            const LNode* parent = g->parentNode();
            if (!parent) break;
            point.sub(g->padding().left, g->padding().top);
            point.sub(parent->position());
            g = parent->getGraph();
        }
    }
}

// Moves the nodes in the layerless list, so nodes listed in layers alone stay put. Port positions
// and node labels are relative to their node and follow it without being touched. Edges are
// reached through their source port, which shifts each one once; going through incoming edges as
// well would shift it twice.
void LGraphUtil::offsetGraph(LGraph& graph, double offsetx, double offsety) {
    KVector offset(offsetx, offsety);
    for (LNode* node : graph.layerlessNodes()) {
        node->position().add(offset);
        for (LPort* port : node->ports()) {
            for (LEdge* edge : port->outgoingEdges()) {
                edge->bendPoints().shiftAllByVector(offset);
                if (auto* junctions = edge->propertyPointer(LayeredOptions::JUNCTION_POINTS)) {
                    junctions->shiftAllByVector(offset);
                }
                for (LLabel* label : edge->labels()) label->position().add(offset);
            }
        }
    }
}

void LGraphUtil::offsetGraphs(std::span<LGraph* const> graphs, double offsetx, double offsety) {
    for (LGraph* graph : graphs) offsetGraph(*graph, offsetx, offsety);
}

// Nodes without a model order are passed over. If none has one, the result is the largest 64-bit
// value, which no int order can equal; a caller must not add to it unchecked.
std::int64_t LGraphUtil::getMinimalModelOrder(const LGraph& graph) {
    std::int64_t order = std::numeric_limits<std::int64_t>::max();
    for (const LNode* node : graph.layerlessNodes()) {
        if (auto value = node->storedValue<int>(InternalProperties::MODEL_ORDER)) {
            order = std::min<std::int64_t>(order, *value);
        }
    }
    return order;
}

// Strict test: the walk starts at the node that holds the child's graph, so a node is not its own
// descendant. A null argument, or a chain that ends at a root graph, gives false, as does a parent
// cycle that does not contain the node sought.
bool LGraphUtil::isDescendant(const LNode* child, const LNode* parent) {
    if (!child || !parent) return false;
    const LGraph* graph = child->getGraph();
    const LNode* current = graph ? graph->parentNode() : nullptr;
    for (std::size_t steps = walkBound(*child); steps > 0; --steps) {
        if (!current) return false;
        if (current == parent) return true;
        graph = current->getGraph();
        if (!graph) return false;
        current = graph->parentNode();
    }
    return false;
}

// Scales ports and labels from the old extent to the new one before storing the new size. Growing
// a node from 40x20 to 80x30 gives dx 40, dy 10, sx 2 and sy 1.5, so an EAST port at (40,10) moves
// to (80,15) and a SOUTH port at (10,20) to (20,30).
void LGraphUtil::resizeNode(LNode& node, const KVector& newSize, bool movePorts, bool moveLabels) {
    KVector oldSize = node.size();
    double dx = newSize.x - oldSize.x;
    double dy = newSize.y - oldSize.y;
    // A zero extent has no scale: positions along that axis keep their value.
    double sx = oldSize.x != 0 ? newSize.x / oldSize.x : 1.0;
    double sy = oldSize.y != 0 ? newSize.y / oldSize.y : 1.0;

    if (movePorts) {
        // Fixed positions keep the coordinate along the side. EAST and SOUTH ports still take dx
        // or dy, since otherwise they would come off the border that moved.
        bool fixedPos = node.typedValue(LayeredOptions::PORT_CONSTRAINTS) == PortConstraints::fixedPos;
        for (LPort* port : node.ports()) {
            KVector& p = port->position();
            switch (port->getSide()) {
                case PortSide::NORTH:
                    if (!fixedPos) p.x *= sx;
                    break;
                case PortSide::EAST:
                    p.x += dx;
                    if (!fixedPos) p.y *= sy;
                    break;
                case PortSide::SOUTH:
                    if (!fixedPos) p.x *= sx;
                    p.y += dy;
                    break;
                case PortSide::WEST:
                    if (!fixedPos) p.y *= sy;
                    break;
                case PortSide::UNDEFINED:
                    break;
            }
        }
    }

    if (moveLabels) {
        for (LLabel* label : node.labels()) {
            // The label's centre, as a fraction of the old size, is compared with the node's two
            // diagonals to find the border it belongs to. In a 40x20 node growing by (40,10), a
            // centre at (38,10) gives rx 0.95 and ry 0.5, which is the right-hand part, so the
            // label moves by (40,5). A centre at (20,19) is in the lower part and moves by
            // (20,10). Labels in the upper or left part, or exactly on the diagonal where rx
            // equals ry, stay where they are.
            KVector c(label->position().x + label->size().x / 2, label->position().y + label->size().y / 2);
            double rx = oldSize.x != 0 ? c.x / oldSize.x : 0.0;
            double ry = oldSize.y != 0 ? c.y / oldSize.y : 0.0;
            if (rx + ry >= 1 && c.y >= 0 && rx - ry > 0) {
                label->position().add(dx, ry * dy);
            } else if (rx + ry >= 1 && rx - ry < 0 && c.x >= 0) {
                label->position().add(rx * dx, dy);
            }
        }
    }

    node.size().set(newSize);
    // Replaces whatever size constraints the node carried, so a caller that still needs them must
    // read them before resizing.
    node.setProperty(LayeredOptions::NODE_SIZE_CONSTRAINTS, SizeConstraintSet());
}

// Gives each node a ratio across the layer, from 0 at the left to 1 at the right, and turns it
// into an x. The widest margins of the whole layer are gathered first because each node's shift
// depends on them.
void LGraphUtil::placeNodesHorizontally(Layer& layer, double xoffset) {
    double maxLeft = 0;
    double maxRight = 0;
    for (const LNode* node : layer.nodes()) {
        maxLeft = std::max(maxLeft, node->margin().left);
        maxRight = std::max(maxRight, node->margin().right);
    }
    double layerWidth = layer.size().x;
    for (LNode* node : layer.nodes()) {
        double ratio = 0.5;
        auto alignment = node->typedValue(LayeredOptions::ALIGNMENT);
        if (alignment == Alignment::left) {
            ratio = 0;
        } else if (alignment == Alignment::center) {
            ratio = 0.5;
        } else if (alignment == Alignment::right) {
            ratio = 1;
        } else {
            // Without a set alignment the ports decide, counted by port and not by edge; a port
            // with edges both ways counts on both sides. One incoming and three outgoing ports
            // give 0.75, which pulls the node to the right. A node with no connected port stays
            // centred.
            int in = 0;
            int out = 0;
            for (const LPort* port : node->ports()) {
                if (!port->incomingEdges().empty()) ++in;
                if (!port->outgoingEdges().empty()) ++out;
            }
            if (in + out > 0) ratio = static_cast<double>(out) / (in + out);
        }
        double nodeWidth = node->size().x;
        double x = (layerWidth - nodeWidth) * ratio;
        // The margin shift grows with the distance from the centre: none at 0.5, the full maxRight
        // at 1 and the full maxLeft at 0, so nodes aligned to one side line up despite different
        // margins. With layer width 100, node width 20, ratio 0.75 and maxRight 10, x is 60 - 5 =
        // 55.
        if (ratio > 0.5) {
            x -= (ratio - 0.5) * 2 * maxRight;
        } else if (ratio < 0.5) {
            x += (0.5 - ratio) * 2 * maxLeft;
        }
        x = std::max(x, node->margin().left);
        // The right limit is applied last and so wins when node and margins do not fit. In a layer
        // 50 wide, a node 48 wide with margins of 5 is first raised to 5 and then lowered to -3.
        x = std::min(x, layerWidth - node->margin().right - nodeWidth);
        node->position().x = x + xoffset;
    }
}

// Reads the stored direction and not the one getDirection would derive, so an aspect ratio has no
// influence here. A result of 0 can mean a vertical direction as well as a layer without normal
// nodes.
double LGraphUtil::findMaxNonDummyNodeWidth(const Layer& layer, bool respectNodeMargins) {
    auto direction = layer.owner().typedValue(LayeredOptions::DIRECTION);
    if (direction == Direction::DOWN || direction == Direction::UP) return 0;
    double width = 0;
    for (const LNode* node : layer.nodes()) {
        if (node->getType() != NodeType::normal) continue;
        double w = node->size().x;
        if (respectNodeMargins) w += node->margin().left + node->margin().right;
        width = std::max(width, w);
    }
    return width;
}

// Scans the layerless nodes once and collects the features found. Besides writing the set to the
// graph, it changes nodes: those with missing or undefined port constraints are set to free, so
// that later readers find a definite value on them.
void LGraphUtil::computeGraphProperties(LGraph& graph) {
    EnumSet<layered::options::GraphProperties> props;
    Direction direction = getDirection(graph);
    for (LNode* node : graph.layerlessNodes()) {
        if (node->getProperty(LayeredOptions::COMMENT_BOX)) props.add(GraphProperties::COMMENTS);
        if (node->getProperty(LayeredOptions::HYPERNODE)) {
            props.add(GraphProperties::HYPERNODES).add(GraphProperties::HYPEREDGES);
        }
        if (node->getType() == NodeType::externalPort) props.add(GraphProperties::EXTERNAL_PORTS);

        auto constraints = node->typedValue(LayeredOptions::PORT_CONSTRAINTS);
        if (constraints && *constraints != PortConstraints::undefined && *constraints != PortConstraints::free) {
            props.add(GraphProperties::NON_FREE_PORTS);
        } else if (!constraints || *constraints == PortConstraints::undefined) {
            node->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::free);
        }

        for (const LPort* port : node->ports()) {
            if (port->getDegree() >= 2) props.add(GraphProperties::HYPEREDGES);
            if (isAcrossDirection(direction, port->getSide())) props.add(GraphProperties::NORTH_SOUTH_PORTS);
            // Looking at outgoing edges is enough to see each edge of these nodes once, self loops
            // included, as a self loop leaves from a port of the same node.
            for (const LEdge* edge : port->outgoingEdges()) {
                if (edge->targetNode() == node) props.add(GraphProperties::SELF_LOOPS);
                for (const LLabel* label : edge->labels()) {
                    // A label without a stored placement adds neither flag; any placement other
                    // than center counts as an end label.
                    auto placement = label->typedValue(LayeredOptions::EDGE_LABELS_PLACEMENT);
                    if (placement == EdgeLabelPlacement::center) {
                        props.add(GraphProperties::CENTER_LABELS);
                    } else if (placement) {
                        props.add(GraphProperties::END_LABELS);
                    }
                }
            }
        }
    }
    // Overwrites the previous set, so flags added before this call survive only if the scan finds
    // them again.
    graph.setProperty(InternalProperties::GRAPH_PROPERTIES, props);
}

// Builds a node that stands for an external port inside the graph, with a single port facing the
// interior. The order matters: the side is settled first, because the constraints, size, anchor
// and stored position all depend on it.
LNode* LGraphUtil::createExternalPortDummy(IPropertyHolder& propertyHolder, PortConstraints portConstraints,
                                           PortSide portSide, int netFlow, const KVector& portNodeSize,
                                           const KVector& portPosition, const KVector& portSize,
                                           Direction layoutDirection, LGraph& graph) {
    using layered::options::EdgeConstraint;
    using layered::options::InLayerConstraint;
    using layered::options::LayerConstraint;

    LNode* dummy = LNode::create(graph);
    dummy->setType(NodeType::externalPort);
    dummy->setProperty(InternalProperties::EXT_PORT_SIZE, portSize);
    dummy->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedPos);

    double borderOffset = propertyHolder.typedValue(LayeredOptions::PORT_BORDER_OFFSET).value_or(0.0);
    dummy->setProperty(LayeredOptions::PORT_BORDER_OFFSET, borderOffset);

    LPort* port = LPort::create(graph.arena());
    port->setNode(dummy);

    PortSide side = portSide;
    // When the side is not fixed, the sign of netFlow picks it. With direction RIGHT, -2 gives
    // WEST, while 0 and 3 give EAST. The choice is written back to propertyHolder so that it and
    // the dummy agree on the side.
    if (!isSideFixed(portConstraints)) {
        bool negative = netFlow < 0;
        switch (layoutDirection) {
            case Direction::LEFT:
                side = negative ? PortSide::EAST : PortSide::WEST;
                break;
            case Direction::DOWN:
                side = negative ? PortSide::NORTH : PortSide::SOUTH;
                break;
            case Direction::UP:
                side = negative ? PortSide::SOUTH : PortSide::NORTH;
                break;
            case Direction::RIGHT:
            case Direction::UNDEFINED:
                side = negative ? PortSide::WEST : PortSide::EAST;
                break;
        }
        propertyHolder.setProperty(LayeredOptions::PORT_SIDE, side);
    }

    KVector anchor;
    // An explicit anchor is kept apart from the default because the switch below moves the default
    // to the border but leaves a supplied coordinate alone, except for the shift on WEST and
    // NORTH.
    bool explicitAnchor = propertyHolder.containsProperty(LayeredOptions::PORT_ANCHOR);
    if (explicitAnchor) {
        anchor = propertyHolder.typedValue(LayeredOptions::PORT_ANCHOR).value_or(KVector());
    } else {
        anchor.set(portSize.x / 2, portSize.y / 2);
    }

    KVector& dummySize = dummy->size();
    switch (side) {
        case PortSide::EAST:
            dummy->setProperty(LayeredOptions::LAYERING_LAYER_CONSTRAINT, LayerConstraint::LAST_SEPARATE);
            dummy->setProperty(InternalProperties::EDGE_CONSTRAINT, EdgeConstraint::INCOMING_ONLY);
            dummySize.y = portSize.y;
            // A negative offset places the port inside the border, and the dummy takes that depth
            // as its extent: -4 gives a width of 4. Zero or a positive offset leaves this extent
            // as it was.
            if (borderOffset < 0) dummySize.x = -borderOffset;
            port->setSide(PortSide::WEST);
            if (!explicitAnchor) anchor.x = 0;
            break;
        case PortSide::WEST:
            dummy->setProperty(LayeredOptions::LAYERING_LAYER_CONSTRAINT, LayerConstraint::FIRST_SEPARATE);
            dummy->setProperty(InternalProperties::EDGE_CONSTRAINT, EdgeConstraint::OUTGOING_ONLY);
            dummySize.y = portSize.y;
            if (borderOffset < 0) dummySize.x = -borderOffset;
            port->setSide(PortSide::EAST);
            if (!explicitAnchor) anchor.x = portSize.x;
            // Makes the anchor relative to the port's right edge, for an explicit anchor too. For
            // a port of 8x6 the default (8,3) becomes (0,3), while a supplied (2,3) becomes
            // (-6,3). NORTH does the same with y.
            anchor.x -= portSize.x;
            break;
        case PortSide::SOUTH:
            dummy->setProperty(InternalProperties::IN_LAYER_CONSTRAINT, InLayerConstraint::BOTTOM);
            dummySize.x = portSize.x;
            if (borderOffset < 0) dummySize.y = -borderOffset;
            port->setSide(PortSide::NORTH);
            if (!explicitAnchor) anchor.y = 0;
            break;
        case PortSide::NORTH:
            dummy->setProperty(InternalProperties::IN_LAYER_CONSTRAINT, InLayerConstraint::TOP);
            dummySize.x = portSize.x;
            if (borderOffset < 0) dummySize.y = -borderOffset;
            port->setSide(PortSide::SOUTH);
            if (!explicitAnchor) anchor.y = portSize.y;
            anchor.y -= portSize.y;
            break;
        case PortSide::UNDEFINED:
            break;
    }

    port->setPosition(anchor);
    dummy->setProperty(LayeredOptions::PORT_ANCHOR, anchor);

    // The position along the side; a ratio of a side without length is 0.
    auto positionAlongSide = [&](bool ratio) {
        switch (side) {
            case PortSide::EAST:
            case PortSide::WEST:
                if (!ratio) return portPosition.y;
                return portNodeSize.y > 0 ? portPosition.y / portNodeSize.y : 0.0;
            case PortSide::NORTH:
            case PortSide::SOUTH:
                if (!ratio) return portPosition.x;
                return portNodeSize.x > 0 ? portPosition.x / portNodeSize.x : 0.0;
            case PortSide::UNDEFINED:
                break;
        }
        return 0.0;
    };
    // Stores one number that fixes the place along the side. For y 15 on the EAST side of a node
    // 60 high, fixedRatio stores 0.25 and fixedPos stores 15. The constraints that leave the order
    // open store nothing, so a reader must cope with the property being absent.
    switch (portConstraints) {
        case PortConstraints::fixedRatio:
            dummy->setProperty(InternalProperties::PORT_RATIO_OR_POSITION, positionAlongSide(true));
            break;
        case PortConstraints::fixedPos:
            dummy->setProperty(InternalProperties::PORT_RATIO_OR_POSITION, positionAlongSide(false));
            break;
        case PortConstraints::fixedOrder:
            if (propertyHolder.containsProperty(LayeredOptions::PORT_INDEX)) {
                double index = static_cast<double>(propertyHolder.typedValue(LayeredOptions::PORT_INDEX).value_or(0));
                // Negating reverses the order on these two sides: indexes 1 and 2 become -1 and
                // -2, so in ascending order the port with index 2 comes first.
                if (side == PortSide::SOUTH || side == PortSide::WEST) index = -index;
                if (side == PortSide::UNDEFINED) index = 0;
                dummy->setProperty(InternalProperties::PORT_RATIO_OR_POSITION, index);
            } else {
                dummy->setProperty(InternalProperties::PORT_RATIO_OR_POSITION, positionAlongSide(false));
            }
            break;
        case PortConstraints::undefined:
        case PortConstraints::free:
        case PortConstraints::fixedSide:
            break;
    }

    dummy->setProperty(InternalProperties::EXT_PORT_SIDE, side);
    return dummy;
}

// Returns the top-left corner of the external port relative to the outer corner of the padded
// graph, and also moves the dummy onto the matching border in the graph's own coordinates. With
// graph width 200, side padding 10, no offsets and side EAST, the port gets x 220 and the dummy x
// 210; the two differ by the left padding.
KVector LGraphUtil::getExternalPortPosition(const LGraph& graph, LNode& portDummy, double portWidth,
                                            double portHeight) {
    // Starts from the dummy's centre, of which the coordinate along the side is kept. The switch
    // changes the dummy's other coordinate alone, so a second call with the same inputs returns
    // the same position.
    KVector result(portDummy.position().x + portDummy.size().x / 2, portDummy.position().y + portDummy.size().y / 2);
    double borderOffset = portDummy.typedValue(LayeredOptions::PORT_BORDER_OFFSET).value_or(0.0);
    auto side = portDummy.typedValue(InternalProperties::EXT_PORT_SIDE);
    // Without a stored side, the plain centre is returned and the dummy is not moved.
    if (!side) return result;

    const KVector& size = graph.size();
    const LPadding& padding = graph.padding();
    const KVector& offset = graph.offset();
    switch (*side) {
        case PortSide::NORTH:
            result.x += padding.left + offset.x - portWidth / 2;
            result.y = -portHeight - borderOffset;
            portDummy.position().y = -(borderOffset + padding.top + offset.y);
            break;
        case PortSide::EAST:
            result.x = padding.left + size.x + padding.right + borderOffset;
            result.y += padding.top + offset.y - portHeight / 2;
            portDummy.position().x = size.x + padding.right + borderOffset - offset.x;
            break;
        case PortSide::SOUTH:
            result.x += padding.left + offset.x - portWidth / 2;
            result.y = padding.top + size.y + padding.bottom + borderOffset;
            portDummy.position().y = size.y + padding.bottom + borderOffset - offset.y;
            break;
        case PortSide::WEST:
            result.x = -portWidth - borderOffset;
            result.y += padding.top + offset.y - portHeight / 2;
            portDummy.position().x = -(borderOffset + padding.left + offset.x);
            break;
        case PortSide::UNDEFINED:
            break;
    }
    return result;
}

// Returns the node's one shared port for the given type, making and flagging it on the first
// request. A type that is neither INPUT nor OUTPUT has no flag, so each call then makes a new
// port.
LPort* LGraphUtil::provideCollectorPort(LGraph* /*graph*/, LNode& node, PortType type, PortSide side) {
    const Property<bool>* flag = nullptr;
    if (type == PortType::INPUT) flag = &InternalProperties::INPUT_COLLECT;
    if (type == PortType::OUTPUT) flag = &InternalProperties::OUTPUT_COLLECT;
    if (flag) {
        for (LPort* port : node.ports()) {
            // A port found here is returned as it is; the side argument applies to a newly made
            // port alone.
            if (port->getProperty(*flag)) return port;
        }
    }

    LPort* port = LPort::create(node.arena());
    if (flag) port->setProperty(*flag, true);
    port->setNode(&node);
    port->side() = side;
    centerPoint(port->position(), node.size(), side);
    return port;
}

// Outputs default to the side the flow points to and inputs to the opposite one. An end point, if
// given, can override that side.
LPort* LGraphUtil::createPort(LNode& node, const std::optional<KVector>& endPoint, PortType type, LGraph& graph) {
    Direction direction = getDirection(graph);
    PortSide defaultSide =
        type == PortType::OUTPUT ? portSideFromDirection(direction) : opposed(portSideFromDirection(direction));

    // Merging ends the call early: the end point is ignored and the graph's feature set is not
    // updated. Nodes with fixed sides are exempt and get a separate port for each call.
    if (graph.getProperty(LayeredOptions::MERGE_EDGES) || node.getProperty(LayeredOptions::HYPERNODE)) {
        auto constraints = node.typedValue(LayeredOptions::PORT_CONSTRAINTS);
        if (!constraints || !isSideFixed(*constraints)) {
            return provideCollectorPort(&graph, node, type, defaultSide);
        }
    }

    LPort* port = LPort::create(node.arena());
    port->setNode(&node);

    PortSide side = defaultSide;
    if (endPoint) {
        KVector& pos = port->position();
        pos.set(endPoint->x - node.position().x, endPoint->y - node.position().y);
        const KVector& size = node.size();
        // std::clamp needs a lower bound no greater than the upper one, so a negative size must
        // skip it. For a node at (100,50) of size 40x20, the end point (150,60) becomes (50,10)
        // and is clamped to (40,10).
        if (size.x >= 0 && size.y >= 0) {
            pos.x = std::clamp(pos.x, 0.0, size.x);
            pos.y = std::clamp(pos.y, 0.0, size.y);
        }
        // Needs the port attached to its node and its position set, hence the order above. A node
        // without extent gives UNDEFINED, which then replaces the default side.
        side = calcPortSide(*port, direction);
    }
    port->setSide(side);

    if (isAcrossDirection(direction, side)) {
        // This is a copy of the stored set, or an empty one, so the addition takes effect only
        // once it is stored back.
        EnumSet<layered::options::GraphProperties> props = graph.typedValue(InternalProperties::GRAPH_PROPERTIES)
                                                               .value_or(EnumSet<layered::options::GraphProperties>());
        props.add(GraphProperties::NORTH_SOUTH_PORTS);
        graph.setProperty(InternalProperties::GRAPH_PROPERTIES, props);
    }
    return port;
}

PortSide LGraphUtil::calcPortSide(const LPort& port, Direction direction) {
    const LNode* node = port.getNode();
    if (!node) return PortSide::UNDEFINED;
    // Both extents must be missing for the side to be UNDEFINED; a node flat in one axis still
    // gets a side from the port's position.
    if (node->size().x <= 0 && node->size().y <= 0) return PortSide::UNDEFINED;
    return VazUtil::portSideFromPosition(port.position(), port.size(), node->size(), direction);
}

double LGraphUtil::calcPortOffset(const LPort& port, PortSide side) {
    const LNode* node = port.getNode();
    if (!node) return 0;
    return VazUtil::portBorderOffset(port.position(), port.size(), node->size(), side);
}

// Puts the point at the middle of the given side, with y growing downwards: for a 40x20 boundary,
// EAST gives (40,10) and SOUTH gives (20,20). An UNDEFINED side leaves the point unchanged.
void LGraphUtil::centerPoint(KVector& point, const KVector& boundary, PortSide side) {
    switch (side) {
        case PortSide::NORTH:
            point.set(boundary.x / 2, 0);
            break;
        case PortSide::EAST:
            point.set(boundary.x, boundary.y / 2);
            break;
        case PortSide::SOUTH:
            point.set(boundary.x / 2, boundary.y);
            break;
        case PortSide::WEST:
            point.set(0, boundary.y / 2);
            break;
        case PortSide::UNDEFINED:
            break;
    }
}

// Completes a port from its position in three steps: side, ratio, anchor. The side comes first
// because the ratio and the default anchor are chosen by it.
void LGraphUtil::initializePort(LPort& port, PortConstraints portConstraints, Direction direction,
                                const std::optional<KVector>& anchor) {
    if (port.getSide() == PortSide::UNDEFINED && isSideFixed(portConstraints)) {
        PortSide side = calcPortSide(port, direction);
        port.setSide(side);
        // An offset already stored is kept. None is derived when no side was found or when the
        // port sits at exactly (0,0).
        if (side != PortSide::UNDEFINED && !port.containsProperty(LayeredOptions::PORT_BORDER_OFFSET) &&
            !(port.position().x == 0 && port.position().y == 0)) {
            port.setProperty(LayeredOptions::PORT_BORDER_OFFSET, calcPortOffset(port, side));
        }
    }

    if (portConstraints == PortConstraints::fixedRatio) {
        // Stays 0 when the port has no node or its side has no length, which avoids a division by
        // zero. A port at y 15 on the EAST side of a node 60 high gets 0.25.
        double ratio = 0;
        const LNode* node = port.getNode();
        if (node) {
            switch (port.getSide()) {
                case PortSide::EAST:
                case PortSide::WEST:
                    if (node->size().y > 0) ratio = port.position().y / node->size().y;
                    break;
                case PortSide::NORTH:
                case PortSide::SOUTH:
                    if (node->size().x > 0) ratio = port.position().x / node->size().x;
                    break;
                case PortSide::UNDEFINED:
                    break;
            }
        }
        port.setProperty(InternalProperties::PORT_RATIO_OR_POSITION, ratio);
    }

    const KVector& size = port.size();
    KVector& portAnchor = port.anchor();
    if (anchor) {
        portAnchor.set(*anchor);
        // Records that the anchor was supplied, which tells it apart from one computed below.
        port.setExplicitlySuppliedPortAnchor(true);
    } else if (isSideFixed(portConstraints)) {
        // The default anchor is the middle of the port's outer edge: a port of 8x6 gets (8,3) on
        // EAST and (4,6) on SOUTH. NORTH and WEST set one coordinate and keep the other as it was,
        // so an earlier nonzero value there would remain.
        switch (port.getSide()) {
            case PortSide::NORTH:
                portAnchor.x = size.x / 2;
                break;
            case PortSide::EAST:
                portAnchor.set(size.x, size.y / 2);
                break;
            case PortSide::SOUTH:
                portAnchor.set(size.x / 2, size.y);
                break;
            case PortSide::WEST:
                portAnchor.y = size.y / 2;
                break;
            case PortSide::UNDEFINED:
                portAnchor.set(size.x / 2, size.y / 2);
                break;
        }
    } else {
        portAnchor.set(size.x / 2, size.y / 2);
    }
}

}  // namespace kavel
