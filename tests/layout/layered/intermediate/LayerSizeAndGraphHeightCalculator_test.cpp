// Layer sizes from node extents and margins; the graph's height and offset.
#include <gtest/gtest.h>

#include "layout/core/ProgressMonitor.h"
#include "layout/layered/intermediate/LayerSizeAndGraphHeightCalculator.h"
#include "layout/layered/options/LayeredOptions.h"
#include "tests/layout/layered/LayeredTestGraph.h"

namespace kavel {
namespace {

using layered::intermediate::LayerSizeAndGraphHeightCalculator;
using layered::options::LayeredOptions;

// Places nodes at chosen heights, runs the calculator and compares layer sizes, graph height and
// vertical offset with values worked out by hand. The height spans from the topmost to the lowest
// extent including margins, and the offset is the negated top.
void run(LGraph& graph) {
    BasicProgressMonitor monitor;
    LayerSizeAndGraphHeightCalculator().process(graph, monitor);
    EXPECT_EQ(monitor.taskName(), "Layer size calculation");
    EXPECT_TRUE(monitor.isClosed());
}

TEST(LayerSizeAndGraphHeightCalculatorTest, EmptyGraphsAndLayersHaveNoHeight) {
    testing::LayeredTestGraph g;
    g.graph->offset().y = 3;
    run(*g.graph);
    EXPECT_EQ(g.graph->size().y, 0);
    Layer* empty = g.layer(50);
    // A leftover height must be overwritten with 0, while the graph's offset of 3 stays, as no
    // node sets a top.
    empty->size().y = 9;
    run(*g.graph);
    EXPECT_EQ(empty->size(), KVector(0, 0));
    EXPECT_EQ(g.graph->size().y, 0);
    EXPECT_EQ(g.graph->offset().y, 3);
}

TEST(LayerSizeAndGraphHeightCalculatorTest, MarginsWidenAndHeightenALayer) {
    testing::LayeredTestGraph g;
    Layer* layer = g.layer();
    LNode* a = g.node(layer, 10, 40, 20);
    a->margin().top = 5;
    a->margin().bottom = 3;
    a->margin().left = 2;
    a->margin().right = 4;
    g.node(layer, 50, 30, 10);
    run(*g.graph);
    // The width is 2 + 40 + 4 = 46. The top is 10 - 5 = 5 and the bottom 50 + 10 = 60, which gives
    // 55.
    EXPECT_EQ(layer->size(), KVector(46, 55));
    EXPECT_EQ(g.graph->size().y, 55);
    EXPECT_EQ(g.graph->offset().y, -5);
}

TEST(LayerSizeAndGraphHeightCalculatorTest, TheTopmostLayerDecidesTheOffset) {
    testing::LayeredTestGraph g;
    g.node(g.layer(), 20, 10, 10);
    g.node(g.layer(), -10, 10, 10);
    run(*g.graph);
    // The second layer starts at -10, so the offset is 10; the first ends at 30, so the height is
    // 40.
    EXPECT_EQ(g.graph->offset().y, 10);
    EXPECT_EQ(g.graph->size().y, 40);
}

TEST(LayerSizeAndGraphHeightCalculatorTest, PortsSurroundingWidensExternalPortLayers) {
    testing::LayeredTestGraph g;
    Layer* layer = g.layer();
    LNode* port = g.node(layer, 0, 10, 10);
    port->setType(NodeType::externalPort);
    g.node(layer, 30, 10, 10);
    VazMargin margin;
    margin.top = 12;
    margin.bottom = 7;
    g.graph->setProperty(LayeredOptions::SPACING_PORTS_SURROUNDING, margin);
    run(*g.graph);
    // Only the first node is a port dummy: the top moves, the bottom does not.
    EXPECT_EQ(layer->size().y, 52);
    EXPECT_EQ(g.graph->offset().y, 12);
}

}  // namespace
}  // namespace kavel
