// Graph trees with nested nodes through VAZ::layout, laid out as one
// hierarchy (INCLUDE_CHILDREN) and level by level (SEPARATE_CHILDREN), in
// two directions: every node keeps its parent and stays inside it, siblings
// stay apart, and every edge, also across group borders and through the
// ports of groups, gets one orthogonal section from its source to its
// target.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "layout/kavel.h"
#include "tests/layout/layered/hierarchy/CompoundChecks.h"

namespace kavel {
namespace {

using nlohmann::json;
using testing::absoluteBox;
using testing::compoundLayoutProblems;

struct Fixture {
    const char* name;
    const char* text;
};

// Two levels, edges into and out of the group listed at the root.
const Fixture kTwoLevels{"two levels", R"({"id":"root","children":[
    {"id":"a","width":30,"height":20},
    {"id":"G","layoutOptions":{"vaz.padding":"[top=12,left=12,bottom=12,right=12]"},
     "children":[{"id":"b","width":30,"height":20},{"id":"c","width":40,"height":25}],
     "edges":[{"id":"bc","sources":["b"],"targets":["c"]}]},
    {"id":"d","width":30,"height":20}],
  "edges":[{"id":"ab","sources":["a"],"targets":["b"]},{"id":"cd","sources":["c"],"targets":["d"]},
           {"id":"ad","sources":["a"],"targets":["d"]}]})"};

// Three levels; an edge from the top to the innermost level and back out,
// one listed in the middle level that leaves it.
const Fixture kThreeLevels{"three levels", R"({"id":"root","children":[
    {"id":"a","width":30,"height":20},
    {"id":"G1","layoutOptions":{"vaz.padding":"[top=12,left=12,bottom=12,right=12]"},
     "children":[{"id":"x","width":30,"height":20},
       {"id":"G2","layoutOptions":{"vaz.padding":"[top=12,left=12,bottom=12,right=12]"},
        "children":[{"id":"y","width":30,"height":20},{"id":"z","width":30,"height":20}],
        "edges":[{"id":"yz","sources":["y"],"targets":["z"]}]}],
     "edges":[{"id":"xy","sources":["x"],"targets":["y"]},{"id":"zd","sources":["z"],"targets":["d"]}]},
    {"id":"d","width":30,"height":20}],
  "edges":[{"id":"az","sources":["a"],"targets":["z"]},
           {"id":"ax","sources":["a"],"targets":["x"],"labels":[{"text":"ax","width":14,"height":8}]}]})"};

// Root nodes a and x beside a group holding b and c; a reaches c inside the
// group (the layering once pulled c into a root layer and lost x).
const Fixture kCrossLevel{"a to c", R"({"id":"root","children":[
    {"id":"a","width":30,"height":20},{"id":"x","width":30,"height":20},
    {"id":"group","layoutOptions":{"vaz.padding":"[top=12,left=12,bottom=12,right=12]"},
     "children":[{"id":"b","width":30,"height":20},{"id":"c","width":30,"height":20}],
     "edges":[{"id":"bc","sources":["b"],"targets":["c"]}]}],
  "edges":[{"id":"ax","sources":["a"],"targets":["x"]},{"id":"ac","sources":["a"],"targets":["c"]}]})"};

// A group with ports on three sides: edges reach the ports from outside and
// leave them inside; one edge into the group is listed at the root.
const Fixture kExternalPorts{"external ports", R"({"id":"root","children":[
    {"id":"o","width":30,"height":20},
    {"id":"G","layoutOptions":{"vaz.portConstraints":"FIXED_SIDE",
                               "vaz.padding":"[top=12,left=12,bottom=12,right=12]"},
     "ports":[{"id":"pin","width":4,"height":4,"layoutOptions":{"vaz.port.side":"WEST"}},
              {"id":"pn","width":4,"height":4,"layoutOptions":{"vaz.port.side":"NORTH"}},
              {"id":"pout","width":4,"height":4,"layoutOptions":{"vaz.port.side":"EAST"}}],
     "children":[{"id":"i","width":30,"height":20},{"id":"j","width":30,"height":20}],
     "edges":[{"id":"ij","sources":["i"],"targets":["j"]},{"id":"jout","sources":["j"],"targets":["pout"]},
              {"id":"pnj","sources":["pn"],"targets":["j"]}]},
    {"id":"q","width":30,"height":20}],
  "edges":[{"id":"oin","sources":["o"],"targets":["pin"]},{"id":"on","sources":["o"],"targets":["pn"]},
           {"id":"outq","sources":["pout"],"targets":["q"]},{"id":"ini","sources":["pin"],"targets":["i"]}]})"};

