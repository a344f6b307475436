#include "diagrams/flowchart/FrameClearance.h"

#include "diagrams/flowchart/RouteClearance.h"
#include "diagrams/flowchart/RouteShape.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace dravix::layout {

namespace {

using Point = PositionedPointPayload;
using Route = std::vector<Point>;

// Line pieces the clearance tests may look at while mending one diagram's
// routes: a dense diagram at the module's bounds with many routes to mend
// would otherwise try every place for every one against every other line.
constexpr std::size_t mendingBudget = 400'000;

bool flat(Point a, Point b) {
    return std::abs(a.y - b.y) < 0.01 && std::abs(a.x - b.x) > 0.01;
}

bool upright(Point a, Point b) {
    return std::abs(a.x - b.x) < 0.01 && std::abs(a.y - b.y) > 0.01;
}

// How many segments of the route fail any test of the clearance.
int faults(const Route& route, std::size_t index, const RouteClearance& clearance) {
    int count = 0;
    for (std::size_t k = 1; k < route.size(); ++k) {
        const Point a = route[k - 1], b = route[k];
        if (clearance.entersForeignBox(a, b, index) || clearance.runsAlongFrame(a, b) || clearance.crossesTitle(a, b) ||
            clearance.runsAlongOtherLine(a, b, index))
            ++count;
    }
    return count;
}

// The route without the points where it runs straight on (a joint left
// where a route was split at a frame's side), and without points repeated.
Route withoutStraightJoints(const Route& route) {
    Route out;
    out.reserve(route.size());
    for (std::size_t i = 0; i < route.size(); ++i) {
        const Point p = route[i];
        if (!out.empty() && i + 1 < route.size()) {
            const Point before = out.back(), after = route[i + 1];
            const bool repeated = std::abs(p.x - before.x) < 0.01 && std::abs(p.y - before.y) < 0.01;
            const bool straight = (std::abs(before.x - p.x) < 0.01 && std::abs(p.x - after.x) < 0.01) ||
                                  (std::abs(before.y - p.y) < 0.01 && std::abs(p.y - after.y) < 0.01);
            if (repeated || straight) continue;
        }
        out.push_back(p);
    }
    return out;
}

// The sides of the frame lines and titles the segment meets, as the
// coordinates across the segment it could move to, nearest first.
std::vector<double> placesToTry(Point a, Point b, std::size_t index, const RouteClearance& clearance) {
    const bool vertical = upright(a, b);
    const double at = vertical ? a.x : a.y;
    std::vector<double> places;
    // Off the sides of the nodes it runs through or along.
    for (const ClearanceBox& n : clearance.foreignNodesNear(a, b, index)) {
        const double low = vertical ? n.x : n.y, high = low + (vertical ? n.width : n.height);
        for (double step = 8; step <= 28; step += 4) {
            places.push_back(low - step);
            places.push_back(high + step);
        }
    }
    for (const RouteClearance::Frame& f : clearance.frames()) {
        const PositionedGroupPayload& g = *f.group;
        if (f.title && segmentEntersBox(a, b, *f.title)) {
            if (vertical) {
                // Past the title's end, in steps across the band, or outside
                // the frame's left side.
                const double right = f.title->x + f.title->width;
                for (double c = right + 6; c < g.x + g.width - 6 && c < right + 6 + 8 * 24; c += 8) places.push_back(c);
                for (double c : {g.x - 8, g.x - 16}) places.push_back(c);
            } else {
                const double band = g.y + g.headerHeight;
                for (double c : {band + 6, band + 12, g.y - 8, g.y - 14}) places.push_back(c);
            }
        }
        const std::vector<double> sides = vertical ? std::vector<double>{g.x, g.x + g.width}
                                                   : std::vector<double>{g.y, g.y + g.headerHeight, g.y + g.height};
        for (double side : sides) {
            if (std::abs(at - side) >= 6) continue;
            for (double step = 8; step <= 28; step += 4) {
                places.push_back(side + step);
                places.push_back(side - step);
            }
        }
    }
    std::stable_sort(places.begin(), places.end(),
                     [&](double p, double q) { return std::abs(p - at) < std::abs(q - at); });
    return places;
}

// Whether an end point may slide to the coordinate across a segment that
// leaves it: it must sit on a side parallel to the slide and stay 4 in from
// that side's corners.
bool endMayMove(Point end, bool verticalSegment, double to, const std::optional<ClearanceBox>& box) {
    if (!box) return false;
    if (verticalSegment) {
        const bool onSide = std::abs(end.y - box->y) < 0.5 || std::abs(end.y - (box->y + box->height)) < 0.5;
        return onSide && to >= box->x + 4 && to <= box->x + box->width - 4;
    }
    const bool onSide = std::abs(end.x - box->x) < 0.5 || std::abs(end.x - (box->x + box->width)) < 0.5;
    return onSide && to >= box->y + 4 && to <= box->y + box->height - 4;
}

// The route with segment k (from point k - 1 to point k) moved across to c;
// none when its neighbours do not turn square off it or an end cannot move.
std::optional<Route> moved(const Route& route, std::size_t k, double c, const std::optional<ClearanceBox>& source,
                           const std::optional<ClearanceBox>& target) {
    const Point a = route[k - 1], b = route[k];
    const bool vertical = upright(a, b);
    auto square = [&](std::size_t i, std::size_t j) {
        return vertical ? flat(route[i], route[j]) : upright(route[i], route[j]);
    };
    if (k - 1 == 0) {
        if (!endMayMove(a, vertical, c, source)) return std::nullopt;
    } else if (!square(k - 2, k - 1)) {
        return std::nullopt;
    }
    if (k + 1 == route.size()) {
        if (!endMayMove(b, vertical, c, target)) return std::nullopt;
    } else if (!square(k, k + 1)) {
        return std::nullopt;
    }
    Route out = route;
    (vertical ? out[k - 1].x : out[k - 1].y) = c;
    (vertical ? out[k].x : out[k].y) = c;
    return out;
}

// An upright segment from above a frame down to a point in it below its
// title band (an end, or a turn on the way to one), running through the
// title: the line crosses the band past the title at c instead, and steps
// across to that point halfway between the band and it. Its far point moves
// across to c: a turn whose other segment is flat, or the other end, sliding
// along its side. Where it cannot (an end whose side does not reach c, as
// when the frame is only as wide as its title), the line steps across to c
// above the frame too, at most 12 over it. None where there is no such
// room.
std::optional<Route> stepped(const Route& route, std::size_t k, double c, const PositionedGroupPayload& frame,
                             const std::optional<ClearanceBox>& source, const std::optional<ClearanceBox>& target) {
    const double band = frame.y + frame.headerHeight;
    if (!upright(route[k - 1], route[k])) return std::nullopt;
    const bool downward = route[k].y > route[k - 1].y;
    const std::size_t nearAt = downward ? k : k - 1, farAt = downward ? k - 1 : k;
    const Point near = route[nearAt], far = route[farAt];
    if (near.y < band + 8 || far.y > frame.y) return std::nullopt;
    const double mid = band + (near.y - band) / 2;
    // The steps from the near point outwards.
    std::vector<Point> steps{{near.x, mid}, {c, mid}};
    bool slides = false;
    if (farAt == 0 || farAt + 1 == route.size()) {
        slides = endMayMove(far, true, c, farAt == 0 ? source : target);
    } else {
        slides = downward ? flat(route[farAt - 1], far) : flat(far, route[farAt + 1]);
    }
    if (!slides) {
        if (frame.y - far.y < 16) return std::nullopt;
        // Close over the frame, where a router would turn, and clear of a
        // label standing halfway along the segment.
        const double above = frame.y - std::min(12.0, (frame.y - far.y) / 2);
        steps.push_back({c, above});
        steps.push_back({far.x, above});
    }
    Route out(route.begin(), route.end());
    if (slides) out[farAt].x = c;
    if (downward) {
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(nearAt), steps.rbegin(), steps.rend());
    } else {
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(nearAt) + 1, steps.begin(), steps.end());
    }
    return out;
}

