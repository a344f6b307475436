// The orthogonal routing phase: which processors it asks for, and how the
// slots of each gap decide where the layers go and how wide the graph is.
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "layout/core/ProgressMonitor.h"
#include "layout/layered/driver/PhaseFactories.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/p5edges/OrthogonalEdgeRouter.h"
#include "layout/layered/p5edges/PolylineEdgeRouter.h"
#include "layout/layered/p5edges/RoutingSupport.h"
#include "tests/layout/layered/LayeredTestGraph.h"

namespace kavel {
namespace {

using layered::options::GraphProperties;
using layered::options::InternalProperties;
using layered::options::LayeredOptions;
using layered::p5edges::EdgeRouterFactory;
using layered::p5edges::finiteOption;
using layered::p5edges::OrthogonalEdgeRouter;
using S = layered::intermediate::IntermediateProcessorStrategy;

// Routes small layered graphs and reads back what the router wrote into them: the x of the layers,
// the bend points and the graph's width. A test first builds its layers, nodes and edges, then
// runs the router, and only then looks at positions. Table-driven tests start each case on a new
// graph, so nothing placed by an earlier case is left in it. The last tests route nothing and
// check how spacing options are read, which processors the phase requests and which router the
// factory creates.
class OrthogonalEdgeRouterTest : public ::testing::Test {
protected:
    testing::LayeredTestGraph g;

