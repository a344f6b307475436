/*
 * Feeds the conversion small hand-built pairs of a parsed graph and a layout engine's JSON tree,
 * and checks the positioned drawing that comes out. The model supplies labels, shapes, styles and
 * the list of edges, while the tree supplies coordinates, and the two meet through ids: a node's
 * or subgraph's own id, and "e" plus the edge's index in the model. Small builders at the top make
 * both sides. The later tests call single steps of the conversion directly, such as straightening,
 * style merging and label placement, with the expected numbers worked out by hand. The tests share
 * no state.
 */
#include "diagrams/flowchart/LayoutResultConversion.h"

#include "diagrams/flowchart/NodeSizes.h"
#include "tests/diagrams/flowchart/FlowchartSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dravix {
namespace {

using layout::convertLayoutResult;
using layout::Json;
using Points = std::vector<PositionedPointPayload>;

// Reads the first alternative of the content variant and throws std::bad_variant_access for a
// state diagram, whose content is the second. The reference points into the graph, so the graph
// has to outlive it.
const FlowchartContent& flowchart(const PositionedGraph& graph) {
    return std::get<0>(graph.content);
}

// The id doubles as the label, so a test that looks at labels needs to build its node another way.
types::MermaidNode modelNode(const char* id, types::NodeShape shape = types::NodeShape::rectangle) {
    return {id, id, shape};
}

types::MermaidEdge modelEdge(const char* source, const char* target, std::optional<std::string> label = {}) {
    types::MermaidEdge e;
    e.source = source;
    e.target = target;
    e.label = std::move(label);
    return e;
}

// Turns a route into the engine's form: the first point becomes startPoint, the last endPoint and
// those between bendPoints, wrapped in an array of one section. The list must not be empty, since
// front() and back() are read unchecked.
Json section(Points points) {
    // Created as an array so that a two-point route gets an empty list of bends; a
    // default-constructed Json would be null.
    Json bends = Json::array();
    // Written as i + 1 < size() because size() - 1 would wrap round for an empty list.
    for (std::size_t i = 1; i + 1 < points.size(); ++i) bends.push_back({{"x", points[i].x}, {"y", points[i].y}});
    return Json::array({{{"startPoint", {{"x", points.front().x}, {"y", points.front().y}}},
                         {"bendPoints", bends},
                         {"endPoint", {{"x", points.back().x}, {"y", points.back().y}}}}});
}

// x and y count from the enclosing subgraph's corner, as in the engine's tree, not from the
// drawing's.
Json laidOutNode(const char* id, double x, double y, double w = 60, double h = 40) {
    return {{"id", id}, {"x", x}, {"y", y}, {"width", w}, {"height", h}};
}

Json laidOutEdge(const std::string& id, Points points) {
    return {{"id", id}, {"sections", section(std::move(points))}};
}

// Edges come from the model and nodes from the tree: with an empty tree both nodes are missing,
// yet the edge is still there with its label and default style, without points or a label
// position.
TEST(LayoutResultConversion, EmptyTree) {
    types::MermaidGraph model;
    model.nodesInOrder = {{"A", modelNode("A")}, {"B", modelNode("B")}};
    model.edges = {modelEdge("A", "B", "label")};
    const PositionedGraph graph = convertLayoutResult(model, Json::object(), DiagramType::flowchart);
    const FlowchartContent& content = flowchart(graph);
    EXPECT_TRUE(content.nodes.empty());
    EXPECT_TRUE(content.groups.empty());
    ASSERT_EQ(content.edges.size(), 1u);
    EXPECT_TRUE(content.edges[0].points.empty());
    EXPECT_FALSE(content.edges[0].labelPosition);
    EXPECT_EQ(content.edges[0].label, "label");
    EXPECT_EQ(content.edges[0].style, "solid");
    EXPECT_FALSE(content.edges[0].inlineStyle);
    EXPECT_EQ(graph.width, 0);
    EXPECT_EQ(graph.height, 0);
    EXPECT_EQ(graph.diagram.type, DiagramType::flowchart);
}

// Two levels of nesting, a node without a size and two entries that match nothing in the model,
// converted as a state diagram.
TEST(LayoutResultConversion, NodesGroupsAndStateContent) {
    types::MermaidGraph model;
    model.nodesInOrder = {{"A", modelNode("A", types::NodeShape::stateStart)}, {"B", modelNode("B")}};
    auto inner = std::make_shared<types::MermaidSubgraph>("I", "Inner", std::vector<std::string>{"B"});
    model.subgraphs = {std::make_shared<types::MermaidSubgraph>("O", "Outer", std::vector<std::string>{},
                                                                std::vector<types::SubgraphRef>{inner})};
    const Json tree = Json::parse(R"({
      "id": "root", "width": 400, "height": 300,
      "children": [
        {"id": "A", "x": 10, "y": 20},
        {"id": "O", "x": 100, "y": 50, "width": 250, "height": 200, "children": [
          {"id": "I", "x": 16, "y": 44, "width": 120, "height": 100, "children": [
            {"id": "B", "x": 16, "y": 44, "width": 80, "height": 40}]}]},
        {"id": "unknown", "x": 0, "y": 0},
        {"x": 5}
      ]})");
    const PositionedGraph graph = convertLayoutResult(model, tree, DiagramType::stateDiagram);
    // State diagrams fill the second alternative of the variant, which is why the flowchart()
    // helper can't be used here.
    ASSERT_EQ(graph.content.index(), 1u);
    const FlowchartContent& content = std::get<1>(graph.content);
    // A and B. The entry "unknown" has no counterpart in the model and the last one has no id, so
    // neither becomes a node.
    ASSERT_EQ(content.nodes.size(), 2u);
    // Without a size, the node box rule.
    EXPECT_EQ(content.nodes[0].shape, "state-start");
    EXPECT_EQ(content.nodes[0].width, 28);
    EXPECT_EQ(content.nodes[0].height, 28);
    EXPECT_EQ(content.nodes[0].x, 10);
    EXPECT_TRUE(content.nodes[0].inlineStyle.empty());
    // Positions add up through the nesting.
    EXPECT_EQ(content.nodes[1].x, 132);
    // Three offsets add up to B's place: x is 100 + 16 + 16 = 132 and y is 50 + 44 + 44 = 138.
    EXPECT_EQ(content.nodes[1].y, 138);
    ASSERT_EQ(content.groups.size(), 1u);
    const PositionedGroupPayload& outer = content.groups[0];
    EXPECT_EQ(outer.label, "Outer");
    EXPECT_EQ(outer.headerHeight, 28);
    ASSERT_EQ(outer.children.size(), 1u);
    EXPECT_EQ(outer.children[0].id, "I");
    EXPECT_EQ(outer.children[0].label, "Inner");
    // Nested groups carry absolute positions too, not offsets from their parent: 100 + 16 = 116
    // across and 50 + 44 = 94 down.
    EXPECT_EQ(outer.children[0].x, 116);
    EXPECT_EQ(outer.children[0].y, 94);
    EXPECT_EQ(graph.width, 400);
    EXPECT_EQ(graph.height, 300);
}

