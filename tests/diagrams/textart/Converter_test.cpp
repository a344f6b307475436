/*
 * Checks how a parsed Mermaid graph, whose parts refer to each other by id, becomes a graph of
 * shared node objects. Edges then point at nodes directly, and nested subgraphs become a flat list
 * with each parent ahead of its children. References to unknown ids are dropped along the way. The
 * first test covers the small value types used around this conversion: their text forms, equality,
 * hashing and grid directions.
 */
#include "diagrams/textart/Converter.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace dravix::ascii::converter {
namespace {

TEST(TextArtTypes, TextFormsAndEquality) {
    EXPECT_EQ(base::fromRawValue<AsciiEdgeStyle>("dotted"), AsciiEdgeStyle::dotted);
    // The text must match exactly, including case. Unknown text yields no value rather than a
    // default style.
    for (const char* wrong : {"Solid", "dashed", ""}) EXPECT_FALSE(base::fromRawValue<AsciiEdgeStyle>(wrong));
    EXPECT_EQ(base::fromRawValue<ColorMode>("html"), ColorMode::html);
    EXPECT_FALSE(base::fromRawValue<ColorMode>("HTML"));
    EXPECT_EQ(base::rawValue(types::CharRole::junction), "junction");

    AsciiStyleClass a{"hot", {{"fill", "#f00"}}};
    AsciiStyleClass b{"hot", {{"fill", "#0f0"}}};
    // The properties take part in equality, so two classes that share a name can still differ.
    EXPECT_NE(a, b);
    EXPECT_EQ(AsciiStyleClass(EMPTY_STYLE), EMPTY_STYLE);
    EXPECT_EQ(std::hash<AsciiStyleClass>{}(EMPTY_STYLE), std::hash<AsciiStyleClass>{}(AsciiStyleClass{}));

    AsciiTheme absent{"#000", "#000", "#000", "#000", std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    AsciiTheme empty = absent;
    empty.bg = "";
    // An unset colour and an empty one are different themes, because the optional is compared
    // before its text.
    EXPECT_NE(absent, empty);

    EXPECT_EQ(gridKey({12, 3}), "12,3");
    EXPECT_EQ(gridKey({0, 0}), "0,0");
    EXPECT_EQ(gridKey({-4, 8}), "-4,8");

    EXPECT_EQ(getOpposite(UpperRight), LowerLeft);
    EXPECT_EQ(getOpposite(Up), Down);
    EXPECT_EQ(getOpposite(Middle), Middle);
    // {3, 1} is none of the named directions and falls back to Middle, which is its own opposite.
    EXPECT_EQ(getOpposite(Direction{3, 1}), Middle);
    // The repeated coordinate collapses, but {1, 2} and {2, 1} stay apart.
    std::unordered_set<GridCoord> cells{{1, 2}, {2, 1}, {1, 2}};
    EXPECT_EQ(cells.size(), 2u);
}

SubgraphInputRef group(const char* label, std::vector<std::string> ids, std::vector<SubgraphInputRef> children = {},
                       const char* direction = nullptr) {
    auto out = std::make_shared<MermaidSubgraphInput>(label, std::move(ids), std::move(children), std::nullopt);
    // A null direction leaves the field unset, which the direction test needs to tell apart from a
    // written one.
    if (direction) out->direction = direction;
    return out;
}

MermaidGraphInput nodesABC() {
    MermaidGraphInput input;
    for (const char* id : {"A", "B", "C"}) input.nodes.push_back({id, {std::string("label ") + id, "rectangle"}});
    return input;
}

std::vector<std::string> names(const std::vector<NodeRef>& nodes) {
    std::vector<std::string> out;
    for (const auto& n : nodes) out.push_back(n->name);
    return out;
}

TEST(Converter, NodesAndEdges) {
    MermaidGraphInput input = nodesABC();
    input.nodes.push_back({"A", {"again", "circle"}});
    input.edges = {{"A", "B", std::nullopt, "solid", false, true},
                   {"A", "Z", "x", "solid", false, true},
                   {"C", "A", "go", "thick", true, false}};
    auto graph = convertToAsciiGraph(input, {});
    ASSERT_EQ(graph->nodes.size(), 4u);
    // A repeated id: the later entry wins, one object at both positions.
    EXPECT_EQ(graph->nodes[0], graph->nodes[3]);
    EXPECT_EQ(graph->nodes[0]->displayLabel, "again");
    EXPECT_EQ(graph->nodes[0]->shape, "circle");
    // The index also comes from the later entry: position 3, although the same object sits at
    // position 0 too.
    EXPECT_EQ(graph->nodes[0]->index, 3);
    // The edge to "Z" names no node and is dropped, so the edge from C moves up to position 1. An
    // edge without text gets an empty string.
    ASSERT_EQ(graph->edges.size(), 2u);
    EXPECT_EQ(graph->edges[0]->text, "");
    EXPECT_EQ(graph->edges[0]->startDir, UpperLeft);
    EXPECT_EQ(graph->edges[1]->from->name, "C");
    EXPECT_EQ(graph->edges[1]->to, graph->nodes[0]);
    EXPECT_EQ(graph->edges[1]->style, "thick");
    EXPECT_TRUE(graph->edges[1]->hasArrowStart);
    // Conversion does not place nodes; the grid coordinate stays unset.
    EXPECT_FALSE(graph->nodes[1]->gridCoord);
}

TEST(Converter, SubgraphDirections) {
    // Only the axis survives: RL becomes LR, while TB and BT become TD. An unset direction stays
    // unset.
    const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
        {"LR", "LR"}, {"RL", "LR"}, {"TD", "TD"}, {"TB", "TD"}, {"BT", "TD"}, {std::nullopt, std::nullopt},
    };
    for (const auto& [written, expected] : cases) {
        MermaidGraphInput input = nodesABC();
        input.subgraphs.push_back(group("S", {"A"}, {}, written ? written->c_str() : nullptr));
        EXPECT_EQ(convertToAsciiGraph(input, {})->subgraphs.at(0)->direction, expected);
    }
}

TEST(Converter, SubgraphMembership) {
    MermaidGraphInput input = nodesABC();
    input.nodes.push_back({"D", {"d", "rectangle"}});
    auto inner = group("Inner", {"B", "C"}, {});
    // Outer lists B as well: the inner one owns it and it stays in both.
    auto outer = group("Outer", {"A", "B", "missing"}, {inner});
    // Siblings listing one node: the first keeps it.
    auto first = group("First", {"D"}, {});
    auto second = group("Second", {"D", "A"}, {});
    input.subgraphs = {outer, first, second};
    auto graph = convertToAsciiGraph(input, {});
    ASSERT_EQ(graph->subgraphs.size(), 4u);
    EXPECT_EQ(graph->subgraphs[0]->name, "Outer");
    EXPECT_EQ(graph->subgraphs[1]->name, "Inner");
    // Outer does not list C but holds it through Inner, since a child's nodes also join its
    // parent. "missing" matches no node and is skipped.
    EXPECT_EQ(names(graph->subgraphs[0]->nodes), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(names(graph->subgraphs[1]->nodes), (std::vector<std::string>{"B", "C"}));
    // The parent link is weak and must be locked before use; parent and child would otherwise keep
    // each other alive.
    EXPECT_EQ(graph->subgraphs[1]->parent.lock(), graph->subgraphs[0]);
    EXPECT_EQ(graph->subgraphs[0]->children, std::vector<SubgraphRef>{graph->subgraphs[1]});
    EXPECT_EQ(names(graph->subgraphs[2]->nodes), (std::vector<std::string>{"D"}));
    // A belongs to Outer, the earlier tree.
    EXPECT_TRUE(graph->subgraphs[3]->nodes.empty());
}

TEST(Converter, DeepNestingNeedsNoDeepStack) {
    MermaidGraphInput input = nodesABC();
    SubgraphInputRef inner = group("g", {"C"}, {});
    // The group around C is wrapped 5000 times, giving 5001 subgraphs. The outermost comes first
    // and must still hold C, which has to climb through each level.
    for (int depth = 0; depth < 5000; ++depth) inner = group("g", {}, {inner});
    input.subgraphs = {inner};
    auto graph = convertToAsciiGraph(input, {});
    EXPECT_EQ(graph->subgraphs.size(), 5001u);
    EXPECT_EQ(names(graph->subgraphs.front()->nodes), std::vector<std::string>{"C"});
}

TEST(Converter, StyleClasses) {
    MermaidGraphInput input = nodesABC();
    input.classDefs = {{"hot", {{"fill", "#f96"}}}};
    input.classAssignments = {{"A", "hot"}, {"B", "cold"}, {"Z", "hot"}};
    auto graph = convertToAsciiGraph(input, {});
    EXPECT_EQ(graph->nodes[0]->styleClassName, "hot");
    EXPECT_EQ(graph->nodes[0]->styleClass, (AsciiStyleClass{"hot", {{"fill", "#f96"}}}));
    // "cold" has no definition, so B keeps neither the name nor a style. The assignment to "Z",
    // which is no node, has no effect.
    EXPECT_EQ(graph->nodes[1]->styleClassName, "");
    EXPECT_EQ(graph->nodes[1]->styleClass, EMPTY_STYLE);
}

}  // namespace
}  // namespace dravix::ascii::converter
