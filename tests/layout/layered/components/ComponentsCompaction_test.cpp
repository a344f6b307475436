// Compaction of placed components: the transformer between components and
// the compaction graph, the alternating compaction run, and the components
// compactor with external ports, whose dummies stay on the drawing's border.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "layout/layered/components/ComponentsCompactor.h"
#include "layout/layered/components/ComponentsToCGraphTransformer.h"
#include "layout/layered/components/OneDimensionalComponentsCompaction.h"
#include "layout/layered/options/InternalProperties.h"
#include "tests/layout/layered/components/ComponentsTestGraphs.h"

namespace kavel::layered::components {
namespace {

using namespace PortSides;
using compaction::CNode;
using compaction::Quadruplet;
using options::InternalProperties;
using testing::ComponentsFixture;

// Checks how component outlines become compaction nodes, get moved, and are read back as offsets
// and sizes. The transformer tests drive the steps themselves: transform first, then applyLayout,
// and only then the results. The tests of a whole run go through initCompaction and compact
// instead, and those of the components compactor work on graphs whose external ports are dummy
// nodes. The add helper serves the first two groups by giving a component bare rectangles as its
// hull, so a test states its geometry directly and can follow each coordinate through.
class ComponentsCompactionTest : public ::testing::Test, public ComponentsFixture {
protected:
    // A component whose outline is the given rectangles.
    InternalComponent& add(InternalConnectedComponents& ccs, std::vector<VazRectangle> hull, PortSideSet sides = {}) {
        // The component is copied to the heap and owned by ccs, so the reference returned here
        // stays valid when later calls make the vector grow, but not after ccs is gone.
        ccs.components.push_back(std::make_unique<InternalComponent>(*component(1, 1, sides)));
        // Replaces whatever outline the copied component had, so only the given rectangles take
        // part in compaction.
        ccs.components.back()->rectilinearConvexHull = std::move(hull);
        return *ccs.components.back();
    }
};

// The three rectangles share one group because they outline one component. The test plays the part
// of the compactor by shifting the hitboxes itself.
TEST_F(ComponentsCompactionTest, TransformerMakesOneGroupPerComponentAndReadsMovesBack) {
    InternalConnectedComponents ccs;
    InternalComponent& three = add(ccs, {{40, 0, 10, 10}, {50, 0, 10, 20}, {60, 0, 5, 5}});
    ComponentsToCGraphTransformer transformer(7);
    EXPECT_EQ(transformer.getGlobalOffset(), KVector());
    auto graph = transformer.transform(ccs);
    ASSERT_EQ(graph->cNodes.size(), 3u);
    ASSERT_EQ(graph->cGroups.size(), 1u);
    for (CNode* node : graph->cNodes) {
        EXPECT_EQ(node->cGroup, graph->cGroups[0]);
        EXPECT_EQ(node->getHorizontalSpacing(), 7);
        // No "extPort.connections": locked on all four sides.
        EXPECT_EQ(node->lock, Quadruplet(true, true, true, true));
    }
    // All three move by the same amount, which keeps the outline in one piece: the left edges go
    // from 40, 50 and 60 to 10, 20 and 30.
    for (CNode* node : graph->cNodes) node->hitbox.x -= 30;
    // The hull's rectangles stay put until the layout is applied.
    EXPECT_EQ(three.rectilinearConvexHull[0].x, 40);
    // Writes the hitbox positions back into the hull and empties the graph's node list, so
    // anything needed from the nodes has to be read before this call.
    transformer.applyLayout();
    EXPECT_EQ(three.rectilinearConvexHull[0].x, 10);
    // The transformer's offset is old minus new position, 40 - 10 = 30, so a move to the left
    // gives a positive value.
    EXPECT_EQ(transformer.getOffset(three), KVector(30, 0));
    // The global offset would bring the top left corner of the moved outline, now at (10, 0), to
    // the origin.
    EXPECT_EQ(transformer.getGlobalOffset(), KVector(-10, 0));
    // Measured after the move: x runs from 10 to 35, and the second rectangle, 20 high, sets the
    // height.
    EXPECT_EQ(transformer.getGraphSize(), KVector(25, 20));
    EXPECT_TRUE(graph->cNodes.empty());
}

// North alone clears the fourth flag and east alone the first, but the flags of several sides do
// not simply add up: north with south leaves all four set. A set holding only UNDEFINED clears all
// four, unlike the empty set in the test above, which locks everything.
TEST_F(ComponentsCompactionTest, LocksFollowTheSidesAComponentConnectsTo) {
    struct Case {
        PortSideSet sides;
        Quadruplet lock;
    };
    for (const Case& c :
         {Case{SIDES_NORTH, {true, true, true, false}}, Case{SIDES_EAST, {false, true, true, true}},
          Case{SIDES_SOUTH_WEST, {true, false, false, true}}, Case{SIDES_NORTH_SOUTH, {true, true, true, true}},
          Case{SIDES_NORTH_EAST_SOUTH, {true, true, true, true}},
          Case{PortSideSet{PortSide::UNDEFINED}, {false, false, false, false}}}) {
        // setLock is static and writes to the node it is given, so a bare node outside any graph
        // is enough.
        CNode node(VazRectangle(0, 0, 1, 1));
        ComponentsToCGraphTransformer::setLock(node, c.sides);
        EXPECT_EQ(node.lock, c.lock) << c.sides.toString();
    }
}

// Extensions are kept one per direction while placeholders pile up. Of the two east extensions the
// one at y 5 replaces the one at y 0, yet both placeholders remain.
TEST_F(ComponentsCompactionTest, ExtensionsAndPlaceholdersByDirection) {
    InternalConnectedComponents ccs;
    InternalComponent& k = add(ccs, {{0, 0, 10, 10}}, SIDES_EAST);
    for (double y : {0.0, 5.0}) {
        InternalUnionExternalExtension extension;
        extension.side = PortSide::EAST;
        extension.extensionRect = VazRectangle(10, y, 40, 2);
        extension.placeholderRect = VazRectangle(48, y, 2, 2);
        k.externalExtensions.push_back(extension);
    }
    // An extension with no side still gets an entry, under Direction::UNDEFINED, but adds no
    // placeholder.
    InternalUnionExternalExtension bare;
    bare.side = PortSide::UNDEFINED;
    k.externalExtensions.push_back(bare);

    ComponentsToCGraphTransformer transformer(5);
    transformer.transform(ccs);
    // Two of one side leave the later one; each brings its placeholder.
    ASSERT_EQ(transformer.externalExtensions().size(), 2u);
    EXPECT_EQ(transformer.externalExtensions()[0].first, Direction::RIGHT);
    EXPECT_EQ(transformer.externalExtensions()[0].second->hitbox.y, 5);
    EXPECT_EQ(transformer.externalExtensions()[1].first, Direction::UNDEFINED);
    EXPECT_EQ(transformer.externalPlaceholder(Direction::RIGHT).size(), 2u);
    EXPECT_TRUE(transformer.externalPlaceholder(Direction::UNDEFINED).empty());
    // Placeholders have a spacing of 1, not the 5 passed to the transformer.
    EXPECT_EQ(transformer.externalPlaceholder(Direction::RIGHT)[0].second->getHorizontalSpacing(), 1);
}

TEST_F(ComponentsCompactionTest, AnEmptyDrawingHasNoOffsetAndNoSize) {
    InternalConnectedComponents ccs;
    ComponentsToCGraphTransformer transformer(5);
    transformer.transform(ccs);
    transformer.applyLayout();
    EXPECT_EQ(transformer.getGlobalOffset(), KVector());
    EXPECT_EQ(transformer.getGraphSize(), KVector());

    // Built directly rather than by initCompaction, so compact runs with no components set up and
    // must still leave a zero size.
    OneDimensionalComponentsCompaction nothing;
    nothing.compact();
    EXPECT_EQ(nothing.getGraphSize(), KVector());
}

// With spacing 10, b slides from x 100 to 20 + 10 = 30 and c does the same in y. Each ends up next
// to a, so the drawing measures 20 + 10 + 20 = 50 both ways.
TEST_F(ComponentsCompactionTest, CompactionRunPushesComponentsTogetherInBothDimensions) {
    // An L of three components, spaced far apart.
    InternalConnectedComponents ccs;
    InternalComponent& a = add(ccs, {{0, 0, 20, 20}});
    InternalComponent& b = add(ccs, {{100, 0, 20, 20}});
    InternalComponent& c = add(ccs, {{0, 100, 20, 20}});
    auto compaction = OneDimensionalComponentsCompaction::initCompaction(ccs, 10);
    compaction->compact();
    EXPECT_EQ(compaction->getOffset(a), KVector(0, 0));
    // The sign is the reverse of the transformer's getOffset: here it is new minus old, 30 - 100 =
    // -70.
    EXPECT_EQ(compaction->getOffset(b), KVector(-70, 0));
    EXPECT_EQ(compaction->getOffset(c), KVector(0, -70));
    EXPECT_EQ(compaction->getGraphSize(), KVector(50, 50));
    EXPECT_TRUE(compaction->compactor->isFinished());
}

TEST_F(ComponentsCompactionTest, LeftExtensionsStartAtTheLeftEdgeAndKeepALength) {
    InternalConnectedComponents ccs;
    // This component only sets the left edge of the drawing, at -30, well to the left of k and its
    // extension.
    add(ccs, {{-30, 50, 10, 10}});
    InternalComponent& k = add(ccs, {{50, 0, 20, 20}}, SIDES_WEST);
    InternalUnionExternalExtension extension;
    extension.side = PortSide::WEST;
    // Starts at x 20 and is only 0.5 wide; after the run it must start at -30 and be 1 wide.
    extension.extensionRect = VazRectangle(20, 5, 0.5, 2);
    k.externalExtensions.push_back(extension);
    auto compaction = OneDimensionalComponentsCompaction::initCompaction(ccs, 10);
    compaction->compact();
    const CNode* node = compaction->transformer->externalExtensions()[0].second;
    EXPECT_EQ(node->hitbox.x, -30);
    EXPECT_EQ(node->hitbox.width, 1);
}

TEST_F(ComponentsCompactionTest, ADummyOnlyComponentGetsAFillerNode) {
    LGraph* graph = LGraph::create(arena());
    LNode* dummy = box(*graph, 10, 0, 4, 0.5);
    dummy->setType(NodeType::externalPort);
    dummy->setProperty(InternalProperties::EXT_PORT_SIDE, PortSide::NORTH);
    LNode* filler = ComponentsCompactor::addFillerNode(*graph);
    EXPECT_EQ(graph->layerlessNodes().back(), filler);
    EXPECT_EQ(filler->getType(), NodeType::normal);
    EXPECT_EQ(filler->size(), KVector(4, 1));
    EXPECT_EQ(filler->position(), KVector(10, 2));
}

TEST_F(ComponentsCompactionTest, ASideWithoutExternalEdgesGetsNoExtension) {
    // Connected to the north and the west by its graph's record, but only
    // a west edge is there.
    LGraph* graph = LGraph::create(arena());
    LNode* dummy = box(*graph, 0, 20, 1, 1);
    dummy->setType(NodeType::externalPort);
    dummy->setProperty(InternalProperties::EXT_PORT_SIDE, PortSide::WEST);
    LNode* node = box(*graph, 30, 10, 20, 20);
    connect(*dummy, *node);
    // The record names two sides although the only edge comes from the west dummy, so the record
    // alone must not produce an extension.
    graph->setProperty(InternalProperties::EXT_PORT_CONNECTIONS, SIDES_NORTH_WEST);
    ComponentsCompactor compactor;
    // buildComponent is called on its own here, so the bounds of the drawing have to be set first:
    // the west extension starts at graphTopLeft.x, which is -10.
    compactor.graphTopLeft.set(-10, -10);
    compactor.graphBottomRight.set(100, 100);
    auto component = compactor.buildComponent(*graph);
    ASSERT_EQ(component->externalExtensions.size(), 1u);
    const InternalUnionExternalExtension& west = component->externalExtensions[0];
    EXPECT_EQ(west.side, PortSide::WEST);
    EXPECT_EQ(west.extensionRect.x, -10);
    EXPECT_TRUE(std::isfinite(west.extensionRect.width) && std::isfinite(west.extensionRect.height));
    EXPECT_EQ(component->externalEdges().size(), 1u);
}

TEST_F(ComponentsCompactionTest, ExternalPortDummiesStayOnTheBorderOfTheDrawing) {
    // Two components inside a node with ports: one reaches the west side,
    // one the north side; a third has no external edges.
    LGraph* west = LGraph::create(arena());
    LNode* westDummy = box(*west, 0, 60, 1, 1);
    westDummy->setType(NodeType::externalPort);
    westDummy->setProperty(InternalProperties::EXT_PORT_SIDE, PortSide::WEST);
    LNode* westNode = box(*west, 40, 50, 20, 20);
    LEdge* westEdge = connect(*westDummy, *westNode);
    // Port positions are relative to their node, so this edge runs from (1, 60.5) on the dummy to
    // (40, 60) on the node's west side.
    westEdge->getSource()->side() = PortSide::EAST;
    westEdge->getTarget()->side() = PortSide::WEST;
    westEdge->getTarget()->position().set(0, 10);
    westEdge->getSource()->position().set(1, 0.5);
    west->setProperty(InternalProperties::EXT_PORT_CONNECTIONS, SIDES_WEST);

    LGraph* north = LGraph::create(arena());
    LNode* northDummy = box(*north, 150, 0, 1, 1);
    northDummy->setType(NodeType::externalPort);
    northDummy->setProperty(InternalProperties::EXT_PORT_SIDE, PortSide::NORTH);
    LNode* northNode = box(*north, 140, 80, 20, 20);
    LEdge* northEdge = connect(*northDummy, *northNode);
    northEdge->getSource()->position().set(0.5, 1);
    northEdge->getTarget()->position().set(10, 0);
    northEdge->getTarget()->side() = PortSide::NORTH;
    north->setProperty(InternalProperties::EXT_PORT_CONNECTIONS, SIDES_NORTH);

    LGraph* plain = LGraph::create(arena());
    LNode* plainNode = box(*plain, 200, 150, 20, 20);

    std::vector<LGraph*> graphs = {west, north, plain};
    ComponentsCompactor compactor;
    // Fills in graphTopLeft itself and moves the nodes of the passed graphs in place, so the
    // checks below read positions straight from the nodes.
    compactor.compact(graphs, 10);
    const KVector topLeft = compactor.graphTopLeft;
    // Matches the input: the west dummy has the smallest x, 0, and the north dummy the smallest y,
    // also 0.
    EXPECT_EQ(topLeft, KVector(0, 0));
    // Each dummy is checked only on the axis that ties it to its border; along the border it may
    // shift with its component.
    EXPECT_LE(westDummy->position().x, topLeft.x);
    EXPECT_LE(northDummy->position().y, topLeft.y);
    // The free component moved towards the others.
    EXPECT_LT(plainNode->position().x, 200);
    EXPECT_LT(plainNode->position().y, 150);
    EXPECT_GE(compactor.getYetAnotherOffset().x, 0);
    EXPECT_GE(compactor.getYetAnotherOffset().y, 0);
    EXPECT_GT(compactor.getCompactedGraphSize().x, 0);
    (void)westNode;
    (void)northNode;
}

}  // namespace
}  // namespace kavel::layered::components