TEST(LayoutResultConversion, SplitPiecesJoinIntoOneRoute) {
    // A free node, B and C inside S at (200, 100), D inside T at (200, 300):
    // inner pieces run in their subgraph's coordinates.
    types::MermaidGraph model;
    model.nodesInOrder = {{"A", modelNode("A")}, {"B", modelNode("B")}, {"C", modelNode("C")}, {"D", modelNode("D")}};
    // The order fixes the ids used in the tree: e0 leaves S for the free node, e1 stays inside S,
    // and e2 leaves S and enters T. The suffix _out marks the piece held by the source's subgraph
    // and _in the one held by the target's; the piece between them sits at the root under the
    // plain id.
    model.edges = {modelEdge("B", "A", "out"), modelEdge("B", "C"), modelEdge("B", "D")};
    model.subgraphs = {std::make_shared<types::MermaidSubgraph>("S", "S", std::vector<std::string>{"B", "C"}),
                       std::make_shared<types::MermaidSubgraph>("T", "T", std::vector<std::string>{"D"})};
    // The pieces have to meet at the subgraph borders once their offsets are added. The outgoing
    // piece of e0 ends at (46, 150) in S, which is (246, 250) in the drawing, on S's bottom border
    // at 100 + 150 and exactly where the root piece starts.
    Json tree = {{"id", "root"},
                 {"width", 500},
                 {"height", 400},
                 {"children",
                  {laidOutNode("A", 40, 300),
                   {{"id", "S"},
                    {"x", 200},
                    {"y", 100},
                    {"width", 200},
                    {"height", 150},
                    {"children", {laidOutNode("B", 16, 44), laidOutNode("C", 120, 44)}},
                    {"edges",
                     {laidOutEdge("e0_out", {{46, 84}, {46, 150}}), laidOutEdge("e1", {{76, 64}, {120, 64}}),
                      laidOutEdge("e2_out", {{66, 84}, {66, 150}})}}},
                   {{"id", "T"},
                    {"x", 200},
                    {"y", 300},
                    {"width", 100},
                    {"height", 100},
                    {"children", {laidOutNode("D", 16, 44)}},
                    {"edges", {laidOutEdge("e2_in", {{66, 0}, {66, 44}})}}}}},
                 {"edges",
                  {laidOutEdge("e0", {{246, 250}, {246, 270}, {70, 270}, {70, 300}}),
                   laidOutEdge("e2", {{266, 250}, {266, 300}})}}};
    // An edge leaving a subgraph carries its label on the outgoing piece,
    // where the layout placed it beside the piece, in the subgraph's
    // coordinates.
    tree["children"][1]["edges"][0]["labels"] = Json::parse(R"([{"x": 50, "y": 100, "width": 10, "height": 10}])");
    // Copied rather than bound to a reference, because the converted graph is a temporary that is
    // gone at the end of this statement.
    const FlowchartContent content = flowchart(convertLayoutResult(model, tree, DiagramType::flowchart));
    EXPECT_EQ(content.edges[0].points, (Points{{246, 184}, {246, 250}, {246, 270}, {70, 270}, {70, 300}}));
    ASSERT_TRUE(content.edges[0].labelPosition);
    // The layout's place (255, 205) would put the pill over B->D's line at
    // x 266: it moves onto its own line, clear of that one.
    EXPECT_EQ(*content.edges[0].labelPosition, (PositionedPointPayload{246, 206}));
    // An edge that stays inside S has a single piece, moved by S's corner: (76, 64) becomes (276,
    // 164) and (120, 64) becomes (320, 164).
    EXPECT_EQ(content.edges[1].points, (Points{{276, 164}, {320, 164}}));
    // Three pieces through both ports: each port once.
    EXPECT_EQ(content.edges[2].points, (Points{{266, 184}, {266, 250}, {266, 300}, {266, 344}}));
}

