/*
 * Measures how a route reads: its turns, its length, stretches that double back, and crossings
 * close to arrow heads. The functions keep no state and change nothing, so a caller can score an
 * old and a new route and compare. Turn counts and the doubling test work on the points
 * endsAndTurns returns, while length and head crossings use the route's points as given.
 * noWorseShape combines turns and length into one verdict and leaves crossings to its caller.
 */
#include "diagrams/flowchart/RouteShape.h"

#include "diagrams/flowchart/LabelClearance.h"

#include <algorithm>
#include <cmath>

namespace dravix::layout {

namespace {

using Point = PositionedPointPayload;
using Route = std::vector<Point>;

// Whether the segments ab and cd cross at a point inside both; where.
bool crossAt(Point a, Point b, Point c, Point d, Point& at) {
    const double rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
    // The cross product of the two directions, close to 0 when they are parallel; overlapping
    // segments therefore give no crossing.
    const double den = rx * sy - ry * sx;
    if (std::abs(den) < 1e-9) return false;
    // t and u are the shares of ab and cd at which they meet. For (0, 0) to (10, 0) and (4, -5) to
    // (4, 5), den is 100, t is 40/100 = 0.4 and u is 50/100 = 0.5, so they cross at (4, 0).
    const double t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / den;
    const double u = ((c.x - a.x) * ry - (c.y - a.y) * rx) / den;
    constexpr double inner = 1e-6;
    // Meeting at an end of either segment does not count, so a bend lying on the other line is no
    // crossing.
    if (t <= inner || t >= 1 - inner || u <= inner || u >= 1 - inner) return false;
    at = {a.x + t * rx, a.y + t * ry};
    return true;
}

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

std::size_t bendsOf(const Route& route) {
    const std::size_t marks = endsAndTurns(route).size();
    // The two ends are not turns. The check keeps the unsigned subtraction from wrapping round on
    // an empty or one-point route.
    return marks > 2 ? marks - 2 : 0;
}

double lengthOf(const Route& route) {
    double length = 0;
    for (std::size_t k = 1; k < route.size(); ++k) length += distance(route[k - 1], route[k]);
    return length;
}

// Compares each pair of runs. A run right from x 0 to 100, a step down of 10 and a run back to x
// 40 are 10 apart and share 60, which is doubling back.
bool runsBackAlongItself(const Route& route) {
    const Route marks = endsAndTurns(route);
    for (std::size_t a = 1; a < marks.size(); ++a) {
        for (std::size_t b = a + 1; b < marks.size(); ++b) {
            const Point p0 = marks[a - 1], p1 = marks[a], q0 = marks[b - 1], q1 = marks[b];
            const bool flatP = std::abs(p0.y - p1.y) < 0.01, flatQ = std::abs(q0.y - q1.y) < 0.01;
            const bool uprightP = std::abs(p0.x - p1.x) < 0.01, uprightQ = std::abs(q0.x - q1.x) < 0.01;
            double across = 0, overlap = 0;
            // The product of the two run lengths, taken with their signs, is negative only when
            // the runs go opposite ways.
            if (flatP && flatQ && (p1.x - p0.x) * (q1.x - q0.x) < 0) {
                across = std::abs(p0.y - q0.y);
                overlap = std::min(std::max(p0.x, p1.x), std::max(q0.x, q1.x)) -
                          std::max(std::min(p0.x, p1.x), std::min(q0.x, q1.x));
            } else if (uprightP && uprightQ && (p1.y - p0.y) * (q1.y - q0.y) < 0) {
                across = std::abs(p0.x - q0.x);
                overlap = std::min(std::max(p0.y, p1.y), std::max(q0.y, q1.y)) -
                          std::max(std::min(p0.y, p1.y), std::min(q0.y, q1.y));
            } else {
                continue;
            }
            if (across < doublingGap && overlap > 1) return true;
        }
    }
    return false;
}

// Distance to a head is measured straight, not along the line. A crossing near both the other
// line's head and the route's own is counted once.
std::size_t crossingsAtHeads(const Route& route, std::size_t index, bool ownHead,
                             const std::vector<PositionedEdgePayload>& edges, const std::vector<std::size_t>* near) {
    if (route.size() < 2) return 0;
    double left = route[0].x, top = route[0].y, right = left, bottom = top;
    for (const Point p : route) {
        left = std::min(left, p.x), top = std::min(top, p.y);
        right = std::max(right, p.x), bottom = std::max(bottom, p.y);
    }
    std::size_t count = 0;
    auto tally = [&](std::size_t j) {
        const PositionedEdgePayload& other = edges[j];
        if (j == index || other.points.size() < 2) return;
        // Only a line that comes into the route's bounds can cross it.
        bool meets = false;
        for (std::size_t m = 1; m < other.points.size() && !meets; ++m) {
            const Point c = other.points[m - 1], d = other.points[m];
            // Compares bounding boxes only, which is cheap and may let through a line that never
            // crosses; crossAt then decides.
            meets = std::min(c.x, d.x) <= right && std::max(c.x, d.x) >= left && std::min(c.y, d.y) <= bottom &&
                    std::max(c.y, d.y) >= top;
        }
        if (!meets) return;
        for (std::size_t k = 1; k < route.size(); ++k) {
            for (std::size_t m = 1; m < other.points.size(); ++m) {
                Point at;
                if (!crossAt(route[k - 1], route[k], other.points[m - 1], other.points[m], at)) continue;
                const bool nearOther = (other.hasArrowEnd && distance(at, other.points.back()) < headReach) ||
                                       (other.hasArrowStart && distance(at, other.points.front()) < headReach);
                if (nearOther || (ownHead && distance(at, route.back()) < headReach)) ++count;
            }
        }
    };
    if (near) {
        for (std::size_t j : *near) {
            // Indices past the end of the edge list are skipped.
            if (j < edges.size()) tally(j);
        }
    } else {
        for (std::size_t j = 0; j < edges.size(); ++j) tally(j);
    }
    return count;
}

// With no added turns the answer is yes whatever the length. Two added turns must make the route
// at least 2 * 48 = 96 shorter.
bool noWorseShape(const Route& now, const Route& before) {
    const std::size_t bendsNow = bendsOf(now), bendsBefore = bendsOf(before);
    const double saved = lengthOf(before) - lengthOf(now);
    if (bendsNow <= bendsBefore) return true;
    return saved >= turnWorth * static_cast<double>(bendsNow - bendsBefore);
}

}  // namespace dravix::layout
