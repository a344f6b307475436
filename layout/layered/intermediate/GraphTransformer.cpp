/*
 * Rewrites a graph's geometry through two flips and a transposition, which are combined according
 * to the direction, the congruency and the mode. A flip first settles one mirror coordinate for
 * the graph and hands it down from the nodes to their ports and outgoing edges; a transposition
 * needs none. Nodes, bend points and edge labels are mirrored against that coordinate, whereas
 * ports and the labels of nodes and ports are mirrored inside the extent of their owner. Options
 * that name a side or an axis are rewritten along with the coordinates, so that they keep
 * describing the same place.
 */
#include "layout/layered/intermediate/GraphTransformer.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "layout/core/Spacing.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::intermediate {

using options::DirectionCongruency;
using options::EdgeLabelSideSelection;
using options::InLayerConstraint;
using options::InternalProperties;
using options::LayerConstraint;
using options::LayeredOptions;

namespace {

// FlipH changes x, FlipV changes y and Transpose exchanges the two. Each operation undoes itself
// when repeated with the same mirror coordinate.
enum class Op { FlipH, FlipV, Transpose };

using NLP = NodeLabelPlacement;

// Flips exchange one pair of flags and keep the rest. A transposition builds a new set, because
// horizontal and vertical flags trade places: inside, hLeft and vCenter become inside, vTop,
// hCenter and hPriority.
NodeLabelPlacementSet transformPlacement(NodeLabelPlacementSet p, Op op) {
    auto swapPair = [&](NLP a, NLP b) {
        if (p.contains(a)) {
            // Both flags are removed before one is added, so a set that held both ends up with b
            // alone.
            p.remove(a).remove(b).add(b);
        } else if (p.contains(b)) {
            p.remove(a).remove(b).add(a);
        }
    };
    switch (op) {
        case Op::FlipH:
            swapPair(NLP::hLeft, NLP::hRight);
            return p;
        case Op::FlipV:
            swapPair(NLP::vTop, NLP::vBottom);
            return p;
        case Op::Transpose:
            break;
    }
    // An empty set must stay empty; the steps below would otherwise add outside and hPriority to
    // it.
    if (p.empty()) return p;
    NodeLabelPlacementSet t;
    t.add(p.contains(NLP::inside) ? NLP::inside : NLP::outside);
    // The priority flag is toggled because the axis that had priority is now the other one. A
    // second transposition restores it.
    if (!p.contains(NLP::hPriority)) t.add(NLP::hPriority);
    if (p.contains(NLP::hLeft)) {
        t.add(NLP::vTop);
    } else if (p.contains(NLP::hCenter)) {
        t.add(NLP::vCenter);
    } else if (p.contains(NLP::hRight)) {
        t.add(NLP::vBottom);
    }
    if (p.contains(NLP::vTop)) {
        t.add(NLP::hLeft);
    } else if (p.contains(NLP::vCenter)) {
        t.add(NLP::hCenter);
    } else if (p.contains(NLP::vBottom)) {
        t.add(NLP::hRight);
    }
    return t;
}

void transformPlacementOption(IPropertyHolder& element, Op op) {
    const auto& key = LayeredOptions::NODE_LABELS_PLACEMENT;
    // Only a value stored on the element is rewritten, so an element without one does not gain the
    // option here.
    if (auto placement = element.storedValue<NodeLabelPlacementSet>(key)) {
        element.storeProperty(key, transformPlacement(*placement, op));
    }
}

// A value that names none of the sides concerned comes back unchanged.
Alignment transformAlignment(Alignment a, Op op) {
    switch (op) {
        case Op::FlipH:
            if (a == Alignment::left) return Alignment::right;
            if (a == Alignment::right) return Alignment::left;
            return a;
        case Op::FlipV:
            if (a == Alignment::top) return Alignment::bottom;
            if (a == Alignment::bottom) return Alignment::top;
            return a;
        case Op::Transpose:
            switch (a) {
                case Alignment::left:
                    return Alignment::top;
                case Alignment::right:
                    return Alignment::bottom;
                case Alignment::top:
                    return Alignment::left;
                case Alignment::bottom:
                    return Alignment::right;
                default:
                    return a;
            }
    }
    return a;
}

// A transposition reflects in the main diagonal, so the top border becomes the left one and the
// right border becomes the bottom one. Sides off the mirrored axis, and values that name no side,
// stay as they are.
PortSide transformSide(PortSide side, Op op) {
    switch (op) {
        case Op::FlipH:
            if (side == PortSide::EAST) return PortSide::WEST;
            if (side == PortSide::WEST) return PortSide::EAST;
            return side;
        case Op::FlipV:
            if (side == PortSide::NORTH) return PortSide::SOUTH;
            if (side == PortSide::SOUTH) return PortSide::NORTH;
            return side;
        case Op::Transpose:
            switch (side) {
                case PortSide::NORTH:
                    return PortSide::WEST;
                case PortSide::WEST:
                    return PortSide::NORTH;
                case PortSide::EAST:
                    return PortSide::SOUTH;
                case PortSide::SOUTH:
                    return PortSide::EAST;
                default:
                    return side;
            }
    }
    return side;
}

// One coordinate mirrored against c along the axis of the operation, or the
// two coordinates exchanged.
void mirrorPoint(KVector& v, double c, Op op) {
    switch (op) {
        case Op::FlipH:
            v.x = c - v.x;
            break;
        case Op::FlipV:
            v.y = c - v.y;
            break;
        case Op::Transpose:
            std::swap(v.x, v.y);
            break;
    }
}

// A box (position and size) mirrored inside an extent c, or transposed.
void mirrorBox(KVector& position, KVector& size, double c, Op op) {
    // The size is subtracted because the position is the box's top left corner, and after a flip
    // the former far edge takes that role: in an extent of 200, a box 50 wide at 30 moves to 120.
    switch (op) {
        case Op::FlipH:
            position.x = c - size.x - position.x;
            break;
        case Op::FlipV:
            position.y = c - size.y - position.y;
            break;
        case Op::Transpose:
            std::swap(position.x, position.y);
            std::swap(size.x, size.y);
            break;
    }
}

void transformSpacing(Spacing& s, Op op) {
    switch (op) {
        case Op::FlipH:
            std::swap(s.left, s.right);
            break;
        case Op::FlipV:
            std::swap(s.top, s.bottom);
            break;
        case Op::Transpose: {
            // Top and bottom are saved first, since the next two lines overwrite them.
            double top = s.top, bottom = s.bottom;
            s.top = s.left;
            s.bottom = s.right;
            s.left = top;
            s.right = bottom;
            break;
        }
    }
}

// Each of the three operations is a reflection and so reverses the sense in which ports run around
// their node. Negating the indices reverses their order to match: 1, 2, 3 become -1, -2, -3, with
// the former last port now lowest. Two operations in a row restore the indices.
void negatePortIndex(LPort& port) {
    const auto& key = LayeredOptions::PORT_INDEX;
    auto index = port.storedValue<std::int64_t>(key);
    // The smallest integer has no negation; it stays as it is.
    if (!index || *index == std::numeric_limits<std::int64_t>::min()) return;
    port.storeProperty(key, Value::integer(-*index));
}

// Carries the constraints of an external port's dummy node along with its side. A horizontal flip
// concerns the layer constraint, a vertical flip the constraint within the layer, and a
// transposition turns one kind into the other.
void transformExternalPortData(LNode& node, Op op) {
    if (node.getType() != NodeType::externalPort) return;
    if (auto side = node.storedValue<PortSide>(InternalProperties::EXT_PORT_SIDE)) {
        node.storeProperty(InternalProperties::EXT_PORT_SIDE, transformSide(*side, op));
    }
    const auto& layerKey = LayeredOptions::LAYERING_LAYER_CONSTRAINT;
    const auto& inLayerKey = InternalProperties::IN_LAYER_CONSTRAINT;
    switch (op) {
        case Op::FlipH: {
            auto constraint = node.storedValue<LayerConstraint>(layerKey);
            if (!constraint) return;
            LayerConstraint mapped = *constraint;
            switch (*constraint) {
                case LayerConstraint::FIRST:
                    mapped = LayerConstraint::LAST;
                    break;
                case LayerConstraint::LAST:
                    mapped = LayerConstraint::FIRST;
                    break;
                case LayerConstraint::FIRST_SEPARATE:
                    mapped = LayerConstraint::LAST_SEPARATE;
                    break;
                case LayerConstraint::LAST_SEPARATE:
                    mapped = LayerConstraint::FIRST_SEPARATE;
                    break;
                default:
                    return;
            }
            node.storeProperty(layerKey, mapped);
            return;
        }
        case Op::FlipV: {
            auto constraint = node.storedValue<InLayerConstraint>(inLayerKey);
            // With NONE ruled out here, whatever is not TOP becomes TOP below.
            if (!constraint || *constraint == InLayerConstraint::NONE) return;
            node.storeProperty(
                inLayerKey, *constraint == InLayerConstraint::TOP ? InLayerConstraint::BOTTOM : InLayerConstraint::TOP);
            return;
        }
        case Op::Transpose: {
            LayerConstraint layer = node.propertyValue(layerKey).as<LayerConstraint>().value_or(LayerConstraint::NONE);
            InLayerConstraint inLayer =
                node.propertyValue(inLayerKey).as<InLayerConstraint>().value_or(InLayerConstraint::NONE);
            // Both constraints are written together, so the one just converted does not linger on
            // its old axis.
            auto store = [&](LayerConstraint l, InLayerConstraint i) {
                node.storeProperty(layerKey, l);
                node.storeProperty(inLayerKey, i);
            };
            // The order of the tests decides when a node carries both kinds: a separate first or
            // last layer wins and the old constraint within the layer is dropped. A plain FIRST or
            // LAST without a constraint within the layer matches no branch and stays.
            if (layer == LayerConstraint::LAST_SEPARATE) {
                store(LayerConstraint::NONE, InLayerConstraint::BOTTOM);
            } else if (layer == LayerConstraint::FIRST_SEPARATE) {
                store(LayerConstraint::NONE, InLayerConstraint::TOP);
            } else if (inLayer == InLayerConstraint::BOTTOM) {
                store(LayerConstraint::LAST_SEPARATE, InLayerConstraint::NONE);
            } else if (inLayer == InLayerConstraint::TOP) {
                store(LayerConstraint::FIRST_SEPARATE, InLayerConstraint::NONE);
            }
            return;
        }
    }
}

void transformNodeOptions(LNode& node, Op op, double c) {
    transformPlacementOption(node, op);
    if (op == Op::Transpose) {
        const auto& minimum = LayeredOptions::NODE_SIZE_MINIMUM;
        if (auto size = node.storedValue<KVector>(minimum)) node.storeProperty(minimum, KVector(size->y, size->x));
    }
    const auto& alignment = LayeredOptions::ALIGNMENT;
    if (auto a = node.storedValue<Alignment>(alignment)) node.storeProperty(alignment, transformAlignment(*a, op));
    if (KVector* position = node.propertyPointer(LayeredOptions::POSITION)) {
        // A copy, because the node's own size was already exchanged in transformNode and mirrorBox
        // would exchange it back during a transposition.
        KVector size = node.size();
        mirrorBox(*position, size, c, op);
    }
}

void transformEdge(LEdge& edge, Op op, double c) {
    for (KVector& point : edge.bendPoints()) mirrorPoint(point, c, op);
    // Option objects may be shared with the input graph: transform a copy,
    // so that a cancelled layout leaves the input's values as they were.
    if (const auto* junctions = edge.propertyPointer(LayeredOptions::JUNCTION_POINTS)) {
        auto copy = makeRef<KVectorChain>(*junctions);
        for (KVector& point : *copy) mirrorPoint(point, c, op);
        edge.storeProperty(LayeredOptions::JUNCTION_POINTS, copy);
    }
    // Edge labels share the coordinate system of the bend points, hence the same c rather than an
    // extent of the edge.
    for (LLabel* label : edge.labels()) mirrorBox(label->position(), label->size(), c, op);
}

void transformPort(LPort& port, Op op, double c) {
    // A port without a node is mirrored in an extent of zero.
    const KVector nodeSize = port.getNode() ? port.getNode()->size() : KVector();
    // Both extents matter to the flips only; a transposition ignores them.
    const double extent = op == Op::FlipH ? nodeSize.x : nodeSize.y;
    const double portExtent = op == Op::FlipH ? port.size().x : port.size().y;
    switch (op) {
        case Op::FlipH:
            // A port 10 wide at -10, just outside the left border of a node 100 wide, lands at
            // 100, just outside the right border.
            port.position().x = extent - port.size().x - port.position().x;
            // The anchor is a point relative to the port, so it is mirrored in the port's own
            // width.
            port.anchor().x = port.size().x - port.anchor().x;
            break;
        case Op::FlipV:
            port.position().y = extent - port.size().y - port.position().y;
            port.anchor().y = port.size().y - port.anchor().y;
            break;
        case Op::Transpose:
            std::swap(port.position().x, port.position().y);
            std::swap(port.anchor().x, port.anchor().y);
            std::swap(port.size().x, port.size().y);
            break;
    }
    port.setSide(transformSide(port.getSide(), op));
    negatePortIndex(port);
    // Edges are reached through their source port only, so each is transformed once. Visiting
    // incoming edges too would mirror an edge between two listed nodes twice and put it back.
    for (LEdge* edge : port.outgoingEdges()) transformEdge(*edge, op, c);
    for (LLabel* label : port.labels()) mirrorBox(label->position(), label->size(), portExtent, op);
}

void transformNode(LNode& node, Op op, double c) {
    // Exchanges the node's size as well in a transposition, so the steps after it see the new
    // size. The flips leave the size alone.
    mirrorBox(node.position(), node.size(), c, op);
    // Swapping the sides of a padding of nothing gives nothing.
    if (node.hasPadding()) transformSpacing(node.padding(), op);
    transformNodeOptions(node, op, c);
    for (LPort* port : node.ports()) transformPort(*port, op, c);
    transformExternalPortData(node, op);
    const double extent = op == Op::FlipH ? node.size().x : node.size().y;
    for (LLabel* label : node.labels()) {
        // A label may carry a placement of its own, apart from the one stored on its node.
        transformPlacementOption(*label, op);
        mirrorBox(label->position(), label->size(), extent, op);
    }
}

// The coordinate against which a flip mirrors: the graph's extent less twice
// its offset, or the nodes' extent when the graph has no size yet.
double mirrorCoordinate(const LGraph& graph, const std::vector<LNode*>& nodes, Op op) {
    const bool horizontal = op == Op::FlipH;
    const double size = horizontal ? graph.size().x : graph.size().y;
    const double offset = horizontal ? graph.offset().x : graph.offset().y;
    double c;
    // Exactly zero means that no size has been set yet.
    if (size != 0.0) {
        c = size - offset;
    } else {
        c = 0.0;
        // Takes the farthest right or bottom end, margin included, and never less than zero.
        for (const LNode* node : nodes) {
            double end = horizontal ? node->position().x + node->size().x + node->margin().right
                                    : node->position().y + node->size().y + node->margin().bottom;
            c = std::max(c, end);
        }
    }
    // A size of 300 with an offset of 20 gives 260, so a node 40 wide at 10 moves to 210. The
    // fallback loses the offset only once, here.
    return c - offset;
}

void transformGraphLabelPadding(LGraph& graph, Op op) {
    const auto& key = LayeredOptions::NODE_LABELS_PADDING;
    const auto* padding = graph.typedObjectValue<Spacing>(key);
    if (!padding) return;
    // A copy, as for junction points: the object may be the input's own.
    Ref<Object> copy(padding->cloneObject());
    auto* spacing = dynamic_cast<Spacing*>(copy.get());
    // If the clone is not a Spacing, nothing is stored and the graph keeps its old value.
    if (!spacing) return;
    transformSpacing(*spacing, op);
    graph.storeProperty(key, Value::object(copy));
}

void flip(LGraph& graph, const std::vector<LNode*>& nodes, Op op) {
    // Settled before any node moves, because the fallback reads the positions that the loop
    // changes.
    double c = mirrorCoordinate(graph, nodes, op);
    for (LNode* node : nodes) transformNode(*node, op, c);
    transformSpacing(graph.padding(), op);
    transformGraphLabelPadding(graph, op);
}

}  // namespace

