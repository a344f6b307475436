// Ports get sides by the direction of their edges, and port lists are
// sorted clockwise with the order the node's constraints fix.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/core/ProgressMonitor.h"
#include "layout/layered/intermediate/PortListSorter.h"
#include "layout/layered/intermediate/PortSideProcessor.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "tests/layout/layered/LayeredTestGraph.h"

namespace kavel {
namespace {

using layered::intermediate::PortListSorter;
using layered::intermediate::PortSideProcessor;
using layered::options::InternalProperties;
using layered::options::LayeredOptions;
using layered::options::PortSortingStrategy;

// A port of the node with `in` incoming and `out` outgoing edges from and to
// a far node.
LPort* portWith(testing::LayeredTestGraph& g, LNode* node, LNode* far, int in, int out,
                PortSide side = PortSide::UNDEFINED) {
    // Each edge gets a fresh port on the far node, so the given counts pile up on this one port
    // while each far port carries a single edge.
    LPort* port = g.port(node, side);
    for (int i = 0; i < in; ++i) g.edge(g.port(far, PortSide::EAST), port);
    for (int i = 0; i < out; ++i) g.edge(port, g.port(far, PortSide::WEST));
    return port;
}

// The side comes from comparing edge counts, and only a surplus of outgoing edges gives EAST: 1 in
// and 3 out goes east, while 2 in and 1 out goes west. Ties go west too, both 1 against 1 and a
// port with no edges at all, even one that started on EAST.
TEST(PortSideProcessorTest, FreeNodesGetSidesByEdgeDirectionAndBecomeSideFixed) {
    testing::LayeredTestGraph g;
    Layer* layer = g.layer();
    LNode* far = g.node(nullptr);
    LNode* node = g.node(layer);
    LPort* twoIn = portWith(g, node, far, 2, 1);
    LPort* moreOut = portWith(g, node, far, 1, 3, PortSide::NORTH);
    LPort* balanced = portWith(g, node, far, 1, 1);
    LPort* unconnected = portWith(g, node, far, 0, 0, PortSide::EAST);
    // With a size of zero, an anchor recomputed from the size would still be (0, 0), and the
    // anchor check below could not tell whether the processor had touched it.
    moreOut->size().set(10, 10);

    BasicProgressMonitor monitor;
    PortSideProcessor().process(*g.graph, monitor);
    EXPECT_EQ(monitor.taskName(), "Port side processing");
    EXPECT_TRUE(monitor.isClosed());
    EXPECT_EQ(twoIn->getSide(), PortSide::WEST);
    EXPECT_EQ(moreOut->getSide(), PortSide::EAST);  // a free node's north port moves too
    EXPECT_EQ(balanced->getSide(), PortSide::WEST);
    EXPECT_EQ(unconnected->getSide(), PortSide::WEST);
    EXPECT_EQ(moreOut->anchor(), KVector(0, 0));  // only the side is written
    EXPECT_EQ(node->typedValue(LayeredOptions::PORT_CONSTRAINTS), PortConstraints::fixedSide);
    // A layerless node without ports is made side-fixed as well.
    EXPECT_EQ(far->typedValue(LayeredOptions::PORT_CONSTRAINTS), PortConstraints::fixedSide);
}

// A side that is already set wins over edge direction on side-fixed and order-fixed nodes, and
// their constraint value is left as it was. Only a port still UNDEFINED falls back to the edge
// rule, which is why the open port with one outgoing edge ends on EAST.
TEST(PortSideProcessorTest, SideFixedNodesKeepTheSidesTheyHave) {
    testing::LayeredTestGraph g;
    LNode* far = g.node(nullptr);
    LNode* fixedSide = g.node(nullptr);
    fixedSide->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedSide);
    // Two outgoing edges would give EAST by the edge rule, so a port still on NORTH afterwards
    // shows that the rule was not applied.
    LPort* north = portWith(g, fixedSide, far, 0, 2, PortSide::NORTH);
    LPort* open = portWith(g, fixedSide, far, 0, 1);
    LNode* fixedOrder = g.node(nullptr);
    fixedOrder->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedOrder);
    LPort* south = portWith(g, fixedOrder, far, 0, 1, PortSide::SOUTH);
    // A port that stands for an external port takes that port's side; a
    // dummy that knows no side leaves it undefined.
    LNode* compound = g.node(nullptr);
    LNode* dummy = g.node(nullptr);
    dummy->setProperty(InternalProperties::EXT_PORT_SIDE, PortSide::SOUTH);
    // Three answers are possible here and all differ: the port's own side is EAST, its three
    // incoming edges would give WEST, and the dummy says SOUTH. Only the dummy's side may come
    // out.
    LPort* external = portWith(g, compound, far, 3, 0, PortSide::EAST);
    external->setProperty(InternalProperties::PORT_DUMMY, dummy);
    // Without edges the direction rule would give WEST, so ending on UNDEFINED shows that the
    // dummy is asked first and that its missing side overwrites the EAST set here.
    LPort* unknown = portWith(g, compound, far, 0, 0, PortSide::EAST);
    unknown->setProperty(InternalProperties::PORT_DUMMY, g.node(nullptr));