// Two sibling groups: edges between their children listed at the root and
// inside one of them.
const Fixture kSiblingGroups{"sibling groups", R"({"id":"root","children":[
    {"id":"G1","layoutOptions":{"vaz.padding":"[top=12,left=12,bottom=12,right=12]"},
     "children":[{"id":"a1","width":30,"height":20},{"id":"a2","width":30,"height":20}],
     "edges":[{"id":"a1a2","sources":["a1"],"targets":["a2"]},{"id":"a1b2","sources":["a1"],"targets":["b2"]}]},
    {"id":"G2","layoutOptions":{"vaz.padding":"[top=12,left=12,bottom=12,right=12]"},
     "children":[{"id":"b1","width":30,"height":20},{"id":"b2","width":30,"height":20}],
     "edges":[{"id":"b1b2","sources":["b1"],"targets":["b2"]}]}],
  "edges":[{"id":"a2b1","sources":["a2"],"targets":["b1"]}]})"};

// The shape the flowchart layout gives an edge that leaves a nested
// subgraph: cut at a port of the innermost subgraph, the outer piece listed
// at the root and crossing the outer subgraph's border.
const Fixture kSplitAtPorts{"split at subgraph ports", R"({"id":"root","children":[
    {"id":"T","layoutOptions":{"vaz.padding":"[top=44,left=16,bottom=16,right=16]"},
     "children":[{"id":"t","width":30,"height":20},
       {"id":"T2","layoutOptions":{"vaz.padding":"[top=44,left=16,bottom=16,right=16]"},
        "ports":[{"id":"T2_out_0"},{"id":"T2_in_1"}],
        "children":[{"id":"u","width":30,"height":20}],
        "edges":[{"id":"e0_out","sources":["u"],"targets":["T2_out_0"]},
                 {"id":"e1_in","sources":["T2_in_1"],"targets":["u"]}]}],
     "edges":[{"id":"tT2","sources":["t"],"targets":["T2"]}]},
    {"id":"x","width":30,"height":20}],
  "edges":[{"id":"e0","sources":["T2_out_0"],"targets":["x"]},{"id":"e1","sources":["x"],"targets":["T2_in_1"]}]})"};

struct Variant {
    const char* handling;
    const char* direction;
};

json withOptions(const Fixture& fixture, const Variant& variant) {
    json graph = json::parse(fixture.text);
    graph["layoutOptions"] = {{"vaz.hierarchyHandling", variant.handling},
                              {"vaz.direction", variant.direction},
                              {"vaz.edgeRouting", "ORTHOGONAL"}};
    return graph;
}

class CompoundLayoutTest : public ::testing::TestWithParam<Variant> {};

TEST_P(CompoundLayoutTest, NestedGraphsComeBackWholeWithRoutesOnTheirEnds) {
    VAZ vaz;
    for (const Fixture* fixture :
         {&kTwoLevels, &kThreeLevels, &kCrossLevel, &kExternalPorts, &kSiblingGroups, &kSplitAtPorts}) {
        SCOPED_TRACE(fixture->name);
        json input = withOptions(*fixture, GetParam());
        json laidOut = vaz.layout(input, std::nullopt, 30);
        EXPECT_THAT(compoundLayoutProblems(input, laidOut), ::testing::IsEmpty());
    }
}

TEST_P(CompoundLayoutTest, ACrossLevelEdgeKeepsItsSourceBeforeItsTarget) {
    json laidOut = VAZ().layout(withOptions(kCrossLevel, GetParam()), std::nullopt, 30);
    testing::Box a = absoluteBox(laidOut, "a");
    testing::Box c = absoluteBox(laidOut, "c");
    if (std::string(GetParam().direction) == "RIGHT") {
        EXPECT_LE(a.right(), c.x);
    } else {
        EXPECT_LE(a.bottom(), c.y);
    }
}

TEST_P(CompoundLayoutTest, SameInputSameOutput) {
    VAZ vaz;
    json input = withOptions(kThreeLevels, GetParam());
    EXPECT_EQ(vaz.layout(input, std::nullopt, 30), vaz.layout(input, std::nullopt, 30));
}

// Edges between the group G and the nodes inside it, ended on G itself
// rather than on a port of G, listed by G, by its parent H or by the root.
// Laid out level by level they once got no route at all.
json edgesOfAGroupWithItsContent(const char* listedBy, const Variant& variant) {
    json graph = withOptions(Fixture{"group and content", R"({"id":"root","children":[
        {"id":"H","layoutOptions":{"vaz.padding":"[top=12,left=12,bottom=12,right=12]"},
         "children":[
           {"id":"G","layoutOptions":{"vaz.padding":"[top=12,left=12,bottom=12,right=12]"},
            "children":[{"id":"a","width":30,"height":20},{"id":"b","width":40,"height":25}],
            "edges":[{"id":"ab","sources":["a"],"targets":["b"]}]},
           {"id":"x","width":30,"height":20}],
         "edges":[{"id":"Gx","sources":["G"],"targets":["x"]}]}]})"},
                             variant);
    json& h = graph["children"][0];
    // Laid out on its own, G's content flows the same way as the root's.
    h["children"][0]["layoutOptions"]["vaz.direction"] = variant.direction;
    json& lister = std::string(listedBy) == "root" ? graph : std::string(listedBy) == "H" ? h : h["children"][0];
    lister["edges"].push_back({{"id", "Ga"},
                               {"sources", {"G"}},
                               {"targets", {"a"}},
                               {"labels", {{{"text", "in"}, {"width", 14}, {"height", 10}}}}});
    lister["edges"].push_back({{"id", "bG"}, {"sources", {"b"}}, {"targets", {"G"}}});
    return graph;
}

