#include "diagrams/flowchart/FlowchartLayout.h"

#include "diagrams/flowchart/VazInstance.h"
#include "diagrams/model/DiagramLimits.h"
#include "diagrams/model/FlowchartParser.h"
#include "tests/diagrams/flowchart/FlowchartSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

namespace dravix {
namespace {

using layout::Json;

MermaidGraph parsed(const char* source) {
    return parser::parseFlowchartOrState(source);
}

// A run that fails the first times it is called and then returns an empty
// laid-out root, remembering every graph it was given.
struct FakeRun {
    explicit FakeRun(int failures = 0) : failures(failures) {}
    int failures;
    std::vector<Json> seen;
    std::function<Json(const Json&)> fn() {
        return [this](const Json& graph) -> Json {
            seen.push_back(graph);
            if (static_cast<int>(seen.size()) <= failures)
                throw kavel::VAZ::Error::runtimeError("run " + std::to_string(seen.size()));
            return {{"id", "root"}, {"width", 10}, {"height", 20}};
        };
    }
};

std::string errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

TEST(VazInstance, GraphCheck) {
    EXPECT_NO_THROW(vaz_instance::validateVazGraph({{"id", "root"}}));
    for (const Json& bad :
         {Json::object(), Json{{"id", ""}}, Json{{"id", 5}}, Json{{"children", Json::array()}}, Json::array()}) {
        EXPECT_EQ(errorOf([&] { vaz_instance::validateVazGraph(bad); }), "VAZ graph must contain a string 'id' field.")
            << bad.dump();
    }
    EXPECT_THROW(vaz_instance::runVazLayout({{"id", 5}}), vaz_instance::VazInstanceAdapterError);
}

TEST(VazInstance, OneEngineForEveryThread) {
    std::vector<std::shared_ptr<const kavel::VAZ>> engines(8);
    std::vector<std::thread> threads;
    for (auto& engine : engines) threads.emplace_back([&engine] { engine = vaz_instance::sharedLayoutEngine(); });
    for (auto& t : threads) t.join();
    for (const auto& engine : engines) EXPECT_EQ(engine, engines.front());
}

TEST(FlowchartLayout, SpacingOverride) {
    Json graph = {{"id", "root"}, {"layoutOptions", {{"vaz.direction", "DOWN"}, {"vaz.spacing.nodeNode", 99.0}}}};
    layout::applySpacingOptions(graph, 40, 28, 48, 20);
    EXPECT_EQ(graph["layoutOptions"], Json::parse(R"({"vaz.direction": "DOWN", "vaz.spacing.nodeNode": 28.0,
                              "vaz.layered.spacing.nodeNodeBetweenLayers": 48.0,
                              "vaz.padding": "[top=40,left=40,bottom=40,right=40]",
                              "vaz.spacing.componentComponent": 20.0})"));

    // Fractions are dropped toward zero; a missing map gets the four keys.
    Json bare = {{"id", "root"}};
    layout::applySpacingOptions(bare, 12.9, -3.7, -0.5, 1e300);
    EXPECT_EQ(bare["layoutOptions"].size(), 4u);
    EXPECT_EQ(bare["layoutOptions"]["vaz.padding"], "[top=12,left=12,bottom=12,right=12]");
    EXPECT_EQ(bare["layoutOptions"]["vaz.spacing.nodeNode"], -3.0);
    EXPECT_FALSE(std::signbit(bare["layoutOptions"]["vaz.layered.spacing.nodeNodeBetweenLayers"].get<double>()));
    EXPECT_EQ(bare["layoutOptions"]["vaz.spacing.componentComponent"], 1e300);

    // Spacings that are not finite leave the options as they were.
    Json kept = {{"id", "root"}, {"layoutOptions", {{"vaz.spacing.nodeNode", 28.0}}}};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    layout::applySpacingOptions(kept, inf, nan, -inf, nan);
    EXPECT_EQ(kept["layoutOptions"], Json::parse(R"({"vaz.spacing.nodeNode": 28.0})"));
}

TEST(FlowchartLayout, PayloadsOfAnotherKindGiveEmptyContent) {
    MermaidGraph wrong{DiagramType::flowchart, XYChart{}};
    const PositionedGraph flow = layout::layoutFlowchart(wrong);
    EXPECT_EQ(flow.width, 0);
    EXPECT_EQ(flow.height, 0);
    ASSERT_NE(flow.nodes(), nullptr);
    EXPECT_TRUE(flow.nodes()->empty());
    EXPECT_EQ(flow.diagram.type, DiagramType::flowchart);

    MermaidGraph chart{DiagramType::xyChart, {}};
    const PositionedGraph empty = layout::layoutFlowchartWithConfig(chart, documentLayoutConfig);
    ASSERT_NE(empty.xyChart(), nullptr);
    EXPECT_EQ(*empty.xyChart(), emptyPositionedXYChart());
}

TEST(FlowchartLayout, BuilderChoice) {
    struct Case {
        const char* source;
        const char* hierarchy;
    };
    const Case cases[] = {
        {"flowchart TD\n A --> B", "INCLUDE_CHILDREN"},
        {"flowchart TD\n subgraph S\n direction LR\n A --> B\n end", "SEPARATE_CHILDREN"},
        // Only top-level subgraphs count: a nested direction does not.
        {"flowchart TD\n subgraph S\n subgraph T\n direction LR\n A --> B\n end\n end\n C --> A", "INCLUDE_CHILDREN"},
        {"flowchart TD\n subgraph S\n A\n end\n subgraph T\n direction RL\n B\n end", "SEPARATE_CHILDREN"},
    };
    for (const Case& c : cases) {
        FakeRun run;
        layout::detail::layOut(parsed(c.source), nullptr, false, run.fn());
        ASSERT_EQ(run.seen.size(), 1u);
        EXPECT_EQ(run.seen[0]["layoutOptions"]["vaz.hierarchyHandling"], c.hierarchy) << c.source;
    }
    // The alternate builder's edges are whole.
    FakeRun run;
    layout::detail::layOut(parsed(cases[2].source), nullptr, false, run.fn());
    EXPECT_EQ(run.seen[0]["edges"][0]["targets"], Json::array({"A"}));
}

TEST(FlowchartLayout, RetryOnTheFallbackGraph) {
    const MermaidGraph flat = parsed("flowchart TD\n A --> B");
    const MermaidGraph grouped = parsed("flowchart TD\n subgraph S\n A --> B\n end");

    // Without subgraphs and without a configuration: the first error leaves.
    FakeRun once{1};
    EXPECT_EQ(errorOf([&] { layout::detail::layOut(flat, nullptr, false, once.fn()); }), "VAZ layout error: run 1");
    EXPECT_EQ(once.seen.size(), 1u);

    // With subgraphs: the fallback runs; its result is converted.
    FakeRun retried{1};
    const PositionedGraph result = layout::detail::layOut(grouped, nullptr, false, retried.fn());
    ASSERT_EQ(retried.seen.size(), 2u);
    EXPECT_EQ(retried.seen[1]["layoutOptions"]["vaz.randomSeed"], 1);
    EXPECT_EQ(result.height, 20);

    // With a configuration every diagram retries, and the override goes
    // into the fallback graph too.
    FakeRun configured{1};
    layout::detail::layOut(flat, &documentLayoutConfig, true, configured.fn());
    ASSERT_EQ(configured.seen.size(), 2u);
    for (const Json& graph : configured.seen) EXPECT_EQ(graph["layoutOptions"]["vaz.spacing.componentComponent"], 20.0);

    // Both fail: the second error leaves.
    FakeRun twice{2};
    EXPECT_EQ(errorOf([&] { layout::detail::layOut(flat, &documentLayoutConfig, true, twice.fn()); }),
              "VAZ layout error: run 2");
}

TEST(FlowchartLayout, LayoutErrorsReachTheCaller) {
    // A hand-made model whose edge names a node no statement declares: the
    // engine refuses the edge, also on the fallback graph.
    types::MermaidGraph model;
    model.nodesInOrder = {{"A", {"A", "A", types::NodeShape::rectangle}}};
    types::MermaidEdge edge;
    edge.source = "A";
    edge.target = "Nowhere";
    model.edges = {edge};
    const MermaidGraph graph{DiagramType::flowchart, model};
    EXPECT_THROW(layout::layoutFlowchart(graph), kavel::VAZ::Error);
    EXPECT_THROW(layout::layoutFlowchartWithConfig(graph, documentLayoutConfig), kavel::VAZ::Error);
}

TEST(FlowchartLayout, DiagramsBeyondTheBoundsAreRefused) {
    // Nodes and subgraphs count together towards the node bound.
    types::MermaidGraph model;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = "n" + std::to_string(i);
        model.nodesInOrder.emplace_back(id, types::MermaidNode{id, id, types::NodeShape::rectangle});
    }
    model.subgraphs = {std::make_shared<types::MermaidSubgraph>("S", "S")};
    const MermaidGraph graph{DiagramType::flowchart, model};
    EXPECT_THROW(layout::layoutFlowchart(graph), LimitError);
    EXPECT_THROW(layout::layoutFlowchartWithConfig(graph, documentLayoutConfig), LimitError);
}

TEST(FlowchartLayout, LinesThroughTooManyLayersAreRefusedAsABound) {
    // A chain of 500 with 1,500 lines from its head to its tail: within the
    // node and edge bounds, but its lines pass 735,000 layers (seconds and
    // over a gigabyte to lay out). Refused as a bound on every road that
    // lays out, also with groups, which the retry without them would not
    // change; forty such lines are drawn.
    auto source = [](int lines, bool grouped) {
        std::string s = "flowchart TD\n";
        if (grouped) s += "subgraph G\nn0\nend\n";
        for (int i = 0; i < 499; ++i) s += "n" + std::to_string(i) + " --> n" + std::to_string(i + 1) + "\n";
        for (int i = 0; i < lines; ++i) s += "n0 --> n499\n";
        return s;
    };
    for (bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "grouped" : "plain");
        const MermaidGraph graph = parsed(source(1500, grouped).c_str());
        try {
            layout::layoutFlowchartWithConfig(graph, documentLayoutConfig);
            ADD_FAILURE() << "laid out";
        } catch (const LimitError& error) {
            EXPECT_EQ(error.limit(), LimitError::Limit::layoutSize);
            EXPECT_EQ(std::string(error.what()),
                      "The diagram is too large to draw: its lines run through too many layers to lay out");
        }
        EXPECT_THROW(layout::layoutFlowchart(graph), LimitError);
    }
    const PositionedGraph drawn = layout::layoutFlowchart(parsed(source(40, false).c_str()));
    EXPECT_GT(drawn.height, 499 * 20.0);
}