// Values of the wrong type, missing fields and unusable ids must neither throw nor spoil the
// entries around them.
TEST(LayoutResultConversion, MalformedValuesTakeDefaults) {
    types::MermaidGraph model;
    model.nodesInOrder = {{"A", modelNode("A")}, {"B", modelNode("B")}};
    model.edges = {modelEdge("A", "B"), modelEdge("B", "A")};
    // The root's width is text and its height is missing, so the drawing's size has to be worked
    // out from its contents. Among the edges, "eX" and the entry without an id match no edge,
    // while "e+1" is read as index 1.
    const Json tree = Json::parse(R"({
      "id": "root", "width": "500",
      "children": [{"id": "A", "x": "12", "y": 7, "width": 70, "height": 30}, 5, "B"],
      "edges": [
        {"id": "eX", "sections": []},
        {"sections": []},
        {"id": "e+1", "sections": [{"startPoint": {"x": 1}, "bendPoints": [3, {"y": 9}], "endPoint": "none"}]},
        {"id": "e0", "sections": "none", "labels": 5}
      ]})");
    const PositionedGraph graph = convertLayoutResult(model, tree, DiagramType::flowchart);
    const FlowchartContent& content = flowchart(graph);
    // The number 5 and the string "B" are not objects and are skipped, so B gets no node although
    // the model knows it.
    ASSERT_EQ(content.nodes.size(), 1u);
    EXPECT_EQ(content.nodes[0].x, 0);  // text is not a number
    EXPECT_EQ(content.nodes[0].y, 7);
    EXPECT_TRUE(content.edges[0].points.empty());
    // The missing y of the start point and the missing x of the second bend become 0, while the
    // bend 3 and the end point "none" are dropped whole.
    EXPECT_EQ(content.edges[1].points, (Points{{1, 0}, {0, 9}}));
    // Route points with a margin of 50, and the node box.
    EXPECT_EQ(graph.width, 70);
    // The route reaches down to y 9, and 9 + 50 = 59 beats the node's lower edge at 7 + 30 = 37.
    // Across it is the other way round: the node's 70 beats 1 + 50 = 51.
    EXPECT_EQ(graph.height, 59);
}