TEST_P(CompoundLayoutTest, AnEdgeBetweenAGroupAndItsContentRunsFromTheGroupsBorder) {
    VAZ vaz;
    const bool right = std::string(GetParam().direction) == "RIGHT";
    for (const char* listedBy : {"G", "H", "root"}) {
        SCOPED_TRACE(std::string("listed by ") + listedBy);
        const json input = edgesOfAGroupWithItsContent(listedBy, GetParam());
        const json laidOut = vaz.layout(input, std::nullopt, 30);
        EXPECT_THAT(compoundLayoutProblems(input, laidOut), ::testing::IsEmpty());
        // Into the content from the side the flow enters by, out of it by
        // the side it leaves by.
        const testing::Box g = absoluteBox(laidOut, "G");
        testing::Box frame;
        const json* lister = &laidOut;
        if (std::string(listedBy) != "root") {
            lister = &laidOut["children"][0];
            frame = absoluteBox(laidOut, "H");
        }
        if (std::string(listedBy) == "G") {
            lister = &laidOut["children"][0]["children"][0];
            frame = g;
        }
        const json& edges = (*lister)["edges"];
        ASSERT_GE(edges.size(), 2u);
        const json& in = edges[edges.size() - 2];
        const json& out = edges.back();
        ASSERT_EQ(in["id"], "Ga");
        ASSERT_EQ(in["sections"].size(), 1u);
        ASSERT_EQ(out["sections"].size(), 1u);
        const json& start = in["sections"][0]["startPoint"];
        const json& end = out["sections"][0]["endPoint"];
        if (right) {
            EXPECT_NEAR(frame.x + start["x"].get<double>(), g.x, 1e-6);
            EXPECT_NEAR(frame.x + end["x"].get<double>(), g.right(), 1e-6);
        } else {
            EXPECT_NEAR(frame.y + start["y"].get<double>(), g.y, 1e-6);
            EXPECT_NEAR(frame.y + end["y"].get<double>(), g.bottom(), 1e-6);
        }
    }
}

// A loop on the group W (a start circle s and two states inside), with a
// label, listed in the group's parent O, in the root above it, or by W
// itself. Listed anywhere but in O it once ran straight through W's inside
// with its label on s, or got no route at all.
json loopOnAGroup(const char* listedBy, const Variant& variant) {
    json graph = withOptions(Fixture{"loop", R"({"id":"root","children":[
        {"id":"O","layoutOptions":{"vaz.padding":"[top=12,left=12,bottom=12,right=12]"},
         "children":[
           {"id":"W","layoutOptions":{"vaz.padding":"[top=12,left=12,bottom=12,right=12]"},
            "children":[{"id":"s","width":10,"height":10},{"id":"a","width":40,"height":20},
                        {"id":"b","width":40,"height":20}],
            "edges":[{"id":"sa","sources":["s"],"targets":["a"]},
                     {"id":"ab","sources":["a"],"targets":["b"],"labels":[{"text":"go","width":14,"height":10}]}]},
           {"id":"x","width":30,"height":20}],
         "edges":[{"id":"Wx","sources":["W"],"targets":["x"],"labels":[{"text":"out","width":18,"height":10}]}]}]})"},
                             variant);
    const json loop = {{"id", "tick"},
                       {"sources", {"W"}},
                       {"targets", {"W"}},
                       {"labels", {{{"text", "tick"}, {"width", 24}, {"height", 12}}}}};
    json& o = graph["children"][0];
    json& lister = std::string(listedBy) == "root" ? graph : std::string(listedBy) == "O" ? o : o["children"][0];
    lister["edges"].push_back(loop);
    return graph;
}

