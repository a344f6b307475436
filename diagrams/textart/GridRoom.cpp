// Room on a laid-out grid for titles, labels and the lines beside frames.
//
// The grid is looked at as the drawing will show it: boxes, frames, titles,
// lines, corners and heads on a raster of canvas cells. Every box stands at
// the centre of its block's first column and is as wide as its first two,
// so widening any other column moves boxes without stretching them; a frame
// follows the boxes at its sides. Something that moves with the centre of a
// column c (its anchor) moves by d when a column left of c widens by d, by
// d / 2 when c itself does and not at all otherwise: a run of free cells
// between two such things grows by d when the widened column lies between
// their anchors.
#include "diagrams/textart/GridRoom.h"

#include "diagrams/textart/GridPositions.h"
#include "diagrams/textart/LabelPlacer.h"
#include "diagrams/textart/MultilineUtils.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace dravix::ascii::grid {

namespace {

using converter::AsciiEdge;
using converter::AsciiGraph;
using converter::AsciiNode;
using converter::AsciiSubgraph;
using types::DrawingCoord;
using types::GridCoord;

// The cells a label looks at for one place it tries, at most, before it
// takes the best it found: the label placer's own bound.
constexpr std::int64_t kWork = 1 << 14;

// What a raster cell holds besides lines.
struct Obstacle {
    enum class Kind : std::uint8_t { box, side, border, title, mark };
    Kind kind = Kind::mark;
    std::int64_t anchor = 0;  // the column whose centre it moves with
    std::int32_t frame = -1;  // the frame of a side, border or title
    int side = 0;             // a side: -1 left, 1 right
};

struct Frame {
    AsciiSubgraph* subgraph = nullptr;
    std::int64_t leftAnchor = 0;
    std::int64_t rightAnchor = 0;
    std::int64_t titleRows = 0;  // the rows under the top border the title takes
};

// A widening asked for: the largest asked for each column and row, and for
// each frame's sides.
struct Requests {
    std::map<std::int64_t, std::int64_t> columns;
    std::map<std::int64_t, std::int64_t> rows;
    std::map<std::int32_t, std::pair<std::int64_t, std::int64_t>> pads;  // left, right
    void column(std::int64_t c, std::int64_t d) {
        if (d > 0) columns[c] = std::max(columns[c], d);
    }
    void row(std::int64_t r, std::int64_t d) {
        if (d > 0) rows[r] = std::max(rows[r], d);
    }
    void pad(std::int32_t frame, int side, std::int64_t p) {
        if (p <= 0) return;
        auto& [left, right] = pads[frame];
        (side < 0 ? left : right) = std::max(side < 0 ? left : right, p);
    }
    bool empty() const { return columns.empty() && rows.empty() && pads.empty(); }
};

class Scene {
public:
    explicit Scene(const AsciiGraph& graph) : graph_(graph), columns_(graph.columnWidth), rows_(graph.rowHeight) {
        collectFrames();
        collectEdges();
        size();
        what_.assign(static_cast<std::size_t>(width_ * height_), -1);
        owner_.assign(what_.size(), -1);
        fillBoxes();
        fillFrames();
        fillEdges();
    }

    void linesAlongFrames(Requests& out) const;
    void titles(Requests& out) const;
    void labels(Requests& out) const;

    const std::vector<Frame>& frames() const { return frames_; }
    const GridPositions& columns() const { return columns_; }
    // Whether a line runs down the middle of the column somewhere.
    bool linesDown(std::int64_t column) const { return linesDown_.contains(column); }

private:
    struct EdgeShape {
        std::vector<DrawingCoord> points;  // the drawn path, ends on their boxes or frames
    };

    void collectFrames();
    void collectEdges();
    void size();
    void fillBoxes();
    void fillFrames();
    void fillEdges();

