// What a reader of a text-art flowchart or state diagram must be able to
// trust, checked from the drawing's own geometry (its boxes, frames, labels,
// heads and the cells each edge took) against the finished canvas: every
// label whole, beside its own line and over nothing else; every box and
// frame closed, no box larger than its text and its column's boxes need,
// and no line along a frame; every head where the source asks for one, on
// no other edge's line. The record itself must be whole: a box,
// frame or head that was drawn but not recorded is a fault, not something to
// skip.
#pragma once

#include "diagrams/textart/Canvas.h"
#include "diagrams/textart/Draw.h"
#include "diagrams/textart/Index.h"
#include "diagrams/textart/MultilineUtils.h"
#include "diagrams/textart/Shapes.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace dravix::ascii::testing {

using Cell = std::pair<std::int64_t, std::int64_t>;

inline Cell cellOf(DrawingCoord c) {
    return {c.x, c.y};
}

inline const std::string& canvasAt(const Canvas& canvas, std::int64_t x, std::int64_t y) {
    static const std::string blank = " ";
    if (x < 0 || y < 0 || x >= static_cast<std::int64_t>(canvas.size())) return blank;
    const auto& column = canvas[static_cast<std::size_t>(x)];
    return y < static_cast<std::int64_t>(column.size()) ? column[static_cast<std::size_t>(y)] : blank;
}

// The edges whose recorded line covers each cell.
inline std::map<Cell, std::set<std::int64_t>> edgesByCell(const DrawnGeometry& g) {
    std::map<Cell, std::set<std::int64_t>> edgeAt;
    for (std::size_t k = 0; k < g.edgeCells.size(); ++k)
        for (DrawingCoord c : g.edgeCells[k]) edgeAt[cellOf(c)].insert(static_cast<std::int64_t>(k));
    return edgeAt;
}

inline bool inRect(const DrawnRect& r, std::int64_t x, std::int64_t y) {
    return x >= r.min.x && x <= r.max.x && y >= r.min.y && y <= r.max.y;
}

inline bool onBorder(const DrawnRect& r, std::int64_t x, std::int64_t y) {
    return inRect(r, x, y) && (x == r.min.x || x == r.max.x || y == r.min.y || y == r.max.y);
}

// The head a line ends in when it enters a box on each side, in both modes.
inline bool headInto(const std::string& c, const DrawnRect& r, std::int64_t x, std::int64_t y) {
    if (x == r.min.x - 1 && y >= r.min.y && y <= r.max.y) return c == "►" || c == ">";
    if (x == r.max.x + 1 && y >= r.min.y && y <= r.max.y) return c == "◄" || c == "<";
    if (y == r.min.y - 1 && x >= r.min.x && x <= r.max.x) return c == "▼" || c == "v";
    if (y == r.max.y + 1 && x >= r.min.x && x <= r.max.x) return c == "▲" || c == "^";
    return false;
}

// The node's own drawing as the canvas shows it: turned upside down, the
// lines of its box mirror and its letters stay.
inline Canvas shownDrawing(const AsciiNode& node, bool flipped) {
    Canvas drawing = *node.drawing;
    if (!flipped) return drawing;
    RoleCanvas roles = mkRoleCanvas(getCanvasSize(drawing).first, getCanvasSize(drawing).second);
    markNodeRoles(roles, drawing, 0, 0);
    flipCanvasVertically(drawing, roles);
    return drawing;
}

// Whether the lines of a text are shown in the rectangle top to bottom in
// their order: each (but an empty one) on a row below the one before. Only
// the order counts here, not what runs through a line's blanks.
inline bool readsDown(const Canvas& canvas, const DrawnRect& r, const std::string& text) {
    if (splitLines(text).size() < 2) return true;
    std::int64_t y = r.min.y;
    for (const std::string& line : splitLines(text)) {
        const auto characters = lineCharacters(line);
        if (characters.empty()) continue;
        auto shownAt = [&](std::int64_t row) {
            for (std::int64_t x = r.min.x; x + static_cast<std::int64_t>(characters.size()) - 1 <= r.max.x; ++x) {
                bool all = true;
                for (std::size_t c = 0; all && c < characters.size(); ++c)
                    all = characters[c] == " " ||
                          canvasAt(canvas, x + static_cast<std::int64_t>(c), row) == characters[c];
                if (all) return true;
            }
            return false;
        };
        while (y <= r.max.y && !shownAt(y)) ++y;
        if (y > r.max.y) return false;
        ++y;
    }
    return true;
}

