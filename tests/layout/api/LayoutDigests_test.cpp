// Layouts must not change by accident: a faster way to a layout has to reach
// the same one, byte for byte. Seeded graphs of several families (random
// DAGs, stars, complete bipartite graphs, flowcharts, nested graphs, dense
// gaps, aligned layers) and the layout fixtures are laid out under five option sets, and the
// digest of each exported tree is compared with the one stored in
// tests/data/layout/digests.txt, which layouts made before the change wrote.
//
// With FOLIVO_WRITE_LAYOUT_DIGESTS=<file> the test writes that file instead
// of comparing (only for a layout change that is meant).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "layout/kavel.h"

namespace kavel {
namespace {

using nlohmann::json;

std::string digest(const std::string& text) {
    // FNV-1a, 64 bits.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash));
    return buffer;
}

// Builds one graph tree from a seed's draws.
class GraphMaker {
public:
    explicit GraphMaker(std::int64_t seed) : random_(seed) {
        graph_ = {{"id", "root"}, {"children", json::array()}, {"edges", json::array()}};
    }

    int below(int bound) { return random_.nextBelow(bound); }
    bool chance(int percent) { return below(100) < percent; }

    // A node of a random size (or of the given one) in the parent's children.
    std::string node(json& parent, double width = 0, double height = 0) {
        std::string id = "n" + std::to_string(nodes_++);
        if (width == 0) width = 20 + below(60);
        if (height == 0) height = 14 + below(36);
        parent["children"].push_back({{"id", id}, {"width", width}, {"height", height}});
        return id;
    }
    std::string node(double width = 0, double height = 0) { return node(graph_, width, height); }

    // A compound node in the parent's children; answers its index there.
    std::size_t compound(json& parent) {
        std::string id = "n" + std::to_string(nodes_++);
        parent["children"].push_back({{"id", id}, {"children", json::array()}});
        return parent["children"].size() - 1;
    }

    void edge(const std::vector<std::string>& sources, const std::vector<std::string>& targets, bool labelled = false) {
        json e = {{"id", "e" + std::to_string(edges_++)}, {"sources", sources}, {"targets", targets}};
        if (labelled) {
            e["labels"] = json::array({{{"text", "l"}, {"width", 10 + below(30)}, {"height", 8 + below(8)}}});
        }
        graph_["edges"].push_back(std::move(e));
    }
    void edge(const std::string& source, const std::string& target, bool labelled = false) {
        edge(std::vector<std::string>{source}, std::vector<std::string>{target}, labelled);
    }

