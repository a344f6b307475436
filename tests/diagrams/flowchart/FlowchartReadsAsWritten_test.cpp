// Flowcharts and state machines laid out as the document lays them out,
// each from a case where the picture once told the reader something the
// source does not say: flows that started at the bottom, bundled lines
// through boxes, labels far from their edges, loops too small to see,
// empty frames cut off, lines through frame titles.
#include "diagrams/api/MermaidRenderer.h"
#include "diagrams/flowchart/NodeSizes.h"
#include "tests/diagrams/api/LayoutChecks.h"
#include "tests/diagrams/flowchart/FlowchartSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

namespace dravix {
namespace {

PositionedGraph laidOut(std::string_view source) {
    return MermaidRenderer::layout(source, documentLayoutConfig);
}

const PositionedNodePayload& node(const PositionedGraph& graph, const std::string& id) {
    for (const auto& n : *graph.nodes()) {
        if (n.id == id) return n;
    }
    ADD_FAILURE() << "no node " << id;
    static const PositionedNodePayload none;
    return none;
}

std::vector<const PositionedEdgePayload*> edgesBetween(const PositionedGraph& graph, const std::string& source,
                                                       const std::string& target) {
    std::vector<const PositionedEdgePayload*> found;
    for (const auto& e : *graph.edges()) {
        if (e.source == source && e.target == target) found.push_back(&e);
    }
    return found;
}

void expectNoFaults(const PositionedGraph& graph) {
    for (const std::string& fault : testing::everyFault(testing::sceneOf(graph))) ADD_FAILURE() << fault;
}

// Top-down: whether b lies wholly below a.
bool below(const PositionedNodePayload& a, const PositionedNodePayload& b) {
    return b.y > a.y + a.height;
}

TEST(FlowchartReadsAsWritten, AStateMachineStartsAtItsStartState) {
    const PositionedGraph graph = laidOut(R"(stateDiagram-v2
    [*] --> Draft
    Draft --> Review : submit
    Review --> Draft : changes
    Review --> Approved
    Approved --> [*])");
    EXPECT_TRUE(below(node(graph, "_start"), node(graph, "Draft")));
    EXPECT_TRUE(below(node(graph, "Draft"), node(graph, "Review")));
    EXPECT_TRUE(below(node(graph, "Review"), node(graph, "Approved")));
    EXPECT_TRUE(below(node(graph, "Approved"), node(graph, "_end")));
    // "submit" is drawn pointing down, "changes" back up.
    const auto& submit = edgesBetween(graph, "Draft", "Review").front()->points;
    const auto& changes = edgesBetween(graph, "Review", "Draft").front()->points;
    EXPECT_GT(submit.back().y, submit.front().y);
    EXPECT_LT(changes.back().y, changes.front().y);
    expectNoFaults(graph);
}

// A long flow with two edges written back to earlier steps: those two are
// the only ones drawn against the flow, in every direction.
TEST(FlowchartReadsAsWritten, OnlyTheEdgesWrittenBackwardsAreTurned) {
    for (const char* direction : {"TD", "LR", "BT", "RL"}) {
        std::ostringstream source;
        source << "flowchart " << direction << "\n";
        for (int i = 0; i < 59; ++i) source << "  n" << i << " --> n" << i + 1 << "\n";
        for (int i = 0; i + 3 < 60; i += 7) source << "  n" << i << " --> n" << i + 3 << "\n";
        source << "  n40 -->|rework| n12\n  n57 -->|again| n31\n";
        const PositionedGraph graph = laidOut(source.str());
        const std::string d = direction;
        auto along = [&](const PositionedNodePayload& n) {
            const double c = d == "LR" || d == "RL" ? n.x + n.width / 2 : n.y + n.height / 2;
            return d == "BT" || d == "RL" ? -c : c;
        };
        std::set<std::pair<std::string, std::string>> drawnBackwards;
        for (const auto& e : *graph.edges()) {
            if (along(node(graph, e.target)) < along(node(graph, e.source))) drawnBackwards.emplace(e.source, e.target);
        }
        EXPECT_EQ(drawnBackwards, (std::set<std::pair<std::string, std::string>>{{"n40", "n12"}, {"n57", "n31"}}))
            << direction;
    }
}

// A cycle through every step, without a source: the flow starts at the
// subgraph the author wrote first, also when free nodes are declared after
// it.
TEST(FlowchartReadsAsWritten, AFlowThroughSubgraphsStartsWhereTheAuthorStarts) {
    for (const char* direction : {"", "    direction TB\n"}) {
        const std::string source = std::string(R"(flowchart LR
    subgraph sprint [Sprint]
)") + direction + R"(        plan[Planning] --> work[Implementation]
        work --> demo[Demo]
    end
    subgraph hardening [Hardening]
        freeze[Code freeze] --> qa[QA pass]
    end
    demo --> freeze
    qa --> ship[Ship release]
    ship --> retro[Retrospective]
    retro -.-> plan)";
        SCOPED_TRACE(source);
        const PositionedGraph graph = laidOut(source);
        EXPECT_LT(node(graph, "plan").x, node(graph, "freeze").x);
        EXPECT_LT(node(graph, "freeze").x, node(graph, "ship").x);
        EXPECT_LT(node(graph, "ship").x, node(graph, "retro").x);
        expectNoFaults(graph);
    }
}

// Fans of plain edges are drawn as bundles only where no bundled line would
// run through a box or along an unrelated line.
TEST(FlowchartReadsAsWritten, BundledLinesKeepOffOtherBoxes) {
    const char* sources[] = {
        // A -> D bundled would run straight through B and C.
        "flowchart TD\n A-->B\n A-->D\n B-->C\n C-->D",
        "flowchart LR\n A-->B\n A-->D\n B-->C\n C-->D",
        // Fan-in: D -> G would run through F.
        "flowchart TD\n D-->E\n E-->F\n F-->G\n D-->G\n H-->G",
        // Subgraphs without a direction of their own (the alternate graph):
        // every team's services feed the platform's two sinks.
        R"(flowchart TD
    subgraph teamA [Team A]
        a1[Service A1]
        a2[Service A2]
    end
    subgraph teamB [Team B]
        b1[Service B1]
    end
    subgraph platform [Platform]
        logs[Central logging]
        metrics[Metrics]
    end
    a1 --> a2
    a1 --> logs
    a2 --> logs
    b1 --> logs
    a1 --> metrics
    b1 --> metrics)",
    };
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        expectNoFaults(laidOut(source));
    }
}

