#include "diagrams/flowchart/FrameClearance.h"

#include "diagrams/flowchart/RouteClearance.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace dravix::layout {

namespace {

using Point = PositionedPointPayload;
using Route = std::vector<Point>;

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

// The sides of the frame lines and titles the segment meets, as the
// coordinates across the segment it could move to, nearest first.
std::vector<double> placesToTry(Point a, Point b, const RouteClearance& clearance) {
    const bool vertical = upright(a, b);
    const double at = vertical ? a.x : a.y;
    std::vector<double> places;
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

// A segment into an end that lies in a frame below its title band, running
// down (or up) through the title: the line crosses the band past the title
// at c instead, and steps across to the end halfway between the band and
// the end. Its far point moves across to c: a turn whose other segment is
// flat, or the other end, sliding along its side. Where that end's side does
// not reach c (the frame is as wide as its title, so c lies past the end's
// box), the line steps across to c above the frame too, halfway between the
// far end and the frame. None where there is no such room.
std::optional<Route> stepped(const Route& route, std::size_t k, double c, const PositionedGroupPayload& frame,
                             const std::optional<ClearanceBox>& source, const std::optional<ClearanceBox>& target) {
    const double band = frame.y + frame.headerHeight;
    // The end that lies below the band: the last point, or the first (of a
    // straight route, whichever it is).
    const bool last = k + 1 == route.size() && (k != 1 || route[k].y >= band + 8);
    if (!last && k != 1) return std::nullopt;
    const std::size_t endAt = last ? k : k - 1, farAt = last ? k - 1 : k;
    const Point end = route[endAt], far = route[farAt];
    if (!upright(end, far) || end.y < band + 8 || far.y > frame.y) return std::nullopt;
    const double mid = band + (end.y - band) / 2;
    // Steps from the end outwards: under the band, then (with a jog) above
    // the frame.
    std::vector<Point> steps{{end.x, mid}, {c, mid}};
    if (route.size() == 2 && !endMayMove(far, true, c, last ? source : target)) {
        if (frame.y - far.y < 16) return std::nullopt;
        const double above = far.y + (frame.y - far.y) / 2;
        steps.push_back({c, above});
        steps.push_back({far.x, above});
    } else if (route.size() != 2 && (last ? !flat(route[k - 2], route[k - 1]) : !flat(route[k], route[k + 1]))) {
        return std::nullopt;
    }
    Route out(route.begin(), route.end());
    if (steps.size() == 2) out[farAt].x = c;
    if (last) {
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(endAt), steps.rbegin(), steps.rend());
    } else {
        out.insert(out.begin() + 1, steps.begin(), steps.end());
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
    if (groups.empty()) return;
    RouteClearance clearance(nodes, groups, edges);
    for (std::size_t i = 0; i < edges.size(); ++i) {
        PositionedEdgePayload& edge = edges[i];
        const std::optional<ClearanceBox> source = clearance.boxOf(edge.source);
        const std::optional<ClearanceBox> target = clearance.boxOf(edge.target);
        // Segments are looked at in order; a mended route is looked at again
        // from the segment after the mended one, so the walk ends.
        for (std::size_t k = 1; k < edge.points.size(); ++k) {
            const Route& route = edge.points;
            const Point a = route[k - 1], b = route[k];
            if (!(upright(a, b) || flat(a, b)) || !(clearance.crossesTitle(a, b) || clearance.runsAlongFrame(a, b)))
                continue;
            const int before = faults(route, i, clearance);
            std::optional<Route> better;
            bool step = false;
            for (double c : placesToTry(a, b, clearance)) {
                std::optional<Route> candidate = moved(route, k, c, source, target);
                if (candidate && faults(*candidate, i, clearance) < before) {
                    better = std::move(candidate);
                    break;
                }
            }
            // An end under a title: step to it below the band.
            for (const RouteClearance::Frame& f : clearance.frames()) {
                if (better || !f.title || !segmentEntersBox(a, b, *f.title)) continue;
                for (double c : {f.title->x + f.title->width + 6, f.title->x + f.title->width + 14}) {
                    std::optional<Route> candidate = stepped(route, k, c, *f.group, source, target);
                    if (candidate && faults(*candidate, i, clearance) < before) {
                        better = std::move(candidate);
                        step = true;
                        break;
                    }
                }
            }
            if (!better) continue;
            // A label on the moved segment moves with it; on a stepped one it
            // is placed again on the new route.
            if (edge.labelPosition && distanceToSegment(*edge.labelPosition, a, b) < 1) {
                if (step) {
                    edge.labelPosition.reset();
                } else {
                    edge.labelPosition->x += (*better)[k - 1].x - a.x;
                    edge.labelPosition->y += (*better)[k - 1].y - a.y;
                }
            }
            Route old = std::move(edge.points);
            edge.points = std::move(*better);
            clearance.routeChanged(i, old);
        }
    }
}

}  // namespace dravix::layout
