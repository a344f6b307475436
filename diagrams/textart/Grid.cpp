// Grid layout of the layout graph: placement, sizing, routing, boxes and
// subgraph frames.
#include "diagrams/textart/Grid.h"

#include "diagrams/model/DiagramLimits.h"
#include "diagrams/textart/Canvas.h"
#include "diagrams/textart/EdgeRouting.h"
#include "diagrams/textart/GridPositions.h"
#include "diagrams/textart/GridRoom.h"
#include "diagrams/textart/MultilineUtils.h"
#include "diagrams/textart/RoutingGrid.h"
#include "diagrams/textart/Shapes.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace dravix::ascii::grid {

namespace {

bool holds(const AsciiSubgraph& subgraph, const AsciiNode& node) {
    return std::any_of(subgraph.nodes.begin(), subgraph.nodes.end(),
                       [&](const NodeRef& n) { return n.get() == &node; });
}

std::int64_t gridTotal(const std::map<std::int64_t, std::int64_t>& sizes) {
    std::int64_t total = 0;
    for (const auto& [index, size] : sizes) total += size;
    return total;
}

void keepLarger(std::map<std::int64_t, std::int64_t>& sizes, std::int64_t index, std::int64_t value) {
    auto [it, inserted] = sizes.try_emplace(index, value);
    if (!inserted) it->second = std::max(it->second, value);
}

// What the layout asks again and again, worked out once: each node's
// innermost subgraph, each name's children and each node's incoming edges.
class LayoutIndex {
public:
    explicit LayoutIndex(const AsciiGraph& graph) {
        // Subgraphs in list order, a later one replacing the choice when it
        // lies inside it: the same rule as getNodeSubgraph, for all nodes in
        // one sweep.
        for (const SubgraphRef& s : graph.subgraphs) {
            for (const NodeRef& node : s->nodes) {
                AsciiSubgraph*& current = innermost_[node.get()];
                if (!current || current == s.get() || converter::liesInside(s.get(), current)) current = s.get();
            }
        }
        // An edge into a subgraph enters it at every member that no other
        // member points to, so that all of them are placed after the edge's
        // source, as the members of a node's frame follow it.
        for (const auto& edge : graph.edges) {
            const bool framed = edge->toFrame && !edge->toFrame->entries.empty();
            for (const NodeRef& to : framed ? edge->toFrame->entries : std::vector<NodeRef>{edge->to}) {
                children_[edge->from->name].push_back(to);
                incoming_[to.get()].push_back(edge->from.get());
            }
        }
    }
    AsciiSubgraph* innermost(const AsciiNode& node) const {
        auto it = innermost_.find(&node);
        return it == innermost_.end() ? nullptr : it->second;
    }
    const std::vector<NodeRef>& children(const AsciiNode& node) const {
        static const std::vector<NodeRef> none;
        auto it = children_.find(node.name);
        return it == children_.end() ? none : it->second;
    }
    const std::vector<const AsciiNode*>& sources(const AsciiNode& node) const {
        static const std::vector<const AsciiNode*> none;
        auto it = incoming_.find(&node);
        return it == incoming_.end() ? none : it->second;
    }

private:
    std::unordered_map<const AsciiNode*, AsciiSubgraph*> innermost_;                // looked up only
    std::unordered_map<std::string, std::vector<NodeRef>> children_;                // looked up only
    std::unordered_map<const AsciiNode*, std::vector<const AsciiNode*>> incoming_;  // looked up only
};

bool topEntry(const AsciiNode& node, const LayoutIndex& index) {
    AsciiSubgraph* group = index.innermost(node);
    if (!group) return false;
    const auto& sources = index.sources(node);
    const bool enteredFromOutside = std::any_of(sources.begin(), sources.end(),
                                                [&](const AsciiNode* from) { return index.innermost(*from) != group; });
    if (!enteredFromOutside || !node.gridCoord) return false;
    std::optional<std::int64_t> top;
    for (const NodeRef& member : group->nodes)
        if (member->gridCoord) top = top ? std::min(*top, member->gridCoord->y) : member->gridCoord->y;
    return !top || *top == node.gridCoord->y;
}

// The rows a frame's title takes beyond the three its frame keeps above its
// members' boxes.
std::int64_t extraTitleRows(const AsciiSubgraph& s) {
    return std::max<std::int64_t>(0, static_cast<std::int64_t>(splitLines(s.name).size()) - 3);
}

// Those rows of every frame round the node, which all reach above it.
std::int64_t extraTitleRowsAround(const AsciiNode& node, const LayoutIndex& index) {
    std::int64_t rows = 0;
    for (const AsciiSubgraph* s = index.innermost(node); s;) {
        rows += extraTitleRows(*s);
        auto parent = s->parent.lock();
        s = parent.get();
    }
    return rows;
}

void sizeNode(AsciiGraph& graph, const AsciiNode& node, const LayoutIndex& index) {
    if (!node.gridCoord) return;
    const GridCoord cell = *node.gridCoord;
    const ShapeDimensions dims =
        getShapeRenderer(node.shape)
            .getDimensions(node.displayLabel, ShapeRenderOptions{graph.config.useAscii, graph.config.boxBorderPadding});
    for (std::size_t i = 0; i < dims.gridColumns.size(); ++i)
        keepLarger(graph.columnWidth, cell.x + static_cast<std::int64_t>(i), dims.gridColumns[i]);
    for (std::size_t i = 0; i < dims.gridRows.size(); ++i)
        keepLarger(graph.rowHeight, cell.y + static_cast<std::int64_t>(i), dims.gridRows[i]);
    if (cell.x > 0) keepLarger(graph.columnWidth, cell.x - 1, graph.config.paddingX);
    if (cell.y > 0) {
        // An edge arriving from outside the subgraph needs room above the
        // frame's title, and a title of more than three lines reaches
        // further up.
        std::int64_t gap = graph.config.paddingY + (topEntry(node, index) ? 4 : 0) + extraTitleRowsAround(node, index);
        keepLarger(graph.rowHeight, cell.y - 1, gap);
    }
}

void routeEdge(AsciiGraph& graph, AsciiEdge& edge, const pathfinder::Occupancy& occupancy, const LayoutIndex& index,
               pathfinder::SearchArena* arena = nullptr) {
    AsciiSubgraph* fromGroup = index.innermost(*edge.from);
    std::string direction = graph.config.graphDirection;
    if (fromGroup && fromGroup == index.innermost(*edge.to) && fromGroup->direction) direction = *fromGroup->direction;
    const GridCoord from = edge.from->gridCoord.value_or(GridCoord{});
    const GridCoord to = edge.to->gridCoord.value_or(GridCoord{});
    const auto dirs = startAndEndDirections(determineDirection(from, to), edge.from == edge.to, direction);
    auto preferred =
        pathfinder::getPath(occupancy, gridCoordDirection(from, dirs[0]), gridCoordDirection(to, dirs[1]), arena);
    auto alternative =
        pathfinder::getPath(occupancy, gridCoordDirection(from, dirs[2]), gridCoordDirection(to, dirs[3]), arena);
    routing::Route route = routing::chooseRoute(preferred, alternative, dirs, from, to);
    edge.path = std::move(route.path);
    edge.startDir = route.startDir;
    edge.endDir = route.endDir;
}

// Next free cross-axis coordinate per level, indexed by the level's
// main-axis coordinate; grows on demand so long flows keep their levels.
class LevelTable {
public:
    std::int64_t& operator[](std::int64_t level) {
        const auto i = static_cast<std::size_t>(std::max<std::int64_t>(level, 0));
        if (entries_.size() <= i) entries_.resize(i + 1, 0);
        return entries_[i];
    }

private:
    std::vector<std::int64_t> entries_ = std::vector<std::int64_t>(100, 0);
};

void placeRoot(AsciiGraph& graph, const NodeRef& node, LevelTable& levels, std::int64_t level) {
    const bool lr = graph.config.graphDirection == "LR";
    reserveSpotInGrid(graph, node, lr ? GridCoord{level, levels[level]} : GridCoord{levels[level], level},
                      std::nullopt);
    levels[level] += 4;
}

// One pass over the placed nodes, placing their unplaced children; returns
// how many it placed.
std::int64_t placeChildren(AsciiGraph& graph, const LayoutIndex& index, LevelTable& levels) {
    const std::string& graphDir = graph.config.graphDirection;
    std::int64_t placed = 0;
    for (const NodeRef& parent : graph.nodes) {
        if (!parent->gridCoord) continue;
        for (const NodeRef& child : index.children(*parent)) {
            if (child->gridCoord) continue;
            const GridCoord p = *parent->gridCoord;
            AsciiSubgraph* group = index.innermost(*parent);
            std::string d = graphDir;
            if (group && group == index.innermost(*child) && group->direction) d = *group->direction;
            const std::int64_t level = d == "LR" ? p.x + 4 : p.y + 4;
            if (d == graphDir) {
                const std::int64_t h = levels[level];
                reserveSpotInGrid(graph, child, d == "LR" ? GridCoord{level, h} : GridCoord{h, level}, d);
                levels[level] = h + 4;
            } else {
                // A subgraph laid out across the flow keeps the child beside
                // its parent.
                reserveSpotInGrid(graph, child, d == "LR" ? GridCoord{level, p.y} : GridCoord{p.x, level}, d);
            }
            ++placed;
        }
    }
    return placed;
}

void placeNodes(AsciiGraph& graph, const LayoutIndex& index) {
    LevelTable levels;
    const std::string& graphDir = graph.config.graphDirection;

    std::vector<NodeRef> roots;
    std::unordered_set<std::string> seen;
    for (const NodeRef& node : graph.nodes) {
        if (!seen.contains(node->name)) roots.push_back(node);
        seen.insert(node->name);
        for (const NodeRef& child : index.children(*node)) seen.insert(child->name);
    }

    // A root inside a subgraph that an edge enters from outside it is
    // placed later, as that edge's child.
    if (!graph.subgraphs.empty()) {
        std::erase_if(roots, [&](const NodeRef& root) {
            AsciiSubgraph* group = index.innermost(*root);
            if (!group) return false;
            const auto& sources = index.sources(*root);
            return std::any_of(sources.begin(), sources.end(),
                               [&](const AsciiNode* from) { return index.innermost(*from) != group; });
        });
    }

    bool hasOutside = false;
    bool hasInsideWithChildren = false;
    for (const NodeRef& root : roots) {
        if (!index.innermost(*root))
            hasOutside = true;
        else if (!index.children(*root).empty())
            hasInsideWithChildren = true;
    }
    const bool separate = graphDir == "LR" && hasOutside && hasInsideWithChildren;

    std::int64_t placed = 0;
    for (const NodeRef& root : roots) {
        if (separate && index.innermost(*root)) continue;
        placeRoot(graph, root, levels, 0);
        ++placed;
    }
    if (separate) {
        for (const NodeRef& root : roots) {
            if (!index.innermost(*root)) continue;
            placeRoot(graph, root, levels, 4);
            ++placed;
        }
    }

    const auto total = static_cast<std::int64_t>(graph.nodes.size());
    while (true) {
        while (placed < total) {
            std::int64_t added = placeChildren(graph, index, levels);
            if (added == 0) break;
            placed += added;
        }
        // Nodes that no pass reaches (a cycle entered only from outside its
        // subgraph, for one) would vanish from the drawing: the first of them
        // becomes one more root and the passes go on from it.
        auto missing =
            std::find_if(graph.nodes.begin(), graph.nodes.end(), [](const NodeRef& node) { return !node->gridCoord; });
        if (missing == graph.nodes.end()) break;
        placeRoot(graph, *missing, levels, 0);
        ++placed;
    }
}

// Whether some node's block lies in the box that a subgraph's members span,
// although the node is no member: its frame would then be drawn round a node
// that does not belong to it.
bool framesHoldStrangers(const AsciiGraph& graph) {
    for (const SubgraphRef& s : graph.subgraphs) {
        std::unordered_set<const AsciiNode*> members;
        std::int64_t minX = 0, minY = 0, maxX = -1, maxY = -1;
        for (const NodeRef& node : s->nodes) {
            if (!node->gridCoord) continue;
            members.insert(node.get());
            const GridCoord c = *node->gridCoord;
            if (maxX < minX) {
                minX = c.x, minY = c.y, maxX = c.x + 2, maxY = c.y + 2;
            } else {
                minX = std::min(minX, c.x), minY = std::min(minY, c.y);
                maxX = std::max(maxX, c.x + 2), maxY = std::max(maxY, c.y + 2);
            }
        }
        if (maxX < minX) continue;
        for (const NodeRef& node : graph.nodes) {
            if (!node->gridCoord || members.contains(node.get())) continue;
            const GridCoord c = *node->gridCoord;
            if (c.x <= maxX && c.x + 2 >= minX && c.y <= maxY && c.y + 2 >= minY) return true;
        }
    }
    return false;
}

// Gathers the members of each subgraph into a band of the cross axis of its
// own, nested bands for nested subgraphs, keeping every node's level and the
// order of the nodes of one band within a level. Placement follows the flow
// alone and can scatter a subgraph's members among other nodes, whose
// frame would then enclose nodes that are not in it, or leave out its own;
// the layout then regroups, and only then.
void groupSubgraphMembers(AsciiGraph& graph, const LayoutIndex& index) {
    if (graph.subgraphs.empty() || !framesHoldStrangers(graph)) return;
    const bool lr = graph.config.graphDirection == "LR";
    auto level = [&](const AsciiNode& n) { return lr ? n.gridCoord->x : n.gridCoord->y; };
    auto across = [&](const AsciiNode& n) { return lr ? n.gridCoord->y : n.gridCoord->x; };

    // Group 0 is the graph itself; group i + 1 the i-th subgraph.
    const std::size_t groups = graph.subgraphs.size() + 1;
    std::unordered_map<const AsciiSubgraph*, std::size_t> groupOf;
    for (std::size_t i = 0; i < graph.subgraphs.size(); ++i) groupOf.emplace(graph.subgraphs[i].get(), i + 1);
    std::vector<std::size_t> parentOf(groups, 0);
    std::vector<std::vector<std::size_t>> childrenOf(groups);
    for (std::size_t i = 0; i < graph.subgraphs.size(); ++i) {
        const auto parent = graph.subgraphs[i]->parent.lock();
        auto found = parent ? groupOf.find(parent.get()) : groupOf.end();
        parentOf[i + 1] = found == groupOf.end() ? 0 : found->second;
        childrenOf[parentOf[i + 1]].push_back(i + 1);
    }
    // The nodes each group holds directly, level by level, in cross order.
    std::vector<std::map<std::int64_t, std::vector<AsciiNode*>>> direct(groups);
    std::vector<std::int64_t> firstAcross(groups, std::numeric_limits<std::int64_t>::max());
    for (const NodeRef& node : graph.nodes) {
        if (!node->gridCoord) continue;
        AsciiSubgraph* innermost = index.innermost(*node);
        std::size_t g = innermost ? groupOf.at(innermost) : 0;
        auto& row = direct[g][level(*node)];
        if (std::find(row.begin(), row.end(), node.get()) == row.end()) row.push_back(node.get());
        // A group's place among its siblings is where its first node stood.
        for (std::size_t up = g;; up = parentOf[up]) {
            firstAcross[up] = std::min(firstAcross[up], across(*node));
            if (up == 0) break;
        }
    }
    for (auto& levels : direct)
        for (auto& [l, row] : levels)
            std::stable_sort(row.begin(), row.end(),
                             [&](const AsciiNode* a, const AsciiNode* b) { return across(*a) < across(*b); });
    std::vector<std::int64_t> ownWidth(groups, 0);
    for (std::size_t g = 0; g < groups; ++g)
        for (const auto& [l, row] : direct[g])
            ownWidth[g] = std::max(ownWidth[g], static_cast<std::int64_t>(row.size()));
    // Widths bottom-up: subgraphs are listed parents first.
    std::vector<std::int64_t> width = ownWidth;
    for (std::size_t g = groups - 1; g > 0; --g) width[parentOf[g]] += width[g];
    // Bands top-down: the group's own nodes and its children, ordered by where
    // each first stood.
    std::vector<std::int64_t> start(groups, 0);
    std::vector<std::size_t> stack{0};
    while (!stack.empty()) {
        const std::size_t g = stack.back();
        stack.pop_back();
        std::vector<std::pair<std::int64_t, std::size_t>> parts;  // first place, child (groups for the own band)
        if (ownWidth[g] > 0) parts.emplace_back(std::numeric_limits<std::int64_t>::max(), groups);
        for (std::size_t child : childrenOf[g]) parts.emplace_back(firstAcross[child], child);
        // The own nodes go where the first of them stood.
        std::int64_t ownFirst = std::numeric_limits<std::int64_t>::max();
        for (const auto& [l, row] : direct[g])
            if (!row.empty()) ownFirst = std::min(ownFirst, across(*row.front()));
        for (auto& part : parts)
            if (part.second == groups) part.first = ownFirst;
        std::stable_sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::int64_t at = start[g];
        for (const auto& [first, part] : parts) {
            if (part == groups) {
                for (const auto& [l, row] : direct[g])
                    for (std::size_t i = 0; i < row.size(); ++i) {
                        const std::int64_t cross = 4 * (at + static_cast<std::int64_t>(i));
                        row[i]->gridCoord = lr ? GridCoord{l, cross} : GridCoord{cross, l};
                    }
                at += ownWidth[g];
            } else {
                start[part] = at;
                at += width[part];
                stack.push_back(part);
            }
        }
    }
    graph.grid.clear();
    for (const NodeRef& node : graph.nodes) {
        if (!node->gridCoord) continue;
        for (std::int64_t i = 0; i < 3; ++i)
            for (std::int64_t j = 0; j < 3; ++j)
                graph.grid[gridKey({node->gridCoord->x + i, node->gridCoord->y + j})] = node;
    }
}

// Widens the gaps between a subgraph's members and the nodes beside its
// frame to hold the frames between them: a frame reaches two characters past
// its members' boxes for itself and for every frame nested inside it, and
// four above them for the titles. Gaps sized by the paddings alone let a
// deeply nested frame run over a neighbouring node.
void makeRoomForFrames(AsciiGraph& graph, const LayoutIndex& index) {
    if (graph.subgraphs.empty()) return;
    // How many frames a node stands in, and how many frames deep each
    // subgraph's frame is (itself and the deepest nesting under it).
    std::unordered_map<const AsciiSubgraph*, std::int64_t> height;
    for (auto it = graph.subgraphs.rbegin(); it != graph.subgraphs.rend(); ++it) {
        const AsciiSubgraph& s = **it;
        if (s.nodes.empty()) continue;
        std::int64_t& h = height[&s];
        h = std::max<std::int64_t>(h, 1);
        if (auto parent = s.parent.lock()) height[parent.get()] = std::max(height[parent.get()], h + 1);
    }
    auto framesAround = [&](const AsciiNode& node) {
        std::int64_t count = 0;
        for (const AsciiSubgraph* s = index.innermost(node); s;) {
            ++count;
            auto parent = s->parent.lock();
            s = parent.get();
        }
        return count;
    };
    for (const SubgraphRef& s : graph.subgraphs) {
        if (s->nodes.empty()) continue;
        std::unordered_set<const AsciiNode*> members;
        std::int64_t minX = 0, minY = 0, maxX = -1, maxY = -1;
        for (const NodeRef& node : s->nodes) {
            if (!node->gridCoord) continue;
            members.insert(node.get());
            const GridCoord c = *node->gridCoord;
            if (maxX < minX) {
                minX = c.x, minY = c.y, maxX = c.x, maxY = c.y;
            } else {
                minX = std::min(minX, c.x), minY = std::min(minY, c.y);
                maxX = std::max(maxX, c.x), maxY = std::max(maxY, c.y);
            }
        }
        if (maxX < minX) continue;
        const std::int64_t reach = 2 * height[s.get()];
        // Titles of more than three lines over the members of the first row.
        std::int64_t titles = 0;
        for (const NodeRef& member : s->nodes)
            if (member->gridCoord && member->gridCoord->y == minY)
                titles = std::max(titles, extraTitleRowsAround(*member, index));
        for (const NodeRef& node : graph.nodes) {
            if (!node->gridCoord || members.contains(node.get())) continue;
            const GridCoord c = *node->gridCoord;
            const std::int64_t own = framesAround(*node);
            const bool sameColumns = c.x <= maxX + 2 && c.x + 2 >= minX;
            // A node a level off diagonally has frames whose corners reach
            // towards these: the gap across makes room for both.
            const bool nearRows = c.y <= maxY + 4 && c.y + 4 >= minY;
            if (nearRows && c.x == maxX + 4) keepLarger(graph.columnWidth, c.x - 1, reach + 2 * own + 1);
            if (nearRows && c.x + 4 == minX) keepLarger(graph.columnWidth, minX - 1, reach + 2 * own + 1);
            if (sameColumns && c.y == maxY + 4) keepLarger(graph.rowHeight, c.y - 1, reach + 4 * own + 1);
            if (sameColumns && c.y + 4 == minY) keepLarger(graph.rowHeight, minY - 1, 2 * reach + 2 * own + 1 + titles);
        }
    }
}

// The grid cells that each subgraph's members span, and how many frames
// deep its frame is (itself and the deepest nesting under it).
class FrameAreas {
public:
    explicit FrameAreas(const AsciiGraph& graph) {
        for (std::size_t i = 0; i < graph.subgraphs.size(); ++i) position_.emplace(graph.subgraphs[i].get(), i);
        for (auto it = graph.subgraphs.rbegin(); it != graph.subgraphs.rend(); ++it) {
            const AsciiSubgraph& s = **it;
            if (s.nodes.empty()) continue;
            std::int64_t& h = depth_[&s];
            h = std::max<std::int64_t>(h, 1);
            if (auto parent = s.parent.lock()) depth_[parent.get()] = std::max(depth_[parent.get()], h + 1);
        }
        nodeCount_ = static_cast<std::int64_t>(graph.nodes.size());
    }
    // The members' cells; absent when no member has a cell.
    std::optional<pathfinder::RoutingGrid::Area> area(const AsciiSubgraph& s) {
        auto found = areas_.find(&s);
        if (found != areas_.end()) return found->second;
        std::optional<pathfinder::RoutingGrid::Area> out;
        for (const NodeRef& node : s.nodes) {
            if (!node->gridCoord) continue;
            const GridCoord c = *node->gridCoord;
            if (!out) {
                out = pathfinder::RoutingGrid::Area{c, {c.x + 2, c.y + 2}, true, false};
                continue;
            }
            out->min = {std::min(out->min.x, c.x), std::min(out->min.y, c.y)};
            out->max = {std::max(out->max.x, c.x + 2), std::max(out->max.y, c.y + 2)};
        }
        areas_.emplace(&s, out);
        return out;
    }
    std::int64_t depth(const AsciiSubgraph& s) const {
        auto found = depth_.find(&s);
        return found == depth_.end() ? 1 : found->second;
    }
    // The routing grid tells edge ends apart by number: nodes by their index,
    // frames after them.
    std::int64_t id(const AsciiSubgraph& s) const { return nodeCount_ + static_cast<std::int64_t>(position_.at(&s)); }

private:
    std::unordered_map<const AsciiSubgraph*, std::optional<pathfinder::RoutingGrid::Area>> areas_;  // looked up only
    std::unordered_map<const AsciiSubgraph*, std::int64_t> depth_;                                  // looked up only
    std::unordered_map<const AsciiSubgraph*, std::size_t> position_;                                // looked up only
    std::int64_t nodeCount_ = 0;
};

// The end of an edge as the routing grid tells fans apart: its node or
// frame, and whether a head stands there. Edges that meet a node with a head
// and edges that meet it without one never share a line there: the head at
// the shared end would read as every one of them ending in it ("cpu ◄──►
// decoder" where only cpu --> decoder is written).
std::int64_t endKey(std::int64_t id, bool head, bool atTarget) {
    return head == atTarget ? id : -2 - id;
}

// The side of a block or a frame that a route's end cell lies on.
Direction sideOf(const pathfinder::RoutingGrid::Area& area, GridCoord cell) {
    if (!area.frame) return {cell.x - area.min.x, cell.y - area.min.y};
    if (cell.x < area.min.x) return types::Left;
    if (cell.x > area.max.x) return types::Right;
    if (cell.y < area.min.y) return types::Up;
    return types::Down;
}

// Routes an edge that ends at a subgraph's frame: from a side of its node
// or from its frame, to a side of its node or onto its frame, straight on,
// on the shortest route under the rules that keep unrelated lines apart. A
// frame is met from outside unless the other end lies within it. The gap
// where the route meets a frame is widened to hold the frames and titles
// nested there, the arrow head and a step of line.
bool routeFrameEdge(AsciiGraph& graph, AsciiEdge& edge, std::int64_t edgeIndex, pathfinder::RoutingGrid& grid,
                    FrameAreas& frames) {
    using Area = pathfinder::RoutingGrid::Area;
    auto nodeArea = [](const AsciiNode& node) -> std::optional<Area> {
        if (!node.gridCoord) return std::nullopt;
        const GridCoord c = *node.gridCoord;
        return Area{c, {c.x + 2, c.y + 2}, false, false};
    };
    auto holds = [](const AsciiSubgraph& frame, const AsciiNode* node, const AsciiSubgraph* other) {
        if (other) return converter::liesInside(other, &frame);
        return std::any_of(frame.nodes.begin(), frame.nodes.end(), [&](const NodeRef& n) { return n.get() == node; });
    };
    std::optional<Area> from = edge.fromFrame ? frames.area(*edge.fromFrame) : nodeArea(*edge.from);
    std::optional<Area> to = edge.toFrame ? frames.area(*edge.toFrame) : nodeArea(*edge.to);
    if (!from || !to) return false;
    if (edge.fromFrame)
        from->inward = holds(*edge.fromFrame, edge.to.get(), edge.toFrame ? edge.toFrame.get() : nullptr);
    if (edge.toFrame)
        to->inward = holds(*edge.toFrame, edge.from.get(), edge.fromFrame ? edge.fromFrame.get() : nullptr);
    const pathfinder::RoutingGrid::Ends ends{
        endKey(edge.fromFrame ? frames.id(*edge.fromFrame) : edge.from->index, edge.hasArrowStart, false),
        endKey(edge.toFrame ? frames.id(*edge.toFrame) : edge.to->index, edge.hasArrowEnd, true),
        edgeIndex,
        !edge.text.empty(),
        edge.hasArrowStart,
        edge.hasArrowEnd,
        edge.fromFrame ? edge.fromFrame == edge.toFrame : !edge.toFrame && edge.from == edge.to};
    using Rules = pathfinder::RoutingGrid::Rules;
    std::optional<std::vector<GridCoord>> found;
    if (!grid.exhausted()) found = grid.route(*from, *to, ends, Rules::keep);
    const bool broken = !found;
    if (!found && !grid.exhausted()) found = grid.route(*from, *to, ends, Rules::weigh);
    // The free cells round the blocks are all connected: a route that sets
    // the rules aside always exists.
    if (!found) found = grid.route(*from, *to, ends, Rules::ignore);
    if (!found || found->empty()) return broken;
    edge.path = pathfinder::mergePath(*found);
    edge.startDir = sideOf(*from, edge.path.front());
    edge.endDir = sideOf(*to, edge.path.back());
    const GridCoord first = edge.path.front();
    const GridCoord last = edge.path.back();
    if (edge.path.size() == 1) {
        // Two frames face each other across the one cell: the path names the
        // cell it heads for as its second, so it has a direction, and both
        // ends are drawn on their frames.
        const GridCoord cell = edge.path.front();
        const Direction side = edge.endDir;
        const std::int64_t sign = to->inward ? -1 : 1;
        GridCoord next = cell;
        if (side == types::Left) next.x += sign;
        if (side == types::Right) next.x -= sign;
        if (side == types::Up) next.y += sign;
        if (side == types::Down) next.y -= sign;
        edge.path.push_back(next);
    }
    grid.addRoute(edge.path, ends);
    increaseGridSizeForPath(graph, edge.path);
    // A frame stands two characters outside the frame or box inside it, four
    // above it for the title; outside it go the arrow head and a step of line.
    auto widen = [&](const AsciiSubgraph* frame, const Area& area, GridCoord cell, Direction side) {
        if (!frame || area.inward) return;
        const std::int64_t depth = frames.depth(*frame);
        if (side == types::Left || side == types::Right)
            keepLarger(graph.columnWidth, cell.x, 2 * depth + 2);
        else
            keepLarger(graph.rowHeight, cell.y, (side == types::Up ? 4 : 2) * depth + 2);
    };
    widen(edge.fromFrame.get(), *from, first, edge.startDir);
    widen(edge.toFrame.get(), *to, last, edge.endDir);
    if (edge.path.size() == 2 && first == last && edge.fromFrame && edge.toFrame && !from->inward && !to->inward) {
        // Both frames in the one gap, a step of line and the arrow head
        // between them.
        const std::int64_t need = 2 * frames.depth(*edge.fromFrame) + 2 * frames.depth(*edge.toFrame) + 2;
        if (edge.endDir == types::Left || edge.endDir == types::Right)
            keepLarger(graph.columnWidth, first.x, need);
        else
            keepLarger(graph.rowHeight, first.y, need + 2);
    }
    return broken;
}

// The column to widen for a label on the chosen segment, and how wide:
// its middle, or the nearest along the segment that holds no box's text and
// no other edge's line. A box is drawn from the middle of its block's first
// column and as wide as its first two, so widening either would stretch
// the box (and every box of its column) for a label that is not its own; a
// line across the room would cut the label in two. When every column is
// such, a column that only another line crosses is made wide enough for
// the label on one side of it. A vertical segment down a gap widens the
// gap; one down a box's column widens nothing here: the room pass widens
// the gaps beside it where the label does not fit.
std::optional<std::pair<std::int64_t, std::int64_t>> labelRoomColumn(
    const routing::LabelLine& chosen, std::int64_t width, const std::function<bool(std::int64_t)>& crossedAt) {
    if (chosen.line.size() < 2) return std::nullopt;
    const std::int64_t lo = std::min(chosen.line.front().x, chosen.line.back().x);
    const std::int64_t hi = std::max(chosen.line.front().x, chosen.line.back().x);
    const std::int64_t m = chosen.middleColumn;
    if (lo == hi) {
        if (holdsNoBoxText(lo)) return std::make_pair(lo, width);
        return std::nullopt;
    }
    std::optional<std::int64_t> crossed;
    for (std::int64_t d = 0; m - d >= lo || m + d <= hi; ++d) {
        for (const std::int64_t c : {m - d, m + d}) {
            if (c < lo || c > hi || !holdsNoBoxText(c)) continue;
            if (!crossedAt(c)) return std::make_pair(c, width);
            if (!crossed) crossed = c;
        }
    }
    if (crossed) return std::make_pair(*crossed, 2 * width - 1);
    return std::nullopt;
}

// Routes the edges in the given order over a fresh routing grid, which
// remembers the lines and heads of the edges before: the rules of Edge
// routing pick the sides and compare the two attempts, the grid keeps
// unrelated lines apart and every head off other lines. Returns the edges
// no route could keep the rules for.
std::vector<std::size_t> routeInOrder(AsciiGraph& graph, const LayoutIndex& index, pathfinder::RoutingGrid& grid,
                                      const std::vector<std::size_t>& order) {
    FrameAreas frames(graph);
    std::vector<std::size_t> broken;
    for (const std::size_t k : order) {
        AsciiEdge* edge = graph.edges[k].get();
        const auto edgeIndex = static_cast<std::int64_t>(k);
        if (edge->fromFrame || edge->toFrame) {
            if (routeFrameEdge(graph, *edge, edgeIndex, grid, frames)) broken.push_back(k);
            continue;
        }
        AsciiSubgraph* fromGroup = index.innermost(*edge->from);
        std::string direction = graph.config.graphDirection;
        if (fromGroup && fromGroup == index.innermost(*edge->to) && fromGroup->direction)
            direction = *fromGroup->direction;
        const GridCoord from = edge->from->gridCoord.value_or(GridCoord{});
        const GridCoord to = edge->to->gridCoord.value_or(GridCoord{});
        const auto dirs = startAndEndDirections(determineDirection(from, to), edge->from == edge->to, direction);
        const pathfinder::RoutingGrid::Ends ends{endKey(edge->from->index, edge->hasArrowStart, false),
                                                 endKey(edge->to->index, edge->hasArrowEnd, true),
                                                 edgeIndex,
                                                 !edge->text.empty(),
                                                 edge->hasArrowStart,
                                                 edge->hasArrowEnd,
                                                 edge->from == edge->to};
        using Rules = pathfinder::RoutingGrid::Rules;
        auto attempt = [&](Rules rules) {
            auto preferred =
                grid.route(gridCoordDirection(from, dirs[0]), gridCoordDirection(to, dirs[1]), ends, rules);
            auto alternative =
                grid.route(gridCoordDirection(from, dirs[2]), gridCoordDirection(to, dirs[3]), ends, rules);
            return std::make_pair(std::move(preferred), std::move(alternative));
        };
        auto [preferred, alternative] = attempt(grid.exhausted() ? Rules::ignore : Rules::keep);
        routing::Route route = routing::chooseRoute(preferred, alternative, dirs, from, to);
        if (!preferred && !alternative && !grid.exhausted()) {
            // Both sides the rules chose are taken (an edge leaving a node
            // where this one would enter it, say): any other pair of free
            // sides, the shortest route first; then, when no route can keep
            // clear of the others, one that breaks the rules least.
            if (auto other = grid.routeBySides(from, to, ends)) {
                route = std::move(*other);
            } else {
                broken.push_back(k);
                auto least = grid.routeAnySides(from, to, ends, Rules::weigh);
                if (!least) least = grid.routeAnySides(from, to, ends, Rules::ignore);
                if (least) route = std::move(*least);
            }
        }
        edge->path = std::move(route.path);
        edge->startDir = route.startDir;
        edge->endDir = route.endDir;
        grid.addRoute(edge->path, ends);
        increaseGridSizeForPath(graph, edge->path);
    }
    return broken;
}

// Routes every edge. Where a route cannot keep the rules, the sides it needs
// were mostly taken by edges routed before it: those edges are routed first
// in another round, and the round whose routes put the fewest heads on other
// lines is kept, then the one that breaks the rules on the fewest cells,
// then the one with the fewest such edges, then the earliest. In a pipeline
// of a few dozen nodes whose stages fan in and out, each round settles some
// crowded nodes and unsettles others, and the one that settles all of them
// may come after several (a route of an earlier round leaving a node where
// another's head comes in); the rounds after the first stop while their
// searches would pass a bound of work (about eight rounds of such a
// pipeline), so that a large drawing, where each round costs much and
// changes little, is routed about once.
pathfinder::RoutingGrid routeAllEdges(AsciiGraph& graph, const LayoutIndex& index) {
    constexpr int kRounds = 16;
    constexpr std::int64_t kRoundsWork = 400'000;  // states the searches of all rounds may take
    const auto columns = graph.columnWidth;
    const auto rows = graph.rowHeight;
    const auto occupancy = pathfinder::Occupancy::fromGrid(graph.grid);
    // Loops last: a loop may leave and come back on any two sides, the
    // other edges mostly on the sides that face their other end, so the
    // loops take the sides and the stretches the others leave them.
    std::vector<std::size_t> order;
    for (const bool loops : {false, true})
        for (std::size_t k = 0; k < graph.edges.size(); ++k)
            if ((graph.edges[k]->from == graph.edges[k]->to && !graph.edges[k]->fromFrame &&
                 !graph.edges[k]->toFrame) == loops)
                order.push_back(k);
    struct Route {
        std::vector<GridCoord> path;
        Direction startDir;
        Direction endDir;
    };
    struct Round {
        pathfinder::RoutingGrid grid;
        std::map<std::int64_t, std::int64_t> columnWidth;
        std::map<std::int64_t, std::int64_t> rowHeight;
        std::vector<Route> routes;
        std::tuple<std::int64_t, std::int64_t, std::size_t> damage;  // heads, cells, edges
    };
    std::optional<Round> best;
    std::int64_t spent = 0;
    for (int round = 0;; ++round) {
        graph.columnWidth = columns;
        graph.rowHeight = rows;
        pathfinder::RoutingGrid grid(occupancy);
        const std::vector<std::size_t> broken = routeInOrder(graph, index, grid, order);
        spent += grid.work();
        const std::tuple<std::int64_t, std::int64_t, std::size_t> damage{grid.brokenHeads(), grid.brokenCells(),
                                                                         broken.size()};
        const bool better = !best || damage < best->damage;
        // The edges that broke the rules first, then the others as before.
        std::vector<std::size_t> next = broken;
        std::vector<bool> moved(graph.edges.size(), false);
        for (const std::size_t k : broken) moved[k] = true;
        for (const std::size_t k : order)
            if (!moved[k]) next.push_back(k);
        const bool last = broken.empty() || grid.exhausted() || round + 1 == kRounds || next == order ||
                          spent + grid.work() > kRoundsWork;
        if (last && better) return grid;
        if (better) {
            std::vector<Route> routes;
            for (const auto& edge : graph.edges) routes.push_back({edge->path, edge->startDir, edge->endDir});
            best = Round{std::move(grid), graph.columnWidth, graph.rowHeight, std::move(routes), damage};
        }
        if (last) break;
        order = std::move(next);
    }
    // An earlier round was the best: back to its routes.
    graph.columnWidth = std::move(best->columnWidth);
    graph.rowHeight = std::move(best->rowHeight);
    for (std::size_t k = 0; k < graph.edges.size(); ++k) {
        graph.edges[k]->path = std::move(best->routes[k].path);
        graph.edges[k]->startDir = best->routes[k].startDir;
        graph.edges[k]->endDir = best->routes[k].endDir;
    }
    return std::move(best->grid);
}

// Routes every edge, then chooses the label lines.
void routeEdges(AsciiGraph& graph, const LayoutIndex& index) {
    pathfinder::RoutingGrid grid = routeAllEdges(graph, index);
    // A line in the margin above the first row would run along the title of
    // a frame round a node of that row: the margin then has the room above
    // the title that a gap between rows keeps for an edge entering a frame.
    if (graph.rowHeight.contains(-1)) {
        std::optional<std::int64_t> titles;
        for (const NodeRef& node : graph.nodes)
            if (node->gridCoord && node->gridCoord->y == 0 && index.innermost(*node))
                titles = std::max(titles.value_or(0), extraTitleRowsAround(*node, index));
        if (titles) keepLarger(graph.rowHeight, -1, graph.config.paddingY + 4 + *titles);
    }
    // Labels once every line is known, each on a segment of its own edge
    // where there is one, and off the segments earlier labels stand on:
    // two labels on one stretch of line were written over each other. Two
    // edges of one text that can only be labelled on the stretch they share
    // get the one label. Edges between the same two nodes share all of
    // their line: on a row, their labels stand side by side, so the room of
    // each adds up.
    struct Placed {
        std::int64_t from, to;  // along the line
        std::string text;
        const AsciiNode* source;
        const AsciiNode* target;
        std::int64_t room;  // the room of the labels of parallel edges there
    };
    // Placed labels by the row (horizontal segments) or column (vertical
    // ones) they stand on.
    std::map<std::pair<bool, std::int64_t>, std::vector<Placed>> placed;
    auto lineOf = [](GridCoord a, GridCoord b) {
        const bool vertical = a.x == b.x && a.y != b.y;
        return std::make_pair(std::make_pair(vertical, vertical ? a.x : a.y),
                              std::make_pair(vertical ? std::min(a.y, b.y) : std::min(a.x, b.x),
                                             vertical ? std::max(a.y, b.y) : std::max(a.x, b.x)));
    };
    // A label placed on a stretch that overlaps the one from a to b, one of
    // an edge between the given nodes first.
    auto overlapping = [&](GridCoord a, GridCoord b, const AsciiNode* source = nullptr,
                           const AsciiNode* target = nullptr) -> Placed* {
        const auto [key, span] = lineOf(a, b);
        auto found = placed.find(key);
        if (found == placed.end()) return nullptr;
        Placed* any = nullptr;
        for (Placed& p : found->second) {
            if (p.from > span.second || span.first > p.to) continue;
            if (p.source == source && p.target == target) return &p;
            if (!any) any = &p;
        }
        return any;
    };
    for (std::size_t k = 0; k < graph.edges.size(); ++k) {
        AsciiEdge& edge = *graph.edges[k];
        const auto id = static_cast<std::int64_t>(k);
        auto chosen = routing::chooseLabelLine(edge.path, graph.columnWidth, edge.text, [&](GridCoord a, GridCoord b) {
            return grid.exclusive(a, b, id) && !overlapping(a, b);
        });
        if (!chosen) continue;
        std::int64_t width = maxLineWidth(edge.text) + 2;
        if (chosen->line.size() >= 2) {
            const GridCoord a = chosen->line.front();
            const GridCoord b = chosen->line.back();
            Placed* other = overlapping(a, b, edge.from.get(), edge.to.get());
            if (other && other->text == edge.text) continue;
            if (other && other->source == edge.from.get() && other->target == edge.to.get() && a.y == b.y) {
                other->room += width;
                width = other->room;
            } else {
                const auto [key, span] = lineOf(a, b);
                placed[key].push_back({span.first, span.second, edge.text, edge.from.get(), edge.to.get(), width});
            }
        }
        if (chosen->line.size() >= 2) {
            const std::int64_t row = chosen->line.front().y;
            const auto room = labelRoomColumn(*chosen, width, [&](std::int64_t c) {
                return grid.usedByOthers({c, row}, id);
            });
            if (room) keepLarger(graph.columnWidth, room->first, room->second);
        }
        edge.labelLine = std::move(chosen->line);
    }
}

// Frames the subgraph from its nested frames and its node boxes; false when
// there is nothing to frame, leaving its bounds as they are.
bool frameSubgraph(AsciiSubgraph& s, const std::unordered_set<const AsciiSubgraph*>& framed) {
    if (s.nodes.empty()) return false;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    std::int64_t minX = kMax, minY = kMax, maxX = kMin, maxY = kMin;
    for (const SubgraphRef& child : s.children) {
        if (child->nodes.empty() || !framed.contains(child.get())) continue;
        minX = std::min(minX, child->minX);
        minY = std::min(minY, child->minY);
        maxX = std::max(maxX, child->maxX);
        maxY = std::max(maxY, child->maxY);
    }
    for (const NodeRef& node : s.nodes) {
        if (!node->drawingCoord || !node->drawing || node->drawing->empty()) continue;
        const auto w = static_cast<std::int64_t>(node->drawing->size());
        const auto h = static_cast<std::int64_t>(node->drawing->front().size());
        minX = std::min(minX, node->drawingCoord->x);
        minY = std::min(minY, node->drawingCoord->y);
        maxX = std::max(maxX, node->drawingCoord->x + w - 1);
        maxY = std::max(maxY, node->drawingCoord->y + h - 1);
    }
    if (minX == kMax) return false;
    s.minX = minX - 2 - s.padLeft;
    s.minY = minY - 4 - extraTitleRows(s);
    s.maxX = maxX + 2 + s.padRight;
    s.maxY = maxY + 2;
    return true;
}

bool hasFrame(const AsciiSubgraph& s) {
    return s.maxX > s.minX && s.maxY > s.minY;
}

// Places each node's box at its grid cell, with the columns and rows as
// wide as they are now.
void placeNodeDrawings(AsciiGraph& graph) {
    const GridPositions columns(graph.columnWidth);
    const GridPositions rows(graph.rowHeight);
    for (const NodeRef& node : graph.nodes) {
        if (!node->gridCoord) continue;
        node->drawingCoord = DrawingCoord{columns.centre(node->gridCoord->x) + graph.offsetX,
                                          rows.centre(node->gridCoord->y) + graph.offsetY};
        node->drawing = drawNodeBox(*node, graph);
        if (node->placeholder)
            for (auto& column : node->drawing.edit())
                for (std::string& cell : column) cell = " ";
    }
}

}  // namespace

