// The self-loop model and the pre- and post-processors: which self-loops
// form one hyper-loop, how their labels make one block, what leaves the
// graph before the phases and how it comes back after edge routing.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "layout/core/ProgressMonitor.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/selfloops/SelfHyperLoop.h"
#include "layout/layered/selfloops/SelfHyperLoopLabels.h"
#include "layout/layered/selfloops/SelfLoopEdge.h"
#include "layout/layered/selfloops/SelfLoopHolder.h"
#include "layout/layered/selfloops/SelfLoopPort.h"
#include "layout/layered/selfloops/SelfLoopPostProcessor.h"
#include "layout/layered/selfloops/SelfLoopPreProcessor.h"
#include "tests/layout/layered/LayeredTestGraph.h"

namespace kavel {
namespace {

using layered::intermediate::SelfLoopPostProcessor;
using layered::intermediate::SelfLoopPreProcessor;
using layered::intermediate::loops::SelfHyperLoop;
using layered::intermediate::loops::SelfHyperLoopLabels;
using layered::intermediate::loops::SelfLoopHolder;
using layered::intermediate::loops::SelfLoopType;
using layered::intermediate::loops::typeForSides;
using layered::options::GraphProperties;
using layered::options::InternalProperties;
using layered::options::LayeredOptions;

// Checks how self-loops are grouped and described, how they leave a graph, and how they return to
// it. A test adds ports and edges to one layerless node, usually runs the pre-processor through a
// shared helper, and then reads the holder stored on that node. The holder leads to the
// hyper-loops, and these lead to the wrappers of edges, ports and labels, which point back to the
// graph elements the test made. Ports and edges must therefore exist before the helper runs. Tests
// that compare settings build a new graph for each case.
class SelfLoopModelTest : public ::testing::Test {
protected:
    testing::LayeredTestGraph g;
    // Built from g, so it has to be declared after it: members are initialised in declaration
    // order. The null layer leaves the node layerless, which the pre-processor needs in order to
    // visit it.
    LNode* node = g.node(nullptr, 0, 40, 30);

