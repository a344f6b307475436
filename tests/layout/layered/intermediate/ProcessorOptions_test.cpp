// The constraint, port and model-order processors take effect through the
// options of a graph tree given to VAZ::layout.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "layout/kavel.h"

namespace kavel {
namespace {

using nlohmann::json;

// Also holds single points, such as the ends and bends of edges, with width and height zero.
struct Place {
    double x, y, width, height;
};

// Flattens the result into one map, so node, port and edge ids must differ from one another. Route
// points are filed under the edge id plus ".start", ".end", ".firstBend" and ".lastBend". Looking
// up a missing key with [] yields a Place of zeros and no error, so a mistyped id shows up only as
// a failed or misleading comparison.
std::map<std::string, Place> layOut(const json& input) {
    const json out = VAZ().layout(input, std::nullopt, std::numeric_limits<double>::quiet_NaN());
    std::map<std::string, Place> places;
    for (const json& n : out["children"]) {
        places[n["id"]] = Place{n["x"], n["y"], n["width"], n["height"]};
        // Ports at their places in the drawing (the tree gives them
        // relative to their node).
        if (!n.contains("ports")) continue;
        for (const json& p : n["ports"]) {
            places[p["id"]] = Place{n["x"].get<double>() + p["x"].get<double>(),
                                    n["y"].get<double>() + p["y"].get<double>(), p["width"], p["height"]};
        }
    }
    for (const json& e : out["edges"]) {
        // Only the first section is read, so each edge of the input must come back with at least
        // one.
        const json& section = e["sections"][0];
        places[e["id"].get<std::string>() + ".start"] =
            Place{section["startPoint"]["x"], section["startPoint"]["y"], 0, 0};
        places[e["id"].get<std::string>() + ".end"] = Place{section["endPoint"]["x"], section["endPoint"]["y"], 0, 0};
        // The key has to be tested first, because [] on a const json object must not be used with
        // a missing key. The conditional yields a temporary, which the const reference keeps alive
        // until the end of the loop body.
        const json& bends = section.contains("bendPoints") ? section["bendPoints"] : json::array();
        // A straight route gets no bend entries at all. With a single bend, both entries hold the
        // same point.
        if (!bends.empty()) {
            places[e["id"].get<std::string>() + ".firstBend"] = Place{bends.front()["x"], bends.front()["y"], 0, 0};
            places[e["id"].get<std::string>() + ".lastBend"] = Place{bends.back()["x"], bends.back()["y"], 0, 0};
        }
    }
    return places;
}

// The options key is left out when there are none, so a plain box carries only its id and its size
// of 20 by 20.
json box(const std::string& id, const json& options = json::object()) {
    json node = {{"id", id}, {"width", 20}, {"height", 20}};
    if (!options.empty()) node["layoutOptions"] = options;
    return node;
}

// The id is the two names joined, so edge("b", "d") is found later as "bd.start" and "bd.end". Two
// edges between the same pair would share one id.
json edge(const std::string& from, const std::string& to) {
    return {{"id", from + to}, {"sources", {from}}, {"targets", {to}}};
}

TEST(ProcessorOptionsTest, LayerConstraintsPutNodesIntoTheFirstAndLastLayers) {
    // Without constraints: f a b c e in a row, d after b.
    json input = {
        {"id", "root"},
        {"children",
         {box("a"), box("b"), box("c"), box("d", {{"org.kavel.vaz.layered.layering.layerConstraint", "FIRST"}}),
          box("e", {{"vaz.layered.layering.layerConstraint", "LAST_SEPARATE"}}),
          box("f", {{"vaz.layered.layering.layerConstraint", "FIRST_SEPARATE"}})}},
        {"edges", {edge("a", "b"), edge("b", "c"), edge("b", "d"), edge("c", "e"), edge("f", "a")}}};
    auto places = layOut(input);
    // f alone in the first layer, d with a in the next; e alone in the last.
    for (const char* other : {"a", "b", "c", "d"}) {
        // The strict comparison of f's right border with the other node's left border rules out a
        // shared layer, not just an overlap.
        EXPECT_LT(places["f"].x + places["f"].width, places[other].x) << other;
        EXPECT_GT(places["e"].x, places[other].x + places[other].width) << other;
    }
    EXPECT_EQ(places["d"].x, places["a"].x);
    // The edge into d, which must stand first, is turned for the layout and
    // back again: its route still runs from b to d.
    auto within = [&](const std::string& point, const std::string& node) {
        // Compares only x, borders included. That is enough to tell b from d, because they stand
        // in different layers and the layers follow each other along x.
        return places[point].x >= places[node].x && places[point].x <= places[node].x + places[node].width;
    };
    EXPECT_TRUE(within("bd.start", "b"));
    EXPECT_TRUE(within("bd.end", "d"));
}

TEST(ProcessorOptionsTest, NorthAndSouthPortsAreReachedFromAboveAndBelow) {
    // The side has to be fixed here: on a free node, sides are given by edge direction and only
    // east or west can result.
    json n = box("n", {{"org.kavel.vaz.portConstraints", "FIXED_SIDE"}});
    n["width"] = 40;
    n["height"] = 30;
    // Both ports have no size, so a port's position is the very point where its edge should
    // attach. This allows the exact comparisons of route ends with port positions below.
    n["ports"] = {{{"id", "n.top"},
                   {"x", 20},
                   {"y", 0},
                   {"width", 0},
                   {"height", 0},
                   {"layoutOptions", {{"org.kavel.vaz.port.side", "NORTH"}}}},
                  {{"id", "n.bottom"},
                   {"x", 10},
                   {"y", 30},
                   {"width", 0},
                   {"height", 0},
                   {"layoutOptions", {{"org.kavel.vaz.port.side", "SOUTH"}}}}};
    // The edges are written out because they join plain nodes to ports and need the short ids "in"
    // and "out" for the lookups.
    json input = {{"id", "root"},
                  {"children", {box("m"), n, box("k")}},
                  {"edges",
                   {{{"id", "in"}, {"sources", {"m"}}, {"targets", {"n.top"}}},
                    {{"id", "out"}, {"sources", {"n.bottom"}}, {"targets", {"k"}}}}}};
    auto places = layOut(input);
    const Place& node = places["n"];
    const Place& top = places["n.top"];
    const Place& bottom = places["n.bottom"];
    EXPECT_EQ(top.y, node.y);
    EXPECT_EQ(bottom.y, node.y + node.height);
    EXPECT_EQ(places["in.end"].x, top.x);
    EXPECT_EQ(places["in.end"].y, top.y);
    // The route turns above the node and comes straight down to the port.
    EXPECT_EQ(places["in.lastBend"].x, top.x);
    // y grows downwards, so a smaller value lies above the node. With the bend at the port's x,
    // the last piece of the route is vertical and enters from outside the node.
    EXPECT_LT(places["in.lastBend"].y, node.y);
    EXPECT_EQ(places["out.start"].x, bottom.x);
    EXPECT_EQ(places["out.start"].y, bottom.y);
    EXPECT_EQ(places["out.firstBend"].x, bottom.x);
    EXPECT_GT(places["out.firstBend"].y, node.y + node.height);
}

TEST(ProcessorOptionsTest, ModelOrderAndHighDegreeTreatmentAreAskedForByOptions) {
    // b comes last in the input but first without model order.
    json ordered = {{"id", "root"},
                    {"children", {box("a"), box("x"), box("y"), box("z"), box("b")}},
                    {"edges", {edge("a", "z"), edge("a", "y"), edge("a", "x"), edge("b", "x")}}};
    // Each check lays out the same input twice and compares across the two runs, which is
    // meaningful only because equal input is expected to give equal output.
    EXPECT_GT(layOut(ordered)["a"].y, layOut(ordered)["b"].y);
    ordered["layoutOptions"] = {{"vaz.layered.considerModelOrder.strategy", "NODES_AND_EDGES"}};
    EXPECT_LT(layOut(ordered)["a"].y, layOut(ordered)["b"].y);

    // Longest-path layering puts the leaves o1, o2 of h into the last layer;
    // the treatment of high-degree nodes (threshold given as text) moves
    // them next to h.
    json tree = {{"id", "root"},
                 {"layoutOptions", {{"vaz.layered.layering.strategy", "LONGEST_PATH"}}},
                 {"children", {box("h"), box("n1"), box("n2"), box("n3"), box("o1"), box("o2")}},
                 {"edges", {edge("h", "n1"), edge("n1", "n2"), edge("n2", "n3"), edge("h", "o1"), edge("h", "o2")}}};
    auto spread = layOut(tree);
    // n3 ends the chain h, n1, n2, n3, so sharing its x means that o1 was pushed to the last layer
    // although it hangs directly on h.
    EXPECT_EQ(spread["o1"].x, spread["n3"].x);
    tree["layoutOptions"]["vaz.layered.highDegreeNodes.treatment"] = "true";
    // h has exactly three edges, to n1, o1 and o2, so a node that just meets the threshold is
    // already treated. The chain nodes have at most two edges and are left alone.
    tree["layoutOptions"]["vaz.layered.highDegreeNodes.threshold"] = "3";
    auto gathered = layOut(tree);
    EXPECT_EQ(gathered["o1"].x, gathered["n1"].x);
    EXPECT_EQ(gathered["o2"].x, gathered["n1"].x);
}

// Random graphs with every kind of constraint these processors handle,
// through the whole algorithm: each layout comes back with every node and
// edge, nodes apart, and routes that start and end on their nodes' borders.
TEST(ProcessorOptionsTest, RandomConstrainedGraphsComeBackWhole) {
    const char* constraints[] = {"FIRST", "LAST", "FIRST_SEPARATE", "LAST_SEPARATE"};
    const char* directions[] = {"RIGHT", "LEFT", "DOWN", "UP"};
    const char* sides[] = {"NORTH", "SOUTH", "EAST", "WEST"};
    // The direction follows from seed % 4, so the 24 seeds cover each of the four directions six
    // times. The graph depends only on the seed, and the trace names it, so a failing one can be
    // built again. An added or moved random draw changes the graphs of all seeds.
    for (std::int64_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Random random(seed);
        // Gives 6 to 19 nodes.
        const int nodeCount = 6 + random.nextBelow(14);
        json input = {{"id", "root"}, {"children", json::array()}, {"edges", json::array()}};
        input["layoutOptions"] = {{"vaz.direction", directions[seed % 4]},
                                  {"vaz.layered.considerModelOrder.strategy", "NODES_AND_EDGES"},
                                  {"vaz.layered.highDegreeNodes.treatment", "true"},
                                  {"vaz.layered.highDegreeNodes.threshold", "3"}};
        // Collects every id an edge may attach to. A node with ports adds four entries, its three
        // ports and itself, and is therefore drawn more often than a plain one.
        std::vector<std::string> ends;
        for (int i = 0; i < nodeCount; ++i) {
            const std::string id = "n" + std::to_string(i);
            json node = box(id);
            // Kinds 0 to 3 pick a layer constraint, 4 stays a plain box, 5 gets ports with fixed
            // sides, and 6 and 7 get ports with a fixed order.
            const int kind = random.nextBelow(8);
            if (kind < 4) node["layoutOptions"] = {{"vaz.layered.layering.layerConstraint", constraints[kind]}};
            if (kind >= 5) {
                node["layoutOptions"] = {{"org.kavel.vaz.portConstraints", kind == 5 ? "FIXED_SIDE" : "FIXED_ORDER"}};
                node["ports"] = json::array();
                for (int p = 0; p < 3; ++p) {
                    const std::string port = id + ".p" + std::to_string(p);
                    node["ports"].push_back(
                        {{"id", port},
                         {"width", 0},
                         {"height", 0},
                         {"layoutOptions",
                          {{"org.kavel.vaz.port.side", sides[random.nextBelow(4)]}, {"org.kavel.vaz.port.index", p}}}});
                    ends.push_back(port);
                }
            }
            input["children"].push_back(node);
            ends.push_back(id);
        }
        const int edgeCount = nodeCount + random.nextBelow(2 * nodeCount);
        for (int i = 0; i < edgeCount; ++i) {
            // Both ends are drawn independently, so self-loops, parallel edges and edges between
            // two ports of one node can occur.
            const std::string& a = ends[static_cast<std::size_t>(random.nextBelow(static_cast<int>(ends.size())))];
            const std::string& b = ends[static_cast<std::size_t>(random.nextBelow(static_cast<int>(ends.size())))];
            input["edges"].push_back({{"id", "e" + std::to_string(i)}, {"sources", {a}}, {"targets", {b}}});
        }
        const json out = VAZ().layout(input, std::nullopt, std::numeric_limits<double>::quiet_NaN());
        // A wrong count ends the whole test here, including the seeds still to come, since the
        // checks below need a complete result.
        ASSERT_EQ(out["children"].size(), input["children"].size());
        ASSERT_EQ(out["edges"].size(), input["edges"].size());
        std::map<std::string, Place> nodes;
        // Maps a port to its node and a node to itself, so an edge end of either kind leads to the
        // box whose border is checked.
        std::map<std::string, std::string> owner;
        for (const json& n : out["children"]) {
            nodes[n["id"]] = Place{n["x"], n["y"], n["width"], n["height"]};
            owner[n["id"]] = n["id"];
            if (n.contains("ports")) {
                for (const json& p : n["ports"]) owner[p["id"]] = n["id"];
            }
        }
        for (auto a = nodes.begin(); a != nodes.end(); ++a) {
            // Starting after a visits each pair once and never compares a node with itself.
            for (auto b = std::next(a); b != nodes.end(); ++b) {
                const Place& p = a->second;
                const Place& q = b->second;
                // Two boxes are apart when a gap on either axis separates them, and touching is
                // allowed: a box from 0 to 20 and one starting at 20 pass.
                const bool apart = p.x + p.width <= q.x + 1e-6 || q.x + q.width <= p.x + 1e-6 ||
                                   p.y + p.height <= q.y + 1e-6 || q.y + q.height <= p.y + 1e-6;
                EXPECT_TRUE(apart) << a->first << " overlaps " << b->first;
            }
        }
        // Both tests are needed. For a box from (0, 0) to (20, 20), the point (20, 50) is on the
        // line of the right border but outside, and (10, 10) is inside but on no border; (20, 5)
        // passes both.
        auto onBorder = [](const json& point, const Place& b) {
            const double x = point["x"];
            const double y = point["y"];
            const bool inside =
                x >= b.x - 1e-6 && x <= b.x + b.width + 1e-6 && y >= b.y - 1e-6 && y <= b.y + b.height + 1e-6;
            const bool edge = std::fabs(x - b.x) < 1e-6 || std::fabs(x - b.x - b.width) < 1e-6 ||
                              std::fabs(y - b.y) < 1e-6 || std::fabs(y - b.y - b.height) < 1e-6;
            return inside && edge;
        };
        for (const json& e : out["edges"]) {
            // Edges that start and end on the same node, directly or through its ports, are left
            // out of the route checks.
            if (e["sources"][0] == e["targets"][0] || owner[e["sources"][0]] == owner[e["targets"][0]]) continue;
            ASSERT_EQ(e["sections"].size(), 1u) << e.dump();
            const json& section = e["sections"][0];
            // Start is matched with source and end with target, so an edge that was turned for a
            // layer constraint and not turned back would fail here.
            EXPECT_TRUE(onBorder(section["startPoint"], nodes[owner[e["sources"][0]]])) << e.dump();
            EXPECT_TRUE(onBorder(section["endPoint"], nodes[owner[e["targets"][0]]])) << e.dump();
        }
    }
}

}  // namespace
}  // namespace kavel