GridCoord reserveSpotInGrid(AsciiGraph& graph, const NodeRef& node, GridCoord cell,
                            const std::optional<std::string>& effectiveDir) {
    const std::string direction = effectiveDir ? *effectiveDir : getEffectiveDirection(graph, *node);
    while (graph.grid.contains(gridKey(cell))) {
        if (direction == "LR")
            cell.y += 4;
        else
            cell.x += 4;
    }
    for (std::int64_t i = 0; i < 3; ++i)
        for (std::int64_t j = 0; j < 3; ++j) graph.grid[gridKey({cell.x + i, cell.y + j})] = node;
    node->gridCoord = cell;
    return cell;
}

std::vector<NodeRef> getChildren(const AsciiGraph& graph, const AsciiNode& node) {
    std::vector<NodeRef> out;
    for (const auto& edge : graph.edges)
        if (edge->from->name == node.name) out.push_back(edge->to);
    return out;
}

SubgraphRef getNodeSubgraph(const AsciiGraph& graph, const AsciiNode& node) {
    SubgraphRef current;
    for (const SubgraphRef& s : graph.subgraphs) {
        if (!holds(*s, node)) continue;
        if (!current || s == current || converter::liesInside(s.get(), current.get())) current = s;
    }
    return current;
}

std::string getEffectiveDirection(const AsciiGraph& graph, const AsciiNode& node) {
    SubgraphRef group = getNodeSubgraph(graph, node);
    if (group && group->direction) return *group->direction;
    return graph.config.graphDirection;
}

