// Drawing of one routed edge as layers: lines, corners, exit tee, arrow
// heads and label. Each function works out the canvas points of the grid for
// its one call; a whole drawing uses the EdgePainter directly.
#include "diagrams/textart/Canvas.h"
#include "diagrams/textart/Draw.h"
#include "diagrams/textart/EdgePainter.h"
#include "diagrams/textart/EdgeRouting.h"
#include "diagrams/textart/Grid.h"
#include "diagrams/textart/MultilineUtils.h"

#include <algorithm>

namespace dravix::ascii {

namespace {

// The arrow head of a direction, empty for a direction without one.
std::string_view unicodeArrow(Direction d) {
    if (d == Up) return "▲";
    if (d == Down) return "▼";
    if (d == Left) return "◄";
    if (d == Right) return "►";
    if (d == UpperLeft) return "◤";
    if (d == UpperRight) return "◥";
    if (d == LowerLeft) return "◣";
    if (d == LowerRight) return "◢";
    return {};
}

// Diagonals have no head here, unlike in the Unicode set. The empty result makes drawArrowHead try
// its fallback direction.
std::string_view asciiArrow(Direction d) {
    if (d == Up) return "^";
    if (d == Down) return "v";
    if (d == Left) return "<";
    if (d == Right) return ">";
    return {};
}

}  // namespace

// Works out the cell's centre from the size maps on each call, where EdgePainter::point reads
// positions prepared once.
DrawingCoord drawingPoint(const AsciiGraph& graph, GridCoord cell) {
    return {gridCellCentre(graph.columnWidth, cell.x) + graph.offsetX,
            gridCellCentre(graph.rowHeight, cell.y) + graph.offsetY};
}

// A character outside the layer is dropped without growing it.
void putCharIfInside(std::int64_t x, std::int64_t y, std::string_view character, Overlay& canvas) {
    if (canvas.contains(x, y)) canvas.set(x, y, std::string(character));
}

void putCharIfInside(std::int64_t x, std::int64_t y, std::string_view character, Canvas& canvas) {
    // Negative values are ruled out before the casts to an unsigned index below, and an empty
    // canvas before front() is read.
    if (x < 0 || y < 0 || canvas.empty()) return;
    // The canvas is indexed by column first, so the length of its first column stands for the
    // height of them all.
    if (x >= static_cast<std::int64_t>(canvas.size()) || y >= static_cast<std::int64_t>(canvas.front().size())) return;
    canvas[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = std::string(character);
}

void drawText(Overlay& canvas, DrawingCoord start, std::string_view text, bool forceOverwrite) {
    const auto characters = lineCharacters(text);
    const auto n = static_cast<std::int64_t>(characters.size());
    canvas.grow(start.x + n, start.y);
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t x = start.x + i;
        // A cell still outside after growing loses just its own character; the rest of the text
        // keeps its place.
        if (!canvas.contains(x, start.y)) continue;
        // Without forceOverwrite only blank cells are filled, so what was drawn earlier shows
        // through the text.
        if (forceOverwrite || canvas.at(x, start.y) == " ")
            canvas.set(x, start.y, characters[static_cast<std::size_t>(i)]);
    }
}

std::vector<DrawingCoord> drawLine(Overlay& canvas, DrawingCoord from, DrawingCoord to, std::int64_t a, std::int64_t b,
                                   bool useAscii, AsciiEdgeStyle style) {
    std::vector<DrawingCoord> written;
    drawLineInto(canvas, from, to, a, b, useAscii, style, &written, nullptr, nullptr);
    return written;
}

DrawnPath drawPath(const AsciiGraph& graph, const std::vector<GridCoord>& path, AsciiEdgeStyle style) {
    const EdgePainter painter(graph);
    DrawnPath out{painter.blank(), {}, {}};
    std::vector<DrawingCoord> points;
    // These are plain cell centres: a bare path names no nodes or frames, so its ends are not
    // moved onto a border as pathPoints does.
    for (const GridCoord& cell : path) points.push_back(painter.point(cell));
    // Segments whose ends share a canvas point are skipped, and they add neither a line nor a
    // direction, so the two lists stay parallel.
    for (const auto& segment : painter.drawSegments(path, points, style, out.canvas, &out.lines))
        out.directions.push_back(segment.direction);
    return out;
}

Overlay drawCorners(const AsciiGraph& graph, const std::vector<GridCoord>& path) {
    return EdgePainter(graph).corners(path);
}

Overlay drawArrowHead(const AsciiGraph& graph, const std::vector<DrawingCoord>& line, Direction fallback) {
    Overlay canvas = Overlay::blankLike(graph.canvas);
    if (line.empty()) return canvas;
    // A single cell has no direction of its own, so the fallback decides: the line {(4, 2)} with
    // fallback Down puts a downward head at (4, 2).
    const Direction d = line.size() == 1 ? fallback : determineDirection(line.front(), line.back());
    std::string_view head;
    if (graph.config.useAscii) {
        head = asciiArrow(d);
        if (head.empty()) head = asciiArrow(fallback);
        // Reached when neither the line nor the fallback has a head, for example when both are
        // diagonal; a neutral mark then shows where the edge ends.
        if (head.empty()) head = "*";
    } else {
        head = unicodeArrow(d);
        if (head.empty()) head = unicodeArrow(fallback);
        if (head.empty()) head = "●";
    }
    putCharIfInside(line.back().x, line.back().y, head, canvas);
    return canvas;
}

Overlay drawExitTee(const AsciiGraph& graph, const std::vector<GridCoord>& path,
                    const std::vector<DrawingCoord>& firstLine, std::string_view sourceShape) {
    Overlay canvas = Overlay::blankLike(graph.canvas);
    // The tee is a Unicode border character, so ASCII drawings get none, and neither do the two
    // state shapes. The path needs two cells because its first step gives the direction.
    if (graph.config.useAscii || sourceShape == "state-start" || sourceShape == "state-end" || firstLine.empty() ||
        path.size() < 2)
        return canvas;
    const auto [x, y] = firstLine.front();
    // The line's first cell lies one step outside the border, so the tee goes one step back
    // against this direction. Moving Right with a first cell at (10, 4), it lands at (9, 4). A
    // diagonal first step draws no tee.
    const Direction d = determineDirection(path[0], path[1]);
    if (d == Left)
        putCharIfInside(x + 1, y, "┤", canvas);
    else if (d == Right)
        putCharIfInside(x - 1, y, "├", canvas);
    else if (d == Down)
        putCharIfInside(x, y - 1, "┬", canvas);
    else if (d == Up)
        putCharIfInside(x, y + 1, "┴", canvas);
    return canvas;
}

Overlay drawEdgeLabel(const AsciiGraph& graph, const AsciiEdge& edge) {
    return EdgePainter(graph).label(edge);
}

std::vector<DrawingCoord> labelOrigins(const std::vector<DrawingCoord>& points, std::string_view label,
                                       std::int64_t hint) {
    // The label sits on the segment between the first two points; further points are ignored, and
    // with fewer there is no place for it.
    if (points.size() < 2) return {};
    const auto [x1, y1] = points[0];
    const auto [x2, y2] = points[1];
    // Adding half the distance to the smaller end rounds the same way whichever way the segment
    // runs: 3 and 8 give 5 in both orders.
    const std::int64_t cx = std::min(x1, x2) + (std::max(x1, x2) - std::min(x1, x2)) / 2;
    std::int64_t cy = std::min(y1, y2) + (std::max(y1, y2) - std::min(y1, y2)) / 2;
    if (hint != 2 && x1 == x2) {
        // Nearer the source on a vertical segment, so the label reads with
        // the edge it belongs to.
        const std::int64_t shift = std::max<std::int64_t>(1, (std::max(y1, y2) - std::min(y1, y2)) / 4);
        // On a segment from row 2 to row 14 the middle is 8 and the shift 3, so the label centres
        // on row 5 for an edge running down and on row 11 for one running up.
        if (hint == 0) cy -= shift;
        if (hint == 1) cy += shift;
    }
    const auto lines = splitLines(label);
    // Centres the block of lines on cy. With cy at 5, three lines take rows 4 to 6 and two lines
    // take rows 5 and 6.
    const std::int64_t first = cy - (static_cast<std::int64_t>(lines.size()) - 1) / 2;
    std::vector<DrawingCoord> out;
    for (std::size_t i = 0; i < lines.size(); ++i)
        out.push_back({cx - characterCount(lines[i]) / 2, first + static_cast<std::int64_t>(i)});
    return out;
}

void placeLabelOnLine(Overlay& canvas, const std::vector<DrawingCoord>& points, std::string_view label,
                      std::int64_t hint) {
    const auto origins = labelOrigins(points, label, hint);
    const auto lines = splitLines(label);
    // The origins are empty when the segment has fewer than two points, and then nothing is drawn.
    // Text is not forced, so a label does not replace characters already in the layer.
    for (std::size_t i = 0; i < lines.size() && i < origins.size(); ++i) drawText(canvas, origins[i], lines[i], false);
}

// An edge without a path yields blank layers throughout, even when it carries text, because its
// label is not asked for.
ArrowLayers drawArrow(const AsciiGraph& graph, const AsciiEdge& edge) {
    const EdgePainter painter(graph);
    Overlay lines = painter.blank();
    EdgePainter::Pieces pieces = painter.paint(edge, lines);
    return {std::move(lines),
            std::move(pieces.exitTee),
            std::move(pieces.endArrowHead),
            std::move(pieces.startArrowHead),
            std::move(pieces.corners),
            edge.path.empty() ? painter.blank() : painter.label(edge)};
}

}  // namespace dravix::ascii
