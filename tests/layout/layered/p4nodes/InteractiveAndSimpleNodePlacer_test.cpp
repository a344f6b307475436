// The interactive placer (keeps given coordinates, pushes down only where
// order or spacing demand) and the simple placer (stacked, centred layers).
#include <gtest/gtest.h>

#include <string>

#include "layout/engine/CoreOptions.h"
#include "layout/engine/IndividualSpacings.h"
#include "layout/layered/driver/PhaseFactories.h"
#include "layout/layered/p4nodes/InteractiveNodePlacer.h"
#include "layout/layered/p4nodes/SimpleNodePlacer.h"
#include "tests/layout/layered/p4nodes/PlacementFixtures.h"

namespace kavel {
namespace {

using namespace layered::options;
using layered::p4nodes::InteractiveNodePlacer;
using layered::p4nodes::SimpleNodePlacer;
using testing::PlacementGraph;

// Runs the interactive and the simple node placer on small hand-built graphs and compares the
// resulting coordinates exactly. Each test fills a PlacementGraph layer by layer, sets heights,
// margins, stored positions or spacings, and then calls process with a fresh monitor. The order in
// which nodes are created is their order within a layer, so it decides which node is pushed below
// which. The last test obtains both placers from the factory instead and compares the processors
// they request for a graph's properties.
void runInteractive(LGraph& graph) {
    BasicProgressMonitor monitor;
    InteractiveNodePlacer().process(graph, monitor);
}

TEST(InteractiveNodePlacerTest, KeepsGivenPositionsAndPushesDownOnlyWhereNeeded) {
    // Default spacings without a table: node-node 20, edge-node 10.
    struct Node {
        NodeType type;
        double y;
        std::optional<double> original;
        double marginTop = 0.0;
    };
    struct Case {
        std::string name;
        std::vector<Node> nodes;
        std::vector<double> expected;
    };
    const auto N = NodeType::normal;
    const auto D = NodeType::longEdge;
    // The nodes are 20 high, so a node may start no higher than the previous y + 20 + spacing +
    // its own top margin. That gives 10 + 20 + 20 + 3 = 53 between normal nodes and 0 + 20 + 10 +
    // 2 = 32 for a dummy. The first normal node has nothing above it and keeps even a negative y.
    const std::vector<Case> cases = {
        {"spaced nodes stay", {{N, 5, {}}, {N, 60, {}}}, {5, 60}},
        {"equal y: the second goes below the first plus spacing and margin", {{N, 10, {}}, {N, 10, {}, 3}}, {10, 53}},
        {"the list order wins over given coordinates", {{N, 100, {}}, {N, 0, {}}}, {100, 140}},
        {"a dummy takes its stored position", {{N, 0, {}}, {D, 0, 40.0}}, {0, 40}},
        {"a stored position too close is pushed down", {{N, 0, {}}, {D, 0, 25.0}}, {0, 30}},
        {"a dummy without position goes below its predecessor", {{N, 0, {}}, {D, -50, {}, 2}}, {0, 32}},
        {"a first dummy without position goes to the spacing", {{D, -50, {}}}, {10}},
        {"a first normal node keeps any y", {{N, -70, {}}}, {-70}},
    };
    for (const Case& c : cases) {
        PlacementGraph g;
        Layer* layer = g.layer();
        std::vector<LNode*> nodes;
        for (const Node& n : c.nodes) {
            LNode* node = g.node(layer, 20.0, n.type);
            node->position().y = n.y;
            node->margin().top = n.marginTop;
            // The property stays unset when a case has no stored position, because the placer
            // treats a missing position differently: the dummy's own y of -50 is then ignored.
            if (n.original) node->setProperty(InternalProperties::ORIGINAL_DUMMY_NODE_POSITION, *n.original);
            nodes.push_back(node);
        }
        g.layer();  // an empty layer is skipped
        runInteractive(*g.graph);
        // The index runs over the nodes, so each case must list as many expected values as nodes.
        for (std::size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(nodes[i]->position().y, c.expected[i]) << c.name;
    }
}

// The second node asks for y 1 but may start no higher than 0 + 20 + 7 = 27, with 7 coming from
// the table instead of the default 20.
TEST(InteractiveNodePlacerTest, ReadsTheSpacingsOfTheStoredTable) {
    PlacementGraph g = PlacementGraph::withSpacings(7.0);
    Layer* layer = g.layer();
    LNode* a = g.node(layer);
    LNode* b = g.node(layer);
    b->position().y = 1.0;
    runInteractive(*g.graph);
    EXPECT_EQ(a->position().y, 0.0);
    EXPECT_EQ(b->position().y, 27.0);
}

// Layers are first stacked from 0 and then shifted by half their difference to the tallest: (100 -
// 40) / 2 = 30 for the second layer, (100 - 32) / 2 = 34 for the third.
TEST(SimpleNodePlacerTest, StacksLayersAndCentresThemAgainstTheTallest) {
    PlacementGraph g = PlacementGraph::withSpacings(10.0);
    auto layers = g.layers(3);
    // Tallest layer: 30 + 10 + (5 + 50 + 5) = 100.
    LNode* t1 = g.node(layers[0], 30.0);
    LNode* t2 = g.node(layers[0], 50.0);
    t2->margin().top = 5.0;
    t2->margin().bottom = 5.0;
    // A layer 40 high: 15 + 10 + 15.
    LNode* s1 = g.node(layers[1], 15.0);
    LNode* s2 = g.node(layers[1], 15.0);
    // A single dummy beside a normal node keeps the edge spacing: 20 + 10 + 2.
    LNode* n = g.node(layers[2], 20.0);
    LNode* d = g.node(layers[2], 2.0, NodeType::longEdge);
    n->position().x = 3.0;

    BasicProgressMonitor monitor;
    SimpleNodePlacer().process(*g.graph, monitor);
    EXPECT_EQ(t1->position().y, 0.0);
    // 30 + 10 + the top margin of 5. The bottom margin counts only towards the layer height, which
    // ends at 45 + 50 + 5 = 100.
    EXPECT_EQ(t2->position().y, 45.0);
    EXPECT_EQ(layers[0]->size().y, 100.0);
    EXPECT_EQ(s1->position().y, 30.0);
    EXPECT_EQ(s2->position().y, 55.0);
    // The layer keeps its own height of 32. Only its nodes are shifted for the centring, so the
    // dummy lands at 34 + 20 + 10 = 64.
    EXPECT_EQ(layers[2]->size().y, 32.0);
    EXPECT_EQ(n->position().y, 34.0);
    EXPECT_EQ(d->position().y, 64.0);
    // The placer works on y alone; x must come through untouched.
    EXPECT_EQ(n->position().x, 3.0);
}

TEST(SimpleNodePlacerTest, TheLargerIndividualSpacingSeparatesNeighbours) {
    PlacementGraph g = PlacementGraph::withSpacings(10.0);
    Layer* layer = g.layer();
    g.layer();  // an empty layer gets size 0
    LNode* a = g.node(layer);
    LNode* b = g.node(layer);
    // Only the lower node carries the individual value. It still wins over the table's 10 for the
    // gap between the two, giving 0 + 20 + 25 = 45.
    auto individual = makeRef<IndividualSpacings>();
    individual->setProperty(LayeredOptions::SPACING_NODE_NODE, 25.0);
    b->setProperty(CoreOptions::SPACING_INDIVIDUAL, Value::object(individual));
    BasicProgressMonitor monitor;
    SimpleNodePlacer().process(*g.graph, monitor);
    EXPECT_EQ(a->position().y, 0.0);
    EXPECT_EQ(b->position().y, 45.0);
    EXPECT_EQ(g.graph->layers()[1]->size().y, 0.0);
}

TEST(SimpleAndInteractivePlacerTest, FactoryAndProcessors) {
    for (auto strategy : {NodePlacementStrategy::SIMPLE, NodePlacementStrategy::INTERACTIVE}) {
        auto phase = layered::create(strategy);
        if (strategy == NodePlacementStrategy::SIMPLE) {
            EXPECT_NE(dynamic_cast<SimpleNodePlacer*>(phase.get()), nullptr);
        } else {
            EXPECT_NE(dynamic_cast<InteractiveNodePlacer*>(phase.get()), nullptr);
        }
        PlacementGraph g;
        // A graph without the relevant properties needs no extra processors, and the phase reports
        // that with an empty result, not with an empty configuration.
        EXPECT_FALSE(phase->getLayoutProcessorConfiguration(*g.graph));
        // COMMENTS is set as well to show that it adds nothing: the slot below holds just the one
        // processor for external ports.
        g.graph->setProperty(InternalProperties::GRAPH_PROPERTIES,
                             EnumSet<GraphProperties>{GraphProperties::EXTERNAL_PORTS, GraphProperties::COMMENTS});
        auto config = phase->getLayoutProcessorConfiguration(*g.graph);
        ASSERT_TRUE(config);
        EXPECT_EQ(config->processors(8),
                  LayoutProcessorConfiguration::Slot{
                      layered::intermediate::IntermediateProcessorStrategy::HIERARCHICAL_PORT_POSITION_PROCESSOR});
        // Compared by value, so two calls on an unchanged graph must describe the same
        // configuration whether or not they return the same object.
        EXPECT_EQ(*config, *phase->getLayoutProcessorConfiguration(*g.graph));
        BasicProgressMonitor monitor;
        phase->process(*g.graph, monitor);  // no layers
    }
}

}  // namespace
}  // namespace kavel
