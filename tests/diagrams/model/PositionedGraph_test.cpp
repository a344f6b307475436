/*
 * Checks that a positioned graph holds content of its diagram's kind and that typed reads answer
 * for that kind alone. Each graph is built from a MermaidGraph and a size, with content given or
 * left to a default, and is then read back.
 */
#include "diagrams/model/PositionedGraph.h"

#include <gtest/gtest.h>

namespace dravix {
namespace {

TEST(PositionedGraph, EmptyContentFollowsTheKind) {
    for (DiagramType type : base::allCases<DiagramType>()) {
        // No content is passed, so the constructor picks it from the kind; looping over all cases
        // covers a new kind without an edit here.
        PositionedGraph graph(MermaidGraph{type, {}}, 0, 0);
        EXPECT_EQ(kindOf(graph.content), type);
    }
    // The payload plays no part: an XY chart gets the empty chart.
    PositionedGraph xy(MermaidGraph{DiagramType::xyChart, ClassDiagram{}}, 10, 20);
    ASSERT_TRUE(xy.xyChart());
    EXPECT_EQ(*xy.xyChart(), emptyPositionedXYChart());
    EXPECT_EQ(xy.xyChart()->width, 0);
    EXPECT_FALSE(xy.xyChart()->horizontal);
    EXPECT_EQ(xy.xyChart()->xAxis.line, AxisLine{});
    EXPECT_EQ(xy.width, 10);
}

TEST(PositionedGraph, TypedReads) {
    ClassContent classes;
    classes.classes.push_back(PositionedClassNode{"A", "A", std::nullopt, {}, {}, 1, 2, 3, 4, 5, 6, 7});
    PositionedGraph graph(MermaidGraph{DiagramType::classDiagram, {}}, 100, 50, classes);
    ASSERT_TRUE(graph.classes());
    EXPECT_EQ(graph.classes()->size(), 1u);
    EXPECT_TRUE(graph.classRelationships() && graph.classRelationships()->empty());
    EXPECT_FALSE(graph.nodes());
    EXPECT_FALSE(graph.actors());
    EXPECT_FALSE(graph.entities());
    EXPECT_FALSE(graph.xyChart());
    // Unlike the reads above, which give nothing for another kind and must be tested before use,
    // these three give an empty list.
    EXPECT_TRUE(graph.lifelines().empty());
    EXPECT_TRUE(graph.activations().empty());
    EXPECT_TRUE(graph.notes().empty());

    PositionedGraph state(MermaidGraph{DiagramType::stateDiagram, {}}, 0, 0);
    ASSERT_TRUE(state.nodes());
    EXPECT_TRUE(state.edges() && state.groups());
    EXPECT_FALSE(state.classes());
}

}  // namespace
}  // namespace dravix
