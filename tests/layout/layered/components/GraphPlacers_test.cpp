// The graph placers: rows whose width follows the aspect ratio, the
// model-order rules of the row placer, the cells of a component group and
// the order of groups, and the component groups' conflict tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "layout/layered/components/ComponentGroupGraphPlacer.h"
#include "layout/layered/components/ComponentGroupModelOrderGraphPlacer.h"
#include "layout/layered/components/ModelOrderComponentGroup.h"
#include "layout/layered/components/ModelOrderRowGraphPlacer.h"
#include "layout/layered/components/SimpleRowGraphPlacer.h"
#include "layout/layered/options/LayeredOptions.h"
#include "tests/layout/layered/components/ComponentsTestGraphs.h"

namespace kavel::layered::components {
namespace {

using namespace PortSides;
using options::LayeredOptions;
using testing::ComponentsFixture;

class GraphPlacersTest : public ::testing::Test, public ComponentsFixture {};

TEST_F(GraphPlacersTest, MoveGraphAddsTheSourcesOffsetAndReparentsItsNodes) {
    LGraph* source = LGraph::create(arena());
    source->offset().set(5, 7);
    LNode* a = box(*source, 0, 0, 10, 10);
    LNode* b = box(*source, 30, 0, 10, 10);
    LEdge* edge = connect(*a, *b);
    edge->bendPoints().add(20, 5);
    LEdge* loop = connect(*a, *a);
    loop->bendPoints().add(-5, -5);

    AbstractGraphPlacer placer;
    placer.moveGraph(*target, *source, 10, 0);
    EXPECT_EQ(a->position(), KVector(15, 7));
    EXPECT_EQ(b->position(), KVector(45, 7));
    EXPECT_EQ(edge->bendPoints()[0], KVector(35, 12));
    EXPECT_EQ(loop->bendPoints()[0], KVector(10, 2));
    EXPECT_EQ(source->offset(), KVector(5, 7));
    EXPECT_EQ(target->layerlessNodes(), (std::vector<LNode*>{a, b}));
    EXPECT_EQ(a->getGraph(), target.get());
}

TEST_F(GraphPlacersTest, RowsFollowTheAspectRatio) {
    struct Case {
        std::optional<double> aspect;
        std::vector<KVector> places;
        KVector size;
    };
    // Three 100 × 50 components, spacing 20: sqrt(15000) = 122.47.
    const std::vector<Case> cases = {
        {std::nullopt, {{0, 0}, {0, 70}, {0, 140}}, {100, 190}},  // 1.6: rows of 195.96
        {2.0, {{0, 0}, {120, 0}, {0, 70}}, {220, 120}},           // rows of 244.95
        {4.0, {{0, 0}, {120, 0}, {240, 0}}, {340, 50}},           // rows of 489.90
    };
    for (const Case& c : cases) {
        ComponentsFixture f;
        std::vector<LGraph*> components = {f.component(100, 50), f.component(100, 50), f.component(100, 50)};
        if (c.aspect) components.front()->setProperty(LayeredOptions::ASPECT_RATIO, *c.aspect);
        SimpleRowGraphPlacer().combine(components, *f.target);
        for (std::size_t i = 0; i < components.size(); ++i) EXPECT_EQ(f.at(components[i]), c.places[i]);
        EXPECT_EQ(f.target->size(), c.size);
        EXPECT_EQ(f.target->layerlessNodes().size(), 3u);
    }
}

TEST_F(GraphPlacersTest, RowPlacerWithOneOrNoComponents) {
    // The graph itself: nothing changes, not even the size.
    target->size().set(3, 4);
    std::vector<LGraph*> itself = {target.get()};
    SimpleRowGraphPlacer().combine(itself, *target);
    EXPECT_EQ(target->size(), KVector(3, 4));

    // One separate component: its nodes, properties, padding and size.
    LGraph* one = component(30, 40);
    one->offset().set(2, 3);
    one->padding().left = 9;
    one->setProperty(LayeredOptions::SPACING_COMPONENT_COMPONENT, 77.0);
    std::vector<LGraph*> single = {one};
    SimpleRowGraphPlacer().combine(single, *target);
    EXPECT_EQ(at(one), KVector(2, 3));
    EXPECT_EQ(target->size(), KVector(30, 40));
    EXPECT_EQ(target->padding().left, 9);
    EXPECT_EQ(target->getProperty(LayeredOptions::SPACING_COMPONENT_COMPONENT), 77.0);

    std::vector<LGraph*> none;
    SimpleRowGraphPlacer().combine(none, *target);
    EXPECT_TRUE(target->layerlessNodes().empty());
    EXPECT_EQ(target->size(), KVector(0, 0));

    SimpleRowGraphPlacer().placeComponents(none, *target, 100, 20);
    EXPECT_EQ(target->size(), KVector(20, 0));
}

TEST_F(GraphPlacersTest, ModelOrderRowsBreakAtWestAndEastAndPutNorthRightOfAll) {
    // West first: a new row even for the first component.
    LGraph* west = component(50, 50, SIDES_WEST);
    LGraph* plain = component(50, 50);
    LGraph* east = component(50, 50, SIDES_EAST);
    LGraph* after = component(50, 50);
    LGraph* north = component(50, 50, SIDES_NORTH);
    std::vector<LGraph*> components = {west, plain, east, after, north};
    ModelOrderRowGraphPlacer().placeComponents(components, *target, 1000, 20);
    EXPECT_EQ(at(west), KVector(0, 20));
    EXPECT_EQ(at(plain), KVector(70, 20));
    EXPECT_EQ(at(east), KVector(140, 20));
    EXPECT_EQ(at(after), KVector(0, 90));
    EXPECT_EQ(at(north), KVector(210, 90));
    EXPECT_EQ(target->size(), KVector(260, 140));
}

TEST_F(GraphPlacersTest, GroupCellsPutNorthAboveSouth) {
    LGraph* a = component(100, 40, SIDES_NORTH);
    LGraph* b = component(80, 30, SIDES_SOUTH);
    std::vector<LGraph*> components = {a, b};
    ComponentGroupGraphPlacer placer;
    placer.combine(components, *target);
    ASSERT_EQ(placer.componentGroups.size(), 1u);
    EXPECT_EQ(at(a), KVector(0, 0));
    EXPECT_EQ(at(b), KVector(0, 60));
    EXPECT_EQ(target->size(), KVector(100, 90));

    // One component without external ports: cell C at the origin.
    ComponentsFixture g;
    std::vector<LGraph*> alone = {g.component(30, 10)};
    ComponentGroupGraphPlacer().combine(alone, *g.target);
    EXPECT_EQ(g.at(alone[0]), KVector(0, 0));
    EXPECT_EQ(g.target->size(), KVector(30, 10));
}

TEST_F(GraphPlacersTest, GroupsGoDiagonallyAndUnknownSidesStayAtTheGroupsOrigin) {
    // Two {N, E} components cannot share a group.
    LGraph* first = component(50, 30, SIDES_NORTH_EAST);
    LGraph* second = component(40, 20, SIDES_NORTH_EAST);
    LGraph* odd = component(10, 10, PortSideSet{PortSide::UNDEFINED});
    std::vector<LGraph*> components = {first, second, odd};
    ComponentGroupGraphPlacer placer;
    placer.combine(components, *target);
    ASSERT_EQ(placer.componentGroups.size(), 2u);
    // Group one: NE cell at x1 = 0, size (70, 50); the UNDEFINED set joined it
    // but has no cell.
    EXPECT_EQ(at(first), KVector(0, 0));
    EXPECT_EQ(at(odd), KVector(0, 0));
    EXPECT_EQ(at(second), KVector(70, 50));
    EXPECT_EQ(target->size(), KVector(70 + 60 - 20, 50 + 40 - 20));
}

TEST_F(GraphPlacersTest, ModelOrderGroupsFormAStaircaseAlongTheDirection) {
    struct Case {
        std::optional<Direction> direction;
        KVector secondAt;
    };
    // Groups of {S} and then {N} (refused by the model-order table): for a
    // horizontal layout the second group starts below and right of the
    // south-connected one; for DOWN it starts right and below the top.
    for (const Case& c :
         {Case{std::nullopt, {120, 70}}, Case{Direction::UNDEFINED, {120, 70}}, Case{Direction::DOWN, {120, 0}}}) {
        ComponentsFixture f;
        LGraph* south = f.component(100, 50, SIDES_SOUTH);
        LGraph* north = f.component(100, 50, SIDES_NORTH);
        if (c.direction) f.target->setProperty(LayeredOptions::DIRECTION, *c.direction);
        std::vector<LGraph*> components = {south, north};
        ComponentGroupModelOrderGraphPlacer placer;
        placer.combine(components, *f.target);
        ASSERT_EQ(placer.componentGroups.size(), 2u);
        EXPECT_EQ(f.at(south), KVector(0, 0));
        EXPECT_EQ(f.at(north), c.secondAt);
        EXPECT_GT(f.target->size().x, 0);
        EXPECT_GT(f.target->size().y, 0);
    }
}

TEST(ComponentGroupTest, ConflictTableIsSymmetricAndDecidesMembership) {
    const auto& table = ComponentGroup::constraints();
    for (std::uint64_t a = 0; a < 32; a += 2) {
        for (PortSideSet b : table[a]) {
            const auto& back = table[b.bits()];
            EXPECT_NE(std::find(back.begin(), back.end(), PortSideSet::fromBits(a)), back.end())
                << PortSideSet::fromBits(a).toString() << " / " << b.toString();
        }
    }

    ComponentsFixture f;
    // Two {N, S} share a group; a corner set admits one of its kind.
    ComponentGroup group(*f.component(1, 1, SIDES_NORTH_SOUTH));
    EXPECT_TRUE(group.add(*f.component(1, 1, SIDES_NORTH_SOUTH)));
    ComponentGroup corner(*f.component(1, 1, SIDES_NORTH_WEST));
    EXPECT_FALSE(corner.add(*f.component(1, 1, SIDES_NORTH_WEST)));
    // Four sides only go with corner sets.
    EXPECT_FALSE(group.canAdd(*f.component(1, 1, SIDES_NORTH_EAST_SOUTH_WEST)));
    EXPECT_TRUE(corner.canAdd(*f.component(1, 1, SIDES_NORTH_EAST_SOUTH_WEST)));
    // No "extPort.connections" counts as none; UNDEFINED has no entry.
    LGraph* bare = LGraph::create(f.arena());
    EXPECT_TRUE(group.add(*bare));
    EXPECT_EQ(group.getComponents(SIDES_NONE), std::vector<LGraph*>{bare});
    EXPECT_TRUE(ComponentGroup(*f.component(1, 1, SIDES_NORTH_EAST_SOUTH_WEST))
                    .canAdd(*f.component(1, 1, PortSideSet{PortSide::UNDEFINED, PortSide::NORTH})));
    EXPECT_TRUE(group.getComponents(SIDES_EAST).empty());
    EXPECT_TRUE(ComponentGroup().getComponents().empty());
}

TEST(ComponentGroupTest, ModelOrderGroupAddsItsOwnTable) {
    ComponentsFixture f;
    ModelOrderComponentGroup south(*f.component(1, 1, SIDES_SOUTH));
    // Only {S} and {E, S} may follow an {S} component.
    for (PortSideSet sides :
         {SIDES_NONE, SIDES_NORTH, SIDES_EAST, SIDES_WEST, SIDES_NORTH_SOUTH, SIDES_EAST_WEST, SIDES_NORTH_EAST,
          SIDES_SOUTH_WEST, SIDES_NORTH_WEST, SIDES_NORTH_EAST_WEST, SIDES_EAST_SOUTH_WEST, SIDES_NORTH_SOUTH_WEST,
          SIDES_NORTH_EAST_SOUTH, SIDES_NORTH_EAST_SOUTH_WEST}) {
        EXPECT_FALSE(south.canAdd(*f.component(1, 1, sides))) << sides.toString();
    }
    LGraph* s = f.component(1, 1, SIDES_SOUTH);
    LGraph* es = f.component(1, 1, SIDES_EAST_SOUTH);
    EXPECT_TRUE(south.add(*s));
    EXPECT_TRUE(south.add(*es));
    EXPECT_TRUE(south.add(*f.component(1, 1, PortSideSet{PortSide::UNDEFINED})));
    ASSERT_EQ(south.componentOrder.size(), 4u);
    EXPECT_EQ(south.componentOrder[1], s);
    EXPECT_EQ(south.componentOrder[2], es);
}

}  // namespace
}  // namespace kavel::layered::components
