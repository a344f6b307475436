// The constraint, port and model-order processors take effect through the
// options of a graph tree given to VAZ::layout.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>

#include "layout/kavel.h"

namespace kavel {
namespace {

using nlohmann::json;

struct Place {
    double x, y, width, height;
};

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
        const json& section = e["sections"][0];
        places[e["id"].get<std::string>() + ".start"] =
            Place{section["startPoint"]["x"], section["startPoint"]["y"], 0, 0};
        places[e["id"].get<std::string>() + ".end"] = Place{section["endPoint"]["x"], section["endPoint"]["y"], 0, 0};
        const json& bends = section.contains("bendPoints") ? section["bendPoints"] : json::array();
        if (!bends.empty()) {
            places[e["id"].get<std::string>() + ".firstBend"] = Place{bends.front()["x"], bends.front()["y"], 0, 0};
            places[e["id"].get<std::string>() + ".lastBend"] = Place{bends.back()["x"], bends.back()["y"], 0, 0};
        }
    }
    return places;
}

json box(const std::string& id, const json& options = json::object()) {
    json node = {{"id", id}, {"width", 20}, {"height", 20}};
    if (!options.empty()) node["layoutOptions"] = options;
    return node;
}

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
        EXPECT_LT(places["f"].x + places["f"].width, places[other].x) << other;
        EXPECT_GT(places["e"].x, places[other].x + places[other].width) << other;
    }
    EXPECT_EQ(places["d"].x, places["a"].x);
    // The edge into d, which must stand first, is turned for the layout and
    // back again: its route still runs from b to d.
    auto within = [&](const std::string& point, const std::string& node) {
        return places[point].x >= places[node].x && places[point].x <= places[node].x + places[node].width;
    };
    EXPECT_TRUE(within("bd.start", "b"));
    EXPECT_TRUE(within("bd.end", "d"));
}

TEST(ProcessorOptionsTest, NorthAndSouthPortsAreReachedFromAboveAndBelow) {
    json n = box("n", {{"org.kavel.vaz.portConstraints", "FIXED_SIDE"}});
    n["width"] = 40;
    n["height"] = 30;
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
    EXPECT_EQ(spread["o1"].x, spread["n3"].x);
    tree["layoutOptions"]["vaz.layered.highDegreeNodes.treatment"] = "true";
    tree["layoutOptions"]["vaz.layered.highDegreeNodes.threshold"] = "3";
    auto gathered = layOut(tree);
    EXPECT_EQ(gathered["o1"].x, gathered["n1"].x);
    EXPECT_EQ(gathered["o2"].x, gathered["n1"].x);
}

}  // namespace
}  // namespace kavel