// Labels of edges into nested subgraphs and composite states sit on their
// own edges, not stacked in a corner of the outer frame.
TEST(FlowchartReadsAsWritten, LabelsOfEdgesIntoNestedFramesStayOnTheirEdges) {
    const char* sources[] = {
        R"(stateDiagram-v2
    [*] --> Stopped
    Stopped --> Active : play
    state Active {
        [*] --> Playing
        state Playing {
            [*] --> Buffering
            Buffering --> Streaming
        }
        Playing --> Paused : pause
        Paused --> Playing : resume
    }
    Active --> Stopped : stop)",
        "flowchart LR\n subgraph outer\n subgraph inner\n x\n end\n end\n a -->|go| inner",
        "flowchart TD\n subgraph outer\n direction LR\n subgraph inner\n x\n end\n end\n a -->|go| inner",
    };
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        const PositionedGraph graph = laidOut(source);
        expectNoFaults(graph);
        for (const auto& e : *graph.edges()) {
            if (!e.label) continue;
            ASSERT_TRUE(e.labelPosition) << *e.label;
            EXPECT_LT(testing::distanceToRoute(*e.labelPosition, e.points), 12) << *e.label;
        }
    }
}

// Self-loops big enough to read beside their arrow heads, each label beside
// its own loop with no other loop in between.
TEST(FlowchartReadsAsWritten, SelfLoopsAreReadableAndKeepTheirLabels) {
    for (const char* direction : {"TD", "LR", "BT", "RL"}) {
        for (const char* loops : {"A --> A\n A --> A", "A -->|retry| A\n A -->|timeout| A\n A -->|poll| A",
                                  "A -->|retry after a while| A\n A -->|timeout| A\n A -->|poll| A\n A -->|x| A"}) {
            const std::string source = std::string("flowchart ") + direction + "\n A[Connect] --> B[Done]\n " + loops;
            SCOPED_TRACE(source);
            expectNoFaults(laidOut(source));
        }
    }
}

