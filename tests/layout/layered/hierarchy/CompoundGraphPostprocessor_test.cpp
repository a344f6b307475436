// Joining the pieces of cut edges: one route in the reference graph's
// coordinates, the joints, junction points, labels, the target offset, and
// the ports given back.
#include "layout/layered/hierarchy/CompoundGraphPostprocessor.h"

#include <gtest/gtest.h>

#include "layout/layered/graph/LLabel.h"
#include "layout/layered/hierarchy/CompoundGraphPreprocessor.h"
#include "layout/layered/hierarchy/CrossHierarchyEdgeComparator.h"
#include "layout/layered/options/LayeredOptions.h"
#include "tests/layout/layered/hierarchy/CompoundTestGraph.h"

namespace kavel {
namespace {

using layered::options::InternalProperties;
using layered::options::LayeredOptions;
using testing::CompoundTestGraph;

// a inside group X (content at (5, 5) of the top level: X at (0, 0) with
// padding 5) and b beside X; the edge a -> b is cut into an inner and an
// outer piece, as the preprocessor leaves it.
struct CutEdge {
    CompoundTestGraph g;
    LNode* x = g.node(*g.top, 60, 60);
    LGraph* inside = g.nest(x);
    LNode* a = g.node(*inside, 10, 10);
    LNode* b = g.node(*g.top, 10, 10);
    LEdge* edge = g.connect(a, b);
    LPort* aPort = edge->getSource();
    LPort* bPort = edge->getTarget();
    LEdge* inner = nullptr;
    LEdge* outer = nullptr;

