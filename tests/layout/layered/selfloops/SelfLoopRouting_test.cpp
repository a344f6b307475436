// Routing the self-loops of one node: where each hyper-loop starts and
// ends, on which lanes it runs, where its label block goes, and the bend
// points and margins that come out, relative to the node.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "layout/core/ProgressMonitor.h"
#include "layout/layered/driver/Random.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/selfloops/SelfHyperLoop.h"
#include "layout/layered/selfloops/SelfHyperLoopLabels.h"
#include "layout/layered/selfloops/SelfLoopEdge.h"
#include "layout/layered/selfloops/SelfLoopHolder.h"
#include "layout/layered/selfloops/SelfLoopPort.h"
#include "layout/layered/selfloops/SelfLoopPreProcessor.h"
#include "layout/layered/selfloops/SelfLoopRouter.h"
#include "layout/layered/selfloops/routing/LabelPlacer.h"
#include "layout/layered/selfloops/routing/PolylineSelfLoopRouter.h"
#include "layout/layered/selfloops/routing/RoutingDirector.h"
#include "layout/layered/selfloops/routing/RoutingSlotAssigner.h"
#include "tests/layout/layered/LayeredTestGraph.h"

namespace kavel {
namespace {

using layered::intermediate::SelfLoopPreProcessor;
using layered::intermediate::SelfLoopRouter;
using layered::intermediate::loops::SelfHyperLoop;
using layered::intermediate::loops::SelfHyperLoopLabels;
using layered::intermediate::loops::SelfLoopHolder;
using layered::intermediate::loops::SelfLoopPort;
using layered::intermediate::loops::SelfLoopType;
using layered::intermediate::loops::routing::LabelPlacer;
using layered::intermediate::loops::routing::OrthogonalSelfLoopRouter;
using layered::intermediate::loops::routing::PolylineSelfLoopRouter;
using layered::intermediate::loops::routing::RoutingDirector;
using layered::intermediate::loops::routing::RoutingSlotAssigner;
using layered::options::InternalProperties;
using layered::options::LayeredOptions;
using layered::options::SelfLoopOrderingStrategy;
using Alignment = SelfHyperLoopLabels::Alignment;
using Points = std::vector<KVector>;
using S = PortSide;

// A node of 40 x 30 whose ports keep the sides and places given; self-loops
// are detached from them as in a layout.
class SelfLoopRoutingTest : public ::testing::Test {
protected:
    // Each test gets a fresh fixture, so this graph and node start without ports or loops. Tests
    // that run several cases build their own graph h inside the loop instead, because ports and
    // holders of one case would otherwise still be there in the next.
    testing::LayeredTestGraph g;
    // With this size the east border lies at x 40 and the south border at y 30. The expected
    // coordinates are worked out from those two numbers, so changing the size changes nearly every
    // expected route, margin and label position.
    LNode* node = g.node(nullptr, 0, 40, 30);

