// Polyline routing: gaps that grow with the slope of the edges crossing
// them, bend points at layer borders, in-layer edges, junction points.
#include <gtest/gtest.h>

#include "layout/core/ProgressMonitor.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/p5edges/PolylineEdgeRouter.h"
#include "tests/layout/layered/LayeredTestGraph.h"

namespace kavel {
namespace {

using layered::options::GraphProperties;
using layered::options::InternalProperties;
using layered::options::LayeredOptions;
using layered::p5edges::PolylineEdgeRouter;
using S = layered::intermediate::IntermediateProcessorStrategy;

// An edge that never got the property yields an empty list, so tests can compare without checking
// for null.
std::vector<KVector> junctionPoints(const LEdge* edge) {
    auto* chain = edge->typedObjectValue<KVectorChain>(LayeredOptions::JUNCTION_POINTS);
    return chain ? chain->elements() : std::vector<KVector>{};
}

class PolylineEdgeRouterTest : public ::testing::Test {
protected:
    testing::LayeredTestGraph g;
    PolylineEdgeRouter router;

    // Each run also checks that the router names its task and closes the monitor, including the
    // run on a graph without layers.
    void route() {
        BasicProgressMonitor monitor;
        router.process(*g.graph, monitor);
        EXPECT_EQ(monitor.taskName(), "Polyline edge routing");
        EXPECT_TRUE(monitor.isClosed());
    }
    // A node aligned to its layer's left border, so its east port can lie
    // inside the layer.
    LNode* leftAligned(Layer* layer, double y, double width) {
        LNode* n = g.node(layer, y, width, 0);
        n->setProperty(LayeredOptions::ALIGNMENT, Alignment::left);
        return n;
    }
};

TEST_F(PolylineEdgeRouterTest, AGraphWithoutLayersHasNoWidth) {
    route();
    EXPECT_EQ(g.graph->size().x, 0);
}

TEST_F(PolylineEdgeRouterTest, SteeperEdgesWidenTheGapAfterTheirLayer) {
    struct Case {
        std::optional<double> nodeSpacing;
        std::optional<double> edgeSpacing;
        double gap;
    };
    // Default factor min(1, 10 / 20) = 0.5: 20 + 0.4 x 0.5 x 100; with node
    // spacing at most 1 the edge spacing is the factor itself.
    for (const Case& c : {Case{std::nullopt, std::nullopt, 40}, Case{0.5, 0.3, 12.5}, Case{0.5, 5, 40.5}}) {
        testing::LayeredTestGraph t;
        // The fixture's graph pointer moves to a fresh graph, so that each case starts without
        // layers while route() and the helpers of g keep working on it.
        g.graph = t.graph;
        if (c.nodeSpacing) g.graph->setProperty(LayeredOptions::SPACING_NODE_NODE_BETWEEN_LAYERS, *c.nodeSpacing);
        if (c.edgeSpacing) g.graph->setProperty(LayeredOptions::SPACING_EDGE_EDGE_BETWEEN_LAYERS, *c.edgeSpacing);
        LNode* a = g.node(g.layer(20), 0, 20, 0);
        LNode* b = g.node(g.layer(20), 100, 20, 0);
        LEdge* e = g.edge(g.port(a, PortSide::EAST), g.port(b, PortSide::WEST));
        route();
        EXPECT_DOUBLE_EQ(b->position().x, 20 + c.gap);
        // Both layers are 20 wide, so the graph's width is 40 plus the gap.
        EXPECT_DOUBLE_EQ(g.graph->size().x, 40 + c.gap);
        EXPECT_TRUE(e->bendPoints().empty());  // both ports lie on their layers' borders
    }
}

TEST_F(PolylineEdgeRouterTest, PortsAwayFromTheBorderBendAtIt) {
    struct Case {
        double layerWidth;
        double otherY;
        bool bends;
    };
    // The port lies at x 20; zone width 2; the other end must differ by more than 1.
    for (const Case& c : {Case{22, 50, false}, Case{22.5, 50, true}, Case{40, 1, false}, Case{40, 1.5, true}}) {
        testing::LayeredTestGraph t;
        g.graph = t.graph;
        LNode* a = leftAligned(g.layer(c.layerWidth), 0, 20);
        LNode* b = g.node(g.layer(20), c.otherY, 20, 0);
        LEdge* e = g.edge(g.port(a, PortSide::EAST), g.port(b, PortSide::WEST));
        route();
        if (c.bends) {
            EXPECT_EQ(e->bendPoints(), (KVectorChain{{c.layerWidth, 0}})) << c.layerWidth << " " << c.otherY;
        } else {
            EXPECT_TRUE(e->bendPoints().empty()) << c.layerWidth << " " << c.otherY;
        }
    }
}

// Both edges of the shared port bend at the same point on the layer border, and only the first one
// routed records it as a junction. A port with a single edge bends there too but has no branch to
// mark.
TEST_F(PolylineEdgeRouterTest, APortWithTwoEdgesMarksItsBendOnceAsAJunction) {
    LNode* a = leftAligned(g.layer(40), 0, 20);
    Layer* right = g.layer(20);
    LPort* p = g.port(a, PortSide::EAST);
    LEdge* e1 = g.edge(p, g.port(g.node(right, 30, 20, 0), PortSide::WEST));
    LEdge* e2 = g.edge(p, g.port(g.node(right, 60, 20, 0), PortSide::WEST));
    // This node joins the existing first layer, at y 100, so its bend cannot coincide with the
    // shared one.
    LNode* single = leftAligned(g.graph->layers()[0], 100, 20);
    LEdge* e3 = g.edge(g.port(single, PortSide::EAST), g.port(g.node(right, 200, 20, 0), PortSide::WEST));
    route();
    EXPECT_EQ(e1->bendPoints(), (KVectorChain{{40, 0}}));
    EXPECT_EQ(e2->bendPoints(), (KVectorChain{{40, 0}}));
    EXPECT_EQ(junctionPoints(e1), std::vector<KVector>{KVector(40, 0)});
    EXPECT_TRUE(junctionPoints(e2).empty());
    EXPECT_EQ(e3->bendPoints(), (KVectorChain{{40, 100}}));
    EXPECT_TRUE(junctionPoints(e3).empty());

    // A second run starts with no junction points remembered.
    testing::LayeredTestGraph again;
    LNode* a2 = again.node(again.layer(40), 0, 20, 0);
    a2->setProperty(LayeredOptions::ALIGNMENT, Alignment::left);
    Layer* right2 = again.layer(20);
    LPort* p2 = again.port(a2, PortSide::EAST);
    LEdge* f1 = again.edge(p2, again.port(again.node(right2, 30, 20, 0), PortSide::WEST));
    again.edge(p2, again.port(again.node(right2, 60, 20, 0), PortSide::WEST));
    BasicProgressMonitor monitor;
    // The same router handles a second graph whose bend falls on the same point, (40, 0). If
    // points from the first run were kept, this one would count as already marked and f1 would get
    // no junction. route() is not used because it works on g.
    router.process(*again.graph, monitor);
    EXPECT_EQ(junctionPoints(f1), std::vector<KVector>{KVector(40, 0)});
}

TEST_F(PolylineEdgeRouterTest, AnInLayerEdgeBendsBesideItsLayer) {
    g.node(g.layer(80), 0, 80, 0);
    Layer* layer = g.layer(50);
    LNode* a = g.node(layer, 0, 50, 0);
    LNode* b = g.node(layer, 40, 50, 0);
    LEdge* e = g.edge(g.port(a, PortSide::EAST), g.port(b, PortSide::EAST));
    route();
    // No edge crosses the first gap, so only the node spacing of 20 is added to the first layer's
    // width of 80.
    EXPECT_EQ(a->position().x, 100);
    // The layer ends at 100 + 50 = 150. The bend lies 0.4 x 0.5 x 40 = 8 beyond that, from the
    // same slope formula as the gaps with the vertical distance of 40, and halfway between the
    // ports at y 20.
    EXPECT_EQ(e->bendPoints(), (KVectorChain{{158, 20}}));
}

TEST_F(PolylineEdgeRouterTest, EastPortDummiesSitCloseToTheLastLayer) {
    g.node(g.layer(20), 0, 20, 0);
    LNode* dummy = g.node(g.layer(0), 0, 0, 0);
    dummy->setType(NodeType::externalPort);
    dummy->setProperty(InternalProperties::EXT_PORT_SIDE, PortSide::EAST);
    route();
    // The layer holding only the east port dummy starts right at the previous layer's border, at
    // 20; the usual node spacing would have put it at 40.
    EXPECT_EQ(dummy->position().x, 20);
}

TEST_F(PolylineEdgeRouterTest, ANorthSouthDummyMovesUnderItsOriginalPort) {
    LNode* owner = g.node(g.layer(60), 0, 60, 20);
    LPort* original = g.port(owner, PortSide::NORTH, 17);
    LNode* dummy = g.node(g.graph->layers()[0], -30, 0, 0);
    dummy->setType(NodeType::northSouthPort);
    LPort* p = g.port(dummy, PortSide::EAST);
    // The dummy's port, not the dummy itself, carries the link to the original port, and the
    // router takes the x position from there.
    p->setProperty(InternalProperties::ORIGIN, static_cast<Object*>(original));
    route();
    // The anchor is read after routing, since the owner's layer is placed in the same run.
    EXPECT_EQ(dummy->position().x, original->getAbsoluteAnchor().x);
}

TEST_F(PolylineEdgeRouterTest, InvertedPortsAreAlwaysAskedFor) {
    auto plain = router.getLayoutProcessorConfiguration(*g.graph);
    // With no graph properties set by the test, the inverted port processor is already requested.
    EXPECT_EQ(plain->processors(4), std::vector<S>{S::INVERTED_PORT_PROCESSOR});
    g.graph->setProperty(InternalProperties::GRAPH_PROPERTIES,
                         EnumSet<GraphProperties>{GraphProperties::NORTH_SOUTH_PORTS, GraphProperties::HYPEREDGES});
    auto ns = router.getLayoutProcessorConfiguration(*g.graph);
    // The order within the list matters: the preprocessor for north and south ports comes after
    // the inverted port processor. The hyperedge flag adds nothing to the two lists checked here.
    EXPECT_EQ(ns->processors(4), (std::vector<S>{S::INVERTED_PORT_PROCESSOR, S::NORTH_SOUTH_PORT_PREPROCESSOR}));
    EXPECT_EQ(ns->processors(9), std::vector<S>{S::NORTH_SOUTH_PORT_POSTPROCESSOR});
}

}  // namespace
}  // namespace kavel