    CutEdge() {
        inside->padding().setValues(5, 5, 5, 5);
        a->position().set(10, 10);
        b->position().set(100, 40);
        BasicProgressMonitor monitor;
        CompoundGraphPreprocessor().process(*g.top, monitor);
        auto sorted = CrossHierarchyEdgeComparator(*g.top).sorted(*CrossHierarchyMap::storedOn(*g.top)->find(edge));
        inner = sorted[0].newEdge;
        outer = sorted[1].newEdge;
        // A laid-out state: the dummy at the east border, x's port beside it.
        inner->targetNode()->position().set(50, 10);
        outer->getSource()->position().set(60, 15);
    }
    void run() {
        BasicProgressMonitor monitor;
        CompoundGraphPostprocessor().process(*g.top, monitor);
        EXPECT_TRUE(monitor.isClosed());
    }
};

TEST(CompoundGraphPostprocessorTest, PiecesBecomeOneRouteInTheSourceGraph) {
    struct Case {
        bool unnecessaryBendpoints;
        KVector outerFirstBend;
        std::vector<KVector> expected;
    };
    // The route is given in the source's graph: the outer piece's points
    // move by (-5, -5). The joint, x's port at (55, 10) there, is kept only
    // where both coordinates change, or where any does when unnecessary bend
    // points are wanted.
    const Case cases[] = {
        {false, {80, 30}, {{30, 20}, {30, 15}, {55, 10}, {75, 25}, {75, 40}}},
        {false, {80, 20}, {{30, 20}, {30, 15}, {75, 15}, {75, 40}}},
        {true, {80, 20}, {{30, 20}, {30, 15}, {55, 10}, {75, 15}, {75, 40}}},
        {false, {35, 22}, {{30, 20}, {30, 15}, {30, 17}, {75, 40}}},
        {true, {35, 22}, {{30, 20}, {30, 15}, {55, 10}, {30, 17}, {75, 40}}},
    };
    for (const Case& c : cases) {
        CutEdge cut;
        if (c.unnecessaryBendpoints) cut.g.top->setProperty(LayeredOptions::UNNECESSARY_BENDPOINTS, true);
        cut.inner->bendPoints() = KVectorChain{{30, 20}, {30, 15}};
        cut.outer->bendPoints() = KVectorChain{c.outerFirstBend, {80, 45}};
        cut.run();

        EXPECT_EQ(cut.edge->bendPoints().elements(), c.expected);
        // The pieces' own points stay as routed.
        EXPECT_EQ(cut.outer->bendPoints()[1], KVector(80, 45));
    }
}

TEST(CompoundGraphPostprocessorTest, TheEdgeGetsItsPortsBackAndThePiecesLeaveTheirs) {
    CutEdge cut;
    cut.run();
    EXPECT_EQ(cut.edge->getSource(), cut.aPort);
    EXPECT_EQ(cut.edge->getTarget(), cut.bPort);
    EXPECT_EQ(cut.inner->getSource(), nullptr);
    EXPECT_EQ(cut.outer->getTarget(), nullptr);
    EXPECT_EQ(cut.aPort->outgoingEdges(), std::vector<LEdge*>{cut.edge});
    EXPECT_EQ(cut.bPort->incomingEdges(), std::vector<LEdge*>{cut.edge});
    // From the target's graph into the source's.
    EXPECT_EQ(cut.edge->getProperty(InternalProperties::TARGET_OFFSET), KVector(-5, -5));
}

TEST(CompoundGraphPostprocessorTest, AnEdgeIntoANestedGraphNamesItsTargetOffset) {
    // Source beside the group: the route is in the top level, and the
    // target's anchor needs the nested graph's place there.
    CompoundTestGraph g;
    LNode* x = g.node(*g.top, 60, 60);
    x->position().set(50, 20);
    LGraph* inside = g.nest(x);
    inside->padding().setValues(5, 5, 5, 5);
    LEdge* e = g.connect(g.node(*g.top), g.node(*inside));
    BasicProgressMonitor monitor;
    CompoundGraphPreprocessor().process(*g.top, monitor);
    CompoundGraphPostprocessor().process(*g.top, monitor);
    EXPECT_EQ(e->getProperty(InternalProperties::TARGET_OFFSET), KVector(55, 25));
}

TEST(CompoundGraphPostprocessorTest, JunctionPointsAreCollectedIntoTheEdgesOwnChain) {
    CutEdge cut;
    // A chain the edge already holds stays the same object, now with the
    // pieces' points.
    Ref<KVectorChain> own = makeRef<KVectorChain>(KVectorChain{{1, 1}});
    cut.edge->setProperty(LayeredOptions::JUNCTION_POINTS, own);
    cut.inner->setProperty(LayeredOptions::JUNCTION_POINTS, makeRef<KVectorChain>(KVectorChain{{20, 20}}));
    cut.outer->setProperty(LayeredOptions::JUNCTION_POINTS, makeRef<KVectorChain>(KVectorChain{{70, 30}}));
    cut.run();
    EXPECT_EQ(cut.edge->typedObjectValue<KVectorChain>(LayeredOptions::JUNCTION_POINTS), own.get());
    EXPECT_EQ(own->elements(), (std::vector<KVector>{{20, 20}, {65, 25}}));

    CutEdge plain;
    plain.edge->setProperty(LayeredOptions::JUNCTION_POINTS, makeRef<KVectorChain>(KVectorChain{{1, 1}}));
    plain.run();
    EXPECT_FALSE(plain.edge->containsProperty(LayeredOptions::JUNCTION_POINTS));
}

TEST(CompoundGraphPostprocessorTest, LabelsComeBackInTheReferenceGraphsCoordinates) {
    CutEdge cut;
    LLabel* ours = LLabel::create(cut.g.top->arena(), "ours");
    ours->position().set(20, 0);
    ours->setProperty(InternalProperties::ORIGINAL_LABEL_EDGE, cut.edge);
    LLabel* foreign = LLabel::create(cut.g.top->arena(), "other");
    cut.outer->labels() = {ours, foreign};
    cut.run();
    EXPECT_EQ(cut.edge->labels(), std::vector<LLabel*>{ours});
    EXPECT_EQ(ours->position(), KVector(15, -5));
    EXPECT_EQ(cut.outer->labels(), std::vector<LLabel*>{foreign});
}

TEST(CompoundGraphPostprocessorTest, WithoutAMapNothingChanges) {
    CompoundTestGraph g;
    LEdge* e = g.connect(g.node(*g.top), g.node(*g.top));
    e->bendPoints().add(3, 4);
    BasicProgressMonitor monitor;
    CompoundGraphPostprocessor().process(*g.top, monitor);
    EXPECT_TRUE(monitor.isClosed());
    EXPECT_EQ(e->bendPoints().size(), 1u);
}

}  // namespace
}  // namespace kavel
