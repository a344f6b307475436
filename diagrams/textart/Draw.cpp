// Drawing of the drawing graph, subgraph frames and titles, role marking and
// stacked-section boxes.
#include "diagrams/textart/Draw.h"

#include "base/NumberText.h"
#include "diagrams/model/DiagramLimits.h"
#include "diagrams/textart/Canvas.h"
#include "diagrams/textart/EdgePainter.h"
#include "diagrams/textart/Grid.h"
#include "diagrams/textart/LabelPlacer.h"
#include "diagrams/textart/MultilineUtils.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <tuple>

namespace dravix::ascii {

namespace {

bool hasNoParent(const AsciiSubgraph& s) {
    return !s.parent.has_value();
}

// The frame of a subgraph as a layer with its top-left corner at `at`.
// Frames and titles span much of the canvas but draw few cells: as layers
// they cost their cells, not their area.
Overlay frameLayer(const AsciiSubgraph& s, DrawingCoord at, bool a) {
    const std::int64_t w = s.maxX - s.minX;
    const std::int64_t h = s.maxY - s.minY;
    // An empty frame still reaches its top-left cell, as a one-cell canvas
    // merged there would.
    if (w < 1 || h < 1) return Overlay(at.x + 1, at.y + 1);
    Overlay layer(at.x + w + 1, at.y + h + 1);
    for (std::int64_t x = 1; x < w; ++x) {
        layer.set(at.x + x, at.y, a ? "-" : "─");
        layer.set(at.x + x, at.y + h, a ? "-" : "─");
    }
    for (std::int64_t y = 1; y < h; ++y) {
        layer.set(at.x, at.y + y, a ? "|" : "│");
        layer.set(at.x + w, at.y + y, a ? "|" : "│");
    }
    layer.set(at.x, at.y, a ? "+" : "┌");
    layer.set(at.x + w, at.y, a ? "+" : "┐");
    layer.set(at.x, at.y + h, a ? "+" : "└");
    layer.set(at.x + w, at.y + h, a ? "+" : "┘");
    return layer;
}

// The title of a subgraph as a layer, centred in the frame's first inner
// row and kept off its borders. Over a drawing, each line of it moves as
// little as it can off the lines that cross its row, with a blank on either
// side where there is room, so that no line runs through its words.
Overlay titleLayer(const AsciiSubgraph& s, DrawingCoord at, const Canvas* under = nullptr) {
    const std::int64_t w = s.maxX - s.minX;
    const std::int64_t h = s.maxY - s.minY;
    if (w < 1 || h < 1) return Overlay(1, 1);
    Overlay layer(at.x + w + 1, at.y + h + 1);
    const auto lines = splitLines(s.name);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto row = static_cast<std::int64_t>(i) + 1;
        if (row >= h) break;
        const auto characters = lineCharacters(lines[i]);
        const auto n = static_cast<std::int64_t>(characters.size());
        const std::int64_t centred = std::max<std::int64_t>(1, w / 2 - n / 2);
        std::int64_t start = centred;
        if (under) {
            // How many of the columns before each one a line takes, so that
            // each place is judged at once.
            std::vector<std::int64_t> before(static_cast<std::size_t>(w) + 1, 0);
            const std::size_t y = static_cast<std::size_t>(s.minY + row);
            for (std::int64_t col = 1; col < w; ++col) {
                const std::size_t x = static_cast<std::size_t>(s.minX + col);
                const bool taken = x < under->size() && y < (*under)[x].size() && (*under)[x][y] != " ";
                before[static_cast<std::size_t>(col) + 1] = before[static_cast<std::size_t>(col)] + (taken ? 1 : 0);
            }
            auto clear = [&](std::int64_t from, std::int64_t margin) {
                const std::int64_t lo = std::clamp<std::int64_t>(from - margin, 0, w);
                const std::int64_t hi = std::clamp<std::int64_t>(from + n + margin, 0, w);
                return before[static_cast<std::size_t>(hi)] == before[static_cast<std::size_t>(lo)];
            };
            auto nearestClear = [&](std::int64_t margin) -> std::optional<std::int64_t> {
                for (std::int64_t step = 0; step < w; ++step)
                    for (const std::int64_t from : {centred - step, centred + step})
                        if (from >= 1 && from + n <= w && clear(from, margin)) return from;
                return std::nullopt;
            };
            if (!clear(centred, 1)) start = nearestClear(1).value_or(nearestClear(0).value_or(centred));
        }
        for (std::int64_t k = 0; k < n; ++k) {
            const std::int64_t col = start + k;
            if (col >= w) break;
            layer.set(at.x + col, at.y + row, characters[static_cast<std::size_t>(k)]);
        }
    }
    return layer;
}

// Gives each drawn cell of the canvas, placed at (dx, dy), the role roleOf
// names for its character; cells that land left of or above the role canvas
// are skipped.
template <typename RoleOf>
void markDrawnCells(RoleCanvas& roles, const Canvas& canvas, std::int64_t dx, std::int64_t dy, RoleOf roleOf) {
    if (canvas.empty()) return;
    const std::size_t rows = canvas.front().size();
    for (std::size_t c = 0; c < canvas.size(); ++c) {
        for (std::size_t r = 0; r < rows && r < canvas[c].size(); ++r) {
            const std::string& character = canvas[c][r];
            if (character == " ") continue;
            const std::int64_t x = dx + static_cast<std::int64_t>(c);
            const std::int64_t y = dy + static_cast<std::int64_t>(r);
            if (x < 0 || y < 0) continue;
            setRole(roles, x, y, roleOf(character));
        }
    }
}

// The overlays of the edge layers after the lines, in merge order, each
// with its role.
struct EdgeLayers {
    std::vector<Overlay> corners, junctions, endArrows, exitTees, startArrows, labels;
};

// The first layer of edge drawing, merged as it is drawn. Lines come first
// in the merge order, so merging each edge's lines right away gives the same
// canvas as keeping every edge's layer until the end, without holding them
// all: an edge of a wide fan touches as many cells as the canvas is wide.
// Within one edge the last write to a cell wins, as on a layer of its own.
// One edge's segments meet only at its corners, which lines leave free, as
// long as every grid column and row is at least one character: then each
// cell is merged as it is drawn. A grid with empty columns or rows (zero
// paddings) can fold an edge onto itself; its lines are kept per edge and
// merged last write first.
class LineMerger final : public LineTarget {
public:
    // Every cell put is handed to `drawnBy` with the edge being drawn.
    using Owners = std::function<void(std::int64_t, std::int64_t, std::int32_t)>;
    LineMerger(Canvas& canvas, RoleCanvas& roles, bool useAscii, bool direct, Owners drawnBy)
        : drawnBy_(std::move(drawnBy)),
          canvas_(canvas),
          roles_(roles),
          useAscii_(useAscii),
          direct_(direct),
          columns_(static_cast<std::int64_t>(canvas.size())),
          rows_(canvas.empty() ? 0 : static_cast<std::int64_t>(canvas.front().size())),
          stamps_(direct ? 0 : static_cast<std::size_t>(columns_ * rows_), 0) {}

