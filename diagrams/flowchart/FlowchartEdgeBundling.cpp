/*
 * Reroutes edges in two passes, first grouped by source, then by target. Each pass collects the
 * edges that may share a line, works out the gap between the common node and the nearest of the
 * other nodes, and lets clearestBundle try junction lines in that gap. Accepted routes are written
 * into the edges at once and reported to the shared RouteClearance, so a bundle depends on those
 * made before it. Edges bundled by the first pass are kept out of the second.
 */
#include "diagrams/flowchart/FlowchartEdgeBundling.h"

#include "diagrams/flowchart/NodeSizes.h"
#include "diagrams/flowchart/RouteClearance.h"

#include <algorithm>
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
            // Strict, so a target that only touches the source is not beyond it: with s ending at
            // 100, t.x = 100 fails and 101 passes. The gap a junction line is placed in is
            // therefore never empty.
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
    // Bundles are made in this order. Walking the unordered map instead would leave the order
    // unspecified, and with it the result, since earlier bundles affect the checks of later ones.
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
    // Needs a list that is not empty; the callers check its size first.
    const std::string& style = edges[list.front()].style;
    return std::none_of(list.begin(), list.end(),
                        [&](std::size_t i) { return edges[i].label.has_value() || edges[i].style != style; });
}

// The routes of the bundle's edges that keep clear and cross no more lines
// than the engine's routes of those edges, with the junction line where most
// of them do (fewest crossings among those): at j, or moved a few steps
// either way (staying 6 clear of both sides) where another bundle's line or
// a box is in the way. Crossings among the bundle's own edges are left out:
// its lines join.
template <class RouteAt>
std::vector<std::pair<std::size_t, Route>> clearestBundle(
    const std::vector<PositionedEdgePayload>& edges,
    const std::vector<std::pair<std::size_t, const PositionedNodePayload*>>& kept, double j, double nearSide,
    double farSide, const RouteAt& routeAt, const RouteClearance& clearance) {
    // In a fan-in the near side can have the larger coordinate, hence min and max.
    const double low = std::min(nearSide, farSide) + 6, high = std::max(nearSide, farSide) - 6;
    std::vector<std::size_t> own;
    for (const auto& [i, other] : kept) own.push_back(i);
    std::sort(own.begin(), own.end());
    std::vector<std::size_t> engineCrossings;
    // Entry k belongs to kept[k]. The points are still the engine's here: an edge is in one source
    // list only, and those rerouted there are left out of the target lists.
    for (const auto& [i, other] : kept) engineCrossings.push_back(clearance.crossings(edges[i].points, i, own));
    std::vector<std::pair<std::size_t, Route>> best;
    std::size_t bestCrossings = 0;
    for (double offset : {0.0, 8.0, -8.0, 16.0, -16.0, 24.0, -24.0}) {
        const double at = j + offset;
        // The unmoved junction is tried even outside these bounds, as in a gap narrower than 12,
        // where low exceeds high and no shift fits. With sides at 100 and 140 and j = 120, the
        // bounds are 106 and 134, so only the shifts by 8 are tried.
        if (offset != 0 && (at < low || at > high)) continue;
        std::vector<std::pair<std::size_t, Route>> routes;
        std::size_t total = 0;
        for (std::size_t k = 0; k < kept.size(); ++k) {
            const std::size_t i = kept[k].first;
            Route route = routeAt(*kept[k].second, at);
            // A failing edge is left out at this offset only; the others can still form the
            // bundle, and the next offset tries it again.
            if (!clearance.keepsClear(route, i)) continue;
            const std::size_t crossed = clearance.crossings(route, i, own);
            if (crossed > engineCrossings[k]) continue;
            total += crossed;
            routes.emplace_back(i, std::move(route));
        }
        // More routes win whatever they cross: three routes with two crossings beat two routes
        // with none. On a full tie the earlier offset stays, which is the one nearer to j, or the
        // positive one of a pair.
        if (routes.size() > best.size() || (routes.size() == best.size() && total < bestCrossings)) {
            best = std::move(routes);
            bestCrossings = total;
        }
        if (best.size() == kept.size() && bestCrossings == 0) break;
    }
    return best;
}

}  // namespace