TEST_P(CompoundLayoutTest, ALoopOnAGroupRunsAroundItWhereverItIsListed) {
    VAZ vaz;
    for (const char* listedBy : {"O", "root", "W"}) {
        SCOPED_TRACE(std::string("listed by ") + listedBy);
        const json input = loopOnAGroup(listedBy, GetParam());
        const json laidOut = vaz.layout(input, std::nullopt, 30);
        EXPECT_THAT(compoundLayoutProblems(input, laidOut), ::testing::IsEmpty());
        // The route stays outside W: no point of it lies inside W's box.
        const testing::Box w = absoluteBox(laidOut, "W");
        const json* lister = &laidOut;
        testing::Box frame;
        if (std::string(listedBy) == "O") {
            lister = &laidOut["children"][0];
            frame = absoluteBox(laidOut, "O");
        } else if (std::string(listedBy) == "W") {
            lister = &laidOut["children"][0]["children"][0];
            frame = w;
        }
        const json& tick = (*lister)["edges"].back();
        ASSERT_EQ(tick["id"], "tick");
        ASSERT_EQ(tick["sections"].size(), 1u);
        const json& section = tick["sections"][0];
        std::vector<json> points{section["startPoint"]};
        if (section.contains("bendPoints"))
            points.insert(points.end(), section["bendPoints"].begin(), section["bendPoints"].end());
        points.push_back(section["endPoint"]);
        for (const json& p : points) {
            const double x = frame.x + p["x"].get<double>();
            const double y = frame.y + p["y"].get<double>();
            EXPECT_FALSE(x > w.x + 1e-6 && x < w.right() - 1e-6 && y > w.y + 1e-6 && y < w.bottom() - 1e-6)
                << "(" << x << ", " << y << ") inside W";
        }
    }
}

// A random tree of groups (up to three deep) over leaves of varied sizes,
// ports on the groups, and edges between any two nodes of which neither
// holds the other.
json randomNested(std::int64_t seed) {
    Random random(seed);
    json root = {{"id", "root"}, {"children", json::array()}, {"edges", json::array()}};
    std::vector<std::string> ids;
    std::vector<std::vector<std::string>> ancestors;
    const json padding = {{"vaz.padding", "[top=16,left=12,bottom=12,right=12]"}};
    // Explicit stack of (container, depth, path of group ids).
    struct Pending {
        json* node;
        int depth;
        std::vector<std::string> path;
    };
    std::vector<Pending> pending{{&root, 0, {}}};
    int counter = 0;
    while (!pending.empty()) {
        Pending p = pending.back();
        pending.pop_back();
        int children = 2 + random.nextBelow(4);
        for (int i = 0; i < children; ++i) {
            std::string id = "n" + std::to_string(counter++);
            bool group = p.depth < 3 && random.nextBelow(4) == 0;
            json node = {{"id", id}};
            if (group) {
                node["layoutOptions"] = padding;
                node["children"] = json::array();
            } else {
                node["width"] = 20 + random.nextBelow(30);
                node["height"] = 15 + random.nextBelow(20);
            }
            (*p.node)["children"].push_back(node);
            ids.push_back(id);
            ancestors.push_back(p.path);
        }
        for (json& child : (*p.node)["children"]) {
            if (!child.contains("children")) continue;
            std::vector<std::string> path = p.path;
            path.push_back(child["id"]);
            pending.push_back({&child, p.depth + 1, path});
        }
    }
    // A group left without children gets one leaf.
    std::vector<json*> walk{&root};
    while (!walk.empty()) {
        json* node = walk.back();
        walk.pop_back();
        if (!node->contains("children")) continue;
        if ((*node)["children"].empty())
            (*node)["children"].push_back({{"id", "leaf" + std::string((*node)["id"])}, {"width", 20}, {"height", 20}});
        for (json& child : (*node)["children"]) walk.push_back(&child);
    }
    auto holds = [&](std::size_t a, std::size_t b) {
        const auto& path = ancestors[b];
        return std::find(path.begin(), path.end(), ids[a]) != path.end();
    };
    // Ports on the groups under any port constraints, each with an edge to
    // or from the group's first child, and edges between ports of
    // different groups.
    const char* constraints[] = {"FREE", "FIXED_SIDE", "FIXED_ORDER", "FIXED_RATIO", "FIXED_POS"};
    const char* sides[] = {"NORTH", "EAST", "SOUTH", "WEST"};
    std::vector<std::string> ports;
    walk.push_back(&root);
    while (!walk.empty()) {
        json* node = walk.back();
        walk.pop_back();
        if (!node->contains("children")) continue;
        for (json& child : (*node)["children"]) walk.push_back(&child);
        if (node == &root) continue;
        (*node)["layoutOptions"]["vaz.portConstraints"] = constraints[random.nextBelow(5)];
        std::string inner = (*node)["children"][0]["id"];
        for (int i = 0, n = random.nextBelow(3); i < n; ++i) {
            std::string id = std::string((*node)["id"]) + "_p" + std::to_string(i);
            (*node)["ports"].push_back({{"id", id},
                                        {"width", 4},
                                        {"height", 4},
                                        {"x", random.nextBelow(20)},
                                        {"y", random.nextBelow(20)},
                                        {"layoutOptions", {{"vaz.port.side", sides[random.nextBelow(4)]}}}});
            bool inward = random.nextBelow(2) == 0;
            root["edges"].push_back({{"id", id + (inward ? "_in" : "_out")},
                                     {"sources", json::array({inward ? id : inner})},
                                     {"targets", json::array({inward ? inner : id})}});
            // A port of another group than the last port's.
            if (!ports.empty() && ports.back().substr(0, ports.back().find('_')) != std::string((*node)["id"])) {
                root["edges"].push_back(
                    {{"id", id + "_x"}, {"sources", json::array({ports.back()})}, {"targets", json::array({id})}});
            }
            ports.push_back(id);
        }
    }

    int edges = static_cast<int>(ids.size()) + random.nextBelow(static_cast<int>(ids.size()));
    for (int i = 0; i < edges; ++i) {
        std::size_t a = random.nextBelow(static_cast<int>(ids.size()));
        std::size_t b = random.nextBelow(static_cast<int>(ids.size()));
        if (a == b || holds(a, b) || holds(b, a)) continue;
        root["edges"].push_back(
            {{"id", "e" + std::to_string(i)}, {"sources", json::array({ids[a]})}, {"targets", json::array({ids[b]})}});
    }

    // Loops on groups, labelled, listed by the group's parent, by the root
    // or by the group itself.
    struct Holder {
        json* node;
        json* parent;
    };
    std::vector<Holder> groups;
    std::vector<Holder> walkGroups{{&root, nullptr}};
    while (!walkGroups.empty()) {
        Holder h = walkGroups.back();
        walkGroups.pop_back();
        if (!h.node->contains("children")) continue;
        if (h.parent) groups.push_back(h);
        for (json& child : (*h.node)["children"]) walkGroups.push_back({&child, h.node});
    }
    for (const Holder& group : groups) {
        if (random.nextBelow(2) != 0) continue;
        const std::string id = (*group.node)["id"];
        json loop = {{"id", id + "_loop"},
                     {"sources", json::array({id})},
                     {"targets", json::array({id})},
                     {"labels", {{{"text", "loop"}, {"width", 20}, {"height", 10}}}}};
        json* lister = std::array<json*, 3>{group.parent, &root, group.node}[random.nextBelow(3)];
        (*lister)["edges"].push_back(loop);
    }
    return root;
}