    bool contains(std::int64_t x, std::int64_t y) const override {
        return x >= 0 && y >= 0 && x < columns_ && y < rows_;
    }
    // The edge whose lines follow.
    void drawing(std::int32_t edge) { edge_ = edge; }
    void put(std::int64_t x, std::int64_t y, std::string_view character) override {
        if (drawnBy_) drawnBy_(x, y, edge_);
        if (direct_) {
            mergeCell(canvas_[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)], character, useAscii_);
            setRole(roles_, x, y, CharRole::line);
            return;
        }
        pending_.push_back({x, y, character});
    }
    // Merges one layer's cells now.
    void merge(const Overlay& layer) {
        for (const Overlay::Cell& cell : layer.cells()) put(cell.x, cell.y, cell.character);
        flush();
    }
    // Merges what was put since the last flush, as one layer.
    void flush() {
        if (direct_) return;
        ++layer_;
        for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
            std::uint32_t& stamp = stamps_[static_cast<std::size_t>(it->x * rows_ + it->y)];
            if (stamp == layer_) continue;  // a later write of the same layer won
            stamp = layer_;
            mergeCell(canvas_[static_cast<std::size_t>(it->x)][static_cast<std::size_t>(it->y)], it->character,
                      useAscii_);
            setRole(roles_, it->x, it->y, CharRole::line);
        }
        pending_.clear();
    }

private:
    struct Pending {
        std::int64_t x;
        std::int64_t y;
        std::string_view character;  // a line character, or a cell of the layer being merged
    };
    Owners drawnBy_;
    std::int32_t edge_ = -1;
    Canvas& canvas_;
    RoleCanvas& roles_;
    bool useAscii_;
    bool direct_;
    std::int64_t columns_;
    std::int64_t rows_;
    std::vector<std::uint32_t> stamps_;
    std::uint32_t layer_ = 0;
    std::vector<Pending> pending_;
};

