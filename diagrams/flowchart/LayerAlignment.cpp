#include "diagrams/flowchart/LayerAlignment.h"

#include "diagrams/flowchart/NodeSizes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace dravix::layout {

namespace {

// The widest gap to the node before that still joins a layer: the double
// just below 28.8, so a gap of exactly 28.8 opens a new layer.
constexpr double joinGap = 28.799999999999997;

bool isHorizontal(types::Direction direction) {
    return direction == types::Direction::LR || direction == types::Direction::RL;
}

}  // namespace

void alignLayers(std::vector<PositionedNodePayload>& nodes, std::vector<PositionedEdgePayload>& edges,
                 types::Direction direction, const std::vector<std::size_t>& frameOf,
                 const std::vector<AlignmentRoom>& room) {
    if (nodes.empty()) return;
    const bool horizontal = isHorizontal(direction);
    auto coordinate = [horizontal](auto& holder) -> auto& {
        return horizontal ? holder.x : holder.y;
    };

    // Joined nodes: each edge counts both ways. Ids are kept as pairs, not
    // joined into one text, so ids holding the separator cannot collide.
    std::unordered_map<std::string, std::unordered_set<std::string>> neighbours;
    for (const PositionedEdgePayload& edge : edges) {
        neighbours[edge.source].insert(edge.target);
        neighbours[edge.target].insert(edge.source);
    }

    std::vector<std::pair<std::string, std::size_t>> positions;
    positions.reserve(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) positions.emplace_back(nodes[i].id, i);
    const auto indexOf = indexNodePositions(positions);

    // The nodes of each frame, in list order.
    std::vector<std::vector<std::size_t>> partitions;
    if (frameOf.size() == nodes.size()) {
        std::unordered_map<std::size_t, std::size_t> partitionOf;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            auto [it, added] = partitionOf.try_emplace(frameOf[i], partitions.size());
            if (added) partitions.emplace_back();
            partitions[it->second].push_back(i);
        }
    } else {
        partitions.emplace_back(nodes.size());
        std::iota(partitions.back().begin(), partitions.back().end(), 0);
    }

    std::vector<std::vector<std::size_t>> groups;
    for (std::vector<std::size_t>& order : partitions) {
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return coordinate(nodes[a]) < coordinate(nodes[b]); });
        for (std::size_t& i : order) i = indexOf.at(nodes[i].id);

        std::vector<std::size_t> group{order.front()};
        std::unordered_set<std::string> groupIds{nodes[order.front()].id};
        for (std::size_t k = 1; k < order.size(); ++k) {
            const PositionedNodePayload& c = nodes[order[k]];
            const PositionedNodePayload& p = nodes[order[k - 1]];
            bool connected = false;
            if (auto it = neighbours.find(c.id); it != neighbours.end()) {
                connected = std::any_of(it->second.begin(), it->second.end(),
                                        [&](const std::string& n) { return groupIds.contains(n); });
            }
            if (!connected && coordinate(c) - coordinate(p) <= joinGap) {
                group.push_back(order[k]);
                groupIds.insert(c.id);
                continue;
            }
            groups.push_back(std::move(group));
            group = {order[k]};
            groupIds = {c.id};
        }
        groups.push_back(std::move(group));
    }

    std::unordered_map<std::string, double> shifts;
    for (const std::vector<std::size_t>& members : groups) {
        if (members.size() < 2) continue;
        double lo = coordinate(nodes[members.front()]);
        double hi = lo;
        for (std::size_t i : members) {
            lo = std::min(lo, coordinate(nodes[i]));
            hi = std::max(hi, coordinate(nodes[i]));
        }
        if (hi - lo <= 1.0) continue;
        double mid = (lo + hi) * 0.5;
        const bool bounded = room.size() == nodes.size();
        if (bounded) {
            double least = -std::numeric_limits<double>::infinity();
            double most = std::numeric_limits<double>::infinity();
            for (std::size_t i : members) {
                least = std::max(least, room[i].low);
                most = std::min(most, room[i].high);
            }
            if (least <= most) mid = std::clamp(mid, least, most);
        }
        for (std::size_t i : members) {
            double& v = coordinate(nodes[i]);
            const double to = bounded ? std::clamp(mid, std::min(room[i].low, v), std::max(room[i].high, v)) : mid;
            if (std::abs(to - v) <= 0.5) continue;
            shifts.insert_or_assign(nodes[i].id, to - v);
            v = to;
        }
    }
    if (shifts.empty()) return;

    // An end moves with its node; the points after it that shared its old
    // coordinate move too, so a first segment across the flow stays straight
    // (a straight run through a port or a detour's corner moves whole
    // instead of leaving its far end slanted).
    auto moveEnd = [&](auto first, auto last, double d) {
        const double old = coordinate(*first);
        coordinate(*first) += d;
        for (auto it = std::next(first); it != last && coordinate(*it) == old; ++it) coordinate(*it) += d;
    };
    for (PositionedEdgePayload& edge : edges) {
        auto& points = edge.points;
        if (points.size() < 2) continue;
        if (auto it = shifts.find(edge.source); it != shifts.end()) moveEnd(points.begin(), points.end(), it->second);
        if (auto it = shifts.find(edge.target); it != shifts.end()) moveEnd(points.rbegin(), points.rend(), it->second);
    }
}

}  // namespace dravix::layout