TEST_P(CompoundLayoutTest, RandomNestedGraphsComeBackWhole) {
    VAZ vaz;
    for (std::int64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        json input = randomNested(seed);
        input["layoutOptions"] = {{"vaz.hierarchyHandling", GetParam().handling},
                                  {"vaz.direction", GetParam().direction}};
        json laidOut = vaz.layout(input, std::nullopt, 30);
        EXPECT_THAT(compoundLayoutProblems(input, laidOut), ::testing::IsEmpty());
    }
}

// A labelled edge listed at the root between two children of one group (one
// of them a group itself): its label is placed on its route, not left at the
// group's corner.
TEST_P(CompoundLayoutTest, TheLabelOfAnEdgeListedAboveItsEndsLiesOnItsRoute) {
    json input = json::parse(R"({"id":"root","children":[
        {"id":"outer","layoutOptions":{"vaz.padding":"[top=44,left=16,bottom=16,right=16]"},
         "children":[{"id":"b","width":60,"height":36},
           {"id":"inner","layoutOptions":{"vaz.padding":"[top=44,left=16,bottom=16,right=16]"},
            "children":[{"id":"x","width":60,"height":36},{"id":"y","width":60,"height":36}],
            "edges":[{"id":"xy","sources":["x"],"targets":["y"]}]}]}],
      "edges":[{"id":"go","sources":["inner"],"targets":["b"],
                "labels":[{"text":"go","width":30,"height":20,
                           "layoutOptions":{"vaz.edgeLabels.inline":"true","vaz.edgeLabels.placement":"CENTER"}}]},
               {"id":"back","sources":["b"],"targets":["inner"],
                "labels":[{"text":"back","width":36,"height":20,
                           "layoutOptions":{"vaz.edgeLabels.inline":"true","vaz.edgeLabels.placement":"CENTER"}}]}]})");
    input["layoutOptions"] = {{"vaz.hierarchyHandling", GetParam().handling},
                              {"vaz.direction", GetParam().direction},
                              {"vaz.edgeRouting", "ORTHOGONAL"}};
    json laidOut = VAZ().layout(input, std::nullopt, 30);
    EXPECT_THAT(compoundLayoutProblems(input, laidOut), ::testing::IsEmpty());
    for (const json& edge : laidOut["edges"]) {
        const json& section = edge["sections"][0];
        std::vector<std::pair<double, double>> route{{section["startPoint"]["x"], section["startPoint"]["y"]}};
        for (const json& bend : section.value("bendPoints", json::array())) route.emplace_back(bend["x"], bend["y"]);
        route.emplace_back(section["endPoint"]["x"], section["endPoint"]["y"]);
        const json& label = edge["labels"][0];
        const double cx = label["x"].get<double>() + label["width"].get<double>() / 2;
        const double cy = label["y"].get<double>() + label["height"].get<double>() / 2;
        double nearest = 1e9;
        for (std::size_t i = 1; i < route.size(); ++i) {
            auto [ax, ay] = route[i - 1];
            auto [bx, by] = route[i];
            const double dx = bx - ax, dy = by - ay, length = dx * dx + dy * dy;
            const double t = length == 0 ? 0 : std::clamp(((cx - ax) * dx + (cy - ay) * dy) / length, 0.0, 1.0);
            nearest = std::min(nearest, std::hypot(cx - ax - t * dx, cy - ay - t * dy));
        }
        EXPECT_LT(nearest, 20) << edge["id"];
    }
}