// Edges between the same two nodes are drawn as one line, which is each
// one's own: it is owned by the first of them. Where several of them are
// labelled on one row of it, each label has its place on the line, side by
// side in the order of the edges with two line cells between them, so that
// every label reads whole and apart from the others, and the line is owned
// by the first labelled one. (Down a column, labels across the line would
// hide it: they go beside it as any other.)
struct ParallelEdges {
    std::vector<std::int32_t> lineOwner;                  // by edge
    std::map<std::int32_t, LabelPlacer::Origins> places;  // by edge
};

ParallelEdges parallelEdges(const AsciiGraph& graph, const EdgePainter& painter) {
    ParallelEdges out;
    std::map<std::tuple<std::string, std::int64_t, std::string, std::int64_t>, std::vector<std::int32_t>> groups;
    out.lineOwner.resize(graph.edges.size());
    for (std::size_t k = 0; k < graph.edges.size(); ++k) {
        const AsciiEdge& edge = graph.edges[k];
        groups[{edge.from.name, edge.from.index, edge.to.name, edge.to.index}].push_back(static_cast<std::int32_t>(k));
        out.lineOwner[k] = static_cast<std::int32_t>(k);
    }
    for (const auto& [ends, members] : groups) {
        for (const std::int32_t k : members) out.lineOwner[static_cast<std::size_t>(k)] = members.front();
        std::vector<std::int32_t> labelled;
        std::optional<EdgePainter::LabelSpot> shared;
        for (const std::int32_t k : members) {
            const AsciiEdge& edge = graph.edges[static_cast<std::size_t>(k)];
            if (edge.text.empty() || edge.labelLine.size() < 2 || (edge.bundle && edge.pathToJunction)) continue;
            const EdgePainter::LabelSpot spot = painter.labelSpot(edge);
            if (spot.points.size() < 2 || spot.points[0].y != spot.points[1].y) continue;
            if (shared && spot.points != shared->points) continue;
            shared = spot;
            labelled.push_back(k);
        }
        if (labelled.size() < 2) continue;
        for (const std::int32_t k : members) out.lineOwner[static_cast<std::size_t>(k)] = labelled.front();
        std::int64_t total = -2;
        for (const std::int32_t k : labelled) total += maxLineWidth(graph.edges[static_cast<std::size_t>(k)].text) + 2;
        const auto [a, b] = std::pair{shared->points[0], shared->points[1]};
        std::int64_t x = std::min(a.x, b.x) + std::abs(a.x - b.x) / 2 - total / 2;
        for (const std::int32_t k : labelled) {
            const std::string& text = graph.edges[static_cast<std::size_t>(k)].text;
            const std::int64_t width = maxLineWidth(text);
            const auto lines = splitLines(text);
            const std::int64_t first = a.y - (static_cast<std::int64_t>(lines.size()) - 1) / 2;
            LabelPlacer::Origins origins;
            for (std::size_t i = 0; i < lines.size(); ++i)
                origins.push_back({x + (width - characterCount(lines[i])) / 2, first + static_cast<std::int64_t>(i)});
            out.places.emplace(k, std::move(origins));
            x += width + 2;
        }
    }
    return out;
}

