// Cutting edges at hierarchy borders: the pieces each edge gets, the
// external-port dummies and border ports they end at, merging, labels and
// the links left for the later steps.
#include "layout/layered/hierarchy/CompoundGraphPreprocessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "layout/layered/graph/LLabel.h"
#include "layout/layered/hierarchy/CrossHierarchyEdgeComparator.h"
#include "layout/layered/options/LayeredOptions.h"
#include "tests/layout/layered/hierarchy/CompoundTestGraph.h"

namespace kavel {
namespace {

using layered::options::GraphProperties;
using layered::options::InternalProperties;
using layered::options::LayeredOptions;
using layered::options::PortType;
using testing::CompoundTestGraph;

// A missing map and an edge with no entry both give the same empty vector, so callers must check
// the size before indexing. The static vector gives the returned reference something that outlives
// the call. Otherwise the reference points into the map stored on the top graph. Pieces come in
// the map's own order, so a test that needs them from source to target sorts them with
// CrossHierarchyEdgeComparator first.
const std::vector<CrossHierarchyEdge>& piecesOf(const LGraph& top, const LEdge* edge) {
    static const std::vector<CrossHierarchyEdge> none;
    const CrossHierarchyMap* map = CrossHierarchyMap::storedOn(top);
    const auto* pieces = map ? map->find(edge) : nullptr;
    return pieces ? *pieces : none;
}

// For tests that look only at the resulting graph. The monitor is discarded here, so a test that
// checks whether it was closed calls process itself.
void preprocess(LGraph& top) {
    BasicProgressMonitor monitor;
    CompoundGraphPreprocessor().process(top, monitor);
}

// A graph on which no property set was stored counts as not having the property, so the check
// needs no setup.
bool hasProperty(const LGraph& graph, GraphProperties property) {
    auto properties = graph.typedValue(InternalProperties::GRAPH_PROPERTIES);
    return properties && properties->contains(property);
}

// Looks at the stored map directly instead of through piecesOf, which would give the same empty
// result for no map at all. The map has to be there even when no edge crosses a border.
TEST(CompoundGraphPreprocessorTest, GraphWithoutNestingGetsAnEmptyMapAndKeepsItsEdges) {
    CompoundTestGraph g;
    LEdge* e = g.connect(g.node(*g.top), g.node(*g.top));
    BasicProgressMonitor monitor;
    CompoundGraphPreprocessor().process(*g.top, monitor);
    EXPECT_TRUE(monitor.isClosed());
    ASSERT_NE(CrossHierarchyMap::storedOn(*g.top), nullptr);
    EXPECT_TRUE(CrossHierarchyMap::storedOn(*g.top)->empty());
    // An edge that is cut loses both of its ports, so two ports that are still set show that this
    // one was left alone.
    EXPECT_NE(e->getSource(), nullptr);
    EXPECT_NE(e->getTarget(), nullptr);
}

// The edge a -> b should become a -> dummy inside x, then border port of x -> b at the top level.
// Index 0 is the inner piece and index 1 the outer one.
TEST(CompoundGraphPreprocessorTest, EdgeOutOfANestedGraphBecomesTwoPiecesThroughABorderPort) {
    CompoundTestGraph g;
    LNode* x = g.node(*g.top);
    LGraph* inside = g.nest(x);
    LNode* a = g.node(*inside);
    LNode* b = g.node(*g.top);
    LEdge* e = g.connect(a, b);
    LPort* aPort = e->getSource();
    LPort* bPort = e->getTarget();
    preprocess(*g.top);

    const auto& pieces = piecesOf(*g.top, e);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].graph, inside);
    EXPECT_EQ(pieces[0].type, PortType::OUTPUT);
    EXPECT_EQ(pieces[0].newEdge->getSource(), aPort);
    LNode* dummy = pieces[0].newEdge->targetNode();
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->getType(), NodeType::externalPort);
    EXPECT_EQ(CompoundTestGraph::externalPortDummies(*inside), 1);

    EXPECT_EQ(pieces[1].graph, g.top.get());
    EXPECT_EQ(pieces[1].type, PortType::OUTPUT);
    // The test gives x no port of its own, so this one was added by the preprocessor for the
    // crossing.
    LPort* border = pieces[1].newEdge->getSource();
    EXPECT_EQ(border->getNode(), x);
    EXPECT_EQ(pieces[1].newEdge->getTarget(), bPort);
    EXPECT_EQ(border->getSide(), PortSide::EAST);
    EXPECT_EQ(border->getProperty(LayeredOptions::PORT_BORDER_OFFSET), 5.0);

    // The original leaves its ports; the dummy and its border port are linked.
    EXPECT_EQ(e->getSource(), nullptr);
    EXPECT_EQ(e->getTarget(), nullptr);
    // The inner piece takes the original's place in the port's list. If both stayed, later steps
    // would meet the uncut edge again from a's side.
    EXPECT_TRUE(aPort->outgoingEdges().size() == 1 && aPort->outgoingEdges()[0] == pieces[0].newEdge);
    // The link runs both ways: ORIGIN leads from the dummy to the border port, PORT_DUMMY from the
    // border port back to the dummy.
    EXPECT_EQ(dummy->getProperty(InternalProperties::ORIGIN), border);
    EXPECT_EQ(border->getProperty(InternalProperties::PORT_DUMMY), dummy);
    EXPECT_TRUE(border->getProperty(InternalProperties::INSIDE_CONNECTIONS));
    // No constraints were set on x beforehand. The border port's side now has a meaning, so x must
    // no longer leave its ports free, and the graph that holds x is flagged to match.
    EXPECT_EQ(x->getProperty(LayeredOptions::PORT_CONSTRAINTS), PortConstraints::fixedSide);
    EXPECT_TRUE(hasProperty(*inside, GraphProperties::EXTERNAL_PORTS));
    EXPECT_TRUE(hasProperty(*g.top, GraphProperties::NON_FREE_PORTS));
    EXPECT_EQ(pieces[0].actualSource(), aPort);
    // The piece itself ends at a port of the dummy. actualTarget looks through the dummy to the
    // border port on x, which is what lets neighbouring pieces be joined.
    EXPECT_EQ(pieces[0].actualTarget(), border);
}