    BasicProgressMonitor monitor;
    PortSideProcessor().process(*g.graph, monitor);
    EXPECT_EQ(north->getSide(), PortSide::NORTH);
    EXPECT_EQ(open->getSide(), PortSide::EAST);
    EXPECT_EQ(fixedSide->typedValue(LayeredOptions::PORT_CONSTRAINTS), PortConstraints::fixedSide);
    EXPECT_EQ(south->getSide(), PortSide::SOUTH);
    EXPECT_EQ(fixedOrder->typedValue(LayeredOptions::PORT_CONSTRAINTS), PortConstraints::fixedOrder);
    EXPECT_EQ(external->getSide(), PortSide::SOUTH);
    EXPECT_EQ(unknown->getSide(), PortSide::UNDEFINED);
}

// Ports named by side letter and number within their side, as the sorter's
// tables write them.
struct NamedPorts {
    // Owns the graph that the node and port pointers below refer to, so those pointers must not
    // outlive this struct.
    testing::LayeredTestGraph g;
    LNode* node;
    std::vector<std::pair<LPort*, std::string>> names;

    explicit NamedPorts(PortConstraints constraints) {
        node = g.node(g.layer());
        node->setProperty(LayeredOptions::PORT_CONSTRAINTS, constraints);
    }
    // Returns the port so that a caller can set a property such as the port index in the same
    // statement.
    LPort* add(const std::string& name, PortSide side, double offset = 0) {
        LPort* port = g.port(node, side, offset);
        names.emplace_back(port, name);
        return port;
    }
    // Walks the node's current port list and looks each port up by pointer, so the text shows the
    // order after sorting and not the order of adding. A port that was not added through add()
    // would leave no trace in the text.
    std::string order() const {
        std::string text;
        for (const LPort* port : node->ports()) {
            for (const auto& [p, name] : names) {
                if (p == port) text += (text.empty() ? "" : " ") + name;
            }
        }
        return text;
    }
    void sort() {
        BasicProgressMonitor monitor;
        PortListSorter().process(*g.graph, monitor);
    }
};

PortSide sideOf(char letter) {
    switch (letter) {
        case 'N':
            return PortSide::NORTH;
        case 'E':
            return PortSide::EAST;
        case 'S':
            return PortSide::SOUTH;
        case 'W':
            return PortSide::WEST;
        default:
            return PortSide::UNDEFINED;
    }
}