    // The offset runs along the side: x for north and south, y for east and west. A test that
    // leaves it at 0 looks only at the order and sides of the ports, not at coordinates.
    LPort* port(PortSide side, double offset = 0) { return g.port(node, side, offset); }
    // The label must be attached before prepare() or direct() is called, since these build the
    // holder whose label blocks the tests read. The inline mark is stored only when asked for, so
    // an ordinary label has no stored value at all.
    LLabel* label(LEdge* edge, double width, double height, bool inlined = false) {
        LLabel* l = LLabel::create(g.arena(), "l");
        l->size().set(width, height);
        if (inlined) l->setProperty(LayeredOptions::EDGE_LABELS_INLINE, true);
        edge->labels().push_back(l);
        return l;
    }
    // Does the work that comes before routing and hands back the holder left on the node. Edges
    // and labels have to be in place by then. Tests that choose ends and lanes by hand start from
    // here; those that want the director's choice use direct().
    SelfLoopHolder& prepare() {
        // Set before the preprocessor runs, so that the ports keep the sides and offsets from
        // which the expected values are worked out.
        node->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedPos);
        BasicProgressMonitor monitor;
        SelfLoopPreProcessor().process(*g.graph, monitor);
        SelfLoopHolder& holder = *SelfLoopHolder::of(*node);
        // The loops exist only once the holder has been made, so grouping follows the
        // preprocessor. It must also come before the director, which chooses the route from the
        // sides that the loop's ports are on.
        for (SelfHyperLoop* loop : holder.slHyperLoops) loop->groupPortsBySide();
        return holder;
    }
    // Goes one step further than prepare(): afterwards each loop has its leftmost and rightmost
    // port and its occupied sides, but no label side and no lane yet. Tests that need those run
    // the placer and then the slot assigner themselves, in that order.
    SelfLoopHolder& direct() {
        SelfLoopHolder& holder = prepare();
        RoutingDirector().chooseLoopRoutes(holder);
        return holder;
    }
    // The director and the loops work with wrappers, the tests with plain ports; this is the way
    // from one to the other. It works only after the holder has been made.
    static SelfLoopPort* wrapper(SelfLoopHolder& holder, LPort* port) { return holder.slPortsMap.at(port); }
};

// --- end ports and occupied sides ---

TEST_F(SelfLoopRoutingTest, RoutesRunClockwiseFromTheirFirstToTheirLastPort) {
    // The ends are indexes into the port list, as are the pairs in the loop, so a row can be read
    // without knowing how the ports are numbered during the run.
    struct Case {
        const char* name;
        std::vector<PortSide> sides;  // the node's ports, in list order
        std::vector<std::pair<int, int>> loop;
        int leftmost, rightmost;
        PortSideSet occupied;
    };
    // The first row has its edge run from port 3 to port 1 and still expects 1 as the start: the
    // direction of an edge has no say. In the second row the west ports come later in the list but
    // earlier going clockwise into north, so the route starts at 2, passes 3 and 0, and ends at 1.
    const Case cases[] = {
        {"one side", {S::NORTH, S::NORTH, S::NORTH, S::NORTH}, {{3, 1}}, 1, 3, {S::NORTH}},
        {"corner west-north",
         {S::NORTH, S::NORTH, S::WEST, S::WEST},
         {{2, 0}, {3, 0}, {0, 1}},
         2,
         1,
         {S::WEST, S::NORTH}},
        {"three sides, no south", {S::NORTH, S::EAST, S::WEST}, {{2, 0}, {0, 1}}, 2, 1, {S::WEST, S::NORTH, S::EAST}},
        {"three sides, no north", {S::EAST, S::SOUTH, S::WEST}, {{0, 1}, {1, 2}}, 0, 2, {S::EAST, S::SOUTH, S::WEST}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::LayeredTestGraph h;
        LNode* n = h.node(nullptr, 0, 40, 30);
        // This case builds its own graph, so the steps of prepare() and direct() are repeated here
        // in the same order: constraints, ports and edges, preprocessor, grouping, director.
        n->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedPos);
        std::vector<LPort*> ports;
        for (PortSide side : c.sides) ports.push_back(h.port(n, side));
        for (auto [from, to] : c.loop)
            h.edge(ports[static_cast<std::size_t>(from)], ports[static_cast<std::size_t>(to)]);
        BasicProgressMonitor monitor;
        SelfLoopPreProcessor().process(*h.graph, monitor);
        SelfLoopHolder& holder = *SelfLoopHolder::of(*n);
        holder.slHyperLoops[0]->groupPortsBySide();
        RoutingDirector().chooseLoopRoutes(holder);
        const SelfHyperLoop& loop = *holder.slHyperLoops[0];
        // Stops here if an end is absent, because the next two checks look through both pointers.
        ASSERT_TRUE(loop.leftmostPort && loop.rightmostPort);
        EXPECT_EQ(loop.leftmostPort->lPort, ports[static_cast<std::size_t>(c.leftmost)]);
        EXPECT_EQ(loop.rightmostPort->lPort, ports[static_cast<std::size_t>(c.rightmost)]);
        EXPECT_EQ(loop.occupiedPortSides, c.occupied);
        // Ports are numbered by their place and the loop's ports sorted.
        for (std::size_t i = 0; i + 1 < loop.slPorts.size(); ++i) {
            // Strictly less, so two ports sharing a number fail as well. The loop condition adds 1
            // to the index rather than taking 1 from the unsigned size, which would wrap round for
            // an empty list.
            EXPECT_LT(loop.slPorts[i]->lPort->id, loop.slPorts[i + 1]->lPort->id);
        }
    }
}

// From north clockwise to south the route would pass the east port, which has an edge; from south
// clockwise to north it passes only the bare west port. The second way wins, so south becomes the
// leftmost port although the edge starts at north.
TEST_F(SelfLoopRoutingTest, LoopsThatCanGoEitherWayPassFewerPortsWithEdges) {
    // North loop port, east port with an edge, south loop port, west port
    // without: round the west is cheaper.
    LNode* other = g.node(nullptr);
    LPort* north = port(S::NORTH);
    LPort* east = port(S::EAST);
    LPort* south = port(S::SOUTH);
    port(S::WEST);
    g.edge(east, g.port(other, S::WEST));
    g.edge(north, south);
    SelfLoopHolder& holder = direct();
    const SelfHyperLoop& loop = *holder.slHyperLoops[0];
    EXPECT_EQ(loop.leftmostPort->lPort, south);
    EXPECT_EQ(loop.rightmostPort->lPort, north);
    EXPECT_EQ(loop.occupiedPortSides, (PortSideSet{S::SOUTH, S::WEST, S::NORTH}));
}

// Going round, the four gaps are 0 to 2, 2 to 4, 4 to 6 and 6 to 0, each with one other port
// inside. An edge at port 5 makes the gap from 4 to 6 the dearest, so the route starts behind it
// at 6 and runs over 0 and 2 to 4.
TEST_F(SelfLoopRoutingTest, AFourSidedLoopLeavesTheDearestGapOpen) {
    // Loop ports at 0, 2, 4, 6 of eight; of the others only 5 has edges.
    for (bool withEdges : {true, false}) {
        testing::LayeredTestGraph h;
        LNode* n = h.node(nullptr, 0, 40, 30);
        n->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedPos);
        LNode* other = h.node(nullptr);
        std::vector<LPort*> ports;
        for (PortSide side : {S::NORTH, S::NORTH, S::EAST, S::EAST, S::SOUTH, S::SOUTH, S::WEST, S::WEST}) {
            ports.push_back(h.port(n, side));
        }
        // Joins 0 to 2, 2 to 4 and 4 to 6. The shared ports tie the three edges into one
        // hyper-loop, which is why only the first entry of the holder is looked at below.
        for (std::size_t i = 0; i < 6; i += 2) h.edge(ports[i], ports[i + 2]);
        // This edge leads to another node and so stays outside the loop; it serves only to give
        // port 5 an edge that a route could run into.
        if (withEdges) h.edge(ports[5], h.port(other, S::WEST));
        BasicProgressMonitor monitor;
        SelfLoopPreProcessor().process(*h.graph, monitor);
        SelfLoopHolder& holder = *SelfLoopHolder::of(*n);
        holder.slHyperLoops[0]->groupPortsBySide();
        RoutingDirector().chooseLoopRoutes(holder);
        const SelfHyperLoop& loop = *holder.slHyperLoops[0];
        // All gaps equal: from the first port to the last.
        EXPECT_EQ(loop.leftmostPort->lPort, ports[withEdges ? 6 : 0]);
        // The rightmost port is the last loop port before the open gap: 4 when the gap from 4 to 6
        // stays open, 6 when the one from 6 back to 0 does.
        EXPECT_EQ(loop.rightmostPort->lPort, ports[withEdges ? 4 : 6]);
        // Leaving a gap open does not free a side: the loop has a port on each of the four, so all
        // stay occupied in both rounds.
        EXPECT_EQ(loop.occupiedPortSides.size(), 4);
    }
}