TEST(CompoundGraphPreprocessorTest, AfterwardsEveryEdgeStaysWithinOneGraph) {
    // Root nodes a and x beside a group holding b and c, and a deeper group
    // inside it; edges across every border. The phases of each graph then
    // only ever meet nodes of that graph.
    CompoundTestGraph g;
    LNode* a = g.node(*g.top);
    LNode* x = g.node(*g.top);
    LNode* group = g.node(*g.top);
    LGraph* inside = g.nest(group);
    LNode* b = g.node(*inside);
    LNode* c = g.node(*inside);
    LNode* deep = g.node(*inside);
    LGraph* deeper = g.nest(deep);
    LNode* d = g.node(*deeper);
    g.connect(a, x);
    g.connect(a, c);
    g.connect(b, c);
    g.connect(c, a);
    g.connect(d, x);
    g.connect(a, d);
    g.connect(d, b);
    // Starts at the group's own port and goes inward through two borders, while the other crossing
    // edges start at ordinary nodes.
    g.edge(g.port(group), g.port(d));
    preprocess(*g.top);

    // The walk reaches edges only through ports. Cut originals have left theirs and are not met,
    // but one still attached would have its ends in two different graphs and fail here.
    for (LGraph* graph : {g.top.get(), inside, deeper}) {
        for (LNode* node : graph->layerlessNodes()) {
            for (LPort* port : node->ports()) {
                for (LEdge* edge : port->getConnectedEdges()) {
                    EXPECT_EQ(edge->sourceNode()->getGraph(), graph);
                    EXPECT_EQ(edge->targetNode()->getGraph(), graph);
                }
            }
        }
    }
    // Eight edges are built. a -> x and b -> c stay within one graph and get no entry; the other
    // six cross at least one border.
    EXPECT_EQ(CrossHierarchyMap::storedOn(*g.top)->size(), 6u);
}

