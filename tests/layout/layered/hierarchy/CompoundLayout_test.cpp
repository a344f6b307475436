// Graph trees with nested nodes through VAZ::layout, laid out as one
// hierarchy (INCLUDE_CHILDREN) and level by level (SEPARATE_CHILDREN), in
// two directions: every node keeps its parent and stays inside it, siblings
// stay apart, and every edge, also across group borders and through the
// ports of groups, gets one orthogonal section from its source to its
// target.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <string>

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
    for (const Fixture* fixture : {&kTwoLevels, &kThreeLevels, &kCrossLevel, &kExternalPorts, &kSiblingGroups}) {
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

INSTANTIATE_TEST_SUITE_P(Handlings, CompoundLayoutTest,
                         ::testing::Values(Variant{"INCLUDE_CHILDREN", "RIGHT"}, Variant{"INCLUDE_CHILDREN", "DOWN"},
                                           Variant{"SEPARATE_CHILDREN", "RIGHT"}, Variant{"SEPARATE_CHILDREN", "DOWN"}),
                         [](const auto& info) {
                             return std::string(info.param.handling[0] == 'I' ? "Included" : "Separate") +
                                    info.param.direction;
                         });

}  // namespace
}  // namespace kavel