void createMapping(AsciiGraph& graph) {
    const LayoutIndex index(graph);
    placeNodes(graph, index);
    groupSubgraphMembers(graph, index);
    for (const NodeRef& node : graph.nodes) sizeNode(graph, *node, index);
    makeRoomForFrames(graph, index);
    graph.bundles.clear();
    routeEdges(graph, index);
    // The grid's size in characters is known now: a drawing beyond the bound
    // stops here, before any box or canvas is made.
    limits::checkOutputCells(gridTotal(graph.columnWidth), gridTotal(graph.rowHeight));
    // Every frame shows its title whole and off the lines that cross it,
    // every label finds a place off frames and other lines, and no line runs
    // along a frame: where the drawing would lack room for one of them, the
    // gaps between boxes widen, or the frame itself, and the boxes and frames
    // are placed again. A wider inner frame widens the frames round it, so
    // each round settles at least one more level of nesting; what still
    // lacks room after as many rounds as realistic drawings need keeps it.
    constexpr int kRoomRounds = 16;
    for (int round = 0;; ++round) {
        placeNodeDrawings(graph);
        calculateSubgraphBoundingBoxes(graph);
        // Frames widened beyond their members may reach past the grid: the
        // drawing is held to the bound before it is looked at again.
        std::int64_t left = 0, top = 0;
        std::int64_t right = gridTotal(graph.columnWidth), bottom = gridTotal(graph.rowHeight);
        for (const SubgraphRef& s : graph.subgraphs) {
            if (s->nodes.empty()) continue;
            left = std::min(left, s->minX), top = std::min(top, s->minY);
            right = std::max(right, s->maxX + 1), bottom = std::max(bottom, s->maxY + 1);
        }
        limits::checkOutputCells(right - left, bottom - top);
        if (round == kRoomRounds || !makeRoom(graph)) break;
    }
    const GridPositions columns(graph.columnWidth);
    const GridPositions rows(graph.rowHeight);
    if (graph.canvas.empty()) graph.canvas = mkCanvas(0, 0);
    setCanvasSizeToGrid(graph.canvas, graph.columnWidth, graph.rowHeight);
    initRoleCanvas(graph);
    offsetDrawingForSubgraphs(graph);
    // A route may pass right of or below every box (round a frame, say), and
    // the shift that makes room for frames moves it further: the canvas
    // holds every path point, or the line would be cut off there.
    std::int64_t lastColumn = 0, lastRow = 0;
    for (const auto& edge : graph.edges) {
        for (const GridCoord& cell : edge->path) {
            lastColumn = std::max(lastColumn, columns.centre(cell.x) + graph.offsetX);
            lastRow = std::max(lastRow, rows.centre(cell.y) + graph.offsetY);
        }
    }
    limits::checkOutputCells(lastColumn + 1, lastRow + 1);
    increaseSize(graph.canvas, lastColumn, lastRow);
    // Frames reach beyond the grid, nested ones the more the deeper.
    std::int64_t right = static_cast<std::int64_t>(graph.canvas.size()) + graph.offsetX;
    std::int64_t bottom = static_cast<std::int64_t>(graph.canvas.front().size()) + graph.offsetY;
    for (const SubgraphRef& s : graph.subgraphs) {
        if (s->nodes.empty()) continue;
        right = std::max(right, s->maxX + 1);
        bottom = std::max(bottom, s->maxY + 1);
    }
    limits::checkOutputCells(right, bottom);
}