// The route leaves one group and enters another, so an OUTPUT piece in X comes first, then a piece
// at the top level from x to y, then an INPUT piece in Y.
TEST(CompoundGraphPreprocessorTest, EdgeBetweenSiblingGroupsBecomesThreePieces) {
    CompoundTestGraph g;
    LNode* x = g.node(*g.top);
    LNode* y = g.node(*g.top);
    LGraph* insideX = g.nest(x);
    LGraph* insideY = g.nest(y);
    LEdge* e = g.connect(g.node(*insideX), g.node(*insideY));
    preprocess(*g.top);

    auto sorted = CrossHierarchyEdgeComparator(*g.top).sorted(piecesOf(*g.top, e));
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0].graph, insideX);
    EXPECT_EQ(sorted[0].type, PortType::OUTPUT);
    EXPECT_EQ(sorted[1].graph, g.top.get());
    EXPECT_EQ(sorted[1].newEdge->sourceNode(), x);
    EXPECT_EQ(sorted[1].newEdge->targetNode(), y);
    EXPECT_EQ(sorted[2].graph, insideY);
    EXPECT_EQ(sorted[2].type, PortType::INPUT);
    EXPECT_EQ(sorted[2].newEdge->sourceNode()->getType(), NodeType::externalPort);
    // Neither group had a port before, so the last one is the border port. With no direction set,
    // the edge leaves x on the east and enters y on the west.
    EXPECT_EQ(x->ports().back()->getSide(), PortSide::EAST);
    EXPECT_EQ(y->ports().back()->getSide(), PortSide::WEST);
}

// The compound node's port already lies on the border, so it serves as the crossing itself: the
// edge needs one piece inside and none at the top level.
TEST(CompoundGraphPreprocessorTest, EdgeFromTheCompoundNodesOwnPortStaysInsideOnOnePiece) {
    for (bool inward : {true, false}) {
        SCOPED_TRACE(inward ? "into the node" : "out to the node's port");
        CompoundTestGraph g;
        LNode* x = g.node(*g.top);
        LGraph* inside = g.nest(x);
        LNode* a = g.node(*inside);
        LPort* own = g.port(x, inward ? PortSide::WEST : PortSide::EAST);
        LEdge* e = inward ? g.edge(own, g.port(a)) : g.edge(g.port(a), own);
        preprocess(*g.top);

        const auto& pieces = piecesOf(*g.top, e);
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(pieces[0].graph, inside);
        EXPECT_EQ(pieces[0].type, inward ? PortType::INPUT : PortType::OUTPUT);
        // The dummy stands in for the compound node's port, so it is at the source end for an
        // inward edge and at the target end for an outward one.
        LNode* dummy = inward ? pieces[0].newEdge->sourceNode() : pieces[0].newEdge->targetNode();
        EXPECT_EQ(dummy->getProperty(InternalProperties::ORIGIN), own);
        EXPECT_EQ(x->ports().size(), 1u);  // no border port added
        EXPECT_EQ(inward ? pieces[0].actualSource() : pieces[0].actualTarget(), own);
    }
}

// The source lies two levels down and the target at the top, so the edge leaves y and then x. It
// never enters a group, which is why all three pieces are OUTPUT.
TEST(CompoundGraphPreprocessorTest, ThreeLevelsGiveOnePiecePerLevelDeepestFirst) {
    CompoundTestGraph g;
    LNode* x = g.node(*g.top);
    LGraph* middle = g.nest(x);
    LNode* y = g.node(*middle);
    LGraph* inner = g.nest(y);
    LEdge* e = g.connect(g.node(*inner), g.node(*g.top));
    preprocess(*g.top);

    auto sorted = CrossHierarchyEdgeComparator(*g.top).sorted(piecesOf(*g.top, e));
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0].graph, inner);
    EXPECT_EQ(sorted[1].graph, middle);
    EXPECT_EQ(sorted[2].graph, g.top.get());
    for (const auto& piece : sorted) EXPECT_EQ(piece.type, PortType::OUTPUT);
    // The pieces chain: each one starts at the border port the one before ends at.
    EXPECT_EQ(sorted[1].newEdge->getSource(), sorted[0].actualTarget());
    EXPECT_EQ(sorted[2].newEdge->getSource(), sorted[1].actualTarget());
}