    bool inside(std::int64_t x, std::int64_t y) const {
        return x >= x0_ && y >= y0_ && x < x0_ + width_ && y < y0_ + height_;
    }
    std::size_t at(std::int64_t x, std::int64_t y) const {
        return static_cast<std::size_t>((y - y0_) * width_ + (x - x0_));
    }
    std::int32_t what(std::int64_t x, std::int64_t y) const { return inside(x, y) ? what_[at(x, y)] : -1; }
    std::int32_t owner(std::int64_t x, std::int64_t y) const { return inside(x, y) ? owner_[at(x, y)] : -1; }
    std::int32_t add(const Obstacle& o) {
        obstacles_.push_back(o);
        return static_cast<std::int32_t>(obstacles_.size() - 1);
    }
    // A cell keeps what it was marked with first.
    void mark(std::int64_t x, std::int64_t y, std::int32_t obstacle) {
        if (inside(x, y) && what_[at(x, y)] == -1) what_[at(x, y)] = obstacle;
    }
    void markRun(std::int64_t xa, std::int64_t xb, std::int64_t y, std::int32_t left, std::int32_t right) {
        const std::int64_t middle = xa + (xb - xa) / 2;
        for (std::int64_t x = xa; x <= xb; ++x) mark(x, y, x <= middle ? left : right);
    }
    bool sameText(std::int32_t a, std::int32_t b) const {
        return graph_.edges[static_cast<std::size_t>(a)]->text == graph_.edges[static_cast<std::size_t>(b)]->text;
    }
    // Whether a label of `edge` on the cell would cover something.
    bool blockedFor(std::int32_t edge, std::int64_t x, std::int64_t y) const {
        if (!inside(x, y)) return false;
        if (what_[at(x, y)] != -1) return true;
        const std::int32_t o = owner_[at(x, y)];
        return o == -2 || (o >= 0 && o != edge && !sameText(o, edge));
    }
    // The obstacle a run of free cells ends at: what the cell holds, or the
    // line there, which moves with its own column.
    Obstacle obstacleAt(std::int64_t x, std::int64_t y) const {
        const std::int32_t w = what(x, y);
        if (w >= 0) return obstacles_[static_cast<std::size_t>(w)];
        return Obstacle{Obstacle::Kind::mark, columns_.cellAt(x), -1, 0};
    }
    bool good(std::int32_t edge, const std::vector<std::int64_t>& widths, const std::vector<DrawingCoord>& origins,
              std::int64_t& work) const;
    bool fits(std::int32_t edge, const std::vector<std::int64_t>& widths) const;
    void grow(std::int32_t edge, std::int64_t y, std::int64_t from, std::int64_t to, std::int64_t need,
              Requests& out) const;
    void growRun(const Obstacle& left, const Obstacle& right, std::int64_t start, std::int64_t deficit,
                 std::optional<std::pair<std::int64_t, Requests>>& best) const;

