#include "diagrams/flowchart/FlowchartEdgeBundling.h"

#include "diagrams/flowchart/NodeSizes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace dravix::layout {

namespace {

using types::Direction;
using Route = std::vector<PositionedPointPayload>;

bool isHorizontal(Direction direction) {
    return direction == Direction::LR || direction == Direction::RL;
}

PositionedPointPayload centre(const PositionedNodePayload& n) {
    return {n.x + n.width / 2, n.y + n.height / 2};
}

// Whether t lies wholly beyond s along the flow.
bool isBeyond(const PositionedNodePayload& s, const PositionedNodePayload& t, Direction direction) {
    switch (direction) {
        case Direction::LR:
            return t.x > s.x + s.width;
        case Direction::RL:
            return s.x > t.x + t.width;
        case Direction::BT:
            return s.y > t.y + t.height;
        case Direction::TD:
        case Direction::TB:
            break;
    }
    return t.y > s.y + s.height;
}

// Edges grouped by one end, in edge order, keys in order of first
// appearance.
struct EdgeLists {
    std::vector<std::string> keys;
    std::unordered_map<std::string, std::vector<std::size_t>> lists;
    void add(const std::string& key, std::size_t index) {
        auto [it, inserted] = lists.try_emplace(key);
        if (inserted) keys.push_back(key);
        it->second.push_back(index);
    }
};

// The list can form a bundle: no edge has a label (an empty one counts) and
// all share the first edge's style.
bool qualifies(const std::vector<PositionedEdgePayload>& edges, const std::vector<std::size_t>& list) {
    const std::string& style = edges[list.front()].style;
    return std::none_of(list.begin(), list.end(),
                        [&](std::size_t i) { return edges[i].label.has_value() || edges[i].style != style; });
}

// The part of segment ab inside the rectangle's interior, kept 1 in from its
// sides: a line along a side or through a corner does not count.
bool segmentEntersBox(PositionedPointPayload a, PositionedPointPayload b, double x, double y, double width,
                      double height) {
    const double left = x + 1, right = x + width - 1, top = y + 1, bottom = y + height - 1;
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

// Whether two axis-parallel segments lie on one line for more than a point.
bool runTogether(PositionedPointPayload a0, PositionedPointPayload a1, PositionedPointPayload b0,
                 PositionedPointPayload b1) {
    auto overlapOf = [](double u0, double u1, double v0, double v1) {
        return std::min(std::max(u0, u1), std::max(v0, v1)) - std::max(std::min(u0, u1), std::min(v0, v1));
    };
    const bool aFlat = a0.y == a1.y, bFlat = b0.y == b1.y, aUpright = a0.x == a1.x, bUpright = b0.x == b1.x;
    if (aFlat && bFlat && std::abs(a0.y - b0.y) < 1) return overlapOf(a0.x, a1.x, b0.x, b1.x) > 0.5;
    if (aUpright && bUpright && std::abs(a0.x - b0.x) < 1) return overlapOf(a0.y, a1.y, b0.y, b1.y) > 0.5;
    return false;
}

// Whether an axis-parallel segment runs along one of the frame's lines (its
// sides and the line under its title), where it could not be told from it.
bool runsAlongFrame(PositionedPointPayload a, PositionedPointPayload b, const PositionedGroupPayload& g) {
    const double right = g.x + g.width, bottom = g.y + g.height;
    const auto together = [](double u0, double u1, double v0, double v1) {
        return std::min(std::max(u0, u1), v1) - std::max(std::min(u0, u1), v0) > 0.5;
    };
    if (a.y == b.y) {
        for (double side : {g.y, g.y + g.headerHeight, bottom}) {
            if (std::abs(a.y - side) < 2 && together(a.x, b.x, g.x, right)) return true;
        }
    } else if (a.x == b.x) {
        for (double side : {g.x, right}) {
            if (std::abs(a.x - side) < 2 && together(a.y, b.y, g.y, bottom)) return true;
        }
    }
    return false;
}

bool boxHolds(const PositionedGroupPayload& g, const PositionedNodePayload& n) {
    return g.x <= n.x && n.x + n.width <= g.x + g.width && g.y <= n.y && n.y + n.height <= g.y + g.height;
}

// Whether a bundled route for edge i keeps clear of what the reader must not
// see it touch: every node box but its ends, every subgraph frame that holds
// neither end, every frame's lines, and every line of an edge that shares
// neither end with it.
bool keepsClear(const std::vector<PositionedPointPayload>& route, std::size_t i,
                const std::vector<PositionedEdgePayload>& edges, const std::vector<PositionedNodePayload>& nodes,
                const std::vector<const PositionedGroupPayload*>& frames, const PositionedNodePayload& source,
                const PositionedNodePayload& target) {
    const PositionedEdgePayload& edge = edges[i];
    for (std::size_t k = 1; k < route.size(); ++k) {
        const PositionedPointPayload a = route[k - 1], b = route[k];
        for (const PositionedNodePayload& n : nodes) {
            if (n.id == edge.source || n.id == edge.target) continue;
            if (segmentEntersBox(a, b, n.x, n.y, n.width, n.height)) return false;
        }
        for (const PositionedGroupPayload* g : frames) {
            if (runsAlongFrame(a, b, *g)) return false;
            if (boxHolds(*g, source) || boxHolds(*g, target)) continue;
            if (segmentEntersBox(a, b, g->x, g->y, g->width, g->height)) return false;
        }
        for (std::size_t j = 0; j < edges.size(); ++j) {
            const PositionedEdgePayload& other = edges[j];
            if (j == i || other.source == edge.source || other.source == edge.target || other.target == edge.source ||
                other.target == edge.target)
                continue;
            for (std::size_t m = 1; m < other.points.size(); ++m) {
                if (runTogether(a, b, other.points[m - 1], other.points[m])) return false;
            }
        }
    }
    return true;
}

}  // namespace

std::vector<const PositionedGroupPayload*> groupsContainingPoint(const std::vector<PositionedGroupPayload>& groups,
                                                                 PositionedPointPayload point) {
    std::vector<const PositionedGroupPayload*> found;
    std::vector<const PositionedGroupPayload*> stack;
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) stack.push_back(&*it);
    while (!stack.empty()) {
        const PositionedGroupPayload* g = stack.back();
        stack.pop_back();
        const bool holds =
            g->x <= point.x && point.x <= g->x + g->width && g->y <= point.y && point.y <= g->y + g->height;
        if (!holds) continue;
        found.push_back(g);
        for (auto it = g->children.rbegin(); it != g->children.rend(); ++it) stack.push_back(&*it);
    }
    return found;
}