// Places the edge's label where it covers nothing that must stay readable,
// writes it and records it.
void placeEdgeLabel(AsciiGraph& graph, const EdgePainter& painter, LabelPlacer& placer, std::int32_t k,
                    const ParallelEdges& parallel, DrawnGeometry& drawn) {
    const AsciiEdge& edge = graph.edges[static_cast<std::size_t>(k)];
    std::vector<std::vector<std::string>> lines;
    for (const std::string& line : splitLines(edge.text)) lines.push_back(lineCharacters(line));
    const EdgePainter::LabelSpot spot = painter.labelSpot(edge);
    if (spot.points.size() < 2) return;
    std::optional<LabelPlacer::Origins> preferred = labelOrigins(spot.points, edge.text, spot.hint);
    if (auto place = parallel.places.find(k); place != parallel.places.end()) preferred = place->second;
    const auto n = static_cast<std::int64_t>(lines.size());
    DrawingCoord centre = preferred->front();
    centre.x += static_cast<std::int64_t>(lines.front().size()) / 2;
    centre.y += (n - 1) / 2;
    // Its own segment first, then the edge's other straight stretches,
    // longest first.
    std::vector<LabelPlacer::Stretch> stretches{{spot.points[0], spot.points[1]}};
    const std::vector<DrawingCoord> points = painter.pathPoints(edge);
    std::vector<LabelPlacer::Stretch> others;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const LabelPlacer::Stretch s{points[i - 1], points[i]};
        if ((s.a.x != s.b.x && s.a.y != s.b.y) || (s.a == spot.points[0] && s.b == spot.points[1])) continue;
        others.push_back(s);
    }
    auto length = [](const LabelPlacer::Stretch& s) { return std::abs(s.a.x - s.b.x) + std::abs(s.a.y - s.b.y); };
    std::stable_sort(others.begin(), others.end(), [&](const auto& a, const auto& b) { return length(a) > length(b); });
    stretches.insert(stretches.end(), others.begin(), others.end());

    const std::int32_t owner = parallel.lineOwner[static_cast<std::size_t>(k)];
    LabelPlacer::Placement placement = placer.place(owner, lines, preferred, centre, stretches);
    // Beside a stretch the edge shares with others (the trunk of a fan, the
    // way out of a node a loop takes too) the label reads as any of theirs:
    // where the lines part, a free place on the edge's own stretch comes
    // first.
    if (!(placement.clear && placer.besideOwn(owner, lines, placement.origins))) {
        const std::vector<LabelPlacer::Stretch> own = placer.ownRuns(owner, stretches);
        if (!own.empty()) {
            const auto [a, b] = own.front();
            const DrawingCoord middle{std::min(a.x, b.x) + std::abs(a.x - b.x) / 2,
                                      std::min(a.y, b.y) + std::abs(a.y - b.y) / 2};
            const LabelPlacer::Placement mine = placer.place(owner, lines, std::nullopt, middle, own);
            if (mine.clear && (!mine.close || !placement.clear || placement.close)) placement = mine;
        }
    }
    placer.claim(lines, placement.origins);
    DrawnGeometry::Label label{k, edge.text, placement.origins, {}, placement.clear};
    for (std::size_t i = 0; i < lines.size() && i < placement.origins.size(); ++i)
        for (std::size_t c = 0; c < lines[i].size(); ++c)
            label.cells.push_back({placement.origins[i].x + static_cast<std::int64_t>(c), placement.origins[i].y});
    drawn.labels.push_back(std::move(label));
}

// Hands every box and frame of what was drawn to onRect, and every other
// cell it recorded (titles, labels, heads, lines) to onCell.
template <class OnCell, class OnRect>
void forEachRecordedPlace(DrawnGeometry& drawn, const OnCell& onCell, const OnRect& onRect) {
    for (auto& box : drawn.boxes) onRect(box.rect);
    for (auto& frame : drawn.frames) {
        onRect(frame.rect);
        for (auto& c : frame.title) onCell(c);
    }
    for (auto& label : drawn.labels) {
        for (auto& c : label.origins) onCell(c);
        for (auto& c : label.cells) onCell(c);
    }
    for (auto& head : drawn.heads) onCell(head.cell);
    for (auto& cells : drawn.edgeCells)
        for (auto& c : cells) onCell(c);
}

// Moves the whole drawing right by dx and down by dy, with what is known of
// where its pieces are.
void shiftDrawing(AsciiGraph& graph, DrawnGeometry& drawn, std::int64_t dx, std::int64_t dy) {
    for (auto& column : graph.canvas) column.insert(column.begin(), static_cast<std::size_t>(dy), " ");
    if (!graph.canvas.empty())
        graph.canvas.insert(graph.canvas.begin(), static_cast<std::size_t>(dx),
                            std::vector<std::string>(graph.canvas.front().size(), " "));
    for (auto& column : graph.roleCanvas) column.insert(column.begin(), static_cast<std::size_t>(dy), std::nullopt);
    if (!graph.roleCanvas.empty())
        graph.roleCanvas.insert(graph.roleCanvas.begin(), static_cast<std::size_t>(dx),
                                std::vector<std::optional<CharRole>>(graph.roleCanvas.front().size()));
    auto move = [&](DrawingCoord& c) {
        c.x += dx;
        c.y += dy;
    };
    for (AsciiNode& node : graph.nodes)
        if (node.drawingCoord) move(*node.drawingCoord);
    for (AsciiSubgraph& s : graph.subgraphs) {
        s.minX += dx;
        s.maxX += dx;
        s.minY += dy;
        s.maxY += dy;
    }
    graph.offsetX += dx;
    graph.offsetY += dy;
    forEachRecordedPlace(drawn, move, [&](DrawnRect& r) {
        move(r.min);
        move(r.max);
    });
}