    const AsciiGraph& graph_;
    GridPositions columns_;
    GridPositions rows_;
    std::vector<Frame> frames_;
    std::vector<EdgeShape> edges_;
    std::set<std::int64_t> linesDown_;
    std::int64_t x0_ = 0, y0_ = 0, width_ = 1, height_ = 1;
    std::vector<std::int32_t> what_;   // an obstacle's index, -1 none
    std::vector<std::int32_t> owner_;  // the edge whose line runs there, -1 none, -2 several
    std::vector<Obstacle> obstacles_;
};

bool framed(const AsciiSubgraph& s) {
    return !s.nodes.empty() && s.maxX > s.minX && s.maxY > s.minY;
}

void Scene::collectFrames() {
    // Subgraphs are listed parents first: from the end, a frame's nested
    // frames are known before it.
    std::unordered_map<const AsciiSubgraph*, std::pair<std::int64_t, std::int64_t>> anchors;
    for (auto it = graph_.subgraphs.rbegin(); it != graph_.subgraphs.rend(); ++it) {
        const AsciiSubgraph& s = **it;
        if (!framed(s)) continue;
        std::optional<std::pair<std::int64_t, std::int64_t>> left, right;  // position, anchor
        auto take = [&](std::int64_t l, std::int64_t la, std::int64_t r, std::int64_t ra) {
            if (!left || l < left->first) left = {l, la};
            if (!right || r > right->first) right = {r, ra};
        };
        for (const auto& child : s.children) {
            auto found = anchors.find(child.get());
            if (found == anchors.end()) continue;
            take(child->minX, found->second.first, child->maxX, found->second.second);
        }
        for (const auto& node : s.nodes) {
            if (!node->drawingCoord || !node->drawing || node->drawing->empty() || !node->gridCoord) continue;
            const auto w = static_cast<std::int64_t>(node->drawing->size());
            take(node->drawingCoord->x, node->gridCoord->x, node->drawingCoord->x + w - 1, node->gridCoord->x);
        }
        if (!left) continue;
        anchors.emplace(&s, std::make_pair(left->second, right->second));
    }
    for (const auto& s : graph_.subgraphs) {
        auto found = anchors.find(s.get());
        if (found == anchors.end()) continue;
        const auto titleRows =
            std::min<std::int64_t>(static_cast<std::int64_t>(splitLines(s->name).size()), s->maxY - s->minY - 1);
        frames_.push_back({s.get(), found->second.first, found->second.second, titleRows});
    }
}

void Scene::collectEdges() {
    auto point = [&](GridCoord cell) { return DrawingCoord{columns_.centre(cell.x), rows_.centre(cell.y)}; };
    // A path's end on its box's right or bottom side stands on that border;
    // on a frame, on the frame's side.
    auto end = [&](const AsciiEdge& edge, bool start) {
        const GridCoord cell = start ? edge.path.front() : edge.path.back();
        DrawingCoord p = point(cell);
        const auto& frame = start ? edge.fromFrame : edge.toFrame;
        const types::Direction side = start ? edge.startDir : edge.endDir;
        if (frame) {
            if (side == types::Left) p.x = frame->minX;
            if (side == types::Right) p.x = frame->maxX;
            if (side == types::Up) p.y = frame->minY;
            if (side == types::Down) p.y = frame->maxY;
            return p;
        }
        const AsciiNode& node = start ? *edge.from : *edge.to;
        if (!node.gridCoord || !node.drawingCoord || !node.drawing || node.drawing->empty()) return p;
        const GridCoord g = *node.gridCoord;
        if (cell.x < g.x || cell.x > g.x + 2 || cell.y < g.y || cell.y > g.y + 2) return p;
        if (cell.x == g.x + 2) p.x = node.drawingCoord->x + static_cast<std::int64_t>(node.drawing->size()) - 1;
        if (cell.y == g.y + 2) p.y = node.drawingCoord->y + static_cast<std::int64_t>(node.drawing->front().size()) - 1;
        return p;
    };
    for (const auto& edge : graph_.edges) {
        EdgeShape shape;
        for (std::size_t i = 1; i < edge->path.size(); ++i)
            if (edge->path[i].x == edge->path[i - 1].x && edge->path[i].y != edge->path[i - 1].y)
                linesDown_.insert(edge->path[i].x);
        for (const GridCoord& cell : edge->path) shape.points.push_back(point(cell));
        if (!shape.points.empty()) {
            shape.points.front() = end(*edge, true);
            shape.points.back() = end(*edge, false);
        }
        edges_.push_back(std::move(shape));
    }
}

void Scene::size() {
    std::int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    auto cover = [&](std::int64_t x, std::int64_t y) {
        minX = std::min(minX, x), minY = std::min(minY, y);
        maxX = std::max(maxX, x), maxY = std::max(maxY, y);
    };
    for (const auto& node : graph_.nodes) {
        if (!node->drawingCoord || !node->drawing || node->drawing->empty()) continue;
        cover(node->drawingCoord->x, node->drawingCoord->y);
        cover(node->drawingCoord->x + static_cast<std::int64_t>(node->drawing->size()),
              node->drawingCoord->y + static_cast<std::int64_t>(node->drawing->front().size()));
    }
    for (const Frame& f : frames_) {
        cover(f.subgraph->minX, f.subgraph->minY);
        cover(f.subgraph->maxX, f.subgraph->maxY);
    }
    for (const EdgeShape& e : edges_)
        for (const DrawingCoord& p : e.points) cover(p.x, p.y);
    // Beyond the drawing nothing stands: a label may go there, and the
    // drawing moves over to take it in.
    x0_ = minX - 1;
    y0_ = minY - 1;
    width_ = maxX + 2 - x0_;
    height_ = maxY + 2 - y0_;
}

void Scene::fillBoxes() {
    for (const auto& node : graph_.nodes) {
        if (!node->drawingCoord || !node->drawing || node->drawing->empty() || !node->gridCoord) continue;
        // A placeholder holds its frame's room and shows nothing.
        if (node->placeholder) continue;
        const std::int32_t box = add({Obstacle::Kind::box, node->gridCoord->x, -1, 0});
        const auto w = static_cast<std::int64_t>(node->drawing->size());
        const auto h = static_cast<std::int64_t>(node->drawing->front().size());
        for (std::int64_t y = node->drawingCoord->y; y < node->drawingCoord->y + h; ++y)
            for (std::int64_t x = node->drawingCoord->x; x < node->drawingCoord->x + w; ++x) mark(x, y, box);
    }
}

void Scene::fillFrames() {
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        const Frame& f = frames_[i];
        const AsciiSubgraph& s = *f.subgraph;
        const auto index = static_cast<std::int32_t>(i);
        const std::int32_t left = add({Obstacle::Kind::side, f.leftAnchor, index, -1});
        const std::int32_t right = add({Obstacle::Kind::side, f.rightAnchor, index, 1});
        for (std::int64_t y = s.minY + 1; y < s.maxY; ++y) {
            mark(s.minX, y, left);
            mark(s.maxX, y, right);
        }
        const std::int32_t borderLeft = add({Obstacle::Kind::border, f.leftAnchor, index, 0});
        const std::int32_t borderRight = add({Obstacle::Kind::border, f.rightAnchor, index, 0});
        markRun(s.minX, s.maxX, s.minY, borderLeft, borderRight);
        markRun(s.minX, s.maxX, s.maxY, borderLeft, borderRight);
        // The title's rows are the title's across the frame: a label there
        // would read as more of it.
        const std::int32_t titleLeft = add({Obstacle::Kind::title, f.leftAnchor, index, 0});
        const std::int32_t titleRight = add({Obstacle::Kind::title, f.rightAnchor, index, 0});
        for (std::int64_t r = 1; r <= f.titleRows; ++r)
            markRun(s.minX + 1, s.maxX - 1, s.minY + r, titleLeft, titleRight);
    }
}