// Both edges start at the same port of a. With merging they share one dummy, one border port and
// one inner piece, and each keeps its own outer piece to its own target. Without merging,
// everything is doubled.
TEST(CompoundGraphPreprocessorTest, MergingSharesOneCrossingPerPort) {
    for (bool merge : {false, true}) {
        SCOPED_TRACE(merge ? "merged" : "apart");
        CompoundTestGraph g;
        LNode* x = g.node(*g.top);
        LGraph* inside = g.nest(x);
        // The option is set on the nested graph whose border is crossed, not on the top level.
        inside->setProperty(LayeredOptions::MERGE_HIERARCHY_EDGES, merge);
        LNode* a = g.node(*inside);
        LPort* out = g.port(a);
        LEdge* e1 = g.edge(out, g.port(g.node(*g.top)));
        LEdge* e2 = g.edge(out, g.port(g.node(*g.top)));
        e1->setProperty(LayeredOptions::EDGE_THICKNESS, 2.0);
        e2->setProperty(LayeredOptions::EDGE_THICKNESS, 3.0);
        preprocess(*g.top);

        EXPECT_EQ(CompoundTestGraph::externalPortDummies(*inside), merge ? 1 : 2);
        EXPECT_EQ(x->ports().size(), merge ? 1u : 2u);
        LEdge* inner1 = piecesOf(*g.top, e1)[0].newEdge;
        LEdge* inner2 = piecesOf(*g.top, e2)[0].newEdge;
        // With merging, the entries of both edges hold the same LEdge, so a change made to it
        // through one entry shows in the other.
        EXPECT_EQ(inner1 == inner2, merge);
        if (merge) {
            // The shared piece has to be wide enough for both edges: of 2.0 and 3.0 it carries
            // 3.0.
            EXPECT_EQ(inner1->getProperty(LayeredOptions::EDGE_THICKNESS), 3.0);
        }
        // Each edge still ends where it did.
        EXPECT_NE(piecesOf(*g.top, e1)[1].newEdge->getTarget(), piecesOf(*g.top, e2)[1].newEdge->getTarget());
    }
}

// The edge runs from one group to another, so each placement has a piece of its own: tail in the
// source's group, center at the top level, head in the target's group. A label without a placement
// is not moved.
TEST(CompoundGraphPreprocessorTest, LabelsGoToThePieceTheirPlacementNames) {
    CompoundTestGraph g;
    LNode* x = g.node(*g.top);
    LGraph* inside = g.nest(x);
    LNode* y = g.node(*g.top);
    LGraph* insideY = g.nest(y);
    LEdge* e = g.connect(g.node(*inside), g.node(*insideY));
    struct Case {
        std::optional<EdgeLabelPlacement> placement;
        LGraph* expectedGraph;  // null: stays on the original
    };
    const Case cases[] = {{EdgeLabelPlacement::tail, inside},
                          {EdgeLabelPlacement::center, g.top.get()},
                          {EdgeLabelPlacement::head, insideY},
                          {std::nullopt, nullptr}};
    // Kept in the order of the cases, because the edge's own list loses the labels that move to
    // pieces.
    std::vector<LLabel*> labels;
    for (const Case& c : cases) {
        LLabel* label = LLabel::create(g.top->arena(), "l");
        if (c.placement) label->setProperty(LayeredOptions::EDGE_LABELS_PLACEMENT, *c.placement);
        e->labels().push_back(label);
        labels.push_back(label);
    }
    preprocess(*g.top);

    const auto& pieces = piecesOf(*g.top, e);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // The original is assumed to be the holder until a piece is found that carries the label,
        // so a label found on no piece counts as not moved.
        LEdge* holder = e;
        for (const auto& piece : pieces) {
            const auto& on = piece.newEdge->labels();
            if (std::find(on.begin(), on.end(), labels[i]) != on.end()) holder = piece.newEdge;
        }
        // This case has to leave the loop here: the original edge is not among the pieces, and the
        // search below would find nothing.
        if (!cases[i].expectedGraph) {
            EXPECT_EQ(holder, e) << i;
            continue;
        }
        auto piece = std::find_if(pieces.begin(), pieces.end(), [&](const auto& p) { return p.newEdge == holder; });
        ASSERT_NE(piece, pieces.end()) << i;
        EXPECT_EQ(piece->graph, cases[i].expectedGraph) << i;
        EXPECT_EQ(labels[i]->getProperty(InternalProperties::ORIGINAL_LABEL_EDGE), e);
        // Both flags are expected on each graph that received a label, whatever the placement. The
        // group holding only the tail label is marked for center labels too.
        EXPECT_TRUE(hasProperty(*piece->graph, GraphProperties::CENTER_LABELS));
        EXPECT_TRUE(hasProperty(*piece->graph, GraphProperties::END_LABELS));
    }
    ASSERT_EQ(e->labels().size(), 1u);
}

