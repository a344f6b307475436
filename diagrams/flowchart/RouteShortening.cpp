#include "diagrams/flowchart/RouteShortening.h"

#include "diagrams/flowchart/LabelClearance.h"
#include "diagrams/flowchart/NodeSizes.h"
#include "diagrams/flowchart/RouteClearance.h"
#include "diagrams/flowchart/RouteShape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace dravix::layout {

namespace {

using Point = PositionedPointPayload;
using Route = std::vector<Point>;

// How far off a box, a frame line or a label a new route runs beside it: the
// engine's own gap between lines and nodes.
constexpr double besideGap = 12;
// A turn costs a few points of length, so the shortest route does not
// staircase; a crossing costs about a layer's gap, so it goes round another
// line where that is barely longer. A route that crosses more lines than the
// old one is looked for again with crossings costing more than any length.
constexpr double turnCost = 8;
constexpr double crossingCost = 48;
constexpr double crossingAvoided = 1e6;
// A new route replaces the old one only when it saves at least leastSaving
// and a tenth of the old length, or two layers' gap on a long route: a few
// points are not worth a route the engine did not make.
constexpr double leastSaving = 24;
constexpr double leastShare = 0.05;
constexpr double enoughSaving = 48;

double worthSaving(double length) {
    return std::max(leastSaving, std::min(leastShare * length, enoughSaving));
}
// Only a route that spends more than this beyond the way between its boxes
// (two layers' gap) is looked at: the searches cost time, and below it the
// engine's route only takes a step or two.
constexpr double worthLooking = 48;

// A grid point taken from the search's queue costs about as much as ten
// things looked at while setting a search up (boxes, line pieces, grid
// lines), the unit of the budget.
constexpr std::size_t expansionWork = 10;
// Grid points one edge's search may have; an edge in a denser part of a
// large diagram keeps its route. A state is a grid point, the direction it
// was reached in and whether the route has passed under its label.
constexpr std::size_t gridLimit = 10'000;
constexpr std::size_t maxStates = gridLimit * 8;
// How near another line's end at the same node a new route may end.
constexpr double endSpacing = 10;
// What a route pays for leaving or reaching a box on a side that does not
// face the other end (two layers' gap): a line into the top of the next box
// reads as the flow, one into its far side only where it saves the way
// round.
constexpr double sideCost = 96;
// What a route pays for leaving its box on a side where another edge's head
// stands: more than a side not facing, so that it leaves by a free side
// where one would do, and the head does not read as coming out of it.
constexpr double headSideCost = sideCost + 2 * turnCost;
// Between places equally short, the one nearer the middle of its side: a
// twentieth of a point for each point off it.
constexpr double offMiddleCost = 0.05;
// How far a new route keeps off what it passes: further than the clearance
// asks of a mended route (4 off a node, 6 off a frame line, 3 off another
// line), so that it reads as passing by; off its own ends' boxes it turns no
// nearer than the engine does. Off another edge's pill it keeps as far as a
// pill keeps off other lines' ends and turns, so that it does not turn or end
// where the pill would read as its label.
constexpr double nodeGap = 8;
constexpr double ownBoxGap = besideGap - 0.5;
constexpr double frameLineGap = 8;
constexpr double otherLineGap = 6;
constexpr double labelGap = pillMarkGap;

// Directions of travel: right, left, down, up.
constexpr int stepX[4] = {1, -1, 0, 0};
constexpr int stepY[4] = {0, 0, 1, -1};

int reverse(int direction) {
    return direction ^ 1;
}

bool flat(Point a, Point b) {
    return std::abs(a.y - b.y) < 0.01 && std::abs(a.x - b.x) > 0.01;
}

bool upright(Point a, Point b) {
    return std::abs(a.x - b.x) < 0.01 && std::abs(a.y - b.y) > 0.01;
}

double routeLength(const Route& route) {
    double length = 0;
    for (std::size_t k = 1; k < route.size(); ++k)
        length += std::hypot(route[k].x - route[k - 1].x, route[k].y - route[k - 1].y);
    return length;
}

// Left, top, right, bottom.
struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

Box boxOf(double x, double y, double width, double height) {
    return {x, y, x + width, y + height};
}

// A box of the size centred at p, as a label's pill stands round its place.
Box centredOn(Point p, const BoxSize& size) {
    return boxOf(p.x - size.width / 2, p.y - size.height / 2, size.width, size.height);
}

Box grown(const Box& b, double by) {
    return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by};
}