void setColumnWidth(AsciiGraph& graph, const AsciiNode& node) {
    sizeNode(graph, node, LayoutIndex(graph));
}

bool isSubgraphTopEntry(const AsciiGraph& graph, const AsciiNode& node) {
    return topEntry(node, LayoutIndex(graph));
}

void increaseGridSizeForPath(AsciiGraph& graph, const std::vector<GridCoord>& path) {
    // The margin left of and above the grid, where a route can pass round
    // the first column or row, takes a whole padding: half of one would put
    // the line right against the boxes.
    for (const GridCoord& cell : path) {
        graph.columnWidth.try_emplace(cell.x, cell.x < 0 ? graph.config.paddingX : graph.config.paddingX / 2);
        graph.rowHeight.try_emplace(cell.y, cell.y < 0 ? graph.config.paddingY : graph.config.paddingY / 2);
    }
}

DrawingCoord gridToDrawingCoord(const AsciiGraph& graph, GridCoord cell, std::optional<Direction> dir) {
    if (dir) cell = {cell.x + dir->x, cell.y + dir->y};
    return {gridCellCentre(graph.columnWidth, cell.x) + graph.offsetX,
            gridCellCentre(graph.rowHeight, cell.y) + graph.offsetY};
}

std::vector<DrawingCoord> lineToDrawing(const AsciiGraph& graph, const std::vector<GridCoord>& cells) {
    std::vector<DrawingCoord> out;
    out.reserve(cells.size());
    for (const GridCoord& cell : cells) out.push_back(gridToDrawingCoord(graph, cell));
    return out;
}