// The penalty has a direction: it looks at the ports met when walking clockwise from the first
// argument to the second, leaving out both ends. Swapping the arguments therefore gives the other
// part of the circle, as 0 to 3 with 2 and 3 to 0 with 0 show.
TEST_F(SelfLoopRoutingTest, PenaltiesCountThePortsBetweenGoingRound) {
    std::vector<LPort*> ports;
    for (int i = 0; i < 4; ++i) ports.push_back(port(S::NORTH));
    // The two edges make all four ports loop ports, so each has a wrapper to look up. They also
    // give every port something to be counted for, at 1 a port.
    g.edge(ports[0], ports[1]);
    g.edge(ports[2], ports[3]);
    SelfLoopHolder& holder = direct();
    // A new director, separate from the one inside direct(), which has already run and left the
    // ports numbered.
    RoutingDirector director;
    auto penalty = [&](int a, int b) {
        return director.penaltyBetween(*node, *wrapper(holder, ports[static_cast<std::size_t>(a)]),
                                       *wrapper(holder, ports[static_cast<std::size_t>(b)]));
    };
    EXPECT_EQ(penalty(0, 1), 0);  // neighbours
    EXPECT_EQ(penalty(0, 3), 2);
    EXPECT_EQ(penalty(3, 0), 0);  // wrapping round
    EXPECT_EQ(penalty(2, 1), 2);  // past the end: 3, 0
}

// --- label sides ---