    // Appends to the edge's label list, so the order of calls is the order in which a block later
    // stacks the labels.
    LLabel* label(LEdge* edge, double width, double height) {
        LLabel* l = LLabel::create(g.arena(), "l");
        l->size().set(width, height);
        edge->labels().push_back(l);
        return l;
    }
    SelfLoopHolder& preprocess() {
        BasicProgressMonitor monitor;
        SelfLoopPreProcessor().process(*g.graph, monitor);
        EXPECT_EQ(monitor.taskName(), "Self-Loop pre-processing");
        SelfLoopHolder* holder = SelfLoopHolder::of(*node);
        EXPECT_NE(holder, nullptr);
        return *holder;
    }
};

TEST_F(SelfLoopModelTest, SelfLoopsJoinedThroughPortsFormOneHyperLoop) {
    // a-b twice and b-c share ports: one loop; d-e is apart: a second one,
    // after the first because its first port came later.
    LPort* a = g.port(node, PortSide::NORTH);
    LPort* b = g.port(node, PortSide::NORTH);
    LPort* c = g.port(node, PortSide::NORTH);
    LPort* d = g.port(node, PortSide::NORTH);
    LPort* e = g.port(node, PortSide::NORTH);
    LEdge* ab1 = g.edge(a, b);
    LEdge* ab2 = g.edge(a, b);
    // Runs from c into b, against the a-to-b direction of the other two edges. Sharing port b is
    // enough to join the loop; no directed path from a to c is needed.
    LEdge* cb = g.edge(c, b);
    LEdge* de = g.edge(d, e);
    SelfLoopHolder& holder = preprocess();

    ASSERT_EQ(holder.slHyperLoops.size(), 2u);
    const SelfHyperLoop& first = *holder.slHyperLoops[0];
    const SelfHyperLoop& second = *holder.slHyperLoops[1];
    ASSERT_EQ(first.slEdges.size(), 3u);
    EXPECT_EQ(first.slEdges[0]->lEdge, ab1);
    EXPECT_EQ(first.slEdges[1]->lEdge, ab2);
    EXPECT_EQ(first.slEdges[2]->lEdge, cb);
    std::vector<LPort*> firstPorts;
    for (auto* port : first.slPorts) firstPorts.push_back(port->lPort);
    // Port b is an end of all three edges but is listed once.
    EXPECT_EQ(firstPorts, (std::vector<LPort*>{a, b, c}));
    ASSERT_EQ(second.slEdges.size(), 1u);
    EXPECT_EQ(second.slEdges[0]->lEdge, de);
    for (const SelfHyperLoop* loop : holder.slHyperLoops) {
        for (auto* edge : loop->slEdges) EXPECT_EQ(edge->slHyperLoop, loop);
    }
    // Each port has one entry in both the map and the list: three from the first loop and two from
    // the second make five.
    EXPECT_EQ(holder.slPortsMap.size(), holder.slPortsList.size());
    EXPECT_EQ(holder.slPortsList.size(), 5u);

    // Adding an edge again changes nothing.
    SelfHyperLoop& loop = *holder.slHyperLoops[1];
    loop.addLoopEdge(loop.slEdges[0]);
    EXPECT_EQ(loop.slEdges.size(), 1u);
    EXPECT_EQ(loop.slPorts.size(), 2u);
}

TEST_F(SelfLoopModelTest, ALoopFromAPortToItselfHasOneWrapperListingItBothWays) {
    LPort* p = g.port(node, PortSide::EAST);
    g.edge(p, p);
    SelfLoopHolder& holder = preprocess();
    ASSERT_EQ(holder.slHyperLoops.size(), 1u);
    const SelfHyperLoop& loop = *holder.slHyperLoops[0];
    ASSERT_EQ(loop.slPorts.size(), 1u);
    EXPECT_EQ(loop.slEdges.size(), 1u);
    EXPECT_EQ(loop.slPorts[0]->incomingSLEdges.size(), 1u);
    EXPECT_EQ(loop.slPorts[0]->outgoingSLEdges.size(), 1u);
    // The edge counts once as incoming and once as outgoing, so the two cancel out.
    EXPECT_EQ(loop.slPorts[0]->netFlow(), 0);
}

// Two sides make a corner when they are neighbours, and that includes the wrap from west to north;
// otherwise they are opposing. An empty set has no kind, and a single undefined side removes the
// kind even when a real side is present.
TEST_F(SelfLoopModelTest, LoopKindsFollowTheOccupiedSides) {
    using S = PortSide;
    struct Case {
        PortSideSet sides;
        std::optional<SelfLoopType> type;
    };
    const Case cases[] = {
        {{S::NORTH}, SelfLoopType::ONE_SIDE},
        {{S::NORTH, S::EAST}, SelfLoopType::TWO_SIDES_CORNER},
        {{S::WEST, S::NORTH}, SelfLoopType::TWO_SIDES_CORNER},
        {{S::EAST, S::WEST}, SelfLoopType::TWO_SIDES_OPPOSING},
        {{S::NORTH, S::SOUTH}, SelfLoopType::TWO_SIDES_OPPOSING},
        {{S::NORTH, S::EAST, S::SOUTH}, SelfLoopType::THREE_SIDES},
        {{S::NORTH, S::EAST, S::SOUTH, S::WEST}, SelfLoopType::FOUR_SIDES},
        {{}, std::nullopt},
        {{S::UNDEFINED}, std::nullopt},
        {{S::UNDEFINED, S::NORTH}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(typeForSides(c.sides), c.type) << c.sides.toString();
}

// Stacked labels take the widest width and the sum of heights plus two gaps: 8 by 10 + 20 + 30 + 2
// * 2 = 64. Side by side it is the sum of widths plus two gaps, 5 + 8 + 6 + 4 = 23, by the tallest
// height, 30.
TEST_F(SelfLoopModelTest, LabelsMakeOneBlockStackedOrSideBySideByDirection) {
    // Heights 10, 20, 30 and widths 5, 8, 6 with a spacing of 2.
    struct Case {
        std::optional<Direction> direction;
        KVector size;
    };
    const Case cases[] = {
        {std::nullopt, {8, 64}},      // no direction counts as RIGHT: stacked
        {Direction::LEFT, {8, 64}},   // stacked
        {Direction::DOWN, {23, 30}},  // side by side
        {Direction::UP, {23, 30}},
    };
    for (const Case& c : cases) {
        testing::LayeredTestGraph h;
        LNode* n = h.node(nullptr);
        h.graph->setProperty(LayeredOptions::SPACING_LABEL_LABEL, 2.0);
        // Set only when the case names a direction, so the first case really runs with the
        // property absent.
        if (c.direction) h.graph->setProperty(LayeredOptions::DIRECTION, *c.direction);
        LPort* p = h.port(n, PortSide::NORTH);
        LEdge* e = h.edge(p, p);
        for (auto [w, hh] : {std::pair{5.0, 10.0}, {8.0, 20.0}, {6.0, 30.0}}) {
            LLabel* l = LLabel::create(h.arena());
            l->size().set(w, hh);
            e->labels().push_back(l);
        }
        // Builds the holder straight from the node without the pre-processor, as the label block's
        // size is already known at this point.
        SelfLoopHolder& holder = SelfLoopHolder::createOnNode(*n);
        ASSERT_TRUE(holder.slHyperLoops[0]->slLabels);
        EXPECT_EQ(holder.slHyperLoops[0]->slLabels->size, c.size);
    }
}

// Slots count from zero, so slot 2 on the east side needs a count of 3. Giving the other loop slot
// 0 needs only 1 and must not lower that count, while the loop itself still records slot 0.
TEST_F(SelfLoopModelTest, SlotCountsOnlyGrow) {
    LPort* a = g.port(node, PortSide::EAST);
    LPort* b = g.port(node, PortSide::EAST);
    g.edge(a, a);
    g.edge(b, b);
    SelfLoopHolder& holder = preprocess();
    holder.slHyperLoops[0]->setRoutingSlot(PortSide::EAST, 2);
    holder.slHyperLoops[1]->setRoutingSlot(PortSide::EAST, 0);
    EXPECT_EQ(holder.routingSlotCountArray[PortSide::EAST], 3);
    EXPECT_EQ(holder.slHyperLoops[1]->routingSlotOnSide(PortSide::EAST), 0);
}

TEST_F(SelfLoopModelTest, PreprocessingDetachesLoopsAndHidesPortsOnlyWhileTheOrderIsFree) {
    // A port with only a self-loop is hidden unless the port order is
    // fixed; a port that also carries an ordinary edge stays with it.
    struct Case {
        std::optional<PortConstraints> constraints;
        bool hidden;
    };
    const Case cases[] = {
        {std::nullopt, true},
        {PortConstraints::free, true},
        {PortConstraints::fixedSide, true},
        {PortConstraints::fixedOrder, false},
        {PortConstraints::fixedPos, false},
    };
    for (const Case& c : cases) {
        // Names the failing case by its constraint value; -1 stands for the case that sets none.
        SCOPED_TRACE(c.constraints ? static_cast<int>(*c.constraints) : -1);
        testing::LayeredTestGraph h;
        LNode* n = h.node(nullptr);
        LNode* other = h.node(nullptr);
        if (c.constraints) n->setProperty(LayeredOptions::PORT_CONSTRAINTS, *c.constraints);
        LPort* only = h.port(n, PortSide::NORTH);
        LPort* mixed = h.port(n, PortSide::EAST);
        LEdge* loop = h.edge(only, mixed);
        // Leaves from mixed, while the self-loop enters it. After detaching, the incoming list
        // must be empty and the outgoing list must hold just this edge.
        LEdge* ordinary = h.edge(mixed, h.port(other, PortSide::WEST));

        BasicProgressMonitor monitor;
        SelfLoopPreProcessor().process(*h.graph, monitor);
        SelfLoopHolder* holder = SelfLoopHolder::of(*n);
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(SelfLoopHolder::of(*other), nullptr);
        EXPECT_EQ(loop->getSource(), nullptr);
        EXPECT_EQ(loop->getTarget(), nullptr);
        EXPECT_TRUE(only->outgoingEdges().empty());
        EXPECT_TRUE(mixed->incomingEdges().empty());
        EXPECT_EQ(mixed->outgoingEdges(), std::vector<LEdge*>{ordinary});
        // True as soon as the node has hidden ports, even though mixed stays attached in the same
        // case.
        EXPECT_EQ(holder->portsHiddenValue, c.hidden);
        EXPECT_EQ(holder->slPortsMap.at(only)->hiddenValue, c.hidden);
        EXPECT_EQ(only->getNode(), c.hidden ? nullptr : n);
        EXPECT_FALSE(holder->slPortsMap.at(mixed)->hadOnlySelfLoopsValue);
        EXPECT_EQ(mixed->getNode(), n);
    }
}

TEST_F(SelfLoopModelTest, PreprocessingLeavesDummiesLayeredNodesAndNodesWithExternalPortsAlone) {
    LPort* p = g.port(node, PortSide::NORTH);
    LEdge* loop = g.edge(p, p);

    // A dummy's self-loop stays in the graph.
    LNode* dummy = g.node(nullptr);
    dummy->setType(NodeType::longEdge);
    LPort* q = g.port(dummy, PortSide::EAST);
    LEdge* dummyLoop = g.edge(q, q);

    // A node already in a layer is not visited.
    LNode* layered = g.node(g.layer());
    LPort* r = g.port(layered, PortSide::EAST);
    LEdge* layeredLoop = g.edge(r, r);

    // A node whose content has external ports keeps its ports.
    auto nested = LGraph::create();
    nested->setProperty(InternalProperties::GRAPH_PROPERTIES,
                        EnumSet<GraphProperties>{GraphProperties::EXTERNAL_PORTS});
    // The node gets a raw pointer, so the local handle has to stay alive until pre-processing is
    // done.
    node->setNestedGraph(nested.get());

    SelfLoopHolder& holder = preprocess();
    // External ports prevent only the hiding: the loop is still detached, but its port remains on
    // the node.
    EXPECT_EQ(loop->getSource(), nullptr);
    EXPECT_FALSE(holder.portsHiddenValue);
    EXPECT_EQ(p->getNode(), node);
    EXPECT_EQ(dummyLoop->getSource(), q);
    EXPECT_EQ(SelfLoopHolder::of(*dummy), nullptr);
    EXPECT_EQ(layeredLoop->getSource(), r);
    EXPECT_EQ(SelfLoopHolder::of(*layered), nullptr);
}

TEST_F(SelfLoopModelTest, PostprocessingReconnectsLoopsAndMovesRoutesAndLabelsByTheNode) {
    Layer* layer = g.layer();
    node->setLayer(layer);
    LPort* p = g.port(node, PortSide::WEST);
    LEdge* loop = g.edge(p, p);
    LLabel* first = label(loop, 20, 10);
    LLabel* second = label(loop, 10, 10);
    BasicProgressMonitor monitor;
    // The pre-processor visits layerless nodes only.
    g.graph->layerlessNodes().push_back(node);
    SelfLoopPreProcessor().process(*g.graph, monitor);
    // The node was listed as layerless just for that one call; from here on it is found through
    // its layer alone.
    g.graph->layerlessNodes().clear();
    SelfLoopHolder& holder = *SelfLoopHolder::of(*node);
    // Bend points and the label block are given relative to the node's corner, as if routing had
    // just finished.
    loop->bendPoints().add(-10, 5);
    loop->bendPoints().add(-10, 25);
    SelfHyperLoopLabels& labels = *holder.slHyperLoops[0]->slLabels;
    labels.position.set(0, -30);
    labels.alignment = SelfHyperLoopLabels::Alignment::LEFT;

    // A normal node without a holder and a node with a foreign entry are
    // passed over.
    LNode* plain = g.node(layer);
    LNode* foreign = g.node(layer);
    // The property exists but holds an integer, so looking up a holder must give null instead of
    // misreading the value.
    foreign->setProperty(InternalProperties::SELF_LOOP_HOLDER, Value::integer(3));

    node->position().set(100, 50);
    BasicProgressMonitor postMonitor;
    SelfLoopPostProcessor().process(*g.graph, postMonitor);
    EXPECT_EQ(postMonitor.taskName(), "Self-Loop post-processing");
    EXPECT_EQ(p->outgoingEdges(), std::vector<LEdge*>{loop});
    EXPECT_EQ(p->incomingEdges(), std::vector<LEdge*>{loop});
    // Each point moves by the node's position (100, 50): (-10, 5) becomes (90, 55) and (-10, 25)
    // becomes (90, 75).
    EXPECT_EQ(loop->bendPoints().elements(), (std::vector<KVector>{{90, 55}, {90, 75}}));
    // Stacked labels, aligned left: the first at the block's corner.
    EXPECT_EQ(first->position(), KVector(100, 20));
    // The block's corner is (0, -30) + (100, 50) = (100, 20), and the second label sits lower by
    // the first one's height of 10. Left alignment keeps x at 100 although this label is 10
    // narrower; centring would give 105.
    EXPECT_EQ(second->position(), KVector(100, 30));
    // The node's position goes into the labels, not into the block, whose own position stays
    // relative.
    EXPECT_EQ(labels.position, KVector(0, -30));
    EXPECT_TRUE(plain->ports().empty());
    EXPECT_EQ(SelfLoopHolder::of(*foreign), nullptr);
}

}  // namespace
}  // namespace kavel
