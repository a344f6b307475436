#include "layout/layered/graph/RouteExtender.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "layout/engine/VazGraph.h"
#include "layout/engine/VazGraphUtil.h"
#include "layout/engine/VazUtil.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LGraphUtil.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/OrthogonalPathFinder.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel {

using layered::options::InternalProperties;
using layered::options::LayeredOptions;

namespace {

constexpr double kSame = 1e-9;

// The way into a node through its side.
KVector inwardThrough(PortSide side) {
    switch (side) {
        case PortSide::WEST:
            return {1, 0};
        case PortSide::EAST:
            return {-1, 0};
        case PortSide::NORTH:
            return {0, 1};
        case PortSide::SOUTH:
            return {0, -1};
        case PortSide::UNDEFINED:
            break;
    }
    return {};
}

// The side through which a path moving in the direction enters a box.
PortSide sideEnteredMoving(const KVector& direction) {
    if (direction.x > 0) return PortSide::WEST;
    if (direction.x < 0) return PortSide::EAST;
    if (direction.y > 0) return PortSide::NORTH;
    return PortSide::SOUTH;
}

// The unit step along the larger axis of the difference; none for a point.
KVector axisDirection(const KVector& from, const KVector& to) {
    double dx = to.x - from.x;
    double dy = to.y - from.y;
    if (std::fabs(dx) < kSame && std::fabs(dy) < kSame) return {};
    if (std::fabs(dx) >= std::fabs(dy)) return {dx > 0 ? 1.0 : -1.0, 0};
    return {0, dy > 0 ? 1.0 : -1.0};
}

bool isZero(const KVector& v) {
    return v.x == 0 && v.y == 0;
}

// Where a path attaches to a box through the side.
KVector sidePoint(double left, double top, double width, double height, PortSide side) {
    switch (side) {
        case PortSide::WEST:
            return {left, top + height / 2};
        case PortSide::EAST:
            return {left + width, top + height / 2};
        case PortSide::NORTH:
            return {left + width / 2, top};
        case PortSide::SOUTH:
            return {left + width / 2, top + height};
        case PortSide::UNDEFINED:
            break;
    }
    return {left, top};
}

// The extension from p, where the route meets the stand-in's border, into
// the stand-in to the edge's end; empty when the stand-in is the end. The
// stand-in's content is placed already: the extension finds its way past
// the other children of every node on the way down, and reaches the end's
// port, or a side of the end node, from outside.
KVectorChain extension(const LPort* standInPort, const KVector& p, const KVector& routeDirection,
                       const VazConnectableShape* shape, const LGraph& frame, double clearance) {
    using Box = OrthogonalPathFinder::Box;
    using Goal = OrthogonalPathFinder::Goal;
    const LNode* standIn = standInPort ? standInPort->getNode() : nullptr;
    const VazNode* end = shape ? endNode(const_cast<VazConnectableShape*>(shape)) : nullptr;
    const auto* standInNode = standIn ? exactCast<VazNode>(standIn->getProperty(InternalProperties::ORIGIN)) : nullptr;
    if (!end || !standInNode || end == standInNode || !VazGraphUtil::hasAncestor(*end, standInNode)) return {};

    // The nodes from the stand-in down to the end, with their top-left
    // corners in the frame.
    std::vector<const VazNode*> chain;
    for (const VazNode* n = end; n && n != standInNode; n = n->parent()) chain.push_back(n);
    chain.push_back(standInNode);
    std::reverse(chain.begin(), chain.end());
    std::vector<KVector> corners(chain.size());
    corners[0] = standIn->position();
    LGraphUtil::changeCoordSystem(corners[0], standIn->getGraph(), &frame);
    for (std::size_t i = 1; i < chain.size(); ++i) corners[i] = corners[i - 1].plus({chain[i]->x(), chain[i]->y()});
    const KVector& endCorner = corners.back();

    KVector in = inwardThrough(standInPort->getSide());
    if (isZero(in)) in = routeDirection;
    if (isZero(in)) in = {1, 0};

    std::vector<Box> obstacles;
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        for (const auto& child : chain[i]->children()) {
            if (child.get() == chain[i + 1]) continue;
            const KVector at = corners[i].plus({child->x(), child->y()});
            obstacles.push_back({at.x, at.y, at.x + child->width(), at.y + child->height()});
        }
    }
    const Box area{corners[0].x, corners[0].y, corners[0].x + standIn->size().x, corners[0].y + standIn->size().y};
    Box target{endCorner.x, endCorner.y, endCorner.x + end->width(), endCorner.y + end->height()};