TEST_F(SelfLoopRoutingTest, LabelBlocksGoWhereTheirLoopsLeaveRoom) {
    // Everything the placer is to decide from is given by hand: the kind, the two ends and the
    // occupied sides. The last three fields are what it should answer, with the reference telling
    // which end the block is lined up with.
    struct Case {
        const char* name;
        SelfLoopType type;
        PortSide leftSide, rightSide;
        double leftY, rightY;
        PortSideSet occupied;
        bool inlined;
        PortSide side;
        Alignment alignment;
        int reference;  // 0 none, 1 leftmost, 2 rightmost
    };
    // A corner loop puts its block on north or south rather than east or west, lined up with the
    // end that lies there: west to north takes the rightmost port, south to east the leftmost.
    // Opposing loops use north in the same way, unless the label is inline, when the block goes to
    // the side between the ends. Three-sided loops use their middle side, and the four-sided one
    // uses south although it starts at north.
    const Case cases[] = {
        {"one side north",
         SelfLoopType::ONE_SIDE,
         S::NORTH,
         S::NORTH,
         0,
         0,
         {S::NORTH},
         true,
         S::NORTH,
         Alignment::CENTER,
         0},
        {"one side east, rightmost above",
         SelfLoopType::ONE_SIDE,
         S::EAST,
         S::EAST,
         20,
         5,
         {S::EAST},
         false,
         S::EAST,
         Alignment::TOP,
         2},
        {"corner west to north",
         SelfLoopType::TWO_SIDES_CORNER,
         S::WEST,
         S::NORTH,
         0,
         0,
         {S::WEST, S::NORTH},
         false,
         S::NORTH,
         Alignment::RIGHT,
         2},
        {"corner south to east... south first",
         SelfLoopType::TWO_SIDES_CORNER,
         S::SOUTH,
         S::EAST,
         0,
         0,
         {S::SOUTH, S::EAST},
         false,
         S::SOUTH,
         Alignment::RIGHT,
         1},
        {"opposing along east",
         SelfLoopType::TWO_SIDES_OPPOSING,
         S::NORTH,
         S::SOUTH,
         0,
         0,
         {S::NORTH, S::EAST, S::SOUTH},
         false,
         S::NORTH,
         Alignment::LEFT,
         1},
        {"opposing along east, inline",
         SelfLoopType::TWO_SIDES_OPPOSING,
         S::NORTH,
         S::SOUTH,
         0,
         0,
         {S::NORTH, S::EAST, S::SOUTH},
         true,
         S::EAST,
         Alignment::CENTER,
         0},
        {"opposing along west",
         SelfLoopType::TWO_SIDES_OPPOSING,
         S::SOUTH,
         S::NORTH,
         0,
         0,
         {S::SOUTH, S::WEST, S::NORTH},
         false,
         S::NORTH,
         Alignment::RIGHT,
         2},
        {"three sides over north",
         SelfLoopType::THREE_SIDES,
         S::WEST,
         S::EAST,
         0,
         0,
         {S::WEST, S::NORTH, S::EAST},
         false,
         S::NORTH,
         Alignment::CENTER,
         0},
        {"three sides under south",
         SelfLoopType::THREE_SIDES,
         S::EAST,
         S::WEST,
         0,
         0,
         {S::EAST, S::SOUTH, S::WEST},
         false,
         S::SOUTH,
         Alignment::CENTER,
         0},
        {"four sides from north",
         SelfLoopType::FOUR_SIDES,
         S::NORTH,
         S::WEST,
         0,
         0,
         {S::NORTH, S::EAST, S::SOUTH, S::WEST},
         false,
         S::SOUTH,
         Alignment::CENTER,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::LayeredTestGraph h;
        LNode* n = h.node(nullptr, 0, 40, 30);
        LPort* left = h.port(n, c.leftSide, c.leftY);
        LPort* right = h.port(n, c.rightSide, c.rightY);
        LEdge* e = h.edge(left, right);
        LLabel* l = LLabel::create(h.arena());
        l->size().set(10, 8);
        if (c.inlined) l->setProperty(LayeredOptions::EDGE_LABELS_INLINE, true);
        e->labels().push_back(l);
        // The holder is made directly, without preprocessor or director, so nothing but the values
        // set below can steer the placer. The label is already on the edge at this point, as the
        // loop's block is read through slLabels afterwards.
        SelfLoopHolder& holder = SelfLoopHolder::createOnNode(*n);
        SelfHyperLoop& loop = *holder.slHyperLoops[0];
        loop.selfLoopType = c.type;
        loop.leftmostPort = holder.slPortsMap.at(left);
        loop.rightmostPort = holder.slPortsMap.at(right);
        loop.occupiedPortSides = c.occupied;
        LabelPlacer placer;
        // Side and alignment come first, since placing a block along its side depends on both. The
        // one-sided and corner rows need their reference port for that as well.
        placer.placeLabels(holder);
        placer.placeAlongSide(loop);
        const SelfHyperLoopLabels& labels = *loop.slLabels;
        EXPECT_EQ(labels.side, c.side);
        EXPECT_EQ(labels.alignment, c.alignment);
        // A centred block is lined up with the node and has no reference port, so the check also
        // covers that none is left set.
        const SelfLoopPort* expected = c.reference == 0   ? nullptr
                                       : c.reference == 1 ? loop.leftmostPort
                                                          : loop.rightmostPort;
        EXPECT_EQ(labels.alignmentReferenceSLPort, expected);
        if (c.alignment == Alignment::CENTER) {
            // A block 10 wide in the middle of a node 40 wide starts at (40 - 10) / 2 = 15. The
            // inline block on the east gets this x too; its final x comes from the router, which
            // puts side blocks by their lane.
            EXPECT_EQ(labels.position.x, 15);
        }
        if (c.alignment == Alignment::TOP) {
            // The row with this alignment has its ends at y 20 and 5. The block starts level with
            // the upper one, which here is the rightmost port.
            EXPECT_EQ(labels.position.y, c.rightY);
        }
        // Only the opposing and three-sided rule keep the inline mark.
        bool kept = c.inlined && c.type == SelfLoopType::TWO_SIDES_OPPOSING;
        // Two rows start out inline: the one-sided one, where the placer takes the mark away, and
        // the opposing one, where it stays. A missing value and a stored false count as the same
        // here.
        EXPECT_EQ(l->storedValue<bool>(LayeredOptions::EDGE_LABELS_INLINE).value_or(false), kept);
    }
}

// The loops are created out of order, so the placer has to go by where they lie on the side and
// not by their place in the holder. The first leans right at its rightmost port, the last leans
// left at its leftmost, and the one between them is centred.
TEST_F(SelfLoopRoutingTest, SequencedLabelsLeanAwayFromTheMiddle) {
    // Three one-sided loops on north starting at ports 4, 0 and 2.
    node->setProperty(LayeredOptions::EDGE_ROUTING_SELF_LOOP_ORDERING, SelfLoopOrderingStrategy::SEQUENCED);
    std::vector<LPort*> ports;
    for (int i = 0; i < 6; ++i) ports.push_back(port(S::NORTH, 5.0 * i));
    for (int start : {4, 0, 2}) {
        LEdge* e = g.edge(ports[static_cast<std::size_t>(start)], ports[static_cast<std::size_t>(start + 1)]);
        label(e, 10, 8);
    }
    SelfLoopHolder& holder = direct();
    LabelPlacer().placeLabels(holder);
    // Finds a loop by its start so that the test does not depend on the order in the holder. The
    // cast in the last line gives both returns the same type, which a lambda without a stated
    // return type needs.
    auto startingAt = [&](std::size_t index) {
        for (SelfHyperLoop* loop : holder.slHyperLoops) {
            if (loop->leftmostPort->lPort == ports[index]) return loop;
        }
        return static_cast<SelfHyperLoop*>(nullptr);
    };
    const SelfHyperLoop* first = startingAt(0);
    const SelfHyperLoop* middle = startingAt(2);
    const SelfHyperLoop* last = startingAt(4);
    EXPECT_EQ(first->slLabels->alignment, Alignment::RIGHT);
    EXPECT_EQ(first->slLabels->alignmentReferenceSLPort, first->rightmostPort);
    EXPECT_EQ(last->slLabels->alignment, Alignment::LEFT);
    EXPECT_EQ(last->slLabels->alignmentReferenceSLPort, last->leftmostPort);
    EXPECT_EQ(middle->slLabels->alignment, Alignment::CENTER);
    for (const auto* loop : holder.slHyperLoops) EXPECT_EQ(loop->slLabels->side, S::NORTH);
}

// --- lanes ---

TEST_F(SelfLoopRoutingTest, EnclosingLoopsRunOutsideAndLabelledNeighboursApart) {
    // The expected lanes are listed in the order in which the loops are created, which is also the
    // order they are read from the holder. Lane 0 is the one nearest the node, and the count is
    // the number of lanes used on north.
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> loops;
        bool labels;
        std::vector<int> slots;  // on north
        int count;
    };
    // In the nested row the loop from 0 to 3 encloses the one from 1 to 2. It takes lane 1,
    // because in the same lane or further in it would run into the stubs of the inner loop.
    const Case cases[] = {
        {"one loop", {{0, 3}}, false, {0}, 1},
        {"nested", {{0, 3}, {1, 2}}, false, {1, 0}, 2},
        {"side by side", {{0, 1}, {2, 3}}, false, {0, 0}, 1},
        // Centred blocks over the node overlap: one loop moves out.
        {"side by side, labelled", {{0, 1}, {2, 3}}, true, {0, 1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::LayeredTestGraph h;
        LNode* n = h.node(nullptr, 0, 40, 30);
        n->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedPos);
        std::vector<LPort*> ports;
        // Ports at x 4, 12, 20 and 28. In the last row both blocks are 12 wide and centred over
        // the node, so they cover the same stretch from x 14 to 26, though the loops themselves do
        // not overlap.
        for (int i = 0; i < 4; ++i) ports.push_back(h.port(n, S::NORTH, 8.0 * i + 4));
        for (auto [a, b] : c.loops) {
            LEdge* e = h.edge(ports[static_cast<std::size_t>(a)], ports[static_cast<std::size_t>(b)]);
            if (c.labels) {
                LLabel* l = LLabel::create(h.arena());
                l->size().set(12, 8);
                e->labels().push_back(l);
            }
        }
        BasicProgressMonitor monitor;
        SelfLoopPreProcessor().process(*h.graph, monitor);
        SelfLoopHolder& holder = *SelfLoopHolder::of(*n);
        for (auto* loop : holder.slHyperLoops) loop->groupPortsBySide();
        RoutingDirector().chooseLoopRoutes(holder);
        LabelPlacer placer;
        placer.placeLabels(holder);
        // Must be done before lanes are assigned: whether two blocks get in each other's way
        // depends on where they lie along the side.
        for (auto* loop : holder.slHyperLoops) placer.placeAlongSide(*loop);
        // A fixed seed, so that whatever the assigner draws from it is the same in every run and
        // the expected lanes can be compared exactly.
        Random random(1);
        RoutingSlotAssigner().assignRoutingSlots(holder, random);
        std::vector<int> slots;
        for (auto* loop : holder.slHyperLoops) slots.push_back(loop->routingSlotOnSide(S::NORTH));
        EXPECT_EQ(slots, c.slots);
        EXPECT_EQ(holder.routingSlotCountArray[S::NORTH], c.count);
    }
}

// The same arrangement as the labelled row of the previous test, turned to the east side. The
// loops span y 5 to 10 and 15 to 20, neither encloses the other, and with labels beside the node
// both can stay in lane 0.
TEST_F(SelfLoopRoutingTest, LabelsBesideTheNodeNeverMakeLoopsMoveOut) {
    // Two blocks on the east that overlap vertically do not conflict.
    LPort* a = port(S::EAST, 5);
    LPort* b = port(S::EAST, 10);
    LPort* c = port(S::EAST, 15);
    LPort* d = port(S::EAST, 20);
    label(g.edge(a, b), 10, 8);
    label(g.edge(c, d), 10, 8);
    SelfLoopHolder& holder = direct();
    LabelPlacer placer;
    placer.placeLabels(holder);
    for (auto* loop : holder.slHyperLoops) placer.placeAlongSide(*loop);
    Random random(1);
    RoutingSlotAssigner().assignRoutingSlots(holder, random);
    EXPECT_EQ(holder.slHyperLoops[0]->routingSlotOnSide(S::EAST), 0);
    EXPECT_EQ(holder.slHyperLoops[1]->routingSlotOnSide(S::EAST), 0);
}

TEST_F(SelfLoopRoutingTest, LoopsPassingASideWithoutPortsStackThere) {
    // Three north-to-south loops on a node without east ports all pass the
    // east side; they take lanes 0, 1, 2 there in the order of their slots.
    std::vector<LPort*> norths;
    std::vector<LPort*> souths;
    for (int i = 0; i < 3; ++i) norths.push_back(port(S::NORTH, 10.0 + 5 * i));
    for (int i = 0; i < 3; ++i) souths.push_back(port(S::SOUTH, 20.0 - 5 * i));
    // Either way round, each loop passes two other loop ports: the first meets norths 1 and 2 on
    // its way over the east, or souths 1 and 2 over the west. The tie goes to the east, which the
    // assertion below confirms before any lane is read.
    for (int i = 0; i < 3; ++i) g.edge(norths[static_cast<std::size_t>(i)], souths[static_cast<std::size_t>(i)]);
    SelfLoopHolder& holder = direct();
    Random random(1);
    RoutingSlotAssigner().assignRoutingSlots(holder, random);
    std::vector<int> east;
    for (auto* loop : holder.slHyperLoops) {
        ASSERT_TRUE(loop->occupiedPortSides.contains(S::EAST));
        east.push_back(loop->routingSlotOnSide(S::EAST));
    }
    // Sorted because the test only asks that the three lanes differ and leave no gap; which loop
    // got which one is left open.
    std::sort(east.begin(), east.end());
    EXPECT_EQ(east, (std::vector<int>{0, 1, 2}));
    // The count has to include loops that merely pass, as no port lies on this side.
    EXPECT_EQ(holder.routingSlotCountArray[S::EAST], 3);
}

// --- routes ---

class SelfLoopRouterTest : public SelfLoopRoutingTest {
protected:
    // A loop whose ends and lanes are given by hand.
    SelfHyperLoop& loop(SelfLoopHolder& holder, std::size_t index, SelfLoopType type, LPort* left, LPort* right,
                        PortSideSet occupied) {
        // The index follows the order in which the edges were added, for loops that share no
        // ports.
        SelfHyperLoop& l = *holder.slHyperLoops[index];
        l.selfLoopType = type;
        l.leftmostPort = holder.slPortsMap.at(left);
        l.rightmostPort = holder.slPortsMap.at(right);
        l.occupiedPortSides = occupied;
        // Every occupied side gets lane 0, including one that is only passed. This stands in for
        // the slot assigner, so a routing test can work out its coordinates without depending on
        // lane choices.
        for (PortSide side : occupied.toVector()) l.setRoutingSlot(side, 0);
        return l;
    }
    // Bend points only; the two ends at the ports are not among them. The result is a copy, so it
    // does not change if the edge is routed again.
    Points route(const LEdge* edge) { return edge->bendPoints().elements(); }
};

// Lane 0 runs 10 outside the node, so both bend points have y -10 and take their x from the ports.
// The top margin grows to 10 to hold the lane, while the right one stays 0 because nothing is
// routed there.
TEST_F(SelfLoopRouterTest, AOneSidedLoopRunsOnItsLaneAndItsLabelAboveIt) {
    LPort* a = port(S::NORTH, 10);
    LPort* b = port(S::NORTH, 30);
    LEdge* e = g.edge(a, b);
    SelfLoopHolder& holder = prepare();
    loop(holder, 0, SelfLoopType::ONE_SIDE, a, b, {S::NORTH});
    OrthogonalSelfLoopRouter().routeSelfLoops(holder);
    EXPECT_EQ(route(e), (Points{{10, -10}, {30, -10}}));
    EXPECT_EQ(node->margin().top, 10);
    EXPECT_EQ(node->margin().right, 0);

    // A block 12 high in lane 0: 2 above the lane, and the margin holds it.
    testing::LayeredTestGraph h;
    LNode* n = h.node(nullptr, 0, 40, 30);
    LPort* c = h.port(n, S::NORTH, 10);
    LPort* d = h.port(n, S::NORTH, 30);
    LEdge* labelled = h.edge(c, d);
    LLabel* l = LLabel::create(h.arena());
    l->size().set(20, 12);
    labelled->labels().push_back(l);
    SelfLoopHolder& other = SelfLoopHolder::createOnNode(*n);
    other.slHyperLoops[0]->groupPortsBySide();
    loop(other, 0, SelfLoopType::ONE_SIDE, c, d, {S::NORTH});
    // The placer is not run in this test, so the side has to be given by hand before routing; the
    // router then works out how far from the node the block lies.
    other.slHyperLoops[0]->slLabels->side = S::NORTH;
    OrthogonalSelfLoopRouter().routeSelfLoops(other);
    // Going up from the node: 10 to the lane, 2 of space and 12 for the block give -24 for its
    // upper edge. The margin reaches as far.
    EXPECT_EQ(other.slHyperLoops[0]->slLabels->position.y, -24);
    EXPECT_EQ(n->margin().top, 24);
}

// One bend point ends the stub from each port, and one lies where the two lanes cross. The corner
// takes its x from the east lane, 40 + 10 = 50, and its y from the north lane, -10.
TEST_F(SelfLoopRouterTest, CornersFollowTheLanesOfBothSides) {
    // North port at x 30 to east port at y 20.
    LPort* north = port(S::NORTH, 30);
    LPort* east = port(S::EAST, 20);
    LEdge* e = g.edge(north, east);
    SelfLoopHolder& holder = prepare();
    loop(holder, 0, SelfLoopType::TWO_SIDES_CORNER, north, east, {S::NORTH, S::EAST});
    OrthogonalSelfLoopRouter().routeSelfLoops(holder);
    EXPECT_EQ(route(e), (Points{{30, -10}, {50, -10}, {50, 20}}));
    EXPECT_EQ(node->margin().top, 10);
    EXPECT_EQ(node->margin().right, 10);
}

TEST_F(SelfLoopRouterTest, OpposingPortsGoRoundTheSideTheirLoopOccupies) {
    for (bool viaSouth : {true, false}) {
        testing::LayeredTestGraph h;
        LNode* n = h.node(nullptr, 0, 40, 30);
        n->margin().top = 5;  // lane 0 moves out with the margin
        LPort* east = h.port(n, S::EAST, 15);
        LPort* west = h.port(n, S::WEST, 15);
        LEdge* e = h.edge(east, west);
        SelfLoopHolder& holder = SelfLoopHolder::createOnNode(*n);
        holder.slHyperLoops[0]->groupPortsBySide();
        // The ends are given as east and west in both rounds; only the occupied sides differ. So
        // it is these, and not the order of the ends, that must turn the direction round.
        PortSideSet occupied =
            viaSouth ? PortSideSet{S::EAST, S::SOUTH, S::WEST} : PortSideSet{S::EAST, S::NORTH, S::WEST};
        loop(holder, 0, SelfLoopType::TWO_SIDES_OPPOSING, east, west, occupied);
        EXPECT_EQ(OrthogonalSelfLoopRouter::routingDirectionOf(*holder.slHyperLoops[0]->slEdges[0]),
                  viaSouth ? OrthogonalSelfLoopRouter::EdgeRoutingDirection::CLOCKWISE
                           : OrthogonalSelfLoopRouter::EdgeRoutingDirection::COUNTER_CLOCKWISE);
        OrthogonalSelfLoopRouter().routeSelfLoops(holder);
        // Below, the lane lies at 30 + 10 = 40. Above, the margin of 5 comes first, giving 0 - 5 -
        // 10 = -15. The side lanes at x 50 and -10 are the same in both rounds.
        double lane = viaSouth ? 40 : -15;
        EXPECT_EQ(route(e), (Points{{50, 15}, {50, lane}, {-10, lane}, {-10, 15}}));
    }
}

// The block starts where the lane would have been, at x 50, and the lane moves out by half its
// width to 50 + 8 = 58, so that it runs through the middle. The block ends at 66, which is 26
// beyond the node and sets the right margin.
TEST_F(SelfLoopRouterTest, AnInlineBlockStraddlesItsLane) {
    // North to south along the east (lane 0 at x 50), a block of 16 x 8.
    LPort* north = port(S::NORTH, 20);
    LPort* south = port(S::SOUTH, 20);
    LEdge* e = g.edge(north, south);
    label(e, 16, 8, true);
    SelfLoopHolder& holder = prepare();
    SelfHyperLoop& l = loop(holder, 0, SelfLoopType::TWO_SIDES_OPPOSING, north, south, {S::NORTH, S::EAST, S::SOUTH});
    // Given by hand like the lanes. Together with the inline mark it tells the router that the
    // block sits on the lane of this side and not beside it.
    l.slLabels->side = S::EAST;
    OrthogonalSelfLoopRouter().routeSelfLoops(holder);
    EXPECT_EQ(l.slLabels->position.x, 50);
    EXPECT_EQ(route(e), (Points{{20, -10}, {58, -10}, {58, 40}, {20, 40}}));
    EXPECT_EQ(node->margin().right, 26);
}

TEST_F(SelfLoopRouterTest, AStubMeetsALaneThatAnInlineBlockMoved) {
    // A loop over east, south and west with an inline block on the south
    // (10 high): the south lane moves 5 out, and the stub from the south
    // port goes all the way to it, so the route keeps its right angles.
    LPort* east = port(S::EAST, 15);
    LPort* south = port(S::SOUTH, 20);
    LPort* west = port(S::WEST, 15);
    LEdge* e = g.edge(south, east);
    g.edge(east, west);
    label(e, 16, 10, true);
    SelfLoopHolder& holder = prepare();
    SelfHyperLoop& l = loop(holder, 0, SelfLoopType::THREE_SIDES, east, west, {S::EAST, S::SOUTH, S::WEST});
    l.slLabels->side = S::SOUTH;
    OrthogonalSelfLoopRouter().routeSelfLoops(holder);
    // The south lane would lie at y 40; half the block's height takes it to 45. Both south bend
    // points must use that value: with the stub ending at 40 the piece to (50, 45) would be
    // slanted. The east lane stays at x 50.
    EXPECT_EQ(route(e), (Points{{20, 45}, {50, 45}, {50, 15}}));
    EXPECT_EQ(l.slLabels->position.y, 40);
}

TEST_F(SelfLoopRouterTest, PolylineRoutesCutEveryCorner) {
    LPort* north = port(S::NORTH, 30);
    LPort* east = port(S::EAST, 20);
    LEdge* e = g.edge(north, east);
    SelfLoopHolder& holder = prepare();
    loop(holder, 0, SelfLoopType::TWO_SIDES_CORNER, north, east, {S::NORTH, S::EAST});
    // The segments are 10, 20, 30 and 10 long. The first corner is cut by 5, half of the first
    // segment; the second by 10, where the limit and half of 20 agree; the third by 5 again,
    // because of the short last piece.
    PolylineSelfLoopRouter().routeSelfLoops(holder);
    // From the anchor (30, 0) up to (30, -10), over to (50, -10), down to
    // (50, 20) and into the anchor (40, 20): each corner cut by at most 10
    // and at most half its shorter segment.
    EXPECT_EQ(route(e), (Points{{30, -5}, {35, -10}, {40, -10}, {50, 0}, {50, 15}, {45, 20}}));

    using Chain = KVectorChain;
    // The shorter segment is 6 long, so the cut is 3 and not 10. The corner gives way to one point
    // on each segment, and the ends of the chain are left out of the result.
    EXPECT_EQ(PolylineSelfLoopRouter::cutCorners(Chain{{0, 0}, {6, 0}, {6, 40}}, 10).elements(),
              (Points{{3, 0}, {6, 3}}));
    // Two points have no corner between them, so nothing comes back, not even the ends.
    EXPECT_TRUE(PolylineSelfLoopRouter::cutCorners(Chain{{0, 0}, {6, 0}}, 10).empty());
}

// Both ends reach the same lane at x 50, so the route is the two stub ends and the piece between
// them. The points follow the edge from b to a, from y 25 up to 5, although the loop itself starts
// at a.
TEST_F(SelfLoopRouterTest, PortsOnOneSideTurnBackWithoutCorners) {
    LPort* a = port(S::EAST, 5);
    LPort* b = port(S::EAST, 25);
    LEdge* e = g.edge(b, a);
    SelfLoopHolder& holder = prepare();
    loop(holder, 0, SelfLoopType::ONE_SIDE, a, b, {S::EAST});
    // With both ports on one side the sides cannot tell the direction; the numbers do. The edge
    // goes from 3 back to 1, against the clockwise order. They are set after prepare(), so that
    // its numbering does not replace them.
    a->id = 1;
    b->id = 3;
    EXPECT_EQ(OrthogonalSelfLoopRouter::routingDirectionOf(*holder.slHyperLoops[0]->slEdges[0]),
              OrthogonalSelfLoopRouter::EdgeRoutingDirection::COUNTER_CLOCKWISE);
    OrthogonalSelfLoopRouter().routeSelfLoops(holder);
    EXPECT_EQ(route(e), (Points{{50, 25}, {50, 5}}));
}

// Walking from side to side, no step arrives at an undefined side, so the walk cannot rely on
// reaching its target in order to stop. Both directions are tried, since each steps through the
// sides in its own order.
TEST_F(SelfLoopRouterTest, AWalkTowardsAPortWithoutASideEnds) {
    LPort* north = port(S::NORTH, 10);
    LPort* lost = port(S::UNDEFINED);
    LEdge* e = g.edge(north, lost);
    SelfLoopHolder& holder = prepare();
    SelfHyperLoop& l = loop(holder, 0, SelfLoopType::TWO_SIDES_CORNER, north, north, {S::NORTH});
    KVectorChain chain;
    OrthogonalSelfLoopRouter::SlotPositions positions;
    // Lane positions are indexed by side and then by lane. Only lane 0 of north is filled in, at y
    // -10.
    positions[static_cast<std::size_t>(S::NORTH)] = {-10};
    for (auto direction : {OrthogonalSelfLoopRouter::EdgeRoutingDirection::CLOCKWISE,
                           OrthogonalSelfLoopRouter::EdgeRoutingDirection::COUNTER_CLOCKWISE}) {
        // Both walks add to the same chain, so the limit below covers the two together. That the
        // calls return at all is as much part of the test as the number of points.
        OrthogonalSelfLoopRouter::addCornerBendPoints(*l.slEdges[0], direction, positions, chain);
    }
    EXPECT_LE(chain.size(), 8u);
    // A loop without a kind is not routed: its edge runs from port to port.
    l.selfLoopType.reset();
    // A point is put there first, so that an empty list afterwards shows that the router removed
    // it.
    e->bendPoints().add(1, 1);
    OrthogonalSelfLoopRouter().routeSelfLoops(holder);
    EXPECT_TRUE(e->bendPoints().empty());
}

}  // namespace
}  // namespace kavel

