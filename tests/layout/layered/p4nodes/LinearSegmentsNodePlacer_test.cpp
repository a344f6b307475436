// Linear-segments placement: segments and their order, the unbalanced
// stacking, region merging, post-processing rooms, and the balancing loop's
// end under any thoroughness and under NaN coordinates.
#include "layout/layered/p4nodes/LinearSegmentsNodePlacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "layout/layered/driver/PhaseFactories.h"
#include "tests/layout/layered/p4nodes/PlacementFixtures.h"

namespace kavel {
namespace {

using namespace layered::options;
using layered::p4nodes::LinearSegmentsNodePlacer;
using testing::PlacementGraph;

// Exercises the linear-segments placer first step by step and then as a whole phase. The step
// tests call sortLinearSegments, store its result in the placer's linearSegments where a later
// step needs it, and then run stacking, region merging or post-processing on coordinates and
// deflections chosen by hand. The remaining tests call process and look at straight edges, node
// order and the state left behind. Node ids tie the steps together, since sorting gives the nodes
// of one segment a common id.
LNode* dummy(PlacementGraph& g, Layer* layer) {
    return g.node(layer, 2.0, NodeType::longEdge);
}

TEST(LinearSegmentsNodePlacerTest, DummyChainsFormOneSegmentAndStopAtNormalNodesAndTakenDummies) {
    PlacementGraph g;
    auto layers = g.layers(5);
    LNode* source = g.node(layers[0]);
    LNode* d1 = dummy(g, layers[1]);
    LNode* d2 = dummy(g, layers[2]);
    LNode* d3 = dummy(g, layers[3]);
    LNode* target = g.node(layers[4]);
    PlacementGraph::edge(source, d1);
    PlacementGraph::edge(d1, d2);
    PlacementGraph::edge(d2, d3);
    PlacementGraph::edge(d3, target);
    // A dummy whose only dummy successor lies in its own layer stops there.
    LNode* lone = dummy(g, layers[1]);
    LNode* sameLayer = dummy(g, layers[1]);
    PlacementGraph::edge(lone, sameLayer);

    LinearSegmentsNodePlacer placer;
    // The sorted segments are returned, so the test has to store them itself before it looks up
    // segments by node.
    placer.linearSegments = placer.sortLinearSegments(*g.graph);
    // The five are the source, the target, the chain of three dummies, and one segment for each of
    // the two dummies joined inside a layer.
    ASSERT_EQ(placer.linearSegments.size(), 5u);
    auto* chain = placer.segmentForNode(d1);
    EXPECT_EQ(chain->nodes, (std::vector<LNode*>{d1, d2, d3}));
    // Members of a segment share one id, while the normal nodes at both ends of the chain keep
    // segments of their own.
    EXPECT_EQ(d3->id, d1->id);
    EXPECT_NE(source->id, d1->id);
    EXPECT_NE(target->id, d1->id);
    EXPECT_EQ(placer.segmentForNode(lone)->nodes, std::vector<LNode*>{lone});
    EXPECT_EQ(chain->description().substr(0, 3), "ls[");

    // Every node carries its priorities, the smallest integer without edges.
    EXPECT_EQ(source->getProperty(LinearSegmentsNodePlacer::inputPrioKey()), std::numeric_limits<std::int64_t>::min());
    // The source has no incoming edge, hence the smallest integer above, but it has one outgoing
    // edge, whose priority is 0.
    EXPECT_EQ(source->getProperty(LinearSegmentsNodePlacer::outputPrioKey()), 0);

    // Balanced, the chain runs straight and the ends line up with it.
    BasicProgressMonitor monitor;
    // A second placer runs the full phase on the same graph, which still carries the ids set by
    // the sorting above.
    LinearSegmentsNodePlacer().process(*g.graph, monitor);
    EXPECT_EQ(d1->position().y, d2->position().y);
    EXPECT_EQ(d2->position().y, d3->position().y);
}

// Kept whole, segment A would have to come before B because of the first layer and after B because
// of the second, which is a cycle. Splitting B breaks it, so two chains yield three segments.
TEST(LinearSegmentsNodePlacerTest, ChainsWhoseOrderFlipsAreSplitAndOrderedWithoutCycle) {
    // A above B in the first layer, B above A in the second.
    PlacementGraph g;
    auto layers = g.layers(2);
    LNode* a0 = dummy(g, layers[0]);
    LNode* b0 = dummy(g, layers[0]);
    LNode* b1 = dummy(g, layers[1]);
    LNode* a1 = dummy(g, layers[1]);
    PlacementGraph::edge(a0, a1);
    PlacementGraph::edge(b0, b1);

    LinearSegmentsNodePlacer placer;
    auto segments = placer.sortLinearSegments(*g.graph);
    ASSERT_EQ(segments.size(), 3u);
    // B's second part goes first, then A whole, then the rest of B.
    EXPECT_EQ(segments[0]->nodes, std::vector<LNode*>{b1});
    EXPECT_EQ(segments[1]->nodes, (std::vector<LNode*>{a0, a1}));
    EXPECT_EQ(segments[2]->nodes, std::vector<LNode*>{b0});
    // The id of a node is the position of its segment in the returned list, so both parts of the
    // split chain must end up with different ids.
    EXPECT_EQ(b1->id, 0);
    EXPECT_EQ(a1->id, 1);
    EXPECT_EQ(b0->id, 2);
}

// The first node starts at the edge spacing of 5. The next one follows at 5 + 20 + 0 + 2 = 27,
// where 2 is its top margin, and the layer is filled up to 27 + 30 = 57. The second layer starts
// at 5 again, as nothing ties its node to the first layer.
TEST(LinearSegmentsNodePlacerTest, UnbalancedPlacementStacksSegmentsAndKeepsTheEdgeSpacingAtTheTop) {
    PlacementGraph g;  // no spacing table: in-layer spacing 0
    g.graph->setProperty(LayeredOptions::SPACING_EDGE_EDGE, 5.0);
    auto layers = g.layers(2);
    LNode* a = g.node(layers[0], 20.0);
    LNode* b = g.node(layers[0], 30.0);
    b->margin().top = 2.0;
    LNode* c = g.node(layers[1], 10.0);

    LinearSegmentsNodePlacer placer;
    placer.linearSegments = placer.sortLinearSegments(*g.graph);
    placer.createUnbalancedPlacement(*g.graph);
    EXPECT_EQ(a->position().y, 5.0);
    EXPECT_EQ(b->position().y, 27.0);
    EXPECT_EQ(c->position().y, 5.0);
    EXPECT_EQ(layers[0]->size().y, 57.0) << "the layer keeps its fill height";
}

TEST(LinearSegmentsNodePlacerTest, MergedRegionsAverageTheirDeflectionsByWeight) {
    struct Case {
        std::int64_t upperWeight, lowerWeight;
        double expected;
        std::int64_t weight;
    };
    // With weights 1 and 3 the merged deflection is (1 * 10 + 3 * -3) / 4 = 0.25. With both
    // weights 0 there is nothing to divide by, and the result equals the lower region's own -3.
    for (const Case& c : {Case{0, 0, -3.0, 0}, Case{1, 3, (10.0 - 9.0) / 4.0, 4}}) {
        PlacementGraph g;
        Layer* layer = g.layer();
        LNode* upper = g.node(layer);
        LNode* lower = g.node(layer);
        // No placement has run, so the positions are set by hand: a 20 high node at 0 and its
        // neighbour at 25 leave a gap of 5.
        upper->position().y = 0.0;
        lower->position().y = 25.0;
        LinearSegmentsNodePlacer placer;
        placer.linearSegments = placer.sortLinearSegments(*g.graph);
        auto* up = placer.segmentForNode(upper);
        auto* low = placer.segmentForNode(lower);
        up->deflection = 10.0;
        up->weight = c.upperWeight;
        low->deflection = -3.0;
        low->weight = c.lowerWeight;
        // 0 + 20 + 10 > 25 - 3: the moves would overlap, so they merge.
        EXPECT_TRUE(placer.mergeRegions(*g.graph));
        // The upper region is absorbed by the lower one, so the common deflection and weight are
        // read from the lower segment. Since both nodes now move by the same amount, a second pass
        // finds no overlap.
        EXPECT_EQ(up->region(), low);
        EXPECT_DOUBLE_EQ(low->deflection, c.expected);
        EXPECT_EQ(low->weight, c.weight);
        EXPECT_FALSE(placer.mergeRegions(*g.graph)) << "nothing left to merge";
    }
}

TEST(LinearSegmentsNodePlacerTest, PostProcessingMovesOnlyWithinTheRoom) {
    // n is alone in its layer at y 10: room above 10, below twice its y (20).
    struct Case {
        double offset;  // where the feeding port lies relative to n's port
        double expected;
    };
    // Both ports lie at the top of their nodes, so the offset is the move that would straighten
    // the edge. The bounds are exclusive: 15 fits into the room of 20 and -9 into the room of 10,
    // while exactly 20 or exactly -10 leaves the node at 10.
    for (const Case& c : {Case{15.0, 25.0}, Case{20.0, 10.0}, Case{30.0, 10.0}, Case{-9.0, 1.0}, Case{-10.0, 10.0}}) {
        PlacementGraph g;
        auto layers = g.layers(2);
        LNode* m = g.node(layers[0]);
        LNode* n = g.node(layers[1]);
        PlacementGraph::edge(m, n, 0.0, 0.0);
        LinearSegmentsNodePlacer placer;
        placer.linearSegments = placer.sortLinearSegments(*g.graph);
        m->position().y = 10.0 + c.offset;
        n->position().y = 10.0;
        // Only n's segment is post-processed.
        placer.linearSegments = {placer.segmentForNode(n)};
        placer.postProcess();
        EXPECT_EQ(n->position().y, c.expected) << c.offset;
    }
}

TEST(LinearSegmentsNodePlacerTest, PlacesRandomGraphsInOrderWithTheirSpacings) {
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        auto g = testing::randomLayeredGraph(seed, 6, 5, 18);
        // The seeds cycle through the thoroughness values 5, 10, 15 and 0, so the lower bound is
        // covered along with larger values.
        g.graph->setProperty(LayeredOptions::THOROUGHNESS, static_cast<int>(seed % 4) * 5);
        BasicProgressMonitor monitor;
        LinearSegmentsNodePlacer placer;
        placer.process(*g.graph, monitor);
        EXPECT_TRUE(testing::keepsOrder(*g.graph, true, 0.01)) << "seed " << seed;
        // After process the placer holds neither segments nor spacings, so nothing in it refers to
        // the finished graph any more.
        EXPECT_TRUE(placer.linearSegments.empty());
        EXPECT_FALSE(placer.spacings);
    }
}

TEST(LinearSegmentsNodePlacerTest, TwoConnectedNodesEndStraightAndNoDampeningMovesOnlyInPostProcessing) {
    for (double dampening : {1.0, 0.0}) {
        PlacementGraph g = PlacementGraph::withSpacings();
        g.graph->setProperty(LayeredOptions::NODE_PLACEMENT_LINEAR_SEGMENTS_DEFLECTION_DAMPENING, dampening);
        auto layers = g.layers(2);
        // This node only pushes the next one down, so that the two connected ports do not line up
        // from the start.
        g.node(layers[0]);
        LNode* a = g.node(layers[0], 40.0);
        LNode* b = g.node(layers[1]);
        // Stacked, a's port lies at 50 and b's at 35; b's room below is
        // twice its y (20), so post-processing alone can straighten the edge.
        LEdge* edge = PlacementGraph::edge(a, b, 0.0, 25.0);
        BasicProgressMonitor monitor;
        LinearSegmentsNodePlacer().process(*g.graph, monitor);
        EXPECT_TRUE(testing::isStraight(edge)) << dampening;
        EXPECT_EQ(a->position().y, 50.0);
        // The lower end of the edge has to move from 10 to 25, because 25 + 25 = 50 is the height
        // of the other port. The move of 15 is below the room of 20.
        EXPECT_EQ(b->position().y, 25.0);
        EXPECT_TRUE(testing::keepsOrder(*g.graph, true));
    }
}

TEST(LinearSegmentsNodePlacerTest, BalancingEndsUnderAnyThoroughnessAndUnderNaN) {
    struct Case {
        const char* name;
        Value thoroughness;
        bool nanMargin;
    };
    for (const Case& c :
         {Case{"no layers, huge thoroughness", Value::of(std::numeric_limits<int>::max()), false},
          Case{"huge thoroughness", Value::of(std::numeric_limits<std::int64_t>::max()), false},
          Case{"zero counts as one", Value::of(0), false}, Case{"negative counts as one", Value::of(-5), false},
          Case{"not a number counts as one", Value::of(std::string("deep")), false},
          Case{"NaN coordinates", Value(), true}}) {
        PlacementGraph g = PlacementGraph::withSpacings();
        // A Value of kind None means the property is left unset, so the NaN case runs with the
        // default thoroughness.
        if (c.thoroughness.kind() != ValueKind::None)
            g.graph->setProperty(LayeredOptions::THOROUGHNESS, c.thoroughness);
        // The name also selects the graph: this exact text leaves it without layers. Whoever
        // rewords the case must change both places.
        if (std::string(c.name) != "no layers, huge thoroughness") {
            auto layers = g.layers(3);
            LNode* a = g.node(layers[0]);
            g.node(layers[1]);  // a node without edges
            LNode* b = g.node(layers[1]);
            LNode* d = g.node(layers[2]);
            PlacementGraph::edge(a, b, 5.0, 12.0);
            PlacementGraph::edge(b, d, 3.0, 17.0);
            if (c.nanMargin) a->margin().top = std::numeric_limits<double>::quiet_NaN();
        }
        BasicProgressMonitor monitor;
        LinearSegmentsNodePlacer().process(*g.graph, monitor);
        // Comparisons with NaN are false, so order cannot be checked there. For that case the test
        // is that process returns at all.
        if (!c.nanMargin) {
            EXPECT_TRUE(testing::keepsOrder(*g.graph, true, 0.01)) << c.name;
        }
    }
}

TEST(LinearSegmentsNodePlacerTest, FactoryAndProcessors) {
    auto phase = layered::create(NodePlacementStrategy::LINEAR_SEGMENTS);
    ASSERT_NE(dynamic_cast<LinearSegmentsNodePlacer*>(phase.get()), nullptr);
    PlacementGraph g;
    EXPECT_FALSE(phase->getLayoutProcessorConfiguration(*g.graph));
    g.graph->setProperty(InternalProperties::GRAPH_PROPERTIES,
                         EnumSet<GraphProperties>{GraphProperties::EXTERNAL_PORTS});
    auto config = phase->getLayoutProcessorConfiguration(*g.graph);
    ASSERT_TRUE(config);
    // The test counts the processors in the slot and does not look at which one it is.
    EXPECT_EQ(config->processors(8).size(), 1u);
}

}  // namespace
}  // namespace kavel