    // The middle of the end port's outer side, or of any side of the end
    // node, reached moving inward.
    std::vector<Goal> goals;
    if (const auto* port = vazCast<VazPort>(shape)) {
        PortSide side = port->typedValue(LayeredOptions::PORT_SIDE).value_or(PortSide::UNDEFINED);
        if (side == PortSide::UNDEFINED) side = VazUtil::portSideFromPosition(*port, Direction::RIGHT);
        if (side == PortSide::UNDEFINED) side = sideEnteredMoving(in);
        const KVector topLeft = endCorner.plus({port->x(), port->y()});
        const KVector point = sidePoint(topLeft.x, topLeft.y, port->width(), port->height(), side);
        goals.push_back({point, inwardThrough(side)});
        // A port placed inside its node is reached across the node, past
        // the node's own children.
        if (point.x > target.left && point.x < target.right && point.y > target.top && point.y < target.bottom) {
            for (const auto& child : end->children()) {
                const KVector at = endCorner.plus({child->x(), child->y()});
                obstacles.push_back({at.x, at.y, at.x + child->width(), at.y + child->height()});
            }
            target = {point.x, point.y, point.x, point.y};
        }
    } else {
        for (PortSide side : {PortSide::WEST, PortSide::NORTH, PortSide::EAST, PortSide::SOUTH}) {
            goals.push_back(
                {sidePoint(endCorner.x, endCorner.y, end->width(), end->height(), side), inwardThrough(side)});
        }
    }

    OrthogonalPathFinder finder(area, std::move(obstacles), target, clearance);
    if (auto path = finder.find(p, in, goals)) return KVectorChain(std::move(*path));
    // Beyond the search's bound: straight on to the first goal.
    return RouteExtender::connect(p, in, goals.front().point, goals.front().arrival, clearance);
}

}  // namespace

KVectorChain RouteExtender::connect(const KVector& p, const KVector& out, const KVector& q, const KVector& in,
                                    double clearance) {
    KVector leave = p.plus({out.x * clearance, out.y * clearance});
    KVector arrive = q.minus({in.x * clearance, in.y * clearance});
    KVector corner = out.x != 0 ? KVector(arrive.x, leave.y) : KVector(leave.x, arrive.y);
    std::vector<KVector> points{p, leave, corner, arrive, q};
    dropRedundantPoints(points);
    return KVectorChain(std::move(points));
}

void RouteExtender::extendToEnds(const LEdge& edge, const VazEdge& vazEdge, KVectorChain& points, const LGraph& frame) {
    if (points.size() < 2 || vazEdge.sources().empty() || vazEdge.targets().empty()) return;
    const double clearance = frame.typedValue(LayeredOptions::SPACING_EDGE_NODE).value_or(10.0) / 2;
    std::vector<KVector>& route = points.elements();

    KVectorChain head = extension(edge.getTarget(), route.back(), axisDirection(route[route.size() - 2], route.back()),
                                  vazEdge.targets().front(), frame, clearance);
    if (!head.empty()) {
        route.pop_back();
        route.insert(route.end(), head.begin(), head.end());
    }
    KVectorChain tail = extension(edge.getSource(), route.front(), axisDirection(route[1], route.front()),
                                  vazEdge.sources().front(), frame, clearance);
    if (!tail.empty()) {
        std::vector<KVector> reversed(tail.elements().rbegin(), tail.elements().rend());
        route.erase(route.begin());
        route.insert(route.begin(), reversed.begin(), reversed.end());
    }
    // The joins may leave straight runs split in two.
    if (!head.empty() || !tail.empty()) dropRedundantPoints(route);
}

}  // namespace kavel