// Checks slanted routes first through the whole conversion, without subgraphs, then by calling the
// straightening step alone for the channels used with subgraphs.
TEST(LayoutResultConversion, DiagonalsAreStraightened) {
    types::MermaidGraph model;
    model.direction = types::Direction::TD;
    model.nodesInOrder = {{"A", modelNode("A")}, {"B", modelNode("B")}};
    model.edges = {modelEdge("A", "B", "yes")};
    Json tree = {{"id", "root"},
                 {"children", {laidOutNode("A", 140, 140), laidOutNode("B", 340, 340)}},
                 {"edges", {laidOutEdge("e0", {{170, 180}, {370, 340}})}}};
    // The box's corner plus half its size puts the engine's label centre at (260, 255), away from
    // the final route's vertical run at x 355.
    tree["edges"][0]["labels"] = Json::parse(R"([{"x": 250, "y": 250, "width": 20, "height": 10}])");
    const FlowchartContent content = flowchart(convertLayoutResult(model, tree, DiagramType::flowchart));
    // No subgraphs: a step at half height (170,180 → 170,260 → 370,260 →
    // 370,340, 360 long), which the shortening pass then trades for the
    // corner from A's right side down onto B's top, 35 shorter.
    EXPECT_EQ(content.edges[0].points, (Points{{200, 170}, {355, 170}, {355, 340}}));
    // The label moves from the engine's place to the longest vertical segment.
    EXPECT_EQ(*content.edges[0].labelPosition, (PositionedPointPayload{355, 255}));

    // With subgraphs: channels 20 right of the rightmost box, then left of
    // the leftmost, then 12 further right. (The conversion then takes back
    // the ones a shorter route can do without.)
    const Points diagonal{{70, 80}, {270, 240}};
    // The count of routes changed so far picks the channel, so that successive routes don't share
    // one: 0 goes through x 420, 1 through 280 and 2 through 420 + 12 = 432. The end points stay
    // as they are.
    const auto straightened = [&](std::int64_t changedSoFar) {
        return layout::orthogonalizeRoute(diagonal, 280, 420, false, changedSoFar);
    };
    EXPECT_EQ(straightened(0), std::pair(Points{{70, 80}, {420, 80}, {420, 240}, {270, 240}}, true));
    EXPECT_EQ(straightened(1).first, (Points{{70, 80}, {280, 80}, {280, 240}, {270, 240}}));
    EXPECT_EQ(straightened(2).first, (Points{{70, 80}, {432, 80}, {432, 240}, {270, 240}}));
    // A route that is already straight comes back as it was, with false as the second value,
    // whatever the count is.
    EXPECT_EQ(layout::orthogonalizeRoute({{70, 80}, {70, 240}}, 280, 420, false, 3),
              std::pair(Points{{70, 80}, {70, 240}}, false));
}

