/*
 * Pins the value types of the diagram model: exact raw texts of enums, equality, hashing of
 * points, the node table read from ordered pairs, and what copies of a graph share. Each test
 * builds its values by hand, without a parser.
 */
#include "diagrams/model/MermaidGraph.h"
#include "diagrams/model/Types.h"

#include <gtest/gtest.h>

namespace dravix {
namespace {

using base::allCases;
using base::fromRawValue;
using base::rawValue;

// Lookup is by exact text: another letter case, a trailing blank or a missing last letter gives no
// value. Hyphenated names are found by that text, not by the enumerator's C++ name.
TEST(ModelTypes, RawValuesAreExact) {
    EXPECT_EQ(fromRawValue<DiagramType>("stateDiagram"), DiagramType::stateDiagram);
    for (const char* other : {"statediagram", "StateDiagram", "state", "stateDiagram ", ""}) {
        EXPECT_FALSE(fromRawValue<DiagramType>(other)) << other;
    }
    EXPECT_EQ(fromRawValue<LineStyle>("dashed"), LineStyle::dashed);
    EXPECT_FALSE(fromRawValue<LineStyle>("Dashed"));
    EXPECT_EQ(fromRawValue<ArrowHead>("diamond"), ArrowHead::diamond);
    EXPECT_FALSE(fromRawValue<ArrowHead>("diamon"));

    EXPECT_EQ(fromRawValue<types::NodeShape>("trapezoid-alt"), types::NodeShape::trapezoidAlt);
    EXPECT_FALSE(fromRawValue<types::NodeShape>("trapezoidAlt"));
    EXPECT_EQ(fromRawValue<types::NodeShape>("state-start"), types::NodeShape::stateStart);
    EXPECT_FALSE(fromRawValue<types::NodeShape>("stateStart"));
    EXPECT_EQ(rawValue(types::NodeShape::stateEnd), "state-end");
    EXPECT_FALSE(fromRawValue<types::Direction>("td"));
    EXPECT_FALSE(fromRawValue<types::EdgeStyle>("dashed"));

    // constexpr makes the compiler build the list; the joined names then pin its content and its
    // order, so adding or moving a kind fails here.
    constexpr auto kinds = allCases<DiagramType>();
    std::string names;
    for (DiagramType kind : kinds) names += std::string(rawValue(kind)) + " ";
    EXPECT_EQ(names, "flowchart stateDiagram sequenceDiagram classDiagram erDiagram xyChart ");
    EXPECT_EQ(allCases<types::NodeShape>().size(), 14u);
}

TEST(ModelTypes, Equality) {
    EdgeStyle a{LineStyle::solid, ArrowHead::none, ArrowHead::arrow, std::nullopt, std::nullopt};
    EdgeStyle b = a;
    EXPECT_EQ(a, b);
    b.color = "red";
    EXPECT_NE(a, b);
    EXPECT_EQ(documentLayoutConfig, (LayoutConfig{40, 28, 48, 20}));
    EXPECT_NE(documentLayoutConfig, (LayoutConfig{40, 28, 48, 21}));
    MermaidGraph empty{DiagramType::xyChart, {}};
    // The kind alone does not count as a payload.
    EXPECT_FALSE(empty.hasPayload());
}

// 0.0 and -0.0 compare equal although their bits differ. A hash over the raw bits would break the
// rule that equal keys hash alike, and a hashed container could miss a point it holds.
TEST(ModelTypes, PointsEqualAcrossSignedZero) {
    types::Point a{0.0, -0.0}, b{-0.0, 0.0};
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<types::Point>{}(a), std::hash<types::Point>{}(b));
}

TEST(ModelTypes, NodeTableLaterPairWins) {
    types::MermaidGraph graph;
    EXPECT_TRUE(graph.nodes().empty());
    graph.nodesInOrder = {{"A", {"A", "first", types::NodeShape::rectangle}},
                          {"A", {"A", "second", types::NodeShape::circle}}};
    EXPECT_EQ(graph.nodes().at("A").label, "second");
}

TEST(ModelTypes, CopiesShareSubgraphs) {
    types::MermaidGraph graph;
    auto parent = std::make_shared<types::MermaidSubgraph>("p", "P");
    auto child = std::make_shared<types::MermaidSubgraph>("c", "C");
    parent->children.push_back(child);
    graph.subgraphs.push_back(parent);
    // Copying the graph copies shared pointers, not the subgraphs behind them, so a change made
    // through child afterwards shows in the copy. An independent graph would need its subgraph
    // tree cloned.
    types::MermaidGraph copy = graph;
    child->direction = types::Direction::LR;
    EXPECT_EQ(copy.subgraphs[0]->children[0]->direction, types::Direction::LR);
}

}  // namespace
}  // namespace dravix