void initRoleCanvas(AsciiGraph& graph) {
    std::int64_t w = 0, h = 0;
    for (const auto& [i, size] : graph.columnWidth) w += size;
    for (const auto& [i, size] : graph.rowHeight) h += size;
    graph.roleCanvas.assign(static_cast<std::size_t>(std::max<std::int64_t>(w, 1)),
                            std::vector<converter::CharRole>(static_cast<std::size_t>(std::max<std::int64_t>(h, 1)),
                                                             converter::CharRole::none));
}

void calculateSubgraphBoundingBox(AsciiGraph&, AsciiSubgraph& subgraph) {
    // Nested frames first: a post-order walk, with a stack because nesting is
    // as deep as the source makes it.
    std::unordered_set<const AsciiSubgraph*> framed;
    struct Frame {
        AsciiSubgraph* subgraph;
        std::size_t next;
    };
    std::vector<Frame> stack{{&subgraph, 0}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.subgraph->children.size()) {
            AsciiSubgraph* child = top.subgraph->children[top.next++].get();
            if (child) stack.push_back({child, 0});
            continue;
        }
        AsciiSubgraph* done = top.subgraph;
        stack.pop_back();
        if (frameSubgraph(*done, framed)) framed.insert(done);
    }
}

void calculateSubgraphBoundingBoxes(AsciiGraph& graph) {
    for (const SubgraphRef& s : graph.subgraphs) calculateSubgraphBoundingBox(graph, *s);
    separateOverlappingSubgraphs(graph);
}