double distanceToSegment(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y, length = dx * dx + dy * dy;
    const double t = length == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

}  // namespace

void keepLinesOffFrames(std::vector<PositionedEdgePayload>& edges, const std::vector<PositionedNodePayload>& nodes,
                        const std::vector<PositionedGroupPayload>& groups) {
    if (nodes.empty()) return;
    RouteClearance clearance(nodes, groups, edges);
    auto mendable = [&](Point a, Point b, std::size_t i) {
        return (upright(a, b) || flat(a, b)) && (clearance.crossesTitle(a, b) || clearance.runsAlongFrame(a, b) ||
                                                 !clearance.foreignNodesNear(a, b, i).empty());
    };
    for (std::size_t i = 0; i < edges.size(); ++i) {
        // Past the budget, the remaining routes stay as the engine made them.
        if (clearance.piecesExamined() > mendingBudget) break;
        PositionedEdgePayload& edge = edges[i];
        bool anyMendable = false;
        for (std::size_t k = 1; k < edge.points.size() && !anyMendable; ++k)
            anyMendable = mendable(edge.points[k - 1], edge.points[k], i);
        if (!anyMendable) continue;
        const std::optional<ClearanceBox> source = clearance.boxOf(edge.source);
        const std::optional<ClearanceBox> target = clearance.boxOf(edge.target);
        // A segment moves whole: a straight run split in pieces (where a
        // route crossed into a frame) is looked at as one. Should nothing
        // be mended, the route keeps its points as they were.
        const Route original = edge.points;
        if (Route plain = withoutStraightJoints(original); plain.size() != original.size()) {
            edge.points = std::move(plain);
            clearance.routeChanged(i, original);
        }
        bool mended = false;
        // Segments are looked at in order; a mended route is looked at again
        // from the segment after the mended one, so the walk ends.
        for (std::size_t k = 1; k < edge.points.size(); ++k) {
            const Route& route = edge.points;
            const Point a = route[k - 1], b = route[k];
            if (!mendable(a, b, i)) continue;
            const int before = faults(route, i, clearance);
            // A mended route never runs back beside itself: two lines under
            // one label, one leading nowhere.
            const bool doubled = runsBackAlongItself(route);
            auto mends = [&](const std::optional<Route>& candidate) {
                return candidate && faults(*candidate, i, clearance) < before &&
                       (doubled || !runsBackAlongItself(*candidate));
            };
            std::optional<Route> better;
            bool step = false;
            for (double c : placesToTry(a, b, i, clearance)) {
                std::optional<Route> candidate = moved(route, k, c, source, target);
                if (mends(candidate)) {
                    better = std::move(candidate);
                    break;
                }
            }
            // An end under a title: step to it below the band.
            for (const RouteClearance::Frame& f : clearance.frames()) {
                if (better || !f.title || !segmentEntersBox(a, b, *f.title)) continue;
                for (double c : {f.title->x + f.title->width + 6, f.title->x + f.title->width + 14}) {
                    std::optional<Route> candidate = stepped(route, k, c, *f.group, source, target);
                    if (mends(candidate)) {
                        better = std::move(candidate);
                        step = true;
                        break;
                    }
                }
            }
            if (!better) continue;
            // A label on the moved segment moves with it; on a stepped one it
            // stays where the new route still runs, else it is placed again.
            if (edge.labelPosition && distanceToSegment(*edge.labelPosition, a, b) < 1) {
                if (step) {
                    bool onRoute = false;
                    for (std::size_t m = 1; m < better->size() && !onRoute; ++m)
                        onRoute = distanceToSegment(*edge.labelPosition, (*better)[m - 1], (*better)[m]) < 1;
                    if (!onRoute) edge.labelPosition.reset();
                } else {
                    edge.labelPosition->x += (*better)[k - 1].x - a.x;
                    edge.labelPosition->y += (*better)[k - 1].y - a.y;
                }
            }
            Route old = std::move(edge.points);
            edge.points = std::move(*better);
            clearance.routeChanged(i, old);
            mended = true;
        }
        if (!mended && edge.points.size() != original.size()) {
            Route plain = std::move(edge.points);
            edge.points = original;
            clearance.routeChanged(i, plain);
        }
    }
}

}  // namespace dravix::layout