// Writes the placed labels onto the canvas, after moving the drawing to take
// in those that stand left of or above it.
void writeLabels(AsciiGraph& graph, DrawnGeometry& drawn) {
    std::int64_t minX = 0, minY = 0;
    auto [maxX, maxY] = getCanvasSize(graph.canvas);
    for (const auto& label : drawn.labels) {
        for (DrawingCoord c : label.cells) {
            minX = std::min(minX, c.x);
            minY = std::min(minY, c.y);
            maxX = std::max(maxX, c.x);
            maxY = std::max(maxY, c.y);
        }
    }
    // Labels beyond the drawing make it larger: held to the bound before it
    // grows.
    limits::checkOutputCells(maxX + 1 - minX, maxY + 1 - minY);
    if (minX < 0 || minY < 0) shiftDrawing(graph, drawn, -minX, -minY);
    for (const auto& label : drawn.labels) {
        const auto lines = splitLines(label.text);
        for (std::size_t i = 0; i < lines.size() && i < label.origins.size(); ++i) {
            const auto characters = lineCharacters(lines[i]);
            for (std::size_t c = 0; c < characters.size(); ++c) {
                const std::int64_t x = label.origins[i].x + static_cast<std::int64_t>(c);
                const std::int64_t y = label.origins[i].y;
                // A blank of the label clears its own line under it: the
                // label reads as written, not with line pieces between its
                // words.
                setCharWithRole(graph.canvas, graph.roleCanvas, x, y, characters[c], CharRole::text);
                if (characters[c] == " ")
                    graph.roleCanvas[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)].reset();
            }
        }
    }
}

}  // namespace

const std::set<std::string>& NODE_BORDER_CHARS() {
    static const std::set<std::string> chars{
        "┌", "┐", "└", "┘", "├", "┤", "┬", "┴", "┼", "│", "─", "╭", "╮", "╰", "╯", "+", "-", "|", "'", ":", ".",  "╟",
        "╢", "╔", "╗", "╚", "╝", "═", "║", "◯", "◎", "◇", "⌜", "⌝", "⌞", "⌟", "(", ")", "●", "◉", "▷", "/", "\\",
    };
    return chars;
}

