/*
 * Turns each component graph into hull rectangles and extensions to the border, hands them to the
 * one-dimensional compaction and writes the resulting shifts back into the graphs. The common
 * bounding box comes first, because borderPosition and the extension rectangles are measured
 * against it. While a component is built, one Hullpoints and one OuterSegments are passed along
 * and filled edge by edge. After the move the external edges are measured again, since they may
 * reach beyond the size that the compaction reported.
 */
#include "layout/layered/components/ComponentsCompactor.h"

#include <algorithm>
#include <cmath>

#include "layout/layered/components/InternalConnectedComponents.h"
#include "layout/layered/components/compaction/RectilinearConvexHull.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LGraphUtil.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::components {

using compaction::Point;
using compaction::RectilinearConvexHull;
using options::InternalProperties;
using options::LayeredOptions;

namespace {

// Sides are handled in this order, which matters because the hull points added for one side can
// widen the box that the next side reads.
constexpr PortSide kSides[] = {PortSide::NORTH, PortSide::EAST, PortSide::SOUTH, PortSide::WEST};

std::size_t ordinal(PortSide side) {
    return static_cast<std::size_t>(side);
}

// Accepts a null port, so an edge end without a port or node counts as not external.
bool isExternalPortNode(const LPort* port) {
    const LNode* owner = port ? port->getNode() : nullptr;
    return owner && owner->getType() == NodeType::externalPort;
}

}  // namespace

// Keeps the bounding box in step with the points. The box starts inverted, at G and -G, so the
// first point sets both corners.
void ComponentsCompactor::Hullpoints::addPoint(double x, double y) {
    points.emplace_back(x, y);
    topLeft.set(std::min(topLeft.x, x), std::min(topLeft.y, y));
    bottomRight.set(std::max(bottomRight.x, x), std::max(bottomRight.y, y));
}

void ComponentsCompactor::Hullpoints::addRectangle(const VazRectangle& r) {
    addPoint(r.x, r.y);
    addPoint(r.x + r.width, r.y);
    addPoint(r.x, r.y + r.height);
    addPoint(r.x + r.width, r.y + r.height);
}

// Gives the slot of edgesByDirection under which buildComponent files an edge and later finds the
// edges of a side, so both steps must use this mapping. Edges of a dummy without a side land under
// UNDEFINED, which is not read back.
Direction ComponentsCompactor::directionOfSide(PortSide side) {
    switch (side) {
        case PortSide::NORTH:
            return Direction::UP;
        case PortSide::EAST:
            return Direction::RIGHT;
        case PortSide::SOUTH:
            return Direction::DOWN;
        case PortSide::WEST:
            return Direction::LEFT;
        default:
            return Direction::UNDEFINED;
    }
}

