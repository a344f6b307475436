// Centre labels on label dummies: insertion sizes the dummy and splits the
// edge, the switcher moves the dummy along its edge to the layer a strategy
// picks, the side selector decides above, below or inline and moves the
// dummy's ports, and removal places the labels and joins the edge again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/core/ProgressMonitor.h"
#include "layout/layered/labels/LabelDummyInserter.h"
#include "layout/layered/labels/LabelDummyRemover.h"
#include "layout/layered/labels/LabelDummySwitcher.h"
#include "layout/layered/labels/LabelManagementProcessor.h"
#include "layout/layered/labels/LabelSideSelector.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "tests/layout/layered/LayeredTestGraph.h"

namespace kavel {
namespace {

using layered::intermediate::LabelDummyInserter;
using layered::intermediate::LabelDummyRemover;
using layered::intermediate::LabelDummySwitcher;
using layered::intermediate::LabelManagementProcessor;
using layered::intermediate::LabelSideSelector;
using layered::options::CenterEdgeLabelPlacementStrategy;
using layered::options::EdgeLabelSideSelection;
using layered::options::InternalProperties;
using layered::options::LayeredOptions;
using Strategy = CenterEdgeLabelPlacementStrategy;

// Builds a new processor for every call, so consecutive steps in a test can hand results on
// through the graph alone, not through state kept in a processor.
template <class P>
void run(LGraph& graph) {
    BasicProgressMonitor monitor;
    P().process(graph, monitor);
}

// Two layerless nodes and an edge a -> b, to be labelled.
struct LabelledEdge {
    // Has to stay the first member: the initialisers of the nodes, ports and edge below call into
    // it, and members are initialised in the order of their declaration.
    testing::LayeredTestGraph g;
    LNode* a = g.node(nullptr);
    LNode* b = g.node(nullptr);
    LPort* out = g.port(a, PortSide::EAST, 10);
    LPort* in = g.port(b, PortSide::WEST, 10);
    LEdge* edge = g.edge(out, in);