    // Also checks, on each call, that the router opened its task under the expected name and
    // closed it again.
    void route() {
        BasicProgressMonitor monitor;
        OrthogonalEdgeRouter().process(*g.graph, monitor);
        EXPECT_EQ(monitor.taskName(), "Orthogonal edge routing");
        EXPECT_TRUE(monitor.isClosed());
    }
    // Two layers of 20 wide with `count` edges that each need their own slot:
    // every edge runs from y = 20 i down by 60, overlapping the next ones.
    void staircase(int count) {
        // With three edges the vertical runs are 0 to 60, 20 to 80 and 40 to 100. Each pair
        // overlaps, so no two can share a slot.
        Layer* left = g.layer(20);
        Layer* right = g.layer(20);
        for (int i = 0; i < count; ++i) {
            g.edge(g.port(g.node(left, 20.0 * i, 20, 0), PortSide::EAST),
                   g.port(g.node(right, 20.0 * i + 60, 20, 0), PortSide::WEST));
        }
    }
    // Needs a second layer with at least one node. In these tests its first node is as wide as the
    // layer, so the node's x is also where the layer starts.
    double secondLayerX() { return g.graph->layers()[1]->nodes()[0]->position().x; }
};

TEST_F(OrthogonalEdgeRouterTest, AGraphWithoutLayersHasNoWidth) {
    route();
    EXPECT_EQ(g.graph->size().x, 0);
}

TEST_F(OrthogonalEdgeRouterTest, ALayerWithoutEdgesIsTheWholeWidth) {
    LNode* n = g.node(g.layer(30), 0, 30, 10);
    route();
    EXPECT_EQ(n->position().x, 0);
    EXPECT_EQ(g.graph->size().x, 30);
}

TEST_F(OrthogonalEdgeRouterTest, GapWidthsFollowTheSlotCount) {
    struct Case {
        int edges;
        double gap;
    };
    // Straight edges keep the node spacing; one slot needs 10 + 10 = 20;
    // three slots 2 x 10 + 20 = 40.
    for (const Case& c : {Case{0, 20}, Case{1, 20}, Case{3, 40}}) {
        testing::LayeredTestGraph fresh;
        // The helpers build into g.graph, so it is swapped for an empty graph. Otherwise
        // layers()[1] would still be the second layer of the first case.
        g.graph = fresh.graph;
        if (c.edges == 0) {
            Layer* left = g.layer(20);
            Layer* right = g.layer(20);
            // Both ports lie at the same height, so the edge is straight and takes no slot.
            g.edge(g.port(g.node(left), PortSide::EAST, 5), g.port(g.node(right), PortSide::WEST, 5));
        } else {
            staircase(c.edges);
        }
        route();
        // For three edges the second layer starts at 20 + 40 = 60, and its own width of 20 brings
        // the graph to 80.
        EXPECT_EQ(secondLayerX(), 20 + c.gap) << c.edges << " edges";
        EXPECT_EQ(g.graph->size().x, 40 + c.gap);
    }
}

TEST_F(OrthogonalEdgeRouterTest, SlotsLieAtTheEdgeNodeSpacingFromTheLayers) {
    staircase(3);
    route();
    std::vector<double> xs;
    for (LNode* n : g.graph->layers()[0]->nodes()) {
        // Each left node of the staircase has exactly one port with one edge, so index 0 is valid
        // in both lists.
        const KVectorChain& bends = n->ports()[0]->outgoingEdges()[0]->bendPoints();
        ASSERT_EQ(bends.size(), 2u);
        EXPECT_EQ(bends[0].x, bends[1].x);
        xs.push_back(bends[0].x);
    }
    // Which edge gets which slot is left open; only the set of slot positions matters.
    std::sort(xs.begin(), xs.end());
    // The left layer ends at 20, the first slot follows 10 further on and the others at steps of
    // 10. The next layer at 60 again keeps 10 from the last slot.
    EXPECT_EQ(xs, (std::vector<double>{30, 40, 50}));
}

TEST_F(OrthogonalEdgeRouterTest, AGapAfterTheLastLayerWidensTheGraph) {
    // An edge between two east ports of one layer bends around its right side.
    Layer* layer = g.layer(20);
    LEdge* e = g.edge(g.port(g.node(layer, 0, 20, 10), PortSide::EAST, 5),
                      g.port(g.node(layer, 40, 20, 10), PortSide::EAST, 5));
    route();
    // The layer ends at 20 and the slot lies 10 beyond it, with bends at the port heights 0 + 5
    // and 40 + 5. The width stops at the slot, with no spacing added behind it.
    EXPECT_EQ(e->bendPoints(), (KVectorChain{{30, 5}, {30, 45}}));
    EXPECT_EQ(g.graph->size().x, 30);
}

TEST_F(OrthogonalEdgeRouterTest, NoMinimumSpacingNextToExternalPortLayers) {
    // One slot now needs only 2 + 2 = 4, well below the node spacing of 20. Between ordinary
    // layers the gap would be raised to 20, so a result of 4 shows that this minimum is not
    // applied here.
    g.graph->setProperty(LayeredOptions::SPACING_EDGE_NODE_BETWEEN_LAYERS, 2.0);
    Layer* ports = g.layer(0);
    Layer* right = g.layer(20);
    LNode* dummy = g.node(ports, 0, 0, 0);
    dummy->setType(NodeType::externalPort);
    dummy->setProperty(InternalProperties::EXT_PORT_SIDE, PortSide::WEST);
    g.edge(g.port(dummy, PortSide::EAST), g.port(g.node(right, 30, 20, 0), PortSide::WEST));
    route();
    EXPECT_EQ(secondLayerX(), 4);
}

TEST_F(OrthogonalEdgeRouterTest, ALayerOfLabelsOnlyTakesTheLabelSpacingWhenAsked) {
    // node | middle layer | node, one straight edge through the middle layer
    // (a label dummy or a node) and a second one passing it as a long edge.
    struct Case {
        const char* what;
        NodeType middle;
        bool longEdgeBeside;
        std::optional<double> labelSpacing;
        double gap;  // on each side of the middle layer
    };
    // The label spacing can only narrow the gap: 8 replaces 20, 30 does not, and -5 ends at 0. A
    // long edge beside the label does not prevent this, but a layer holding long edges alone keeps
    // the node spacing.
    for (const Case& c :
         {Case{"label, unset", NodeType::label, true, std::nullopt, 20},
          Case{"label, 8", NodeType::label, true, 8.0, 8}, Case{"label alone, 8", NodeType::label, false, 8.0, 8},
          Case{"label, larger than the node spacing", NodeType::label, true, 30.0, 20},
          Case{"label, negative", NodeType::label, true, -5.0, 0},
          Case{"long edges only, 8", NodeType::longEdge, true, 8.0, 20},
          Case{"node, 8", NodeType::normal, true, 8.0, 20}}) {
        testing::LayeredTestGraph t;
        if (c.labelSpacing) t.graph->setProperty(LayeredOptions::SPACING_LABEL_NODE_BETWEEN_LAYERS, *c.labelSpacing);
        Layer* left = t.layer(20);
        Layer* middle = t.layer(10);
        Layer* right = t.layer(20);
        LNode* via = t.node(middle, 0, 10, 10);
        via->setType(c.middle);
        // All ports of a row share one height, so the edges need no slots and the gaps show the
        // spacing alone.
        t.edge(t.port(t.node(left, 0, 20, 10), PortSide::EAST, 5), t.port(via, PortSide::WEST, 5));
        t.edge(t.port(via, PortSide::EAST, 5), t.port(t.node(right, 0, 20, 10), PortSide::WEST, 5));
        if (c.longEdgeBeside) {
            LNode* passing = t.node(middle, 30, 10, 10);
            passing->setType(NodeType::longEdge);
            t.edge(t.port(t.node(left, 30, 20, 10), PortSide::EAST, 5), t.port(passing, PortSide::WEST, 5));
            t.edge(t.port(passing, PortSide::EAST, 5), t.port(t.node(right, 30, 20, 10), PortSide::WEST, 5));
        }
        BasicProgressMonitor monitor;
        OrthogonalEdgeRouter().process(*t.graph, monitor);
        EXPECT_EQ(middle->nodes()[0]->position().x, 20 + c.gap) << c.what;
        // With a label spacing of 8 the middle layer starts at 28 and the right one at 28 + 10 + 8
        // = 46.
        EXPECT_EQ(right->nodes()[0]->position().x, 20 + c.gap + 10 + c.gap) << c.what;
    }
}

TEST_F(OrthogonalEdgeRouterTest, SpacingsGivenAsTextOrIntegerReadAsNumbers) {
    struct Case {
        Value stored;
        double expected;
    };
    // Text that is not entirely a number, such as one with a leading space, and an empty value
    // both read as the option's default of 10. An infinite number is stored validly but is not
    // finite, so it gives the 0.0 passed as the last argument.
    for (const Case& c : {Case{Value::text("15"), 15}, Case{Value::integer(15), 15}, Case{Value::real(15), 15},
                          Case{Value::text(" 15"), 10}, Case{Value::text("wide"), 10}, Case{Value(), 10},
                          Case{Value::real(std::numeric_limits<double>::infinity()), 0}}) {
        testing::LayeredTestGraph t;
        t.graph->setProperty(LayeredOptions::SPACING_EDGE_EDGE_BETWEEN_LAYERS, c.stored);
        EXPECT_EQ(finiteOption(*t.graph, LayeredOptions::SPACING_EDGE_EDGE_BETWEEN_LAYERS, 0.0), c.expected)
            << c.stored.toText();
    }
}

TEST_F(OrthogonalEdgeRouterTest, RequiredProcessorsFollowTheGraphProperties) {
    struct Case {
        EnumSet<GraphProperties> properties;
        bool feedbackEdges;
        std::vector<S> slot4;
        std::vector<S> slot9;
    };
    using G = GraphProperties;
    // The lists are compared whole, so order and repeats count: hyperedges with non-free ports
    // list INVERTED_PORT_PROCESSOR twice. North-south ports alone request nothing; their two
    // processors appear only once feedback edges are on.
    const Case cases[] = {
        {{}, false, {}, {}},
        {{G::NORTH_SOUTH_PORTS}, false, {}, {}},
        {{}, true, {S::INVERTED_PORT_PROCESSOR}, {}},
        {{G::NORTH_SOUTH_PORTS},
         true,
         {S::INVERTED_PORT_PROCESSOR, S::NORTH_SOUTH_PORT_PREPROCESSOR},
         {S::NORTH_SOUTH_PORT_POSTPROCESSOR}},
        {{G::HYPEREDGES, G::NON_FREE_PORTS}, false, {S::INVERTED_PORT_PROCESSOR, S::INVERTED_PORT_PROCESSOR}, {}},
        {{G::SELF_LOOPS}, false, {}, {S::SELF_LOOP_POSTPROCESSOR}},
        {{G::EXTERNAL_PORTS},
         false,
         {S::HIERARCHICAL_PORT_CONSTRAINT_PROCESSOR},
         {S::HIERARCHICAL_PORT_ORTHOGONAL_EDGE_ROUTER}},
    };
    for (const Case& c : cases) {
        testing::LayeredTestGraph t;
        t.graph->setProperty(InternalProperties::GRAPH_PROPERTIES, c.properties);
        if (c.feedbackEdges) t.graph->setProperty(LayeredOptions::FEEDBACK_EDGES, true);
        auto configuration = OrthogonalEdgeRouter().getLayoutProcessorConfiguration(*t.graph);
        // An assertion that ends the test, because the configuration is dereferenced right after
        // it.
        ASSERT_TRUE(configuration);
        EXPECT_EQ(configuration->processors(4), c.slot4);
        EXPECT_EQ(configuration->processors(9), c.slot9);
    }
}

// The casts tell the classes apart: SPLINES and ORTHOGONAL both give the orthogonal router, while
// POLYLINE must give its own. The created routers are temporaries, so their pointers are only
// compared with null and not kept.
TEST_F(OrthogonalEdgeRouterTest, TheFactoryServesSplinesOrthogonally) {
    EXPECT_NE(dynamic_cast<OrthogonalEdgeRouter*>(layered::create(EdgeRouterFactory::SPLINES).get()), nullptr);
    EXPECT_NE(dynamic_cast<OrthogonalEdgeRouter*>(layered::create(EdgeRouterFactory::ORTHOGONAL).get()), nullptr);
    EXPECT_NE(dynamic_cast<layered::p5edges::PolylineEdgeRouter*>(layered::create(EdgeRouterFactory::POLYLINE).get()),
              nullptr);
}

}  // namespace
}  // namespace kavel