std::vector<const PositionedGroupPayload*> groupsContainingPoint(const std::vector<PositionedGroupPayload>& groups,
                                                                 PositionedPointPayload point) {
    std::vector<const PositionedGroupPayload*> found;
    std::vector<const PositionedGroupPayload*> stack;
    // Pushed in reverse so that the stack pops them in list order, which gives the pre-order. The
    // pointers found refer into the caller's groups and last only as long as those vectors stay
    // unchanged.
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
    // Only one point is tested: the junction coordinate on the anchor's own axis. Other parts of
    // the lines are left to the clearance check of each route.
    const PositionedPointPayload probe = isHorizontal(direction) ? PositionedPointPayload{junction, anchor.y}
                                                                 : PositionedPointPayload{anchor.x, junction};
    for (const PositionedGroupPayload* g : groupsContainingPoint(groups, probe)) {
        if (anchorGroups.contains(g->id)) continue;
        // Pre-order makes this the outermost group that lacks the anchor. The line moves against
        // the flow to 12 before the side where the flow enters: for LR, a junction at 200 in a
        // group starting at 180 becomes 168.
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
    RouteClearance clearance(nodes, groups, edges);
    // The old points are kept until the new ones are in place, because routeChanged needs them to
    // bring the clearance data up to date; otherwise later bundles would be checked against a line
    // that has moved.
    auto reroute = [&](std::size_t i, Route route) {
        Route before = std::move(edges[i].points);
        edges[i].points = std::move(route);
        clearance.routeChanged(i, before);
    };

    EdgeLists bySource;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        // A self-loop could not be bundled anyway, but in the list its label or style would
        // disqualify the node's other edges.
        if (edges[i].source != edges[i].target) bySource.add(edges[i].source, i);
    }
    std::unordered_set<std::size_t> gathered;
    for (const std::string& key : bySource.keys) {
        const std::vector<std::size_t>& list = bySource.lists[key];
        // One labelled or differently styled edge rules out the whole list, even if its target
        // does not lie beyond the source. Position and clearance, by contrast, drop single edges.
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
                // The nearest target limits the gap: with the source ending at 100 and targets
                // starting at 180 and 240, farSide is 180 and the junction starts out at 140.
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
        auto routeAt = [&](const PositionedNodePayload& t, double at) -> Route {
            const PositionedPointPayload tc = centre(t);
            if (horizontal) {
                const double end = direction == Direction::LR ? t.x : t.x + t.width;
                // The first two points are the same for each target, so the lines run as one up to
                // the junction. With the source centre at y 40, nearSide 100, at 140 and a target
                // starting at 180 with centre y 100: (100, 40), (140, 40), (140, 100), (180, 100).
                return {{nearSide, sc.y}, {at, sc.y}, {at, tc.y}, {end, tc.y}};
            }
            const double end = direction == Direction::BT ? t.y + t.height : t.y;
            return {{sc.x, nearSide}, {sc.x, at}, {tc.x, at}, {tc.x, end}};
        };
        std::vector<std::pair<std::size_t, Route>> routes =
            clearestBundle(edges, kept, j, nearSide, farSide, routeAt, clearance);
        // Nothing has been changed yet, so these edges keep their routes and may still join a
        // fan-in.
        if (routes.size() < 2) continue;
        for (auto& [i, route] : routes) {
            reroute(i, std::move(route));
            gathered.insert(i);
        }
    }

    EdgeLists byTarget;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        // Fan-out takes precedence: with A to C, A to D and B to C, once A's two edges are
        // bundled, C's list holds only B's edge and forms no bundle.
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
                // Mirror of the fan-out: the source reaching farthest along the flow limits the
                // gap. Sources ending at 80 and 120 before a target at 200 give farSide 120 and a
                // junction at 160.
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
        auto routeAt = [&](const PositionedNodePayload& s, double at) -> Route {
            const PositionedPointPayload sc = centre(s);
            if (horizontal) {
                const double begin = direction == Direction::LR ? s.x + s.width : s.x;
                // Here the last two points are shared, so the lines join at the junction and enter
                // the target as one.
                return {{begin, sc.y}, {at, sc.y}, {at, tc.y}, {nearSide, tc.y}};
            }
            const double begin = direction == Direction::BT ? s.y : s.y + s.height;
            return {{sc.x, begin}, {sc.x, at}, {tc.x, at}, {tc.x, nearSide}};
        };
        std::vector<std::pair<std::size_t, Route>> routes =
            clearestBundle(edges, kept, j, nearSide, farSide, routeAt, clearance);
        if (routes.size() < 2) continue;
        // No record in gathered is needed, as each edge has one target and no later pass reads it.
        for (auto& [i, route] : routes) reroute(i, std::move(route));
    }
}

}  // namespace dravix::layout
