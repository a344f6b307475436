/*
 * Exercises the geometry and bookkeeping helpers of VazUtil on small graphs with numbers worked
 * out by hand. The free functions build nodes, ports and labels already linked to their owners,
 * two fakes serve the helpers that take adapters instead of graph elements, and a fan of edges
 * from one port feeds the junction tests. Several tests call helpers in a row on the same object,
 * so a later expectation can rest on what an earlier call left behind.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "layout/kavel.h"

namespace kavel {
namespace {

// The caller must keep the returned Ref when no parent is given, because nothing else holds the
// node then.
Ref<VazNode> node(double w, double h, VazNode* parent = nullptr) {
    Ref<VazNode> n = makeRef<VazNode>();
    n->setDimensions(w, h);
    if (parent) {
        n->setParent(parent);
        parent->children().push_back(n);
    }
    return n;
}

// Without a side the property stays unset, which leaves the helper under test to derive the side
// from the position. The node's port list owns the port, so the pointer is good only as long as
// the node.
VazPort* port(VazNode& n, double x, double y, double w, double h, std::optional<PortSide> side = std::nullopt) {
    Ref<VazPort> p = makeRef<VazPort>();
    p->setParent(&n);
    p->setLocation(x, y);
    p->setDimensions(w, h);
    if (side) p->setProperty(CoreOptions::PORT_SIDE, *side);
    n.ports().push_back(p);
    return p.get();
}

VazLabel* label(VazGraphElement& owner, double x, double y, double w, double h, std::string text = "") {
    Ref<VazLabel> l = VazGraphUtil::makeLabel(&owner);
    l->setLocation(x, y);
    l->setDimensions(w, h);
    l->setText(std::move(text));
    owner.labels().push_back(l);
    return l.get();
}

TEST(VazUtilTest, ChangeNodeSizeMovesPortsAndRespectsTheMinimum) {
    for (bool fixedPos : {false, true}) {
        SCOPED_TRACE(fixedPos);
        Ref<VazNode> n = node(100, 50);
        n->setProperty(CoreOptions::NODE_SIZE_CONSTRAINTS, SizeConstraintSet{SizeConstraint::minimumSize});
        n->setProperty(CoreOptions::NODE_SIZE_MINIMUM, KVector(120, 0));
        if (fixedPos) n->setProperty(CoreOptions::PORT_CONSTRAINTS, PortConstraints::fixedPos);
        VazPort* east = port(*n, 100, 20, 5, 5, PortSide::EAST);
        VazPort* north = port(*n, 40, -5, 5, 5, PortSide::NORTH);
        // The requested width of 80 is below the minimum of 120, so 120 wins, while a minimum of 0
        // leaves the height at 80. The factors come from the final size: 120 / 100 = 1.2 and 80 /
        // 50 = 1.6.
        KVector factors = VazUtil::changeNodeSize(*n, 80, 80, true, false);
        EXPECT_EQ(n->width(), 120.0);
        EXPECT_EQ(n->height(), 80.0);
        EXPECT_DOUBLE_EQ(factors.x, 1.2);
        EXPECT_DOUBLE_EQ(factors.y, 1.6);
        // The east port follows its border in both rounds, from 100 to 120. Along the border a
        // port is scaled, 20 * 1.6 = 32 and 40 * 1.2 = 48, unless its position is fixed.
        EXPECT_EQ(east->x(), 120.0);
        EXPECT_DOUBLE_EQ(east->y(), fixedPos ? 20.0 : 32.0);
        EXPECT_DOUBLE_EQ(north->x(), fixedPos ? 40.0 : 48.0);
        // Resizing clears the size constraints, so sizing by constraints afterwards has nothing to
        // do and returns nullopt.
        EXPECT_TRUE(n->getProperty(CoreOptions::NODE_SIZE_CONSTRAINTS).empty());
        EXPECT_EQ(VazUtil::sizeNodeByConstraints(*n), std::nullopt);
    }
}

// A zero extent has no scale: what lies along it keeps its coordinate, and
// the factor reported for it is 1 (not the infinity of a division by 0).
TEST(VazUtilTest, ChangeNodeSizeFromZeroKeepsPositions) {
    Ref<VazNode> n = node(0, 0);
    VazPort* west = port(*n, 0, 0, 4, 0, PortSide::WEST);
    VazPort* south = port(*n, 0, 0, 4, 0, PortSide::SOUTH);
    VazLabel* below = label(*n, 0, 5, 4, 2, "below");
    KVector factors = VazUtil::changeNodeSize(*n, 10, 20, true, true);
    EXPECT_EQ(factors, KVector(1, 1));
    EXPECT_EQ(west->y(), 0.0);
    EXPECT_EQ(south->x(), 0.0);
    // Following the bottom border needs only the growth of 20, not a factor, so it works from a
    // zero height too.
    EXPECT_EQ(south->y(), 20.0);
    EXPECT_EQ(below->x(), 0.0);
    EXPECT_EQ(below->y(), 5.0);
}

TEST(VazUtilTest, SizeByPortsAndLabelMoves) {
    Ref<VazNode> n = node(0, 0);
    n->setProperty(CoreOptions::NODE_SIZE_CONSTRAINTS, SizeConstraintSet{SizeConstraint::ports});
    port(*n, 0, 0, 10, 2, PortSide::NORTH);
    port(*n, 0, 0, 10, 2, PortSide::NORTH);
    port(*n, 0, 0, 30, 2, PortSide::SOUTH);
    VazUtil::sizeNodeByConstraints(*n);
    // The numbers fit a gap of 2 before, between and after the ports: north needs 2 + 10 + 2 + 10
    // + 2 = 26, south 2 + 30 + 2 = 34, and the larger one counts. With no port on the east or west
    // side the height is just the 2.
    EXPECT_EQ(n->width(), 34.0);
    EXPECT_EQ(n->height(), 2.0);

    Ref<VazNode> m = node(100, 100);
    VazLabel* right = label(*m, 80, 30, 20, 20);  // centre (90, 40)
    VazLabel* stays = label(*m, 20, 20, 20, 20);  // centre (30, 30)
    // The centre (75, 75) is equally far along both axes, so neither the right nor the bottom
    // border claims the label and its x stays.
    VazLabel* diagonal = label(*m, 65, 65, 20, 20);
    VazUtil::changeNodeSize(*m, 120, 150, false, true);
    // This label is nearest to the right border and takes the full growth of 20 in x. In y it
    // moves by its centre's share of the height, 40 / 100, of the growth of 50, which gives 50.
    EXPECT_EQ(right->x(), 100.0);
    EXPECT_DOUBLE_EQ(right->y(), 30 + 0.4 * 50);
    EXPECT_EQ(stays->x(), 20.0);
    EXPECT_EQ(diagonal->x(), 65.0);
}

TEST(VazUtilTest, PortSidesAndOffsets) {
    Ref<VazNode> n = node(100, 100);
    VazPort* p = port(*n, -3, 40, 6, 6);
    // The port's centre is (0, 43), right on the left border, so the layout direction makes no
    // difference.
    EXPECT_EQ(VazUtil::portSideFromPosition(*p, Direction::RIGHT), PortSide::WEST);
    EXPECT_EQ(VazUtil::portSideFromPosition(*p, Direction::DOWN), PortSide::WEST);
    VazPort* centre = port(*n, 47, 47, 6, 6);
    // The centre (50, 50) is equally far from the four borders; with an undefined direction the
    // tie goes to WEST.
    EXPECT_EQ(VazUtil::portSideFromPosition(*centre, Direction::UNDEFINED), PortSide::WEST);
    // The port spans x from -3 to 3, half of it inside the node, and the offset for that is -3. An
    // undefined side has no border to measure from and gives 0.
    EXPECT_EQ(VazUtil::portBorderOffset(*p, PortSide::WEST), -3.0);
    EXPECT_EQ(VazUtil::portBorderOffset(*p, PortSide::UNDEFINED), 0.0);
    Ref<VazNode> flat = node(0, 0);
    VazPort* q = port(*flat, 1, 1, 1, 1);
    // A node without extent has no borders to tell apart, so no side can be derived.
    EXPECT_EQ(VazUtil::portSideFromPosition(*q, Direction::RIGHT), PortSide::UNDEFINED);
    VazUtil::changeNodeSize(*flat, 0, 0, true, false);
    EXPECT_EQ(q->getProperty(CoreOptions::PORT_SIDE), PortSide::UNDEFINED);
    // getProperty could also be answering with a default; this check shows that the resize really
    // stored the undefined side.
    EXPECT_TRUE(q->containsProperty(CoreOptions::PORT_SIDE));
}

TEST(VazUtilTest, ChildAreaScaleAndAbsolutePositions) {
    Ref<VazNode> empty = node(10, 10);
    VazUtil::measureChildArea(*empty);
    // With no children there is nothing to measure, and the result is the lowest double, not 0.
    // Callers must expect that.
    EXPECT_EQ(empty->getProperty(CoreOptions::CHILD_AREA_WIDTH), -std::numeric_limits<double>::max());
    Ref<VazNode> parent = node(200, 200);
    Ref<VazNode> child = node(20, 20, parent.get());
    child->setLocation(-50, -50);
    VazUtil::measureChildArea(*parent);
    // The 50 is the distance from the child's left edge at -50 to the parent's origin, not the
    // child's own width of 20.
    EXPECT_EQ(parent->getProperty(CoreOptions::CHILD_AREA_WIDTH), 50.0);

    Ref<VazNode> scaled = node(10, 20);
    scaled->setLocation(3, 3);
    VazPort* p = port(*scaled, 1, 2, 3, 4);
    p->setProperty(CoreOptions::PORT_ANCHOR, KVector(3, 4));
    scaled->setProperty(CoreOptions::SCALE_FACTOR, 2.0);
    // The size, the port's position and the port's anchor are doubled; the node's own location is
    // left alone.
    VazUtil::applyNodeScaleFactor(*scaled);
    EXPECT_EQ(scaled->width(), 20.0);
    EXPECT_EQ(scaled->x(), 3.0);
    EXPECT_EQ(p->x(), 2.0);
    EXPECT_EQ(p->getProperty(CoreOptions::PORT_ANCHOR), KVector(6, 8));

    parent->setLocation(100, 100);
    child->setLocation(10, 10);
    VazPort* cp = port(*child, 1, 1, 1, 1);
    VazLabel* l = label(*cp, 2, 2, 1, 1);
    // The locations add up along the parents: 100 + 10 + 1 + 2 = 113.
    EXPECT_EQ(VazUtil::absolutePosition(*l), KVector(113, 113));
    KVector point(0, 0);
    // The point is changed in place and the node's own location counts: 100 + 10 = 110. The next
    // call starts from (110, 110), which is why it gets back to (0, 0).
    EXPECT_EQ(VazUtil::toAbsolute(point, child.get()), KVector(110, 110));
    EXPECT_EQ(VazUtil::toRelative(point, child.get()), KVector(0, 0));
}

// Holds just a position and a size. Properties are reported as unset and answered with their
// defaults, so a helper sees only the geometry given to the constructor.
class FakeLabel : public LabelAdapter {
public:
    FakeLabel(KVector p, KVector s) : p_(p), s_(s) {}
    Value propertyValueOf(const IProperty& property) const override { return property.defaultValue(); }
    bool hasPropertyOf(const IProperty&) const override { return false; }
    KVector& readPosition() override { return p_; }
    KVector& readSize() override { return s_; }
    void writeSize(const KVector& s) override { s_ = s; }
    void writePosition(const KVector& p) override { p_ = p; }
    int readId() const override { return 0; }
    void writeId(int) override {}
    LabelSide labelSide() const override { return LabelSide::UNKNOWN; }
    std::string text() const override { return ""; }

private:
    KVector p_, s_;
};

// Like the label fake, with a side and a list of labels added. The list is returned by reference,
// so it must not be used after the port is gone.
class FakePort : public PortAdapter {
public:
    FakePort(PortSide side, KVector size, std::vector<std::shared_ptr<LabelAdapter>> labels)
        : side_(side), size_(size), labels_(std::move(labels)) {}
    Value propertyValueOf(const IProperty& property) const override { return property.defaultValue(); }
    bool hasPropertyOf(const IProperty&) const override { return false; }
    KVector& readPosition() override { return position_; }
    KVector& readSize() override { return size_; }
    void writeSize(const KVector& s) override { size_ = s; }
    void writePosition(const KVector& p) override { position_ = p; }
    int readId() const override { return 0; }
    void writeId(int) override {}
    PortSide side() const override { return side_; }
    const std::vector<std::shared_ptr<LabelAdapter>>& labels() override { return labels_; }
    std::vector<std::shared_ptr<EdgeAdapter>> incomingEdges() override { return {}; }
    std::vector<std::shared_ptr<EdgeAdapter>> outgoingEdges() override { return {}; }
    bool hasInsideConnections() const override { return false; }

private:
    PortSide side_;
    KVector position_, size_;
    std::vector<std::shared_ptr<LabelAdapter>> labels_;
};

TEST(VazUtilTest, PortLabelGeometry) {
    FakePort p(PortSide::EAST, {5, 5},
               {std::make_shared<FakeLabel>(KVector(0, 0), KVector(10, 5)),
                std::make_shared<FakeLabel>(KVector(4, -3), KVector(10, 5))});
    // The boxes cover x from 0 to 14 and y from -3 to 5, hence a width of 14 and a height of 8.
    // Without labels the result is a default rectangle.
    EXPECT_EQ(VazUtil::labelsBoundingBox(p), VazRectangle(0, -3, 14, 8));
    FakePort none(PortSide::NORTH, {5, 5}, {});
    EXPECT_EQ(VazUtil::labelsBoundingBox(none), VazRectangle());
    EXPECT_EQ(VazUtil::portLabelExtent(p, 1), 6.0);
    // The label spans x from -2 to 2, and the part from 0 to 2 falls within the port's 0 to 5.
    // Starting at 7 it misses the port, and an undefined side gives 0 even where the two overlap.
    EXPECT_EQ(VazUtil::overlapAlongSide({-2, 0}, {4, 1}, {5, 5}, PortSide::WEST), 2.0);
    EXPECT_EQ(VazUtil::overlapAlongSide({7, 0}, {4, 1}, {5, 5}, PortSide::WEST), 0.0);
    EXPECT_EQ(VazUtil::overlapAlongSide({0, 0}, {4, 1}, {5, 5}, PortSide::UNDEFINED), 0.0);
    MapPropertyHolder stub;
    // These properties have neither a stored value nor a default, so the value type's own default
    // is returned.
    EXPECT_EQ(p.propertyOrTypeDefault<double>(Property<double>("test.none")), 0.0);
    EXPECT_EQ(p.propertyOrTypeDefault<std::string>(Property<std::string>("test.none.text")), "");
}

TEST(VazUtilTest, SectionsAndChains) {
    VazEdgeSection s;
    s.setStartLocation(0, 0);
    s.bendPoints() = {{0, 10}, {20, 10}};
    s.setEndLocation(20, 30);
    EXPECT_EQ(VazUtil::sectionToVectorChain(s), (KVectorChain{{0, 0}, {0, 10}, {20, 10}, {20, 30}}));
    // Two points are just start and end, so the bend points from before must be cleared. With four
    // points, the middle two become bend points.
    VazUtil::vectorChainToSection(KVectorChain{{5, 5}, {6, 6}}, s);
    EXPECT_TRUE(s.bendPoints().empty());
    EXPECT_EQ(s.endX(), 6.0);
    VazUtil::vectorChainToSection(KVectorChain{{0, 0}, {1, 1}, {2, 2}, {3, 3}}, s);
    EXPECT_EQ(s.bendPoints().size(), 2u);
    // One point cannot give both a start and an end, so the section keeps the earlier start of 0
    // instead of taking 9.
    VazUtil::vectorChainToSection(KVectorChain{{9, 9}}, s);
    EXPECT_EQ(s.startX(), 0.0);
    VazEdgeSection straight;
    straight.setEndLocation(10, 20);
    straight.bendPoints() = {{0, 10}, {0, 20}};
    // The point (0, 10) lies on the vertical run from (0, 0) to (0, 20) and is dropped.
    EXPECT_EQ(VazUtil::sectionPoints(straight), (std::vector<KVector>{{0, 0}, {0, 20}, {10, 20}}));
    VazEdgeSection slanted;
    slanted.bendPoints() = {{5, 5}};
    slanted.setEndLocation(10, 10);
    // The bend point (5, 5) also lies on a straight line, but a slanted one, and is kept.
    EXPECT_EQ(VazUtil::sectionPoints(slanted).size(), 3u);
}

// The edges start at one shared port, whose outgoing list is where they can be found together. The
// members are initialised in declaration order, and that order matters: the node needs the root,
// and the port needs the node.
struct Fan {
    Ref<VazNode> root = makeRef<VazNode>();
    Ref<VazNode> n = node(10, 10, root.get());
    VazPort* p = port(*n, 0, 0, 1, 1);
    VazEdge* edge(std::vector<KVector> points) {
        Ref<VazEdge> e = makeRef<VazEdge>();
        e->setContainingNode(root.get());
        e->sources().push_back(p);
        p->outgoingEdges().push_back(e.get());
        e->targets().push_back(n.get());
        VazUtil::vectorChainToSection(KVectorChain(points), *VazGraphUtil::addNewSection(e.get()));
        root->containedEdges().push_back(e);
        return e.get();
    }
};

TEST(VazUtilTest, JunctionPoints) {
    Fan split;
    VazEdge* a = split.edge({{0, 0}, {0, 10}, {10, 10}});
    VazEdge* b = split.edge({{0, 0}, {0, 10}, {-10, 10}});
    // Both edges run together from (0, 0) to (0, 10) and part there to the right and left, so both
    // report that point.
    EXPECT_EQ(VazUtil::junctionPoints(*a), (KVectorChain{{0, 10}}));
    EXPECT_EQ(VazUtil::junctionPoints(*b), (KVectorChain{{0, 10}}));
    Fan along;
    VazEdge* turns = along.edge({{0, 0}, {0, 10}, {10, 10}});
    along.edge({{0, 0}, {0, 20}});
    // The other edge goes straight on and has no bend at (0, 10), yet the turn away from it still
    // makes a junction.
    EXPECT_EQ(VazUtil::junctionPoints(*turns), (KVectorChain{{0, 10}}));
    VazUtil::vectorChainToSection(KVectorChain{{0, 0}, {1, 1}}, *VazGraphUtil::addNewSection(turns));
    // Once the edge has a second section, no junction points are reported for it.
    EXPECT_TRUE(VazUtil::junctionPoints(*turns).empty());
}

TEST(VazUtilTest, TranslateAndAlign) {
    Ref<VazNode> n = node(100, 100);
    Ref<VazNode> child = node(10, 10, n.get());
    Ref<VazEdge> e = makeRef<VazEdge>();
    e->setContainingNode(n.get());
    n->containedEdges().push_back(e);
    VazGraphUtil::addNewSection(e.get())->setEndLocation(5, 5);
    // The chain is shared with the edge's property, so the shift made inside alignContent can be
    // read through this handle.
    Ref<KVectorChain> junctions = makeRef<KVectorChain>(std::vector<KVector>{{1, 1}});
    e->setProperty(CoreOptions::JUNCTION_POINTS, junctions);
    n->setProperty(CoreOptions::CONTENT_ALIGNMENT,
                   ContentAlignmentSet{ContentAlignment::hCenter, ContentAlignment::vBottom});
    // Centring moves the content by half of the extra width, (120 - 100) / 2 = 10. The height
    // shrinks from 100 to 80, and bottom alignment does not pull the content up by 20, so y stays.
    VazUtil::alignContent(*n, {120, 80}, {100, 100});
    EXPECT_EQ(child->x(), 10.0);
    EXPECT_EQ(child->y(), 0.0);
    // Section ends and junction points must move with the children, or the edges would no longer
    // meet them.
    EXPECT_EQ(e->sections()[0]->endX(), 15.0);
    EXPECT_EQ((*junctions)[0], KVector(11, 1));
}

TEST(VazUtilTest, ElementPathsAndNames) {
    Ref<VazNode> root = makeRef<VazNode>();
    root->setIdentifier("top");
    VazPort* p = port(*root, 0, 0, 1, 1);
    p->setIdentifier("p1");
    EXPECT_EQ(VazUtil::elementPath(*root), "Root NodeImpl2 top");
    EXPECT_EQ(VazUtil::elementPath(*p), "Root NodeImpl2 top > PortImpl2 p1");
    Ref<VazNode> a = node(1, 1, root.get());
    label(*a, 0, 0, 0, 0, "A");
    Ref<VazNode> b = node(1, 1, root.get());
    Ref<VazEdge> e = makeRef<VazEdge>();
    e->setContainingNode(root.get());
    e->sources().push_back(a.get());
    e->targets().push_back(b.get());
    // An edge without an identifier is described by the full paths of its ends. The first node
    // falls back to its label text; the second has neither identifier nor label and shows only its
    // class.
    EXPECT_EQ(VazUtil::elementPath(*e),
              "Root NodeImpl2 top > EdgeImpl2 (Root NodeImpl2 top > NodeImpl2 A -> Root NodeImpl2 top > NodeImpl2)");
    // A label's path goes through its port or edge.
    label(*p, 0, 0, 0, 0, "in");
    EXPECT_EQ(VazUtil::elementPath(*p->labels()[0]), "Root NodeImpl2 top > PortImpl2 p1 > LabelImpl2 in");
    e->setIdentifier("e1");
    label(*e, 0, 0, 0, 0, "yes");
    // Once the edge has an identifier, that replaces the description of its ends.
    EXPECT_EQ(VazUtil::elementPath(*e->labels()[0]), "Root NodeImpl2 top > EdgeImpl2 e1 > LabelImpl2 yes");
    EXPECT_EQ(VazUtil::debugFileName("My graph.txt"), "My_graph-txt");
    std::string folder = VazUtil::debugFolderPath({"layered", "run1"});
    // Only the end is compared, which leaves the base folder open.
    EXPECT_TRUE(folder.ends_with("/vaz/layered/run1/"));
}

TEST(VazUtilTest, DefaultsAndVisitors) {
    Ref<VazNode> root = makeRef<VazNode>();
    Ref<VazNode> zero = node(0, 0, root.get());
    zero->setIdentifier("z");
    Ref<VazNode> tall = node(0, 30, root.get());
    VazPort* p = port(*zero, 0, 0, 0, 0);
    Ref<VazEdge> e = makeRef<VazEdge>();
    e->setContainingNode(root.get());
    root->containedEdges().push_back(e);
    VazUtil::configureWithDefaults(*root);
    EXPECT_EQ(zero->width(), 80.0);
    // The default size applies only when both extents are 0; a height of 30 is enough to keep the
    // width at 0.
    EXPECT_EQ(tall->width(), 0.0);
    EXPECT_EQ(p->width(), 5.0);
    ASSERT_EQ(zero->labels().size(), 1u);
    // A node without labels gets one made from its identifier.
    EXPECT_EQ(zero->labels()[0]->text(), "z");
    EXPECT_EQ(zero->getProperty(CoreOptions::NODE_LABELS_PLACEMENT).bits(), 82u);
    EXPECT_EQ(e->getProperty(CoreOptions::EDGE_LABELS_PLACEMENT), EdgeLabelPlacement::center);

    struct Counting : IGraphElementVisitor {
        int seen = 0;
        void visit(VazGraphElement&) override {
            if (++seen == 3) throw std::runtime_error("third");
        }
    } counting;
    struct Never : IGraphElementVisitor {
        int seen = 0;
        void visit(VazGraphElement&) override { ++seen; }
    } after;
    EXPECT_THROW(VazUtil::visitAllElements(*root, {&counting, &after}), std::runtime_error);
    EXPECT_EQ(counting.seen, 3);
    // The visitors take turns on an element before the walk goes on, so the throw at the third
    // element comes before this visitor's turn and leaves it at 2.
    EXPECT_EQ(after.seen, 2);
}

}  // namespace
}  // namespace kavel
