// Layer and position ids for interactive layouts, the measures and cut
// indices of graph wrapping, and the processors whose work is empty.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "layout/core/ProgressMonitor.h"
#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/driver/PhaseFactories.h"
#include "layout/layered/intermediate/ConstraintsPostprocessor.h"
#include "layout/layered/intermediate/IntermediateProcessorStrategy.h"
#include "layout/layered/intermediate/wrapping/ARDCutIndexHeuristic.h"
#include "layout/layered/intermediate/wrapping/GraphStats.h"
#include "layout/layered/intermediate/wrapping/ICutIndexCalculator.h"
#include "layout/layered/intermediate/wrapping/MSDCutIndexHeuristic.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "tests/layout/layered/LayeredTestGraph.h"

namespace kavel {
namespace {

using layered::intermediate::ConstraintsPostprocessor;
using layered::intermediate::IntermediateProcessorStrategy;
using layered::intermediate::wrapping::ARDCutIndexHeuristic;
using layered::intermediate::wrapping::GraphStats;
using layered::intermediate::wrapping::ICutIndexCalculator;
using layered::intermediate::wrapping::MSDCutIndexHeuristic;
using layered::options::InternalProperties;
using layered::options::LayeredOptions;
using Cuts = std::vector<std::int64_t>;

// Numbers count real nodes only. Layer 0 holds a, x and b, and since x is a dummy, b gets position
// 1 and not 2. Layer 1 holds only a label dummy, so c in the third layer gets layer id 1.
TEST(ConstraintsPostprocessorTest, RealNodesGetTheirLayerAndPosition) {
    testing::LayeredTestGraph g;
    Layer* l0 = g.layer();
    Layer* l1 = g.layer();
    Layer* l2 = g.layer();
    LNode* a = g.node(l0);
    LNode* x = g.node(l0);
    LNode* b = g.node(l0);
    LNode* y = g.node(l1);
    LNode* c = g.node(l2);
    x->setType(NodeType::longEdge);
    y->setType(NodeType::label);
    // An id left from before must be replaced by the computed one, so c has to end with 1 and not
    // 7.
    c->setProperty(LayeredOptions::LAYERING_LAYER_ID, 7);
    BasicProgressMonitor monitor;
    ConstraintsPostprocessor().process(*g.graph, monitor);
    EXPECT_EQ(monitor.taskName(), "Constraints Postprocessor");
    auto ids = [](const LNode* n) {
        return std::pair{n->typedValue(LayeredOptions::LAYERING_LAYER_ID),
                         n->typedValue(LayeredOptions::CROSSING_MINIMIZATION_POSITION_ID)};
    };
    EXPECT_EQ(ids(a), std::pair(std::optional(0), std::optional(0)));
    EXPECT_EQ(ids(b), std::pair(std::optional(0), std::optional(1)));
    // The dummies' layer uses up no number.
    EXPECT_EQ(ids(c), std::pair(std::optional(1), std::optional(0)));
    // Dummies are passed over entirely: they get no id at all, not even a default one.
    EXPECT_FALSE(x->containsProperty(LayeredOptions::LAYERING_LAYER_ID));
    EXPECT_FALSE(y->containsProperty(LayeredOptions::LAYERING_LAYER_ID));
}

// Layers of single nodes of the given widths and heights.
testing::LayeredTestGraph layersOf(const std::vector<std::pair<double, double>>& sizes) {
    testing::LayeredTestGraph g;
    // Each pair makes a new layer, so the layer order follows the list and a layer's size depends
    // on a single node.
    for (auto [width, height] : sizes) g.node(g.layer(), 0, width, height);
    return g;
}

TEST(GraphStatsTest, MeasuresLayersAndRows) {
    testing::LayeredTestGraph g;
    Layer* two = g.layer();
    g.node(two, 0, 30, 10);
    g.node(two, 0, 50, 20);
    g.layer();
    GraphStats stats(*g.graph);
    EXPECT_DOUBLE_EQ(stats.dar(), 1.6);
    // The width comes from the widest node and takes the spacing once, while the height adds up
    // the nodes and takes the spacing once for each.
    EXPECT_DOUBLE_EQ(stats.widthOfLayer(*two), 70);   // 50 + the default spacing
    EXPECT_DOUBLE_EQ(stats.heightOfLayer(*two), 70);  // 10 + 20 + 2 x 20
    // An empty layer measures 0 in both directions, with no spacing added.
    EXPECT_DOUBLE_EQ(stats.widthOfLayer(*g.graph->layers()[1]), 0);
    EXPECT_DOUBLE_EQ(stats.heightOfLayer(*g.graph->layers()[1]), 0);

    g.graph->setProperty(LayeredOptions::DIRECTION, Direction::DOWN);
    g.graph->setProperty(LayeredOptions::ASPECT_RATIO, 2.0);
    g.graph->setProperty(LayeredOptions::WRAPPING_CORRECTION_FACTOR, 1.0);
    // A downward layout swaps the axes, so a wanted ratio of 2 becomes 1 / 2. The correction
    // factor of 1 leaves that value as it is.
    EXPECT_DOUBLE_EQ(GraphStats(*g.graph).dar(), 0.5);

    auto four = layersOf({{10, 5}, {20, 15}, {30, 25}, {40, 10}});
    four.graph->setProperty(LayeredOptions::SPACING_NODE_NODE_BETWEEN_LAYERS, 0.0);
    four.graph->setProperty(LayeredOptions::SPACING_NODE_NODE, 0.0);
    GraphStats rows(*four.graph);
    // Without cuts the width is that of all layers in one row, here 10 + 20 + 30 + 40 = 100, but
    // the height is reported as 0 and not as the tallest layer's 25.
    EXPECT_DOUBLE_EQ(rows.rowsWidth({}), rows.totalLayerWidth());
    EXPECT_DOUBLE_EQ(rows.rowsHeight({}), 0);
    // A cut at 2 starts a new row with layer 2. The rows are then 10 + 20 = 30 and 30 + 40 = 70
    // wide, and the wider one counts.
    EXPECT_DOUBLE_EQ(rows.rowsWidth({2}), 70);
    // Each row is as high as its tallest layer, and the rows are stacked: 15 for layers 0 and 1,
    // 25 for layers 2 and 3.
    EXPECT_DOUBLE_EQ(rows.rowsHeight({2}), 15 + 25);
}

TEST(GraphStatsTest, CutsAreAllowedWhereOneNodeFeedsOneNode) {
    testing::LayeredTestGraph g;
    std::vector<Layer*> layers;
    for (int i = 0; i < 5; ++i) layers.push_back(g.layer());
    LNode* a = g.node(layers[0]);
    LNode* b = g.node(layers[1]);
    LNode* c = g.node(layers[1]);
    LNode* d = g.node(layers[2]);
    LNode* e = g.node(layers[3]);
    LNode* f = g.node(layers[3]);
    LNode* h = g.node(layers[4]);
    auto edge = [&](LNode* from, LNode* to) { g.edge(g.port(from, PortSide::EAST), g.port(to, PortSide::WEST)); };
    edge(a, b);
    edge(a, c);  // two receiving nodes in layer 1
    edge(b, d);
    edge(c, d);  // two sending nodes into layer 2
    edge(d, e);
    edge(e, h);  // layer 4: one from one
    (void)f;
    // Entry i tells whether a row may start at layer i. Layer 0 has nothing before it to cut from.
    // Node f has no edges, so sharing layer 3 with e does not forbid the cuts at 3 and 4.
    EXPECT_EQ(GraphStats(*g.graph).cutsAllowedList(), (std::vector<bool>{false, false, false, true, true}));

    // A list of forbidden indices replaces the edge rule.
    g.graph->setProperty(LayeredOptions::WRAPPING_VALIDIFY_FORBIDDEN_INDICES,
                         Value::of(nlohmann::json::array({0, 2, 7})));
    GraphStats forbidden(*g.graph);
    // Index 1 is now allowed although two nodes receive edges there, and 7 has no effect because
    // the graph has only five layers.
    EXPECT_EQ(forbidden.cutsAllowedList(), (std::vector<bool>{false, true, false, true, true}));
    EXPECT_TRUE(forbidden.isCutAllowedAt(1));
    // An index past the last layer answers false instead of reading beyond the list.
    EXPECT_FALSE(forbidden.isCutAllowedAt(99));
    g.graph->setProperty(LayeredOptions::WRAPPING_VALIDIFY_FORBIDDEN_INDICES, Value::text("no list"));
    // A value that is not a list forbids the cut at each of the five layers; it does not bring
    // back the edge rule.
    EXPECT_EQ(GraphStats(*g.graph).cutsAllowedList(), std::vector<bool>(5, false));
}

TEST(CutIndexCalculatorTest, AspectRatioManualAndGreedyRows) {
    // Ten layers 80 wide in all (spacing included), 50 high, ratio 1: four rows.
    std::vector<std::pair<double, double>> sizes(10, {60, 50});
    auto g = layersOf(sizes);
    g.graph->setProperty(LayeredOptions::ASPECT_RATIO, 1.0);
    GraphStats stats(*g.graph);
    // Without this the default spacing would be added to the layer height, and the round numbers
    // below would not hold.
    stats.inLayerSpacing = 0;
    ASSERT_DOUBLE_EQ(stats.totalLayerWidth(), 800);
    ASSERT_DOUBLE_EQ(stats.maxLayerHeight(), 50);
    // Four rows of 800 / 4 = 200 in width and 4 x 50 = 200 in height give the wanted ratio of 1.
    EXPECT_EQ(ARDCutIndexHeuristic::rowCount(stats), 4);
    ARDCutIndexHeuristic ard;
    // Ten layers in four rows make 2.5 layers a row, so the ideal cuts are 2.5, 5 and 7.5, and the
    // halves go up to 3 and 8.
    EXPECT_EQ(ard.cutIndices(*g.graph, stats), (Cuts{3, 5, 8}));

    // Greedy rows with as many cuts: each row reaches the quarter width
    // (200) after three layers.
    MSDCutIndexHeuristic msd;
    // Two layers are only 160 wide and a third brings the row to 240. The last row is left with
    // the single layer 9.
    EXPECT_EQ(msd.cutIndices(*g.graph, stats), (Cuts{3, 6, 9}));

    // One row: no cuts.
    auto wide = layersOf({{10, 500}, {10, 500}});
    GraphStats tall(*wide.graph);
    // The layers are 2 x (10 + 20) = 60 wide in all but at least 500 high, so the count comes out
    // as 0 and not 1. Both heuristics must take that as no cuts.
    EXPECT_EQ(ARDCutIndexHeuristic::rowCount(tall), 0);
    EXPECT_TRUE(ard.cutIndices(*wide.graph, tall).empty());
    EXPECT_TRUE(msd.cutIndices(*wide.graph, tall).empty());
    // No layers and no height: no rows, no failure.
    testing::LayeredTestGraph empty;
    GraphStats none(*empty.graph);
    EXPECT_EQ(ARDCutIndexHeuristic::rowCount(none), 0);
    EXPECT_TRUE(msd.cutIndices(*empty.graph, none).empty());

    ICutIndexCalculator::ManualCutIndexCalculator manual;
    g.graph->setProperty(LayeredOptions::WRAPPING_CUTTING_CUTS, Value::of(nlohmann::json::array({4, 2})));
    // Manual cuts come back in the order given, without sorting.
    EXPECT_EQ(manual.cutIndices(*g.graph, stats), (Cuts{4, 2}));
    g.graph->setProperty(LayeredOptions::WRAPPING_CUTTING_CUTS, Value::of(nlohmann::json::array({4, "x"})));
    // One entry that is not a number discards the whole list, so the valid 4 is not kept either.
    EXPECT_TRUE(manual.cutIndices(*g.graph, stats).empty());
}

TEST(InactiveProcessorsTest, RunningOneChangesNothing) {
    using S = IntermediateProcessorStrategy;
    for (S strategy :
         {S::PARTITION_PREPROCESSOR, S::PARTITION_MIDPROCESSOR, S::PARTITION_POSTPROCESSOR, S::NODE_PROMOTION,
          S::SEMI_INTERACTIVE_CROSSMIN_PROCESSOR, S::BREAKING_POINT_INSERTER, S::BREAKING_POINT_PROCESSOR,
          S::BREAKING_POINT_REMOVER, S::ALTERNATING_LAYER_UNZIPPER, S::SINGLE_EDGE_GRAPH_WRAPPER}) {
        // The trace names the strategy in a failure message, which would otherwise not show which
        // round of the loop failed.
        SCOPED_TRACE(std::string(enumName(strategy)));
        // A new graph for each strategy keeps a change made by one from showing up in the checks
        // of the next.
        testing::LayeredTestGraph g;
        Layer* layer = g.layer();
        LNode* a = g.node(layer);
        LNode* b = g.node(layer);
        LEdge* e = g.edge(g.port(a, PortSide::EAST), g.port(b, PortSide::WEST));
        BasicProgressMonitor monitor;
        layered::create(strategy)->process(*g.graph, monitor);
        // The monitor must be left without a task name, unlike with the constraints postprocessor,
        // which names its task.
        EXPECT_EQ(monitor.taskName(), "");
        EXPECT_EQ(layer->nodes(), (std::vector<LNode*>{a, b}));
        EXPECT_EQ(e->sourceNode(), a);
        // Having no property map at all is stricter than lacking one property: a single value
        // written to the node or the graph would be noticed.
        EXPECT_FALSE(a->hasPropertyMap());
        EXPECT_FALSE(g.graph->hasPropertyMap());
    }
}

}  // namespace
}  // namespace kavel