TEST(CompoundGraphPreprocessorTest, BorderPortsFollowTheLayoutDirection) {
    CompoundTestGraph g;
    g.top->setProperty(LayeredOptions::DIRECTION, Direction::DOWN);
    LNode* x = g.node(*g.top);
    LGraph* inside = g.nest(x);
    // Set on the nested graph as well as on the top level, so that both sides of the border agree
    // on the flow.
    inside->setProperty(LayeredOptions::DIRECTION, Direction::DOWN);
    LNode* a = g.node(*inside);
    LEdge* out = g.connect(a, g.node(*g.top));
    LEdge* in = g.connect(g.node(*g.top), a);
    preprocess(*g.top);
    // Index 1 is read as the top-level piece for both edges. The outgoing one starts at x's border
    // port and the incoming one ends there, although that piece comes first along the incoming
    // edge.
    EXPECT_EQ(piecesOf(*g.top, out)[1].newEdge->getSource()->getSide(), PortSide::SOUTH);
    EXPECT_EQ(piecesOf(*g.top, in)[1].newEdge->getTarget()->getSide(), PortSide::NORTH);
}

TEST(CompoundGraphPreprocessorTest, PortsOfAFixedRatioNodeGiveFiniteRatios) {
    // The dummies of the node's ports carry the port's place on the node:
    // under fixed ratios a share of the node's real size, never a division
    // by zero.
    for (PortConstraints constraints : {PortConstraints::fixedRatio, PortConstraints::fixedPos}) {
        CompoundTestGraph g;
        // Width and height differ so that a ratio taken along the wrong side would show: 30 / 80
        // is 0.375, while 30 / 100 is the expected 0.3.
        LNode* x = g.node(*g.top, 80, 100);
        x->setProperty(LayeredOptions::PORT_CONSTRAINTS, constraints);
        LGraph* inside = g.nest(x);
        LPort* own = g.port(x, PortSide::WEST);
        // On the west side a port's place runs along the height, so y is the coordinate that
        // counts.
        own->position().set(0, 30);
        LEdge* e = g.edge(own, g.port(g.node(*inside)));
        preprocess(*g.top);
        LNode* dummy = piecesOf(*g.top, e)[0].newEdge->sourceNode();
        double place = dummy->getProperty(InternalProperties::PORT_RATIO_OR_POSITION);
        EXPECT_TRUE(std::isfinite(place));
        // With a fixed ratio the value is 30 / 100 = 0.3; with a fixed position it is the plain
        // coordinate, 30.
        EXPECT_DOUBLE_EQ(place, constraints == PortConstraints::fixedRatio ? 0.3 : 30.0);
    }
}

TEST(CompoundGraphPreprocessorTest, PortLabelsOfACompoundNodeAreMirroredEmpty) {
    struct Case {
        std::optional<PortLabelPlacementSet> placement;
        double expectedWidth;
    };
    const Case cases[] = {{PortLabelPlacementSet{PortLabelPlacement::inside}, 12},
                          {PortLabelPlacementSet{PortLabelPlacement::outside}, 0}};
    for (const Case& c : cases) {
        CompoundTestGraph g;
        LNode* x = g.node(*g.top);
        if (c.placement) x->setProperty(LayeredOptions::PORT_LABELS_PLACEMENT, *c.placement);
        LGraph* inside = g.nest(x);
        LPort* own = g.port(x, PortSide::WEST);
        LLabel* label = LLabel::create(g.top->arena(), "port");
        label->size().set(12, 6);
        own->labels().push_back(label);
        g.edge(own, g.port(g.node(*inside)));
        preprocess(*g.top);
        // The port was made by the test, yet it is linked to its dummy in the same way as a border
        // port the preprocessor adds.
        LNode* dummy = own->getProperty(InternalProperties::PORT_DUMMY);
        ASSERT_NE(dummy, nullptr);
        ASSERT_EQ(dummy->ports().front()->labels().size(), 1u);
        const LLabel* mirror = dummy->ports().front()->labels().front();
        EXPECT_TRUE(mirror->text().empty());
        EXPECT_EQ(mirror->size().x, c.expectedWidth);
    }
}