void Scene::fillEdges() {
    for (std::size_t k = 0; k < edges_.size(); ++k) {
        const auto edge = static_cast<std::int32_t>(k);
        const auto& points = edges_[k].points;
        for (std::size_t i = 1; i < points.size(); ++i) {
            const DrawingCoord a = points[i - 1];
            const DrawingCoord b = points[i];
            if (a.x != b.x && a.y != b.y) continue;
            const std::int64_t dx = (b.x > a.x) - (b.x < a.x);
            const std::int64_t dy = (b.y > a.y) - (b.y < a.y);
            for (DrawingCoord c = a;; c = {c.x + dx, c.y + dy}) {
                if (inside(c.x, c.y)) {
                    std::int32_t& o = owner_[at(c.x, c.y)];
                    if (o == -1)
                        o = edge;
                    else if (o >= 0 && o != edge && !sameText(o, edge))
                        o = -2;
                }
                if (c == b) break;
            }
        }
        // Corners, and the heads just outside the ends, are marks.
        for (std::size_t i = 1; i + 1 < points.size(); ++i)
            mark(points[i].x, points[i].y, add({Obstacle::Kind::mark, columns_.cellAt(points[i].x), -1, 0}));
        const AsciiEdge& e = *graph_.edges[k];
        auto head = [&](DrawingCoord endPoint, DrawingCoord towards) {
            const DrawingCoord c{endPoint.x + ((towards.x > endPoint.x) - (towards.x < endPoint.x)),
                                 endPoint.y + ((towards.y > endPoint.y) - (towards.y < endPoint.y))};
            mark(c.x, c.y, add({Obstacle::Kind::mark, columns_.cellAt(c.x), -1, 0}));
        };
        if (points.size() >= 2 && e.hasArrowEnd) head(points.back(), points[points.size() - 2]);
        if (points.size() >= 2 && e.hasArrowStart) head(points.front(), points[1]);
    }
}