bool meets(const Box& a, const Box& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

bool strictlyInside(Point p, const Box& b) {
    return p.x > b.x0 && p.x < b.x1 && p.y > b.y0 && p.y < b.y1;
}

bool inside(const Box& inner, const Box& outer) {
    return inner.x0 >= outer.x0 - 0.5 && inner.x1 <= outer.x1 + 0.5 && inner.y0 >= outer.y0 - 0.5 &&
           inner.y1 <= outer.y1 + 0.5;
}

// The length of the shortest square route between two boxes, whatever lies
// between them.
double gapBetween(const Box& a, const Box& b) {
    return std::max({0.0, b.x0 - a.x1, a.x0 - b.x1}) + std::max({0.0, b.y0 - a.y1, a.y0 - b.y1});
}

double distanceToSegment(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y, length = dx * dx + dy * dy;
    const double t = length == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

struct Interval {
    double low = 0, high = 0;
};

// Stretches of the grid's lines (its rows, or its columns) a route may not
// run along: gathered in any order, then sorted and merged line by line into
// one array.
class Stretches {
public:
    void reset(std::size_t lines) {
        lines_ = lines;
        pending_.clear();
    }
    void add(std::size_t line, double low, double high) { pending_.push_back({line, {low, high}}); }
    void finish() {
        std::sort(pending_.begin(), pending_.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : a.second.low < b.second.low;
        });
        merged_.clear();
        offsets_.assign(lines_ + 1, 0);
        std::size_t line = 0;
        for (const auto& [at, stretch] : pending_) {
            while (line < at) offsets_[++line] = merged_.size();
            if (merged_.size() > offsets_[line] && stretch.low <= merged_.back().high) {
                merged_.back().high = std::max(merged_.back().high, stretch.high);
            } else {
                merged_.push_back(stretch);
            }
        }
        while (line < lines_) offsets_[++line] = merged_.size();
    }
    // Whether the run from a to b (a < b) along the line shares more than
    // half a point with a stretch.
    bool blocks(std::size_t line, double a, double b) const {
        const auto [first, last] = range(line);
        auto it = std::upper_bound(first, last, a + 0.5, [](double v, const Interval& i) { return v < i.high; });
        for (; it != last && it->low < b - 0.5; ++it) {
            if (std::min(it->high, b) - std::max(it->low, a) > 0.5) return true;
        }
        return false;
    }
    // Whether v lies in a stretch of the line.
    bool holds(std::size_t line, double v) const {
        const auto [first, last] = range(line);
        auto it = std::upper_bound(first, last, v, [](double x, const Interval& i) { return x < i.high; });
        return it != last && it->low <= v;
    }

private:
    using Iterator = std::vector<Interval>::const_iterator;
    std::pair<Iterator, Iterator> range(std::size_t line) const {
        return {merged_.begin() + static_cast<std::ptrdiff_t>(offsets_[line]),
                merged_.begin() + static_cast<std::ptrdiff_t>(offsets_[line + 1])};
    }

    std::size_t lines_ = 0;
    std::vector<std::pair<std::size_t, Interval>> pending_;
    std::vector<Interval> merged_;
    std::vector<std::size_t> offsets_;
};

// Where other lines cross the grid's lines, sorted line by line.
class Crossings {
public:
    void reset(std::size_t lines) {
        lines_ = lines;
        pending_.clear();
    }
    void add(std::size_t line, double at) { pending_.emplace_back(line, at); }
    void finish() {
        std::sort(pending_.begin(), pending_.end());
        offsets_.assign(lines_ + 1, 0);
        for (const auto& [line, at] : pending_) ++offsets_[line + 1];
        for (std::size_t i = 1; i <= lines_; ++i) offsets_[i] += offsets_[i - 1];
    }
    // How many lie in (a, b] on the line.
    std::size_t count(std::size_t line, double a, double b) const {
        const auto first = pending_.begin() + static_cast<std::ptrdiff_t>(offsets_[line]);
        const auto last = pending_.begin() + static_cast<std::ptrdiff_t>(offsets_[line + 1]);
        auto after = [&](double v) {
            return std::upper_bound(first, last, v, [](double x, const auto& c) { return x < c.second; });
        };
        return static_cast<std::size_t>(after(b) - after(a));
    }

private:
    std::size_t lines_ = 0;
    std::vector<std::pair<std::size_t, double>> pending_;
    std::vector<std::size_t> offsets_;
};

// The search's tables, kept from one search to the next: a state's entries
// count only when stamped with the current search. They are made once, for
// the largest grid, and only the pages a search touches are ever written:
// the stamps start as zero pages, the rest is written before it is read.
struct Workspace {
    std::unique_ptr<double[]> cost;
    std::unique_ptr<std::uint32_t[]> from;
    std::unique_ptr<std::uint32_t[], void (*)(void*)> stamp{nullptr, std::free};
    std::uint32_t search = 0;
    Stretches rows, columns, rowsNear, columnsNear, sourceRows, sourceColumns, targetRows, targetColumns;
    Crossings rowCrossings, columnCrossings;
    std::vector<std::int8_t> turns;
    // Per grid point and direction: the crossings of the move there, -1 for
    // a move not allowed, -2 not yet known.
    std::vector<std::int16_t> moves;
    // The grid points where a route may not turn whatever lies near: an end's
    // places and the label's centre.
    std::vector<std::uint8_t> fixedPoints;
    // The open states: estimated total, cost so far, state; the least
    // estimate first, ties by state, so the search is the same every time.
    struct Open {
        double estimate = 0, cost = 0;
        std::uint32_t state = 0;
        bool operator<(const Open& other) const {
            return estimate != other.estimate ? estimate > other.estimate : state > other.state;
        }
    };
    std::vector<Open> open;

    // A search over at most maxStates states begins; false when there is no
    // memory for its tables.
    bool begin() {
        if (!stamp) {
            stamp.reset(static_cast<std::uint32_t*>(std::calloc(maxStates, sizeof(std::uint32_t))));
            if (!stamp) return false;
            cost = std::make_unique_for_overwrite<double[]>(maxStates);
            from = std::make_unique_for_overwrite<std::uint32_t[]>(maxStates);
        }
        ++search;  // fewer searches than 2^32 fit in any budget
        return true;
    }
    double costOf(std::uint32_t s) const {
        return stamp[s] == search ? cost[s] : std::numeric_limits<double>::infinity();
    }
    void set(std::uint32_t s, double c, std::uint32_t before) {
        stamp[s] = search;
        cost[s] = c;
        from[s] = before;
    }
};

// A place on an end's outline, with the direction leaving the box (which
// names the side) and what ending there costs.
struct Anchor {
    Point at;
    int out = 0;
    double cost = 0;
};

// Shapes whose top and bottom take an upright line anywhere: drawn to the
// whole box, or clipped along the line (diamonds, hexagons). Round shapes are
// clipped towards their centre, which keeps only a line through the middle
// of a side straight.
bool takesLinesAnywhere(const std::string& shape) {
    return shape == "rectangle" || shape == "rounded" || shape == "stadium" || shape == "subroutine" ||
           shape == "diamond" || shape == "hexagon";
}

// The places on a node's outline a route may end: the middle of each side;
// on the top and bottom of a node that takes upright lines anywhere, also
// every place in `xs` 8 or more in from the corners (past a stadium's round
// ends); on the sides of a plain box, every place in `ys` likewise. A side
// faces the other end's box when that box lies wholly beyond it; ending on
// another costs sideCost. The ends lie on the outline, where clipping would
// put them, so a route's length is the length drawn.
std::vector<Anchor> anchorsOf(const PositionedNodePayload& n, const Box& other, const std::vector<double>& xs,
                              const std::vector<double>& ys) {
    const double cx = n.x + n.width / 2, cy = n.y + n.height / 2;
    const double hw = n.width / 2, hh = n.height / 2;
    std::vector<double> along{cx}, across{cy};
    if (takesLinesAnywhere(n.shape)) {
        const double margin = std::max(8.0, n.shape == "stadium" ? hh : 0.0);
        for (double x : xs) {
            if (x >= n.x + margin && x <= n.x + n.width - margin && x != cx) along.push_back(x);
        }
    }
    if (n.shape == "rectangle" || n.shape == "rounded" || n.shape == "subroutine") {
        for (double y : ys) {
            if (y >= n.y + 8 && y <= n.y + n.height - 8 && y != cy) across.push_back(y);
        }
    }
    // How far inside the box an upright line at x meets the outline.
    auto inset = [&](double x) {
        const double off = std::abs(x - cx);
        if (n.shape == "diamond") return hw > 0 ? hh * off / hw : 0.0;
        if (n.shape == "hexagon") {
            const double k = hw / 4;
            return off <= hw - k || k <= 0 ? 0.0 : hh * (off - (hw - k)) / k;
        }
        return 0.0;
    };
    auto cost = [](bool faces, double offMiddle) { return (faces ? 0.0 : sideCost) + offMiddleCost * offMiddle; };
    std::vector<Anchor> anchors;
    for (double x : along) {
        const double off = std::abs(x - cx);
        anchors.push_back({{x, n.y + inset(x)}, 3, cost(other.y1 <= n.y, off)});
        anchors.push_back({{x, n.y + n.height - inset(x)}, 2, cost(other.y0 >= n.y + n.height, off)});
    }
    for (double y : across) {
        const double off = std::abs(y - cy);
        anchors.push_back({{n.x, y}, 1, cost(other.x1 <= n.x, off)});
        anchors.push_back({{n.x + n.width, y}, 0, cost(other.x0 >= n.x + n.width, off)});
    }
    return anchors;
}

// Sorted coordinates with the exact ones (ends, a label's centre) kept where
// others lie within half a point of them.
class Coordinates {
public:
    void add(double v, bool exact = false) {
        if (std::isfinite(v)) values_.emplace_back(v, exact);
    }
    std::vector<double> settle(double low, double high) {
        std::sort(values_.begin(), values_.end());
        std::vector<double> out;
        std::vector<bool> exact;
        for (const auto& [v, isExact] : values_) {
            if (v < low || v > high) continue;
            if (!out.empty() && v - out.back() < 0.5) {
                if (isExact && !exact.back()) {
                    out.back() = v;
                    exact.back() = true;
                }
                continue;
            }
            out.push_back(v);
            exact.push_back(isExact);
        }
        return out;
    }

private:
    std::vector<std::pair<double, bool>> values_;
};

std::optional<std::size_t> indexOf(const std::vector<double>& values, double v) {
    auto it = std::lower_bound(values.begin(), values.end(), v - 0.25);
    if (it == values.end() || std::abs(*it - v) > 0.25) return std::nullopt;
    return static_cast<std::size_t>(it - values.begin());
}

struct Piece {
    Point a, b;
};

// The later of two runs of the route that go opposite ways side by side
// (nearer than doublingGap), where it lies alongside the earlier one.
std::optional<Piece> runBack(const Route& route) {
    if (!runsBackAlongItself(route)) return std::nullopt;
    const Route marks = endsAndTurns(route);
    for (std::size_t b = 2; b < marks.size(); ++b) {
        for (std::size_t a = 1; a < b; ++a) {
            const Point p0 = marks[a - 1], p1 = marks[a], q0 = marks[b - 1], q1 = marks[b];
            if (flat(p0, p1) && flat(q0, q1) && (p1.x - p0.x) * (q1.x - q0.x) < 0 &&
                std::abs(p0.y - q0.y) < doublingGap) {
                const double low = std::max(std::min(p0.x, p1.x), std::min(q0.x, q1.x));
                const double high = std::min(std::max(p0.x, p1.x), std::max(q0.x, q1.x));
                if (high - low > 1) return Piece{{low, q0.y}, {high, q0.y}};
            }
            if (upright(p0, p1) && upright(q0, q1) && (p1.y - p0.y) * (q1.y - q0.y) < 0 &&
                std::abs(p0.x - q0.x) < doublingGap) {
                const double low = std::max(std::min(p0.y, p1.y), std::min(q0.y, q1.y));
                const double high = std::min(std::max(p0.y, p1.y), std::max(q0.y, q1.y));
                if (high - low > 1) return Piece{{q0.x, low}, {q0.x, high}};
            }
        }
    }
    return std::nullopt;
}

// What one search sees: the edge's ends and label, and everything near the
// way between its ends.
struct Scene {
    const std::vector<PositionedEdgePayload>& edges;
    const std::vector<PositionedNodePayload>& nodes;
    const RouteClearance& clearance;
    const std::unordered_map<std::string, const PositionedNodePayload*>& nodeById;
};

class Search {
public:
    // Looks for a route whose length is at most `longest`; it gives up where
    // every route left would cost more than that with a side not facing and
    // a few turns.
    // `closed` holds stretches no run of the route may lie along, nor beside
    // within doublingGap: where an earlier route found ran back beside
    // itself.
    // Without `underLabel`, the route need not pass under the edge's label
    // where it stands.
    Search(const Scene& scene, std::size_t index, double longest, double perCrossing, Workspace& space,
           std::size_t& work, const std::vector<Piece>& closed, bool underLabel)
        : scene_(scene),
          index_(index),
          underLabel_(underLabel),
          longest_(longest),
          costLimit_(longest + headSideCost + 4 * turnCost),
          perCrossing_(perCrossing),
          work_(work),
          closed_(closed),
          space_(space) {}

    std::optional<Route> run();

private:
    struct Placed {
        std::size_t ix = 0, iy = 0;
        int out = 0;
        double cost = 0;
    };

    bool gather();
    bool buildGrid();
    void buildBlocks();
    bool turnAllowed(std::size_t ix, std::size_t iy);
    // Whether a move along a grid line stays off everything; `onRay` says it
    // runs out along the ray of one of the end's places, where it may be
    // near its own box.
    bool moveAllowed(std::size_t ix, std::size_t iy, int direction);
    bool onRay(const std::vector<Placed>& places, bool arriving, std::size_t ix, std::size_t iy, std::size_t jx,
               std::size_t jy) const;
    double estimate(std::size_t ix, std::size_t iy, bool passed) const;

    const Scene& scene_;
    std::size_t index_;
    bool underLabel_;
    double longest_, costLimit_;
    double perCrossing_;
    std::size_t& work_;
    const std::vector<Piece>& closed_;

    const PositionedNodePayload* source_ = nullptr;
    const PositionedNodePayload* target_ = nullptr;
    Box sourceBox_, targetBox_, window_;
    std::optional<Point> label_;
    // The own label's pill grown by pillMarkGap: no turn and no end inside,
    // so the route runs straight under its label and on past it.
    std::optional<Box> pillZone_;
    std::vector<Point> sourceEnds_, targetEnds_;
    // Other edges' heads on the source's outline.
    std::vector<Point> sourceHeads_;

    std::vector<Box> nodeBoxes_, foreignFrames_, titles_, labels_;
    struct HeldFrame {
        Box box;
        double band = 0;
    };
    std::vector<HeldFrame> heldFrames_;
    std::vector<Piece> pieces_, slanted_;

    std::vector<double> xs_, ys_;
    std::vector<Placed> startPlaces_, endPlaces_;
    struct EndSide {
        double x0, y0, x1, y1;
        double cost;
    };
    std::vector<EndSide> endSides_;
    std::optional<std::pair<std::size_t, std::size_t>> labelPlace_;
    // The workspace's tables, per row (flat moves) and per column (upright
    // moves): stretches closed to every route, stretches of the source's and
    // of the target's box, stretches on or beside other lines (no turn
    // there), where other lines cross; and per grid point whether a turn is
    // allowed there (-1 not yet known).
    Workspace& space_;
};

bool Search::gather() {
    const PositionedEdgePayload& edge = scene_.edges[index_];
    auto find = [&](const std::string& id) -> const PositionedNodePayload* {
        auto it = scene_.nodeById.find(id);
        return it == scene_.nodeById.end() ? nullptr : it->second;
    };
    source_ = find(edge.source);
    target_ = find(edge.target);
    if (!source_ || !target_ || source_ == target_) return false;
    sourceBox_ = boxOf(source_->x, source_->y, source_->width, source_->height);
    targetBox_ = boxOf(target_->x, target_->y, target_->width, target_->height);
    if (meets(grown(sourceBox_, nodeGap), grown(targetBox_, nodeGap))) return false;

    // A route no longer than `longest_` cannot stray further from the two
    // boxes than half of what it may spend beyond the way between them.
    const double slack = (longest_ - gapBetween(sourceBox_, targetBox_)) / 2 + besideGap;
    if (!(slack > 0) || !std::isfinite(slack)) return false;
    window_ = grown({std::min(sourceBox_.x0, targetBox_.x0), std::min(sourceBox_.y0, targetBox_.y0),
                     std::max(sourceBox_.x1, targetBox_.x1), std::max(sourceBox_.y1, targetBox_.y1)},
                    slack);

    // The ends of other lines at the two nodes, which new ends keep off.
    for (std::size_t j = 0; j < scene_.edges.size(); ++j) {
        const PositionedEdgePayload& other = scene_.edges[j];
        if (j == index_ || other.points.empty()) continue;
        if (other.source == edge.source) sourceEnds_.push_back(other.points.front());
        if (other.target == edge.source) sourceEnds_.push_back(other.points.back());
        if (other.source == edge.source && other.hasArrowStart) sourceHeads_.push_back(other.points.front());
        if (other.target == edge.source && other.hasArrowEnd) sourceHeads_.push_back(other.points.back());
        if (other.source == edge.target) targetEnds_.push_back(other.points.front());
        if (other.target == edge.target) targetEnds_.push_back(other.points.back());
    }
    work_ += scene_.edges.size();
    label_ = edge.label && underLabel_ ? edge.labelPosition : std::nullopt;
    if (label_) {
        pillZone_ = grown(centredOn(*label_, edgeLabelSize(*edge.label)), pillMarkGap);
    }

    for (const PositionedNodePayload& n : scene_.nodes) {
        if (&n == source_ || &n == target_ || n.id == edge.source || n.id == edge.target) continue;
        const Box b = boxOf(n.x, n.y, n.width, n.height);
        if (meets(grown(b, nodeGap + besideGap), window_)) nodeBoxes_.push_back(b);
    }
    for (const RouteClearance::Frame& f : scene_.clearance.frames()) {
        const PositionedGroupPayload& g = *f.group;
        const Box b = boxOf(g.x, g.y, g.width, g.height);
        if (f.title) {
            const Box t = boxOf(f.title->x, f.title->y, f.title->width, f.title->height);
            if (meets(grown(t, besideGap), window_)) titles_.push_back(t);
        }
        if (!meets(grown(b, frameLineGap + besideGap), window_)) continue;
        const bool holds = g.id == edge.source || g.id == edge.target || inside(sourceBox_, b) || inside(targetBox_, b);
        if (holds) {
            heldFrames_.push_back({b, g.y + g.headerHeight});
        } else {
            foreignFrames_.push_back(b);
        }
    }
    for (std::size_t j = 0; j < scene_.edges.size(); ++j) {
        const PositionedEdgePayload& other = scene_.edges[j];
        if (j == index_) continue;
        if (other.label && other.labelPosition) {
            const Box b = centredOn(*other.labelPosition, edgeLabelSize(*other.label));
            if (meets(grown(b, besideGap), window_)) labels_.push_back(b);
        }
        for (std::size_t k = 1; k < other.points.size(); ++k) {
            const Point a = other.points[k - 1], b = other.points[k];
            const Box span{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
            if (meets(grown(span, otherLineGap + 1), window_)) pieces_.push_back({a, b});
        }
        work_ += other.points.size();
    }
    work_ += scene_.nodes.size() + scene_.clearance.frames().size();
    return true;
}

bool Search::buildGrid() {
    Coordinates xs, ys;
    auto around = [&](const Box& b, double by) {
        xs.add(b.x0 - by);
        xs.add(b.x1 + by);
        ys.add(b.y0 - by);
        ys.add(b.y1 + by);
    };
    for (const Box& b : nodeBoxes_) around(b, besideGap);
    for (const Box& b : foreignFrames_) around(b, besideGap);
    for (const HeldFrame& f : heldFrames_) {
        around(f.box, besideGap);
        around(f.box, -besideGap);
        ys.add(f.band + besideGap);
    }
    // Past a title across its frame's band.
    for (const Box& t : titles_) xs.add(t.x1 + besideGap);
    for (const Box& b : labels_) around(b, besideGap);
    around(sourceBox_, besideGap);
    around(targetBox_, besideGap);
    // The ends' middles and quarters, and where a line straight from the
    // other end's middle would meet them.
    for (const PositionedNodePayload* n : {source_, target_}) {
        for (double share : {0.25, 0.5, 0.75}) {
            xs.add(n->x + n->width * share);
            ys.add(n->y + n->height * share);
        }
    }
    if (label_) {
        xs.add(label_->x, true);
        ys.add(label_->y, true);
    }
    // The ends' places on those lines, off other lines' ends; each adds the
    // point where it meets the outline.
    const std::vector<double> lineXs = xs.settle(window_.x0, window_.x1);
    const std::vector<double> lineYs = ys.settle(window_.y0, window_.y1);
    auto freePlaces = [&](const PositionedNodePayload& node, const Box& other, const std::vector<Point>& taken,
                          const std::vector<Point>& heads, Point leaving) {
        std::vector<Anchor> places = anchorsOf(node, other, lineXs, lineYs);
        // Compared along the side: another line's end still lies on the box's
        // side, where clipping will move it along its line to the outline.
        auto sideOf = [&](const Anchor& a) {
            return a.out == 3 ? node.y : a.out == 2 ? node.y + node.height : a.out == 1 ? node.x : node.x + node.width;
        };
        std::erase_if(places, [&](const Anchor& a) {
            const bool upright = a.out >= 2;
            const double side = sideOf(a);
            return std::any_of(taken.begin(), taken.end(), [&](Point p) {
                if (std::abs((upright ? p.y : p.x) - side) < 0.5)
                    return (upright ? std::abs(p.x - a.at.x) : std::abs(p.y - a.at.y)) < endSpacing;
                return std::hypot(a.at.x - p.x, a.at.y - p.y) < endSpacing;
            });
        });
        // The side the route leaves by now costs nothing more: a line that
        // already leaves beside a head (two edges each way between the same
        // boxes) may keep that side.
        for (Anchor& a : places) {
            const bool upright = a.out >= 2;
            const double side = sideOf(a);
            auto on = [&](Point p) { return std::abs((upright ? p.y : p.x) - side) < 0.5; };
            if (!on(leaving) && std::any_of(heads.begin(), heads.end(), on)) a.cost += headSideCost;
        }
        work_ += places.size() * (taken.size() + heads.size());
        for (const Anchor& a : places) {
            xs.add(a.at.x, true);
            ys.add(a.at.y, true);
        }
        return places;
    };
    const std::vector<Point>& old = scene_.edges[index_].points;
    std::vector<Anchor> starts = freePlaces(*source_, targetBox_, sourceEnds_, sourceHeads_, old.front());
    std::vector<Anchor> ends = freePlaces(*target_, sourceBox_, targetEnds_, {}, old.back());
    for (Anchor& a : ends) a.out = reverse(a.out);  // the direction arriving
    xs_ = xs.settle(window_.x0, window_.x1);
    ys_ = ys.settle(window_.y0, window_.y1);
    if (xs_.empty() || ys_.empty() || xs_.size() * ys_.size() > gridLimit) return false;

    auto place = [&](const std::vector<Anchor>& anchors, std::vector<Placed>& out) {
        for (const Anchor& a : anchors) {
            if (pillZone_ && strictlyInside(a.at, *pillZone_)) continue;
            const auto ix = indexOf(xs_, a.at.x), iy = indexOf(ys_, a.at.y);
            if (ix && iy) out.push_back({*ix, *iy, a.out, a.cost});
        }
    };
    place(starts, startPlaces_);
    place(ends, endPlaces_);
    // The places on each side of the target, as the box they span.
    for (int arriving = 0; arriving < 4; ++arriving) {
        EndSide side{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::infinity()};
        for (const Placed& q : endPlaces_) {
            if (q.out != arriving) continue;
            side.x0 = std::min(side.x0, xs_[q.ix]);
            side.x1 = std::max(side.x1, xs_[q.ix]);
            side.y0 = std::min(side.y0, ys_[q.iy]);
            side.y1 = std::max(side.y1, ys_[q.iy]);
            side.cost = std::min(side.cost, q.cost);
        }
        if (std::isfinite(side.cost)) endSides_.push_back(side);
    }
    if (label_) {
        const auto ix = indexOf(xs_, label_->x), iy = indexOf(ys_, label_->y);
        if (!ix || !iy) return false;
        labelPlace_ = {*ix, *iy};
    }
    return !startPlaces_.empty() && !endPlaces_.empty();
}

// The indices of the sorted values strictly between low and high.
std::pair<std::size_t, std::size_t> between(const std::vector<double>& values, double low, double high) {
    const auto first = std::upper_bound(values.begin(), values.end(), low);
    const auto last = std::lower_bound(first, values.end(), high);
    return {static_cast<std::size_t>(first - values.begin()), static_cast<std::size_t>(last - values.begin())};
}

void Search::buildBlocks() {
    const std::size_t nx = xs_.size(), ny = ys_.size();
    Workspace& w = space_;
    for (Stretches* rows : {&w.rows, &w.rowsNear, &w.sourceRows, &w.targetRows}) rows->reset(ny);
    for (Stretches* columns : {&w.columns, &w.columnsNear, &w.sourceColumns, &w.targetColumns}) columns->reset(nx);
    w.rowCrossings.reset(ny);
    w.columnCrossings.reset(nx);
    // The rows strictly between low and high get the stretch [from, to], and
    // likewise the columns.
    auto closeRows = [&](Stretches& rows, double low, double high, double from, double to) {
        const auto [first, last] = between(ys_, low, high);
        for (std::size_t iy = first; iy < last; ++iy) rows.add(iy, from, to);
        work_ += last - first + 1;
    };
    auto closeColumns = [&](Stretches& columns, double low, double high, double from, double to) {
        const auto [first, last] = between(xs_, low, high);
        for (std::size_t ix = first; ix < last; ++ix) columns.add(ix, from, to);
        work_ += last - first + 1;
    };
    // A box closes the rows and columns strictly within `by` of it over its
    // extent grown by `by`.
    auto closeBox = [&](const Box& b, double by, Stretches& rows, Stretches& columns) {
        closeRows(rows, b.y0 - by, b.y1 + by, b.x0 - by, b.x1 + by);
        closeColumns(columns, b.x0 - by, b.x1 + by, b.y0 - by, b.y1 + by);
    };
    for (const Box& b : nodeBoxes_) closeBox(b, nodeGap, w.rows, w.columns);
    closeBox(sourceBox_, ownBoxGap, w.sourceRows, w.sourceColumns);
    closeBox(targetBox_, ownBoxGap, w.targetRows, w.targetColumns);
    for (const Box& b : foreignFrames_) closeBox(b, frameLineGap, w.rows, w.columns);
    // A title's box is entered only strictly inside (1 in from its sides).
    for (const Box& t : titles_) closeBox(grown(t, -1), 0, w.rows, w.columns);
    for (const Box& b : labels_) closeBox(b, labelGap, w.rows, w.columns);
    for (const Piece& p : closed_) {
        if (flat(p.a, p.b)) {
            closeRows(w.rows, p.a.y - doublingGap, p.a.y + doublingGap, std::min(p.a.x, p.b.x), std::max(p.a.x, p.b.x));
        } else if (upright(p.a, p.b)) {
            closeColumns(w.columns, p.a.x - doublingGap, p.a.x + doublingGap, std::min(p.a.y, p.b.y),
                         std::max(p.a.y, p.b.y));
        }
    }
    // The lines of a frame that holds an end may be crossed, not run along;
    // nor may its title band, which a line along it would underline.
    for (const HeldFrame& f : heldFrames_) {
        closeRows(w.rows, f.box.y0 - frameLineGap, f.band + frameLineGap, f.box.x0, f.box.x1);
        closeRows(w.rows, f.box.y1 - frameLineGap, f.box.y1 + frameLineGap, f.box.x0, f.box.x1);
        for (double side : {f.box.x0, f.box.x1})
            closeColumns(w.columns, side - frameLineGap, side + frameLineGap, f.box.y0, f.box.y1);
    }
    // Other lines may be crossed, not run along; a turn on or beside one
    // reads as joining it.
    for (const Piece& p : pieces_) {
        if (flat(p.a, p.b)) {
            const double low = std::min(p.a.x, p.b.x), high = std::max(p.a.x, p.b.x);
            closeRows(w.rows, p.a.y - otherLineGap, p.a.y + otherLineGap, low, high);
            closeRows(w.rowsNear, p.a.y - 2.01, p.a.y + 2.01, low - 2, high + 2);
            const auto [first, last] = between(xs_, low + 0.5, high - 0.5);
            for (std::size_t ix = first; ix < last; ++ix) w.columnCrossings.add(ix, p.a.y);
            work_ += last - first + 1;
        } else if (upright(p.a, p.b)) {
            const double low = std::min(p.a.y, p.b.y), high = std::max(p.a.y, p.b.y);
            closeColumns(w.columns, p.a.x - otherLineGap, p.a.x + otherLineGap, low, high);
            closeColumns(w.columnsNear, p.a.x - 2.01, p.a.x + 2.01, low - 2, high + 2);
            const auto [first, last] = between(ys_, low + 0.5, high - 0.5);
            for (std::size_t iy = first; iy < last; ++iy) w.rowCrossings.add(iy, p.a.x);
            work_ += last - first + 1;
        } else {
            slanted_.push_back(p);
        }
    }
    for (Stretches* lines : {&w.rows, &w.rowsNear, &w.sourceRows, &w.targetRows, &w.columns, &w.columnsNear,
                             &w.sourceColumns, &w.targetColumns})
        lines->finish();
    w.rowCrossings.finish();
    w.columnCrossings.finish();
    w.turns.assign(nx * ny, -1);
    w.moves.assign(nx * ny * 4, -2);
    w.fixedPoints.assign(nx * ny, 0);
    for (const std::vector<Placed>* places : {&startPlaces_, &endPlaces_}) {
        for (const Placed& q : *places) w.fixedPoints[q.iy * nx + q.ix] = 1;
    }
    if (pillZone_) {
        const auto [firstX, lastX] = between(xs_, pillZone_->x0, pillZone_->x1);
        const auto [firstY, lastY] = between(ys_, pillZone_->y0, pillZone_->y1);
        for (std::size_t iy = firstY; iy < lastY; ++iy) {
            for (std::size_t ix = firstX; ix < lastX; ++ix) w.fixedPoints[iy * nx + ix] = 1;
        }
        work_ += (lastX - firstX) * (lastY - firstY);
    }
}

bool Search::turnAllowed(std::size_t ix, std::size_t iy) {
    std::int8_t& known = space_.turns[iy * xs_.size() + ix];
    if (known < 0) {
        // A turn on another line reads as the two lines joining; one under
        // or beside the label would hide it or read as another line's label;
        // one at an end's place runs along its side.
        const Point p{xs_[ix], ys_[iy]};
        bool allowed = space_.fixedPoints[iy * xs_.size() + ix] == 0 && !space_.rowsNear.holds(iy, p.x) &&
                       !space_.columnsNear.holds(ix, p.y);
        for (std::size_t k = 0; k < slanted_.size() && allowed; ++k)
            allowed = distanceToSegment(p, slanted_[k].a, slanted_[k].b) > 2;
        work_ += slanted_.size() + 1;
        known = allowed ? 1 : 0;
    }
    return known == 1;
}

bool Search::onRay(const std::vector<Placed>& places, bool arriving, std::size_t ix, std::size_t iy, std::size_t jx,
                   std::size_t jy) const {
    for (const Placed& q : places) {
        // An end's places hold the direction arriving, the ray's reverse.
        const int out = arriving ? reverse(q.out) : q.out;
        const bool vertical = out >= 2;
        if (vertical ? (ix != q.ix || jx != q.ix) : (iy != q.iy || jy != q.iy)) continue;
        const std::size_t from = vertical ? std::min(iy, jy) : std::min(ix, jx);
        const std::size_t to = vertical ? std::max(iy, jy) : std::max(ix, jx);
        const std::size_t at = vertical ? q.iy : q.ix;
        const bool forward = stepX[out] + stepY[out] > 0;
        if (forward ? from >= at : to <= at) return true;
    }
    return false;
}

bool Search::moveAllowed(std::size_t ix, std::size_t iy, int direction) {
    const std::size_t jx = ix + static_cast<std::size_t>(stepX[direction]);
    const std::size_t jy = iy + static_cast<std::size_t>(stepY[direction]);
    if (direction < 2) {
        const double a = std::min(xs_[ix], xs_[jx]), b = std::max(xs_[ix], xs_[jx]);
        if (space_.rows.blocks(iy, a, b)) return false;
        if (space_.sourceRows.blocks(iy, a, b) && !onRay(startPlaces_, false, ix, iy, jx, jy)) return false;
        if (space_.targetRows.blocks(iy, a, b) && !onRay(endPlaces_, true, ix, iy, jx, jy)) return false;
        return true;
    }
    const double a = std::min(ys_[iy], ys_[jy]), b = std::max(ys_[iy], ys_[jy]);
    if (space_.columns.blocks(ix, a, b)) return false;
    if (space_.sourceColumns.blocks(ix, a, b) && !onRay(startPlaces_, false, ix, iy, jx, jy)) return false;
    if (space_.targetColumns.blocks(ix, a, b) && !onRay(endPlaces_, true, ix, iy, jx, jy)) return false;
    return true;
}

// The least a route from the point still pays: the square distance to the
// nearest stretch of the target's places on one side plus the least cost of
// ending there, by way of the label where it has not passed under it yet.
double Search::estimate(std::size_t ix, std::size_t iy, bool passed) const {
    auto toTarget = [&](double x, double y) {
        double best = std::numeric_limits<double>::infinity();
        for (const EndSide& side : endSides_) {
            const double dx = std::max({0.0, side.x0 - x, x - side.x1});
            const double dy = std::max({0.0, side.y0 - y, y - side.y1});
            best = std::min(best, dx + dy + side.cost);
        }
        return best;
    };
    if (labelPlace_ && !passed) {
        const double lx = xs_[labelPlace_->first], ly = ys_[labelPlace_->second];
        return std::abs(xs_[ix] - lx) + std::abs(ys_[iy] - ly) + toTarget(lx, ly);
    }
    return toTarget(xs_[ix], ys_[iy]);
}

std::optional<Route> Search::run() {
    if (!gather() || !buildGrid()) return std::nullopt;
    buildBlocks();
    const std::size_t nx = xs_.size(), ny = ys_.size();
    work_ += nx * ny;
    // A state is a grid point, the direction it was reached in and whether
    // the route has passed under its label.
    auto stateOf = [&](std::size_t ix, std::size_t iy, int direction, bool passed) {
        return static_cast<std::uint32_t>(((iy * nx + ix) * 4 + static_cast<std::size_t>(direction)) * 2 +
                                          (passed ? 1 : 0));
    };
    Workspace& w = space_;
    if (!w.begin()) return std::nullopt;
    constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();
    // An entry whose state has been reached more cheaply since is passed
    // over.
    std::vector<Workspace::Open>& open = w.open;
    open.clear();
    auto push = [&](double estimate, double cost, std::uint32_t state) {
        open.push_back({estimate, cost, state});
        std::push_heap(open.begin(), open.end());
    };
    const bool needsLabel = labelPlace_.has_value();
    // The end places by state (without the label flag), with their costs.
    std::vector<std::pair<std::uint32_t, double>> goals;
    for (const Placed& q : endPlaces_) goals.emplace_back(stateOf(q.ix, q.iy, q.out, false) >> 1, q.cost);
    std::sort(goals.begin(), goals.end());
    for (const Placed& q : startPlaces_) {
        const std::uint32_t s = stateOf(q.ix, q.iy, q.out, false);
        if (q.cost >= w.costOf(s)) continue;
        w.set(s, q.cost, none);
        push(q.cost + estimate(q.ix, q.iy, false), q.cost, s);
    }
    // Ending at a place adds its cost: the best end found is kept until
    // nothing left open could beat it.
    std::optional<std::uint32_t> reached;
    double reachedCost = std::numeric_limits<double>::infinity();
    while (!open.empty() && work_ <= shorteningBudget) {
        std::pop_heap(open.begin(), open.end());
        const auto [f, g, s] = open.back();
        open.pop_back();
        if (f >= reachedCost || f > costLimit_) break;
        const bool passed = (s & 1) != 0;
        const int direction = static_cast<int>((s >> 1) & 3);
        const std::size_t point = s >> 3;
        const std::size_t ix = point % nx, iy = point / nx;
        if (g > w.costOf(s)) continue;
        work_ += expansionWork;
        if (passed || !needsLabel) {
            auto goal = std::lower_bound(goals.begin(), goals.end(), std::pair{s >> 1, -1.0});
            for (; goal != goals.end() && goal->first == s >> 1; ++goal) {
                if (g + goal->second < reachedCost) {
                    reached = s;
                    reachedCost = g + goal->second;
                }
            }
        }
        for (int next = 0; next < 4; ++next) {
            if (next == reverse(direction)) continue;
            if ((ix == 0 && stepX[next] < 0) || (ix + 1 == nx && stepX[next] > 0) || (iy == 0 && stepY[next] < 0) ||
                (iy + 1 == ny && stepY[next] > 0))
                continue;
            if (next != direction && !turnAllowed(ix, iy)) continue;
            std::int16_t& move = w.moves[point * 4 + static_cast<std::size_t>(next)];
            if (move == -2) {
                move = -1;
                if (moveAllowed(ix, iy, next)) {
                    const std::size_t crossed =
                        next < 2 ? w.rowCrossings.count(iy, std::min(xs_[ix], xs_[ix + stepX[next]]),
                                                        std::max(xs_[ix], xs_[ix + stepX[next]]))
                                 : w.columnCrossings.count(ix, std::min(ys_[iy], ys_[iy + stepY[next]]),
                                                           std::max(ys_[iy], ys_[iy + stepY[next]]));
                    move = static_cast<std::int16_t>(std::min<std::size_t>(crossed, 1000));
                }
            }
            if (move < 0) continue;
            const std::size_t jx = ix + static_cast<std::size_t>(stepX[next]);
            const std::size_t jy = iy + static_cast<std::size_t>(stepY[next]);
            const double step = next < 2 ? std::abs(xs_[jx] - xs_[ix]) : std::abs(ys_[jy] - ys_[iy]);
            const auto crossed = static_cast<std::size_t>(move);
            const bool nowPassed = passed || (labelPlace_ && labelPlace_->first == jx && labelPlace_->second == jy);
            const double ng =
                g + step + (next != direction ? turnCost : 0) + static_cast<double>(crossed) * perCrossing_;
            const std::uint32_t t = stateOf(jx, jy, next, nowPassed);
            if (ng < w.costOf(t)) {
                w.set(t, ng, s);
                push(ng + estimate(jx, jy, nowPassed), ng, t);
            }
        }
    }
    if (!reached) return std::nullopt;
    Route route;
    for (std::uint32_t s = *reached;; s = w.from[s]) {
        const std::size_t point = s >> 3;
        route.push_back({xs_[point % nx], ys_[point / nx]});
        if (w.from[s] == none) break;
    }
    std::reverse(route.begin(), route.end());
    // Only the turns.
    Route turns;
    for (std::size_t k = 0; k < route.size(); ++k) {
        if (!turns.empty() && k + 1 < route.size()) {
            const Point before = turns.back(), p = route[k], after = route[k + 1];
            const bool straight = (std::abs(before.x - p.x) < 0.01 && std::abs(p.x - after.x) < 0.01) ||
                                  (std::abs(before.y - p.y) < 0.01 && std::abs(p.y - after.y) < 0.01);
            if (straight) continue;
        }
        turns.push_back(route[k]);
    }
    return turns;
}

// Whether the label's box, centred at p on the route, keeps off every node,
// title, other label and other edge's line, and off the ends and turns in
// `marks` (the route's own and other edges', one list per edge, the route's
// at `index`).
bool labelFits(Point p, const BoxSize& size, std::size_t index, const std::vector<PositionedEdgePayload>& edges,
               const std::vector<std::vector<Point>>& marks, const std::vector<PositionedNodePayload>& nodes,
               const RouteClearance& clearance) {
    const Box label = centredOn(p, size);
    const Box zone = grown(label, pillMarkGap);
    for (const Point q : marks[index]) {
        if (strictlyInside(q, zone)) return false;
    }
    auto covers = [&](const Box& b) {
        return std::min(label.x1, b.x1) - std::max(label.x0, b.x0) > 0.5 &&
               std::min(label.y1, b.y1) - std::max(label.y0, b.y0) > 0.5;
    };
    for (const PositionedNodePayload& n : nodes) {
        if (covers(boxOf(n.x, n.y, n.width, n.height))) return false;
    }
    for (const RouteClearance::Frame& f : clearance.frames()) {
        if (f.title && covers(boxOf(f.title->x, f.title->y, f.title->width, f.title->height))) return false;
    }
    const ClearanceBox area{label.x0, label.y0, size.width, size.height};
    for (std::size_t j = 0; j < edges.size(); ++j) {
        const PositionedEdgePayload& other = edges[j];
        if (j == index) continue;
        if (other.label && other.labelPosition) {
            if (covers(centredOn(*other.labelPosition, edgeLabelSize(*other.label)))) return false;
        }
        for (std::size_t k = 1; k < other.points.size(); ++k) {
            if (segmentEntersBox(other.points[k - 1], other.points[k], area)) return false;
        }
        for (const Point q : marks[j]) {
            if (strictlyInside(q, zone)) return false;
        }
    }
    return true;
}

// Where the label of an edge goes on its new route: the middle of its
// longest segment along the flow, else of its other segments, longest first,
// else a quarter along one of them; none where every such place is taken.
std::optional<Point> labelPlaceOn(const Route& route, const BoxSize& size, std::size_t index,
                                  const std::vector<PositionedEdgePayload>& edges,
                                  const std::vector<PositionedNodePayload>& nodes, const RouteClearance& clearance,
                                  types::Direction direction, std::size_t& work) {
    const bool across = direction == types::Direction::LR || direction == types::Direction::RL;
    std::vector<std::size_t> order;
    for (std::size_t k = 1; k < route.size(); ++k) order.push_back(k);
    auto rank = [&](std::size_t k) {
        const double dx = std::abs(route[k].x - route[k - 1].x), dy = std::abs(route[k].y - route[k - 1].y);
        return std::pair{across ? dy < dx : dx < dy, dx + dy};
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return rank(a) > rank(b); });
    // The routes stay as they are while the places are tried.
    std::vector<std::vector<Point>> marks;
    marks.reserve(edges.size());
    for (std::size_t j = 0; j < edges.size(); ++j) marks.push_back(endsAndTurns(j == index ? route : edges[j].points));
    for (double t : {0.5, 0.25, 0.75}) {
        for (std::size_t k : order) {
            const Point a = route[k - 1], b = route[k];
            const Point p{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
            work += nodes.size() + clearance.frames().size() + edges.size();
            if (labelFits(p, size, index, edges, marks, nodes, clearance)) return p;
        }
    }
    return std::nullopt;
}

// A route that turns this often winds round what lies in its way; one with
// half the turns is worth its label's place.
constexpr std::size_t manyTurns = 6;

bool halvesManyTurns(const Route& now, const Route& before) {
    const std::size_t turnsBefore = bendsOf(before);
    return turnsBefore >= manyTurns && 2 * bendsOf(now) <= turnsBefore;
}

// How far back from its end a crossing reads as the line arriving at it: the
// head and a little more.
constexpr double arrivalReach = 16;

// The last arrivalReach of the route (all of a shorter one).
Route arrival(const Route& route) {
    Route tail{route.back()};
    double left = arrivalReach;
    for (std::size_t k = route.size() - 1; k > 0 && left > 0; --k) {
        const Point a = route[k - 1], b = route[k];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        const double t = length > left ? left / length : 1;
        tail.push_back({b.x + t * (a.x - b.x), b.y + t * (a.y - b.y)});
        left -= length;
    }
    std::reverse(tail.begin(), tail.end());
    return tail;
}

// The crossings of edges[index] drawn along the route, one that the line
// arrives at counted twice.
std::size_t crossingsOf(const Route& route, std::size_t index, const RouteClearance& clearance) {
    if (route.size() < 2) return 0;
    return clearance.crossings(route, index, {}) + clearance.crossings(arrival(route), index, {});
}

// Whether the new route turns more often than the old one and buys the
// turns with crossings (or with arriving at one).
bool worseThan(const Route& now, const Route& before, std::size_t index, const RouteClearance& clearance) {
    return endsAndTurns(now).size() > endsAndTurns(before).size() &&
           crossingsOf(now, index, clearance) > crossingsOf(before, index, clearance);
}

}  // namespace

std::vector<ReplacedRoute> shortenRoutes(std::vector<PositionedEdgePayload>& edges,
                                         const std::vector<PositionedNodePayload>& nodes,
                                         const std::vector<PositionedGroupPayload>& groups,
                                         const std::vector<bool>& fixed, types::Direction direction) {
    std::vector<ReplacedRoute> replaced;
    if (nodes.empty() || edges.empty()) return replaced;
    const auto nodeById = indexPositionedNodes(nodes);
    auto boxOfNode = [&](const std::string& id) -> std::optional<Box> {
        auto it = nodeById.find(id);
        if (it == nodeById.end()) return std::nullopt;
        const PositionedNodePayload& n = *it->second;
        return boxOf(n.x, n.y, n.width, n.height);
    };
    // The edges that could gain, those with the most to gain first.
    std::vector<std::pair<double, std::size_t>> candidates;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const PositionedEdgePayload& edge = edges[i];
        if ((i < fixed.size() && fixed[i]) || edge.source == edge.target || edge.points.size() < 2) continue;
        const std::optional<Box> s = boxOfNode(edge.source), t = boxOfNode(edge.target);
        if (!s || !t) continue;
        const double length = routeLength(edge.points);
        const double excess = length - gapBetween(*s, *t);
        if (!std::isfinite(excess) || excess <= std::max(worthLooking, worthSaving(length))) continue;
        candidates.emplace_back(excess, i);
    }
    if (candidates.empty()) return replaced;
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });

    RouteClearance clearance(nodes, groups, edges);
    const Scene scene{edges, nodes, clearance, nodeById};
    Workspace space;
    std::size_t work = 0;
    for (const auto& candidate : candidates) {
        // A plain name, not a structured binding: the lambda below takes it.
        const std::size_t i = candidate.second;
        // The clearance's tests of the routes found count too.
        if (work + clearance.piecesExamined() > shorteningBudget) break;
        const double length = routeLength(edges[i].points);
        const double longest = length - worthSaving(length);
        const std::size_t crossedBefore = clearance.crossings(edges[i].points, i, {});
        // The shortest route that passes the tests below, or none.
        auto find = [&](bool underLabel) -> std::optional<Route> {
            std::optional<Route> route;
            std::vector<Piece> closed;
            for (double perCrossing : {crossingCost, crossingAvoided}) {
                // A route that runs back beside itself is looked for again
                // without that stretch, a few times at most.
                for (int tries = 0; tries < 3; ++tries) {
                    route = Search(scene, i, longest, perCrossing, space, work, closed, underLabel).run();
                    const std::optional<Piece> back = route ? runBack(*route) : std::nullopt;
                    if (!back) break;
                    closed.push_back(*back);
                    route.reset();
                }
                if (!route || routeLength(*route) > longest || clearance.crossings(*route, i, {}) <= crossedBefore)
                    break;
                route.reset();
            }
            if (!route || routeLength(*route) > longest) return std::nullopt;
            // The search keeps to the grid's lines; the clearance has the
            // last word, and the new route crosses no more lines than the old
            // one, nor arrives at a crossing where it takes more turns. It
            // does not run back beside itself, buys each turn it adds with a
            // good stretch of length, and crosses no more lines next to a
            // head.
            if (!clearance.keepsClear(*route, i) || worseThan(*route, edges[i].points, i, clearance))
                return std::nullopt;
            if (runsBackAlongItself(*route) || !noWorseShape(*route, edges[i].points)) return std::nullopt;
            work += route->size() * edges.size() * 4;
            if (crossingsAtHeads(*route, i, edges[i].hasArrowEnd, edges) >
                crossingsAtHeads(edges[i].points, i, edges[i].hasArrowEnd, edges))
                return std::nullopt;
            return route;
        };
        std::optional<Route> route = find(true);
        std::optional<Point> labelAt = edges[i].labelPosition;
        // A label standing where no good route passes under it is placed
        // again on the route found without it.
        // Only a route that saves a good share of the way is worth moving
        // the label: a labelled fan reads best as the engine drew it. So is
        // one that takes half the turns of a route the engine wound round
        // other lines and frames.
        if (!route && labelAt && edges[i].label && !edges[i].label->empty()) {
            route = find(false);
            if (route && !halvesManyTurns(*route, edges[i].points) &&
                routeLength(*route) > length - std::max(2 * enoughSaving, length / 4))
                route.reset();
            labelAt.reset();
        }
        if (!route) continue;

        if (edges[i].label && !edges[i].label->empty() && !labelAt) {
            labelAt = labelPlaceOn(*route, edgeLabelSize(*edges[i].label), i, edges, nodes, clearance, direction, work);
            if (!labelAt) continue;
        }
        replaced.push_back({i, std::move(edges[i].points), edges[i].labelPosition});
        edges[i].points = std::move(*route);
        if (edges[i].label && !edges[i].label->empty()) edges[i].labelPosition = labelAt;
        clearance.routeChanged(i, replaced.back().before);
    }
    // Each route was found against the routes of its time; one shortened
    // later may cross it. A route that now takes more turns and crosses more
    // lines than the one it replaced goes back to that one, which may cross
    // another: the test runs again while routes go back, a few rounds at
    // most, so that a dense diagram does not test every route once for each
    // route sent back.
    constexpr int mostRounds = 4;
    bool changed = true;
    for (int round = 0; changed && round < mostRounds; ++round) {
        changed = false;
        for (auto it = replaced.begin(); it != replaced.end();) {
            const std::size_t i = it->edge;
            if (worseThan(edges[i].points, it->before, i, clearance)) {
                Route now = std::exchange(edges[i].points, std::move(it->before));
                edges[i].labelPosition = it->labelBefore;
                clearance.routeChanged(i, now);
                it = replaced.erase(it);
                changed = true;
            } else {
                ++it;
            }
        }
    }
    return replaced;
}

}  // namespace dravix::layout