// The ways a drawn line cell leads on, as a reader follows it: right 1,
// left 2, down 4, up 8. An ASCII "+" (every corner and junction) leads
// towards each neighbour of `lineAt` that leads back to it, or that
// `labelOnLine` holds (a label written over the line goes on with it).
template <typename LineAt, typename LabelOnLine>
int lineArms(const Canvas& canvas, std::int64_t x, std::int64_t y, const LineAt& lineAt,
             const LabelOnLine& labelOnLine) {
    static const std::map<std::string, int> arms{
        {"─", 3},  {"┄", 3},  {"━", 3},  {"-", 3},  {".", 3},  {"=", 3},  {"►", 3},  {"◄", 3},  {">", 3},  {"<", 3},
        {"│", 12}, {"┆", 12}, {"┃", 12}, {"|", 12}, {":", 12}, {"‖", 12}, {"▲", 12}, {"▼", 12}, {"^", 12}, {"v", 12},
        {"┌", 5},  {"┐", 6},  {"└", 9},  {"┘", 10}, {"├", 13}, {"┤", 14}, {"┬", 7},  {"┴", 11}, {"┼", 15},
    };
    const std::string& c = canvasAt(canvas, x, y);
    if (c != "+") {
        auto found = arms.find(c);
        return found == arms.end() ? 0 : found->second;
    }
    int out = 0;
    const std::int64_t dx[] = {1, -1, 0, 0};
    const std::int64_t dy[] = {0, 0, 1, -1};
    for (int k = 0; k < 4; ++k) {
        const std::int64_t nx = x + dx[k], ny = y + dy[k];
        if (!lineAt(nx, ny)) continue;
        const std::string& n = canvasAt(canvas, nx, ny);
        auto found = arms.find(n);
        if (n == "+" || (found != arms.end() && (found->second & (1 << (k ^ 1)))) || labelOnLine(nx, ny)) out |= 1 << k;
    }
    return out;
}

// Where a line read from a head back towards its other end runs straight on
// into another edge's line: through a crossing ("┼"), which a reader takes
// for one line crossing another, or, for a node's loop, through a fork along
// its bar as well, where the loop's way back and another edge's line read as
// one line with a head at each end, and the loop as no loop. A line is
// followed through its corners and straight on through crossings; it ends at
// a box, at the fork it branches off from, and, but for a loop, at any fork
// (a fan's branches joined along a bar read as a fan). Up to there every
// cell belongs to the head's own edge or to edges that end in the same head.
inline std::vector<std::string> lineReadingFaults(const index::FlowchartDrawing& d) {
    std::vector<std::string> faults;
    const Canvas& canvas = d.graph.canvas;
    const DrawnGeometry& g = d.geometry;
    const auto& edges = d.graph.edges;
    const auto edgeAt = edgesByCell(g);
    std::set<Cell> labelCells;
    for (const auto& label : g.labels)
        for (DrawingCoord c : label.cells) labelCells.insert(cellOf(c));
    std::map<Cell, std::set<std::int64_t>> headsAt;
    for (const auto& head : g.heads) headsAt[cellOf(head.cell)].insert(head.edge);
    auto inBox = [&](std::int64_t x, std::int64_t y) {
        return std::any_of(g.boxes.begin(), g.boxes.end(), [&](const auto& box) { return inRect(box.rect, x, y); });
    };
    auto lineAt = [&](std::int64_t x, std::int64_t y) { return edgeAt.contains({x, y}); };
    const std::int64_t dx[] = {1, -1, 0, 0};
    const std::int64_t dy[] = {0, 0, 1, -1};
    const std::int64_t bound = static_cast<std::int64_t>(canvas.size()) *
                               (canvas.empty() ? 0 : static_cast<std::int64_t>(canvas.front().size()));
    for (const auto& head : g.heads) {
        const AsciiEdge& edge = edges[static_cast<std::size_t>(head.edge)];
        const std::string& shown = canvasAt(canvas, head.cell.x, head.cell.y);
        // Away from the box the head points into.
        int step = -1;
        if (shown == "►" || shown == ">") step = 1;
        if (shown == "◄" || shown == "<") step = 0;
        if (shown == "▼" || shown == "v") step = 3;
        if (shown == "▲" || shown == "^") step = 2;
        if (step < 0) continue;
        std::set<Cell> own;
        for (const std::int64_t k : headsAt[cellOf(head.cell)])
            for (DrawingCoord c : g.edgeCells[static_cast<std::size_t>(k)]) own.insert(cellOf(c));
        const bool loop =
            edge.from.name == edge.to.name && edge.from.index == edge.to.index && edge.fromFrame == edge.toFrame;
        std::int64_t x = head.cell.x, y = head.cell.y;
        for (std::int64_t walked = 0; walked < bound; ++walked) {
            x += dx[step];
            y += dy[step];
            if (inBox(x, y)) break;
            const bool label = labelCells.contains({x, y});
            auto on = edgeAt.find({x, y});
            if (on == edgeAt.end() && !label) break;
            if (on != edgeAt.end() && !own.contains({x, y})) {
                const AsciiEdge& other = edges[static_cast<std::size_t>(*on->second.begin())];
                faults.push_back("the line from the head of " + edge.from.name + "->" + edge.to.name + " at " +
                                 std::to_string(head.cell.x) + "," + std::to_string(head.cell.y) +
                                 " runs straight on into the line of " + other.from.name + "->" + other.to.name +
                                 " at " + std::to_string(x) + "," + std::to_string(y));
                break;
            }
            if (label) continue;
            const int arms = lineArms(canvas, x, y, lineAt, [&](std::int64_t lx, std::int64_t ly) {
                return labelCells.contains({lx, ly});
            });
            const int ahead = arms & ~(1 << (step ^ 1));
            if (ahead & (1 << step)) {
                if (std::popcount(static_cast<unsigned>(arms)) == 3 && !loop) break;
                continue;
            }
            if (std::popcount(static_cast<unsigned>(ahead)) != 1) break;
            step = std::countr_zero(static_cast<unsigned>(ahead));
        }
    }
    return faults;
}