void separateOverlappingSubgraphs(AsciiGraph& graph) {
    std::vector<AsciiSubgraph*> top;
    for (const SubgraphRef& s : graph.subgraphs)
        if (s->parent.expired() && !s->nodes.empty() && hasFrame(*s)) top.push_back(s.get());
    for (std::size_t i = 0; i < top.size(); ++i) {
        for (std::size_t j = i + 1; j < top.size(); ++j) {
            AsciiSubgraph& a = *top[i];
            AsciiSubgraph& b = *top[j];
            if (a.minX < b.maxX && b.minX < a.maxX) {
                if (a.maxY >= b.minY - 1 && a.minY < b.minY)
                    b.minY = a.maxY + 2;
                else if (b.maxY >= a.minY - 1 && b.minY < a.minY)
                    a.minY = b.maxY + 2;
            }
            if (a.minY < b.maxY && b.minY < a.maxY) {
                if (a.maxX >= b.minX - 1 && a.minX < b.minX)
                    b.minX = a.maxX + 2;
                else if (b.maxX >= a.minX - 1 && b.minX < a.minX)
                    a.minX = b.maxX + 2;
            }
        }
    }
}

void offsetDrawingForSubgraphs(AsciiGraph& graph) {
    if (graph.subgraphs.empty()) return;
    std::int64_t mx = 0, my = 0;
    for (const SubgraphRef& s : graph.subgraphs) {
        mx = std::min(mx, s->minX);
        my = std::min(my, s->minY);
    }
    const std::int64_t ox = -mx;
    const std::int64_t oy = -my;
    if (ox == 0 && oy == 0) return;
    graph.offsetX = ox;
    graph.offsetY = oy;
    for (const SubgraphRef& s : graph.subgraphs) {
        s->minX += ox;
        s->maxX += ox;
        s->minY += oy;
        s->maxY += oy;
    }
    // A node listed twice is one object: it moves once.
    std::unordered_set<const AsciiNode*> shifted;
    for (const NodeRef& node : graph.nodes) {
        if (!node->drawingCoord || !shifted.insert(node.get()).second) continue;
        node->drawingCoord->x += ox;
        node->drawingCoord->y += oy;
    }
}