    // Labels go to the fixture's edge unless another one is passed in. The order of the calls is
    // the order in the edge's label list, which several tests compare.
    LLabel* label(double width, double height, EdgeLabelPlacement placement = EdgeLabelPlacement::center,
                  LEdge* on = nullptr) {
        LLabel* l = LLabel::create(g.arena(), "l" + std::to_string(g.arena().elementCount()));
        l->size().set(width, height);
        l->setProperty(LayeredOptions::EDGE_LABELS_PLACEMENT, placement);
        (on ? on : edge)->labels().push_back(l);
        return l;
    }
    // Runs the inserter; answers the new dummies.
    std::vector<LNode*> insert() {
        // The new dummies are found by position: whatever follows the nodes counted here is taken
        // to be new. This relies on the inserter appending to the layerless list and leaving the
        // nodes already in it in place.
        const std::size_t before = g.graph->layerlessNodes().size();
        run<LabelDummyInserter>(*g.graph);
        auto& nodes = g.graph->layerlessNodes();
        return {nodes.begin() + static_cast<std::ptrdiff_t>(before), nodes.end()};
    }
    // a, the dummies and b in three layers, the dummies at the position.
    void layer(const std::vector<LNode*>& dummies, KVector position) {
        // Stands between insertion and removal in the tests: the inserter works on layerless
        // nodes, while the remover is run on dummies that sit in layers. All dummies passed in
        // share one layer and one position.
        Layer* first = g.layer();
        Layer* middle = g.layer();
        Layer* last = g.layer();
        a->setLayer(first);
        for (LNode* dummy : dummies) {
            dummy->setLayer(middle);
            dummy->position() = position;
        }
        b->setLayer(last);
        // The nodes now belong to layers, so the layerless list is emptied to keep them from being
        // listed in both places.
        g.graph->layerlessNodes().clear();
    }
};

// Horizontal layouts stack the labels: the width is the larger one, 30, and a label spacing of 3
// raises the height from 26 to 29. Vertical layouts line them up: the width is 30 + 20 plus the
// spacing, so 50 or 53, and the height is the taller label plus thickness and gap, 12 + 1 + 2 =
// 15.
TEST(LabelDummyInserter, SizesTheDummyFromItsLabels) {
    struct Case {
        bool vertical;
        double labelSpacing;
        KVector size;
    };
    // Labels (30, 10) and (20, 12), thickness 1, label-edge spacing 2.
    for (const Case& c :
         {Case{false, 0, {30, 26}}, Case{true, 0, {50, 15}}, Case{false, 3, {30, 29}}, Case{true, 3, {53, 15}}}) {
        SCOPED_TRACE(std::string(c.vertical ? "vertical" : "horizontal") + " ll " + std::to_string(c.labelSpacing));
        LabelledEdge e;
        if (c.vertical) e.g.graph->setProperty(LayeredOptions::DIRECTION, Direction::DOWN);
        e.g.graph->setProperty(LayeredOptions::SPACING_LABEL_LABEL, c.labelSpacing);
        e.label(30, 10);
        e.label(20, 12);
        const auto dummies = e.insert();
        ASSERT_EQ(dummies.size(), 1u);
        EXPECT_EQ(dummies[0]->size(), c.size);
        for (LPort* port : dummies[0]->ports()) EXPECT_EQ(port->position(), KVector(0, 0));
    }
}

TEST(LabelDummyInserter, PortsSitAtHalfTheThicknessAndNegativeThicknessBecomesZero) {
    for (double thickness : {5.0, -3.0}) {
        LabelledEdge e;
        e.edge->setProperty(LayeredOptions::EDGE_THICKNESS, thickness);
        e.label(30, 10);
        LNode* dummy = e.insert().at(0);
        // Half the thickness is rounded down: 5 gives 2, and the thickness of 1 in the size test
        // gives 0. For -3 the zero is also written back to the edge's property, which the check
        // below reads.
        const double expected = thickness > 0 ? 2 : 0;
        for (LPort* port : dummy->ports()) EXPECT_EQ(port->position().y, expected) << thickness;
        if (thickness < 0) {
            EXPECT_EQ(e.edge->getProperty(LayeredOptions::EDGE_THICKNESS), 0.0);
        }
    }
}

// The four labels are added with end and centre labels mixed, so the test shows that the centre
// labels keep their order when they move to the dummy and that the two end labels part with the
// halves of the edge.
TEST(LabelDummyInserter, StandsInForTheCentreLabelsOnTheSplitEdge) {
    LabelledEdge e;
    // A node without edges, third in the layerless list after a and b. It shows that the dummy is
    // appended behind nodes that have nothing to do with the labelled edge.
    LNode* other = e.g.node(nullptr);
    LLabel* tail = e.label(10, 5, EdgeLabelPlacement::tail);
    LLabel* first = e.label(30, 10);
    LLabel* head = e.label(10, 5, EdgeLabelPlacement::head);
    LLabel* second = e.label(20, 12);
    LNode* dummy = e.insert().at(0);

    EXPECT_EQ(e.g.graph->layerlessNodes().back(), dummy) << "after the nodes already there";
    EXPECT_EQ(e.g.graph->layerlessNodes()[2], other);
    EXPECT_EQ(dummy->getType(), NodeType::label);
    EXPECT_EQ(dummy->getProperty(InternalProperties::ORIGIN), e.edge);
    EXPECT_EQ(dummy->getProperty(InternalProperties::REPRESENTED_LABELS), (std::vector<LLabel*>{first, second}));
    EXPECT_EQ(dummy->getProperty(LayeredOptions::PORT_CONSTRAINTS), PortConstraints::fixedPos);
    EXPECT_EQ(dummy->getProperty(InternalProperties::LONG_EDGE_SOURCE), e.out);
    EXPECT_EQ(dummy->getProperty(InternalProperties::LONG_EDGE_TARGET), e.in);
    // The edge now ends at the dummy; a new edge runs on to b with the head
    // label.
    ASSERT_EQ(dummy->ports().size(), 2u);
    // The original edge object lives on as the first half, which is why the dummy's origin can
    // still point to it. The dummy's first port takes the incoming half and its second port the
    // outgoing one.
    EXPECT_EQ(e.edge->getTarget(), dummy->ports()[0]);
    EXPECT_EQ(dummy->ports()[0]->getSide(), PortSide::WEST);
    ASSERT_EQ(dummy->ports()[1]->outgoingEdges().size(), 1u);
    LEdge* rest = dummy->ports()[1]->outgoingEdges()[0];
    EXPECT_EQ(rest->getTarget(), e.in);
    EXPECT_EQ(e.edge->labels(), (std::vector<LLabel*>{tail}));
    EXPECT_EQ(rest->labels(), (std::vector<LLabel*>{head}));
}

// The loop runs from a back to a and does carry a centre label, so what keeps it from getting a
// dummy is that both its ends are on one node. Labels and target must be just as they were before.
TEST(LabelDummyInserter, EndLabelsAndSelfLoopsGetNoDummy) {
    LabelledEdge e;
    e.label(10, 5, EdgeLabelPlacement::head);
    e.label(10, 5, EdgeLabelPlacement::tail);
    LEdge* loop = e.g.edge(e.out, e.g.port(e.a, PortSide::WEST));
    e.label(10, 5, EdgeLabelPlacement::center, loop);
    EXPECT_TRUE(e.insert().empty());
    EXPECT_EQ(e.edge->labels().size(), 2u);
    EXPECT_EQ(loop->labels().size(), 1u);
    EXPECT_EQ(e.edge->getTarget(), e.in);
}

// Above, the labels start at the dummy's top: y 40, then 40 + 10 = 50. Below, thickness 1 and gap
// 2 come first: 43, then 53. The 20-wide label is centred in the 30-wide dummy, so its x is 100 +
// (30 - 20) / 2 = 105.
TEST(LabelDummyRemover, PlacesStackedLabelsAboveOrBelowTheEdgeAndJoinsIt) {
    for (bool below : {false, true}) {
        SCOPED_TRACE(below ? "below" : "above");
        LabelledEdge e;
        LLabel* tail = e.label(5, 5, EdgeLabelPlacement::tail);
        LLabel* first = e.label(30, 10);
        LLabel* second = e.label(20, 12);
        LLabel* head = e.label(5, 5, EdgeLabelPlacement::head);
        LNode* dummy = e.insert().at(0);
        ASSERT_EQ(dummy->size(), KVector(30, 26));
        e.layer({dummy}, {100, 40});
        // The side is set just for the lower case; a dummy without one has its labels placed as
        // above the edge.
        if (below) dummy->setProperty(InternalProperties::LABEL_SIDE, LabelSide::BELOW);
        run<LabelDummyRemover>(*e.g.graph);

        EXPECT_EQ(first->position(), below ? KVector(100, 43) : KVector(100, 40));
        EXPECT_EQ(second->position(), below ? KVector(105, 53) : KVector(105, 50));
        EXPECT_TRUE(e.g.graph->layers()[1]->nodes().empty());
        EXPECT_EQ(e.edge->getTarget(), e.in);
        EXPECT_EQ(e.in->incomingEdges(), (std::vector<LEdge*>{e.edge}));
        // Joining restores one list in order along the edge: the first half's tail label, then the
        // labels the dummy stood for, then the head label from the second half.
        EXPECT_EQ(e.edge->labels(), (std::vector<LLabel*>{tail, first, second, head}));
        EXPECT_TRUE(e.edge->bendPoints().empty()) << "orthogonal routes gain no bend point";
    }
}

// The labels fill the 50-wide dummy from x 100 without a gap. Going down, the second starts at 100
// + 30 = 130. Going up, the order is turned round, so the second label comes first and the first
// one starts at 100 + 20 = 120. In both cases the 10-high label sits 2 lower than the 12-high one.
TEST(LabelDummyRemover, VerticalLayoutsPlaceLabelsSideBySideReversedGoingUp) {
    for (Direction direction : {Direction::DOWN, Direction::UP}) {
        LabelledEdge e;
        e.g.graph->setProperty(LayeredOptions::DIRECTION, direction);
        LLabel* first = e.label(30, 10);
        LLabel* second = e.label(20, 12);
        LNode* dummy = e.insert().at(0);
        ASSERT_EQ(dummy->size(), KVector(50, 15));
        e.layer({dummy}, {100, 40});
        run<LabelDummyRemover>(*e.g.graph);
        // Above the edge: bottom-aligned in the 12 units above the gap.
        if (direction == Direction::DOWN) {
            EXPECT_EQ(first->position(), KVector(100, 42));
            EXPECT_EQ(second->position(), KVector(130, 40));
        } else {
            EXPECT_EQ(second->position(), KVector(100, 40));
            EXPECT_EQ(first->position(), KVector(120, 42));
        }
    }
}

// Both dummies are neighbours in one layer, so the removal of the first must not make the pass
// over the layer skip the second. They also share the position (100, 40), and their ports sit at
// (0, 0), so both edges expect the same bend point.
TEST(LabelDummyRemover, NeighbouringDummiesGoAndPolylineRoutesKeepABendAtEach) {
    LabelledEdge e;
    e.g.graph->setProperty(LayeredOptions::EDGE_ROUTING, EdgeRouting::POLYLINE);
    LEdge* second = e.g.edge(e.g.port(e.a, PortSide::EAST, 15), e.g.port(e.b, PortSide::WEST, 15));
    e.label(30, 10);
    e.label(20, 12, EdgeLabelPlacement::center, second);
    const auto dummies = e.insert();
    ASSERT_EQ(dummies.size(), 2u);
    e.layer(dummies, {100, 40});
    run<LabelDummyRemover>(*e.g.graph);
    EXPECT_TRUE(e.g.graph->layers()[1]->nodes().empty());
    for (LEdge* edge : {e.edge, second}) {
        EXPECT_EQ(edge->getTarget()->getNode(), e.b);
        ASSERT_EQ(edge->bendPoints().size(), 1u);
        EXPECT_EQ(edge->bendPoints().elements()[0], KVector(100, 40)) << "at the dummy's input port";
    }
}

// Layers 0 ... 9; chains of dummies run across some of them.
struct Layers {
    testing::LayeredTestGraph g;
    std::vector<Layer*> layers;
    Layers() {
        // Layers are added in rising order, so an index into this vector equals the layer's index
        // in the graph, and tests can compare plain numbers with layerOf.
        for (int i = 0; i < 10; ++i) layers.push_back(g.layer());
    }
    // A normal node of the width in the layer, without edges.
    void widen(int layer, double width) { g.node(layers[static_cast<std::size_t>(layer)], 0, width, 10); }
    // An edge from a node in layer first - 1 through dummies in layers
    // first ... last (the label dummy in layer labelAt) to a node in layer
    // last + 1.
    struct Chain {
        LNode* source;
        LNode* label;
        LNode* target;
    };
    // Needs first to be at least 1 and last at most 8, as the source and target take the layers
    // just outside the span and there are ten in all. labelAt has to lie within first ... last;
    // otherwise no label dummy is made and the label pointer stays null.
    Chain chain(int first, int last, int labelAt, double width = 30, bool reversed = false) {
        Chain c{};
        c.source = g.node(layers[static_cast<std::size_t>(first - 1)]);
        LPort* out = g.port(c.source, PortSide::EAST);
        for (int l = first; l <= last; ++l) {
            LNode* dummy = g.node(layers[static_cast<std::size_t>(l)], 0, 0, 1);
            dummy->setType(l == labelAt ? NodeType::label : NodeType::longEdge);
            // out holds the east port of the node made last, so each round ties the new dummy to
            // its predecessor, and the edge to the target after the loop closes the chain. Every
            // piece gets the same reversed mark, because together they stand for one edge.
            LEdge* edge = g.edge(out, g.port(dummy, PortSide::WEST));
            edge->setProperty(InternalProperties::REVERSED, reversed);
            out = g.port(dummy, PortSide::EAST);
            if (l == labelAt) {
                c.label = dummy;
                // Long-edge dummies keep width 0; the label dummy alone gets a width, which the
                // width-based strategies compare with the layers. Its label has no strategy of its
                // own, so the graph's applies unless a test replaces the label list.
                dummy->size().x = width;
                LLabel* label = LLabel::create(g.arena(), "label");
                dummy->setProperty(InternalProperties::REPRESENTED_LABELS, std::vector<LLabel*>{label});
            }
        }
        c.target = g.node(layers[static_cast<std::size_t>(last + 1)]);
        g.edge(out, g.port(c.target, PortSide::WEST))->setProperty(InternalProperties::REVERSED, reversed);
        return c;
    }
    int layerOf(const LNode* node) const { return node->getLayer()->getIndex(); }
    // The chain still runs from source to target, one node per layer.
    void expectWhole(const Chain& c) const {
        // Follows the one outgoing edge of each node and expects the layer index to grow by
        // exactly one per step. Since the switcher exchanges two nodes and has to reconnect their
        // edges, a missing, doubled or crossed connection shows up here.
        const LNode* node = c.source;
        int layer = layerOf(node);
        while (node != c.target) {
            const auto edges = node->getOutgoingEdges();
            // A failed assertion here leaves just this helper, not the calling test. The return
            // matters because the next line reads the first edge.
            ASSERT_EQ(edges.size(), 1u);
            node = edges[0]->getTarget()->getNode();
            EXPECT_EQ(layerOf(node), ++layer);
        }
    }
};

TEST(LabelDummySwitcher, StrategiesThatIgnoreWidthsPickTheirLayer) {
    struct Case {
        Strategy strategy;
        int first, last;
        bool reversed;
        int layer;
        std::optional<Alignment> alignment;
    };
    // The median of an even span is the lower middle: 3 ... 6 gives 4, while 3 ... 7 gives 5. Tail
    // means the first layer and head the last, and a reversed edge swaps them. The alignment
    // follows the end picked in the layering, left for the first layer and right for the last; a
    // span of one layer still gets the alignment of its strategy, and median and widest set none.
    for (const Case& c :
         {Case{Strategy::MEDIAN_LAYER, 3, 6, false, 4, {}}, Case{Strategy::MEDIAN_LAYER, 3, 7, false, 5, {}},
          Case{Strategy::TAIL_LAYER, 2, 5, false, 2, Alignment::left},
          Case{Strategy::HEAD_LAYER, 2, 5, false, 5, Alignment::right},
          Case{Strategy::TAIL_LAYER, 2, 5, true, 5, Alignment::right},
          Case{Strategy::HEAD_LAYER, 2, 5, true, 2, Alignment::left},
          Case{Strategy::HEAD_LAYER, 4, 4, false, 4, Alignment::right},
          Case{Strategy::WIDEST_LAYER, 4, 4, false, 4, {}}}) {
        SCOPED_TRACE(std::string(enumName(c.strategy)) + " " + std::to_string(c.first) + "..." +
                     std::to_string(c.last) + (c.reversed ? " reversed" : ""));
        Layers l;
        l.g.graph->setProperty(LayeredOptions::EDGE_LABELS_CENTER_LABEL_PLACEMENT_STRATEGY, c.strategy);
        // Puts the label a third of the way into its span, so for spans of more than one layer the
        // tail and head cases start away from the expected layer: in 2 ... 5 it starts at 2 + 4 /
        // 3 = 3 and has to move to 2 or 5.
        const auto chain = l.chain(c.first, c.last, c.first + (c.last - c.first + 1) / 3, 30, c.reversed);
        run<LabelDummySwitcher>(*l.g.graph);
        EXPECT_EQ(l.layerOf(chain.label), c.layer);
        EXPECT_EQ(chain.label->typedValue(LayeredOptions::ALIGNMENT), c.alignment);
        l.expectWhole(chain);
    }
}

TEST(LabelDummySwitcher, WidthStrategiesReadTheWidestNormalNodes) {
    struct Case {
        Strategy strategy;
        std::vector<double> widths;  // of layers 3, 4, 5 (and 6)
        int layer;
    };
    // The centre strategy takes the layer where the middle of the summed widths falls: with 80,
    // 10, 10 the middle is 50, still inside layer 3, and with 10, 40, 10 it is 30, inside layer 4.
    // The widest strategy takes the first of equals, so 10, 30, 30, 5 gives layer 4, although the
    // label starts in layer 5.
    for (const Case& c :
         {Case{Strategy::CENTER_LAYER, {10, 40, 10}, 4}, Case{Strategy::CENTER_LAYER, {80, 10, 10}, 3},
          Case{Strategy::CENTER_LAYER, {20, 0, 20}, 4}, Case{Strategy::WIDEST_LAYER, {10, 30, 30, 5}, 4},
          Case{Strategy::WIDEST_LAYER, {0, 0, 0, 0}, 3}}) {
        SCOPED_TRACE(std::string(enumName(c.strategy)));
        Layers l;
        l.g.graph->setProperty(LayeredOptions::EDGE_LABELS_CENTER_LABEL_PLACEMENT_STRATEGY, c.strategy);
        for (std::size_t i = 0; i < c.widths.size(); ++i) l.widen(3 + static_cast<int>(i), c.widths[i]);
        // A narrower node beside the widest counts for nothing; dummies
        // never count.
        l.widen(3, 1);
        // The span covers one layer per listed width, 3 ... 5 for three and 3 ... 6 for four. The
        // label always starts in layer 5, which is never the expected one, and its own width is 0.
        // With all widths zero, the extra node of width 1 makes layer 3 the widest.
        const auto chain = l.chain(3, 2 + static_cast<int>(c.widths.size()), 5, 0);
        run<LabelDummySwitcher>(*l.g.graph);
        EXPECT_EQ(l.layerOf(chain.label), c.layer);
        l.expectWhole(chain);
    }
}

TEST(LabelDummySwitcher, SpaceEfficientLabelsShareALayerThatOneOfThemWidens) {
    // A (50, span 1...3) and B (30, span 2...4) over layer widths 20, 25, 10,
    // 28: neither fits anywhere at first. A goes first, to layer 2, where B
    // would go anyway (prospective widths 20, 30, 30); B then fits there.
    Layers l;
    l.g.graph->setProperty(LayeredOptions::EDGE_LABELS_CENTER_LABEL_PLACEMENT_STRATEGY,
                           Strategy::SPACE_EFFICIENT_LAYER);
    for (auto [layer, width] : {std::pair{1, 20.0}, {2, 25.0}, {3, 10.0}, {4, 28.0}}) l.widen(layer, width);
    // B is created before A although A is to be handled first, so creation order is not what
    // decides. Once A is in layer 2, that layer is 50 wide and B's 30 fits without widening it.
    const auto b = l.chain(2, 4, 4, 30);
    const auto a = l.chain(1, 3, 3, 50);
    run<LabelDummySwitcher>(*l.g.graph);
    EXPECT_EQ(l.layerOf(a.label), 2);
    EXPECT_EQ(l.layerOf(b.label), 2);
    l.expectWhole(a);
    l.expectWhole(b);

    // A label that fits a layer of its span goes to the first such layer.
    Layers fits;
    fits.g.graph->setProperty(LayeredOptions::EDGE_LABELS_CENTER_LABEL_PLACEMENT_STRATEGY,
                              Strategy::SPACE_EFFICIENT_LAYER);
    for (auto [layer, width] : {std::pair{1, 20.0}, {2, 40.0}, {3, 35.0}}) fits.widen(layer, width);
    // The label is 30 wide and starts in layer 1, where it would widen the layer from 20. Layers 2
    // (40) and 3 (35) both have room; the first one wins, not the one with the tightest fit.
    const auto c = fits.chain(1, 3, 1, 30);
    run<LabelDummySwitcher>(*fits.g.graph);
    EXPECT_EQ(fits.layerOf(c.label), 2);
}

TEST(LabelDummySwitcher, ALabelsOwnStrategyWinsOverTheGraphs) {
    Layers l;
    l.g.graph->setProperty(LayeredOptions::EDGE_LABELS_CENTER_LABEL_PLACEMENT_STRATEGY, Strategy::TAIL_LAYER);
    const auto chain = l.chain(2, 5, 3);
    LLabel* plain = LLabel::create(l.g.arena(), "plain");
    LLabel* own = LLabel::create(l.g.arena(), "own");
    own->setProperty(LayeredOptions::EDGE_LABELS_CENTER_LABEL_PLACEMENT_STRATEGY, Strategy::HEAD_LAYER);
    // Replaces the label that chain put there. The first label has no strategy and the second asks
    // for the head layer, so the search must go past the first. The graph's tail strategy would
    // give layer 2 and staying put layer 3, so layer 5 can come from the label alone.
    chain.label->setProperty(InternalProperties::REPRESENTED_LABELS, std::vector<LLabel*>{plain, own});
    run<LabelDummySwitcher>(*l.g.graph);
    EXPECT_EQ(l.layerOf(chain.label), 5);
}

// Calls the exchange directly, without a strategy. The label dummy sits at index 2 of layer 4
// behind two normal nodes, the long-edge dummy at index 0 of layer 6 in front of one. Each must
// take over the other's index, not be appended, or the order within the layers would change.
TEST(LabelDummySwitcher, AnExchangeKeepsEveryOtherNodesPlace) {
    Layers l;
    for (int i = 0; i < 2; ++i) l.widen(4, 10);
    const auto chain = l.chain(4, 6, 4);
    ASSERT_EQ(chain.label->getIndex(), 2);
    Layer* six = l.layers[6];
    LNode* longEdge = six->nodes()[0];
    l.widen(6, 10);
    LabelDummySwitcher::swapNodes(*chain.label, *longEdge);
    EXPECT_EQ(chain.label->getLayer(), six);
    EXPECT_EQ(chain.label->getIndex(), 0);
    EXPECT_EQ(longEdge->getLayer(), l.layers[4]);
    EXPECT_EQ(longEdge->getIndex(), 2);
    EXPECT_EQ(six->nodes().size(), 2u);
    EXPECT_EQ(l.layers[4]->nodes().size(), 3u);
}

// A label dummy of the given height whose edge has thickness 1.
struct SideFixture {
    testing::LayeredTestGraph g;
    Layer* layer = g.layer();
    // Both ports start at y 7, a height that neither the above nor the inline placement yields, so
    // a test can tell ports that were moved from ports that were left. The nodes at the far ends
    // stay layerless, so they do not add to the order in the layer, which the smart strategies
    // read.
    LNode* dummy(double height, bool inlineLabel = false) {
        LNode* d = g.node(layer, 0, 30, height);
        d->setType(NodeType::label);
        LPort* in = g.port(d, PortSide::WEST, 7);
        LPort* out = g.port(d, PortSide::EAST, 7);
        LEdge* edge = g.edge(g.port(g.node(nullptr), PortSide::EAST), in);
        g.edge(out, g.port(g.node(nullptr), PortSide::WEST));
        d->setProperty(InternalProperties::ORIGIN, static_cast<Object*>(edge));
        LLabel* label = LLabel::create(g.arena(), "x");
        if (inlineLabel) label->setProperty(LayeredOptions::EDGE_LABELS_INLINE, true);
        d->setProperty(InternalProperties::REPRESENTED_LABELS, std::vector<LLabel*>{label});
        return d;
    }
    LNode* normal() { return g.node(layer); }
    // Without a value the option stays unset on the graph, so the selector runs with its default.
    // The option must be set before the run, which is why both happen here.
    void select(std::optional<EdgeLabelSideSelection> selection) {
        if (selection) g.graph->setProperty(LayeredOptions::EDGE_LABELS_SIDE_SELECTION, *selection);
        run<LabelSideSelector>(*g.graph);
    }
};

LabelSide sideOf(const LGraphElement* element) {
    // An element the selector passed over is reported as UNKNOWN, so it cannot be mistaken for one
    // that was given a side.
    return element->typedValue(InternalProperties::LABEL_SIDE).value_or(LabelSide::UNKNOWN);
}

TEST(LabelSideSelector, SameSideMovesThePortsOfLabelsAboveAndInline) {
    struct Case {
        std::optional<EdgeLabelSideSelection> selection;
        bool inlineLabel;
        double height;
        LabelSide side;
        double portY;
        double heightAfter;
    };
    // Below leaves the ports at y 7. Above moves them to the bottom, 30 less the thickness of 1,
    // so 29. Inline needs no separate room for edge and gap, so the height drops by 1 + 2 from 23
    // to 20 and the ports move to the middle, 10.
    for (const Case& c : {Case{{}, false, 30, LabelSide::BELOW, 7, 30},
                          Case{EdgeLabelSideSelection::ALWAYS_UP, false, 30, LabelSide::ABOVE, 29, 30},
                          Case{EdgeLabelSideSelection::ALWAYS_UP, true, 23, LabelSide::INLINE, 10, 20}}) {
        SideFixture f;
        LNode* d = f.dummy(c.height, c.inlineLabel);
        LNode* n = f.normal();
        LEdge* edge = f.g.edge(f.g.port(n, PortSide::EAST), f.g.port(f.g.node(nullptr), PortSide::WEST));
        LLabel* label = LLabel::create(f.g.arena(), "e");
        edge->labels().push_back(label);
        f.select(c.selection);
        EXPECT_EQ(sideOf(d), c.side);
        for (LPort* port : d->ports()) EXPECT_EQ(port->position().y, c.portY);
        EXPECT_EQ(d->size().y, c.heightAfter);
        // Inline is a property of the dummy's own label. The label on the other edge does not have
        // it and so takes the plain side of the selection, ABOVE, in the same run.
        EXPECT_EQ(sideOf(label), c.inlineLabel ? LabelSide::ABOVE : c.side) << "edge labels take the side";
    }
}

TEST(LabelSideSelector, DirectionSidesTurnOverOnReversedEdges) {
    SideFixture f;
    LNode* forward = f.dummy(30);
    LNode* backward = f.dummy(30);
    // Marks the incoming and the outgoing edge alike, as both are pieces of one reversed edge; the
    // result then does not hang on which of them is looked at.
    for (LPort* port : backward->ports()) {
        for (LEdge* edge : port->getConnectedEdges()) edge->setProperty(InternalProperties::REVERSED, true);
    }
    LNode* n = f.normal();
    LEdge* plain = f.g.edge(f.g.port(n, PortSide::EAST), f.g.port(f.g.node(nullptr), PortSide::WEST));
    LEdge* reversed = f.g.edge(f.g.port(n, PortSide::EAST), f.g.port(f.g.node(nullptr), PortSide::WEST));
    reversed->setProperty(InternalProperties::REVERSED, true);
    for (LEdge* edge : {plain, reversed}) edge->labels().push_back(LLabel::create(f.g.arena(), "e"));
    f.select(EdgeLabelSideSelection::DIRECTION_UP);
    EXPECT_EQ(sideOf(forward), LabelSide::ABOVE);
    EXPECT_EQ(sideOf(backward), LabelSide::BELOW);
    EXPECT_EQ(sideOf(plain->labels()[0]), LabelSide::ABOVE);
    EXPECT_EQ(sideOf(reversed->labels()[0]), LabelSide::BELOW);
}

TEST(LabelSideSelector, SmartSidesFollowTheDummysPlaceInItsLayer) {
    // N: normal node, L: label dummy, E: long-edge dummy. The side of the
    // first label dummy with SMART_DOWN and SMART_UP.
    struct Case {
        const char* layer;
        LabelSide down, up;
    };
    // At the ends of a layer the label faces outwards whatever the default: LN gives ABOVE even
    // with SMART_DOWN, and NL gives BELOW even with SMART_UP. Directly after a long-edge dummy, as
    // in NELN and EL, it turns away from that dummy, to BELOW. Between normal nodes or alone in
    // the layer, the strategy's own default decides.
    for (const Case& c :
         {Case{"NLN", LabelSide::BELOW, LabelSide::ABOVE}, Case{"LN", LabelSide::ABOVE, LabelSide::ABOVE},
          Case{"L", LabelSide::BELOW, LabelSide::ABOVE}, Case{"NL", LabelSide::BELOW, LabelSide::BELOW},
          Case{"NELN", LabelSide::BELOW, LabelSide::BELOW}, Case{"EL", LabelSide::BELOW, LabelSide::BELOW},
          Case{"NLLLN", LabelSide::BELOW, LabelSide::ABOVE}}) {
        for (auto selection : {EdgeLabelSideSelection::SMART_DOWN, EdgeLabelSideSelection::SMART_UP}) {
            SCOPED_TRACE(std::string(c.layer) + " " + std::string(enumName(selection)));
            SideFixture f;
            LNode* first = nullptr;
            // Nodes are appended one by one, so the string spells the layer's order from its first
            // node to its last.
            for (const char* k = c.layer; *k; ++k) {
                if (*k == 'N') f.normal();
                if (*k == 'E') f.g.node(f.layer)->setType(NodeType::longEdge);
                if (*k == 'L') {
                    LNode* d = f.dummy(30);
                    if (!first) first = d;
                }
            }
            f.select(selection);
            EXPECT_EQ(sideOf(first), selection == EdgeLabelSideSelection::SMART_DOWN ? c.down : c.up);
        }
    }
}

TEST(LabelSideSelector, SmartSidesSplitARunByTheEdgesEnds) {
    // Three label dummies between normal nodes; the first two belong to
    // edges between the same two nodes, the third to another edge.
    SideFixture f;
    f.normal();
    LNode* same[2] = {f.dummy(30), f.dummy(30)};
    LNode* other = f.dummy(30);
    f.normal();
    LPort* source = f.g.port(f.g.node(nullptr), PortSide::EAST);
    LPort* target = f.g.port(f.g.node(nullptr), PortSide::WEST);
    // Gives the first two dummies identical end ports, which makes them a group of two whose
    // labels face apart, the first above and the second below. The third has neither property set,
    // so it does not join them, although all three stand next to each other.
    for (LNode* d : same) {
        d->setProperty(InternalProperties::LONG_EDGE_SOURCE, source);
        d->setProperty(InternalProperties::LONG_EDGE_TARGET, target);
    }
    f.select(EdgeLabelSideSelection::SMART_UP);
    EXPECT_EQ(sideOf(same[0]), LabelSide::ABOVE);
    EXPECT_EQ(sideOf(same[1]), LabelSide::BELOW);
    EXPECT_EQ(sideOf(other), LabelSide::ABOVE) << "alone in its group: the default";
}

TEST(LabelSideSelector, SmartEndLabelsOfTwoPortsOnOneSideFaceApart) {
    struct Case {
        PortSide side;
        int ports;
        std::vector<LabelSide> sides;
    };
    // With two ports on a side, one label goes above and one below; on the west side the order is
    // turned over, so the first port gets BELOW. With three ports there is no such pair, and all
    // labels take the default of SMART_DOWN.
    for (const Case& c : {Case{PortSide::EAST, 2, {LabelSide::ABOVE, LabelSide::BELOW}},
                          Case{PortSide::WEST, 2, {LabelSide::BELOW, LabelSide::ABOVE}},
                          Case{PortSide::EAST, 3, {LabelSide::BELOW, LabelSide::BELOW, LabelSide::BELOW}}}) {
        SideFixture f;
        LNode* n = f.normal();
        std::vector<LLabel*> labels;
        for (int i = 0; i < c.ports; ++i) {
            LPort* port = f.g.port(n, c.side, 5.0 * i);
            LPort* far = f.g.port(f.g.node(nullptr), PortSide::WEST);
            // Keeps the label at the end of n in both cases: an east port gets an outgoing edge
            // with a tail label, a west port an incoming edge with a head label.
            LEdge* edge = c.side == PortSide::EAST ? f.g.edge(port, far) : f.g.edge(far, port);
            LLabel* label = LLabel::create(f.g.arena(), "end");
            label->setProperty(LayeredOptions::EDGE_LABELS_PLACEMENT,
                               c.side == PortSide::EAST ? EdgeLabelPlacement::tail : EdgeLabelPlacement::head);
            edge->labels().push_back(label);
            labels.push_back(label);
        }
        f.select(EdgeLabelSideSelection::SMART_DOWN);
        for (int i = 0; i < c.ports; ++i)
            EXPECT_EQ(sideOf(labels[static_cast<std::size_t>(i)]), c.sides[static_cast<std::size_t>(i)]);
    }
    // A port whose edge carries no end label still counts as one of two.
    SideFixture f;
    // The selection here is SMART_UP, whose default is ABOVE. BELOW for the labelled second port
    // can therefore only come from the unlabelled first port being counted as its partner.
    LNode* n = f.normal();
    f.g.edge(f.g.port(n, PortSide::EAST, 0), f.g.port(f.g.node(nullptr), PortSide::WEST));
    LEdge* labelled = f.g.edge(f.g.port(n, PortSide::EAST, 5), f.g.port(f.g.node(nullptr), PortSide::WEST));
    LLabel* label = LLabel::create(f.g.arena(), "end");
    label->setProperty(LayeredOptions::EDGE_LABELS_PLACEMENT, EdgeLabelPlacement::tail);
    labelled->labels().push_back(label);
    f.select(EdgeLabelSideSelection::SMART_UP);
    EXPECT_EQ(sideOf(label), LabelSide::BELOW);
}

// No label manager is passed, so the given label sizes stand and are just added up with a spacing
// of 2. Side by side that is 10 + 2 + 20 = 32 wide and 8 high; stacked it is 20 wide and 5 + 2 + 8
// = 15 high. An empty group must come out as (0, 0), with no spacing added or taken off.
TEST(LabelManagementProcessor, SizesALabelGroup) {
    testing::LayeredTestGraph g;
    LLabel* a = LLabel::create(g.arena(), "a");
    LLabel* b = LLabel::create(g.arena(), "b");
    a->size().set(10, 5);
    b->size().set(20, 8);
    EXPECT_EQ(LabelManagementProcessor::doManageLabels(std::nullopt, {a, b}, 0, 2, true), KVector(32, 8));
    EXPECT_EQ(LabelManagementProcessor::doManageLabels(std::nullopt, {a, b}, 0, 2, false), KVector(20, 15));
    EXPECT_EQ(LabelManagementProcessor::doManageLabels(std::nullopt, {}, 0, 2, true), KVector(0, 0));
}

}  // namespace
}  // namespace kavel
