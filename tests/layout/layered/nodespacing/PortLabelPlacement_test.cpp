// Port label placement: inside or outside, next to the port or beside it,
// and stacked where the node cannot adapt. Label positions are relative to
// their port.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "layout/layered/nodespacing/PortLabelPlacementCalculator.h"
#include "layout/layered/options/InternalProperties.h"
#include "tests/layout/layered/nodespacing/NodeSizingFixture.h"

namespace kavel {
namespace {

using namespace layered::nodespacing;

using O = CoreOptions;
using P = PortLabelPlacement;

struct Side {
    testing::NodeSizingFixture f;
    LNode* n;
    std::vector<LPort*> ports;
    std::vector<LLabel*> labels;

    // A node of fixed size 50 × 40 (unless constraints are given) with
    // `count` labelled ports on the side.
    Side(PortLabelPlacementSet placement, PortSide side, int count, double labelWidth, double labelHeight = 5,
         SizeConstraintSet constraints = {}) {
        n = f.node(50, 40);
        n->setProperty(O::PORT_LABELS_PLACEMENT, placement);
        n->setProperty(O::NODE_SIZE_CONSTRAINTS, constraints);
        for (int i = 0; i < count; ++i) {
            ports.push_back(f.port(n, side));
            labels.push_back(f.portLabel(ports.back(), labelWidth, labelHeight));
        }
    }
};

TEST(PortLabelPlacement, InsideLabels) {
    // Next to a north port and wider than it: centred on the port, the label
    // spacing below the border.
    Side north({P::inside}, PortSide::NORTH, 1, 30, 5, {SizeConstraint::ports, SizeConstraint::portLabels});
    north.f.size();
    EXPECT_EQ(north.labels[0]->position(), KVector(-10, 10 + 1));

    // Beside the ports (compound node): right of a north port, left of an
    // east port, vertically just below it.
    Side beside({P::inside}, PortSide::EAST, 1, 12, 5);
    beside.n->setProperty(layered::options::InternalProperties::COMPOUND_NODE, true);
    beside.f.size();
    EXPECT_EQ(beside.labels[0]->position(), KVector(-1 - 12, 10 + 1));

    // Not treated as a group, only the first label is centred on an east
    // port; the second hangs below it.
    for (bool group : {true, false}) {
        Side east({P::inside}, PortSide::EAST, 1, 20, 16);
        LLabel* second = east.f.portLabel(east.ports[0], 20, 4);
        east.n->setProperty(O::PORT_LABELS_TREAT_AS_GROUP, group);
        east.f.size();
        double top = group ? (10 - 20) / 2.0 : (10 - 16) / 2.0;
        EXPECT_EQ(east.labels[0]->position(), KVector(-1 - 20, top)) << group;
        EXPECT_EQ(second->position(), KVector(-1 - 20, top + 16)) << group;
    }
}

TEST(PortLabelPlacement, InsideLabelsOfAFixedNodeAreClampedAndStacked) {
    // One port in the middle of a 50-wide side with an 80-wide label: the
    // label starts at the node's label spacing from the border.
    Side wide({P::inside}, PortSide::NORTH, 1, 80);
    wide.f.size();
    EXPECT_EQ(wide.ports[0]->position(), KVector(20, -10));
    EXPECT_EQ(wide.labels[0]->position(), KVector(5 - 20, 1 + 10));

    // Two ports whose labels overlap: the second drops below the first,
    // the vertical label spacing apart.
    Side pair({P::inside}, PortSide::SOUTH, 2, 40, 6);
    pair.f.size();
    const KVector& a = pair.labels[0]->position();
    const KVector& b = pair.labels[1]->position();
    double aBottom = pair.ports[0]->position().y + a.y + 6;
    double bBottom = pair.ports[1]->position().y + b.y + 6;
    EXPECT_DOUBLE_EQ(std::max(aBottom, bBottom), 40 - 1);
    EXPECT_DOUBLE_EQ(std::fabs(aBottom - bBottom), 6 + 1);
}

TEST(PortLabelPlacement, OutsideLabels) {
    // Two ports on a side: the label of the left port goes left of it, the
    // other right of its port. (South ports run right to left around the
    // node, so the port added last is the left one.)
    Side south({P::outside}, PortSide::SOUTH, 2, 20);
    south.f.size();
    ASSERT_LT(south.ports[1]->position().x, south.ports[0]->position().x);
    EXPECT_EQ(south.labels[1]->position(), KVector(-20 - 1, 10 + 1));
    EXPECT_EQ(south.labels[0]->position(), KVector(10 + 1, 10 + 1));

    // Always on the other side: above each west port.
    Side west({P::outside, P::alwaysOtherSameSide}, PortSide::WEST, 3, 20);
    west.f.size();
    for (LLabel* label : west.labels) EXPECT_EQ(label->position(), KVector(-20 - 1, -5 - 1));

    // Next to ports without edges: centred on the port.
    Side centred({P::outside, P::nextToPortIfPossible}, PortSide::NORTH, 1, 30);
    centred.f.size();
    EXPECT_EQ(centred.labels[0]->position(), KVector(-10, -5 - 1));
}

TEST(PortLabelPlacement, OutsideLabelsOfAFixedNodeAreStackedUpwards) {
    // Three north ports at 17.5, 45 and 72.5 on a 100-wide node; labels of
    // 40 right of each port would overlap their neighbours.
    Side north({P::outside}, PortSide::NORTH, 3, 40);
    north.n->size().x = 100;
    north.f.size();
    std::vector<double> absoluteY;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(north.labels[i]->position().x, 10 + 1) << i;
        absoluteY.push_back(north.ports[i]->position().y + north.labels[i]->position().y);
    }
    // The first starts the label spacing above the ports; the second, which
    // overlaps it, stacks above it the horizontal label spacing apart; the
    // third overlaps only the second and goes back down to the first row.
    EXPECT_EQ(absoluteY, (std::vector<double>{-10 - 1 - 5, -10 - 1 - 5 - 6, -10 - 1 - 5}));
}

// Past the stacking limit a side's labels go beside their ports, as a node
// that adapts would place them: the cost stays linear.
TEST(PortLabelPlacement, VeryManyLabelsAreNotStacked) {
    const int count = PortLabelPlacementCalculator::maxStackedLabelledPorts + 1;
    Side north({P::outside}, PortSide::NORTH, count, 40);
    north.f.size();
    for (LLabel* label : north.labels) EXPECT_EQ(label->position(), KVector(10 + 1, -5 - 1));
}

TEST(PortLabelPlacement, FixedLabelsStay) {
    Side fixed({}, PortSide::EAST, 2, 20);
    fixed.labels[0]->position().set(3, 4);
    fixed.f.size();
    EXPECT_EQ(fixed.labels[0]->position(), KVector(3, 4));
}

}  // namespace
}  // namespace kavel