void ComponentsCompactor::compact(const std::vector<LGraph*>& graphs, double spacing) {
    // The corners start inverted again so that a second run does not inherit the box of the first.
    // Dummies count towards the box like other nodes.
    graphTopLeft.set(G, G);
    graphBottomRight.set(-G, -G);
    for (const LGraph* graph : graphs) {
        for (const LNode* node : graph->layerlessNodes()) {
            const KVector& p = node->position();
            const KVector& s = node->size();
            const LMargin& m = node->margin();
            graphTopLeft.set(std::min(graphTopLeft.x, p.x - m.left), std::min(graphTopLeft.y, p.y - m.top));
            graphBottomRight.set(std::max(graphBottomRight.x, p.x + s.x + m.right),
                                 std::max(graphBottomRight.y, p.y + s.y + m.bottom));
        }
    }

    InternalConnectedComponents ccs;
    for (LGraph* graph : graphs) {
        // The box above must be complete by now, since the extensions built here end on it. The
        // graph itself can change as well: one made of dummies only gains a filler node.
        ccs.components.push_back(buildComponent(*graph));
        if (!ccs.components.back()->externalExtensionSides().empty()) ccs.containsExternalPorts = true;
    }

    compactor = OneDimensionalComponentsCompaction::initCompaction(ccs, spacing);
    compactor->compact();

    // The offset starts at zero and can only be lowered below, so it is zero or positive once
    // negated.
    yetAnotherOffset.reset();
    compactedGraphSize = compactor->getGraphSize();

    for (const auto& component : ccs.components) {
        const KVector shift = compactor->getOffset(*component);
        // Edge labels move along with their edges' bend points.
        LGraphUtil::offsetGraph(*component->graph, shift.x, shift.y);
        // The shift has carried the dummies along with their component. Those with a stored side
        // return to the border of the box taken before compaction. Only the coordinate across that
        // border changes, so a north dummy keeps its shifted x.
        for (LNode* node : component->graph->layerlessNodes()) {
            if (node->getType() != NodeType::externalPort) continue;
            if (auto side = node->storedValue<PortSide>(InternalProperties::EXT_PORT_SIDE)) {
                node->position() = borderPosition(node->position(), *side);
            }
        }
    }

    // A separate pass, because a port's absolute anchor depends on its node's position and the
    // dummies have only now reached theirs.
    for (const auto& component : ccs.components) {
        for (const LEdge* edge : component->externalEdges()) {
            const LPort* source = edge->getSource();
            const LPort* target = edge->getTarget();
            if (!source || !target) continue;
            std::vector<KVector> points;
            points.push_back(source->getAbsoluteAnchor());
            points.insert(points.end(), edge->bendPoints().begin(), edge->bendPoints().end());
            points.push_back(target->getAbsoluteAnchor());
            for (std::size_t i = 0; i + 1 < points.size(); ++i) {
                const KVector& a = points[i];
                const KVector& b = points[i + 1];
                // An upright segment bears on x alone and a level one on y alone, while slanted
                // ones are passed over. An upright segment at x = -4 with a reported width of 100
                // gives an offset of 4 and a final width of 104.
                if (std::abs(a.x - b.x) <= segmentTolerance) {
                    yetAnotherOffset.x = std::min(yetAnotherOffset.x, a.x);
                    compactedGraphSize.x = std::max(compactedGraphSize.x, a.x);
                } else if (std::abs(a.y - b.y) <= segmentTolerance) {
                    yetAnotherOffset.y = std::min(yetAnotherOffset.y, a.y);
                    compactedGraphSize.y = std::max(compactedGraphSize.y, a.y);
                }
            }
        }
    }

    // The overhang to the left and above becomes the offset that moves it back to zero. The size
    // grows by the same amount, because its far edges were measured before that move.
    yetAnotherOffset.negate();
    compactedGraphSize = KVector(compactedGraphSize.x + yetAnotherOffset.x, compactedGraphSize.y + yetAnotherOffset.y);
}