// Where a label stands by a stretch of line its edge shares with others
// (the trunk of a fan, the way out of a node a loop takes as well), though
// a stretch of the edge's own has room for it: there it reads as any of
// those edges' labels. A label stands by a line on its row up to two cells
// either side of it, or right above or below it; room is a place beside a
// straight cell of the edge's own line (centred above or below it in a row,
// beside it in a column), a blank either side of the label and nothing
// drawn under it.
inline std::vector<std::string> labelBranchFaults(const index::FlowchartDrawing& d) {
    std::vector<std::string> faults;
    const Canvas& canvas = d.graph.canvas;
    const DrawnGeometry& g = d.geometry;
    const auto& edges = d.graph.edges;
    const auto edgeAt = edgesByCell(g);
    std::map<Cell, std::size_t> labelAt;
    for (std::size_t i = 0; i < g.labels.size(); ++i)
        for (DrawingCoord c : g.labels[i].cells) labelAt[cellOf(c)] = i;
    std::set<Cell> kept;  // boxes, frame lines and the rows of titles
    for (const auto& box : g.boxes)
        for (std::int64_t x = box.rect.min.x; x <= box.rect.max.x; ++x)
            for (std::int64_t y = box.rect.min.y; y <= box.rect.max.y; ++y) kept.insert({x, y});
    for (const auto& frame : g.frames) {
        for (std::int64_t x = frame.rect.min.x; x <= frame.rect.max.x; ++x)
            for (std::int64_t y = frame.rect.min.y; y <= frame.rect.max.y; ++y)
                if (onBorder(frame.rect, x, y)) kept.insert({x, y});
        for (DrawingCoord c : frame.title)
            for (std::int64_t x = frame.rect.min.x; x <= frame.rect.max.x; ++x) kept.insert({x, c.y});
    }
    // Edges drawn as one line, or that one label serves, count as one.
    auto oneLine = [&](std::int64_t a, std::int64_t b) {
        const AsciiEdge& e = edges[static_cast<std::size_t>(a)];
        const AsciiEdge& f = edges[static_cast<std::size_t>(b)];
        return a == b || e.text == f.text ||
               (e.from.name == f.from.name && e.from.index == f.from.index && e.to.name == f.to.name &&
                e.to.index == f.to.index);
    };
    auto own = [&](std::int64_t edge, std::int64_t x, std::int64_t y) {
        auto on = edgeAt.find({x, y});
        return on != edgeAt.end() && on->second.contains(edge) &&
               std::all_of(on->second.begin(), on->second.end(), [&](std::int64_t k) { return oneLine(edge, k); });
    };
    for (std::size_t i = 0; i < g.labels.size(); ++i) {
        const auto& label = g.labels[i];
        const auto lines = splitLines(label.text);
        if (lines.size() != label.origins.size()) continue;
        bool beside = false;
        std::int64_t width = 0;
        for (std::size_t l = 0; l < lines.size(); ++l) {
            const auto n = static_cast<std::int64_t>(lineCharacters(lines[l]).size());
            width = std::max(width, n);
            const auto [x0, y] = label.origins[l];
            for (std::int64_t x = x0 - 2; x <= x0 + n + 1; ++x) beside = beside || own(label.edge, x, y);
            for (std::int64_t x = x0; x < x0 + n; ++x)
                beside = beside || own(label.edge, x, y - 1) || own(label.edge, x, y + 1);
        }
        if (beside || width == 0) continue;
        const auto rows = static_cast<std::int64_t>(lines.size());
        auto blank = [&](std::int64_t x, std::int64_t y) {
            auto other = labelAt.find({x, y});
            const bool mine = other != labelAt.end() && other->second == i;
            return (canvasAt(canvas, x, y) == " " || mine) && (other == labelAt.end() || mine) && x >= 0 && y >= 0 &&
                   !edgeAt.contains({x, y}) && !kept.contains({x, y});
        };
        // The label's block with its top-left cell at (x0, y0), a blank
        // either side and no other label right above or below.
        auto room = [&](std::int64_t x0, std::int64_t y0) {
            for (std::int64_t y = y0; y < y0 + rows; ++y)
                for (std::int64_t x = x0 - 1; x <= x0 + width; ++x)
                    if (!blank(x, y)) return false;
            for (std::int64_t x = x0; x < x0 + width; ++x)
                for (const std::int64_t y : {y0 - 1, y0 + rows})
                    if (auto other = labelAt.find({x, y}); other != labelAt.end() && other->second != i) return false;
            return true;
        };
        bool roomy = false;
        for (DrawingCoord c : g.edgeCells[static_cast<std::size_t>(label.edge)]) {
            if (roomy || !own(label.edge, c.x, c.y)) continue;
            const std::string& shown = canvasAt(canvas, c.x, c.y);
            const bool row =
                shown == "─" || shown == "┄" || shown == "━" || shown == "-" || shown == "." || shown == "=";
            const bool column =
                shown == "│" || shown == "┆" || shown == "┃" || shown == "|" || shown == ":" || shown == "‖";
            if (row) roomy = room(c.x - width / 2, c.y - rows) || room(c.x - width / 2, c.y + 1);
            if (column) roomy = room(c.x + 2, c.y - (rows - 1) / 2) || room(c.x - 1 - width, c.y - (rows - 1) / 2);
        }
        if (roomy) {
            const AsciiEdge& edge = edges[static_cast<std::size_t>(label.edge)];
            faults.push_back("label \"" + label.text + "\" of " + edge.from.name + "->" + edge.to.name +
                             " stands by a line it shares, though its own has room");
        }
    }
    return faults;
}

