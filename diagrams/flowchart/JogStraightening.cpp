#include "diagrams/flowchart/JogStraightening.h"

#include "diagrams/flowchart/CellGrid.h"
#include "diagrams/flowchart/LabelClearance.h"
#include "diagrams/flowchart/NodeSizes.h"
#include "diagrams/flowchart/RouteClearance.h"
#include "diagrams/flowchart/RouteShape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace dravix::layout {

namespace {

using Point = PositionedPointPayload;
using Route = std::vector<Point>;
using Box = CellBox;

// How far a moved pill keeps off another pill: two pills that nearly touch
// read as one. To keep it, the pill may stay behind its run by up to
// offCentre: the line then passes a little off the pill's middle, as the
// engine's lines do.
constexpr double pillGap = 4;
constexpr double offCentre = 3;
// How far a pill keeps off its own line's ends, where the heads are.
constexpr double endClearance = 10;
// How far a slid end keeps off the ends of other lines at its box, and off
// its box's corners.
constexpr double endSpacing = 10;
constexpr double cornerMargin = 8;
// A line is 1 wide: a pill lies over it where it comes within half of that.
constexpr double lineHalfWidth = 0.5;

Box pillAt(Point centre, const BoxSize& size) {
    return {centre.x - size.width / 2, centre.y - size.height / 2, centre.x + size.width / 2,
            centre.y + size.height / 2};
}

Box grown(const Box& b, double by) {
    return {b.left - by, b.top - by, b.right + by, b.bottom + by};
}

Box boundsOf(Point a, Point b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool overlap(const Box& a, const Box& b) {
    return std::min(a.right, b.right) - std::max(a.left, b.left) > 0.01 &&
           std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > 0.01;
}

// Whether the boxes share a point, their sides included.
bool meets(const Box& a, const Box& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

double distanceToBox(Point p, const Box& b) {
    return std::hypot(std::max({b.left - p.x, 0.0, p.x - b.right}), std::max({b.top - p.y, 0.0, p.y - b.bottom}));
}

// Whether a stretch of the segment longer than a hundredth lies in the box.
bool crosses(Point a, Point b, const Box& box) {
    return lengthInsideBox(a, b, box.left, box.top, box.right, box.bottom, true) > 0.01;
}

double distanceToSegment(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y, length = dx * dx + dy * dy;
    const double t = length == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

double distanceToRoute(Point p, const Route& route) {
    double best = route.empty() ? 0 : std::hypot(p.x - route.front().x, p.y - route.front().y);
    for (std::size_t k = 1; k < route.size(); ++k) best = std::min(best, distanceToSegment(p, route[k - 1], route[k]));
    return best;
}

bool flat(Point a, Point b) {
    return std::abs(a.y - b.y) < 0.01 && std::abs(a.x - b.x) > 0.01;
}

bool upright(Point a, Point b) {
    return std::abs(a.x - b.x) < 0.01 && std::abs(a.y - b.y) > 0.01;
}

bool same(Point a, Point b) {
    return std::abs(a.x - b.x) < 0.01 && std::abs(a.y - b.y) < 0.01;
}

// Whether the segment lies along one of the route's segments: a piece the
// route drew before.
bool drawnBefore(Point a, Point b, const Route& route) {
    for (std::size_t k = 1; k < route.size(); ++k) {
        const Point c = route[k - 1], d = route[k];
        if (distanceToSegment(a, c, d) < 0.01 && distanceToSegment(b, c, d) < 0.01) return true;
    }
    return false;
}

bool hasLabel(const PositionedEdgePayload& edge) {
    return edge.label && !edge.label->empty() && edge.labelPosition && std::isfinite(edge.labelPosition->x) &&
           std::isfinite(edge.labelPosition->y);
}

// How far in from the ends of a side of the node an end may slide to and
// stay on the straight part of the outline; none where the side is not
// straight (or the end is not drawn to the box, as on round shapes).
std::optional<double> straightSideMargin(const PositionedNodePayload& n, bool upright) {
    if (n.shape == "rectangle" || n.shape == "rounded" || n.shape == "subroutine") return cornerMargin;
    // A stadium's round ends take up its left and right.
    if (n.shape == "stadium" && upright) return std::max(cornerMargin, n.height / 2);
    return std::nullopt;
}

struct Change {
    Route route;
    std::optional<Point> label;
};

// A step between the runs from marks[k - 1] to marks[k] and from marks[k +
// 1] to marks[k + 2], which go the same way: (dx, dy) across, short enough
// to take out (a longer one only next to an end, which may slide).
struct Step {
    std::size_t k = 0;
    double dx = 0, dy = 0, length = 0;
    bool atSource = false, atTarget = false;
};

std::vector<Step> stepsOf(const Route& marks) {
    std::vector<Step> steps;
    for (std::size_t k = 1; k + 2 < marks.size(); ++k) {
        const Point a = marks[k - 1], b = marks[k], c = marks[k + 1], d = marks[k + 2];
        const bool sameWay = (flat(a, b) && flat(c, d) && (b.x - a.x) * (d.x - c.x) > 0) ||
                             (upright(a, b) && upright(c, d) && (b.y - a.y) * (d.y - c.y) > 0);
        if (!sameWay || !(flat(b, c) || upright(b, c))) continue;
        const Step step{
            k, c.x - b.x, c.y - b.y, std::abs(c.x - b.x) + std::abs(c.y - b.y), k == 1, k + 2 == marks.size() - 1};
        if (step.length < (step.atSource || step.atTarget ? endStepLimit : jogLimit)) steps.push_back(step);
    }
    return steps;
}

// The bounds of a route; none for an empty one.
std::optional<Box> boundsOfRoute(const Route& route) {
    if (route.empty()) return std::nullopt;
    Box b{route[0].x, route[0].y, route[0].x, route[0].y};
    for (const Point p : route)
        b = {std::min(b.left, p.x), std::min(b.top, p.y), std::max(b.right, p.x), std::max(b.bottom, p.y)};
    return b;
}

class Straightener {
public:
    Straightener(std::vector<PositionedEdgePayload>& edges, const std::vector<PositionedNodePayload>& nodes,
                 const std::vector<PositionedGroupPayload>& groups)
        : edges_(edges), nodeById_(indexPositionedNodes(nodes)), clearance_(nodes, groups, edges) {
        for (const PositionedNodePayload& n : nodes) {
            blocks_.insert(static_cast<std::uint32_t>(blockBoxes_.size()), {n.x, n.y, n.x + n.width, n.y + n.height});
            blockBoxes_.push_back({n.x, n.y, n.x + n.width, n.y + n.height});
        }
        for (const RouteClearance::Frame& f : clearance_.frames()) {
            const PositionedGroupPayload& g = *f.group;
            if (f.title) {
                const Box t{f.title->x, f.title->y, f.title->x + f.title->width, f.title->y + f.title->height};
                blocks_.insert(static_cast<std::uint32_t>(blockBoxes_.size()), t);
                blockBoxes_.push_back(t);
            }
            const Point corners[4] = {
                {g.x, g.y}, {g.x + g.width, g.y}, {g.x + g.width, g.y + g.height}, {g.x, g.y + g.height}};
            for (int k = 0; k < 4; ++k) {
                sides_.insert(static_cast<std::uint32_t>(sideLines_.size()),
                              boundsOf(corners[k], corners[(k + 1) % 4]));
                sideLines_.emplace_back(corners[k], corners[(k + 1) % 4]);
            }
        }
        sizes_.resize(edges.size());
        pills_.resize(edges.size());
        bounds_.reserve(edges.size());
        turns_.reserve(edges.size());
        for (std::size_t e = 0; e < edges.size(); ++e) {
            bounds_.push_back(boundsOfRoute(edges[e].points));
            turns_.push_back(endsAndTurns(edges[e].points));
            if (!edges[e].points.empty()) {
                endsAt_[edges[e].source].emplace_back(e, true);
                endsAt_[edges[e].target].emplace_back(e, false);
            }
            if (!hasLabel(edges[e])) continue;
            sizes_[e] = edgeLabelSize(*edges[e].label);
            pills_[e] = pillAt(*edges[e].labelPosition, sizes_[e]);
            pillGrid_.insert(static_cast<std::uint32_t>(e), *pills_[e]);
        }
        work_ += nodes.size() + 4 * clearance_.frames().size() + 4 * edges.size();
    }

    bool spent() const { return work_ + clearance_.piecesExamined() > straighteningBudget; }

    // Straightens the steps of edges[i] one at a time, the best change
    // first; true when the route changed.
    bool straighten(std::size_t i) {
        bool changed = false;
        // Each change takes out at least two turns.
        for (std::size_t round = 0; round < edges_[i].points.size() && !spent(); ++round) {
            std::optional<Change> best = bestChange(i);
            if (!best) break;
            Route before = std::exchange(edges_[i].points, std::move(best->route));
            clearance_.routeChanged(i, before);
            bounds_[i] = boundsOfRoute(edges_[i].points);
            turns_[i] = endsAndTurns(edges_[i].points);
            if (pills_[i] && best->label && !(*best->label == *edges_[i].labelPosition)) {
                pillGrid_.remove(static_cast<std::uint32_t>(i), *pills_[i]);
                pills_[i] = pillAt(*best->label, sizes_[i]);
                pillGrid_.insert(static_cast<std::uint32_t>(i), *pills_[i]);
                edges_[i].labelPosition = best->label;
            }
            changed = true;
        }
        return changed;
    }

private:
    const PositionedNodePayload* nodeOf(const std::string& id) const {
        auto it = nodeById_.find(id);
        return it == nodeById_.end() ? nullptr : it->second;
    }

    std::optional<Change> bestChange(std::size_t i);
    // The route with the run from marks[from] to marks[from + 1] moved by
    // (dx, dy), its label with it where it stands on that run; none where
    // an end would leave its side.
    std::optional<Change> shifted(std::size_t i, const Route& marks, std::size_t from, double dx, double dy) const;
    bool endMaySlide(std::size_t i, bool atSource, Point from, Point to) const;
    // What is counted of the route before is counted once, where needed.
    bool accepts(std::size_t i, const Change& change, std::optional<std::size_t>& crossedBefore,
                 std::optional<std::size_t>& atHeadsBefore);
    bool pillClear(std::size_t i, const Change& change);
    // Whether another edge's pill lies within `gap` of the point.
    bool nearOtherPill(std::size_t i, Point p, double gap) const {
        return pillGrid_.any(grown({p.x, p.y, p.x, p.y}, gap), [&](std::uint32_t j) {
            ++work_;
            return j != i && pills_[j] && distanceToBox(p, *pills_[j]) < gap;
        });
    }

    std::vector<PositionedEdgePayload>& edges_;
    std::unordered_map<std::string, const PositionedNodePayload*> nodeById_;
    RouteClearance clearance_;
    // Nodes and frame titles, which a moved pill may not cover; frame sides,
    // which it may not lie across.
    CellGrid blocks_, sides_;
    std::vector<Box> blockBoxes_;
    std::vector<std::pair<Point, Point>> sideLines_;
    // Every edge's bounds, ends and turns (a moved pill is tried against
    // the lines whose bounds it meets), and pill.
    std::vector<std::optional<Box>> bounds_;
    std::vector<Route> turns_;
    std::vector<BoxSize> sizes_;
    std::vector<std::optional<Box>> pills_;
    CellGrid pillGrid_;
    // The edges ending at each node, and whether with their start.
    std::unordered_map<std::string, std::vector<std::pair<std::size_t, bool>>> endsAt_;
    mutable std::size_t work_ = 0;
};

std::optional<Change> Straightener::bestChange(std::size_t i) {
    const PositionedEdgePayload& edge = edges_[i];
    const Route marks = endsAndTurns(edge.points);
    std::optional<Change> best;
    std::optional<std::size_t> crossedBefore, atHeadsBefore;
    auto better = [&](const Change& c) {
        if (!best) return true;
        const std::size_t bends = bendsOf(c.route), bestBends = bendsOf(best->route);
        if (bends != bestBends) return bends < bestBends;
        const double length = lengthOf(c.route), bestLength = lengthOf(best->route);
        if (std::abs(length - bestLength) > 0.01) return length < bestLength;
        // The pill that stays where it was.
        return c.label == edge.labelPosition && best->label != edge.labelPosition;
    };
    for (const Step& at : stepsOf(marks)) {
        const std::size_t k = at.k;
        const double dx = at.dx, dy = at.dy, step = at.length;
        const bool atSource = at.atSource, atTarget = at.atTarget;
        for (const bool first : {true, false}) {
            if (step >= jogLimit && (first ? !atSource : !atTarget)) continue;
            std::optional<Change> change =
                first ? shifted(i, marks, k - 1, dx, dy) : shifted(i, marks, k + 1, -dx, -dy);
            if (!change || !better(*change)) continue;
            // A pill that goes with its run may stay behind it a little.
            const std::optional<Point> full = change->label;
            const bool pillMoves = full && edge.labelPosition && !(*full == *edge.labelPosition);
            for (const double behind : {0.0, offCentre / 2, offCentre}) {
                if (behind > 0 && (!pillMoves || behind >= step)) break;
                if (pillMoves) {
                    const double back = behind / step;
                    change->label = Point{full->x - (first ? dx : -dx) * back, full->y - (first ? dy : -dy) * back};
                }
                if (accepts(i, *change, crossedBefore, atHeadsBefore)) {
                    best = std::move(change);
                    break;
                }
            }
        }
    }
    return best;
}

std::optional<Change> Straightener::shifted(std::size_t i, const Route& marks, std::size_t from, double dx,
                                            double dy) const {
    const PositionedEdgePayload& edge = edges_[i];
    Route route = marks;
    for (std::size_t k : {from, from + 1}) {
        const Point to{marks[k].x + dx, marks[k].y + dy};
        if ((k == 0 || k + 1 == marks.size()) && !endMaySlide(i, k == 0, marks[k], to)) return std::nullopt;
        route[k] = to;
    }
    Change change{endsAndTurns(route), edge.labelPosition};
    // A pill on the run, or right beside it, goes with it.
    if (pills_[i]) {
        const Box& pill = *pills_[i];
        const Point a = marks[from], b = marks[from + 1];
        const bool along = flat(a, b) ? std::min(a.x, b.x) < pill.right && pill.left < std::max(a.x, b.x)
                                      : std::min(a.y, b.y) < pill.bottom && pill.top < std::max(a.y, b.y);
        const double across = flat(a, b) ? std::max({pill.top - a.y, 0.0, a.y - pill.bottom})
                                         : std::max({pill.left - a.x, 0.0, a.x - pill.right});
        if (along && across <= 2.5) change.label = Point{edge.labelPosition->x + dx, edge.labelPosition->y + dy};
    }
    return change;
}

bool Straightener::endMaySlide(std::size_t i, bool atSource, Point from, Point to) const {
    const PositionedEdgePayload& edge = edges_[i];
    const PositionedNodePayload* n = nodeOf(atSource ? edge.source : edge.target);
    if (!n) return false;
    const bool onTopOrBottom = std::abs(from.y - n->y) < 0.5 || std::abs(from.y - (n->y + n->height)) < 0.5;
    const bool onLeftOrRight = std::abs(from.x - n->x) < 0.5 || std::abs(from.x - (n->x + n->width)) < 0.5;
    if (std::abs(to.y - from.y) < 0.01 && onTopOrBottom) {
        const std::optional<double> margin = straightSideMargin(*n, true);
        if (!margin || to.x < n->x + *margin || to.x > n->x + n->width - *margin) return false;
    } else if (std::abs(to.x - from.x) < 0.01 && onLeftOrRight) {
        const std::optional<double> margin = straightSideMargin(*n, false);
        if (!margin || to.y < n->y + *margin || to.y > n->y + n->height - *margin) return false;
    } else {
        return false;
    }
    // Off the other lines' ends at the box.
    auto ends = endsAt_.find(n->id);
    if (ends == endsAt_.end()) return true;
    work_ += ends->second.size();
    return std::none_of(ends->second.begin(), ends->second.end(), [&](const auto& end) {
        const auto [j, start] = end;
        const Route& other = edges_[j].points;
        if (j == i || other.empty()) return false;
        const Point p = start ? other.front() : other.back();
        return std::hypot(p.x - to.x, p.y - to.y) < endSpacing;
    });
}

bool Straightener::accepts(std::size_t i, const Change& change, std::optional<std::size_t>& crossedBefore,
                           std::optional<std::size_t>& atHeadsBefore) {
    const PositionedEdgePayload& edge = edges_[i];
    const Route& before = edge.points;
    const Route& route = change.route;
    if (route.size() < 2 || bendsOf(route) >= bendsOf(before) || lengthOf(route) > lengthOf(before) + 0.01 ||
        runsBackAlongItself(route))
        return false;
    const PositionedNodePayload* source = nodeOf(edge.source);
    const PositionedNodePayload* target = nodeOf(edge.target);
    // What the route draws anew keeps clear of what a line must keep off,
    // of other pills, and of its own boxes but where it leaves and enters
    // them.
    for (std::size_t k = 1; k < route.size(); ++k) {
        const Point a = route[k - 1], b = route[k];
        if (drawnBefore(a, b, before)) continue;
        if (clearance_.entersForeignBox(a, b, i) || clearance_.runsAlongFrame(a, b) || clearance_.crossesTitle(a, b) ||
            clearance_.runsAlongOtherLine(a, b, i))
            return false;
        for (const auto& [own, last] : {std::pair{source, k == 1}, std::pair{target, k + 1 == route.size()}}) {
            if (!own || last) continue;
            const Box box = grown({own->x, own->y, own->x + own->width, own->y + own->height}, nodeLineGap);
            if (crosses(a, b, box)) return false;
        }
        if (pillGrid_.any(grown(boundsOf(a, b), lineHalfWidth), [&](std::uint32_t j) {
                ++work_;
                return j != i && pills_[j] && crosses(a, b, grown(*pills_[j], lineHalfWidth));
            }))
            return false;
    }
    // New turns and ends keep off other pills: a corner or a head beside a
    // pill reads as the line it names.
    const Route old = endsAndTurns(before);
    for (const Point m : route) {
        if (std::any_of(old.begin(), old.end(), [&](Point p) { return same(p, m); })) continue;
        if (nearOtherPill(i, m, pillMarkGap)) return false;
    }
    if (pills_[i] && change.label && !pillClear(i, change)) return false;
    // Where the pieces drawn anew cross nothing, the route crosses what the
    // old one crossed along the same pieces; else it crosses no more lines
    // in all.
    std::size_t crossedAnew = 0;
    for (std::size_t k = 1; k < route.size(); ++k) {
        if (!drawnBefore(route[k - 1], route[k], before))
            crossedAnew += clearance_.crossings({route[k - 1], route[k]}, i, {});
    }
    if (crossedAnew > 0) {
        if (!crossedBefore) crossedBefore = clearance_.crossings(before, i, {});
        if (clearance_.crossings(route, i, {}) > *crossedBefore) return false;
    } else if (same(route.back(), before.back())) {
        // Nor did a crossing come beside a head.
        return true;
    }
    // Counted over the lines whose bounds meet the old route's or the new
    // one's, which lie within the old one's grown by the longest step.
    const Box reach = grown(*bounds_[i], endStepLimit);
    std::vector<std::size_t> near;
    for (std::size_t j = 0; j < edges_.size(); ++j) {
        if (j != i && bounds_[j] && meets(*bounds_[j], reach)) near.push_back(j);
    }
    work_ += edges_.size() + (route.size() + before.size()) * near.size();
    if (!atHeadsBefore) atHeadsBefore = crossingsAtHeads(before, i, edge.hasArrowEnd, edges_, &near);
    return crossingsAtHeads(route, i, edge.hasArrowEnd, edges_, &near) <= *atHeadsBefore;
}

bool Straightener::pillClear(std::size_t i, const Change& change) {
    const PositionedEdgePayload& edge = edges_[i];
    const Point at = *change.label;
    const Box pill = pillAt(at, sizes_[i]);
    const Route& route = change.route;
    // It stands on its line (or as near beside it as it stood, or a little
    // behind where it moved), off the line's ends and turns.
    const bool moved = !(at == *edge.labelPosition);
    const double near = std::max(1.0, distanceToRoute(*edge.labelPosition, edge.points));
    if (distanceToRoute(at, route) > near + (moved ? offCentre : 0) + 0.01) return false;
    if (distanceToBox(route.front(), pill) < endClearance || distanceToBox(route.back(), pill) < endClearance)
        return false;
    for (std::size_t k = 1; k + 1 < route.size(); ++k) {
        if (distanceToBox(route[k], pill) < pillMarkGap) return false;
    }
    if (!moved) return true;
    // Moved, it covers no box, title, frame line, other pill, other line,
    // nor another line's end or turn.
    if (blocks_.any(pill, [&](std::uint32_t b) {
            ++work_;
            return overlap(pill, blockBoxes_[b]);
        }))
        return false;
    const Box reach = grown(pill, lineHalfWidth);
    if (sides_.any(reach, [&](std::uint32_t s) {
            ++work_;
            return crosses(sideLines_[s].first, sideLines_[s].second, reach);
        }))
        return false;
    const Box spaced = grown(pill, pillGap);
    if (pillGrid_.any(spaced, [&](std::uint32_t j) {
            ++work_;
            return j != i && pills_[j] && overlap(spaced, *pills_[j]);
        }))
        return false;
    const Box around = grown(pill, pillMarkGap);
    for (std::size_t j = 0; j < edges_.size(); ++j) {
        ++work_;
        if (j == i || !bounds_[j] || !meets(*bounds_[j], around)) continue;
        const Route& other = edges_[j].points;
        work_ += other.size() + turns_[j].size();
        for (std::size_t k = 1; k < other.size(); ++k) {
            if (crosses(other[k - 1], other[k], reach)) return false;
        }
        for (const Point m : turns_[j]) {
            if (distanceToBox(m, pill) < pillMarkGap) return false;
        }
    }
    return true;
}

}  // namespace

void straightenJogs(std::vector<PositionedEdgePayload>& edges, const std::vector<PositionedNodePayload>& nodes,
                    const std::vector<PositionedGroupPayload>& groups, const std::vector<bool>& fixed) {
    std::vector<std::size_t> stepping;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if ((i < fixed.size() && fixed[i]) || edges[i].source == edges[i].target || edges[i].points.size() < 4)
            continue;
        if (!stepsOf(endsAndTurns(edges[i].points)).empty()) stepping.push_back(i);
    }
    if (stepping.empty()) return;
    Straightener straightener(edges, nodes, groups);
    // A route straightened may make room for one looked at before it: a
    // second sweep looks again.
    for (int sweep = 0; sweep < 2; ++sweep) {
        bool changed = false;
        for (std::size_t i : stepping) {
            if (straightener.spent()) break;
            changed = straightener.straighten(i) || changed;
        }
        if (!changed) break;
    }
}

}  // namespace dravix::layout