// A group that lists nothing still gets a frame that holds its title,
// inside the picture.
TEST(FlowchartReadsAsWritten, AnEmptySubgraphHasAFrameThatHoldsItsTitle) {
    const PositionedGraph graph =
        laidOut("flowchart TD\n A[Alpha]\n B[Beta]\n subgraph one [Group one]\n end\n A --> B");
    ASSERT_EQ(graph.groups()->size(), 1u);
    const PositionedGroupPayload& group = graph.groups()->front();
    EXPECT_GE(group.width, layout::titleTextWidth("Group one") + 8);
    EXPECT_GE(group.height, group.headerHeight);
    EXPECT_LE(group.x + group.width, graph.width);
    EXPECT_LE(group.y + group.height, graph.height);
    expectNoFaults(graph);
}

// Lines into a frame cross its title band past the title, and keep off the
// frame's lines.
TEST(FlowchartReadsAsWritten, LinesIntoAFrameKeepOffItsTitle) {
    const char* sources[] = {
        R"(flowchart TD
    client[Client] --> api
    subgraph cluster [Cluster of services]
        api[API] --> db[(DB)]
    end
    client --> db)",
        R"(flowchart TD
    ingress[Ingress controller] --> web
    subgraph shop [namespace shop]
        web[Service web] --> pod1[Pod web-1]
        web --> pod2[Pod web-2]
    end
    subgraph data [namespace data]
        redis[(Redis)]
        pg[(Postgres)]
    end
    pod1 --> redis
    pod2 --> pg)",
        R"(flowchart BT
    subgraph gateway [Edge gateway]
        mqtt[MQTT] --> filter[Filter]
    end
    sensor[Sensor] --> mqtt
    filter --> cloud[Cloud ingest])",
    };
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        expectNoFaults(laidOut(source));
    }
}

// A labelled edge's pill stands in a layer of its own: with a layer's gap on
// each side of it, labelled edges ran more than twice as long as the others
// and a chart of decisions grew tall. The pill keeps twice a line's gap off
// the nodes beside it, in every direction, in a frame laid out with the
// diagram or on its own.
TEST(FlowchartReadsAsWritten, ALabelledEdgeRunsAboutAsLongAsAnUnlabelledOne) {
    const std::string label = "payment declined by the bank";
    const layout::BoxSize pill = layout::edgeLabelSize(label);
    for (const char* direction : {"TD", "BT", "LR", "RL"}) {
        const bool across = direction[0] == 'L' || direction[0] == 'R';
        const bool reversed = direction[0] == 'B' || direction[0] == 'R';
        const std::string body = "a[Order placed] --> b{Paid?}\nb -->|" + label + "| c[Notify customer]\n";
        const std::string sources[] = {
            std::string("flowchart ") + direction + "\n" + body,
            std::string("flowchart ") + direction + "\nsubgraph s [Shop]\n" + body + "end\n",
            std::string("flowchart ") + direction + "\nsubgraph s [Shop]\ndirection " + direction + "\n" + body +
                "end\n",
        };
        for (const std::string& source : sources) {
            SCOPED_TRACE(source);
            const PositionedGraph graph = laidOut(source);
            expectNoFaults(graph);
            // The room along the flow from the end of one box to the start
            // of the next.
            auto start = [&](const PositionedNodePayload& n) { return across ? n.x : n.y; };
            auto end = [&](const PositionedNodePayload& n) { return across ? n.x + n.width : n.y + n.height; };
            auto gap = [&](const PositionedNodePayload& from, const PositionedNodePayload& to) {
                return reversed ? start(from) - end(to) : start(to) - end(from);
            };
            const auto &a = node(graph, "a"), &b = node(graph, "b"), &c = node(graph, "c");
            const double extent = across ? pill.width : pill.height;
            EXPECT_NEAR(gap(a, b), 48, 0.5);
            EXPECT_LE(gap(b, c), 24 + extent + 24 + 0.5);
            // The pill stands between the two boxes, clear of both.
            const auto edges = edgesBetween(graph, "b", "c");
            ASSERT_EQ(edges.size(), 1u);
            ASSERT_TRUE(edges[0]->labelPosition);
            const double centre = across ? edges[0]->labelPosition->x : edges[0]->labelPosition->y;
            const double toB = reversed ? start(b) - (centre + extent / 2) : centre - extent / 2 - end(b);
            const double toC = reversed ? centre - extent / 2 - end(c) : start(c) - (centre + extent / 2);
            EXPECT_GE(toB, 12);
            EXPECT_GE(toC, 12);
        }
    }
}

}  // namespace
}  // namespace dravix