// A line that runs on a frame's side or right beside it, for two cells or
// more, reads as the frame's own line: the column (or row) the line runs in
// widens until a blank stands between them. A line in a column that holds a
// box's text leaves it as it is, but the frame it runs inside widens off it.
void Scene::linesAlongFrames(Requests& out) const {
    for (std::size_t k = 0; k < edges_.size(); ++k) {
        const auto& points = edges_[k].points;
        const auto& path = graph_.edges[k]->path;
        for (std::size_t i = 1; i < points.size() && i < path.size(); ++i) {
            const DrawingCoord a = points[i - 1];
            const DrawingCoord b = points[i];
            const bool vertical = a.x == b.x && a.y != b.y;
            const bool horizontal = a.y == b.y && a.x != b.x;
            if (!vertical && !horizontal) continue;
            // Frame by frame, the nearest distance and how many cells ran along.
            std::map<std::pair<std::int32_t, int>, std::pair<std::int64_t, std::int64_t>> along;
            const std::int64_t from = vertical ? std::min(a.y, b.y) : std::min(a.x, b.x);
            const std::int64_t to = vertical ? std::max(a.y, b.y) : std::max(a.x, b.x);
            for (std::int64_t t = from + 1; t < to; ++t) {
                for (const std::int64_t d : {0, -1, 1}) {
                    const std::int64_t x = vertical ? a.x + d : t;
                    const std::int64_t y = vertical ? t : a.y + d;
                    const std::int32_t w = what(x, y);
                    if (w < 0) continue;
                    const Obstacle& o = obstacles_[static_cast<std::size_t>(w)];
                    if (vertical ? o.kind != Obstacle::Kind::side : o.kind != Obstacle::Kind::border) continue;
                    auto& [nearest, count] = along.try_emplace({o.frame, vertical ? o.side : 0}, 2, 0).first->second;
                    nearest = std::min(nearest, std::abs(d));
                    ++count;
                }
            }
            for (const auto& [key, found] : along) {
                const auto [nearest, count] = found;
                if (count < 2) continue;
                const std::int64_t cell = vertical ? path[i].x : path[i].y;
                if (holdsNoBoxText(cell)) {
                    if (vertical)
                        out.column(cell, 2 * (2 - nearest));
                    else
                        out.row(cell, 2 * (2 - nearest));
                    continue;
                }
                if (!vertical) continue;
                const AsciiSubgraph& s = *frames_[static_cast<std::size_t>(key.first)].subgraph;
                const int side = key.second;
                const std::int64_t into = side < 0 ? a.x - s.minX : s.maxX - a.x;
                if (into >= 0) out.pad(key.first, side, 2 - into);
            }
        }
    }
}

// A title needs its widest line between the frame's sides with a blank
// between it and every line that crosses its rows: the frame widens by what
// it lacks, on both sides alike when no line crosses, else on the side that
// needs less.
void Scene::titles(Requests& out) const {
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        const Frame& f = frames_[i];
        const AsciiSubgraph& s = *f.subgraph;
        std::int64_t n = 0;
        for (const std::string& line : splitLines(s.name)) n = std::max(n, characterCount(line));
        if (n == 0 || f.titleRows < 1) continue;
        const std::int64_t w = s.maxX - s.minX;
        // The crossings, as columns of the frame (its left side is 0).
        std::vector<std::int64_t> crossings;
        for (std::int64_t col = 1; col < w; ++col)
            for (std::int64_t r = 1; r <= f.titleRows; ++r)
                if (owner(s.minX + col, s.minY + r) != -1) {
                    crossings.push_back(col);
                    break;
                }
        const auto index = static_cast<std::int32_t>(i);
        if (crossings.empty()) {
            const std::int64_t lack = n - (w - 1);
            if (lack <= 0) continue;
            out.pad(index, -1, lack / 2);
            out.pad(index, 1, lack - lack / 2);
            continue;
        }
        // Room with a blank either side: between two crossings, or between a
        // crossing and a side.
        bool room = crossings.front() - 1 >= n + 2 || w - crossings.back() - 1 >= n + 2;
        for (std::size_t c = 1; !room && c < crossings.size(); ++c) room = crossings[c] - crossings[c - 1] - 1 >= n + 2;
        if (room) continue;
        const std::int64_t left = n + 3 - crossings.front();
        const std::int64_t right = crossings.back() + 3 + n - w;
        if (right <= left)
            out.pad(index, 1, right);
        else
            out.pad(index, -1, left);
    }
}

bool Scene::good(std::int32_t edge, const std::vector<std::int64_t>& widths, const std::vector<DrawingCoord>& origins,
                 std::int64_t& work) const {
    for (std::size_t i = 0; i < origins.size() && i < widths.size(); ++i) {
        const auto [x0, y] = origins[i];
        const std::int64_t n = widths[i];
        work += n + 2;
        if (n == 0) continue;
        for (std::int64_t x = x0; x < x0 + n; ++x)
            if (blockedFor(edge, x, y)) return false;
        if (what(x0 - 1, y) != -1 || what(x0 + n, y) != -1) return false;
    }
    return true;
}