double junctionOutsideGroups(const std::vector<PositionedGroupPayload>& groups, Direction direction, double junction,
                             PositionedPointPayload anchor) {
    std::unordered_set<std::string> anchorGroups;
    for (const PositionedGroupPayload* g : groupsContainingPoint(groups, anchor)) anchorGroups.insert(g->id);
    const PositionedPointPayload probe = isHorizontal(direction) ? PositionedPointPayload{junction, anchor.y}
                                                                 : PositionedPointPayload{anchor.x, junction};
    for (const PositionedGroupPayload* g : groupsContainingPoint(groups, probe)) {
        if (anchorGroups.contains(g->id)) continue;
        switch (direction) {
            case Direction::LR:
                return g->x - 12;
            case Direction::RL:
                return g->x + g->width + 12;
            case Direction::BT:
                return g->y + g->height + 12;
            case Direction::TD:
            case Direction::TB:
                return g->y - 12;
        }
    }
    return junction;
}

void bundleEdges(std::vector<PositionedEdgePayload>& edges, const std::vector<PositionedNodePayload>& nodes,
                 const std::vector<PositionedGroupPayload>& groups, Direction direction) {
    const auto byId = indexPositionedNodes(nodes);
    auto find = [&](const std::string& id) -> const PositionedNodePayload* {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : it->second;
    };
    const bool horizontal = isHorizontal(direction);
    std::vector<const PositionedGroupPayload*> frames;
    {
        std::vector<const PositionedGroupPayload*> stack;
        for (const PositionedGroupPayload& g : groups) stack.push_back(&g);
        while (!stack.empty()) {
            const PositionedGroupPayload* g = stack.back();
            stack.pop_back();
            frames.push_back(g);
            for (const PositionedGroupPayload& c : g->children) stack.push_back(&c);
        }
    }

    EdgeLists bySource;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (edges[i].source != edges[i].target) bySource.add(edges[i].source, i);
    }
    std::unordered_set<std::size_t> gathered;
    for (const std::string& key : bySource.keys) {
        const std::vector<std::size_t>& list = bySource.lists[key];
        if (list.size() < 2 || !qualifies(edges, list)) continue;
        const PositionedNodePayload* s = find(key);
        if (!s) continue;
        std::vector<std::pair<std::size_t, const PositionedNodePayload*>> kept;
        for (std::size_t i : list) {
            const PositionedNodePayload* t = find(edges[i].target);
            if (t && isBeyond(*s, *t, direction)) kept.emplace_back(i, t);
        }
        if (kept.size() < 2) continue;
        double nearSide = 0;
        double farSide = 0;
        switch (direction) {
            case Direction::LR:
                nearSide = s->x + s->width;
                farSide = kept.front().second->x;
                for (const auto& [i, t] : kept) farSide = std::min(farSide, t->x);
                break;
            case Direction::RL:
                nearSide = s->x;
                farSide = kept.front().second->x + kept.front().second->width;
                for (const auto& [i, t] : kept) farSide = std::max(farSide, t->x + t->width);
                break;
            case Direction::BT:
                nearSide = s->y;
                farSide = kept.front().second->y + kept.front().second->height;
                for (const auto& [i, t] : kept) farSide = std::max(farSide, t->y + t->height);
                break;
            case Direction::TD:
            case Direction::TB:
                nearSide = s->y + s->height;
                farSide = kept.front().second->y;
                for (const auto& [i, t] : kept) farSide = std::min(farSide, t->y);
                break;
        }
        const PositionedPointPayload sc = centre(*s);
        const double j = junctionOutsideGroups(groups, direction, nearSide + (farSide - nearSide) / 2, sc);
        std::vector<std::pair<std::size_t, Route>> routes;
        for (const auto& [i, t] : kept) {
            const PositionedPointPayload tc = centre(*t);
            Route route;
            if (horizontal) {
                const double end = direction == Direction::LR ? t->x : t->x + t->width;
                route = {{nearSide, sc.y}, {j, sc.y}, {j, tc.y}, {end, tc.y}};
            } else {
                const double end = direction == Direction::BT ? t->y + t->height : t->y;
                route = {{sc.x, nearSide}, {sc.x, j}, {tc.x, j}, {tc.x, end}};
            }
            if (keepsClear(route, i, edges, nodes, frames, *s, *t)) routes.emplace_back(i, std::move(route));
        }
        if (routes.size() < 2) continue;
        for (auto& [i, route] : routes) {
            edges[i].points = std::move(route);
            gathered.insert(i);
        }
    }

    EdgeLists byTarget;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (edges[i].source != edges[i].target && !gathered.contains(i)) byTarget.add(edges[i].target, i);
    }
    for (const std::string& key : byTarget.keys) {
        const std::vector<std::size_t>& list = byTarget.lists[key];
        if (list.size() < 2 || !qualifies(edges, list)) continue;
        const PositionedNodePayload* t = find(key);
        if (!t) continue;
        std::vector<std::pair<std::size_t, const PositionedNodePayload*>> kept;
        for (std::size_t i : list) {
            const PositionedNodePayload* s = find(edges[i].source);
            if (s && isBeyond(*s, *t, direction)) kept.emplace_back(i, s);
        }
        if (kept.size() < 2) continue;
        double nearSide = 0;
        double farSide = 0;
        switch (direction) {
            case Direction::LR:
                nearSide = t->x;
                farSide = kept.front().second->x + kept.front().second->width;
                for (const auto& [i, s] : kept) farSide = std::max(farSide, s->x + s->width);
                break;
            case Direction::RL:
                nearSide = t->x + t->width;
                farSide = kept.front().second->x;
                for (const auto& [i, s] : kept) farSide = std::min(farSide, s->x);
                break;
            case Direction::BT:
                nearSide = t->y + t->height;
                farSide = kept.front().second->y;
                for (const auto& [i, s] : kept) farSide = std::min(farSide, s->y);
                break;
            case Direction::TD:
            case Direction::TB:
                nearSide = t->y;
                farSide = kept.front().second->y + kept.front().second->height;
                for (const auto& [i, s] : kept) farSide = std::max(farSide, s->y + s->height);
                break;
        }
        const PositionedPointPayload tc = centre(*t);
        const double j = junctionOutsideGroups(groups, direction, farSide + (nearSide - farSide) / 2, tc);
        std::vector<std::pair<std::size_t, Route>> routes;
        for (const auto& [i, s] : kept) {
            const PositionedPointPayload sc = centre(*s);
            Route route;
            if (horizontal) {
                const double begin = direction == Direction::LR ? s->x + s->width : s->x;
                route = {{begin, sc.y}, {j, sc.y}, {j, tc.y}, {nearSide, tc.y}};
            } else {
                const double begin = direction == Direction::BT ? s->y : s->y + s->height;
                route = {{sc.x, begin}, {sc.x, j}, {tc.x, j}, {tc.x, nearSide}};
            }
            if (keepsClear(route, i, edges, nodes, frames, *s, *t)) routes.emplace_back(i, std::move(route));
        }
        if (routes.size() < 2) continue;
        for (auto& [i, route] : routes) edges[i].points = std::move(route);
    }
}

}  // namespace dravix::layout
