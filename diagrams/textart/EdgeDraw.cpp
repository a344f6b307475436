// Drawing of one routed edge as layers: lines, corners, exit tee, arrow
// heads and label.
#include "diagrams/textart/Canvas.h"
#include "diagrams/textart/Draw.h"
#include "diagrams/textart/EdgeRouting.h"
#include "diagrams/textart/Grid.h"
#include "diagrams/textart/MultilineUtils.h"

#include <algorithm>

namespace dravix::ascii {

namespace {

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
            break;
    }
    return useAscii ? LineChars{"-", "|"} : LineChars{"─", "│"};
}

std::string_view cornerChar(Direction in, Direction out) {
    if ((in == Right && out == Down) || (in == Up && out == Left)) return "┐";
    if ((in == Right && out == Up) || (in == Down && out == Left)) return "┘";
    if ((in == Left && out == Down) || (in == Up && out == Right)) return "┌";
    if ((in == Down && out == Right) || (in == Left && out == Up)) return "└";
    return "+";
}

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

std::string_view asciiArrow(Direction d) {
    if (d == Up) return "^";
    if (d == Down) return "v";
    if (d == Left) return "<";
    if (d == Right) return ">";
    return {};
}

}  // namespace

DrawingCoord drawingPoint(const AsciiGraph& graph, GridCoord cell) {
    return {gridCellCentre(graph.columnWidth, cell.x) + graph.offsetX,
            gridCellCentre(graph.rowHeight, cell.y) + graph.offsetY};
}

void putCharIfInside(std::int64_t x, std::int64_t y, std::string_view character, Overlay& canvas) {
    if (canvas.contains(x, y)) canvas.set(x, y, std::string(character));
}

void putCharIfInside(std::int64_t x, std::int64_t y, std::string_view character, Canvas& canvas) {
    if (x < 0 || y < 0 || canvas.empty()) return;
    if (x >= static_cast<std::int64_t>(canvas.size()) || y >= static_cast<std::int64_t>(canvas.front().size())) return;
    canvas[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = std::string(character);
}

void drawText(Overlay& canvas, DrawingCoord start, std::string_view text, bool forceOverwrite) {
    const auto characters = lineCharacters(text);
    const auto n = static_cast<std::int64_t>(characters.size());
    canvas.grow(start.x + n, start.y);
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t x = start.x + i;
        if (!canvas.contains(x, start.y)) continue;
        if (forceOverwrite || canvas.at(x, start.y) == " ")
            canvas.set(x, start.y, characters[static_cast<std::size_t>(i)]);
    }
}

std::vector<DrawingCoord> drawLine(Overlay& canvas, DrawingCoord from, DrawingCoord to, std::int64_t a, std::int64_t b,
                                   bool useAscii, AsciiEdgeStyle style) {
    const LineChars chars = lineChars(style, useAscii);
    std::vector<DrawingCoord> written;
    auto put = [&](std::int64_t x, std::int64_t y, std::string_view c) {
        if (!canvas.contains(x, y)) return;
        canvas.set(x, y, std::string(c));
        written.push_back({x, y});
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
        down(x1, y1 + a, y2 + b);
    } else if (d == Up) {
        up(x1, y1 - a, y2 - b);
    } else if (d == Right) {
        for (std::int64_t x = x1 + a; x <= x2 + b; ++x) put(x, y1, chars.horizontal);
    } else if (d == Left) {
        for (std::int64_t x = x1 - a; x >= x2 - b; --x) put(x, y1, chars.horizontal);
    } else if (d == UpperLeft) {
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
        down(x1, y1 + a, y2 + b);
    }
    return written;
}

DrawnPath drawPath(const AsciiGraph& graph, const std::vector<GridCoord>& path, AsciiEdgeStyle style) {
    DrawnPath out{Overlay::blankLike(graph.canvas), {}, {}};
    for (std::size_t i = 1; i < path.size(); ++i) {
        const DrawingCoord from = drawingPoint(graph, path[i - 1]);
        const DrawingCoord to = drawingPoint(graph, path[i]);
        if (from == to) continue;
        auto cells = drawLine(out.canvas, from, to, 1, -1, graph.config.useAscii, style);
        if (cells.empty()) cells.push_back(from);
        out.lines.push_back(std::move(cells));
        out.directions.push_back(determineDirection(path[i - 1], path[i]));
    }
    return out;
}