const Canvas& drawGraph(AsciiGraph& graph, DrawnGeometry* geometry) {
    const bool useAscii = graph.config.useAscii;
    if (graph.canvas.empty()) graph.canvas = mkCanvas(0, 0);
    DrawnGeometry local;
    DrawnGeometry& drawn = geometry ? *geometry : local;
    drawn = {};
    drawn.edgeCells.resize(graph.edges.size());

    // Top-level frames first, so nested frames merge their corners into the
    // outer lines.
    std::vector<const AsciiSubgraph*> frames;
    for (const AsciiSubgraph& s : graph.subgraphs) frames.push_back(&s);
    std::stable_partition(frames.begin(), frames.end(), [](const AsciiSubgraph* s) { return hasNoParent(*s); });
    for (const AsciiSubgraph* s : frames) {
        if (s->nodes.empty()) continue;
        const Overlay frame = frameLayer(*s, {s->minX, s->minY}, useAscii);
        mergeOverlayInto(graph.canvas, frame, useAscii);
        markOverlayRoles(graph.roleCanvas, frame, CharRole::border);
    }

    for (std::size_t k = 0; k < graph.nodes.size(); ++k) {
        AsciiNode& node = graph.nodes[k];
        if (!node.drawingCoord || !node.drawing || node.drawn) continue;
        mergeCanvasInto(graph.canvas, *node.drawingCoord, useAscii, *node.drawing);
        markNodeRoles(graph.roleCanvas, *node.drawing, node.drawingCoord->x, node.drawingCoord->y);
        node.drawn = true;
        const auto [w, h] = getCanvasSize(*node.drawing);
        const DrawingCoord at = *node.drawingCoord;
        // A placeholder holds a frame's room and draws nothing.
        if (!isBlankCanvas(*node.drawing))
            drawn.boxes.push_back({static_cast<std::int64_t>(k), {at, {at.x + w, at.y + h}}});
    }

    // Labels go last, where they cover nothing that must stay readable:
    // the placer learns what every cell holds as it is drawn. It reaches
    // past the canvas by the largest label, which may stand beyond it.
    std::int64_t labelWidth = 0, labelRows = 0;
    for (const AsciiEdge& edge : graph.edges) {
        if (edge.text.empty()) continue;
        labelWidth = std::max(labelWidth, maxLineWidth(edge.text));
        labelRows = std::max(labelRows, lineCount(edge.text));
    }
    const auto [lastColumn, lastRow] = getCanvasSize(graph.canvas);
    LabelPlacer placer(lastColumn + labelWidth + 3, lastRow + labelRows + 3, labelWidth + 2, labelRows + 1);
    for (const auto& box : drawn.boxes) placer.blockRect(box.rect.min, box.rect.max, LabelPlacer::Cell::box);

    // A bundle's shared parts (trunk, junction, fan-in arrow head) are
    // drawn with the first of its edges, once.
    EdgeLayers layers;
    std::set<std::string> bundleKeys;
    const EdgePainter painter(graph);
    auto noEmpty = [](const std::map<std::int64_t, std::int64_t>& sizes) {
        return std::all_of(sizes.begin(), sizes.end(), [](const auto& entry) { return entry.second >= 1; });
    };
    const ParallelEdges parallel = parallelEdges(graph, painter);
    auto drawnBy = [&](std::int64_t x, std::int64_t y, std::int32_t k) {
        if (k < 0) return;
        const auto owner = static_cast<std::size_t>(k);
        if (geometry) drawn.edgeCells[owner].push_back({x, y});
        const std::int32_t line = parallel.lineOwner[owner];
        // Lines without a label share none: where two of them run, the
        // line is neither's own.
        placer.addLine(x, y, line, [&](std::int32_t other) {
            const std::string& text = graph.edges[static_cast<std::size_t>(line)].text;
            return !text.empty() && graph.edges[static_cast<std::size_t>(other)].text == text;
        });
    };
    LineMerger lines(graph.canvas, graph.roleCanvas, useAscii, noEmpty(graph.columnWidth) && noEmpty(graph.rowHeight),
                     drawnBy);
    // An edge drawn exactly as an earlier one between the same ends (its
    // path, style and heads, and a line the placer sees as the same) is
    // drawn once: many such edges would each draw a line as long as all of
    // their labels.
    using Look = std::tuple<std::string, std::int64_t, std::string, std::int64_t, AsciiEdgeStyle, bool, bool,
                            std::optional<std::int64_t>, std::optional<std::int64_t>>;
    std::map<Look, std::size_t> firstDrawn;
    for (std::size_t k = 0; k < graph.edges.size(); ++k) {
        const AsciiEdge& edge = graph.edges[k];
        lines.drawing(static_cast<std::int32_t>(k));
        if (!edge.bundle) {
            const Look look{edge.from.name,     edge.from.index,  edge.to.name,   edge.to.index, edge.style,
                            edge.hasArrowStart, edge.hasArrowEnd, edge.fromFrame, edge.toFrame};
            const auto [first, fresh] = firstDrawn.try_emplace(look, k);
            const AsciiEdge& earlier = graph.edges[first->second];
            if (!fresh && earlier.path == edge.path &&
                (parallel.lineOwner[k] == parallel.lineOwner[first->second] || earlier.text == edge.text)) {
                if (geometry) {
                    drawn.edgeCells[k] = drawn.edgeCells[first->second];
                    for (std::size_t h = 0, count = drawn.heads.size(); h < count; ++h)
                        if (drawn.heads[h].edge == static_cast<std::int64_t>(first->second))
                            drawn.heads.push_back(
                                {static_cast<std::int64_t>(k), drawn.heads[h].atTarget, drawn.heads[h].cell});
                }
                continue;
            }
        }
        if (edge.bundle && edge.pathToJunction) {
            const EdgeBundle& bundle = *edge.bundle;
            ArrowLayers branch = drawBundleEdge(graph, edge, bundle);
            lines.merge(branch.lines);
            layers.corners.push_back(std::move(branch.corners));
            layers.exitTees.push_back(std::move(branch.exitTee));
            const std::string key =
                bundle.type + "-" + bundle.sharedNode.name + "-" + base::formatInteger(bundle.sharedNode.index);
            const std::size_t heads = layers.endArrows.size();
            if (bundleKeys.insert(key).second) {
                TrunkLayers trunk = drawBundleTrunk(graph, bundle);
                lines.merge(trunk.lines);
                layers.corners.push_back(std::move(trunk.corners));
                if (bundle.type == "fan-in") layers.endArrows.push_back(drawFanInArrowHead(graph, bundle));
                layers.junctions.push_back(drawBundleJunction(graph, bundle));
            }
            if (bundle.type == "fan-out" && edge.hasArrowEnd)
                layers.endArrows.push_back(drawFanOutArrowHead(graph, edge));
            // A bundle's one head is recorded with the edge that drew it.
            for (std::size_t h = heads; geometry && h < layers.endArrows.size(); ++h)
                for (const Overlay::Cell& cell : layers.endArrows[h].cells())
                    drawn.heads.push_back({static_cast<std::int64_t>(k), true, {cell.x, cell.y}});
            continue;
        }
        EdgePainter::Pieces pieces = painter.paint(edge, lines);
        lines.flush();
        // A corner is part of its line: where another edge turns onto a
        // line, the junction is theirs together, and a label beside it
        // reads as either's.
        for (const Overlay::Cell& cell : pieces.corners.cells()) drawnBy(cell.x, cell.y, static_cast<std::int32_t>(k));
        // Heads and line cells are only ever read by one who asked for the
        // geometry.
        if (geometry) {
            for (const Overlay::Cell& cell : pieces.endArrowHead.cells())
                drawn.heads.push_back({static_cast<std::int64_t>(k), true, {cell.x, cell.y}});
            for (const Overlay::Cell& cell : pieces.startArrowHead.cells())
                drawn.heads.push_back({static_cast<std::int64_t>(k), false, {cell.x, cell.y}});
            for (const Overlay* piece : {&pieces.exitTee, &pieces.endArrowHead, &pieces.startArrowHead})
                for (const Overlay::Cell& cell : piece->cells()) drawn.edgeCells[k].push_back({cell.x, cell.y});
        }
        layers.exitTees.push_back(std::move(pieces.exitTee));
        layers.endArrows.push_back(std::move(pieces.endArrowHead));
        layers.startArrows.push_back(std::move(pieces.startArrowHead));
        layers.corners.push_back(std::move(pieces.corners));
    }
    const std::pair<const std::vector<Overlay>*, CharRole> order[] = {
        {&layers.corners, CharRole::corner},    {&layers.junctions, CharRole::junction},
        {&layers.endArrows, CharRole::arrow},   {&layers.exitTees, CharRole::junction},
        {&layers.startArrows, CharRole::arrow},
    };
    for (const auto& [layer, role] : order) {
        for (const Overlay& overlay : *layer) mergeOverlayInto(graph.canvas, overlay, useAscii);
        for (const Overlay& overlay : *layer) markOverlayRoles(graph.roleCanvas, overlay, role);
        for (const Overlay& overlay : *layer)
            for (const Overlay::Cell& cell : overlay.cells()) placer.block(cell.x, cell.y, LabelPlacer::Cell::mark);
    }

    // Titles over the edges, as before; the frames' lines are kept from
    // labels only now, so that a frame line an edge crosses stays the
    // frame's too.
    for (std::size_t i = 0; i < graph.subgraphs.size(); ++i) {
        const AsciiSubgraph& s = graph.subgraphs[i];
        if (s.nodes.empty() || s.maxX - s.minX < 1 || s.maxY - s.minY < 1) continue;
        DrawnGeometry::Frame frame{static_cast<std::int64_t>(i), {{s.minX, s.minY}, {s.maxX, s.maxY}}, {}};
        for (std::int64_t x = s.minX; x <= s.maxX; ++x) {
            placer.block(x, s.minY, LabelPlacer::Cell::frame);
            placer.block(x, s.maxY, LabelPlacer::Cell::frame);
        }
        for (std::int64_t y = s.minY; y <= s.maxY; ++y) {
            placer.block(s.minX, y, LabelPlacer::Cell::frame);
            placer.block(s.maxX, y, LabelPlacer::Cell::frame);
        }
        const Overlay title = titleLayer(s, {s.minX, s.minY}, &graph.canvas);
        mergeOverlayInto(graph.canvas, title, useAscii);
        markOverlayRoles(graph.roleCanvas, title, CharRole::text);
        for (const Overlay::Cell& cell : title.cells()) {
            placer.block(cell.x, cell.y, LabelPlacer::Cell::title);
            frame.title.push_back({cell.x, cell.y});
        }
        // The title's rows are the title's across the frame: a label there
        // would read as more of it.
        std::set<std::int64_t> titleRows;
        for (const Overlay::Cell& cell : title.cells()) titleRows.insert(cell.y);
        for (const std::int64_t y : titleRows)
            for (std::int64_t x = s.minX + 1; x < s.maxX; ++x) placer.block(x, y, LabelPlacer::Cell::title);
        drawn.frames.push_back(std::move(frame));
    }

    for (std::size_t k = 0; k < graph.edges.size(); ++k) {
        const AsciiEdge& edge = graph.edges[k];
        if (edge.text.empty() || edge.labelLine.size() < 2 || (edge.bundle && edge.pathToJunction)) continue;
        placeEdgeLabel(graph, painter, placer, static_cast<std::int32_t>(k), parallel, drawn);
    }
    writeLabels(graph, drawn);
    return graph.canvas;
}

