// One-dimensional compaction: the compaction graph's groups, the fuzzy
// comparisons, both constraint calculations and the compactor in all four
// directions, including the cases where constraints form a cycle.
#include "layout/layered/components/compaction/OneDimensionalCompactor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "layout/layered/components/compaction/CGraph.h"
#include "layout/layered/components/compaction/CompareFuzzy.h"
#include "layout/layered/components/compaction/QuadraticConstraintCalculation.h"
#include "layout/layered/components/compaction/ScanlineConstraintCalculator.h"

namespace kavel::layered::components::compaction {
namespace {

const EnumSet<Direction> kAll{Direction::LEFT, Direction::RIGHT, Direction::UP, Direction::DOWN};

// A node with a spacing of its own along both axes.
class SpacedNode final : public CNode {
public:
    SpacedNode(const VazRectangle& box, double spacing) : CNode(box), spacing_(spacing) {}
    double getHorizontalSpacing() const override { return spacing_; }
    double getVerticalSpacing() const override { return spacing_; }

private:
    double spacing_;
};

struct Fixture {
    std::shared_ptr<CGraph> graph = std::make_shared<CGraph>(kAll);

    // A node in the graph, in a group of its own unless one is given.
    CNode* node(double x, double y, double w, double h, CGroup* group = nullptr, double spacing = 0) {
        CNode* n = graph->makeNode<SpacedNode>(VazRectangle(x, y, w, h), spacing);
        graph->cNodes.push_back(n);
        if (group) group->addCNode(n);
        return n;
    }
    CGroup* group() {
        CGroup* g = graph->makeGroup();
        graph->cGroups.push_back(g);
        return g;
    }
};

TEST(CompareFuzzyTest, ToleranceAndNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(CompareFuzzy::eq(0, 0.00005));
    EXPECT_TRUE(CompareFuzzy::gt(0.0002, 0));
    EXPECT_FALSE(CompareFuzzy::gt(0.00005, 0));
    EXPECT_TRUE(CompareFuzzy::ge(0, 0.00005));
    EXPECT_TRUE(CompareFuzzy::le(0.00005, 0));
    EXPECT_TRUE(CompareFuzzy::lt(0, 0.0002));
    for (auto compare :
         {&CompareFuzzy::gt, &CompareFuzzy::lt, &CompareFuzzy::eq, &CompareFuzzy::ge, &CompareFuzzy::le}) {
        EXPECT_FALSE(compare(nan, 0));
        EXPECT_FALSE(compare(0, nan));
    }
}

TEST(CGroupTest, MembershipAndTheNodesOwnGroup) {
    CGraph graph(kAll);
    CNode* a = graph.makeNode(VazRectangle(0, 0, 1, 1));
    CNode* b = graph.makeNode(VazRectangle(0, 0, 1, 1));
    CGroup* first = graph.makeGroup({a, b});
    EXPECT_EQ(first->reference, a);
    EXPECT_EQ(b->cGroup, first);

    // A second group takes the node as a member but is not its group.
    CGroup* second = graph.makeGroup();
    second->addCNode(a);
    EXPECT_TRUE(second->cNodes.contains(a));
    EXPECT_EQ(a->cGroup, first);
    // Removing a non-member changes nothing, even for the node's own group.
    first->removeCNode(a);
    EXPECT_FALSE(first->removeCNode(a));
    EXPECT_EQ(a->cGroup, nullptr);
    EXPECT_TRUE(second->removeCNode(a));

    Quadruplet flags(true, true, true, true);
    flags.set(false, Direction::UNDEFINED);
    EXPECT_EQ(flags, Quadruplet(true, true, true, true));
    EXPECT_FALSE(flags.get(Direction::UNDEFINED));
}

// Two rectangles 10 wide at x = 0 and 50 whose y extents overlap.
struct TwoBoxes : Fixture {
    CNode* first = node(0, 0, 10, 10);
    CNode* second = node(50, 5, 10, 10);
};

TEST(OneDimensionalCompactorTest, CompactsLeftAndRightAndRecordsTheMovement) {
    {
        TwoBoxes f;
        OneDimensionalCompactor compactor(f.graph);
        compactor.changeDirection(Direction::LEFT).compact();
        EXPECT_DOUBLE_EQ(f.second->hitbox.x, 10);
        EXPECT_DOUBLE_EQ(f.second->cGroup->delta, 40);
        EXPECT_DOUBLE_EQ(f.second->cGroup->deltaNormalized, -40);
    }
    {
        TwoBoxes f;
        OneDimensionalCompactor compactor(f.graph);
        compactor.changeDirection(Direction::RIGHT).compact().finish();
        EXPECT_DOUBLE_EQ(f.first->hitbox.x, 40);
        EXPECT_DOUBLE_EQ(f.second->hitbox.x, 50);
        EXPECT_DOUBLE_EQ(f.first->cGroup->deltaNormalized, 40);
        EXPECT_TRUE(compactor.isFinished());
        // A finished compactor neither turns nor compacts.
        compactor.changeDirection(Direction::UP).compact();
        EXPECT_EQ(compactor.getDirection(), Direction::LEFT);
        EXPECT_DOUBLE_EQ(f.first->hitbox.x, 40);
    }
}

TEST(OneDimensionalCompactorTest, UpAndDownTurnTheGraphAndBack) {
    Fixture f;
    CNode* top = f.node(0, 0, 10, 10);
    CNode* bottom = f.node(5, 60, 10, 10, nullptr, 4);
    OneDimensionalCompactor compactor(f.graph);
    compactor.changeDirection(Direction::UP).compact().finish();
    // Back in the graph's own frame, the lower box moved up to the spacing.
    EXPECT_DOUBLE_EQ(top->hitbox.y, 0);
    EXPECT_DOUBLE_EQ(bottom->hitbox.y, 14);
    EXPECT_DOUBLE_EQ(bottom->hitbox.x, 5);
    EXPECT_DOUBLE_EQ(bottom->hitbox.width, 10);

    compactor.changeDirection(Direction::DOWN);
    EXPECT_EQ(compactor.getDirection(), Direction::LEFT);
}

TEST(OneDimensionalCompactorTest, SeparateBoxesAllGoToTheLeftmostX) {
    Fixture f;
    CNode* a = f.node(30, 0, 10, 10);
    CNode* b = f.node(70, 20, 10, 10);
    CNode* c = f.node(-5, 40, 10, 10);
    OneDimensionalCompactor compactor(f.graph);
    compactor.compact();  // LEFT when no direction is set yet
    for (CNode* n : {a, b, c}) EXPECT_DOUBLE_EQ(n->hitbox.x, -5);
}

TEST(OneDimensionalCompactorTest, GroupsMoveRigidlyAndLockingHoldsUnpushedGroups) {
    Fixture f;
    CGroup* left = f.group();
    CNode* l = f.node(0, 0, 10, 10, left);
    CGroup* right = f.group();
    CNode* r1 = f.node(40, 0, 10, 10, right);
    CNode* r2 = f.node(60, 30, 10, 10, right);
    f.node(-30, 100, 10, 10);
    OneDimensionalCompactor compactor(f.graph);
    compactor.changeDirection(Direction::LEFT).applyLockingStrategy().compact();
    // Nothing pushes the left group, so the default locking strategy holds
    // it where it is; the right group moves as one block against it.
    EXPECT_FALSE(left->reposition);
    EXPECT_DOUBLE_EQ(l->hitbox.x, 0);
    EXPECT_DOUBLE_EQ(r1->hitbox.x, 10);
    EXPECT_DOUBLE_EQ(r2->hitbox.x, 30);
}

TEST(OneDimensionalCompactorTest, BoxesCloserThanTheirSpacingAcrossTheAxisStayInOrder) {
    // Five apart vertically with a spacing of 10: sliding b under a would
    // leave them closer than the spacing.
    Fixture f;
    CNode* a = f.node(0, 0, 10, 10, nullptr, 10);
    CNode* b = f.node(50, 15, 10, 10, nullptr, 10);
    CNode* far = f.node(50, 20.5, 10, 10, nullptr, 1);
    OneDimensionalCompactor compactor(f.graph);
    compactor.changeDirection(Direction::LEFT).compact();
    EXPECT_DOUBLE_EQ(a->hitbox.x, 0);
    EXPECT_DOUBLE_EQ(b->hitbox.x, 20);
    // Half of each spacing on either side: 5 + 0.5 clears a's box.
    EXPECT_DOUBLE_EQ(far->hitbox.x, 0);
}

TEST(OneDimensionalCompactorTest, GroupsOnAConstraintCycleStayWhereTheyWere) {
    // Interleaved groups: a1 < b1 on one line, b2 < a2 on another.
    Fixture f;
    CGroup* a = f.group();
    CNode* a1 = f.node(0, 0, 10, 10, a);
    CNode* a2 = f.node(60, 20, 10, 10, a);
    CGroup* b = f.group();
    CNode* b1 = f.node(30, 0, 10, 10, b);
    CNode* b2 = f.node(40, 20, 10, 10, b);
    // A free box below, which still compacts.
    CNode* free = f.node(90, 50, 10, 10);
    OneDimensionalCompactor compactor(f.graph);
    compactor.changeDirection(Direction::LEFT).compact().finish();
    EXPECT_DOUBLE_EQ(a1->hitbox.x, 0);
    EXPECT_DOUBLE_EQ(a2->hitbox.x, 60);
    EXPECT_DOUBLE_EQ(b1->hitbox.x, 30);
    EXPECT_DOUBLE_EQ(b2->hitbox.x, 40);
    EXPECT_DOUBLE_EQ(free->hitbox.x, 0);
    EXPECT_DOUBLE_EQ(a->delta, 0);
}

TEST(OneDimensionalCompactorTest, AnEmptyGraphIsLeftAlone) {
    Fixture f;
    OneDimensionalCompactor compactor(f.graph);
    compactor.changeDirection(Direction::UP).compact().changeDirection(Direction::RIGHT).compact().finish();
    EXPECT_TRUE(f.graph->cGroups.empty());
}

TEST(OneDimensionalCompactorTest, TurningToTheOppositeDirectionAndBackRestoresTheBoxes) {
    TwoBoxes f;
    OneDimensionalCompactor compactor(f.graph);
    compactor.changeDirection(Direction::LEFT);
    ASSERT_EQ(f.first->constraints, std::vector<CNode*>{f.second});
    compactor.changeDirection(Direction::RIGHT);
    EXPECT_EQ(f.second->constraints, std::vector<CNode*>{f.first});
    EXPECT_TRUE(f.first->constraints.empty());
    compactor.changeDirection(Direction::LEFT);
    EXPECT_DOUBLE_EQ(f.first->hitbox.x, 0);
    EXPECT_DOUBLE_EQ(f.second->hitbox.x, 50);
    EXPECT_EQ(f.first->constraints, std::vector<CNode*>{f.second});
}

// Runs one calculation on the fixture's graph in the given direction.
void constraintsOf(Fixture& f, IConstraintCalculationAlgorithm& algorithm, Direction direction = Direction::LEFT) {
    OneDimensionalCompactor compactor(f.graph);
    compactor.setConstraintAlgorithm(std::make_shared<QuadraticConstraintCalculation>());
    compactor.changeDirection(direction);
    for (CNode* n : f.graph->cNodes) n->constraints.clear();
    algorithm.calculateConstraints(compactor);
}

TEST(ConstraintCalculationTest, QuadraticRule) {
    QuadraticConstraintCalculation quadratic;
    {
        // Same x: the narrower box constrains the wider one; equal boxes none.
        Fixture f;
        CNode* narrow = f.node(0, 0, 5, 10);
        CNode* wide = f.node(0, 0, 8, 10);
        CNode* twin = f.node(0, 0, 8, 10);
        constraintsOf(f, quadratic);
        EXPECT_EQ(narrow->constraints, (std::vector<CNode*>{wide, twin}));
        EXPECT_TRUE(wide->constraints.empty());
        EXPECT_TRUE(twin->constraints.empty());
    }
    {
        // Cross extents that only touch, or overlap by the tolerance, do not
        // count; a child is never constrained by its parent.
        Fixture f;
        CNode* a = f.node(0, 10, 5, 10);
        CNode* touching = f.node(10, 0, 5, 10);
        CNode* barely = f.node(20, 19.99995, 5, 10);
        CNode* child = f.node(30, 10, 5, 10);
        child->parentNode = a;
        constraintsOf(f, quadratic);
        EXPECT_TRUE(a->constraints.empty());
        (void)touching;
        (void)barely;
    }
    {
        // The spacing across the axis widens the cross extents.
        Fixture f;
        CNode* a = f.node(0, 10, 5, 10, nullptr, 3);
        CNode* b = f.node(10, 0, 5, 9, nullptr, 3);
        constraintsOf(f, quadratic, Direction::LEFT);
        EXPECT_EQ(a->constraints, std::vector<CNode*>{b});
    }
}

TEST(ConstraintCalculationTest, ScanlineLinksNeighboursOnly) {
    ScanlineConstraintCalculator scanline;
    {
        Fixture f;
        CNode* a = f.node(0, 0, 5, 10);
        CNode* b = f.node(10, 0, 5, 10);
        CNode* c = f.node(20, 0, 5, 10);
        CNode* touching = f.node(10, 10, 5, 10);
        constraintsOf(f, scanline);
        EXPECT_EQ(a->constraints, std::vector<CNode*>{b});
        EXPECT_EQ(b->constraints, std::vector<CNode*>{c});
        EXPECT_TRUE(c->constraints.empty());
        EXPECT_TRUE(touching->constraints.empty());
        // Every calculation numbers the nodes in list order.
        EXPECT_EQ(touching->id, 3);
    }
    {
        // Members of one group never constrain each other.
        Fixture f;
        CGroup* g = f.group();
        CNode* a = f.node(0, 0, 5, 10, g);
        CNode* b = f.node(10, 0, 5, 10, g);
        constraintsOf(f, scanline);
        EXPECT_TRUE(a->constraints.empty());
        EXPECT_TRUE(b->constraints.empty());
    }
}

TEST(ConstraintCalculationTest, HitboxesGrowByTheSpacingOnUnguardedSides) {
    Fixture f;
    CNode* a = f.node(0, 10, 5, 10);
    CNode* guarded = f.node(20, 10, 5, 10);
    guarded->spacingIgnore.up = true;
    OneDimensionalCompactor compactor(f.graph);
    ScanlineConstraintCalculator scanline;
    compactor.changeDirection(Direction::LEFT);
    scanline.calculateConstraints(compactor);
    auto all = [](const CNode&) { return true; };
    scanline.blowUpHitboxes(all, [](const CNode&) { return 1.0; });
    EXPECT_EQ(a->hitbox, VazRectangle(0, 10, 5, 10));
    scanline.blowUpHitboxes(all, [](const CNode&) { return 3.0; });
    EXPECT_EQ(a->hitbox, VazRectangle(0, 9, 5, 12));
    EXPECT_EQ(guarded->hitbox, VazRectangle(20, 10, 5, 12));
    scanline.normalizeHitboxes(all, [](const CNode&) { return 3.0; });
    EXPECT_EQ(a->hitbox, VazRectangle(0, 10, 5, 10));
    EXPECT_EQ(guarded->hitbox, VazRectangle(20, 10, 5, 10));
}

}  // namespace
}  // namespace kavel::layered::components::compaction
