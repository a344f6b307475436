// Drawing of edge bundles as layers: each branch, the trunk once, the
// junction character and the arrow heads.
#include "diagrams/textart/Draw.h"
#include "diagrams/textart/EdgeRouting.h"
#include "diagrams/textart/Grid.h"
#include "diagrams/textart/Shapes.h"

namespace dravix::ascii {

namespace {

// The comparison is exact, so any direction string other than "TD" takes the left-to-right branch
// wherever this is asked.
bool isTopDown(const AsciiGraph& graph) {
    return graph.config.graphDirection == "TD";
}

// The canvas points of a path of grid cells.
std::vector<DrawingCoord> drawingPoints(const AsciiGraph& graph, const std::vector<GridCoord>& path) {
    std::vector<DrawingCoord> points;
    // One point comes out per cell, in path order, so front() and back() are the path's two ends.
    // The callers rely on that when they move one end to a node's border.
    points.reserve(path.size());
    for (const GridCoord& cell : path) points.push_back(drawingPoint(graph, cell));
    return points;
}

void drawLines(const AsciiGraph& graph, Overlay& layer, const std::vector<DrawingCoord>& points, AsciiEdgeStyle style) {
    for (std::size_t i = 1; i < points.size(); ++i) {
        // Neighbouring points can coincide, for example once an end has been moved to a node's
        // attachment point. Such a pair has no direction to draw in.
        if (points[i - 1] == points[i]) continue;
        drawLine(layer, points[i - 1], points[i], 1, -1, graph.config.useAscii, style);
    }
}

// The head one cell outside the node's box on the side that faces the flow.
Overlay arrowHeadBefore(const AsciiGraph& graph, const AsciiNode& node, Direction d) {
    // The graph direction decides where the head stands, while `d` decides only which character it
    // is.
    Overlay layer = Overlay::blankLike(graph.canvas);
    DrawingCoord at;
    if (isTopDown(graph)) {
        at = nodeAttachmentPoint(graph, node, Up);
        // y grows downwards, so one less is the row above the top side.
        at.y -= 1;
    } else {
        at = nodeAttachmentPoint(graph, node, Left);
        at.x -= 1;
    }
    const bool a = graph.config.useAscii;
    // The downward head is the default: it stays for every `d` that is not Left, Right or Up.
    std::string_view head = a ? "v" : "▼";
    if (d == Left) head = a ? "<" : "◄";
    if (d == Right) head = a ? ">" : "►";
    if (d == Up) head = a ? "^" : "▲";
    putCharIfInside(at.x, at.y, head, layer);
    return layer;
}

}  // namespace

DrawingCoord nodeAttachmentPoint(const AsciiGraph& graph, const AsciiNode& node, Direction direction) {
    // A node that has not been placed yet gives the origin, which callers use like any other
    // point.
    if (!node.gridCoord || !node.drawingCoord) return {0, 0};
    const auto [gx, gy] = *node.gridCoord;
    ShapeDimensions dimensions;
    // The box covers two grid columns and two grid rows, starting at the node's own cell, plus
    // one. Column widths 1 and 8 give a width of 10.
    dimensions.width = gridSizeAt(graph.columnWidth, gx) + gridSizeAt(graph.columnWidth, gx + 1) + 1;
    dimensions.height = gridSizeAt(graph.rowHeight, gy) + gridSizeAt(graph.rowHeight, gy + 1) + 1;
    dimensions.gridColumns = {0, 0, 0};
    dimensions.gridRows = {0, 0, 0};
    return getShapeRenderer(node.shape).getAttachmentPoint(direction, dimensions, *node.drawingCoord);
}

ArrowLayers drawBundleEdge(const AsciiGraph& graph, const AsciiEdge& edge, const EdgeBundle& bundle) {
    const Overlay blank = Overlay::blankLike(graph.canvas);
    // Only the lines, the corners and the exit tee are filled here. The other layers stay blank,
    // and the heads come from drawFanInArrowHead and drawFanOutArrowHead.
    ArrowLayers out{blank, blank, blank, blank, blank, blank};
    if (!edge.pathToJunction || edge.pathToJunction->empty()) return out;
    const std::vector<GridCoord>& path = *edge.pathToJunction;
    // A fan-in branch runs from its node to the junction, a fan-out branch from the junction to
    // its node. Only the node's end moves to the box; the other keeps its cell's point, where the
    // trunk meets it.
    std::vector<DrawingCoord> points = drawingPoints(graph, path);
    if (bundle.type == "fan-in")
        points.front() = nodeAttachmentPoint(graph, edge.from, edge.startDir);
    else if (bundle.type == "fan-out")
        points.back() = nodeAttachmentPoint(graph, edge.to, edge.endDir);
    drawLines(graph, out.lines, points, edge.style);
    out.corners = drawCorners(graph, path);
    if (bundle.type == "fan-in" && !graph.config.useAscii && path.size() >= 2) {
        // The tee opens towards the first step of the path: one from (0,0) to (1,0) goes right and
        // gets "├". It lies on the attachment point itself, in a layer of its own.
        const Direction d = determineDirection(path[0], path[1]);
        std::string_view tee;
        if (d == Left) tee = "┤";
        if (d == Right) tee = "├";
        if (d == Down) tee = "┬";
        if (d == Up) tee = "┴";
        if (!tee.empty()) putCharIfInside(points.front().x, points.front().y, tee, out.exitTee);
    }
    return out;
}

TrunkLayers drawBundleTrunk(const AsciiGraph& graph, const EdgeBundle& bundle) {
    TrunkLayers out{Overlay::blankLike(graph.canvas), Overlay::blankLike(graph.canvas)};
    const std::vector<GridCoord>& path = bundle.sharedPath;
    if (path.size() < 2) return out;
    // The trunk runs the other way round from the branches: in a fan-in it ends at the shared
    // node, in a fan-out it starts there.
    std::vector<DrawingCoord> points = drawingPoints(graph, path);
    const bool td = isTopDown(graph);
    if (bundle.type == "fan-in")
        points.back() = nodeAttachmentPoint(graph, bundle.sharedNode, td ? Up : Left);
    else if (bundle.type == "fan-out")
        points.front() = nodeAttachmentPoint(graph, bundle.sharedNode, td ? Down : Right);
    // The trunk is drawn once for all edges, so the first edge's style stands for the whole
    // bundle. Each branch keeps its own.
    const AsciiEdgeStyle style = bundle.edges.empty() ? AsciiEdgeStyle::solid : bundle.edges.front().style;
    drawLines(graph, out.lines, points, style);
    out.corners = drawCorners(graph, path);
    return out;
}

Overlay drawFanInArrowHead(const AsciiGraph& graph, const EdgeBundle& bundle) {
    const std::vector<GridCoord>& path = bundle.sharedPath;
    // The direction is read from the last two cells, so a shorter path has no head.
    if (path.size() <= 1) return Overlay::blankLike(graph.canvas);
    return arrowHeadBefore(graph, bundle.sharedNode, determineDirection(path[path.size() - 2], path.back()));
}

Overlay drawFanOutArrowHead(const AsciiGraph& graph, const AsciiEdge& edge) {
    if (!edge.pathToJunction || edge.pathToJunction->size() <= 1) return Overlay::blankLike(graph.canvas);
    const std::vector<GridCoord>& path = *edge.pathToJunction;
    return arrowHeadBefore(graph, edge.to, determineDirection(path[path.size() - 2], path.back()));
}

Overlay drawBundleJunction(const AsciiGraph& graph, const EdgeBundle& bundle) {
    Overlay layer = Overlay::blankLike(graph.canvas);
    if (!bundle.junctionPoint) return layer;
    // Each flag says that a line leaves the junction cell on that side, whichever way the edge
    // itself flows.
    bool up = false, down = false, left = false, right = false;
    const bool fanIn = bundle.type == "fan-in";
    const std::vector<GridCoord>& trunk = bundle.sharedPath;
    if (trunk.size() >= 2) {
        // Directions are taken outwards from the junction. A fan-out trunk ends there, so it is
        // read backwards: one coming down from (2,1) to (2,3) gives Up.
        const Direction d =
            fanIn ? determineDirection(trunk[0], trunk[1]) : determineDirection(trunk.back(), trunk[trunk.size() - 2]);
        right = right || d == Right;
        left = left || d == Left;
        down = down || d == Down;
        up = up || d == Up;
    }
    for (const AsciiEdge& edge : bundle.edges) {
        if (!edge.pathToJunction || edge.pathToJunction->size() < 2) continue;
        const std::vector<GridCoord>& p = *edge.pathToJunction;
        const GridCoord j = fanIn ? p.back() : p.front();
        const GridCoord n = fanIn ? p[p.size() - 2] : p[1];
        // A diagonal neighbour belongs to no single side, so it adds no arm.
        if (n.x != j.x && n.y != j.y) continue;
        if (n.x != j.x) {
            (n.x < j.x ? left : right) = true;
        } else {
            (n.y < j.y ? up : down) = true;
        }
    }
    // The cross also remains when fewer than two arms are known, since no case below matches then.
    std::string_view c = "┼";
    if (graph.config.useAscii) {
        c = "+";
    } else if (up && down && left && right) {
        // Four arms must be tested first: the three-arm cases do not look at the fourth side and
        // would match too.
        c = "┼";
    } else if (up && down && right) {
        c = "├";
    } else if (up && down && left) {
        c = "┤";
    } else if (up && down && !left && !right) {
        c = "│";
    } else if (up && left && right) {
        c = "┴";
    } else if (up && left && !down && !right) {
        c = "┘";
    } else if (up && right && !down && !left) {
        c = "└";
    } else if (down && left && right) {
        c = "┬";
    } else if (down && left && !up && !right) {
        c = "┐";
    } else if (down && right && !up && !left) {
        c = "┌";
    } else if (left && right && !up && !down) {
        c = "─";
    }
    const DrawingCoord at = drawingPoint(graph, *bundle.junctionPoint);
    putCharIfInside(at.x, at.y, c, layer);
    return layer;
}

}  // namespace dravix::ascii
