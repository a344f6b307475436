#include "diagrams/flowchart/LayoutGraphBuilder.h"
#include "diagrams/flowchart/DirectEdgeLayoutGraph.h"
#include "diagrams/flowchart/FallbackLayoutGraph.h"
#include "diagrams/flowchart/NodeSizes.h"
#include "tests/diagrams/flowchart/FlowchartSupport.h"

#include <gtest/gtest.h>

namespace dravix {
namespace {

using layout::Json;
using testing::expectGoldenTree;
using testing::flowchartModel;

// Every dictionary of the tree with the given id, at any depth.
std::vector<const Json*> findAll(const Json& tree, const std::string& id) {
    std::vector<const Json*> found;
    std::vector<const Json*> stack{&tree};
    while (!stack.empty()) {
        const Json* j = stack.back();
        stack.pop_back();
        if (j->is_object()) {
            if (j->contains("id") && (*j)["id"] == id) found.push_back(j);
            for (const auto& [key, value] : j->items()) stack.push_back(&value);
        } else if (j->is_array()) {
            for (const Json& v : *j) stack.push_back(&v);
        }
    }
    return found;
}

const Json& findOne(const Json& tree, const std::string& id) {
    auto all = findAll(tree, id);
    EXPECT_EQ(all.size(), 1u) << id;
    static const Json none;
    return all.empty() ? none : *all.front();
}

std::vector<std::string> ids(const Json& list) {
    std::vector<std::string> out;
    for (const Json& item : list) out.push_back(item["id"]);
    return out;
}

constexpr const char* crossSource = R"(flowchart LR
  subgraph S1 [One]
    direction TB
    B --> C
  end
  A[Start] -->|go| B
  subgraph S2 [Two]
    D
  end
  C -->|next| D
  D --> E
  E --> A)";

constexpr const char* nestedSource = R"(flowchart TD
  subgraph P [Parent]
    X
    subgraph C1 [Child one]
      direction BT
      A --> B
    end
    subgraph C2 [Child two]
      C
    end
    X --> A
  end
  B --> C
  C --> Y
  A --> A
  Y --> Y)";

TEST(LayoutGraphBuilder, GoldenTrees) {
    expectGoldenTree("main-flat.json", layout::buildLayoutGraph(flowchartModel(
                                           "flowchart TD\n  A[<b>Hello</b>] --> B{Choice?}\n  B -->|yes| C((Done))\n"
                                           "  B --> D[/two<br>lines/]\n  D --> D")));
    expectGoldenTree("main-cross.json", layout::buildLayoutGraph(flowchartModel(crossSource)));
    expectGoldenTree("main-nested.json", layout::buildLayoutGraph(flowchartModel(nestedSource)));
    expectGoldenTree("direct-nested.json", layout::buildDirectEdgeLayoutGraph(flowchartModel(nestedSource)));
    expectGoldenTree("fallback-nested.json", layout::buildFallbackLayoutGraph(flowchartModel(nestedSource)));
}