// Collects the points of nodes and inner edges first, then lets the external edges add to the hull
// and to the spans per side, and last merges the edges of each side into one extension. The hull
// is cut into rectangles only after every side has added its points.
std::unique_ptr<InternalComponent> ComponentsCompactor::buildComponent(LGraph& graph) {
    auto component = std::make_unique<InternalComponent>(graph);
    if (!component->containsRegularNodes && !graph.layerlessNodes().empty()) addFillerNode(graph);

    Hullpoints hull = collectHullPoints(graph);
    std::array<std::vector<LEdge*>, 5> edgesByDirection;
    OuterSegments outer;
    for (LNode* node : graph.layerlessNodes()) {
        // Following outgoing edges alone meets an edge once, at its source, so it is not filed
        // twice.
        for (LPort* port : node->ports()) {
            for (LEdge* edge : port->outgoingEdges()) {
                if (!isExternalEdge(*edge)) continue;
                InternalExternalExtension extension = makeExternalExtension(*edge, hull, outer);
                edgesByDirection[static_cast<std::size_t>(extension.direction())].push_back(edge);
            }
        }
    }

    const PortSideSet sides = component->externalExtensionSides();
    for (PortSide side : kSides) {
        if (!sides.contains(side)) continue;
        const std::size_t s = ordinal(side);
        const double lo = outer.minValues[s];
        const double hi = outer.maxValues[s];
        const double ext = outer.extent[s];
        // A side that no external edge of the component reaches has no span
        // to extend: skipped rather than turned into an endless rectangle.
        if (!(lo <= hi)) continue;
        const KVector& gTL = graphTopLeft;
        const KVector& gBR = graphBottomRight;
        // The corners are read afresh for each side to include what earlier sides added, and they
        // are copies because addPoint below changes the hull while they are in use.
        const KVector hTL = hull.topLeft;
        const KVector hBR = hull.bottomRight;

        InternalUnionExternalExtension extension;
        extension.side = side;
        switch (side) {
            case PortSide::NORTH:
                // The extension fills the gap between border and hull, while the placeholder is
                // only the strip along the border as deep as the dummies' margins. With the border
                // at y = 0, the hull's top at 40, a span from 10 to 14 and an extent of 5, both
                // start at (10, 0) and are 4 wide, with heights of 40 and 5.
                extension.extensionRect = VazRectangle(lo, gTL.y, hi - lo, hTL.y - gTL.y);
                extension.placeholderRect = VazRectangle(lo, gTL.y, hi - lo, ext);
                // Draws the hull out to the foot of the extension. Where the span lies beside the
                // hull's other points, the two would otherwise not meet.
                hull.addPoint(lo, hTL.y);
                hull.addPoint(hi, hTL.y);
                break;
            case PortSide::SOUTH:
                // South and east are mirrored: the extension starts at the hull's far edge and the
                // placeholder is set back from the border by its own depth, so both end exactly on
                // the border.
                extension.extensionRect = VazRectangle(lo, hBR.y, hi - lo, gBR.y - hBR.y);
                extension.placeholderRect = VazRectangle(lo, gBR.y - ext, hi - lo, ext);
                hull.addPoint(lo, hBR.y);
                hull.addPoint(hi, hBR.y);
                break;
            case PortSide::WEST:
                extension.extensionRect = VazRectangle(gTL.x, lo, hTL.x - gTL.x, hi - lo);
                extension.placeholderRect = VazRectangle(gTL.x, lo, ext, hi - lo);
                hull.addPoint(hTL.x, lo);
                hull.addPoint(hTL.x, hi);
                break;
            default:  // EAST
                extension.extensionRect = VazRectangle(hBR.x, lo, gBR.x - hBR.x, hi - lo);
                extension.placeholderRect = VazRectangle(gBR.x - ext, lo, ext, hi - lo);
                hull.addPoint(hBR.x, lo);
                hull.addPoint(hBR.x, hi);
                break;
        }
        extension.edges = edgesByDirection[static_cast<std::size_t>(directionOfSide(side))];
        component->externalExtensions.push_back(std::move(extension));
    }

    std::vector<VazRectangle> rects = RectilinearConvexHull::of(hull.points).splitIntoRectangles();
    // Rectangles without area cover nothing; in the constraint sweep they
    // would stay until its end and hold back components they never meet.
    // One is kept when there is nothing else, as the component's reference.
    for (const VazRectangle& rect : rects) {
        if (rect.width > 0 && rect.height > 0) component->rectilinearConvexHull.push_back(rect);
    }
    if (component->rectilinearConvexHull.empty() && !rects.empty()) {
        component->rectilinearConvexHull.push_back(rects.front());
    }
    return component;
}

// Needs a graph with at least one node, which buildComponent checks. Dummies add no corners to the
// hull, so a component without other nodes needs this one to have an outline. It sits 2 units
// inward of the first dummy and measures at least 1 by 1, so a north dummy at y = 0 gives a filler
// at y = 2.
LNode* ComponentsCompactor::addFillerNode(LGraph& graph) {
    const LNode* first = graph.layerlessNodes().front();
    LNode* filler = LNode::create(graph);
    graph.layerlessNodes().push_back(filler);
    filler->size().set(std::max(first->size().x, 1.0), std::max(first->size().y, 1.0));
    filler->position() = first->position();
    switch (first->storedValue<PortSide>(InternalProperties::EXT_PORT_SIDE).value_or(PortSide::UNDEFINED)) {
        case PortSide::NORTH:
            filler->position().y += 2.0;
            break;
        case PortSide::SOUTH:
            filler->position().y -= 2.0;
            break;
        case PortSide::WEST:
            filler->position().x += 2.0;
            break;
        case PortSide::EAST:
            filler->position().x -= 2.0;
            break;
        default:
            break;
    }
    return filler;
}

