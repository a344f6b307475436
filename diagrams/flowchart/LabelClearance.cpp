#include "diagrams/flowchart/LabelClearance.h"

#include "diagrams/flowchart/CellGrid.h"
#include "diagrams/flowchart/NodeSizes.h"
#include "diagrams/flowchart/RouteClearance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>

namespace dravix::layout {

namespace {

using Point = PositionedPointPayload;

using Box = CellBox;

Box grown(const Box& b, double by) {
    return {b.left - by, b.top - by, b.right + by, b.bottom + by};
}

Box pillAt(Point centre, const BoxSize& size) {
    return {centre.x - size.width / 2, centre.y - size.height / 2, centre.x + size.width / 2,
            centre.y + size.height / 2};
}

Box boundsOf(Point a, Point b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool overlap(const Box& a, const Box& b) {
    return std::min(a.right, b.right) - std::max(a.left, b.left) > 0.01 &&
           std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > 0.01;
}

// Whether a stretch of the segment longer than a hundredth lies inside the
// box (clipped as Liang and Barsky clip).
bool crosses(Point a, Point b, const Box& box) {
    return lengthInsideBox(a, b, box.left, box.top, box.right, box.bottom, true) > 0.01;
}

double distanceToBox(Point p, const Box& b) {
    const double dx = std::max({b.left - p.x, 0.0, p.x - b.right});
    const double dy = std::max({b.top - p.y, 0.0, p.y - b.bottom});
    return std::hypot(dx, dy);
}

struct Segment {
    std::size_t edge;
    Point a, b;
};

// Another line's end or turn, or a turn of the own line (a loop's turns
// excepted: its label stands beside them).
struct Mark {
    std::size_t edge;
    Point at;
    bool ownToo;
};

// A line is 1 wide: a pill lies over it where it comes within half of that.
constexpr double lineHalfWidth = 0.5;
// A pill keeps this far from its own line's ends, where the heads are.
constexpr double endClearance = 10;
// Places tried along one route at most.
constexpr double mostSamples = 256;
// Items looked at in all: a diagram whose lines crowd so that every place
// of every label is tried against hundreds of them stops there, its labels
// not yet tried keeping their places (a few tens of milliseconds).
constexpr std::size_t workBudget = 5'000'000;

class Clearance {
public:
    Clearance(std::vector<PositionedEdgePayload>& edges, const std::vector<PositionedNodePayload>& nodes,
              const std::vector<PositionedGroupPayload>& groups)
        : edges_(edges) {
        for (std::size_t e = 0; e < edges.size(); ++e) {
            const auto& points = edges[e].points;
            for (std::size_t k = 1; k < points.size(); ++k) {
                lineGrid_.insert(static_cast<std::uint32_t>(lines_.size()), boundsOf(points[k - 1], points[k]));
                lines_.push_back({e, points[k - 1], points[k]});
            }
            const std::vector<Point> marks = endsAndTurns(points);
            for (std::size_t k = 0; k < marks.size(); ++k) {
                const bool turn = k > 0 && k + 1 < marks.size();
                markGrid_.insert(static_cast<std::uint32_t>(marks_.size()),
                                 {marks[k].x, marks[k].y, marks[k].x, marks[k].y});
                marks_.push_back({e, marks[k], turn && edges[e].source != edges[e].target});
            }
        }
        for (const PositionedNodePayload& n : nodes) addBlock({n.x, n.y, n.x + n.width, n.y + n.height});
        std::vector<const PositionedGroupPayload*> stack;
        for (const PositionedGroupPayload& g : groups) stack.push_back(&g);
        while (!stack.empty()) {
            const PositionedGroupPayload& g = *stack.back();
            stack.pop_back();
            if (!g.label.empty()) addBlock({g.x + 8, g.y, g.x + 8 + titleTextWidth(g.label), g.y + g.headerHeight});
            const Point corners[4] = {
                {g.x, g.y}, {g.x + g.width, g.y}, {g.x + g.width, g.y + g.height}, {g.x, g.y + g.height}};
            for (int k = 0; k < 4; ++k) {
                const Point a = corners[k], b = corners[(k + 1) % 4];
                sideGrid_.insert(static_cast<std::uint32_t>(sides_.size()), boundsOf(a, b));
                sides_.push_back({0, a, b});
            }
            for (const PositionedGroupPayload& c : g.children) stack.push_back(&c);
        }
        pills_.resize(edges.size());
        for (std::size_t e = 0; e < edges.size(); ++e) {
            if (!hasLabel(edges[e])) continue;
            pills_[e] = pillAt(*edges[e].labelPosition, edgeLabelSize(*edges[e].label));
            pillGrid_.insert(static_cast<std::uint32_t>(e), *pills_[e]);
        }
    }

    void run() {
        for (std::size_t e = 0; e < edges_.size() && work_ < workBudget; ++e) {
            if (!pills_[e] || edges_[e].points.size() < 2 || !coversSomething(e, *pills_[e], false)) continue;
            if (const std::optional<Point> place = clearPlace(e)) {
                pillGrid_.remove(static_cast<std::uint32_t>(e), *pills_[e]);
                pills_[e] = pillAt(*place, edgeLabelSize(*edges_[e].label));
                pillGrid_.insert(static_cast<std::uint32_t>(e), *pills_[e]);
                edges_[e].labelPosition = *place;
            }
        }
    }

private:
    static bool hasLabel(const PositionedEdgePayload& edge) {
        return edge.label && !edge.label->empty() && edge.labelPosition && std::isfinite(edge.labelPosition->x) &&
               std::isfinite(edge.labelPosition->y);
    }

    void addBlock(const Box& box) {
        blockGrid_.insert(static_cast<std::uint32_t>(blocks_.size()), box);
        blocks_.push_back(box);
    }

    // Whether the pill of edge e lies over another edge's line, a node, a
    // title or another pill, or near another line's end or turn or a turn of
    // its own line (and, when `frames`, over a frame's side).
    bool coversSomething(std::size_t e, const Box& pill, bool frames) const {
        const Box reach = grown(pill, lineHalfWidth);
        if (lineGrid_.any(reach, [&](std::uint32_t i) {
                ++work_;
                return lines_[i].edge != e && crosses(lines_[i].a, lines_[i].b, reach);
            }))
            return true;
        if (blockGrid_.any(pill, [&](std::uint32_t i) {
                ++work_;
                return overlap(pill, blocks_[i]);
            }))
            return true;
        if (pillGrid_.any(pill, [&](std::uint32_t i) {
                ++work_;
                return i != e && pills_[i] && overlap(pill, *pills_[i]);
            }))
            return true;
        if (markGrid_.any(grown(pill, pillMarkGap), [&](std::uint32_t i) {
                ++work_;
                return (marks_[i].edge != e || marks_[i].ownToo) && distanceToBox(marks_[i].at, pill) < pillMarkGap;
            }))
            return true;
        return frames && sideGrid_.any(reach, [&](std::uint32_t i) {
            ++work_;
            return crosses(sides_[i].a, sides_[i].b, reach);
        });
    }

    // The nearest place to the label's own, on its line or right beside a
    // straight stretch of it, where its pill covers nothing and keeps off
    // the line's ends.
    std::optional<Point> clearPlace(std::size_t e) const {
        const PositionedEdgePayload& edge = edges_[e];
        const BoxSize size = edgeLabelSize(*edge.label);
        const std::vector<Point>& route = edge.points;
        double total = 0;
        for (std::size_t k = 1; k < route.size(); ++k)
            total += std::hypot(route[k].x - route[k - 1].x, route[k].y - route[k - 1].y);
        if (!std::isfinite(total) || total <= 0) return std::nullopt;
        const double step = std::max(2.0, total / mostSamples);

        struct Candidate {
            Point centre;
            double distance;
            int beside;  // 0 on the line, 1 beside it
            std::size_t order;
        };
        std::vector<Candidate> candidates;
        const Point from = *edge.labelPosition;
        const auto add = [&](Point p, int beside) {
            candidates.push_back({p, std::hypot(p.x - from.x, p.y - from.y), beside, candidates.size()});
        };
        for (std::size_t k = 1; k < route.size(); ++k) {
            const Point a = route[k - 1], b = route[k];
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            const bool vertical = std::abs(b.x - a.x) < 1e-9, horizontal = std::abs(b.y - a.y) < 1e-9;
            for (double walked = 0; walked <= length; walked += step) {
                const double t = length > 0 ? walked / length : 0;
                const Point p{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
                add(p, 0);
                if (vertical) {
                    add({p.x - size.width / 2 - 2, p.y}, 1);
                    add({p.x + size.width / 2 + 2, p.y}, 1);
                } else if (horizontal) {
                    add({p.x, p.y - size.height / 2 - 2}, 1);
                    add({p.x, p.y + size.height / 2 + 2}, 1);
                }
            }
        }
        std::sort(candidates.begin(), candidates.end(), [](const Candidate& l, const Candidate& r) {
            if (l.distance != r.distance) return l.distance < r.distance;
            if (l.beside != r.beside) return l.beside < r.beside;
            return l.order < r.order;
        });
        for (const Candidate& c : candidates) {
            if (work_ >= workBudget) break;
            const Box pill = pillAt(c.centre, size);
            if (distanceToBox(route.front(), pill) < endClearance || distanceToBox(route.back(), pill) < endClearance)
                continue;
            if (!coversSomething(e, pill, true)) return c.centre;
        }
        return std::nullopt;
    }

    std::vector<PositionedEdgePayload>& edges_;
    std::vector<Segment> lines_;
    std::vector<Segment> sides_;
    std::vector<Mark> marks_;
    std::vector<Box> blocks_;
    std::vector<std::optional<Box>> pills_;
    CellGrid lineGrid_, sideGrid_, blockGrid_, pillGrid_, markGrid_;
    mutable std::size_t work_ = 0;
};

}  // namespace

std::vector<Point> endsAndTurns(const std::vector<Point>& route) {
    std::vector<Point> distinct;
    for (const Point p : route) {
        if (distinct.empty() || std::hypot(p.x - distinct.back().x, p.y - distinct.back().y) >= 0.01)
            distinct.push_back(p);
    }
    std::vector<Point> marks;
    for (std::size_t k = 0; k < distinct.size(); ++k) {
        if (k > 0 && k + 1 < distinct.size()) {
            const Point before = distinct[k - 1], p = distinct[k], after = distinct[k + 1];
            const double ux = p.x - before.x, uy = p.y - before.y, vx = after.x - p.x, vy = after.y - p.y;
            // Straight on when the two pieces point the same way.
            if (std::abs(ux * vy - uy * vx) <= 0.01 * std::hypot(ux, uy) * std::hypot(vx, vy) && ux * vx + uy * vy > 0)
                continue;
        }
        marks.push_back(distinct[k]);
    }
    return marks;
}

void keepLabelsOffLines(std::vector<PositionedEdgePayload>& edges, const std::vector<PositionedNodePayload>& nodes,
                        const std::vector<PositionedGroupPayload>& groups) {
    Clearance(edges, nodes, groups).run();
}

}  // namespace dravix::layout