TEST(LayoutGraphBuilder, SplitsEdgesAtSubgraphBorders) {
    const Json tree = layout::buildLayoutGraph(flowchartModel(crossSource));
    EXPECT_EQ(tree["layoutOptions"]["vaz.hierarchyHandling"], "SEPARATE_CHILDREN");
    // Free nodes first, then the subgraphs; unsplit root edges before outer
    // segments.
    // In the order first written: S1 by B, its first node.
    EXPECT_EQ(ids(tree["children"]), (std::vector<std::string>{"S1", "A", "S2", "E"}));
    EXPECT_EQ(ids(tree["edges"]), (std::vector<std::string>{"e4", "e1", "e2", "e3"}));

    // Into S1 from a free node: the label rides on the outer segment.
    const Json& e1 = findOne(tree, "e1");
    EXPECT_EQ(e1["sources"], Json::array({"A"}));
    EXPECT_EQ(e1["targets"], Json::array({"S1_in_1"}));
    EXPECT_EQ(e1["labels"][0]["text"], "go");
    const Json& e1in = findOne(tree, "e1_in");
    EXPECT_EQ(e1in["sources"], Json::array({"S1_in_1"}));
    EXPECT_EQ(e1in["targets"], Json::array({"B"}));
    EXPECT_FALSE(e1in.contains("labels"));

    // S1 to S2: ports on both, the label on the outgoing piece only.
    EXPECT_EQ(findOne(tree, "e2_out")["labels"][0]["text"], "next");
    EXPECT_EQ(findOne(tree, "e2_out")["targets"], Json::array({"S1_out_2"}));
    EXPECT_FALSE(findOne(tree, "e2").contains("labels"));
    EXPECT_EQ(findOne(tree, "e2")["sources"], Json::array({"S1_out_2"}));
    EXPECT_EQ(findOne(tree, "e2")["targets"], Json::array({"S2_in_2"}));
    EXPECT_FALSE(findOne(tree, "e2_in").contains("labels"));

    // Out of S2 to a free node.
    EXPECT_EQ(findOne(tree, "e3")["sources"], Json::array({"S2_out_3"}));
    EXPECT_EQ(findOne(tree, "e3")["targets"], Json::array({"E"}));

    // S1 keeps its own edge before its inner segments; ports carry only ids.
    const Json& s1 = findOne(tree, "S1");
    EXPECT_EQ(ids(s1["children"]), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(ids(s1["edges"]), (std::vector<std::string>{"e0", "e1_in", "e2_out"}));
    EXPECT_EQ(s1["ports"], Json::parse(R"([{"id":"S1_in_1"},{"id":"S1_out_2"}])"));
    EXPECT_EQ(s1["layoutOptions"]["vaz.direction"], "DOWN");
    EXPECT_FALSE(findOne(tree, "S2")["layoutOptions"].contains("vaz.direction"));
}

TEST(LayoutGraphBuilder, NestedSubgraphsMeetAtTheRoot) {
    const Json tree = layout::buildLayoutGraph(flowchartModel(nestedSource));
    // X (in P) to A (in C1 inside P): different innermost subgraphs.
    EXPECT_EQ(findOne(tree, "e1")["sources"], Json::array({"P_out_1"}));
    EXPECT_EQ(findOne(tree, "e1")["targets"], Json::array({"C1_in_1"}));
    // C1 and C2 are both inside P, yet the outer segment sits at the root.
    EXPECT_EQ(ids(tree["edges"]), (std::vector<std::string>{"e5", "e1", "e2", "e3"}));
    EXPECT_EQ(findOne(tree, "e2")["sources"], Json::array({"C1_out_2"}));
    EXPECT_EQ(findOne(tree, "e2")["targets"], Json::array({"C2_in_2"}));
    // Self-loops stay whole where their node is.
    EXPECT_EQ(ids(findOne(tree, "C1")["edges"]), (std::vector<std::string>{"e0", "e4", "e1_in", "e2_out"}));
    EXPECT_EQ(findOne(tree, "C1")["layoutOptions"]["vaz.direction"], "UP");
    EXPECT_EQ(tree["layoutOptions"]["vaz.direction"], "DOWN");
}

TEST(LayoutGraphBuilder, NodeListedByTwoSubgraphsIsEmittedOnce) {
    // B is listed by S1 and, through the edge inside S2, by S2 too.
    const types::MermaidGraph model = flowchartModel(
        "flowchart TD\n subgraph S1\n A --> B\n end\n subgraph S2\n direction LR\n B[B] --> C\n end\n"
        " subgraph O\n subgraph I\n D\n end\n D[D]\n end");
    ASSERT_EQ(model.subgraphs[1]->nodeIds, (std::vector<std::string>{"B", "C"}));
    ASSERT_EQ(model.subgraphs[2]->nodeIds, (std::vector<std::string>{"D"}));
    for (const Json& tree : {layout::buildLayoutGraph(model), layout::buildDirectEdgeLayoutGraph(model)}) {
        EXPECT_EQ(findAll(tree, "B").size(), 1u);
        EXPECT_EQ(ids(findOne(tree, "S1")["children"]), (std::vector<std::string>{"A", "B"}));
        EXPECT_EQ(ids(findOne(tree, "S2")["children"]), (std::vector<std::string>{"C"}));
        // Listed by a subgraph and by its child: only in the child.
        EXPECT_EQ(ids(findOne(tree, "O")["children"]), (std::vector<std::string>{"I"}));
        EXPECT_EQ(ids(findOne(tree, "I")["children"]), (std::vector<std::string>{"D"}));
    }
    // The edge at B counts B as a member of S1.
    const Json tree = layout::buildLayoutGraph(model);
    EXPECT_EQ(findOne(tree, "e1")["sources"], Json::array({"S1_out_1"}));
    EXPECT_EQ(findOne(tree, "e1_out")["sources"], Json::array({"B"}));
}

TEST(LayoutGraphBuilder, InconsistentModels) {
    // A listed id without a node, an empty subgraph, an empty label.
    types::MermaidGraph model;
    model.nodesInOrder = {{"A", {"A", "A", types::NodeShape::rectangle}}};
    types::MermaidEdge toGhost;
    toGhost.source = "A";
    toGhost.target = "Ghost";
    toGhost.label = "";
    types::MermaidEdge fromGhost;
    fromGhost.source = "Ghost";
    fromGhost.target = "A";
    model.edges = {toGhost, fromGhost};
    model.subgraphs = {std::make_shared<types::MermaidSubgraph>("S", "S", std::vector<std::string>{"Ghost"}),
                       std::make_shared<types::MermaidSubgraph>("E", "Empty")};
    const Json main = layout::buildLayoutGraph(model);
    EXPECT_TRUE(findAll(main, "Ghost").empty());
    EXPECT_EQ(findOne(main, "S")["children"], Json::array());
    EXPECT_FALSE(findOne(main, "E").contains("ports"));
    EXPECT_FALSE(findOne(main, "E").contains("edges"));
    // Edges naming the undeclared id treat it as outside every subgraph.
    EXPECT_EQ(ids(main["edges"]), (std::vector<std::string>{"e0", "e1"}));
    EXPECT_FALSE(findOne(main, "e0").contains("labels"));

    // The alternate builder places them by the listing alone.
    const Json direct = layout::buildDirectEdgeLayoutGraph(model);
    EXPECT_EQ(ids(direct["edges"]), (std::vector<std::string>{"e0", "e1"}));
    EXPECT_EQ(findOne(direct, "e0")["targets"], Json::array({"Ghost"}));
}

TEST(LayoutGraphBuilder, DirectionsAndOptions) {
    const std::pair<const char*, const char*> cases[] = {
        {"TD", "DOWN"}, {"TB", "DOWN"}, {"LR", "RIGHT"}, {"BT", "UP"}, {"RL", "LEFT"}};
    for (auto [written, expected] : cases) {
        const types::MermaidGraph flat = flowchartModel(std::string("flowchart ") + written + "\n A --> B");
        const types::MermaidGraph nested =
            flowchartModel(std::string("flowchart TD\n subgraph S\n direction ") + written + "\n A --> B\n end");
        EXPECT_EQ(layout::buildLayoutGraph(flat)["layoutOptions"]["vaz.direction"], expected) << written;
        EXPECT_EQ(layout::buildFallbackLayoutGraph(flat)["layoutOptions"]["vaz.direction"], expected) << written;
        EXPECT_EQ(layout::buildLayoutGraph(nested)["children"][0]["layoutOptions"]["vaz.direction"], expected);
        EXPECT_EQ(layout::buildDirectEdgeLayoutGraph(nested)["children"][0]["layoutOptions"]["vaz.direction"],
                  expected);
    }
    // Values go with the type the layout reads them as.
    const Json options = layout::buildLayoutGraph(flowchartModel("flowchart TD\n A"))["layoutOptions"];
    EXPECT_TRUE(options["vaz.spacing.nodeNode"].is_number_float());
    EXPECT_TRUE(options["vaz.layered.thoroughness"].is_number_integer());
    EXPECT_TRUE(options["vaz.layered.highDegreeNodes.treatment"].is_boolean());
    EXPECT_EQ(options["vaz.padding"], "[top=40,left=40,bottom=40,right=40]");
    EXPECT_EQ(options["vaz.hierarchyHandling"], "INCLUDE_CHILDREN");
    // The fallback holds the root options but wrapping and hierarchy handling,
    // and a seed.
    Json fallback = layout::buildFallbackLayoutGraph(flowchartModel("flowchart TD\n A"))["layoutOptions"];
    EXPECT_EQ(fallback["vaz.randomSeed"], 1);
    fallback.erase("vaz.randomSeed");
    Json shared = options;
    shared.erase("vaz.layered.wrapping.strategy");
    shared.erase("vaz.hierarchyHandling");
    EXPECT_EQ(fallback, shared);
}

// Which lines out of a frame leave their node through one port: those of one
// node drawn alike and unlabelled, from a node with no line inside its frame.
TEST(LayoutGraphBuilder, LinesOutOfAFrameDrawnAlikeShareAPort) {
    const types::MermaidGraph model = flowchartModel(R"(flowchart LR
  subgraph S [Sources]
    a
    b
    c
    d
  end
  subgraph T [Targets]
    x
    y
  end
  a --> x
  a --> y
  b --> x
  b -->|label| y
  c -.-> x
  c --> y
  d --> x
  d --> y
  d --> a
  f --> x
  f --> y)");
    const Json tree = layout::buildDirectEdgeLayoutGraph(model);
    struct Case {
        const char* edge;
        const char* source;  // what the edge leaves from
    };
    const Case cases[] = {
        {"e0", "a_exit_e0"}, {"e1", "a_exit_e0"},  // alike: one port
        {"e2", "b"},         {"e3", "b"},          // the other is labelled
        {"e4", "c"},         {"e5", "c"},          // drawn differently
        {"e6", "d"},         {"e7", "d"},          // d has a line inside its frame
        {"e9", "f"},         {"e10", "f"},         // f is in no frame
    };
    for (const Case& c : cases) EXPECT_EQ(findOne(tree, c.edge)["sources"], Json::array({c.source})) << c.edge;
    EXPECT_EQ(findOne(tree, "a")["ports"], Json::parse(R"([{"id": "a_exit_e0"}])"));
    for (const char* id : {"b", "c", "d", "f", "x"}) EXPECT_FALSE(findOne(tree, id).contains("ports")) << id;
    // The lines of the port cross the frame's border as one.
    EXPECT_EQ(findOne(tree, "S")["layoutOptions"]["vaz.layered.mergeHierarchyEdges"], true);
    EXPECT_FALSE(layout::buildDirectEdgeLayoutGraph(
                     flowchartModel("flowchart LR\n subgraph S\n a\n end\n a --> b"))["layoutOptions"]
                     .contains("vaz.layered.mergeHierarchyEdges"));
}

TEST(LayoutGraphBuilder, FallbackGraphIsFlatAndUnlabelled) {
    const types::MermaidGraph model = flowchartModel(nestedSource);
    const Json fallback = layout::buildFallbackLayoutGraph(model);
    EXPECT_EQ(ids(fallback["children"]), (std::vector<std::string>{"X", "A", "B", "C", "Y"}));
    EXPECT_EQ(ids(fallback["edges"]), (std::vector<std::string>{"e0", "e1", "e2", "e3", "e4", "e5"}));
    const Json main = layout::buildLayoutGraph(model);
    for (const Json& node : fallback["children"]) {
        EXPECT_FALSE(node.contains("labels"));
        const Json& same = findOne(main, node["id"]);
        EXPECT_EQ(node["width"], same["width"]);
        EXPECT_EQ(node["height"], same["height"]);
        EXPECT_TRUE(same.contains("labels"));
    }
}

}  // namespace
}  // namespace dravix
