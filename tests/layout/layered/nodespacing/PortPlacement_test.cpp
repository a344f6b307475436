// Port placement: the room a side's ports need, and where they go under
// every alignment and port constraint.
#include <gtest/gtest.h>

#include <vector>

#include "layout/layered/nodespacing/HorizontalPortPlacementSizeCalculator.h"
#include "layout/layered/nodespacing/NodeContext.h"
#include "layout/layered/nodespacing/PortContextCreator.h"
#include "layout/layered/nodespacing/PortPlacementCalculator.h"
#include "tests/layout/layered/nodespacing/NodeSizingFixture.h"

namespace kavel {
namespace {

using namespace layered::nodespacing;

using O = CoreOptions;
using P = PortLabelPlacement;

TEST(PortPlacement, FreePortsAlongASide) {
    struct Case {
        const char* name;
        double width;
        int ports;
        PortAlignment alignment;
        bool overhang;
        std::vector<double> x;
    };
    const Case cases[] = {
        {"one port, distributed, is centred", 100, 1, PortAlignment::distributed, false, {45}},
        {"one port, justified, is centred", 100, 1, PortAlignment::justified, false, {45}},
        {"distributed: equal gaps", 100, 3, PortAlignment::distributed, false, {17.5, 45, 72.5}},
        {"justified", 100, 3, PortAlignment::justified, false, {0, 45, 90}},
        {"begin", 100, 3, PortAlignment::begin, false, {0, 20, 40}},
        {"center", 100, 3, PortAlignment::center, false, {25, 45, 65}},
        {"end", 100, 3, PortAlignment::end, false, {50, 70, 90}},
        {"distributed without room: gaps shrink", 40, 3, PortAlignment::distributed, false, {2.5, 15, 27.5}},
        {"begin without room: ports fill the side", 40, 3, PortAlignment::begin, false, {0, 15, 30}},
        {"end without room: ports fill the side", 40, 3, PortAlignment::end, false, {0, 15, 30}},
        {"overhang keeps the spacing, centred", 40, 3, PortAlignment::distributed, true, {-5, 15, 35}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::NodeSizingFixture f;
        LNode* n = f.node(c.width, 30);
        n->setProperty(O::PORT_ALIGNMENT_DEFAULT, c.alignment);
        // Placed (not fixed) port labels keep the node padding at 0.
        n->setProperty(O::PORT_LABELS_PLACEMENT, PortLabelPlacementSet{P::outside});
        if (c.overhang) n->setProperty(O::NODE_SIZE_OPTIONS, SizeOptionsSet{SizeOptions::portsOverhang});
        std::vector<LPort*> north, east;
        for (int i = 0; i < c.ports; ++i) north.push_back(f.port(n, PortSide::NORTH));
        for (int i = 0; i < c.ports; ++i) east.push_back(f.port(n, PortSide::EAST, 10, 10));
        n->size().y = c.width;
        f.size();
        for (int i = 0; i < c.ports; ++i) {
            EXPECT_DOUBLE_EQ(north[i]->position().x, c.x[i]) << i;
            EXPECT_DOUBLE_EQ(north[i]->position().y, -10) << i;
            // The east side, along the height, mirrors the north side.
            EXPECT_DOUBLE_EQ(east[i]->position().x, c.width) << i;
            EXPECT_DOUBLE_EQ(east[i]->position().y, c.x[i]) << i;
        }
    }
}

TEST(PortPlacement, RatioPortsSizeTheSide) {
    struct Case {
        double first;
        double second;
        double surroundingLeft;
        double width;
    };
    const Case cases[] = {
        {0.25, 0.75, 0, 40},  // (10 + 10) / 0.5
        {0.5, 0.505, 0, 0},   // nearly equal ratios impose nothing
        {0.5, 0.75, 5, 80},   // the first port needs 5 / 0.5 = 10, the pair 20 / 0.25 = 80
        {0.1, 0.9, 5, 50},    // the first port needs 5 / 0.1
    };
    for (const Case& c : cases) {
        testing::NodeSizingFixture f;
        LNode* n = f.node(0, 20);
        n->setProperty(O::NODE_SIZE_CONSTRAINTS, SizeConstraintSet{SizeConstraint::ports});
        n->setProperty(O::PORT_CONSTRAINTS, PortConstraints::fixedRatio);
        f.g.graph->setProperty(O::SPACING_PORTS_SURROUNDING, VazMargin(0, 0, 0, c.surroundingLeft));
        LPort* a = f.port(n, PortSide::NORTH);
        LPort* b = f.port(n, PortSide::NORTH);
        a->setProperty(PortPlacementCalculator::PORT_RATIO_OR_POSITION, c.first);
        b->setProperty(PortPlacementCalculator::PORT_RATIO_OR_POSITION, c.second);
        KVector size = f.size();
        EXPECT_DOUBLE_EQ(size.x, c.width) << c.first << " " << c.second;
        EXPECT_DOUBLE_EQ(a->position().x, c.first * c.width);
        EXPECT_DOUBLE_EQ(b->position().x, c.second * c.width);
    }
}

// Ratio-placed east and west ports leave the middle row out of the height
// but still raise the node to the room they need.
TEST(PortPlacement, RatioPortsRaiseTheHeight) {
    testing::NodeSizingFixture f;
    LNode* n = f.node(30, 0);
    n->setProperty(O::NODE_SIZE_CONSTRAINTS, SizeConstraintSet{SizeConstraint::ports});
    n->setProperty(O::PORT_CONSTRAINTS, PortConstraints::fixedRatio);
    LPort* a = f.port(n, PortSide::EAST, 6, 10);
    LPort* b = f.port(n, PortSide::EAST, 6, 10);
    a->setProperty(PortPlacementCalculator::PORT_RATIO_OR_POSITION, 0.0);
    b->setProperty(PortPlacementCalculator::PORT_RATIO_OR_POSITION, 0.5);
    KVector size = f.size();
    EXPECT_DOUBLE_EQ(size.y, 40);
    EXPECT_EQ(b->position(), KVector(size.x, 20));
}

TEST(PortPlacement, BorderOffsetsAndFixedPositions) {
    testing::NodeSizingFixture f;
    LNode* n = f.node(50, 40);
    n->setProperty(O::PORT_CONSTRAINTS, PortConstraints::fixedPos);
    LPort* north = f.port(n, PortSide::NORTH, 6, 8);
    LPort* south = f.port(n, PortSide::SOUTH, 6, 8);
    LPort* west = f.port(n, PortSide::WEST, 8, 6);
    LPort* east = f.port(n, PortSide::EAST, 8, 6);
    north->position().set(33, 99);
    south->position().set(7, 99);
    west->position().set(99, 12);
    east->position().set(99, 21);
    north->setProperty(O::PORT_BORDER_OFFSET, 3.0);
    south->setProperty(O::PORT_BORDER_OFFSET, 3.0);
    west->setProperty(O::PORT_BORDER_OFFSET, -2.0);
    f.size();
    // Only the coordinate across the side changes.
    EXPECT_EQ(north->position(), KVector(33, -11));
    EXPECT_EQ(south->position(), KVector(7, 40 + 3));
    EXPECT_EQ(west->position(), KVector(-8 + 2, 12));
    EXPECT_EQ(east->position(), KVector(50, 21));
}

struct MarginRun {
    testing::NodeSizingFixture f;
    std::shared_ptr<LGraphAdapters::LGraphAdapter> graph;
    std::unique_ptr<NodeContext> context;

    void prepare() {
        graph = f.adapter();
        context = std::make_unique<NodeContext>(graph, graph->nodes().front());
        PortContextCreator::createPortContexts(*context, false);
        HorizontalPortPlacementSizeCalculator::setupPortMargins(*context, PortSide::NORTH);
    }
    const VazMargin& margin(int i) const { return context->portContexts.get(PortSide::NORTH)[i]->portMargin; }
};

TEST(PortPlacement, PortMargins) {
    {
        // Fixed labels stay where they are: a label reaching 4 left of its
        // port gives a left margin of 4.
        MarginRun run;
        LNode* n = run.f.node(50, 40);
        LPort* p = run.f.port(n, PortSide::NORTH);
        run.f.portLabel(p, 20, 5)->position().set(-4, -6);
        run.prepare();
        EXPECT_EQ(run.margin(0).left, 4);
        EXPECT_EQ(run.margin(0).right, 6);
    }
    {
        // Outside labels of a side with two ports are space-efficient: the
        // first port's labels go before it, so neither end keeps a margin.
        MarginRun run;
        LNode* n = run.f.node(50, 40);
        n->setProperty(O::PORT_LABELS_PLACEMENT, PortLabelPlacementSet{P::outside});
        for (int i = 0; i < 2; ++i) run.f.portLabel(run.f.port(n, PortSide::NORTH), 20, 5);
        run.prepare();
        EXPECT_EQ(run.margin(0).right, 0);
        EXPECT_EQ(run.margin(1).right, 0);
    }
    {
        // Three ports: labels after each port but the last.
        MarginRun run;
        LNode* n = run.f.node(50, 40);
        n->setProperty(O::PORT_LABELS_PLACEMENT, PortLabelPlacementSet{P::outside});
        for (int i = 0; i < 3; ++i) run.f.portLabel(run.f.port(n, PortSide::NORTH), 20, 5);
        run.prepare();
        EXPECT_EQ(run.margin(0).right, 21);
        EXPECT_EQ(run.margin(1).right, 21);
        EXPECT_EQ(run.margin(2).right, 0);
    }
    {
        // Labels next to their port and wider than it overhang both sides.
        MarginRun run;
        LNode* n = run.f.node(50, 40);
        n->setProperty(O::PORT_LABELS_PLACEMENT, PortLabelPlacementSet{P::inside});
        run.f.portLabel(run.f.port(n, PortSide::NORTH), 30, 5);
        run.prepare();
        EXPECT_EQ(run.margin(0).left, 10);
        EXPECT_EQ(run.margin(0).right, 10);
    }
}

// With the port labels in the size constraints, a node grows to hold its
// ports and their outside labels side by side.
TEST(PortPlacement, PortLabelsWidenTheNode) {
    testing::NodeSizingFixture f;
    LNode* n = f.node(0, 0);
    n->setProperty(O::NODE_SIZE_CONSTRAINTS, SizeConstraintSet{SizeConstraint::ports, SizeConstraint::portLabels});
    n->setProperty(O::PORT_LABELS_PLACEMENT, PortLabelPlacementSet{P::outside});
    n->setProperty(O::PORT_ALIGNMENT_DEFAULT, PortAlignment::begin);
    for (int i = 0; i < 3; ++i) f.portLabel(f.port(n, PortSide::SOUTH), 20, 5);
    KVector size = f.size();
    // Three ports of 10, two label margins of 21, two port spacings of 10.
    EXPECT_DOUBLE_EQ(size.x, 30 + 42 + 20);
}

}  // namespace
}  // namespace kavel