    json& graph() { return graph_; }

private:
    Random random_;
    json graph_;
    int nodes_ = 0;
    int edges_ = 0;
};

// Each node follows a few of the ones just before it; some edges carry a
// label, and some leave a port of their source that a second edge to a later
// node shares (one hyperedge for the router).
json randomDag(std::int64_t seed) {
    GraphMaker m(seed);
    const int n = 3 + m.below(45);
    std::vector<std::string> ids;
    for (int i = 0; i < n; ++i) ids.push_back(m.node());
    for (int i = 1; i < n; ++i) {
        const int count = 1 + m.below(3);
        for (int k = 0; k < count; ++k) {
            const int from = i - 1 - m.below(std::min(i, 1 + m.below(8)));
            if (i + 1 < n && m.chance(8)) {
                json& node = m.graph()["children"][from];
                const std::string port = ids[from] + "p" + std::to_string(node["ports"].size());
                node["ports"].push_back({{"id", port}, {"width", 2}, {"height", 2}});
                m.edge(port, ids[i]);
                m.edge(port, ids[i + 1 + m.below(n - i - 1)]);
            } else {
                m.edge(ids[from], ids[i], m.chance(10));
            }
        }
    }
    return m.graph();
}

// One hub and its leaves: out, in, both ways, or two hubs sharing the
// leaves; leaves of one size line their ports up.
json star(std::int64_t seed) {
    GraphMaker m(seed);
    const int leaves = 2 + m.below(70);
    const int mode = m.below(4);
    const bool even = m.chance(50);
    const std::string hub = m.node();
    const std::string other = mode == 3 ? m.node() : "";
    for (int i = 0; i < leaves; ++i) {
        const std::string leaf = even ? m.node(40, 20) : m.node();
        if (mode == 0 || (mode == 2 && m.chance(50))) {
            m.edge(hub, leaf, m.chance(5));
        } else {
            m.edge(leaf, hub, m.chance(5));
        }
        if (mode == 3) m.edge(leaf, other);
    }
    return m.graph();
}

// Every node of one side feeds every node (or most nodes) of the other.
json bipartite(std::int64_t seed) {
    GraphMaker m(seed);
    const int a = 1 + m.below(9);
    const int b = 1 + m.below(9);
    const bool even = m.chance(50);
    const bool complete = m.chance(50);
    std::vector<std::string> left, right;
    for (int i = 0; i < a; ++i) left.push_back(even ? m.node(40, 20) : m.node());
    for (int i = 0; i < b; ++i) right.push_back(even ? m.node(40, 20) : m.node());
    for (const std::string& l : left) {
        for (const std::string& r : right) {
            if (complete || m.chance(60)) m.edge(l, r);
        }
    }
    return m.graph();
}

// Steps that follow one of the last few, skips across layers, loops back,
// labels, self-loops (sometimes several on one node) and nodes with ports
// on fixed sides.
json flowchart(std::int64_t seed) {
    GraphMaker m(seed);
    const int n = 4 + m.below(50);
    std::vector<std::string> ids;
    for (int i = 0; i < n; ++i) {
        ids.push_back(m.node(30 + m.below(60), 20 + m.below(3) * 8));
        if (m.chance(10)) {
            json& node = m.graph()["children"].back();
            node["layoutOptions"] = {{"vaz.portConstraints", "FIXED_SIDE"}};
            node["ports"] = json::array();
            for (const char* side : {"WEST", "EAST", "EAST"}) {
                node["ports"].push_back({{"id", ids.back() + "p" + std::to_string(node["ports"].size())},
                                         {"width", 4},
                                         {"height", 4},
                                         {"layoutOptions", {{"vaz.port.side", side}}}});
            }
        }
    }
    // An edge ends at a node's port when it has ports.
    auto end = [&](int index, bool out) {
        const json& node = m.graph()["children"][index];
        if (!node.contains("ports")) return ids[index];
        return node["ports"][out ? 1 + m.below(2) : 0]["id"].get<std::string>();
    };
    for (int i = 1; i < n; ++i) {
        m.edge(end(i - 1 - m.below(std::min(i, 4)), true), end(i, false), m.chance(15));
        if (i > 4 && m.chance(40)) m.edge(end(i - 2 - m.below(std::min(i - 1, 12)), true), end(i, false));
        if (i > 3 && m.chance(9)) m.edge(end(i, true), end(i - 1 - m.below(std::min(i, 10)), false));
        if (m.chance(4)) {
            const int loops = 1 + m.below(4);
            for (int k = 0; k < loops; ++k) m.edge(ids[i], ids[i], m.chance(30));
        }
    }
    return m.graph();
}

// Groups of nodes, some holding groups of their own, with edges inside the
// groups and across their borders; all edges are listed at the root.
json nested(std::int64_t seed) {
    GraphMaker m(seed);
    std::vector<std::string> leaves;
    std::vector<std::vector<std::string>> groups;
    // Built with an explicit list of (parent, depth) to fill.
    std::vector<std::pair<json*, int>> open{{&m.graph(), 0}};
    while (!open.empty()) {
        auto [parent, depth] = open.back();
        open.pop_back();
        const int count = 1 + m.below(depth == 0 ? 5 : 4);
        std::vector<std::string> members;
        std::vector<std::size_t> inner;
        for (int i = 0; i < count; ++i) {
            if (depth < 3 && m.chance(depth == 0 ? 60 : 30)) {
                inner.push_back(m.compound(*parent));
            } else {
                members.push_back(m.node(*parent));
                leaves.push_back(members.back());
            }
        }
        // Pointers to the groups stay valid: a parent's children are
        // complete before any of them is filled.
        for (std::size_t index : inner) open.emplace_back(&(*parent)["children"][index], depth + 1);
        groups.push_back(members);
    }
    for (const auto& members : groups) {
        for (std::size_t i = 1; i < members.size(); ++i) {
            if (m.chance(70)) m.edge(members[m.below(static_cast<int>(i))], members[i], m.chance(10));
        }
    }
    if (leaves.size() >= 2) {
        const int across = m.below(static_cast<int>(leaves.size()) + 2);
        for (int k = 0; k < across; ++k) {
            const int a = m.below(static_cast<int>(leaves.size()));
            const int b = m.below(static_cast<int>(leaves.size()));
            if (a != b) m.edge(leaves[a], leaves[b]);
        }
    }
    return m.graph();
}

// Gaps where hundreds of edges overlap: wide stars, complete bipartite
// graphs, and random edges between two wide layers.
json dense(std::int64_t seed) {
    GraphMaker m(seed);
    const int kind = m.below(3);
    if (kind == 0) {
        const std::string hub = m.node();
        const int leaves = 100 + m.below(300);
        const bool even = m.chance(50);
        for (int i = 0; i < leaves; ++i) m.edge(hub, even ? m.node(40, 20) : m.node());
    } else {
        const int a = 8 + m.below(kind == 1 ? 17 : 50);
        const int b = 8 + m.below(kind == 1 ? 17 : 50);
        const bool even = m.chance(50);
        std::vector<std::string> left, right;
        for (int i = 0; i < a; ++i) left.push_back(even ? m.node(40, 20) : m.node());
        for (int i = 0; i < b; ++i) right.push_back(even ? m.node(40, 20) : m.node());
        if (kind == 1) {
            for (const std::string& l : left) {
                for (const std::string& r : right) m.edge(l, r);
            }
        } else {
            const int edges = 4 * (a + b);
            for (int k = 0; k < edges; ++k) m.edge(left[m.below(a)], right[m.below(b)]);
        }
    }
    return m.graph();
}

// Layers of nodes of one size, each node feeding one to three random nodes
// of the next layer: ports line up across the gaps, and edges that cross
// come close enough to force splits of their segments.
json layeredGrid(std::int64_t seed) {
    GraphMaker m(seed);
    const int layers = 2 + m.below(4);
    std::vector<std::vector<std::string>> ids(layers);
    for (auto& layer : ids) {
        const int width = 2 + m.below(8);
        for (int i = 0; i < width; ++i) layer.push_back(m.node(40, 20));
    }
    for (int l = 0; l + 1 < layers; ++l) {
        for (const std::string& from : ids[l]) {
            const int count = 1 + m.below(3);
            for (int k = 0; k < count; ++k) {
                m.edge(from, ids[l + 1][m.below(static_cast<int>(ids[l + 1].size()))]);
            }
        }
    }
    return m.graph();
}

struct Family {
    const char* name;
    json (*make)(std::int64_t);
    int count;
};

const std::vector<Family>& families() {
    static const std::vector<Family> list = {
        {"dag", randomDag, 80}, {"star", star, 50},   {"bipartite", bipartite, 40}, {"flowchart", flowchart, 70},
        {"nested", nested, 50}, {"dense", dense, 30}, {"grid", layeredGrid, 40}};
    return list;
}

// Default options; the diagram module's flowchart options; polyline routing
// with other phases; tight spacings with compound layout; model order.
const std::vector<std::pair<std::string, json>>& optionSets() {
    static const std::vector<std::pair<std::string, json>> sets = {
        {"defaults", json::object()},
        {"diagram",
         {{"vaz.direction", "DOWN"},
          {"vaz.hierarchyHandling", "INCLUDE_CHILDREN"},
          {"vaz.layered.considerModelOrder.strategy", "NODES_AND_EDGES"},
          {"vaz.layered.highDegreeNodes.treatment", true},
          {"vaz.layered.highDegreeNodes.threshold", 8},
          {"vaz.layered.thoroughness", 3},
          {"vaz.layered.compaction.postCompaction.strategy", "LEFT_RIGHT_CONSTRAINT_LOCKING"},
          {"vaz.layered.nodePlacement.bk.fixedAlignment", "BALANCED"},
          {"vaz.layered.spacing.edgeEdgeBetweenLayers", 12.0},
          {"vaz.layered.spacing.edgeNodeBetweenLayers", 12.0},
          {"vaz.layered.spacing.nodeNodeBetweenLayers", 48.0},
          {"vaz.spacing.edgeEdge", 12.0},
          {"vaz.spacing.nodeNode", 28.0},
          {"vaz.padding", "[top=40,left=40,bottom=40,right=40]"}}},
        {"polyline",
         {{"vaz.edgeRouting", "POLYLINE"},
          {"vaz.direction", "LEFT"},
          {"vaz.layered.nodePlacement.strategy", "NETWORK_SIMPLEX"},
          {"vaz.layered.layering.strategy", "LONGEST_PATH"},
          {"vaz.layered.crossingMinimization.strategy", "MEDIAN_LAYER_SWEEP"}}},
        {"tight",
         {{"vaz.direction", "UP"},
          {"vaz.hierarchyHandling", "INCLUDE_CHILDREN"},
          {"vaz.layered.spacing.edgeEdgeBetweenLayers", 2.0},
          {"vaz.layered.spacing.edgeNodeBetweenLayers", 3.0},
          {"vaz.layered.spacing.nodeNodeBetweenLayers", 6.0},
          {"vaz.spacing.nodeNode", 5.0},
          {"vaz.layered.crossingMinimization.greedySwitchType", "TWO_SIDED"},
          {"vaz.layered.nodePlacement.strategy", "LINEAR_SEGMENTS"},
          {"vaz.layered.cycleBreaking.strategy", "DEPTH_FIRST"},
          {"vaz.randomSeed", 7}}},
        {"ordered",
         {{"vaz.edgeRouting", "SPLINES"},
          {"vaz.layered.considerModelOrder.strategy", "PREFER_EDGES"},
          {"vaz.layered.layering.strategy", "BF_MODEL_ORDER"},
          {"vaz.layered.nodePlacement.strategy", "SIMPLE"},
          {"vaz.layered.feedbackEdges", true},
          {"vaz.separateConnectedComponents", false},
          {"vaz.layered.thoroughness", 10}}}};
    return sets;
}

// The graphs by name: family and seed, or a fixture's file name.
std::vector<std::pair<std::string, json>> graphs() {
    std::vector<std::pair<std::string, json>> list;
    for (const Family& family : families()) {
        for (int seed = 1; seed <= family.count; ++seed) {
            list.emplace_back(std::string(family.name) + "/" + std::to_string(seed), family.make(seed));
        }
    }
    for (const char* name : {"flat.json", "nested.json", "ports_labels.json"}) {
        std::ifstream in(std::string(FOLIVO_TEST_DATA) + "/layout/" + name);
        list.emplace_back(name, json::parse(in));
    }
    return list;
}

// The exported tree, or the error's text for a layout that fails.
std::string layoutText(json graph, const json& options) {
    json& given = graph["layoutOptions"];
    if (!given.is_object()) given = json::object();
    for (const auto& [key, value] : options.items()) given[key] = value;
    try {
        return VAZ().layout(graph, std::nullopt, std::numeric_limits<double>::quiet_NaN()).dump();
    } catch (const VAZ::Error& e) {
        return "error: " + e.errorDescription();
    }
}

const std::string kDigestFile = std::string(FOLIVO_TEST_DATA) + "/layout/digests.txt";

TEST(LayoutDigestsTest, EveryGraphUnderEveryOptionSetKeepsItsLayout) {
    std::map<std::string, std::string> stored;
    const char* writeTo = std::getenv("FOLIVO_WRITE_LAYOUT_DIGESTS");
    if (!writeTo) {
        std::ifstream in(kDigestFile);
        ASSERT_TRUE(in) << kDigestFile;
        std::string name, value;
        while (in >> name >> value) stored[name] = value;
    }
    std::ostringstream written;
    std::size_t compared = 0;
    for (const auto& [graphName, graph] : graphs()) {
        for (const auto& [setName, options] : optionSets()) {
            const std::string name = graphName + "@" + setName;
            const std::string value = digest(layoutText(graph, options));
            if (writeTo) {
                written << name << ' ' << value << '\n';
                continue;
            }
            auto it = stored.find(name);
            ASSERT_NE(it, stored.end()) << "no digest stored for " << name;
            EXPECT_EQ(value, it->second) << name << " is laid out differently";
            ++compared;
        }
    }
    if (writeTo) {
        std::ofstream(writeTo) << written.str();
        GTEST_SKIP() << "digests written to " << writeTo;
    }
    EXPECT_EQ(compared, stored.size()) << "digests stored for graphs no longer made";
}

}  // namespace
}  // namespace kavel