// Every fault a reader would see, one text each; empty when none.
inline std::vector<std::string> readingFaults(const index::FlowchartDrawing& d, bool flipped = false) {
    std::vector<std::string> faults;
    const Canvas& canvas = d.graph.canvas;
    const DrawnGeometry& g = d.geometry;
    const auto& edges = d.graph.edges;

    // The record holds every box, frame and head drawn.
    for (std::size_t k = 0; k < d.graph.nodes.size(); ++k) {
        const AsciiNode& node = d.graph.nodes[k];
        if (!node.drawn || !node.drawing || isBlankCanvas(*node.drawing)) continue;
        if (std::none_of(g.boxes.begin(), g.boxes.end(),
                         [&](const auto& box) { return box.node == static_cast<std::int64_t>(k); }))
            faults.push_back("box " + node.name + " is drawn but not recorded");
    }
    for (std::size_t k = 0; k < d.graph.subgraphs.size(); ++k) {
        const AsciiSubgraph& s = d.graph.subgraphs[k];
        if (s.nodes.empty() || s.maxX - s.minX < 1 || s.maxY - s.minY < 1) continue;
        if (std::none_of(g.frames.begin(), g.frames.end(),
                         [&](const auto& frame) { return frame.subgraph == static_cast<std::int64_t>(k); }))
            faults.push_back("frame " + s.name + " is drawn but not recorded");
    }
    std::set<Cell> headCells;
    for (const auto& head : g.heads) headCells.insert(cellOf(head.cell));
    const RoleCanvas& roles = d.graph.roleCanvas;
    for (std::size_t x = 0; x < roles.size(); ++x)
        for (std::size_t y = 0; y < roles[x].size(); ++y)
            if (roles[x][y] == CharRole::arrow &&
                !headCells.contains({static_cast<std::int64_t>(x), static_cast<std::int64_t>(y)}))
                faults.push_back("a head drawn at " + std::to_string(x) + "," + std::to_string(y) + " is not recorded");
    for (const auto& head : g.heads) {
        const auto x = static_cast<std::size_t>(head.cell.x);
        const auto y = static_cast<std::size_t>(head.cell.y);
        if (head.cell.x < 0 || head.cell.y < 0 || x >= roles.size() || y >= roles[x].size() ||
            roles[x][y] != CharRole::arrow)
            faults.push_back("a head recorded at " + std::to_string(head.cell.x) + "," + std::to_string(head.cell.y) +
                             " is not drawn");
    }

    // Boxes keep every cell of their drawing: borders, corners and text,
    // a line's tee where it leaves one the only change.
    for (const auto& box : g.boxes) {
        const AsciiNode& node = d.graph.nodes[static_cast<std::size_t>(box.node)];
        const Canvas drawing = shownDrawing(node, flipped);
        for (std::int64_t x = box.rect.min.x; x <= box.rect.max.x; ++x) {
            for (std::int64_t y = box.rect.min.y; y <= box.rect.max.y; ++y) {
                const std::string& want = canvasAt(drawing, x - box.rect.min.x, y - box.rect.min.y);
                const std::string& shown = canvasAt(canvas, x, y);
                if (shown == want || (isJunctionChar(shown) && isJunctionChar(want))) continue;
                faults.push_back("box " + node.name + " shows \"" + shown + "\" for \"" + want + "\" at " +
                                 std::to_string(x) + "," + std::to_string(y));
            }
        }
    }
    // A box is as large as its own text needs, or as the boxes of its grid
    // column (its row) need together: a box's first two columns (rows) are
    // as wide as the widest of them in its grid column (row). Room for an
    // edge label or a frame's title comes from the gaps between boxes;
    // taken from a box, it would stretch every box of the column for a
    // text that is not theirs.
    std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> columnNeed, rowNeed;
    auto needOf = [&](const AsciiNode& node) {
        return getShapeDimensions(node.shape, node.displayLabel,
                                  ShapeRenderOptions{d.graph.config.useAscii, d.graph.config.boxBorderPadding});
    };
    for (const AsciiNode& node : d.graph.nodes) {
        if (!node.gridCoord || !node.drawing) continue;
        const ShapeDimensions dims = needOf(node);
        auto& [firstColumn, secondColumn] = columnNeed[node.gridCoord->x];
        firstColumn = std::max(firstColumn, dims.gridColumns[0]);
        secondColumn = std::max(secondColumn, dims.gridColumns[1]);
        auto& [firstRow, secondRow] = rowNeed[node.gridCoord->y];
        firstRow = std::max(firstRow, dims.gridRows[0]);
        secondRow = std::max(secondRow, dims.gridRows[1]);
    }
    for (const auto& box : g.boxes) {
        const AsciiNode& node = d.graph.nodes[static_cast<std::size_t>(box.node)];
        if (!node.gridCoord) continue;
        const auto [firstColumn, secondColumn] = columnNeed[node.gridCoord->x];
        const auto [firstRow, secondRow] = rowNeed[node.gridCoord->y];
        const std::int64_t width = box.rect.max.x - box.rect.min.x + 1;
        const std::int64_t height = box.rect.max.y - box.rect.min.y + 1;
        if (width > firstColumn + secondColumn + 1)
            faults.push_back("box " + node.name + " is " + std::to_string(width) + " wide where its column needs " +
                             std::to_string(firstColumn + secondColumn + 1));
        if (height > firstRow + secondRow + 1)
            faults.push_back("box " + node.name + " is " + std::to_string(height) + " high where its row needs " +
                             std::to_string(firstRow + secondRow + 1));
    }
    // A frame holds its members' boxes and no other: drawn over a node
    // that is not in it, it would read as holding it.
    for (const auto& frame : g.frames) {
        const AsciiSubgraph& s = d.graph.subgraphs[static_cast<std::size_t>(frame.subgraph)];
        for (const auto& box : g.boxes) {
            const AsciiNode& node = d.graph.nodes[static_cast<std::size_t>(box.node)];
            const bool member = std::any_of(s.nodes.begin(), s.nodes.end(), [&](const AsciiNode& n) {
                return n.name == node.name && n.index == node.index;
            });
            const DrawnRect& f = frame.rect;
            const DrawnRect& b = box.rect;
            const bool inside = b.min.x > f.min.x && b.max.x < f.max.x && b.min.y > f.min.y && b.max.y < f.max.y;
            const bool apart = b.max.x < f.min.x || b.min.x > f.max.x || b.max.y < f.min.y || b.min.y > f.max.y;
            if (member && !inside) faults.push_back("frame " + s.name + " does not hold its member " + node.name);
            if (!member && !apart) faults.push_back("frame " + s.name + " is drawn over " + node.name);
        }
    }

    // A text of several lines reads down in its order, in a drawing turned
    // upside down as in any other.
    for (const auto& box : g.boxes) {
        const AsciiNode& node = d.graph.nodes[static_cast<std::size_t>(box.node)];
        if (!readsDown(canvas, box.rect, node.displayLabel))
            faults.push_back("box " + node.name + " does not read \"" + node.displayLabel + "\" down in order");
    }
    for (const auto& frame : g.frames) {
        const std::string& name = d.graph.subgraphs[static_cast<std::size_t>(frame.subgraph)].name;
        if (!readsDown(canvas, frame.rect, name))
            faults.push_back("frame " + name + " does not read its title down in order");
    }
    // A frame's title is shown whole inside its frame, each line on a row of
    // its own with its blanks blank: not cut at the frame's side, and with no
    // line running through it.
    for (const auto& frame : g.frames) {
        const std::string& name = d.graph.subgraphs[static_cast<std::size_t>(frame.subgraph)].name;
        for (const std::string& line : splitLines(name)) {
            const auto characters = lineCharacters(line);
            if (characters.empty()) continue;
            const auto width = static_cast<std::int64_t>(characters.size());
            bool shown = false;
            for (std::int64_t y = frame.rect.min.y + 1; !shown && y < frame.rect.max.y; ++y) {
                for (std::int64_t x = frame.rect.min.x + 1; !shown && x + width <= frame.rect.max.x; ++x) {
                    bool all = true;
                    for (std::int64_t c = 0; all && c < width; ++c)
                        all = canvasAt(canvas, x + c, y) == characters[static_cast<std::size_t>(c)];
                    shown = all;
                }
            }
            if (!shown) faults.push_back("frame " + name + " does not show \"" + line + "\" whole");
        }
    }
    for (const auto& label : g.labels)
        for (std::size_t l = 1; l < label.origins.size(); ++l)
            if (label.origins[l].y != label.origins[l - 1].y + 1)
                faults.push_back("label \"" + label.text + "\" does not read down in order");

    // Frames are closed: no letter and no gap on their lines.
    for (const auto& frame : g.frames) {
        const std::string& name = d.graph.subgraphs[static_cast<std::size_t>(frame.subgraph)].name;
        for (std::int64_t x = frame.rect.min.x; x <= frame.rect.max.x; ++x) {
            for (std::int64_t y = frame.rect.min.y; y <= frame.rect.max.y; ++y) {
                if (!onBorder(frame.rect, x, y)) continue;
                const std::string& shown = canvasAt(canvas, x, y);
                if (shown == " " || isLetterMarkOrNumber(shown))
                    faults.push_back("frame " + name + " shows \"" + shown + "\" at " + std::to_string(x) + "," +
                                     std::to_string(y));
            }
        }
    }

    // Labels: whole, each cell its own, beside its own line.
    std::map<Cell, std::int64_t> labelAt;
    std::set<Cell> kept;  // boxes, frame lines, titles, heads
    for (const auto& box : g.boxes)
        for (std::int64_t x = box.rect.min.x; x <= box.rect.max.x; ++x)
            for (std::int64_t y = box.rect.min.y; y <= box.rect.max.y; ++y) kept.insert({x, y});
    for (const auto& frame : g.frames) {
        for (std::int64_t x = frame.rect.min.x; x <= frame.rect.max.x; ++x)
            for (std::int64_t y = frame.rect.min.y; y <= frame.rect.max.y; ++y)
                if (onBorder(frame.rect, x, y)) kept.insert({x, y});
        for (DrawingCoord c : frame.title) kept.insert(cellOf(c));
    }
    for (const auto& head : g.heads) kept.insert(cellOf(head.cell));
    const auto edgeAt = edgesByCell(g);

    std::set<std::string> shownTexts;
    for (std::size_t i = 0; i < g.labels.size(); ++i) {
        const auto& label = g.labels[i];
        const std::string what = "label \"" + label.text + "\"";
        const auto lines = splitLines(label.text);
        bool whole = lines.size() == label.origins.size();
        for (std::size_t l = 0; whole && l < lines.size(); ++l) {
            const auto characters = lineCharacters(lines[l]);
            for (std::size_t c = 0; c < characters.size(); ++c)
                if (canvasAt(canvas, label.origins[l].x + static_cast<std::int64_t>(c), label.origins[l].y) !=
                    characters[c])
                    whole = false;
        }
        if (whole)
            shownTexts.insert(label.text);
        else
            faults.push_back(what + " is not shown whole");
        bool beside = false;
        for (DrawingCoord c : label.cells) {
            const Cell at = cellOf(c);
            if (kept.contains(at)) faults.push_back(what + " covers a box, frame, title or head");
            if (auto [it, fresh] = labelAt.emplace(at, static_cast<std::int64_t>(i)); !fresh)
                faults.push_back(what + " runs into \"" + g.labels[static_cast<std::size_t>(it->second)].text + "\"");
            if (auto on = edgeAt.find(at); on != edgeAt.end()) {
                for (std::int64_t k : on->second) {
                    if (k == label.edge || edges[static_cast<std::size_t>(k)].text == label.text) continue;
                    // Edges between the same two nodes are one line: the
                    // label stands on its own.
                    const AsciiEdge& mine = edges[static_cast<std::size_t>(label.edge)];
                    const AsciiEdge& line = edges[static_cast<std::size_t>(k)];
                    if (line.from.name == mine.from.name && line.from.index == mine.from.index &&
                        line.to.name == mine.to.name && line.to.index == mine.to.index)
                        continue;
                    faults.push_back(what + " covers the line of " + edges[static_cast<std::size_t>(k)].from.name +
                                     "->" + edges[static_cast<std::size_t>(k)].to.name);
                }
            }
            for (DrawingCoord own : g.edgeCells[static_cast<std::size_t>(label.edge)])
                if (std::abs(own.x - c.x) <= 2 && std::abs(own.y - c.y) <= 1) beside = true;
        }
        if (!beside) faults.push_back(what + " stands away from its line");
    }
    // Apart: two labels on one row with no blank between read as one.
    for (std::size_t i = 0; i < g.labels.size(); ++i) {
        for (std::size_t l = 0; l < g.labels[i].origins.size(); ++l) {
            const DrawingCoord o = g.labels[i].origins[l];
            const auto width = static_cast<std::int64_t>(
                l < splitLines(g.labels[i].text).size() ? lineCharacters(splitLines(g.labels[i].text)[l]).size() : 0);
            for (const std::int64_t x : {o.x - 1, o.x + width}) {
                auto other = labelAt.find({x, o.y});
                if (other != labelAt.end() && other->second != static_cast<std::int64_t>(i))
                    faults.push_back("label \"" + g.labels[i].text + "\" touches \"" +
                                     g.labels[static_cast<std::size_t>(other->second)].text + "\"");
            }
        }
    }
    for (const auto& edge : edges)
        if (!edge.text.empty() && !shownTexts.contains(edge.text))
            faults.push_back("label \"" + edge.text + "\" of " + edge.from.name + "->" + edge.to.name + " is lost");

    // No line runs along a frame's side, top or bottom: merged into it, the
    // line would vanish or read as the frame's own. Crossing a frame takes
    // one of its cells; running along takes two next to each other.
    for (const auto& frame : g.frames) {
        const DrawnRect& f = frame.rect;
        const std::string& name = d.graph.subgraphs[static_cast<std::size_t>(frame.subgraph)].name;
        for (std::size_t k = 0; k < g.edgeCells.size(); ++k) {
            std::set<Cell> cells;
            for (DrawingCoord c : g.edgeCells[k]) cells.insert(cellOf(c));
            std::int64_t along = 0;
            for (const auto& [x, y] : cells) {
                const bool onSide = (x == f.min.x || x == f.max.x) && y > f.min.y && y + 1 < f.max.y;
                const bool onTopOrBottom = (y == f.min.y || y == f.max.y) && x > f.min.x && x + 1 < f.max.x;
                along += (onSide && cells.contains({x, y + 1})) + (onTopOrBottom && cells.contains({x + 1, y}));
            }
            if (along > 0)
                faults.push_back(edges[k].from.name + "->" + edges[k].to.name + " runs along frame " + name + " for " +
                                 std::to_string(along + 1) + " cells");
        }
    }

    // Heads: every end the source gives one has it, pointing into its box
    // or frame, and the canvas shows it.
    std::map<std::pair<std::int64_t, bool>, std::vector<DrawingCoord>> headsOf;
    for (const auto& head : g.heads) headsOf[{head.edge, head.atTarget}].push_back(head.cell);
    auto rectOfNode = [&](const AsciiNode& node) -> const DrawnRect* {
        for (const auto& box : g.boxes)
            if (d.graph.nodes[static_cast<std::size_t>(box.node)].name == node.name &&
                d.graph.nodes[static_cast<std::size_t>(box.node)].index == node.index)
                return &box.rect;
        return nullptr;
    };
    auto rectOfFrame = [&](std::int64_t s) -> const DrawnRect* {
        for (const auto& frame : g.frames)
            if (frame.subgraph == s) return &frame.rect;
        return nullptr;
    };
    for (std::size_t k = 0; k < edges.size(); ++k) {
        const AsciiEdge& e = edges[k];
        for (const bool atTarget : {true, false}) {
            if (!(atTarget ? e.hasArrowEnd : e.hasArrowStart)) continue;
            const std::optional<std::int64_t> frame = atTarget ? e.toFrame : e.fromFrame;
            const DrawnRect* rect = frame ? rectOfFrame(*frame) : rectOfNode(atTarget ? e.to : e.from);
            const std::string what = e.from.name + "->" + e.to.name + (atTarget ? " at its target" : " at its source");
            if (!rect) {
                faults.push_back(what + " has no recorded box or frame");
                continue;
            }
            auto found = headsOf.find({static_cast<std::int64_t>(k), atTarget});
            if (found == headsOf.end()) {
                faults.push_back(what + " has no head");
                continue;
            }
            for (DrawingCoord c : found->second)
                if (!headInto(canvasAt(canvas, c.x, c.y), *rect, c.x, c.y))
                    faults.push_back(what + ": \"" + canvasAt(canvas, c.x, c.y) + "\" at " + std::to_string(c.x) + "," +
                                     std::to_string(c.y) + " is no head into its end");
        }
    }

    // A head stands on no other edge's line: there it would read as that
    // edge's end. Only edges that end in the same head share its cell.
    std::map<Cell, std::set<std::int64_t>> headsAt;
    for (const auto& head : g.heads) headsAt[cellOf(head.cell)].insert(head.edge);
    for (const auto& head : g.heads) {
        const Cell at = cellOf(head.cell);
        auto on = edgeAt.find(at);
        if (on == edgeAt.end()) continue;
        for (const std::int64_t k : on->second) {
            if (headsAt[at].contains(k)) continue;
            const AsciiEdge& edge = edges[static_cast<std::size_t>(head.edge)];
            const AsciiEdge& line = edges[static_cast<std::size_t>(k)];
            faults.push_back("the head of " + edge.from.name + "->" + edge.to.name + " at " +
                             std::to_string(head.cell.x) + "," + std::to_string(head.cell.y) +
                             " stands on the line of " + line.from.name + "->" + line.to.name);
        }
    }
    for (std::string& fault : lineReadingFaults(d)) faults.push_back(std::move(fault));
    for (std::string& fault : labelBranchFaults(d)) faults.push_back(std::move(fault));
    return faults;
}

}  // namespace dravix::ascii::testing
