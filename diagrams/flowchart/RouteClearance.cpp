#include "diagrams/flowchart/RouteClearance.h"

#include "diagrams/flowchart/NodeSizes.h"

#include <algorithm>
#include <cmath>

namespace dravix::layout {

namespace {

using Point = PositionedPointPayload;

constexpr double titleInset = 8;
// A line nearer than this to a frame's line reads as doubling it.
constexpr double frameLineGap = 6;

bool flat(Point a, Point b) {
    return std::abs(a.y - b.y) < 0.01 && std::abs(a.x - b.x) > 0.01;
}

bool upright(Point a, Point b) {
    return std::abs(a.x - b.x) < 0.01 && std::abs(a.y - b.y) > 0.01;
}

// How far the intervals [u0, u1] and [v0, v1] (either way round) share.
double shared(double u0, double u1, double v0, double v1) {
    return std::min(std::max(u0, u1), std::max(v0, v1)) - std::max(std::min(u0, u1), std::min(v0, v1));
}

bool inside(const ClearanceBox& inner, const ClearanceBox& outer) {
    return inner.x >= outer.x - 0.5 && inner.x + inner.width <= outer.x + outer.width + 0.5 &&
           inner.y >= outer.y - 0.5 && inner.y + inner.height <= outer.y + outer.height + 0.5;
}

ClearanceBox boxOfGroup(const PositionedGroupPayload& g) {
    return {g.x, g.y, g.width, g.height};
}

}  // namespace

std::optional<ClearanceBox> titleBox(const PositionedGroupPayload& group) {
    if (group.label.empty()) return std::nullopt;
    const double width = titleTextWidth(group.label);
    // The whole height of the band: a line along it beside the text would
    // read as underlining it.
    return ClearanceBox{group.x + titleInset - 2, group.y, width + 4, group.headerHeight};
}

bool segmentEntersBox(Point a, Point b, const ClearanceBox& box) {
    const double left = box.x + 1, right = box.x + box.width - 1, top = box.y + 1, bottom = box.y + box.height - 1;
    if (right <= left || bottom <= top) return false;
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - left, right - a.x, a.y - top, bottom - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] <= 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    return (t1 - t0) * std::hypot(dx, dy) > 0.5;
}

RouteClearance::RouteClearance(const std::vector<PositionedNodePayload>& nodes,
                               const std::vector<PositionedGroupPayload>& groups)
    : nodes_(nodes) {
    std::vector<const PositionedGroupPayload*> stack;
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) stack.push_back(&*it);
    while (!stack.empty()) {
        const PositionedGroupPayload* g = stack.back();
        stack.pop_back();
        frames_.push_back({g, titleBox(*g)});
        for (auto it = g->children.rbegin(); it != g->children.rend(); ++it) stack.push_back(&*it);
    }
}

std::optional<ClearanceBox> RouteClearance::boxOf(const std::string& id) const {
    for (const PositionedNodePayload& n : nodes_) {
        if (n.id == id) return ClearanceBox{n.x, n.y, n.width, n.height};
    }
    for (const Frame& f : frames_) {
        if (f.group->id == id) return boxOfGroup(*f.group);
    }
    return std::nullopt;
}

bool RouteClearance::holds(const PositionedGroupPayload& frame, const std::string& end) const {
    if (frame.id == end) return true;
    const std::optional<ClearanceBox> box = boxOf(end);
    return box && inside(*box, boxOfGroup(frame));
}

bool RouteClearance::entersForeignBox(Point a, Point b, const std::string& source, const std::string& target) const {
    for (const PositionedNodePayload& n : nodes_) {
        if (n.id == source || n.id == target) continue;
        if (segmentEntersBox(a, b, {n.x, n.y, n.width, n.height})) return true;
    }
    for (const Frame& f : frames_) {
        if (!segmentEntersBox(a, b, boxOfGroup(*f.group))) continue;
        if (!holds(*f.group, source) && !holds(*f.group, target)) return true;
    }
    return false;
}

bool RouteClearance::runsAlongFrame(Point a, Point b) const {
    for (const Frame& f : frames_) {
        const PositionedGroupPayload& g = *f.group;
        const double right = g.x + g.width, bottom = g.y + g.height;
        if (flat(a, b)) {
            for (double side : {g.y, g.y + g.headerHeight, bottom}) {
                if (std::abs(a.y - side) < frameLineGap && shared(a.x, b.x, g.x, right) > 0.5) return true;
            }
        } else if (upright(a, b)) {
            for (double side : {g.x, right}) {
                if (std::abs(a.x - side) < frameLineGap && shared(a.y, b.y, g.y, bottom) > 0.5) return true;
            }
        }
    }
    return false;
}

bool RouteClearance::crossesTitle(Point a, Point b) const {
    return std::any_of(frames_.begin(), frames_.end(),
                       [&](const Frame& f) { return f.title && segmentEntersBox(a, b, *f.title); });
}

bool RouteClearance::runsAlongOtherLine(Point a, Point b, std::size_t index,
                                        const std::vector<PositionedEdgePayload>& edges) const {
    const PositionedEdgePayload& edge = edges[index];
    for (std::size_t j = 0; j < edges.size(); ++j) {
        const PositionedEdgePayload& other = edges[j];
        if (j == index || other.source == edge.source || other.source == edge.target || other.target == edge.source ||
            other.target == edge.target)
            continue;
        for (std::size_t m = 1; m < other.points.size(); ++m) {
            const Point c = other.points[m - 1], d = other.points[m];
            if (flat(a, b) && flat(c, d) && std::abs(a.y - c.y) < 3 && shared(a.x, b.x, c.x, d.x) > 0.5) return true;
            if (upright(a, b) && upright(c, d) && std::abs(a.x - c.x) < 3 && shared(a.y, b.y, c.y, d.y) > 0.5)
                return true;
        }
    }
    return false;
}

bool RouteClearance::keepsClear(const std::vector<Point>& route, std::size_t index,
                                const std::vector<PositionedEdgePayload>& edges) const {
    const PositionedEdgePayload& edge = edges[index];
    for (std::size_t k = 1; k < route.size(); ++k) {
        const Point a = route[k - 1], b = route[k];
        if (entersForeignBox(a, b, edge.source, edge.target) || runsAlongFrame(a, b) || crossesTitle(a, b) ||
            runsAlongOtherLine(a, b, index, edges))
            return false;
    }
    return true;
}

}  // namespace dravix::layout