void GraphTransformer::flipHorizontally(LGraph& graph, const std::vector<LNode*>& nodes) {
    flip(graph, nodes, Op::FlipH);
}

void GraphTransformer::flipVertically(LGraph& graph, const std::vector<LNode*>& nodes) {
    flip(graph, nodes, Op::FlipV);
}

void GraphTransformer::transpose(LGraph& graph, const std::vector<LNode*>& nodes) {
    // The 0.0 is a placeholder: a transposition uses no mirror coordinate.
    for (LNode* node : nodes) transformNode(*node, Op::Transpose, 0.0);
    const auto& sideSelection = LayeredOptions::EDGE_LABELS_SIDE_SELECTION;
    if (auto selection = graph.storedValue<EdgeLabelSideSelection>(sideSelection)) {
        graph.storeProperty(sideSelection, options::transposed(*selection));
    }
    std::swap(graph.offset().x, graph.offset().y);
    // A flip that follows reads its mirror coordinate from the graph's size and offset, so these
    // must be exchanged together with the nodes.
    std::swap(graph.size().x, graph.size().y);
    // A nested graph is resized to its minimum while it lies transposed.
    const auto& minimum = LayeredOptions::NODE_SIZE_MINIMUM;
    if (auto size = graph.storedValue<KVector>(minimum)) graph.storeProperty(minimum, KVector(size->y, size->x));
    transformSpacing(graph.padding(), Op::Transpose);
    transformGraphLabelPadding(graph, Op::Transpose);
}