void flipGeometryVertically(DrawnGeometry& geometry, std::int64_t rows) {
    auto flip = [rows](DrawingCoord& c) { c.y = rows - 1 - c.y; };
    auto flipRect = [&](DrawnRect& r) {
        flip(r.min);
        flip(r.max);
        std::swap(r.min.y, r.max.y);
    };
    forEachRecordedPlace(geometry, flip, flipRect);
}

Canvas drawSubgraphBox(const AsciiSubgraph& s, const AsciiGraph& graph) {
    if (s.maxX - s.minX < 1 || s.maxY - s.minY < 1) return mkCanvas(0, 0);
    return frameLayer(s, {0, 0}, graph.config.useAscii).toCanvas();
}

std::pair<Canvas, DrawingCoord> drawSubgraphLabel(const AsciiSubgraph& s, const AsciiGraph&) {
    if (s.maxX - s.minX < 1 || s.maxY - s.minY < 1) return {mkCanvas(0, 0), {0, 0}};
    return {titleLayer(s, {0, 0}).toCanvas(), {s.minX, s.minY}};
}

void markRoles(RoleCanvas& roles, const Canvas& canvas, std::int64_t dx, std::int64_t dy, CharRole role) {
    markDrawnCells(roles, canvas, dx, dy, [role](const std::string&) { return role; });
}