// A group's minimum size is kept the way round it is given, whichever way
// the layout runs.
TEST_P(CompoundLayoutTest, AGroupKeepsItsMinimumSize) {
    json input = json::parse(R"json({"id":"root","children":[
        {"id":"x","width":30,"height":20},
        {"id":"G","layoutOptions":{"vaz.nodeSize.constraints":"MINIMUM_SIZE","vaz.nodeSize.minimum":"(300,44)",
                                   "vaz.padding":"[top=44,left=16,bottom=16,right=16]"},
         "children":[{"id":"a","width":60,"height":36},{"id":"b","width":60,"height":36}],
         "edges":[{"id":"ab","sources":["a"],"targets":["b"]}]}],
      "edges":[{"id":"xa","sources":["x"],"targets":["a"]}]})json");
    input["layoutOptions"] = {{"vaz.hierarchyHandling", GetParam().handling}, {"vaz.direction", GetParam().direction}};
    json laidOut = VAZ().layout(input, std::nullopt, 30);
    EXPECT_THAT(compoundLayoutProblems(input, laidOut), ::testing::IsEmpty());
    const testing::Box group = absoluteBox(laidOut, "G");
    EXPECT_GE(group.width, 300);
    EXPECT_GE(group.height, 44);
    // Two boxes one after the other fit in 300 across either way.
    EXPECT_LT(group.height, 300);
}

// One to three groups, each with up to two subgroups, over leaves of varied
// sizes at every level; edges between any two leaves listed at the root,
// half of them labelled; loops on groups listed by the group's parent, by
// the root or by the group itself; edges between groups and their content.
json randomThreeLevels(std::int64_t seed) {
    Random random(seed);
    const json padding = {{"vaz.padding", "[top=16,left=12,bottom=12,right=12]"}};
    json root = {{"id", "root"}, {"children", json::array()}, {"edges", json::array()}};
    std::vector<std::string> leaves;
    // The leaves inside each group, at any depth.
    std::map<std::string, std::vector<std::string>> content;
    auto leaf = [&](json& parent, std::initializer_list<std::string> holders) {
        const std::string id = "n" + std::to_string(leaves.size());
        parent["children"].push_back(
            {{"id", id}, {"width", 20 + random.nextBelow(40)}, {"height", 15 + random.nextBelow(25)}});
        leaves.push_back(id);
        for (const std::string& holder : holders) content[holder].push_back(id);
    };
    std::vector<std::string> groups;
    std::vector<std::string> parents;
    for (int g = 0, groupCount = 1 + random.nextBelow(3); g < groupCount; ++g) {
        const std::string gid = "g" + std::to_string(g);
        json group = {{"id", gid}, {"layoutOptions", padding}, {"children", json::array()}};
        for (int s = 0, subgroups = random.nextBelow(3); s < subgroups; ++s) {
            const std::string sid = gid + "s" + std::to_string(s);
            json sub = {{"id", sid}, {"layoutOptions", padding}, {"children", json::array()}};
            for (int l = 0, n = 1 + random.nextBelow(3); l < n; ++l) leaf(sub, {sid, gid});
            group["children"].push_back(sub);
            groups.push_back(sid);
            parents.push_back(gid);
        }
        for (int l = 0, n = 1 + random.nextBelow(3); l < n; ++l) leaf(group, {gid});
        root["children"].push_back(group);
        groups.push_back(gid);
        parents.push_back("root");
    }
    for (int l = 0, n = random.nextBelow(3); l < n; ++l) leaf(root, {});
    const int count = static_cast<int>(leaves.size());
    for (int e = 0, edges = count + random.nextBelow(count + 1); e < edges; ++e) {
        const int a = random.nextBelow(count);
        const int b = random.nextBelow(count);
        if (a == b) continue;
        json edge = {{"id", "e" + std::to_string(e)}, {"sources", {leaves[a]}}, {"targets", {leaves[b]}}};
        if (random.nextBelow(2) == 0) {
            edge["labels"] = {{{"text", "e" + std::to_string(e)},
                               {"width", 10 + random.nextBelow(30)},
                               {"height", 8 + random.nextBelow(6)}}};
        }
        root["edges"].push_back(edge);
    }
    // The node of the given id, found by a walk.
    auto find = [&root](const std::string& id) {
        std::vector<json*> pending{&root};
        while (!pending.empty()) {
            json* node = pending.back();
            pending.pop_back();
            if ((*node)["id"] == id) return node;
            if (node->contains("children")) {
                for (json& child : (*node)["children"]) pending.push_back(&child);
            }
        }
        return &root;
    };
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (random.nextBelow(2) != 0) continue;
        json loop = {{"id", groups[g] + "_loop"},
                     {"sources", {groups[g]}},
                     {"targets", {groups[g]}},
                     {"labels", {{{"text", "loop"}, {"width", 20}, {"height", 10}}}}};
        const std::string listers[] = {parents[g], "root", groups[g]};
        (*find(listers[random.nextBelow(3)]))["edges"].push_back(loop);
    }
    // Edges between a group itself and a leaf inside it, either way,
    // listed by the group or by the root.
    for (const std::string& group : groups) {
        if (random.nextBelow(3) != 0) continue;
        const std::vector<std::string>& inside = content[group];
        const std::string& other = inside[random.nextBelow(static_cast<int>(inside.size()))];
        const bool outward = random.nextBelow(2) == 0;
        json edge = {{"id", group + "_" + other},
                     {"sources", {outward ? other : group}},
                     {"targets", {outward ? group : other}}};
        if (random.nextBelow(2) == 0) edge["labels"] = {{{"text", "in"}, {"width", 16}, {"height", 10}}};
        (*find(random.nextBelow(2) == 0 ? group : "root"))["edges"].push_back(edge);
    }
    return root;
}