Overlay drawCorners(const AsciiGraph& graph, const std::vector<GridCoord>& path) {
    Overlay canvas = Overlay::blankLike(graph.canvas);
    for (std::size_t i = 1; i + 1 < path.size(); ++i) {
        const Direction in = determineDirection(path[i - 1], path[i]);
        const Direction out = determineDirection(path[i], path[i + 1]);
        const DrawingCoord at = drawingPoint(graph, path[i]);
        putCharIfInside(at.x, at.y, graph.config.useAscii ? "+" : cornerChar(in, out), canvas);
    }
    return canvas;
}

Overlay drawArrowHead(const AsciiGraph& graph, const std::vector<DrawingCoord>& line, Direction fallback) {
    Overlay canvas = Overlay::blankLike(graph.canvas);
    if (line.empty()) return canvas;
    const Direction d = line.size() == 1 ? fallback : determineDirection(line.front(), line.back());
    std::string_view head;
    if (graph.config.useAscii) {
        head = asciiArrow(d);
        if (head.empty()) head = asciiArrow(fallback);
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
    if (graph.config.useAscii || sourceShape == "state-start" || sourceShape == "state-end" || firstLine.empty() ||
        path.size() < 2)
        return canvas;
    const auto [x, y] = firstLine.front();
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
    Overlay canvas = Overlay::blankLike(graph.canvas);
    if (edge.text.empty()) return canvas;
    std::vector<DrawingCoord> points;
    for (const GridCoord& cell : edge.labelLine) points.push_back(drawingPoint(graph, cell));
    std::int64_t hint = 2;
    if (edge.path.size() >= 2) {
        const std::int64_t first = edge.path.front().y;
        const std::int64_t last = edge.path.back().y;
        hint = first < last ? 0 : first > last ? 1 : 2;
    }
    placeLabelOnLine(canvas, points, edge.text, hint);
    return canvas;
}

void placeLabelOnLine(Overlay& canvas, const std::vector<DrawingCoord>& points, std::string_view label,
                      std::int64_t hint) {
    if (points.size() < 2) return;
    const auto [x1, y1] = points[0];
    const auto [x2, y2] = points[1];
    const std::int64_t cx = std::min(x1, x2) + (std::max(x1, x2) - std::min(x1, x2)) / 2;
    std::int64_t cy = std::min(y1, y2) + (std::max(y1, y2) - std::min(y1, y2)) / 2;
    if (hint != 2 && x1 == x2) {
        // Nearer the source on a vertical segment, so the label reads with
        // the edge it belongs to.
        const std::int64_t shift = std::max<std::int64_t>(1, (std::max(y1, y2) - std::min(y1, y2)) / 4);
        if (hint == 0) cy -= shift;
        if (hint == 1) cy += shift;
    }
    const auto lines = splitLines(label);
    const std::int64_t first = cy - (static_cast<std::int64_t>(lines.size()) - 1) / 2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::int64_t len = characterCount(lines[i]);
        drawText(canvas, {cx - len / 2, first + static_cast<std::int64_t>(i)}, lines[i], false);
    }
}

ArrowLayers drawArrow(const AsciiGraph& graph, const AsciiEdge& edge) {
    const Overlay blank = Overlay::blankLike(graph.canvas);
    if (edge.path.empty()) return {blank, blank, blank, blank, blank, blank};
    ArrowLayers out{blank, blank, blank, blank, blank, blank};
    out.label = drawEdgeLabel(graph, edge);
    DrawnPath drawn = drawPath(graph, edge.path, edge.style);
    out.lines = std::move(drawn.canvas);
    if (!drawn.lines.empty()) {
        out.exitTee = drawExitTee(graph, edge.path, drawn.lines.front(), edge.from.shape);
        if (edge.hasArrowEnd) out.endArrowHead = drawArrowHead(graph, drawn.lines.back(), drawn.directions.back());
        if (edge.hasArrowStart) {
            const DrawingCoord p = drawn.lines.front().front();
            const Direction d = drawn.directions.front();
            DrawingCoord q = p;
            if (d == Left)
                q = {p.x + 1, p.y};
            else if (d == Up)
                q = {p.x, p.y + 1};
            else if (d == Down)
                q = {p.x, p.y - 1};
            else if (d == Right)
                q = {p.x - 1, p.y};
            out.startArrowHead = drawArrowHead(graph, {p, q}, getOpposite(d));
        }
    }
    out.corners = drawCorners(graph, edge.path);
    return out;
}

}  // namespace dravix::ascii