ComponentsCompactor::Hullpoints ComponentsCompactor::collectHullPoints(LGraph& graph) const {
    Hullpoints hull;
    for (const LNode* node : graph.layerlessNodes()) {
        // Dummies belong on the drawing's border and would stretch the hull all the way out to it.
        // The extensions stand for that stretch instead.
        if (node->getType() == NodeType::externalPort) continue;
        addShapeCorners(hull, *node, KVector());
        for (const LPort* port : node->ports()) {
            for (const LEdge* edge : port->outgoingEdges()) {
                // A label belongs to its component's outline wherever it
                // hangs: another component must not be packed under it.
                for (const LLabel* label : edge->labels()) {
                    hull.addRectangle(
                        VazRectangle(label->position().x, label->position().y, label->size().x, label->size().y));
                }
                // The course of an external edge enters through makeExternalExtension, which
                // widens it by the edge's thickness and keeps the outer segment out of the hull.
                if (isExternalEdge(*edge)) continue;
                for (const KVector& point : edge->bendPoints()) hull.addVector(point);
            }
        }
    }
    return hull;
}

void ComponentsCompactor::addShapeCorners(Hullpoints& hull, const LShape& shape, const KVector& offset) {
    VazMargin margin;
    if (const auto* node = dynamic_cast<const LNode*>(&shape)) {
        margin.takeValues(node->margin());
    } else if (const auto* port = dynamic_cast<const LPort*>(&shape)) {
        margin.takeValues(port->margin());
    }
    const KVector& p = shape.position();
    const KVector& s = shape.size();
    const double left = p.x - margin.left + offset.x;
    const double right = p.x + s.x + margin.right + offset.x;
    const double top = p.y - margin.top + offset.y;
    const double bottom = p.y + s.y + margin.bottom + offset.y;
    hull.addPoint(left, top);
    hull.addPoint(left, bottom);
    hull.addPoint(right, top);
    hull.addPoint(right, bottom);
}

bool ComponentsCompactor::isExternalEdge(const LEdge& edge) {
    return isExternalPortNode(edge.getSource()) || isExternalPortNode(edge.getTarget());
}

// Does more than fill its result: the inner segments go into the hull, and the outer segment
// widens the entry of outer for the port's side. When both ends are dummies, the source counts as
// the external port.
ComponentsCompactor::InternalExternalExtension ComponentsCompactor::makeExternalExtension(LEdge& edge, Hullpoints& hull,
                                                                                          OuterSegments& outer) const {
    InternalExternalExtension extension;
    extension.edge = &edge;
    if (isExternalPortNode(edge.getSource())) {
        extension.externalPort = edge.getSource();
    } else if (isExternalPortNode(edge.getTarget())) {
        extension.externalPort = edge.getTarget();
    }
    const LNode* dummy = extension.externalPort ? extension.externalPort->getNode() : nullptr;
    if (dummy) {
        extension.externalPortSide =
            dummy->storedValue<PortSide>(InternalProperties::EXT_PORT_SIDE).value_or(PortSide::UNDEFINED);
    }

    const Segments segments = splitExternalEdge(edge, extension);
    // The band is at least 1 wide, so a straight segment still covers some area. From (10, 20) to
    // (10, 50) with thickness 2 it takes x from 9 to 11 and y from 19 to 51.
    const double thickness = std::max(1.0, edge.typedValue(LayeredOptions::EDGE_THICKNESS).value_or(1.0));
    const double half = 0.5 * thickness;
    for (const auto& [a, b] : segments.innerSegments) {
        const double x = std::min(a.x, b.x) - half;
        const double y = std::min(a.y, b.y) - half;
        const double w = std::abs(a.x - b.x) + thickness;
        const double h = std::abs(a.y - b.y) + thickness;
        hull.addPoint(x, y);
        hull.addPoint(x + w, y);
        hull.addPoint(x, y + h);
        hull.addPoint(x + w, y + h);
    }

    const VazRectangle r = segmentRectangle(segments.outerSegment.first, segments.outerSegment.second, thickness);
    const std::size_t s = ordinal(extension.externalPortSide);
    // Edges leave sideways on east and west, so their span is measured in y, and for north and
    // south in x. An undefined side also takes the second branch, but buildComponent does not read
    // its slot.
    if (extension.externalPortSide == PortSide::EAST || extension.externalPortSide == PortSide::WEST) {
        outer.minValues[s] = std::min(outer.minValues[s], r.y);
        outer.maxValues[s] = std::max(outer.maxValues[s], r.y + r.height);
    } else {
        outer.minValues[s] = std::min(outer.minValues[s], r.x);
        outer.maxValues[s] = std::max(outer.maxValues[s], r.x + r.width);
    }

    if (dummy) {
        // The dummy's margin towards the inside of the graph.
        double reach = -G;
        switch (extension.externalPortSide) {
            case PortSide::NORTH:
                reach = dummy->margin().bottom;
                break;
            case PortSide::EAST:
                reach = dummy->margin().left;
                break;
            case PortSide::SOUTH:
                reach = dummy->margin().top;
                break;
            case PortSide::WEST:
                reach = dummy->margin().right;
                break;
            default:
                break;
        }
        // The deepest margin wins when several dummies share a side. A reach still at -G, from an
        // undefined side, leaves the extent as it was.
        outer.extent[s] = std::max(outer.extent[s], reach);
    }
    return extension;
}