// A label too close to the top left corner pushes the whole drawing right and down, so nodes,
// nested groups, routes and the total size must all move by the same amount.
TEST(LayoutResultConversion, LabelsKeepTheDrawingInside) {
    types::MermaidGraph model;
    model.nodesInOrder = {{"A", modelNode("A")}, {"B", modelNode("B")}};
    // The second edge has a label that is present but empty, which is a different case from having
    // none.
    model.edges = {modelEdge("A", "B", "near the corner"), modelEdge("B", "A", "")};
    model.subgraphs = {std::make_shared<types::MermaidSubgraph>(
        "O", "O", std::vector<std::string>{},
        std::vector<types::SubgraphRef>{
            std::make_shared<types::MermaidSubgraph>("I", "I", std::vector<std::string>{"B"})})};
    Json tree = {{"id", "root"},
                 {"width", 300},
                 {"height", 200},
                 {"children",
                  {laidOutNode("A", 20, 10),
                   {{"id", "O"},
                    {"x", 100},
                    {"y", 10},
                    {"width", 150},
                    {"height", 150},
                    {"children",
                     {{{"id", "I"},
                       {"x", 10},
                       {"y", 30},
                       {"width", 100},
                       {"height", 100},
                       {"children", {laidOutNode("B", 10, 30)}}}}}}}},
                 {"edges", {laidOutEdge("e0", {{50, 30}, {120, 30}}), laidOutEdge("e1", {{120, 60}, {50, 60}})}}};
    tree["edges"][0]["labels"] = Json::parse(R"([{"x": 75, "y": 20, "width": 20, "height": 10}])");
    const PositionedGraph graph = convertLayoutResult(model, tree, DiagramType::flowchart);
    const FlowchartContent& content = flowchart(graph);
    // The label centre (85, 25) wants 100 to the left and 56 above.
    EXPECT_EQ(*content.edges[0].labelPosition, (PositionedPointPayload{100, 56}));
    // The shift is 100 - 85 = 15 across and 56 - 25 = 31 down, so A goes from (20, 10) to (35,
    // 41).
    EXPECT_EQ(content.nodes[0].x, 35);
    EXPECT_EQ(content.nodes[0].y, 41);
    EXPECT_EQ(content.groups[0].x, 115);
    // The inner group stood at 100 + 10 = 110 and moves by 15 once. Adding the shift again at each
    // level of nesting would give 140.
    EXPECT_EQ(content.groups[0].children[0].x, 125);
    EXPECT_EQ(content.groups[0].children[0].y, 71);
    EXPECT_EQ(content.edges[1].points.front(), (PositionedPointPayload{135, 91}));
    // The size grows by the same shift, 300 + 15 and 200 + 31; otherwise the right and bottom
    // edges would be cut off.
    EXPECT_EQ(graph.width, 315);
    EXPECT_EQ(graph.height, 231);
    // The empty label gets no position.
    EXPECT_FALSE(content.edges[1].labelPosition);
}

TEST(LayoutResultConversion, NothingLandsAtNegativeCoordinates) {
    // A loop the engine ran 22 past the left border: the drawing moves
    // right, frames and nodes with it.
    types::MermaidGraph model;
    model.nodesInOrder = {{"A", modelNode("A")}};
    model.subgraphs = {std::make_shared<types::MermaidSubgraph>("S", "S")};
    model.edges = {modelEdge("A", "A")};
    const Json tree = {
        {"id", "root"},
        {"width", 400},
        {"height", 300},
        {"children", {laidOutNode("A", 40, 40), {{"id", "S"}, {"x", 10}, {"y", 200}, {"width", 100}, {"height", 60}}}},
        {"edges", {laidOutEdge("e0", {{40, 50}, {-22, 50}, {-22, 70}, {40, 70}})}}};
    const PositionedGraph graph = convertLayoutResult(model, tree, DiagramType::flowchart);
    const FlowchartContent& content = flowchart(graph);
    // Starts at infinity so that the first point replaces it; if the edge had lost its points, the
    // check for 0 below would fail rather than pass unnoticed.
    double lowest = INFINITY;
    for (const auto& e : content.edges)
        for (const auto& p : e.points) lowest = std::min(lowest, p.x);
    EXPECT_EQ(lowest, 0);
    // The lowest x of -22 moves all by 22: the frame from 10 to 32, the node from 40 to 62, and
    // the width from 400 to 422.
    EXPECT_EQ(content.groups[0].x, 32);
    EXPECT_EQ(content.nodes[0].x, 62);
    EXPECT_EQ(graph.width, 422);
}

// Checks the order in which styles win: a node's own style over its class, and an edge's own link
// style over the default one.
TEST(LayoutResultConversion, StylesFromTheModel) {
    types::MermaidGraph model;
    model.nodesInOrder = {{"A", modelNode("A")}, {"B", modelNode("B")}};
    model.classDefs = {{"hot", {{"fill", "red"}, {"stroke", "black"}}}};
    // B is assigned a class that has no definition, which must give an empty style instead of an
    // error.
    model.classAssignments = {{"A", "hot"}, {"B", "missing"}};
    model.nodeStyles = {{"A", {{"fill", "blue"}}}};
    // The merge works property by property: the node's own blue replaces the class's red, while
    // the class's stroke remains.
    EXPECT_EQ(layout::nodeInlineStyle("A", model), (types::StyleMap{{"fill", "blue"}, {"stroke", "black"}}));
    EXPECT_TRUE(layout::nodeInlineStyle("B", model).empty());

    // Without any link style the result is an empty optional, not an empty map, so callers can
    // tell "no style" apart.
    EXPECT_FALSE(layout::edgeInlineStyle(0, model));
    // The key -1 holds the default for all edges; other keys are edge indices. Edge 1 replaces the
    // stroke and keeps the default's width of 2px.
    model.linkStyles = {{-1, {{"stroke", "grey"}, {"stroke-width", "2px"}}}, {1, {{"stroke", "red"}}}};
    EXPECT_EQ(layout::edgeInlineStyle(0, model), (types::StyleMap{{"stroke", "grey"}, {"stroke-width", "2px"}}));
    EXPECT_EQ(layout::edgeInlineStyle(1, model), (types::StyleMap{{"stroke", "red"}, {"stroke-width", "2px"}}));
    model.linkStyles.erase(-1);
    EXPECT_FALSE(layout::edgeInlineStyle(0, model));
    EXPECT_EQ(layout::edgeInlineStyle(1, model), (types::StyleMap{{"stroke", "red"}}));
}