// Whether the label finds a place where it covers nothing and touches
// nothing a reader needs, on or beside a straight stretch of its line, as
// the label placer looks for one: the chosen stretch first, then the others.
bool Scene::fits(std::int32_t edge, const std::vector<std::int64_t>& widths) const {
    const AsciiEdge& e = *graph_.edges[static_cast<std::size_t>(edge)];
    const auto& points = edges_[static_cast<std::size_t>(edge)].points;
    std::vector<std::pair<DrawingCoord, DrawingCoord>> stretches;
    auto pointOf = [&](GridCoord cell) {
        DrawingCoord p{columns_.centre(cell.x), rows_.centre(cell.y)};
        if (!e.path.empty() && cell == e.path.front() && !points.empty()) p = points.front();
        if (!e.path.empty() && cell == e.path.back() && !points.empty()) p = points.back();
        return p;
    };
    stretches.emplace_back(pointOf(e.labelLine[0]), pointOf(e.labelLine[1]));
    for (std::size_t i = 1; i < points.size(); ++i) stretches.emplace_back(points[i - 1], points[i]);
    std::int64_t work = 0;
    for (const auto& [a, b] : stretches) {
        const LabelPlacer::Stretch stretch{a, b};
        const auto span = LabelPlacer::spanOf(stretch);
        if (!span) continue;
        for (std::int64_t at = span->lo; at <= span->hi && work < kWork; ++at) {
            for (int kind = 0; kind < 3; ++kind) {
                const auto origins = LabelPlacer::originsAt(stretch, *span, at, kind, widths);
                if (origins && good(edge, widths, *origins, work)) return true;
            }
        }
        if (work >= kWork) return true;  // as far as the placer looks
    }
    return false;
}

// The cheapest widening that gives the run of free cells starting at
// `start`, between the obstacles `left` and `right`, `deficit` more cells: a
// column that holds no text between their anchors, or the side of a frame
// the run lies inside (which widens the column the side stands in twice as
// much, so that what stands beyond it keeps its distance).
void Scene::growRun(const Obstacle& left, const Obstacle& right, std::int64_t start, std::int64_t deficit,
                    std::optional<std::pair<std::int64_t, Requests>>& best) const {
    if (deficit <= 0) return;
    auto move = [](std::int64_t anchor, std::int64_t c) { return anchor > c ? 2 : anchor == c ? 1 : 0; };
    const std::int64_t lo = std::min(left.anchor, right.anchor);
    const std::int64_t hi = std::max(left.anchor, right.anchor);
    for (std::int64_t c = lo; c <= hi; ++c) {
        if (!holdsNoBoxText(c)) continue;
        const std::int64_t halves = move(right.anchor, c) - move(left.anchor, c);
        if (halves <= 0) continue;
        const std::int64_t d = (2 * deficit + halves - 1) / halves;
        if (best && best->first <= d) continue;
        Requests r;
        r.column(c, d);
        best.emplace(d, std::move(r));
    }
    auto pad = [&](const Obstacle& o, int side) {
        if (o.kind != Obstacle::Kind::side || o.side != side) return;
        const AsciiSubgraph& s = *frames_[static_cast<std::size_t>(o.frame)].subgraph;
        if (start <= s.minX || start >= s.maxX) return;
        if (best && best->first <= 2 * deficit) return;
        Requests r;
        r.pad(o.frame, side, deficit);
        best.emplace(2 * deficit, std::move(r));
    };
    pad(right, 1);
    pad(left, -1);
}

// Room for a label of `width` on row y between the cells from and to (the
// ends excluded): each run of free cells there could grow; the one that
// needs the least widening does.
void Scene::grow(std::int32_t edge, std::int64_t y, std::int64_t from, std::int64_t to, std::int64_t need,
                 Requests& out) const {
    std::optional<std::pair<std::int64_t, Requests>> best;
    std::int64_t runStart = from + 1;
    for (std::int64_t x = from + 1; x <= to; ++x) {
        if (x < to && !blockedFor(edge, x, y)) continue;
        const std::int64_t length = x - runStart;
        if (length >= 0) growRun(obstacleAt(runStart - 1, y), obstacleAt(x, y), runStart, need - length, best);
        runStart = x + 1;
    }
    if (!best) return;
    for (const auto& [c, d] : best->second.columns) out.column(c, d);
    for (const auto& [f, p] : best->second.pads) {
        out.pad(f, -1, p.first);
        out.pad(f, 1, p.second);
    }
}

