/*
 * Computes sizes and positions on a graph, and fills in defaults, names and debug paths. Locations
 * are relative to the parent, so conversions to absolute coordinates climb the parent chain.
 * sizeNodeByConstraints() works out the room the ports need and hands it to changeNodeSize(),
 * which clears the size constraints when done, so that a second sizing finds nothing to do. Edge
 * geometry is read as a chain of points, which sectionPoints() thins out for the junction search.
 * Work on the whole graph builds on the walks of VazGraphUtil.
 */
#include "layout/engine/VazUtil.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "base/NumberText.h"
#include "layout/core/Cancellation.h"
#include "layout/engine/CoreOptions.h"
#include "layout/engine/VazGraphUtil.h"

namespace kavel {

KVector VazUtil::effectiveMinimumSize(const VazNode& node) {
    SizeConstraintSet constraints = node.getProperty(CoreOptions::NODE_SIZE_CONSTRAINTS);
    // Without this constraint a stored minimum has no effect.
    if (!constraints.contains(SizeConstraint::minimumSize)) return {0, 0};
    KVector minimum = node.getProperty(CoreOptions::NODE_SIZE_MINIMUM);
    if (node.getProperty(CoreOptions::NODE_SIZE_OPTIONS).contains(SizeOptions::defaultMinimumSize)) {
        // The negated test also catches NaN. Each axis is filled in on its own: (50, 0) becomes
        // (50, 20).
        if (!(minimum.x > 0)) minimum.x = 20;
        if (!(minimum.y > 0)) minimum.y = 20;
    }
    return minimum;
}

namespace {

Direction layoutDirectionOf(const VazNode& node) {
    // The direction is read from the parent; only a node without one uses its own.
    const VazNode& holder = node.parent() ? *node.parent() : node;
    return holder.getProperty(CoreOptions::DIRECTION);
}

// The port's stored side; an unset or undefined side is computed and stored.
PortSide sideOf(VazPort& port, Direction direction) {
    PortSide side = port.getProperty(CoreOptions::PORT_SIDE);
    if (side == PortSide::UNDEFINED) {
        side = VazUtil::portSideFromPosition(port, direction);
        // Stored so that later calls get the same side even after port or node have changed size;
        // sizeNodeByConstraints() and then changeNodeSize() both ask for it. A side that stays
        // undefined is computed again next time.
        port.setProperty(CoreOptions::PORT_SIDE, side);
    }
    return side;
}

}  // namespace

// Resizes the node, never below its effective minimum, and returns the scale factors rather than
// the new size. NaN for an extent asks for the minimum. Growing the width from 40 to 100 gives dx
// 60 and sx 2.5: a north port at x 10 moves to 25, an east port at x 40 moves to 100.
KVector VazUtil::changeNodeSize(VazNode& node, double newWidth, double newHeight, bool movePorts, bool moveLabels) {
    double oldWidth = node.width(), oldHeight = node.height();
    KVector minimum = effectiveMinimumSize(node);
    double width = std::isnan(newWidth) ? minimum.x : std::max(minimum.x, newWidth);
    double height = std::isnan(newHeight) ? minimum.y : std::max(minimum.y, newHeight);
    double dx = width - oldWidth, dy = height - oldHeight;
    // A zero extent has no scale: positions along it keep their value (an
    // infinite factor would turn them into NaN).
    double sx = oldWidth != 0 ? width / oldWidth : 1.0;
    double sy = oldHeight != 0 ? height / oldHeight : 1.0;
    if (movePorts) {
        Direction direction = layoutDirectionOf(node);
        // Fixed positions only stop the scaling along a side. East and south ports still shift by
        // the growth, or they would lose their border.
        bool fixedPos = node.getProperty(CoreOptions::PORT_CONSTRAINTS) == PortConstraints::fixedPos;
        for (auto& port : node.ports()) {
            switch (sideOf(*port, direction)) {
                case PortSide::NORTH:
                    if (!fixedPos) port->setX(port->x() * sx);
                    break;
                case PortSide::EAST:
                    port->setX(port->x() + dx);
                    if (!fixedPos) port->setY(port->y() * sy);
                    break;
                case PortSide::SOUTH:
                    if (!fixedPos) port->setX(port->x() * sx);
                    port->setY(port->y() + dy);
                    break;
                case PortSide::WEST:
                    if (!fixedPos) port->setY(port->y() * sy);
                    break;
                default:
                    break;
            }
        }
    }
    // Set only after the ports have moved, since an undefined port side is derived from the old
    // size.
    node.setDimensions(width, height);
    if (moveLabels) {
        for (auto& label : node.labels()) {
            double cx = label->x() + label->width() / 2, cy = label->y() + label->height() / 2;
            double rx = oldWidth != 0 ? cx / oldWidth : 0.0;
            double ry = oldHeight != 0 ? cy / oldHeight : 0.0;
            // The label's centre, as a share of the old size, must lie on or beyond the diagonal
            // from the bottom left to the top right corner. Labels nearer the top left keep their
            // place, and so does one whose ratios are NaN.
            if (!(rx + ry >= 1)) continue;
            // The larger ratio picks the axis that gets the full growth, the other gets its share.
            // In an old size of 100 by 100 with dx 50 and dy 20, a label centred at (110, 50)
            // moves by 50 and 10. With equal ratios it stays.
            if (rx > ry && cy >= 0) {
                label->setLocation(label->x() + dx, label->y() + ry * dy);
            } else if (rx < ry && cx >= 0) {
                label->setLocation(label->x() + rx * dx, label->y() + dy);
            }
        }
    }
    // Cleared last, because effectiveMinimumSize() above depends on the constraints.
    node.setProperty(CoreOptions::NODE_SIZE_CONSTRAINTS, SizeConstraintSet{});
    return {sx, sy};
}

// Returns nothing when the node has no size constraints, else the scale factors of
// changeNodeSize(). Without the ports constraint both extents stay 0 and the minimum alone
// decides.
std::optional<KVector> VazUtil::sizeNodeByConstraints(VazNode& node) {
    SizeConstraintSet constraints = node.getProperty(CoreOptions::NODE_SIZE_CONSTRAINTS);
    if (constraints.empty()) return std::nullopt;
    double width = 0, height = 0;
    if (constraints.contains(SizeConstraint::ports)) {
        bool fixedPos = node.getProperty(CoreOptions::PORT_CONSTRAINTS) == PortConstraints::fixedPos;
        Direction direction = layoutDirectionOf(node);
        // Each side starts with a gap of 2 and each port adds its extent and another 2, so two
        // north ports of width 10 need 2 + 12 + 12 = 26. With fixed positions the far end of the
        // outermost port counts instead.
        double north = 2, south = 2, east = 2, west = 2;
        for (auto& port : node.ports()) {
            switch (sideOf(*port, direction)) {
                case PortSide::NORTH:
                    north = fixedPos ? std::max(north, port->x() + port->width()) : north + port->width() + 2;
                    break;
                case PortSide::SOUTH:
                    south = fixedPos ? std::max(south, port->x() + port->width()) : south + port->width() + 2;
                    break;
                case PortSide::EAST:
                    east = fixedPos ? std::max(east, port->y() + port->height()) : east + port->height() + 2;
                    break;
                case PortSide::WEST:
                    west = fixedPos ? std::max(west, port->y() + port->height()) : west + port->height() + 2;
                    break;
                default:
                    break;
            }
        }
        // Opposite sides share one extent, so the more demanding one wins.
        width = std::max(north, south);
        height = std::max(east, west);
    }
    return changeNodeSize(node, width, height, true, true);
}

PortSide VazUtil::portSideFromPosition(const VazPort& port, Direction direction) {
    const VazNode* node = port.parent();
    // The side is judged by ratios to the node's size, so a node with no positive extent gives no
    // answer.
    if (!node || (!(node->width() > 0) && !(node->height() > 0))) return PortSide::UNDEFINED;
    return portSideFromPosition({port.x(), port.y()}, {port.width(), port.height()}, {node->width(), node->height()},
                                direction);
}

PortSide VazUtil::portSideFromPosition(const KVector& p, const KVector& s, const KVector& node, Direction direction) {
    // A port that sticks out at either end of the layout direction is decided at once, wherever
    // its centre lies. For a horizontal direction x = -5 means west, even close to the top. An
    // undefined direction goes straight to the ratios.
    if (isHorizontal(direction)) {
        if (p.x < 0) return PortSide::WEST;
        if (p.x + s.x > node.x) return PortSide::EAST;
    } else if (isVertical(direction)) {
        if (p.y < 0) return PortSide::NORTH;
        if (p.y + s.y > node.y) return PortSide::SOUTH;
    }
    // The node's diagonals cut it into four triangles, and the one that holds the port's centre
    // names the side. In a node of 100 by 100, a 10 by 10 port at (0, 20) has ratios 0.05 and 0.25
    // and is west; at (40, 0) it has 0.45 and 0.05 and is north. A centre exactly in the middle
    // counts as west.
    double rx = (p.x + s.x / 2) / node.x;
    double ry = (p.y + s.y / 2) / node.y;
    if (rx + ry <= 1 && rx - ry <= 0) return PortSide::WEST;
    if (rx + ry >= 1 && rx - ry >= 0) return PortSide::EAST;
    return ry < 0.5 ? PortSide::NORTH : PortSide::SOUTH;
}

double VazUtil::portBorderOffset(const VazPort& port, PortSide side) {
    const VazNode* node = port.parent();
    if (!node) return 0;
    return portBorderOffset({port.x(), port.y()}, {port.width(), port.height()}, {node->width(), node->height()}, side);
}

// The gap between the node's border and the near edge of the port: positive when the port stands
// off, 0 when it touches from outside, negative when it reaches into the node. For a node of width
// 100, an east port at x 103 gives 3, and at x 95 gives -5.
double VazUtil::portBorderOffset(const KVector& p, const KVector& s, const KVector& node, PortSide side) {
    switch (side) {
        case PortSide::NORTH:
            return -(p.y + s.y);
        case PortSide::EAST:
            return p.x - node.x;
        case PortSide::SOUTH:
            return p.y - node.y;
        case PortSide::WEST:
            return -(p.x + s.x);
        default:
            return 0;
    }
}

// Stores the extent of the bounding box around labels, children and contained edges; ports do not
// count. It is a size and not a far edge: content from 10 to 60 gives 50. The maxima start at 0,
// so content that lies wholly at negative coordinates is measured up to the origin.
void VazUtil::measureChildArea(VazNode& node) {
    double minX = std::numeric_limits<double>::max(), minY = minX, maxX = 0, maxY = 0;
    auto extend = [&](const VazShape& shape) {
        VazMargin margin = shape.getProperty(CoreOptions::MARGINS);
        minX = std::min(minX, shape.x() - margin.left);
        minY = std::min(minY, shape.y() - margin.top);
        maxX = std::max(maxX, shape.x() + shape.width() + margin.right);
        maxY = std::max(maxY, shape.y() + shape.height() + margin.bottom);
    };
    // Edge points are taken as they are, without the margins that shapes carry.
    auto point = [&](double x, double y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    };
    for (auto& label : node.labels()) extend(*label);
    for (auto& child : node.children()) extend(*child);
    for (auto& edge : node.containedEdges()) {
        for (auto& label : edge->labels()) extend(*label);
    }
    for (auto& edge : node.containedEdges()) {
        for (auto& section : edge->sections()) {
            point(section->startX(), section->startY());
            point(section->endX(), section->endY());
            for (const VazBendPoint& bend : section->bendPoints()) point(bend.x, bend.y);
        }
    }
    node.setProperty(CoreOptions::CHILD_AREA_WIDTH, maxX - minX);
    node.setProperty(CoreOptions::CHILD_AREA_HEIGHT, maxY - minY);
}

void VazUtil::applyNodeScaleFactor(VazNode& node) {
    std::optional<double> factor = node.typedValue(CoreOptions::SCALE_FACTOR);
    if (!factor || *factor == 1) return;
    double f = *factor;
    // Only the node's size is scaled, not its location, which belongs to the parent's coordinates.
    // Ports and labels are relative to the node or port, so they scale in both location and size.
    node.setDimensions(node.width() * f, node.height() * f);
    auto scale = [f](VazShape& shape) {
        shape.setLocation(shape.x() * f, shape.y() * f);
        shape.setDimensions(shape.width() * f, shape.height() * f);
        // The anchor is scaled in place, and only where the shape has one.
        if (KVector* anchor = shape.propertyPointer(CoreOptions::PORT_ANCHOR)) anchor->scale(f);
    };
    for (auto& port : node.ports()) {
        for (auto& label : port->labels()) scale(*label);
    }
    for (auto& label : node.labels()) scale(*label);
    for (auto& port : node.ports()) scale(*port);
}

VazRectangle VazUtil::labelsBoundingBox(PortAdapter& port) {
    std::vector<std::shared_ptr<LabelAdapter>> labels = port.labels();
    if (labels.empty()) return {};
    VazRectangle box;
    bool first = true;
    for (auto& label : labels) {
        KVector p = label->readPosition(), s = label->readSize();
        // The first label sets the box, so that the default rectangle does not take part in the
        // union. Labels at (10, 0) sized 20 by 5 and at (5, 8) sized 10 by 4 give a box at (5, 0)
        // sized 25 by 12.
        if (first) {
            box.setRect(p.x, p.y, s.x, s.y);
            first = false;
            continue;
        }
        double x1 = std::min(box.x, p.x), y1 = std::min(box.y, p.y);
        double x2 = std::max(box.right(), p.x + s.x), y2 = std::max(box.bottom(), p.y + s.y);
        box.setRect(x1, y1, x2 - x1, y2 - y1);
    }
    return box;
}

// Measures how much of the port the label covers, on the x axis for east and west and on the y
// axis for north and south. The label's position is relative to the port, which spans 0 to its
// size. With a port size of 10, a label from -5 to 3 covers 3, and one starting at 12 gives 0.
double VazUtil::overlapAlongSide(const KVector& p, const KVector& s, const KVector& ps, PortSide side) {
    double position, size, portSize;
    switch (side) {
        case PortSide::EAST:
        case PortSide::WEST:
            position = p.x;
            size = s.x;
            portSize = ps.x;
            break;
        case PortSide::NORTH:
        case PortSide::SOUTH:
            position = p.y;
            size = s.y;
            portSize = ps.y;
            break;
        default:
            return 0;
    }
    double overlap = std::min(portSize, position + size) - std::max(position, 0.0);
    return overlap < 0 ? 0 : overlap;
}

double VazUtil::portLabelExtent(PortAdapter& port, double extra) {
    double result = 0;
    PortSide side = port.side();
    KVector portSize = port.readSize();
    for (auto& label : port.labels()) {
        result = std::max(result, overlapAlongSide(label->readPosition(), label->readSize(), portSize, side));
    }
    // No overlap exceeds the port's own extent, so labels matter only when extra is negative: a
    // port of 10 with extra -4 and a label covering 8 gives 8 rather than 6.
    if (side == PortSide::NORTH || side == PortSide::SOUTH) return std::max(result, extra + portSize.y);
    if (side == PortSide::EAST || side == PortSide::WEST) return std::max(result, extra + portSize.x);
    return result;
}

// The node is the one whose coordinates the point is in, so its own location is added as well: (5,
// 5) inside a parentless node at (10, 20) becomes (15, 25). The point is changed in place and
// returned; a null node leaves it as it is.
KVector& VazUtil::toAbsolute(KVector& point, const VazNode* node) {
    for (; node; node = node->parent()) point.add(node->x(), node->y());
    return point;
}

// Subtracts the same locations, so it is the inverse of toAbsolute() for the same node.
KVector& VazUtil::toRelative(KVector& point, const VazNode* node) {
    for (; node; node = node->parent()) point.sub(node->x(), node->y());
    return point;
}

KVector VazUtil::absolutePosition(const VazGraphElement& element) {
    KVector result;
    if (auto* node = vazCast<VazNode>(&element)) {
        // Starts from zero because the climb already adds the node's own location.
        return toAbsolute(result, node);
    }
    if (auto* port = vazCast<VazPort>(&element)) {
        result.set(port->x(), port->y());
        return toAbsolute(result, port->parent());
    }
    if (auto* edge = vazCast<VazEdge>(&element)) {
        // An edge has no location; its position is the origin of its containing node, which its
        // labels build on.
        return toAbsolute(result, edge->containingNode());
    }
    if (auto* label = vazCast<VazLabel>(&element)) {
        if (!label->parent()) return result;
        return absolutePosition(*label->parent()).add(label->x(), label->y());
    }
    return result;
}

KVectorChain VazUtil::sectionToVectorChain(const VazEdgeSection& section) {
    KVectorChain chain;
    chain.add(section.startX(), section.startY());
    for (const VazBendPoint& bend : section.bendPoints()) chain.add(bend.x, bend.y);
    chain.add(section.endX(), section.endY());
    return chain;
}

void VazUtil::vectorChainToSection(const KVectorChain& chain, VazEdgeSection& section) {
    // A section needs a start and an end, so a shorter chain leaves it untouched.
    if (chain.count() < 2) return;
    section.setStartLocation(chain[0].x, chain[0].y);
    std::vector<VazBendPoint>& bends = section.bendPoints();
    std::size_t inner = chain.count() - 2;
    for (std::size_t i = 0; i < inner; ++i) {
        const KVector& p = chain[i + 1];
        if (i < bends.size()) {
            bends[i].set(p.x, p.y);
        } else {
            bends.push_back({p.x, p.y});
        }
    }
    // Drops bends left over from a longer route: a chain of three points on a section with four
    // bends leaves one.
    bends.resize(inner);
    const KVector& last = chain[chain.count() - 1];
    section.setEndLocation(last.x, last.y);
}

// The section's points without those in the middle of a horizontal or vertical run: (0, 0), (5,
// 0), (9, 0), (9, 4) loses (5, 0). The comparison is exact, and points on slanted lines stay.
// Without this, equal routes with different spare points would not match index by index in
// portJunctionPoints().
std::vector<KVector> VazUtil::sectionPoints(const VazEdgeSection& section) {
    std::vector<KVector> points = sectionToVectorChain(section).elements();
    std::size_t i = 1;
    while (points.size() >= 3 && i + 1 < points.size()) {
        const KVector &a = points[i - 1], &b = points[i], &c = points[i + 1];
        bool straight = (a.x == b.x && b.x == c.x) || (a.y == b.y && b.y == c.y);
        if (straight) {
            // The index stays, since the next point has moved up and forms a new triple with the
            // same predecessor.
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    return points;
}

// Looks only at the first source and the first target, each only if it is a port. An edge without
// exactly one section has no junction points.
KVectorChain VazUtil::junctionPoints(const VazEdge& edge) {
    KVectorChain result;
    if (edge.sections().size() != 1) return result;
    if (!edge.sources().empty()) {
        if (auto* port = vazCast<VazPort>(edge.sources().front())) {
            result.addAll(portJunctionPoints(edge, *port, false));
        }
    }
    if (!edge.targets().empty()) {
        if (auto* port = vazCast<VazPort>(edge.targets().front())) {
            result.addAll(portJunctionPoints(edge, *port, true));
        }
    }
    return result;
}

// Finds where this edge parts from the others at the port. It walks outward from the port end,
// comparing corner k of each route with its own. A route stays in the race while its corners
// match, and leaves it at the first difference, which may yield a junction point.
KVectorChain VazUtil::portJunctionPoints(const VazEdge& edge, const VazPort& port, bool atTarget) {
    KVectorChain result;
    if (edge.sections().size() != 1) return result;
    std::vector<KVector> p = sectionPoints(*edge.sections().front());
    // Counts from the last point for the target side, else from the first, so the loop below
    // serves both.
    auto at = [atTarget](const std::vector<KVector>& points, std::size_t k) -> const KVector& {
        return atTarget ? points[points.size() - 1 - k] : points[k];
    };
    struct Route {
        std::vector<KVector> points;
        KVector offset;
    };
    std::vector<Route> routes;
    for (VazEdge* other : VazGraphUtil::incidentEdges(port)) {
        if (other == &edge || other->sections().size() != 1) continue;
        std::vector<KVector> q = sectionPoints(*other->sections().front());
        // The offset lays the other route's start on this edge's, so edges that touch the port at
        // different spots can still be compared.
        routes.push_back({q, at(p, 0).minus(at(q, 0))});
    }
    auto negative = [](double v) { return std::signbit(v); };
    for (std::size_t k = 1; k < p.size() && !routes.empty(); ++k) {
        const KVector& c = at(p, k);
        const KVector& prev = at(p, k - 1);
        std::vector<Route> kept;
        for (Route& route : routes) {
            // A route that ends while still matching leaves no junction.
            if (k >= route.points.size()) continue;
            KVector q = at(route.points, k).plus(route.offset);
            if (q == c) {
                kept.push_back(std::move(route));
                continue;
            }
            // Both vectors start at the last shared corner. A zero cross product with equal signs
            // means both edges leave it in the same direction, perhaps for different lengths.
            KVector d1 = c.minus(prev), d2 = q.minus(prev);
            bool onLine =
                d2.x * d1.y == d2.y * d1.x && negative(d1.x) == negative(d2.x) && negative(d1.y) == negative(d2.y);
            if (onLine) {
                // From (10, 0) with this edge turning at (30, 0), another that goes on to (40, 0)
                // makes (30, 0) a junction. If the other turns at (20, 0) already, nothing is
                // added for this edge.
                if (std::fabs(d2.x) > std::fabs(d1.x) || std::fabs(d2.y) > std::fabs(d1.y)) result.add(c);
            } else if (k >= 2) {
                // The edges split at the previous corner. For k = 1 that is the port end itself,
                // which is no junction.
                result.add(prev);
            }
        }
        routes = std::move(kept);
    }
    return result;
}

// Shifts the content and not the node. Deeper descendants follow by themselves, as their locations
// are relative to the moved children.
void VazUtil::translate(VazNode& node, double dx, double dy) {
    for (auto& child : node.children()) child->setLocation(child->x() + dx, child->y() + dy);
    for (auto& edge : node.containedEdges()) translateEdge(*edge, dx, dy);
}

void VazUtil::translateEdge(VazEdge& edge, double dx, double dy) {
    for (auto& section : edge.sections()) translateSection(*section, dx, dy);
    for (auto& label : edge.labels()) label->setLocation(label->x() + dx, label->y() + dy);
    // Junction points share the coordinates of the sections and would come off the line if they
    // stayed behind.
    if (KVectorChain* junctions = edge.propertyPointer(CoreOptions::JUNCTION_POINTS)) junctions->shiftAll(dx, dy);
}

void VazUtil::translateSection(VazEdgeSection& section, double dx, double dy) {
    section.setStartLocation(section.startX() + dx, section.startY() + dy);
    for (VazBendPoint& bend : section.bendPoints()) bend.set(bend.x + dx, bend.y + dy);
    section.setEndLocation(section.endX() + dx, section.endY() + dy);
}

void VazUtil::alignContent(VazNode& node, const KVector& newSize, const KVector& oldSize) {
    KVector shift = alignmentShift(node.getProperty(CoreOptions::CONTENT_ALIGNMENT), newSize, oldSize);
    translate(node, shift.x, shift.y);
}

// An axis that did not grow is not shifted. Growing from 100 to 160 shifts by 30 when centred and
// by 60 for the right or bottom, and by 0 otherwise. Centring wins if both are set.
KVector VazUtil::alignmentShift(ContentAlignmentSet alignment, const KVector& newSize, const KVector& oldSize) {
    KVector shift;
    if (newSize.x > oldSize.x) {
        if (alignment.contains(ContentAlignment::hCenter)) {
            shift.x = (newSize.x - oldSize.x) / 2;
        } else if (alignment.contains(ContentAlignment::hRight)) {
            shift.x = newSize.x - oldSize.x;
        }
    }
    if (newSize.y > oldSize.y) {
        if (alignment.contains(ContentAlignment::vCenter)) {
            shift.y = (newSize.y - oldSize.y) / 2;
        } else if (alignment.contains(ContentAlignment::vBottom)) {
            shift.y = newSize.y - oldSize.y;
        }
    }
    return shift;
}

void VazUtil::visitAllElements(VazNode& graph, const std::vector<IGraphElementVisitor*>& visitors) {
    VazGraphUtil::ContentWalk walk(graph);
    while (VazPropertyHolder* next = VazGraphUtil::nextInContentWalk(walk)) {
        // Asked once per element, so that a long walk can be cancelled between two elements.
        cancellationPoint();
        // Sections are the one kind of holder that is no graph element.
        if (next->vazKind() == VazKind::EdgeSection) continue;
        auto* element = static_cast<VazGraphElement*>(next);
        for (IGraphElementVisitor* visitor : visitors) visitor->visit(*element);
    }
}

// Appends a path such as "Root NodeImpl2 a > PortImpl2 p" to the text. Each element is named by
// its identifier, else by its own text if it is a label, else by its first label with text.
void VazUtil::appendElementPath(const VazGraphElement& element, std::string& text) {
    // The owner chain is walked iteratively: a deep tree must not exhaust the stack.
    // The path's owner is the element's direct parent: a label's is its port
    // or edge too, unlike the owning node of the graph utilities.
    auto owner = [](const VazGraphElement& e) -> const VazGraphElement* {
        if (auto* label = vazCast<VazLabel>(&e)) return label->parent();
        return VazGraphUtil::owningElement(e);
    };
    std::vector<const VazGraphElement*> chain{&element};
    while (const VazGraphElement* next = owner(*chain.back())) chain.push_back(next);
    // The chain was gathered upwards from the element, but the path reads from the root down.
    std::reverse(chain.begin(), chain.end());
    text += "Root ";
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const VazGraphElement& e = *chain[i];
        if (i > 0) text += " > ";
        text += e.kindName();
        if (e.identifier() && !e.identifier()->empty()) {
            text += " " + *e.identifier();
            continue;
        }
        if (auto* label = vazCast<VazLabel>(&e); label && !label->text().empty()) {
            text += " " + label->text();
            continue;
        }
        bool named = false;
        for (const auto& label : e.labels()) {
            if (!label->text().empty()) {
                text += " " + label->text();
                named = true;
                break;
            }
        }
        if (named) continue;
        // An edge without any name is told by its ends, each written as a full path. The recursion
        // goes one level deep, as an end is a node or port and its owners are nodes.
        if (auto* edge = vazCast<VazEdge>(&e); edge && edge->isConnected()) {
            text += " (";
            for (std::size_t s = 0; s < edge->sources().size(); ++s) {
                if (s > 0) text += ", ";
                appendElementPath(*edge->sources()[s], text);
            }
            text += " -> ";
            for (std::size_t t = 0; t < edge->targets().size(); ++t) {
                if (t > 0) text += ", ";
                appendElementPath(*edge->targets()[t], text);
            }
            text += ")";
        }
    }
}

std::string VazUtil::debugFolderPath(const std::vector<std::string>& names) {
    const char* home = std::getenv("HOME");
    std::string path = home ? home : "";
    // With HOME unset or empty the path starts at "/". For "/tmp" and the names a and b the result
    // is "/tmp/vaz/a/b/".
    if (path.empty() || path.back() != '/') path += "/";
    path += "vaz/";
    for (const std::string& name : names) path += name + "/";
    return path;
}

std::string VazUtil::debugFileName(const std::string& name) {
    std::string out = name;
    // White space must go first, or the second loop would turn it into hyphens: "my file.txt"
    // becomes "my_file-txt".
    for (char& c : out) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') c = '_';
    }
    for (char& c : out) {
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!keep) c = '-';
    }
    return out;
}

