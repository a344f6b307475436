// The edge drawing rules: lines, corners, exit tee, arrow heads and label.
#include "diagrams/textart/EdgePainter.h"

#include "diagrams/textart/Canvas.h"
#include "diagrams/textart/EdgeRouting.h"
#include "diagrams/textart/MultilineUtils.h"

#include <algorithm>

namespace dravix::ascii {

namespace {

// Turns an edge's path of grid cells into characters on the canvas. The cells become canvas
// points, the two end points move onto the box or frame they meet, and lines are drawn between
// neighbouring points; the first and last segments then decide where the exit tee and arrow heads
// go. Lines go straight into the caller's target, while the other pieces come back as separate
// layers that the caller can stack in its own order. The painter refers to the graph and takes the
// canvas size when constructed, so the graph must outlive it and keep its layout while it is in
// use.
struct LineChars {
    std::string_view horizontal;
    std::string_view vertical;
};

LineChars lineChars(AsciiEdgeStyle style, bool useAscii) {
    switch (style) {
        case AsciiEdgeStyle::dotted:
            return useAscii ? LineChars{".", ":"} : LineChars{"┄", "┆"};
        case AsciiEdgeStyle::thick:
            return useAscii ? LineChars{"=", "‖"} : LineChars{"━", "┃"};
        case AsciiEdgeStyle::solid:
            // Solid leaves the switch for the return below, which also serves a value matching no
            // case.
            break;
    }
    return useAscii ? LineChars{"-", "|"} : LineChars{"─", "│"};
}

// Both directions are those of travel, so the corner opens towards where the path came from. Right
// then Down arrives from the left and leaves downwards, which needs arms to the left and below; Up
// then Left needs the same two arms.
std::string_view cornerChar(Direction in, Direction out) {
    if ((in == Right && out == Down) || (in == Up && out == Left)) return "┐";
    if ((in == Right && out == Up) || (in == Down && out == Left)) return "┘";
    if ((in == Left && out == Down) || (in == Up && out == Right)) return "┌";
    if ((in == Down && out == Right) || (in == Left && out == Up)) return "└";
    // Reached by pairs that are no right-angle turn, such as Right followed by Right, or a
    // diagonal step.
    return "+";
}

// The box border a path end on the node's right or bottom side meets.
DrawingCoord onBoxBorder(const AsciiGraph& graph, const AsciiNode& node, GridCoord cell, DrawingCoord point) {
    // Without both positions the border cannot be worked out, so the cell's centre stands.
    if (!node.gridCoord || !node.drawingCoord) return point;
    const auto [gx, gy] = *node.gridCoord;
    // A path end outside the node's block of three by three cells does not touch its border and is
    // left where it is.
    if (cell.x < gx || cell.x > gx + 2 || cell.y < gy || cell.y > gy + 2) return point;
    auto size = [](const std::map<std::int64_t, std::int64_t>& sizes, std::int64_t i) {
        auto it = sizes.find(i);
        // A column or row without a recorded size counts as zero wide.
        return it == sizes.end() ? std::int64_t{0} : it->second;
    };
    // The border lies past the first two columns of the block, and the width of the third is left
    // out on purpose. A box drawn at x 10 with widths 1 and 7 has its right border at 18, however
    // wide the third column has become.
    if (cell.x == gx + 2)
        point.x = node.drawingCoord->x + size(graph.columnWidth, gx) + size(graph.columnWidth, gx + 1);
    // Tested apart from the column, so an end in the block's lower right cell is moved on both
    // axes.
    if (cell.y == gy + 2) point.y = node.drawingCoord->y + size(graph.rowHeight, gy) + size(graph.rowHeight, gy + 1);
    return point;
}

// The point on a subgraph's frame where a route ending at the frame's side
// meets it, in line with the route's last step.
DrawingCoord onFrame(const AsciiGraph& graph, std::int64_t frame, Direction side, DrawingCoord point) {
    // An index that matches no subgraph leaves the point unchanged.
    if (frame < 0 || frame >= static_cast<std::int64_t>(graph.subgraphs.size())) return point;
    const AsciiSubgraph& s = graph.subgraphs[static_cast<std::size_t>(frame)];
    // The side changes one coordinate and leaves the other, which keeps the end in line with the
    // route.
    if (side == Left) point.x = s.minX;
    if (side == Right) point.x = s.maxX;
    if (side == Up) point.y = s.minY;
    if (side == Down) point.y = s.maxY;
    return point;
}

}  // namespace

std::size_t drawLineInto(LineTarget& target, DrawingCoord from, DrawingCoord to, std::int64_t a, std::int64_t b,
                         bool useAscii, AsciiEdgeStyle style, std::vector<DrawingCoord>* written, DrawingCoord* first,
                         DrawingCoord* last) {
    const LineChars chars = lineChars(style, useAscii);
    std::size_t count = 0;
    auto put = [&](std::int64_t x, std::int64_t y, std::string_view c) {
        // Cells outside the target are not counted or reported, so the first and last cells handed
        // back are ones that were written. If none was, the caller's values stay untouched.
        if (!target.contains(x, y)) return;
        target.put(x, y, c);
        if (written) written->push_back({x, y});
        if (count == 0 && first) *first = {x, y};
        if (last) *last = {x, y};
        ++count;
    };
    auto down = [&](std::int64_t x, std::int64_t y0, std::int64_t y1) {
        for (std::int64_t y = y0; y <= y1; ++y) put(x, y, chars.vertical);
    };
    auto up = [&](std::int64_t x, std::int64_t y0, std::int64_t y1) {
        for (std::int64_t y = y0; y >= y1; --y) put(x, y, chars.vertical);
    };
    const Direction d = determineDirection(from, to);
    const auto [x1, y1] = from;
    const auto [x2, y2] = to;
    if (d == Down) {
        // The offsets are measured along the direction of travel. From (4, 2) to (4, 6) with
        // offsets 1 and -1 this writes rows 3 to 5 and leaves both ends free; between neighbouring
        // rows it writes nothing.
        down(x1, y1 + a, y2 + b);
    } else if (d == Up) {
        up(x1, y1 - a, y2 - b);
    } else if (d == Right) {
        for (std::int64_t x = x1 + a; x <= x2 + b; ++x) put(x, y1, chars.horizontal);
    } else if (d == Left) {
        for (std::int64_t x = x1 - a; x >= x2 - b; --x) put(x, y1, chars.horizontal);
    } else if (d == UpperLeft) {
        // The horizontal run includes the bend, and the vertical one starts a row further on, so
        // the bend is written once. The end offset applies to the vertical run alone.
        for (std::int64_t x = x1 - a; x >= x2; --x) put(x, y1, chars.horizontal);
        up(x2, y1 - 1, y2 - b);
    } else if (d == UpperRight) {
        for (std::int64_t x = x1 + a; x <= x2; ++x) put(x, y1, chars.horizontal);
        up(x2, y1 - 1, y2 - b);
    } else if (d == LowerLeft) {
        for (std::int64_t x = x1 - a; x >= x2; --x) put(x, y1, chars.horizontal);
        down(x2, y1 + 1, y2 + b);
    } else if (x2 - x1 > 1) {  // LowerRight
        for (std::int64_t x = x1 + a; x <= x2; ++x) put(x, y1, chars.horizontal);
        down(x2, y1 + 1, y2 + b);
    } else {
        // A target one column to the right gets no horizontal run. From (4, 2) to (5, 6) with
        // offsets 1 and -1 the line stays in column 4, rows 3 to 5.
        down(x1, y1 + a, y2 + b);
    }
    return count;
}

EdgePainter::EdgePainter(const AsciiGraph& graph)
    : graph_(graph),
      columns_positions_(graph.columnWidth),
      rows_positions_(graph.rowHeight),
      columns_(static_cast<std::int64_t>(graph.canvas.size())),
      rows_(graph.canvas.empty() ? 1 : static_cast<std::int64_t>(graph.canvas.front().size())) {
    // A blank layer is the canvas's size; an empty canvas counts as one cell.
    columns_ = std::max<std::int64_t>(columns_, 1);
}

DrawingCoord EdgePainter::point(GridCoord cell) const {
    return {columns_positions_.centre(cell.x) + graph_.offsetX, rows_positions_.centre(cell.y) + graph_.offsetY};
}

std::vector<DrawingCoord> EdgePainter::pathPoints(const AsciiEdge& edge) const {
    std::vector<DrawingCoord> points;
    points.reserve(edge.path.size());
    for (const GridCoord& cell : edge.path) points.push_back(point(cell));
    if (!points.empty()) {
        points.front() = endPoint(edge, true, points.front());
        // On a path of one cell both ends are the same point, and this call then starts from the
        // result of the one before.
        points.back() = endPoint(edge, false, points.back());
    }
    return points;
}

DrawingCoord EdgePainter::endPoint(const AsciiEdge& edge, bool start, DrawingCoord point) const {
    if (start) {
        // A frame takes precedence over the node's box, and the stored direction tells which side
        // of the frame is met, so it has to be set before drawing. The box case reads the path's
        // first cell and needs a path that is not empty.
        if (edge.fromFrame) return onFrame(graph_, *edge.fromFrame, edge.startDir, point);
        return onBoxBorder(graph_, edge.from, edge.path.front(), point);
    }
    if (edge.toFrame) return onFrame(graph_, *edge.toFrame, edge.endDir, point);
    return onBoxBorder(graph_, edge.to, edge.path.back(), point);
}

std::vector<EdgePainter::Segment> EdgePainter::drawSegments(const std::vector<GridCoord>& path,
                                                            const std::vector<DrawingCoord>& points,
                                                            AsciiEdgeStyle style, LineTarget& lines,
                                                            std::vector<std::vector<DrawingCoord>>* written) const {
    std::vector<Segment> out;
    for (std::size_t i = 1; i < path.size() && i < points.size(); ++i) {
        const DrawingCoord from = points[i - 1];
        const DrawingCoord to = points[i];
        // Different cells can land on the same canvas point. Such a pair has no line to draw and
        // yields no segment, so there can be fewer segments than steps in the path.
        if (from == to) continue;
        // First and last begin as the start point because drawLineInto leaves them alone when it
        // writes no cell. The direction comes from the grid cells, so moving an end onto a border
        // does not change it.
        Segment segment{from, from, 0, determineDirection(path[i - 1], path[i])};
        std::vector<DrawingCoord>* cells = nullptr;
        // The pointer holds for this round only, as the next emplace_back may move the lists.
        if (written) cells = &written->emplace_back();
        segment.count =
            drawLineInto(lines, from, to, 1, -1, graph_.config.useAscii, style, cells, &segment.first, &segment.last);
        // Keeps the list from being empty, so that its front and back can be read.
        if (cells && cells->empty()) cells->push_back(from);
        out.push_back(segment);
    }
    return out;
}

Overlay EdgePainter::corners(const std::vector<GridCoord>& path) const {
    Overlay layer = blank();
    // Visits the inner cells of the path. Written as i + 1 < size, the test also holds for an
    // empty path, where size - 1 would wrap around.
    for (std::size_t i = 1; i + 1 < path.size(); ++i) {
        const Direction in = determineDirection(path[i - 1], path[i]);
        const Direction out = determineDirection(path[i], path[i + 1]);
        const DrawingCoord at = point(path[i]);
        putCharIfInside(at.x, at.y, graph_.config.useAscii ? "+" : cornerChar(in, out), layer);
    }
    return layer;
}

EdgePainter::LabelSpot EdgePainter::labelSpot(const AsciiEdge& edge) const {
    LabelSpot spot;
    for (const GridCoord& cell : edge.labelLine) {
        DrawingCoord at = point(cell);
        // Ends of the label's segment that are also ends of the path get the same shift as in
        // pathPoints, so the label is centred on the line as drawn.
        if (!edge.path.empty() && cell == edge.path.front()) at = endPoint(edge, true, at);
        if (!edge.path.empty() && cell == edge.path.back()) at = endPoint(edge, false, at);
        spot.points.push_back(at);
    }
    if (edge.path.size() >= 2) {
        const std::int64_t first = edge.path.front().y;
        const std::int64_t last = edge.path.back().y;
        // Rows grow downwards: a path from row 2 to row 9 gives 0, the reverse gives 1, and ends
        // on one row give 2.
        spot.hint = first < last ? 0 : first > last ? 1 : 2;
    }
    return spot;
}

Overlay EdgePainter::label(const AsciiEdge& edge) const {
    Overlay layer = blank();
    if (edge.text.empty()) return layer;
    const LabelSpot spot = labelSpot(edge);
    placeLabelOnLine(layer, spot.points, edge.text, spot.hint);
    return layer;
}

EdgePainter::Pieces EdgePainter::paint(const AsciiEdge& edge, LineTarget& lines) const {
    Pieces out{blank(), blank(), blank(), blank()};
    if (edge.path.empty()) return out;
    const std::vector<DrawingCoord> points = pathPoints(edge);
    const std::vector<Segment> segments = drawSegments(edge.path, points, edge.style, lines);
    // Without a segment, because the points all coincide, there is nothing to hang a tee or a head
    // on, and just the corners are drawn.
    if (!segments.empty()) {
        const Segment& firstSegment = segments.front();
        const Segment& lastSegment = segments.back();
        // The exit tee sits on the path's first point, on the box's border,
        // one step before the first cell of its first segment; worked out
        // from the point, it stays on the border also when that segment is
        // too short to draw a cell. A start arrow head goes on that first
        // cell, just outside the border and pointing into the box, as an end
        // arrow head stands outside its box: on the border it would break
        // the box open. Such an end is an entry, not an exit: no tee.
        DrawingCoord probe = points.front();
        const Direction firstStep = firstSegment.direction;
        // Leaving to the right from (9, 4) gives (10, 4); drawExitTee steps back from there and
        // puts the tee on (9, 4).
        if (firstStep == Left) probe.x -= 1;
        if (firstStep == Right) probe.x += 1;
        if (firstStep == Up) probe.y -= 1;
        if (firstStep == Down) probe.y += 1;
        // An edge starting at a frame passes an empty shape, so the shape of its source node
        // cannot suppress the tee.
        if (!edge.hasArrowStart)
            out.exitTee = drawExitTee(graph_, edge.path, {probe}, edge.fromFrame ? "" : edge.from.shape);
        if (edge.hasArrowEnd) {
            // The head goes on the segment's last cell, pointing from its
            // first: a single cell takes the segment's direction.
            std::vector<DrawingCoord> line{lastSegment.first};
            if (lastSegment.count > 1) line.push_back(lastSegment.last);
            out.endArrowHead = drawArrowHead(graph_, line, lastSegment.direction);
        }
        // The head points back against the first step: an edge that leaves downwards gets a start
        // head pointing up.
        if (edge.hasArrowStart) out.startArrowHead = drawArrowHead(graph_, {probe}, getOpposite(firstStep));
    }
    out.corners = corners(edge.path);
    return out;
}

}  // namespace dravix::ascii