void GraphTransformer::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.begin("Graph transformation (" + std::string(enumName(mode_)) + ")", 1);

    // Takes the nodes both outside and inside layers, so the transformation works whether or not
    // layers have been assigned.
    std::vector<LNode*> nodes = graph.layerlessNodes();
    for (const Layer* layer : graph.layers()) nodes.insert(nodes.end(), layer->nodes().begin(), layer->nodes().end());

    // A graph without a stored congruency counts as not rotated.
    const bool rotation =
        graph.storedValue<DirectionCongruency>(LayeredOptions::DIRECTION_CONGRUENCY) == DirectionCongruency::ROTATION;
    auto direction = graph.storedValue<Direction>(LayeredOptions::DIRECTION);
    const bool before = mode_ == Mode::TO_INPUT_DIRECTION;
    auto flipH = [&] { flipHorizontally(graph, nodes); };
    auto flipV = [&] { flipVertically(graph, nodes); };
    auto trans = [&] { transpose(graph, nodes); };

    // Without a stored direction, or with one not listed below, the graph stays as it is.
    if (direction) {
        switch (*direction) {
            case Direction::LEFT:
                flipH();
                // Two flips make a half turn. They act on different axes and do not affect each
                // other, so both modes can share this order.
                if (rotation) flipV();
                break;
            case Direction::DOWN:
                if (rotation) {
                    if (before) {
                        flipH();
                        trans();
                    } else {
                        trans();
                        flipH();
                    }
                } else {
                    // A transposition is its own inverse, so this case needs no distinction
                    // between the modes.
                    trans();
                }
                break;
            case Direction::UP:
                if (rotation) {
                    if (before) {
                        trans();
                        flipH();
                    } else {
                        flipH();
                        trans();
                    }
                } else if (before) {
                    flipV();
                    trans();
                } else {
                    trans();
                    flipV();
                }
                break;
            default:
                break;
        }
    }
    monitor.done();
}

}  // namespace kavel::layered::intermediate