void markNodeRoles(RoleCanvas& roles, const Canvas& drawing, std::int64_t dx, std::int64_t dy) {
    const auto& border = NODE_BORDER_CHARS();
    markDrawnCells(roles, drawing, dx, dy, [&border](const std::string& character) {
        return border.contains(character) ? CharRole::border : CharRole::text;
    });
}

Canvas drawMultiBox(const std::vector<std::vector<std::string>>& sections, bool useAscii, std::int64_t padding) {
    const std::int64_t p = std::max<std::int64_t>(padding, 0);
    std::int64_t longest = 0;
    std::int64_t rows = 0;
    for (const auto& section : sections) {
        for (const std::string& line : section) longest = std::max(longest, characterCount(line));
        rows += std::max<std::int64_t>(1, static_cast<std::int64_t>(section.size()));
    }
    const std::int64_t W = longest + 2 * p + 2;
    const std::int64_t H = rows + (sections.empty() ? 0 : static_cast<std::int64_t>(sections.size()) - 1) + 2;
    Canvas canvas = mkCanvas(W - 1, H - 1);
    const std::string horizontal = useAscii ? "-" : "─";
    const std::string vertical = useAscii ? "|" : "│";
    auto at = [&](std::int64_t x, std::int64_t y) -> std::string& {
        return canvas[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
    };
    for (std::int64_t x = 1; x <= W - 2; ++x) at(x, 0) = at(x, H - 1) = horizontal;
    for (std::int64_t y = 1; y <= H - 2; ++y) at(0, y) = at(W - 1, y) = vertical;
    at(0, 0) = useAscii ? "+" : "┌";
    at(W - 1, 0) = useAscii ? "+" : "┐";
    at(0, H - 1) = useAscii ? "+" : "└";
    at(W - 1, H - 1) = useAscii ? "+" : "┘";

    std::int64_t row = 1;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const std::vector<std::string> lines = sections[s].empty() ? std::vector<std::string>{""} : sections[s];
        for (const std::string& line : lines) {
            const auto characters = lineCharacters(line);
            for (std::size_t k = 0; k < characters.size(); ++k)
                at(p + 1 + static_cast<std::int64_t>(k), row) = characters[k];
            ++row;
        }
        if (s + 1 < sections.size()) {
            at(0, row) = useAscii ? "+" : "├";
            at(W - 1, row) = useAscii ? "+" : "┤";
            for (std::int64_t x = 1; x <= W - 2; ++x) at(x, row) = horizontal;
            ++row;
        }
    }
    return canvas;
}

Canvas drawBox(const AsciiNode& node, const AsciiGraph& graph) {
    return drawNodeBoxCanvas(node.gridCoord, node.shape, node.displayLabel, graph.columnWidth, graph.rowHeight,
                             graph.config.useAscii);
}

Canvas drawNode(const AsciiNode& node, const AsciiGraph& graph) {
    return drawBox(node, graph);
}

}  // namespace dravix::ascii