// In these cases a south or west run is reversed when it has at least three ports, not counting
// the port that ends the whole list. So W1 W2 W3 at the end stays, as only two count, while W1 to
// W4 becomes W3 W2 W1 W4. S1 S2 S3 followed by W1 has all three counted and turns into S3 S2 S1.
TEST(PortListSorterTest, SideFixedListsAreGroupedClockwiseWithSouthAndWestBlocksReversed) {
    struct Case {
        std::string sorted;
        std::string expected;
    };
    const Case cases[] = {
        {"E1 W1 W2 W3", "E1 W1 W2 W3"},
        {"E1 W1 W2 W3 W4", "E1 W3 W2 W1 W4"},
        {"E1 E2 S1 S2 S3", "E1 E2 S1 S2 S3"},
        {"E1 E2 S1 S2 S3 S4", "E1 E2 S3 S2 S1 S4"},
        {"E1 S1 S2 W1", "E1 S1 S2 W1"},
        {"E1 S1 S2 S3 W1", "E1 S3 S2 S1 W1"},
        {"S1 S2 S3 W1 W2 W3", "S3 S2 S1 W1 W2 W3"},
        {"N1 N2 E1 E2 S1 S2 S3 W1 W2 W3 W4", "N1 N2 E1 E2 S3 S2 S1 W3 W2 W1 W4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sorted);
        NamedPorts ports(PortConstraints::fixedSide);
        // The west ports are added first: the side sort must regroup them.
        std::vector<std::string> names;
        // Each name must be two characters followed by one space: "E1 W1 W2 W3" has 11 characters
        // and is cut at 0, 3, 6 and 9.
        for (std::size_t at = 0; at < c.sorted.size(); at += 3) names.push_back(c.sorted.substr(at, 2));
        for (const std::string& name : names) {
            if (name[0] == 'W') ports.add(name, PortSide::WEST);
        }
        // Both loops run in table order, so the ports of one side keep their relative order: "E1
        // W1 W2 W3" is added as W1 W2 W3 E1. The expected strings rely on the side sort keeping
        // that order within a side.
        for (const std::string& name : names) {
            if (name[0] != 'W') ports.add(name, sideOf(name[0]));
        }
        ports.sort();
        EXPECT_EQ(ports.order(), c.expected);
        EXPECT_TRUE(ports.node->portSidesCached());
    }
}

TEST(PortListSorterTest, FixedOrderAndPositionSortWithinSides) {
    {
        NamedPorts ports(PortConstraints::fixedOrder);
        // Offsets and indices disagree on purpose: by position the order would be a b c, by index
        // 0, 1, 2 it is b c a.
        ports.add("a", PortSide::EAST, 0)->setProperty(LayeredOptions::PORT_INDEX, 2);
        ports.add("b", PortSide::EAST, 10)->setProperty(LayeredOptions::PORT_INDEX, 0);
        ports.add("c", PortSide::EAST, 20)->setProperty(LayeredOptions::PORT_INDEX, 1);
        ports.sort();
        EXPECT_EQ(ports.order(), "b c a");
    }
    {
        // Without an index, a port is placed by its position among the others.
        NamedPorts ports(PortConstraints::fixedOrder);
        ports.add("a", PortSide::EAST, 30)->setProperty(LayeredOptions::PORT_INDEX, 2);
        // Only this port has no index. At offset 5 it comes before c at 20 and a at 30, and those
        // two are in the same order by index and by position, so the expected order is free of
        // contradictions.
        ports.add("b", PortSide::EAST, 5);
        ports.add("c", PortSide::EAST, 20)->setProperty(LayeredOptions::PORT_INDEX, 1);
        ports.sort();
        EXPECT_EQ(ports.order(), "b c a");
    }
    {
        // Clockwise order makes offsets rise along the north side and fall along the south and
        // west sides: N10 before N30, but S30 before S10 and W20 before W5. The ports are added in
        // mixed order so that each side has to be collected first.
        NamedPorts ports(PortConstraints::fixedPos);
        ports.add("W5", PortSide::WEST, 5);
        ports.add("S10", PortSide::SOUTH, 10);
        ports.add("N30", PortSide::NORTH, 30);
        ports.add("W20", PortSide::WEST, 20);
        ports.add("U", PortSide::UNDEFINED);
        ports.add("S30", PortSide::SOUTH, 30);
        ports.add("E1", PortSide::EAST, 1);
        ports.add("N10", PortSide::NORTH, 10);
        ports.sort();
        // The port with an undefined side sorts ahead of the north ports and takes index 0. That
        // shifts the rest, so S30 and S10 sit at 4 and 5, which the range below gives as 4 to 6
        // with the end exclusive.
        EXPECT_EQ(ports.order(), "U N10 N30 E1 S30 S10 W20 W5");
        // Side ranges follow the sorted list.
        EXPECT_EQ(ports.node->portSideRange(PortSide::SOUTH), std::make_pair(4, 6));
    }
    {
        // Free nodes keep their lists, but their side index is rebuilt.
        NamedPorts ports(PortConstraints::free);
        ports.add("W", PortSide::WEST);
        ports.add("E", PortSide::EAST);
        ports.sort();
        EXPECT_EQ(ports.order(), "W E");
        EXPECT_TRUE(ports.node->portSidesCached());
        EXPECT_EQ(ports.node->portSideRange(PortSide::EAST), std::make_pair(1, 2));
    }
}

// Under fixedSide the edge count decides, falling on the east side and rising on the west side.
// Under fixedPos the same strategy setting has no effect and the offsets decide, so both rounds
// share one setup and differ only in the expected order.
TEST(PortListSorterTest, PortDegreeOrdersEastAndWestPortsOfSideFixedNodes) {
    for (PortConstraints constraints : {PortConstraints::fixedSide, PortConstraints::fixedPos}) {
        SCOPED_TRACE(std::string(enumName(constraints)));
        NamedPorts ports(constraints);
        ports.g.graph->setProperty(LayeredOptions::PORT_SORTING_STRATEGY, PortSortingStrategy::PORT_DEGREE);
        LNode* far = ports.g.node(nullptr);
        // East ports get outgoing edges and west ports incoming ones, each to its own far port, so
        // the count given is the number of edges on the named port.
        auto withEdges = [&](const std::string& name, PortSide side, int count, double offset) {
            LPort* port = ports.add(name, side, offset);
            for (int i = 0; i < count; ++i) {
                if (side == PortSide::EAST) {
                    ports.g.edge(port, ports.g.port(far, PortSide::WEST));
                } else {
                    ports.g.edge(ports.g.port(far, PortSide::EAST), port);
                }
            }
            return port;
        };
        withEdges("E1", PortSide::EAST, 1, 0);
        LPort* e3 = withEdges("E3", PortSide::EAST, 3, 1);
        withEdges("E2", PortSide::EAST, 2, 2);
        withEdges("W2", PortSide::WEST, 2, 3);
        withEdges("W1", PortSide::WEST, 1, 2);
        // Reversed edges do not count: E3 counts as 1, after E2 and E1.
        e3->outgoingEdges()[0]->setProperty(InternalProperties::REVERSED, true);
        // Marking an edge does not turn it, so it stays in the outgoing list. Two of the three are
        // now marked, which leaves E3 with 3 - 2 = 1.
        e3->outgoingEdges()[1]->setProperty(InternalProperties::REVERSED, true);
        ports.sort();
        // By degree E2 has 2 while E1 and E3 tie at 1 and keep their order of adding. By position
        // the east offsets 0, 1, 2 give E1 E3 E2, and the west offsets 3 and 2 run downwards to
        // give W2 W1.
        EXPECT_EQ(ports.order(), constraints == PortConstraints::fixedSide ? "E2 E1 E3 W1 W2" : "E1 E3 E2 W2 W1");
    }
}

// A result of 0 from comparePorts means that it has no opinion, not that the ports are equal, so
// it cannot order a list of mixed sides by itself. compareBySideThenPorts settles the side first,
// with east before west.
TEST(PortListSorterTest, ComparePortsAnswersNothingAcrossSidesOrForSideFixedNodes) {
    NamedPorts ports(PortConstraints::fixedSide);
    LPort* a = ports.add("a", PortSide::EAST, 0);
    LPort* b = ports.add("b", PortSide::EAST, 10);
    LPort* w = ports.add("w", PortSide::WEST, 0);
    EXPECT_EQ(PortListSorter::comparePorts(a, b), 0);
    // The comparison reads the constraint from the node when it is called, so this change alone
    // turns the answer for a and b from 0 into "a first", by offsets 0 and 10.
    ports.node->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedPos);
    EXPECT_LT(PortListSorter::comparePorts(a, b), 0);
    EXPECT_EQ(PortListSorter::comparePorts(a, w), 0);
    EXPECT_LT(PortListSorter::compareBySideThenPorts(a, w), 0);
}

}  // namespace
}  // namespace kavel