// Lines from a node of one frame to nodes of another leave the node
// together and part only outside its frame: the frame stands its padding
// off its nodes on the side the lines leave by, not a channel per line, and
// no line turns inside it.
TEST(FlowchartLayout, LinesOutOfAFrameLeaveTogetherAndPartOutsideIt) {
    struct Case {
        const char* direction;
        // The side of the apps frame that faces the libraries.
        char side;
    };
    const Case cases[] = {{"LR", 'R'}, {"RL", 'L'}, {"TD", 'B'}, {"BT", 'T'}};
    for (const Case& c : cases) {
        const std::string source = std::string("flowchart ") + c.direction + R"(
  subgraph apps [Apps]
    web[Web]
    admin[Admin console]
  end
  subgraph libs [Libraries]
    ui[UI kit]
    api[API client]
    cfg[Lint config]
  end
  web --> ui
  web --> api
  admin --> ui
  admin --> api
  web --> cfg
  admin --> cfg)";
        const PositionedGraph drawn = layout::layoutFlowchartWithConfig(parsed(source.c_str()), documentLayoutConfig);
        const PositionedGroupPayload* apps = nullptr;
        for (const auto& g : *drawn.groups()) apps = g.id == "apps" ? &g : apps;
        ASSERT_TRUE(apps) << c.direction;
        auto inside = [&](const PositionedPointPayload& p) {
            return p.x > apps->x + 0.5 && p.x < apps->x + apps->width - 0.5 && p.y > apps->y + 0.5 &&
                   p.y < apps->y + apps->height - 0.5;
        };
        for (const auto& e : *drawn.edges()) {
            // Inside the frame the line is one straight stretch from its node.
            const PositionedPointPayload& start = e.points.front();
            for (const auto& p : e.points) {
                if (!inside(p)) continue;
                EXPECT_TRUE(std::abs(p.x - start.x) < 0.5 || std::abs(p.y - start.y) < 0.5)
                    << c.direction << " " << e.source << " -> " << e.target << " "
                    << ::testing::PrintToString(e.points);
            }
        }
        // The nodes' outermost edge on that side, and the frame's.
        double nodes = c.side == 'R' || c.side == 'B' ? -1e9 : 1e9;
        for (const auto& n : *drawn.nodes()) {
            if (n.id != "web" && n.id != "admin") continue;
            if (c.side == 'R') nodes = std::max(nodes, n.x + n.width);
            if (c.side == 'L') nodes = std::min(nodes, n.x);
            if (c.side == 'B') nodes = std::max(nodes, n.y + n.height);
            if (c.side == 'T') nodes = std::min(nodes, n.y);
        }
        const double frame = c.side == 'R'   ? apps->x + apps->width
                             : c.side == 'L' ? apps->x
                             : c.side == 'B' ? apps->y + apps->height
                                             : apps->y;
        // On top the title band stands over the padding.
        EXPECT_LE(std::abs(frame - nodes), c.side == 'T' ? 45 : 13) << c.direction;
    }
}

TEST(FlowchartLayout, ConcurrentLayoutsAgree) {
    const MermaidGraph graph = parsed(
        "flowchart LR\n subgraph S [Stage]\n direction TB\n A --> B\n end\n B -->|next| C{Check}\n C --> D\n"
        " C --> E\n D --> F\n E --> F");
    const PositionedGraph expected = layout::layoutFlowchartWithConfig(graph, documentLayoutConfig);
    std::vector<std::optional<PositionedGraph>> results(6);
    std::vector<std::thread> threads;
    for (auto& r : results)
        threads.emplace_back([&] { r.emplace(layout::layoutFlowchartWithConfig(graph, documentLayoutConfig)); });
    for (auto& t : threads) t.join();
    for (const auto& r : results) {
        ASSERT_TRUE(r);
        EXPECT_EQ(r->content, expected.content);
        EXPECT_EQ(r->width, expected.width);
    }
}

}  // namespace
}  // namespace dravix