// The working maps must be empty after a run, or entries pointing into the first graph would be
// carried into the second.
TEST(CompoundGraphPreprocessorTest, OneInstanceRunsAgainAsIfNew) {
    auto build = [](CompoundTestGraph& g) {
        LNode* x = g.node(*g.top);
        LGraph* inside = g.nest(x);
        return g.connect(g.node(*inside), g.node(*g.top));
    };
    CompoundGraphPreprocessor reused;
    BasicProgressMonitor first;
    CompoundTestGraph g1;
    LEdge* e1 = build(g1);
    reused.process(*g1.top, first);
    EXPECT_TRUE(reused.dummyNodeMap().empty());
    EXPECT_TRUE(reused.portToNodeEntries().empty());

    CompoundTestGraph g2;
    LEdge* e2 = build(g2);
    BasicProgressMonitor second;
    reused.process(*g2.top, second);
    // One entry, not two: the second graph's map holds only its own edge, with nothing left from
    // the first run.
    EXPECT_EQ(CrossHierarchyMap::storedOn(*g2.top)->size(), 1u);
    EXPECT_EQ(piecesOf(*g2.top, e2).size(), piecesOf(*g1.top, e1).size());
    // The first graph's map kept its contents.
    EXPECT_EQ(piecesOf(*g1.top, e1).size(), 2u);
}

// The type decides first, OUTPUT before INPUT. Within one type the depth decides, and its sense
// turns round: outgoing pieces climb from the deepest graph, incoming ones descend from the
// shallowest.
TEST(CrossHierarchyEdgeComparatorTest, OrdersPiecesFromSourceToTarget) {
    CompoundTestGraph g;
    LNode* x = g.node(*g.top);
    LGraph* depth1 = g.nest(x);
    LGraph* depth2 = g.nest(g.node(*depth1));
    CrossHierarchyEdgeComparator comparator(*g.top);
    using T = PortType;
    struct Case {
        LGraph* a;
        T ta;
        LGraph* b;
        T tb;
        int expected;
    };
    const Case cases[] = {
        {depth2, T::INPUT, g.top.get(), T::OUTPUT, 1},  // INPUT after OUTPUT, whatever the depths
        {g.top.get(), T::OUTPUT, depth2, T::INPUT, -1},
        {depth2, T::OUTPUT, depth1, T::OUTPUT, -1},  // out: deepest first
        {depth1, T::INPUT, depth2, T::INPUT, -1},    // in: shallowest first
        {depth1, T::OUTPUT, depth1, T::OUTPUT, 0},
    };
    for (const Case& c : cases) {
        // The edges can be null because the order depends only on graph and type. The result is
        // checked as exactly -1, 0 or 1, not just by its sign.
        EXPECT_EQ(comparator.compare({nullptr, c.a, c.ta}, {nullptr, c.b, c.tb}), c.expected);
    }
    EXPECT_EQ(comparator.depth(g.top.get()), 0);
    EXPECT_EQ(comparator.depth(depth2), 2);

    // Equal pieces keep their order.
    LEdge* first = LEdge::create(g.top->arena());
    LEdge* second = LEdge::create(g.top->arena());
    // Both pieces compare as 0, so the sort has to be stable to keep the first one in front.
    auto sorted = comparator.sorted({{first, depth1, T::OUTPUT}, {second, depth1, T::OUTPUT}});
    EXPECT_EQ(sorted[0].newEdge, first);

    // A piece without a source stands on a fresh port of no node.
    CrossHierarchyEdge loose{LEdge::create(g.top->arena()), depth1, T::OUTPUT};
    // actualSource gives a port even when the edge has none, so it is the port's node that has to
    // be tested for null.
    EXPECT_EQ(loose.actualSource()->getNode(), nullptr);
}

}  // namespace
}  // namespace kavel
