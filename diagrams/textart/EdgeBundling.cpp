// Detection and routing of edge bundles on the drawing graph.
#include "diagrams/textart/EdgeBundling.h"

#include "base/NumberText.h"
#include "diagrams/textart/EdgeRouting.h"
#include "diagrams/textart/Pathfinder.h"

#include <map>
#include <memory>
#include <utility>

namespace dravix::ascii {

namespace {

// Groups unlabelled edges that share an end and reroutes each group as branches meeting in a
// junction cell, joined to the shared node by one trunk. Detection records membership by pointing
// the graph's edges at a bundle, while the bundle keeps copies of those edges and no positions.
// Routing therefore has to find the graph's edges again by comparing their fields, and then
// overwrites them with the rerouted copies. It reads node coordinates and the grid, so the nodes
// have to be placed on the grid before processBundles runs.
bool isSelfLoop(const AsciiEdge& edge) {
    return edge.from.name == edge.to.name && edge.from.index == edge.to.index;
}

// The index keeps nodes of the same name apart: name "A" with index 3 gives the key "A#3".
std::string groupKey(const AsciiNode& node) {
    return node.name + "#" + base::formatInteger(node.index);
}

// Stricter than the routing's sameness: the parent must match as well.
bool isSameSubgraph(const AsciiSubgraph* a, const AsciiSubgraph* b) {
    // Two nodes outside any subgraph count as being in the same one; a node inside and a node
    // outside do not.
    if (!a || !b) return !a && !b;
    return a->name == b->name && a->parent == b->parent;
}

// One unsuitable edge rejects the whole group; it is not dropped so that the rest can be bundled.
bool canBundleEdges(const std::vector<std::size_t>& positions, const AsciiGraph& graph) {
    if (positions.size() < 2) return false;
    const AsciiEdge& first = graph.edges[positions.front()];
    const AsciiSubgraph* fromGroup = getNodeSubgraph(graph, first.from);
    const AsciiSubgraph* toGroup = getNodeSubgraph(graph, first.to);
    for (std::size_t p : positions) {
        const AsciiEdge& e = graph.edges[p];
        // The loop also visits the first edge, so its own label is tested here along with the
        // others.
        if (e.style != first.style || !e.text.empty()) return false;
        const AsciiSubgraph* eFrom = getNodeSubgraph(graph, e.from);
        const AsciiSubgraph* eTo = getNodeSubgraph(graph, e.to);
        // The last comparison rules out edges that cross a subgraph border. Together the three put
        // both ends of all members in the same subgraph, or all of them outside any.
        if (!isSameSubgraph(eFrom, fromGroup) || !isSameSubgraph(eTo, toGroup) || !isSameSubgraph(eFrom, eTo))
            return false;
    }
    return true;
}

// Groups in order of first appearance of their key.
struct Groups {
    // The map would list groups in key order, so the order of appearance is kept in this vector
    // and the map holds indexes into it.
    std::vector<std::vector<std::size_t>> positions;
    std::map<std::string, std::size_t> byKey;
    void add(const std::string& key, std::size_t position) {
        // The size before the insertion is the index a new group will get; for a known key emplace
        // leaves the stored index alone. Keys A, B, A at positions 0, 1, 2 give the groups {0, 2}
        // and {1}.
        auto [it, fresh] = byKey.emplace(key, positions.size());
        if (fresh) positions.emplace_back();
        positions[it->second].push_back(position);
    }
};

void formBundles(AsciiGraph& graph, const Groups& groups, const std::string& type, std::vector<bool>& used,
                 std::vector<EdgeBundle>& out) {
    const bool fanIn = type == "fan-in";
    for (const auto& members : groups.positions) {
        if (members.size() < 2) continue;
        bool taken = false;
        // A single used member rejects the group, which keeps an edge in at most one bundle.
        for (std::size_t p : members) taken = taken || used[p];
        if (taken || !canBundleEdges(members, graph)) continue;
        EdgeBundle bundle;
        bundle.type = type;
        for (std::size_t p : members) {
            bundle.edges.push_back(graph.edges[p]);
            bundle.otherNodes.push_back(fanIn ? graph.edges[p].from : graph.edges[p].to);
        }
        bundle.sharedNode = fanIn ? bundle.edges.front().to : bundle.edges.front().from;
        // Both directions are placeholders until routeBundledEdges sets them.
        bundle.junctionDir = Middle;
        bundle.sharedNodeDir = Middle;
        // The members share this snapshot, which is separate from the bundle in the returned list.
        // Routing that list later does not alter the snapshot; routeBundledEdges gives the members
        // a new pointer instead.
        auto shared = std::make_shared<const EdgeBundle>(bundle);
        for (std::size_t p : members) {
            graph.edges[p].bundle = shared;
            used[p] = true;
        }
        out.push_back(std::move(bundle));
    }
}

// Compares what identifies an edge and leaves out its path, directions and bundle pointer, which
// differ between the graph's edge and the bundle's copy.
bool sameEdge(const AsciiEdge& a, const AsciiEdge& b) {
    return a.from.name == b.from.name && a.from.index == b.from.index && a.to.name == b.to.name &&
           a.to.index == b.to.index && a.text == b.text && a.style == b.style && a.hasArrowStart == b.hasArrowStart &&
           a.hasArrowEnd == b.hasArrowEnd;
}

// The graph positions of the bundle's edges, each taken once; an edge
// without a match adds nothing.
std::vector<std::size_t> findBundleEdgeIndices(const EdgeBundle& bundle, const AsciiGraph& graph) {
    std::vector<std::size_t> found;
    std::vector<bool> taken(graph.edges.size(), false);
    for (const AsciiEdge& edge : bundle.edges) {
        for (std::size_t p = 0; p < graph.edges.size(); ++p) {
            // Without the taken marks, two identical parallel edges would both resolve to the
            // lower position.
            if (taken[p] || !sameEdge(graph.edges[p], edge)) continue;
            taken[p] = true;
            found.push_back(p);
            break;
        }
    }
    return found;
}

GridCoord plus(GridCoord cell, Direction d) {
    return {cell.x + d.x, cell.y + d.y};
}

}  // namespace

std::vector<EdgeBundle> analyzeEdgeBundles(AsciiGraph& graph) {
    std::vector<EdgeBundle> bundles;
    if (graph.config.graphDirection != "TD") return bundles;
    std::vector<bool> used(graph.edges.size(), false);
    Groups fanIn;
    for (std::size_t p = 0; p < graph.edges.size(); ++p)
        if (!isSelfLoop(graph.edges[p])) fanIn.add(groupKey(graph.edges[p].to), p);
    formBundles(graph, fanIn, "fan-in", used, bundles);
    Groups fanOut;
    // Edges already in a fan-in are left out before grouping. With A to C, B to C and A to D, the
    // fan-in at C takes the first two, and A to D alone is too small for a fan-out. Edges of a
    // rejected fan-in group stay available here.
    for (std::size_t p = 0; p < graph.edges.size(); ++p)
        if (!isSelfLoop(graph.edges[p]) && !used[p]) fanOut.add(groupKey(graph.edges[p].from), p);
    formBundles(graph, fanOut, "fan-out", used, bundles);
    return bundles;
}

GridCoord calculateJunctionPoint(const AsciiGraph& graph, const EdgeBundle& bundle) {
    const GridCoord s = bundle.sharedNode.gridCoord.value_or(GridCoord{});
    const bool td = graph.config.graphDirection == "TD";
    // The coordinate is the corner of a block three cells wide and high. For a top-down shared
    // node at (4, 8) a fan-in meets at (5, 7), above the middle column, and a fan-out at (5, 11),
    // below the block's last row 10.
    if (bundle.type == "fan-in") return td ? GridCoord{s.x + 1, s.y - 1} : GridCoord{s.x - 1, s.y + 1};
    return td ? GridCoord{s.x + 1, s.y + 3} : GridCoord{s.x + 3, s.y + 1};
}

void routeBundledEdges(AsciiGraph& graph, EdgeBundle& bundle) {
    const GridCoord junction = calculateJunctionPoint(graph, bundle);
    bundle.junctionPoint = junction;
    const std::vector<std::size_t> positions = findBundleEdgeIndices(bundle, graph);
    const bool td = graph.config.graphDirection == "TD";
    const bool fanIn = bundle.type == "fan-in";

    // One occupancy and one working area serve every route of the bundle.
    const auto occupancy = pathfinder::Occupancy::fromGrid(graph.grid);
    pathfinder::SearchArena arena;
    auto route = [&](GridCoord from, GridCoord to) {
        auto found = pathfinder::search(occupancy, from, to, true, &arena);
        // When the search finds no path, the two end cells stand in as a direct line, so the joins
        // below still have cells to work with.
        return found ? mergePath(*found) : std::vector<GridCoord>{from, to};
    };

    const GridCoord shared = bundle.sharedNode.gridCoord.value_or(GridCoord{});
    if (fanIn) {
        bundle.junctionDir = td ? Up : Left;
        bundle.sharedNodeDir = td ? Down : Right;
        // The trunk runs in the direction of the edges, towards the shared node here and away from
        // it for a fan-out, so it joins the branches without being reversed.
        bundle.sharedPath = route(junction, plus(shared, bundle.junctionDir));
    } else {
        bundle.junctionDir = td ? Down : Right;
        bundle.sharedNodeDir = td ? Up : Left;
        bundle.sharedPath = route(plus(shared, bundle.junctionDir), junction);
    }
    if (bundle.edges.empty()) return;

    // The members inside the bundle point to the bundle as it stood before
    // its branches were routed; the graph's members point to the finished
    // bundle, whose junction then shows the arm of every branch.
    const auto partial = std::make_shared<const EdgeBundle>(bundle);
    for (std::size_t k = 0; k < bundle.edges.size(); ++k) {
        AsciiEdge& edge = bundle.edges[k];
        const AsciiNode& other = fanIn ? edge.from : edge.to;
        const GridCoord o = other.gridCoord.value_or(GridCoord{});
        std::vector<GridCoord> branch;
        if (fanIn) {
            branch = route(plus(o, td ? Down : Right), junction);
            edge.path = branch;
            // The trunk's first cell is skipped because the branch already ends on the junction: a
            // branch ending at (5, 7) and a trunk (5, 7), (5, 8) must not list (5, 7) twice.
            edge.path.insert(edge.path.end(), bundle.sharedPath.begin() + 1, bundle.sharedPath.end());
        } else {
            branch = route(junction, plus(o, td ? Up : Left));
            edge.path = bundle.sharedPath;
            edge.path.insert(edge.path.end(), branch.begin() + 1, branch.end());
        }
        // The branch may be moved from only now, after its cells were copied into the path.
        edge.pathToJunction = std::move(branch);
        edge.startDir = td ? Down : Right;
        edge.endDir = td ? Up : Left;
        // Pointing at a separate snapshot also keeps the bundle from holding edges that refer back
        // to it, which would be a cycle of shared ownership.
        edge.bundle = partial;
    }
    const auto routed = std::make_shared<const EdgeBundle>(bundle);
    for (std::size_t k = 0; k < positions.size() && k < bundle.edges.size(); ++k) {
        graph.edges[positions[k]] = bundle.edges[k];
        // This has to follow the assignment above, which copies the pointer to the partial bundle
        // along with the rest of the edge.
        graph.edges[positions[k]].bundle = routed;
    }
}

void processBundles(AsciiGraph& graph) {
    for (std::size_t i = 0; i < graph.bundles.size(); ++i) {
        EdgeBundle bundle = graph.bundles[i];
        routeBundledEdges(graph, bundle);
        graph.bundles[i] = std::move(bundle);
    }
}

}  // namespace dravix::ascii
