// The layout dispatcher: each kind reaches its own layout, a payload that is
// absent or of another kind gives the empty content of the graph's kind, and
// only flowcharts take the caller's spacings.
#include "diagrams/api/GraphLayout.h"

#include "diagrams/class_er/ClassLayout.h"
#include "diagrams/model/MermaidParser.h"
#include "diagrams/sequence_xy/SequenceLayout.h"
#include "diagrams/sequence_xy/XYChartLayout.h"

#include <gtest/gtest.h>

namespace dravix {
namespace {

constexpr LayoutConfig configA{40, 28, 48, 20};
constexpr LayoutConfig configB{5, 90, 120, 3};

constexpr std::string_view classSource = R"(classDiagram
    class Animal {
        +String name
        +move(int meters) void
    }
    Animal <|-- Duck
    Animal <|-- Fish
    Duck --> Pond : swims in
    namespace Water {
        class Pond
        class Fish
    }
)";

constexpr std::string_view erSource = R"(erDiagram
    CUSTOMER ||--o{ ORDER : places
    ORDER ||--|{ LINE_ITEM : contains
    CUSTOMER {
        string id PK
        string name
    }
)";

constexpr std::string_view sequenceSource = R"(sequenceDiagram
    Alice->>Bob: Hello
    Bob-->>Alice: Hi
)";

constexpr std::string_view xySource = R"(xychart-beta horizontal
    x-axis [a, b, c]
    y-axis 0 --> 10
)";

TEST(GraphLayout, WrongOrAbsentPayloadsLayOutToNothing) {
    const Payload payloads[] = {std::monostate{}, types::MermaidGraph{}, SequenceDiagram{},
                                ClassDiagram{},   ErDiagram{},           XYChart{}};
    for (DiagramType type :
         {DiagramType::sequenceDiagram, DiagramType::classDiagram, DiagramType::erDiagram, DiagramType::xyChart}) {
        for (const Payload& payload : payloads) {
            const MermaidGraph graph{type, payload};
            if (graph.typedPayload()) continue;  // the kind's own model
            const PositionedGraph result = GraphLayout(configA).layout(graph);
            SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(type) << ", payload " << payload.index());
            EXPECT_EQ(result.width, 0);
            EXPECT_EQ(result.height, 0);
            EXPECT_EQ(result.content, emptyContent(type));
            EXPECT_EQ(result.diagram.type, type);
            EXPECT_EQ(result.diagram.payload.index(), payload.index());
        }
    }
    EXPECT_EQ(std::get<PositionedXYChart>(GraphLayout(configA).layout({DiagramType::xyChart, {}}).content),
              emptyPositionedXYChart());
}

TEST(GraphLayout, ErDiagramWithoutEntitiesIsEmpty) {
    ErDiagram diagram;
    diagram.relationships = {{"A", "B", "one", "many", "has", true}};
    const PositionedGraph result = GraphLayout(configA).layout({DiagramType::erDiagram, diagram});
    EXPECT_EQ(result.width, 0);
    EXPECT_EQ(result.height, 0);
    EXPECT_EQ(result.content, emptyContent(DiagramType::erDiagram));
}

TEST(GraphLayout, SequenceAndXYChartsPassThrough) {
    const MermaidGraph sequence = MermaidParser::parse(sequenceSource);
    const PositionedSequenceDiagram laidOut =
        sequence::layout::layoutSequenceDiagram(std::get<SequenceDiagram>(sequence.payload));
    const PositionedGraph result = GraphLayout(configA).layout(sequence);
    EXPECT_EQ(result.width, laidOut.width);
    EXPECT_EQ(result.height, laidOut.height);
    EXPECT_EQ(result.content,
              PositionedContent(std::in_place_index<2>,
                                SequenceContent{laidOut.actors, laidOut.messages, laidOut.blocks, laidOut.lifelines,
                                                laidOut.activations, laidOut.notes}));

    // A horizontal chart without series still takes the horizontal layout.
    const MermaidGraph xy = MermaidParser::parse(xySource);
    const XYChart& chart = std::get<XYChart>(xy.payload);
    ASSERT_TRUE(chart.horizontal);
    ASSERT_TRUE(chart.series.empty());
    const PositionedXYChart horizontal = layoutHorizontalXYChart(chart);
    ASSERT_NE(horizontal, layoutVerticalXYChart(chart));
    const PositionedGraph xyResult = GraphLayout(configA).layout(xy);
    EXPECT_EQ(xyResult.content, PositionedContent(std::in_place_index<5>, horizontal));
    EXPECT_EQ(xyResult.width, horizontal.width);
    EXPECT_EQ(xyResult.height, horizontal.height);
}

TEST(GraphLayout, OnlyFlowchartsTakeTheSpacings) {
    for (std::string_view source : {classSource, erSource, sequenceSource, xySource}) {
        const MermaidGraph graph = MermaidParser::parse(source);
        const PositionedGraph a = GraphLayout(configA).layout(graph);
        const PositionedGraph b = GraphLayout(configB).layout(graph);
        EXPECT_GT(a.width, 0) << source;
        EXPECT_EQ(a.width, b.width) << source;
        EXPECT_EQ(a.height, b.height) << source;
        EXPECT_EQ(a.content, b.content) << source;
        EXPECT_EQ(kindOf(a.content), graph.type);
    }
}

TEST(GraphLayout, ClassNamespacesDoNotReachTheLayout) {
    MermaidGraph graph = MermaidParser::parse(classSource);
    auto& diagram = std::get<ClassDiagram>(graph.payload);
    ASSERT_FALSE(diagram.namespaces.empty());
    const PositionedGraph with = GraphLayout(configA).layout(graph);
    diagram.namespaces.clear();
    const PositionedGraph without = GraphLayout(configA).layout(graph);
    EXPECT_EQ(with.content, without.content);
    EXPECT_EQ(with.width, without.width);
    const PositionedClassDiagram direct = class_::layout::layoutClassDiagram(diagram);
    EXPECT_EQ(with.content,
              PositionedContent(std::in_place_index<3>, ClassContent{direct.classes, direct.relationships}));
}

}  // namespace
}  // namespace dravix