Canvas drawNodeBox(const AsciiNode& node, const AsciiGraph& graph) {
    return drawNodeBoxCanvas(node.gridCoord, node.shape, node.displayLabel, graph.columnWidth, graph.rowHeight,
                             graph.config.useAscii);
}

void determinePath(AsciiGraph& graph, AsciiEdge& edge, const pathfinder::Occupancy& occupancy) {
    routeEdge(graph, edge, occupancy, LayoutIndex(graph));
}

void determineLabelLine(AsciiGraph& graph, AsciiEdge& edge) {
    auto chosen = routing::chooseLabelLine(edge.path, graph.columnWidth, edge.text);
    if (!chosen) return;
    keepLarger(graph.columnWidth, chosen->middleColumn, characterCount(edge.text) + 2);
    edge.labelLine = std::move(chosen->line);
}

}  // namespace dravix::ascii::grid

namespace dravix::ascii {

std::int64_t gridSizeAt(const std::map<std::int64_t, std::int64_t>& sizes, std::int64_t index) {
    auto it = sizes.find(index);
    return it == sizes.end() ? 0 : it->second;
}

std::int64_t gridCellCentre(const std::map<std::int64_t, std::int64_t>& sizes, std::int64_t cell) {
    // From the first cell: 0, or the margin a route took left of or above
    // the grid.
    std::int64_t position = 0;
    for (auto it = sizes.begin(); it != sizes.end() && it->first < cell; ++it) position += it->second;
    return position + gridSizeAt(sizes, cell) / 2;
}

types::Canvas drawNodeBoxCanvas(const std::optional<types::GridCoord>& gridCoord, const std::string& shape,
                                const std::string& label, const std::map<std::int64_t, std::int64_t>& columnWidth,
                                const std::map<std::int64_t, std::int64_t>& rowHeight, bool useAscii) {
    if (!gridCoord) return mkCanvas(0, 0);
    const std::int64_t w = gridSizeAt(columnWidth, gridCoord->x) + gridSizeAt(columnWidth, gridCoord->x + 1);
    const std::int64_t h = gridSizeAt(rowHeight, gridCoord->y) + gridSizeAt(rowHeight, gridCoord->y + 1);
    Canvas canvas = mkCanvas(w, h);
    // Sizes below one come only from negative settings: no frame fits.
    if (w < 1 || h < 1) return canvas;

    const bool stateEnd = shape == "state-end";
    std::string horizontal = useAscii ? "-" : "─";
    std::string vertical = useAscii ? "|" : "│";
    CornerChars corners = getCorners(shape, useAscii);
    if (stateEnd) {
        horizontal = useAscii ? "=" : "═";
        vertical = useAscii ? "‖" : "║";
        corners = useAscii ? CornerChars{"#", "#", "#", "#"} : CornerChars{"╔", "╗", "╚", "╝"};
    }
    for (std::int64_t x = 1; x < w; ++x) {
        canvas[static_cast<std::size_t>(x)][0] = horizontal;
        canvas[static_cast<std::size_t>(x)][static_cast<std::size_t>(h)] = horizontal;
    }
    for (std::int64_t y = 1; y < h; ++y) {
        canvas[0][static_cast<std::size_t>(y)] = vertical;
        canvas[static_cast<std::size_t>(w)][static_cast<std::size_t>(y)] = vertical;
    }
    canvas[0][0] = corners.tl;
    canvas[static_cast<std::size_t>(w)][0] = corners.tr;
    canvas[0][static_cast<std::size_t>(h)] = corners.bl;
    canvas[static_cast<std::size_t>(w)][static_cast<std::size_t>(h)] = corners.br;

    const auto lines = splitLines(label);
    const auto n = static_cast<std::int64_t>(lines.size());
    const std::int64_t firstRow = h / 2 - (n - 1) / 2;
    for (std::int64_t i = 0; i < n; ++i) {
        const auto characters = lineCharacters(lines[static_cast<std::size_t>(i)]);
        const auto length = static_cast<std::int64_t>(characters.size());
        const std::int64_t row = firstRow + i;
        const std::int64_t start = w / 2 - (length + 1) / 2 + 1;
        if (row < 0 || row > h) continue;
        for (std::int64_t k = 0; k < length; ++k) {
            const std::int64_t col = start + k;
            if (col < 0 || col > w) continue;
            canvas[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)] =
                characters[static_cast<std::size_t>(k)];
        }
    }
    return canvas;
}

}  // namespace dravix::ascii