TEST(LayoutResultConversion, EdgeLabelPosition) {
    using types::Direction;
    // Routes too short to have a segment still give an answer: the origin for no points, and the
    // point itself for one.
    EXPECT_EQ(layout::edgeLabelPosition({}, Direction::TD), (PositionedPointPayload{0, 0}));
    EXPECT_EQ(layout::edgeLabelPosition({{3, 4}}, Direction::TD), (PositionedPointPayload{3, 4}));
    // Segments of 10 down, 100 across and 30 down, so the flow direction decides the result: the
    // last one's middle is (100, 25), the long one's (50, 10).
    const Points route{{0, 0}, {0, 10}, {100, 10}, {100, 40}};
    // Along the flow: the longest vertical segment for TD, horizontal for LR.
    EXPECT_EQ(layout::edgeLabelPosition(route, Direction::BT), (PositionedPointPayload{100, 25}));
    EXPECT_EQ(layout::edgeLabelPosition(route, Direction::RL), (PositionedPointPayload{50, 10}));
    // A tie keeps the first.
    EXPECT_EQ(layout::edgeLabelPosition({{0, 0}, {0, 10}, {5, 10}, {5, 20}}, Direction::TD),
              (PositionedPointPayload{0, 5}));
    // Two points, or nothing along the flow: halfway by length.
    EXPECT_EQ(layout::edgeLabelPosition({{0, 0}, {10, 0}, {10, 30}}, Direction::LR), (PositionedPointPayload{5, 0}));
    // No segment runs vertically, so the total length of 40 is halved to reach x 20; the middle of
    // the longest segment would have been 15.
    EXPECT_EQ(layout::edgeLabelPosition({{0, 0}, {30, 0}, {40, 0}}, Direction::TD), (PositionedPointPayload{20, 0}));
    // A route of length zero must give its point and not the result of a division by zero.
    EXPECT_EQ(layout::edgeLabelPosition({{0, 0}, {0, 0}}, Direction::TD), (PositionedPointPayload{0, 0}));
}

TEST(LayoutResultConversion, EdgeLabelPositionClearOfNodes) {
    using types::Direction;
    // A route passing a node halfway along its long segment: the label box
    // (20 x 10) moves to where it stays off the node.
    const Points route{{0, 0}, {200, 0}, {200, 10}};
    PositionedNodePayload node;
    node.x = 90;
    node.y = 2;
    node.width = 20;
    node.height = 20;
    const layout::BoxSize label{20, 10};
    // With no nodes to avoid, this is the plain position, the middle of the horizontal run. The
    // label box there spans x 90 to 110 and y -5 to 5, so it overlaps the node in the next check,
    // which starts at y 2.
    EXPECT_EQ(layout::edgeLabelPositionClearOfNodes(route, Direction::LR, label, {}), (PositionedPointPayload{100, 0}));
    EXPECT_EQ(layout::edgeLabelPositionClearOfNodes(route, Direction::LR, label, {node}),
              (PositionedPointPayload{200, 5}));
    // Nowhere clear: the preferred place stays.
    node.x = -50;
    // The node now spans -50 to 250 across and -50 to 50 down, which covers the label box at every
    // point of the route.
    node.y = -50;
    node.width = 300;
    node.height = 100;
    EXPECT_EQ(layout::edgeLabelPositionClearOfNodes(route, Direction::LR, label, {node}),
              (PositionedPointPayload{100, 0}));
}

}  // namespace
}  // namespace dravix