TEST_P(CompoundLayoutTest, RandomThreeLevelGraphsWithLabelsAndLoops) {
    // Under separate layouts most graphs once had routes that ran on from a
    // group's border to their ends through the group's other nodes; loops
    // listed away from their group's parent ran through the group or had
    // no route; labels of edges listed above the group that holds both
    // ends stayed at the group's corner.
    VAZ vaz;
    for (std::int64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        json input = randomThreeLevels(seed);
        input["layoutOptions"] = {{"vaz.hierarchyHandling", GetParam().handling},
                                  {"vaz.direction", GetParam().direction}};
        const json laidOut = vaz.layout(input, std::nullopt, 30);
        EXPECT_THAT(compoundLayoutProblems(input, laidOut), ::testing::IsEmpty());
    }
}

TEST_P(CompoundLayoutTest, AGraphWithoutGroupsIsLaidOutToo) {
    // A hundred nodes and a hundred and fifty edges, no nesting at all.
    Random random(7);
    json input = {{"id", "root"}, {"children", json::array()}, {"edges", json::array()}};
    for (int i = 0; i < 100; ++i) {
        input["children"].push_back({{"id", "n" + std::to_string(i)}, {"width", 30}, {"height", 20}});
    }
    for (int i = 0; i < 150; ++i) {
        int a = random.nextBelow(100);
        int b = random.nextBelow(100);
        if (a == b) continue;
        input["edges"].push_back({{"id", "e" + std::to_string(i)},
                                  {"sources", json::array({"n" + std::to_string(a)})},
                                  {"targets", json::array({"n" + std::to_string(b)})}});
    }
    input["layoutOptions"] = {{"vaz.hierarchyHandling", GetParam().handling}, {"vaz.direction", GetParam().direction}};
    json laidOut = VAZ().layout(input, std::nullopt, 30);
    EXPECT_THAT(compoundLayoutProblems(input, laidOut), ::testing::IsEmpty());
}

// The points of an edge's single section, in its container's frame.
std::vector<std::array<double, 2>> routeOf(const json& laidOut, const std::string& id) {
    for (const json& edge : laidOut["edges"]) {
        if (edge["id"] != id) continue;
        const json& section = edge["sections"].at(0);
        std::vector<std::array<double, 2>> points{{section["startPoint"]["x"], section["startPoint"]["y"]}};
        for (const json& p : section.value("bendPoints", json::array())) points.push_back({p["x"], p["y"]});
        points.push_back({section["endPoint"]["x"], section["endPoint"]["y"]});
        return points;
    }
    ADD_FAILURE() << "no edge " << id;
    return {};
}