ComponentsCompactor::Segments ComponentsCompactor::splitExternalEdge(const LEdge& edge,
                                                                     const InternalExternalExtension& extension) const {
    Segments segments;
    const LPort* source = edge.getSource();
    const LPort* target = edge.getTarget();
    if (!source || !target) return segments;

    // Only one end lies on the border. The other is pushed out to its node's margin box, because
    // the hull already covers what lies inside that box.
    const bool fromExternal = source == extension.externalPort;
    std::vector<KVector> points;
    if (fromExternal) {
        points.push_back(borderPosition(source->getAbsoluteAnchor(), extension.externalPortSide));
    } else {
        points.push_back(portPointOnMargin(*source));
    }
    points.insert(points.end(), edge.bendPoints().begin(), edge.bendPoints().end());
    if (fromExternal) {
        points.push_back(portPointOnMargin(*target));
    } else {
        points.push_back(borderPosition(target->getAbsoluteAnchor(), extension.externalPortSide));
    }

    // Two bend points make four points and three segments, so the outer one is at index 0 when the
    // edge starts at the dummy and at 2 when it ends there. Without bend points the single segment
    // is the outer one and no inner segments remain.
    const std::size_t outerIndex = fromExternal ? 0 : points.size() - 2;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        std::pair<KVector, KVector> segment(points[i], points[i + 1]);
        if (i == outerIndex) {
            segments.outerSegment = segment;
        } else {
            segments.innerSegments.push_back(segment);
        }
    }
    return segments;
}

VazRectangle ComponentsCompactor::segmentRectangle(const KVector& a, const KVector& b, double thickness) {
    return VazRectangle(std::min(a.x, b.x) - thickness / 2, std::min(a.y, b.y) - thickness / 2,
                        std::abs(a.x - b.x) + thickness, std::abs(a.y - b.y) + thickness);
}

// Moves a point outward only: with the top border at y = 0, a north point at 12 goes to 0, while
// one at -3 stays. A box still in its inverted initial state leaves points where they are.
KVector ComponentsCompactor::borderPosition(const KVector& p, PortSide side) const {
    switch (side) {
        case PortSide::NORTH:
            return {p.x, std::min(p.y, graphTopLeft.y)};
        case PortSide::EAST:
            return {std::max(p.x, graphBottomRight.x), p.y};
        case PortSide::SOUTH:
            return {p.x, std::max(p.y, graphBottomRight.y)};
        case PortSide::WEST:
            return {std::min(p.x, graphTopLeft.x), p.y};
        default:
            return p;
    }
}

// The shift is outward on the port's own side. A port without a node or without a side keeps its
// plain anchor.
KVector ComponentsCompactor::portPointOnMargin(const LPort& port) {
    KVector q = port.getAbsoluteAnchor();
    if (const LNode* owner = port.getNode()) {
        switch (port.getSide()) {
            case PortSide::NORTH:
                q.y -= owner->margin().top;
                break;
            case PortSide::EAST:
                q.x += owner->margin().right;
                break;
            case PortSide::SOUTH:
                q.y += owner->margin().bottom;
                break;
            case PortSide::WEST:
                q.x -= owner->margin().left;
                break;
            default:
                break;
        }
    }
    return q;
}

}  // namespace kavel::layered::components
