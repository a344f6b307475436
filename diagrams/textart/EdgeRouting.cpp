// Edge routing on the drawing graph, and the rules it shares with the grid
// layout's copy.
#include "diagrams/textart/EdgeRouting.h"

#include "diagrams/textart/MultilineUtils.h"

#include <algorithm>

namespace dravix::ascii {

namespace {

// Chooses where an edge leaves its source and enters its target, searches a preferred and an
// alternative route between those sides, and picks the segment that carries the label. Paths come
// first: determineLabelLine reads the path that determinePath stored in the edge. Labelling also
// writes to graph.columnWidth, so one edge's label can change the widths the next edge is measured
// against. The functions in routing take plain paths and widths instead of a graph, which lets the
// grid layout apply the same choices to its own graph type.
template <typename Coord>
Direction directionBetween(Coord f, Coord t) {
    if (f.x == t.x) return f.y < t.y ? Down : Up;
    if (f.y == t.y) return f.x < t.x ? Right : Left;
    return {f.x < t.x ? 2 : 0, f.y < t.y ? 2 : 0};
}

bool sameNode(const AsciiNode& a, const AsciiNode& b) {
    return a.name == b.name && a.index == b.index;
}

}  // namespace

Direction determineDirection(GridCoord from, GridCoord to) {
    return directionBetween(from, to);
}

Direction determineDirection(DrawingCoord from, DrawingCoord to) {
    return directionBetween(from, to);
}

// A direction doubles as an offset inside a node's three-by-three block, so adding it to the
// block's first cell gives the cell on that side: from (4, 0), the corner {2, 2} gives (6, 2).
GridCoord gridCoordDirection(GridCoord cell, Direction direction) {
    return {cell.x + direction.x, cell.y + direction.y};
}

// Self-loops are tested first because equal cells come out as Up and would otherwise be routed as
// an upward edge. For a corner the two pairs bend opposite ways: with LR and LowerRight, the
// preferred route leaves downwards and enters from the left, the alternative leaves to the right
// and enters from above.
std::array<Direction, 4> startAndEndDirections(Direction d, bool selfLoop, std::string_view direction) {
    const bool lr = direction == "LR";
    if (selfLoop) return lr ? std::array{Right, Down, Down, Right} : std::array{Down, Right, Right, Down};
    // An edge against the flow prefers to leave and enter on the same side, passing beside the
    // boxes; the direct line is only the alternative.
    if (d == Left && lr) return {Down, Down, Left, Right};
    if (d == Up && direction == "TD") return {Right, Right, Up, Down};
    if (d == LowerRight) return lr ? std::array{Down, Left, Right, Up} : std::array{Right, Up, Down, Left};
    if (d == UpperRight) return lr ? std::array{Up, Left, Right, Down} : std::array{Right, Down, Up, Left};
    if (d == LowerLeft) return lr ? std::array{Down, Down, Left, Up} : std::array{Left, Up, Down, Right};
    if (d == UpperLeft) return lr ? std::array{Down, Down, Left, Down} : std::array{Right, Right, Up, Right};
    return {d, getOpposite(d), d, getOpposite(d)};
}

// The result points into graph.subgraphs and is valid only while that list is not changed. Of two
// subgraphs that hold the node without one enclosing the other, the first listed stays.
const AsciiSubgraph* getNodeSubgraph(const AsciiGraph& graph, const AsciiNode& node) {
    const AsciiSubgraph* candidate = nullptr;
    const auto count = static_cast<std::int64_t>(graph.subgraphs.size());
    for (const AsciiSubgraph& subgraph : graph.subgraphs) {
        bool holds = std::any_of(subgraph.nodes.begin(), subgraph.nodes.end(),
                                 [&](const AsciiNode& n) { return sameNode(n, node); });
        if (!holds) continue;
        if (!candidate) {
            candidate = &subgraph;
            continue;
        }
        // Parent positions could form a loop in a hand-made graph: the walk
        // is never longer than the list.
        std::optional<std::int64_t> up = subgraph.parent;
        for (std::int64_t steps = 0; up && *up >= 0 && *up < count && steps < count; ++steps) {
            const AsciiSubgraph& parent = graph.subgraphs[static_cast<std::size_t>(*up)];
            // Comparing addresses works because both refer to elements of the same list.
            if (&parent == candidate) {
                candidate = &subgraph;
                break;
            }
            up = parent.parent;
        }
    }
    return candidate;
}

std::array<Direction, 4> determineStartAndEndDir(const AsciiEdge& edge, std::string_view direction) {
    const GridCoord from = edge.from.gridCoord.value_or(GridCoord{});
    const GridCoord to = edge.to.gridCoord.value_or(GridCoord{});
    return startAndEndDirections(determineDirection(from, to), sameNode(edge.from, edge.to), direction);
}

void determinePath(AsciiGraph& graph, AsciiEdge& edge) {
    const AsciiSubgraph* fromGroup = getNodeSubgraph(graph, edge.from);
    const AsciiSubgraph* toGroup = getNodeSubgraph(graph, edge.to);
    std::string direction = graph.config.graphDirection;
    // A subgraph's own direction counts only when both ends lie in it; an edge that crosses its
    // border follows the graph's direction.
    if (fromGroup && toGroup && fromGroup->name == toGroup->name && fromGroup->direction)
        direction = *fromGroup->direction;
    const auto dirs = determineStartAndEndDir(edge, direction);
    const GridCoord from = edge.from.gridCoord.value_or(GridCoord{});
    const GridCoord to = edge.to.gridCoord.value_or(GridCoord{});
    const auto occupancy = pathfinder::Occupancy::fromGrid(graph.grid);
    auto preferred =
        pathfinder::search(occupancy, gridCoordDirection(from, dirs[0]), gridCoordDirection(to, dirs[1]), true);
    auto alternative =
        pathfinder::search(occupancy, gridCoordDirection(from, dirs[2]), gridCoordDirection(to, dirs[3]), true);
    routing::Route route = routing::chooseRoute(preferred, alternative, dirs, from, to);
    edge.path = std::move(route.path);
    edge.startDir = route.startDir;
    edge.endDir = route.endDir;
}

void determineLabelLine(AsciiGraph& graph, AsciiEdge& edge) {
    auto chosen = routing::chooseLabelLine(edge.path, graph.columnWidth, edge.text);
    if (!chosen) return;
    // A column without an entry is created at zero here, then raised. A label of 3 characters
    // makes a column of 4 into 5 and leaves one of 9 alone.
    std::int64_t& width = graph.columnWidth[chosen->middleColumn];
    width = std::max(width, characterCount(edge.text) + 2);
    edge.labelLine = std::move(chosen->line);
}

std::optional<std::vector<GridCoord>> getPath(const std::map<std::string, AsciiNode>& grid, GridCoord from,
                                              GridCoord to) {
    return pathfinder::search(pathfinder::Occupancy::fromGrid(grid), from, to, true);
}

std::vector<GridCoord> mergePath(const std::vector<GridCoord>& path) {
    return pathfinder::mergePath(path);
}

namespace routing {

Route chooseRoute(const std::optional<std::vector<GridCoord>>& preferred,
                  const std::optional<std::vector<GridCoord>>& alternative, const std::array<Direction, 4>& dirs,
                  GridCoord fromCell, GridCoord toCell) {
    if (preferred && alternative) {
        auto p = mergePath(*preferred);
        auto a = mergePath(*alternative);
        // A tie keeps the preferred sides: 3 cells against 3 stays with dirs[0] and dirs[1].
        if (a.size() < p.size()) return {std::move(a), dirs[2], dirs[3]};
        return {std::move(p), dirs[0], dirs[1]};
    }
    if (preferred) return {mergePath(*preferred), dirs[0], dirs[1]};
    if (alternative) return {mergePath(*alternative), dirs[2], dirs[3]};
    // This fallback ignores occupied cells, but it gives the edge two points, enough for a label
    // segment.
    return {{gridCoordDirection(fromCell, dirs[0]), gridCoordDirection(toCell, dirs[1])}, dirs[0], dirs[1]};
}

std::optional<LabelLine> chooseLabelLine(const std::vector<GridCoord>& path,
                                         const std::map<std::int64_t, std::int64_t>& columnWidth, std::string_view text,
                                         const std::function<bool(GridCoord, GridCoord)>& own) {
    // At least two points mean at least one segment, so a segment is always chosen below.
    if (text.empty() || path.size() < 2) return std::nullopt;
    const std::int64_t length = characterCount(text);
    struct Segment {
        GridCoord a, b;
        std::int64_t width;
        std::size_t index;
    };
    std::vector<Segment> segments;
    for (std::size_t k = 1; k < path.size(); ++k) {
        const std::int64_t lo = std::min(path[k - 1].x, path[k].x);
        const std::int64_t hi = std::max(path[k - 1].x, path[k].x);
        std::int64_t width = 0;
        // Both end columns count, and columns without an entry add nothing: from column 2 to 4
        // with widths 1, 5 and 1, the segment is 7 wide.
        for (auto it = columnWidth.lower_bound(lo); it != columnWidth.end() && it->first <= hi; ++it)
            width += it->second;
        segments.push_back({path[k - 1], path[k], width, k});
    }
    // A label on a segment that another edge shares reads as that edge's
    // too: such segments are left aside while the edge has one of its own.
    if (own) {
        std::vector<Segment> owned;
        for (const Segment& s : segments)
            if (own(s.a, s.b)) owned.push_back(s);
        // Replaced only when something is left, so the list never becomes empty.
        if (!owned.empty()) segments = std::move(owned);
    }
    const Segment* chosen = nullptr;
    // Segments after the first are preferred. With widths 8, 3 and 9 and a label of 5, the third
    // is taken; with 8, 3 and 4, the next loop falls back to the first.
    for (const Segment& s : segments)
        if (s.width >= length && s.index >= 2) chosen = &s;  // the last one wins
    if (!chosen)
        for (const Segment& s : segments)
            if (s.width >= length) chosen = &s;
    if (!chosen) {
        // Nothing fits, so the widest is taken, the earliest among equals.
        for (const Segment& s : segments)
            if (!chosen || s.width > chosen->width) chosen = &s;
    }
    const std::int64_t lo = std::min(chosen->a.x, chosen->b.x);
    const std::int64_t hi = std::max(chosen->a.x, chosen->b.x);
    // Rounds towards the lower column, also for negative ones: 3 to 6 gives 4, and -3 to 0 gives
    // -2.
    return LabelLine{{chosen->a, chosen->b}, lo + (hi - lo) / 2};
}

}  // namespace routing

}  // namespace dravix::ascii