void VazUtil::assignHashIdentifier(VazGraphElement& element) {
    // A process-wide serial instead of the object's address: the same
    // sequence of calls gives the same identifiers.
    static std::atomic<std::int64_t> serial{0};
    // Replaces an identifier already set. Numbers start at 1, and the atomic step keeps two
    // threads from drawing the same one.
    element.setIdentifier(base::formatInteger(++serial));
}

void VazUtil::configureWithDefaults(VazNode& graph) {
    // All elements are collected before the first change, so labels added on the way do not
    // disturb the walk.
    for (VazGraphElement* element : VazGraphUtil::collectAllElements(graph)) {
        if (auto* node = vazCast<VazNode>(element)) {
            configureNodeDefaults(*node);
        } else if (auto* port = vazCast<VazPort>(element)) {
            configurePortDefaults(*port);
        } else if (auto* edge = vazCast<VazEdge>(element)) {
            configureEdgeDefaults(*edge);
        }
    }
}

void VazUtil::configureNodeDefaults(VazNode& node) {
    // A node with size constraints keeps its zero size, which those constraints are there to
    // settle.
    if (node.getProperty(CoreOptions::NODE_SIZE_CONSTRAINTS).empty() && node.width() == 0 && node.height() == 0) {
        node.setDimensions(80, 80);
    }
    labelFromIdentifier(node);
    if (node.getProperty(CoreOptions::NODE_LABELS_PLACEMENT).empty()) {
        node.setProperty(CoreOptions::NODE_LABELS_PLACEMENT, NodeLabelPlacements::insideCenter);
    }
}

void VazUtil::configurePortDefaults(VazPort& port) {
    if (port.width() == 0 && port.height() == 0) port.setDimensions(5, 5);
    labelFromIdentifier(port);
}

void VazUtil::configureEdgeDefaults(VazEdge& edge) {
    // Tests for presence and not for a value, so whatever was set explicitly stays.
    if (!edge.containsProperty(CoreOptions::EDGE_LABELS_PLACEMENT)) {
        edge.setProperty(CoreOptions::EDGE_LABELS_PLACEMENT, EdgeLabelPlacement::center);
    }
}

void VazUtil::labelFromIdentifier(VazGraphElement& element) {
    if (!element.labels().empty() || !element.identifier() || element.identifier()->empty()) return;
    Ref<VazLabel> label = VazGraphUtil::makeLabel(&element);
    label->setText(*element.identifier());
    // makeLabel() sets only the back link; this entry makes the element own the label.
    element.labels().push_back(label);
}

}  // namespace kavel