namespace kavel {
namespace {

// Label blocks keep clear of every route of their node: a block on the east
// pushes the outer lanes out by its width, and a block that an outer loop's
// stubs would cross moves out past that loop's lane.
class SelfLoopLabelRoomTest : public SelfLoopRoutingTest {
protected:
    // Runs the whole router step, which places labels, assigns lanes and routes, in place of the
    // single parts used above. The tests call prepare() first because the step works on the holder
    // that this leaves on the node.
    void routeAll() {
        node->setLayer(g.layer());
        // The node now belongs to a layer and must not be listed as layerless too.
        g.graph->layerlessNodes().clear();
        BasicProgressMonitor monitor;
        SelfLoopRouter().process(*g.graph, monitor);
        EXPECT_EQ(monitor.taskName(), "Self-Loop routing");
    }
    // The whole route, from port to port.
    static Points fullRoute(const LEdge* edge, const SelfLoopHolder& holder) {
        // The ends are taken from the holder's wrappers, as the self-loops are detached from their
        // ports. An edge that no loop contains gives an empty route, and meets() finds nothing in
        // that.
        for (const auto* loop : holder.slHyperLoops) {
            for (const auto* e : loop->slEdges) {
                if (e->lEdge != edge) continue;
                const LPort& s = *e->slSource->lPort;
                const LPort& t = *e->slTarget->lPort;
                // Port position plus anchor is relative to the node, as are the bend points and
                // the label block, so all of them can be compared directly.
                Points points{s.position().plus(s.anchor())};
                for (const KVector& p : edge->bendPoints()) points.push_back(p);
                points.push_back(t.position().plus(t.anchor()));
                return points;
            }
        }
        return {};
    }
    static Points route(const LEdge* edge) { return edge->bendPoints().elements(); }
    // An axis-parallel piece of the route meets the inside of the box.
    static bool meets(const Points& route, const KVector& position, const KVector& size) {
        // Starts at 1 because each step looks at a point and the one before it; a route with fewer
        // than two points has no piece to test.
        for (std::size_t i = 1; i < route.size(); ++i) {
            double x0 = std::min(route[i - 1].x, route[i].x), x1 = std::max(route[i - 1].x, route[i].x);
            double y0 = std::min(route[i - 1].y, route[i].y), y1 = std::max(route[i - 1].y, route[i].y);
            bool acrossX = x0 < position.x + size.x && x1 > position.x;
            bool acrossY = y0 < position.y + size.y && y1 > position.y;
            // All comparisons are strict, so a piece that runs along the border of the box does
            // not count. For a box from (4, -20) to (36, -12), a stub at x 5 from y 0 to -20 is
            // inside in x and reaches across in y, so it meets the box. With the box 10 further up
            // it only gets as far as -20 and stays clear.
            bool insideX = x0 > position.x && x0 < position.x + size.x;
            bool insideY = y0 > position.y && y0 < position.y + size.y;
            // A slanted piece fits neither half of the condition and is passed over, so this test
            // suits orthogonal routes only.
            if ((y0 == y1 && insideY && acrossX) || (x0 == x1 && insideX && acrossY)) return true;
        }
        return false;
    }
};

TEST_F(SelfLoopLabelRoomTest, ABlockBesideTheNodePushesTheOuterLanesOut) {
    LPort* outerA = port(S::EAST, 5);
    LPort* innerA = port(S::EAST, 10);
    LPort* innerB = port(S::EAST, 20);
    LPort* outerB = port(S::EAST, 25);
    LEdge* outer = g.edge(outerA, outerB);
    LEdge* inner = g.edge(innerA, innerB);
    label(inner, 30, 8);
    SelfLoopHolder& holder = prepare();
    routeAll();
    // The inner edge was added second, so its loop is at index 1. Its block is looked up after
    // routing, when its position is final.
    const SelfHyperLoopLabels& block = *SelfLoopHolder::of(*node)->slHyperLoops[1]->slLabels;
    ASSERT_EQ(block.side, S::EAST);
    // Lane 0 at 50, the block 2 beyond it, lane 1 past the block.
    EXPECT_EQ(block.position, KVector(52, 10));
    // The inner lane at 50, then 2 of space and 30 of label, then 10 to the next lane: 92. Without
    // the block the outer lane would be at 60 and run straight through it.
    EXPECT_EQ(route(outer).front().x, 50 + 32 + 10);
    EXPECT_FALSE(meets(fullRoute(outer, holder), block.position, block.size));
    EXPECT_FALSE(meets(fullRoute(inner, holder), block.position, block.size));
    // The outer lane is the furthest thing out on this side, so it sets the margin and not the
    // block, which ends at 82.
    EXPECT_EQ(node->margin().right, 92 - 40);
}

TEST_F(SelfLoopLabelRoomTest, ABlockMovesOutPastTheStubsOfOuterLoops) {
    // The inner loop's block, centred over the node, is wider than the
    // inner loop: the outer loop's stubs at x 5 and 35 would cross it.
    std::vector<LPort*> ports;
    for (double x : {5.0, 15.0, 25.0, 35.0}) ports.push_back(port(S::NORTH, x));
    LEdge* outer = g.edge(ports[0], ports[3]);
    LEdge* inner = g.edge(ports[1], ports[2]);
    // Centred on the node, the block covers x 4 to 36, while its own loop spans only 15 to 25.
    // Directly above its lane it would lie from y -20 to -12, in the way of the outer stubs.
    label(inner, 32, 8);
    SelfLoopHolder& holder = prepare();
    routeAll();
    const SelfHyperLoopLabels& block = *holder.slHyperLoops[1]->slLabels;
    EXPECT_EQ(route(inner), (Points{{15, -10}, {25, -10}}));
    EXPECT_EQ(route(outer), (Points{{5, -20}, {35, -20}}));
    // The block clears the outer lane instead of its own: -20 - 2 - 8 = -30. Unlike on the east,
    // the lanes keep their distance of 10 and it is the block that moves.
    EXPECT_EQ(block.position, KVector(4, -30));
    EXPECT_FALSE(meets(fullRoute(outer, holder), block.position, block.size));
    EXPECT_FALSE(meets(fullRoute(inner, holder), block.position, block.size));
    // Here the block reaches further than either lane, so it sets the margin.
    EXPECT_EQ(node->margin().top, 30);
}

}  // namespace
}  // namespace kavel