// A group laid out across the flow (its inside first, so its port is fixed
// where the inside put it) with lines straight to it, back from it and a
// loop on it: the lines meet the group's side that faces their other end,
// away from its corners, and the loop runs on none of them.
TEST(CompoundLayout, LinesOfAGroupLaidOutAcrossMeetTheSideFacingThemAndItsLoopKeepsClear) {
    for (const bool down : {true, false}) {
        SCOPED_TRACE(down ? "down" : "right");
        json input = json::parse(R"({"id":"root","children":[
        {"id":"s","width":20,"height":20},{"id":"a","width":60,"height":30},
        {"id":"G","layoutOptions":{"vaz.padding":"[top=30,left=12,bottom=12,right=12]"},
         "ports":[{"id":"Gout"}],
         "children":[{"id":"i","width":50,"height":30},{"id":"j","width":50,"height":30}],
         "edges":[{"id":"ij","sources":["i"],"targets":["j"]},{"id":"jout","sources":["j"],"targets":["Gout"]}]},
        {"id":"z","width":30,"height":30}],
      "edges":[{"id":"sa","sources":["s"],"targets":["a"]},{"id":"aG","sources":["a"],"targets":["G"],"labels":[{"text":"in","width":20,"height":12}]},
               {"id":"loop","sources":["G"],"targets":["G"],"labels":[{"text":"again","width":40,"height":12}]},
               {"id":"Ga","sources":["G"],"targets":["a"],"labels":[{"text":"out","width":24,"height":12}]},
               {"id":"outz","sources":["Gout"],"targets":["z"]}]})");
        input["layoutOptions"] = {{"vaz.hierarchyHandling", "SEPARATE_CHILDREN"},
                                  {"vaz.direction", down ? "DOWN" : "RIGHT"},
                                  {"vaz.edgeRouting", "ORTHOGONAL"},
                                  {"vaz.layered.cycleBreaking.strategy", "DFS_NODE_ORDER"}};
        input["children"][2]["layoutOptions"]["vaz.direction"] = down ? "RIGHT" : "DOWN";
        const json laidOut = VAZ().layout(input, std::nullopt, 30);
        EXPECT_THAT(compoundLayoutProblems(input, laidOut), ::testing::IsEmpty());

        const testing::Box g = absoluteBox(laidOut, "G");
        const testing::Box a = absoluteBox(laidOut, "a");
        ASSERT_LT(down ? a.bottom() : a.right(), down ? g.y : g.x) << "a comes before G along the flow";
        constexpr double cornerReach = 4;
        // Both lines between a and G meet G's side towards a, off its corners.
        for (const auto& [id, atStart] : {std::pair{"aG", false}, std::pair{"Ga", true}}) {
            SCOPED_TRACE(id);
            const auto route = routeOf(laidOut, id);
            ASSERT_GE(route.size(), 2u);
            const auto end = atStart ? route.front() : route.back();
            const double across = down ? end[0] : end[1];
            EXPECT_NEAR(down ? end[1] : end[0], down ? g.y : g.x, 0.5);
            EXPECT_GT(across, (down ? g.x : g.y) + cornerReach);
            EXPECT_LT(across, (down ? g.right() : g.bottom()) - cornerReach);
        }
        // No piece of the loop lies on a piece of another line.
        const auto loop = routeOf(laidOut, "loop");
        for (const char* other : {"aG", "Ga", "outz"}) {
            const auto route = routeOf(laidOut, other);
            for (std::size_t m = 1; m < loop.size(); ++m) {
                for (std::size_t n = 1; n < route.size(); ++n) {
                    const auto &p0 = loop[m - 1], &p1 = loop[m], &q0 = route[n - 1], &q1 = route[n];
                    for (int axis : {0, 1}) {
                        const int otherAxis = 1 - axis;
                        const bool together = std::abs(p0[otherAxis] - p1[otherAxis]) < 0.5 &&
                                              std::abs(q0[otherAxis] - q1[otherAxis]) < 0.5 &&
                                              std::abs(p0[otherAxis] - q0[otherAxis]) < 0.5;
                        if (!together) continue;
                        const double overlap = std::min(std::max(p0[axis], p1[axis]), std::max(q0[axis], q1[axis])) -
                                               std::max(std::min(p0[axis], p1[axis]), std::min(q0[axis], q1[axis]));
                        EXPECT_LE(overlap, 0.5) << "the loop runs on " << other;
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Handlings, CompoundLayoutTest,
                         ::testing::Values(Variant{"INCLUDE_CHILDREN", "RIGHT"}, Variant{"INCLUDE_CHILDREN", "DOWN"},
                                           Variant{"SEPARATE_CHILDREN", "RIGHT"}, Variant{"SEPARATE_CHILDREN", "DOWN"}),
                         [](const auto& info) {
                             return std::string(info.param.handling[0] == 'I' ? "Included" : "Separate") +
                                    info.param.direction;
                         });

}  // namespace
}  // namespace kavel