// A label that finds no clear place on or beside its line gets room by its
// chosen stretch: along a row, room on the row for itself and a blank either
// side; down a column, room beside the line on the side that needs less.
void Scene::labels(Requests& out) const {
    for (std::size_t k = 0; k < graph_.edges.size(); ++k) {
        const AsciiEdge& e = *graph_.edges[k];
        if (e.text.empty() || e.labelLine.size() < 2 || e.path.empty()) continue;
        const auto edge = static_cast<std::int32_t>(k);
        std::vector<std::int64_t> widths;
        for (const std::string& line : splitLines(e.text)) widths.push_back(characterCount(line));
        if (fits(edge, widths)) continue;
        const std::int64_t width = *std::max_element(widths.begin(), widths.end());
        const auto& points = edges_[k].points;
        auto pointOf = [&](GridCoord cell) {
            DrawingCoord p{columns_.centre(cell.x), rows_.centre(cell.y)};
            if (cell == e.path.front()) p = points.front();
            if (cell == e.path.back()) p = points.back();
            return p;
        };
        const DrawingCoord a = pointOf(e.labelLine[0]);
        const DrawingCoord b = pointOf(e.labelLine[1]);
        if (a.y == b.y) {
            grow(edge, a.y, std::min(a.x, b.x), std::max(a.x, b.x), width + 2, out);
            continue;
        }
        if (a.x != b.x) continue;
        // Beside the line: the row that leaves the most room on either side.
        std::optional<std::pair<std::int64_t, std::pair<std::int64_t, int>>> widest;  // room, row and side
        for (std::int64_t y = std::min(a.y, b.y) + 1; y < std::max(a.y, b.y); ++y) {
            for (const int side : {1, -1}) {
                std::int64_t x = a.x + side;
                while (std::abs(x - a.x) <= width + 3 && !blockedFor(edge, x, y)) x += side;
                const std::int64_t room = std::abs(x - a.x) - 1;
                if (!widest || room > widest->first) widest = {room, {y, side}};
            }
        }
        if (!widest) continue;
        const auto [y, side] = widest->second;
        const std::int64_t end = a.x + side * (widest->first + 1);
        grow(edge, y, std::min(a.x, end), std::max(a.x, end), width + 2, out);
    }
}

void apply(AsciiGraph& graph, const Scene& scene, const Requests& requests) {
    const GridPositions& columns = scene.columns();
    for (const auto& [index, pads] : requests.pads) {
        AsciiSubgraph& s = *scene.frames()[static_cast<std::size_t>(index)].subgraph;
        // The column the side stands in widens with it, so that what stands
        // beyond keeps its distance. A line down the column's middle moves
        // half as far as the column widens: where it runs beyond the side,
        // the column widens enough to keep a blank between them.
        auto widenAt = [&](std::int64_t x, std::int64_t by, int side) {
            const std::int64_t c = columns.cellAt(x);
            if (!holdsNoBoxText(c) || !graph.columnWidth.contains(c)) return;
            std::int64_t width = by;
            const std::int64_t beyond = side * (columns.centre(c) - x);
            if (scene.linesDown(c) && beyond > 0) width = std::max(width, 2 * (by + 2 - beyond));
            graph.columnWidth[c] += width;
        };
        if (pads.first > 0) {
            widenAt(s.minX, pads.first, -1);
            s.padLeft += pads.first;
        }
        if (pads.second > 0) {
            widenAt(s.maxX, pads.second, 1);
            s.padRight += pads.second;
        }
    }
    for (const auto& [c, d] : requests.columns) graph.columnWidth[c] += d;
    for (const auto& [r, d] : requests.rows) graph.rowHeight[r] += d;
}

}  // namespace

bool holdsNoBoxText(std::int64_t cell) {
    return ((cell % 4) + 4) % 4 >= 2;
}

bool makeRoom(AsciiGraph& graph) {
    const Scene scene(graph);
    Requests requests;
    scene.linesAlongFrames(requests);
    scene.titles(requests);
    scene.labels(requests);
    if (requests.empty()) return false;
    apply(graph, scene, requests);
    return true;
}

}  // namespace dravix::ascii::grid
