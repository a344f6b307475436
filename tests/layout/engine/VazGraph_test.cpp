/*
 * Checks the graph model: property storage, edge predicates, parent links, the content walk, the
 * graph utilities and the kind casts. Most tests build a small graph through one fixture, whose
 * helpers fill an element's own link and the matching list of its owner or end, since here the two
 * are set separately. Some tests then break a link on purpose to pin down the answer for a
 * detached element.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "layout/kavel.h"

namespace kavel {
namespace {

// The root is the only element held here by Ref; the rest live in their owners' lists. The raw
// pointers handed out are therefore good only while the fixture lives and the element stays in its
// list.
struct Tree {
    Ref<VazNode> root = makeRef<VazNode>();
    VazNode* add(VazNode& parent, const char* id) {
        Ref<VazNode> n = makeRef<VazNode>();
        n->setIdentifier(id);
        n->setParent(&parent);
        parent.children().push_back(n);
        return n.get();
    }
    VazPort* port(VazNode& node, const char* id) {
        Ref<VazPort> p = makeRef<VazPort>();
        p->setIdentifier(id);
        p->setParent(&node);
        node.ports().push_back(p);
        return p.get();
    }
    VazLabel* label(VazGraphElement& owner, const char* text) {
        Ref<VazLabel> l = VazGraphUtil::makeLabel(&owner);
        l->setText(text);
        owner.labels().push_back(l);
        return l.get();
    }
    // The edge is entered at a shape once per mention, so the targets {b, a, b} put it into b's
    // incoming list twice.
    VazEdge* edge(VazNode& container, std::vector<VazConnectableShape*> s, std::vector<VazConnectableShape*> t) {
        Ref<VazEdge> e = makeRef<VazEdge>();
        e->setContainingNode(&container);
        for (auto* x : s) {
            e->sources().push_back(x);
            x->outgoingEdges().push_back(e.get());
        }
        for (auto* x : t) {
            e->targets().push_back(x);
            x->incomingEdges().push_back(e.get());
        }
        container.containedEdges().push_back(e);
        return e.get();
    }
};

TEST(VazGraphTest, PropertyMapRules) {
    VazNode n;
    // Storing nullopt must not create a map, which is what the next check relies on.
    n.setProperty(CoreOptions::DIRECTION, std::nullopt);
    EXPECT_FALSE(n.hasPropertyMap());
    EXPECT_TRUE(n.getAllProperties().empty());
    // The typed lookup falls back to the property's default of 20, whereas the lookup by id
    // reports none as long as nothing is stored.
    EXPECT_EQ(n.propertyValue(CoreOptions::SPACING_NODE_NODE), Value::real(20.0));
    EXPECT_TRUE(n.propertyValueById(CoreOptions::SPACING_NODE_NODE.id()).isNone());
    n.storePropertyById(CoreOptions::SPACING_NODE_NODE.id(), Value::real(4));
    EXPECT_EQ(n.getProperty(CoreOptions::SPACING_NODE_NODE), 4.0);
    VazNode empty;
    // Copying from a holder without properties must keep the value stored above, and in the other
    // direction must not create an empty map.
    n.copyProperties(empty);
    EXPECT_EQ(n.propertyCount(), 1u);
    empty.copyProperties(VazNode());
    EXPECT_FALSE(empty.hasPropertyMap());
}

TEST(VazGraphTest, EdgePredicates) {
    Tree t;
    VazNode* p = t.add(*t.root, "P");
    VazNode* a = t.add(*p, "A");
    VazNode* b = t.add(*p, "B");
    VazNode* c = t.add(*p, "C");
    VazNode* grand = t.add(*a, "G");
    VazPort* pa = t.port(*a, "pa");
    EXPECT_FALSE(p->isHierarchical() == false);
    EXPECT_FALSE(b->isHierarchical());
    // Two shapes on one end make a hyperedge; one on both ends, or none at all, does not.
    EXPECT_TRUE(t.edge(*p, {a, b}, {c})->isHyperedge());
    EXPECT_FALSE(t.edge(*p, {a}, {b})->isHyperedge());
    VazEdge* none = t.edge(*p, {}, {});
    EXPECT_FALSE(none->isHyperedge());
    EXPECT_FALSE(none->isConnected());
    EXPECT_FALSE(t.edge(*p, {a}, {b})->isHierarchical());
    EXPECT_FALSE(t.edge(*p, {pa}, {b})->isHierarchical());
    // An edge counts as hierarchical when an end's node is not a direct child of the containing
    // node. P contains the edge but is not its own child, and G sits one level too deep, under A.
    EXPECT_TRUE(t.edge(*p, {p}, {b})->isHierarchical());
    EXPECT_TRUE(t.edge(*p, {grand}, {b})->isHierarchical());
    VazEdge* loose = t.edge(*p, {a}, {b});
    // Without a containing node there is nothing to compare the ends with, and the answer is
    // false.
    loose->setContainingNode(nullptr);
    EXPECT_FALSE(loose->isHierarchical());
    EXPECT_TRUE(t.edge(*p, {a}, {pa})->isSelfloop());
    // Both ends name the same nodes, A and B, so order and repetition do not matter. In the next
    // case B is on the target end only, which rules out a self-loop.
    EXPECT_TRUE(t.edge(*p, {a, b}, {b, a, b})->isSelfloop());
    EXPECT_FALSE(t.edge(*p, {a}, {a, b})->isSelfloop());
    // A port without a parent belongs to no node, so its end cannot lie directly in P.
    pa->setParent(nullptr);
    EXPECT_TRUE(t.edge(*p, {pa}, {b})->isHierarchical());
}

TEST(VazGraphTest, ReleasedOwnersLeaveNoDanglingParents) {
    Ref<VazLabel> kept;
    {
        Ref<VazNode> node = makeRef<VazNode>();
        kept = VazGraphUtil::makeLabel(node.get());
        node->labels().push_back(kept);
        EXPECT_EQ(kept->parent(), node.get());
    }
    // The label outlives its node through the Ref held here, so releasing the node has to reset
    // the label's parent pointer, which would otherwise dangle.
    EXPECT_EQ(kept->parent(), nullptr);
}

TEST(VazGraphTest, ContentWalkOrder) {
    Tree t;
    VazNode* lonely = t.add(*t.root, "lonely");
    {
        VazGraphUtil::ContentWalk walk(*lonely);
        // The walk yields its start element first, then null once nothing is left.
        EXPECT_EQ(VazGraphUtil::nextInContentWalk(walk), lonely);
        EXPECT_EQ(VazGraphUtil::nextInContentWalk(walk), nullptr);
    }
    Tree u;
    VazNode* child = u.add(*u.root, "child");
    VazPort* port = u.port(*u.root, "port");
    VazLabel* label = u.label(*u.root, "label");
    VazEdge* edge = u.edge(*u.root, {child}, {port});
    VazLabel* edgeLabel = u.label(*edge, "edge label");
    VazEdgeSection* section = VazGraphUtil::addNewSection(edge).get();
    // An element comes before its contents. Within the root the order is children, ports, labels,
    // edges, and within the edge labels come before sections.
    std::vector<VazPropertyHolder*> expected{u.root.get(), child, port, label, edge, edgeLabel, section};
    VazGraphUtil::ContentWalk walk(*u.root);
    std::vector<VazPropertyHolder*> seen;
    while (auto* next = VazGraphUtil::nextInContentWalk(walk)) seen.push_back(next);
    EXPECT_EQ(seen, expected);
    // The same order as the walk, but without the section, which is not among the collected
    // elements.
    std::vector<VazGraphElement*> all = VazGraphUtil::collectAllElements(*u.root);
    EXPECT_EQ(all, (std::vector<VazGraphElement*>{u.root.get(), child, port, label, edge, edgeLabel}));
}

TEST(VazGraphTest, GraphUtilities) {
    Tree t;
    VazNode* n = t.add(*t.root, "n");
    VazPort* p = t.port(*n, "p");
    VazLabel* portLabel = t.label(*p, "pl");
    VazEdge* e = t.edge(*t.root, {n}, {p});
    VazLabel* edgeLabel = t.label(*e, "el");
    // A port's label resolves past the port to the node. An edge's label gives null, although the
    // edge itself resolves to its containing node.
    EXPECT_EQ(VazGraphUtil::owningElement(*portLabel), n);
    EXPECT_EQ(VazGraphUtil::owningElement(*edgeLabel), nullptr);
    EXPECT_EQ(VazGraphUtil::owningElement(*e), t.root.get());
    EXPECT_EQ(VazGraphUtil::owningElement(*t.root), nullptr);
    // A node is not its own ancestor.
    EXPECT_FALSE(VazGraphUtil::hasAncestor(*n, n));
    EXPECT_TRUE(VazGraphUtil::hasAncestor(*n, t.root.get()));
    EXPECT_EQ(VazGraphUtil::incidentEdges(*p), std::vector<VazEdge*>{e});
    VazEdge* out = t.edge(*t.root, {p}, {n});
    // The first edge leaves the node itself and the second its port; the node's own edges come
    // first.
    EXPECT_EQ(VazGraphUtil::outgoingEdgesWithPorts(*n), (std::vector<VazEdge*>{e, out}));
    for (int i = 0; i < 3; ++i) VazGraphUtil::addNewSection(e)->bendPoints().push_back({1, 1});
    e->sections()[0]->setStartLocation(5, 5);
    VazEdgeSection* first = e->sections()[0].get();
    // Three sections shrink to the first one, which keeps its identity but loses its bend point
    // and its start of (5, 5).
    EXPECT_EQ(VazGraphUtil::primarySection(*e, true, true), first);
    EXPECT_EQ(e->sections().size(), 1u);
    EXPECT_TRUE(first->bendPoints().empty());
    EXPECT_EQ(first->startX(), 0.0);
    VazEdge* bare = t.edge(*t.root, {n}, {n});
    // A missing section is created even when both flags are false.
    EXPECT_NE(VazGraphUtil::primarySection(*bare, false, false), nullptr);
    EXPECT_EQ(bare->sections().size(), 1u);
}

// The kind checks that stand in for dynamic_cast on the per-element walks
// must give its answer for every class, from the holder and from Object.
TEST(VazGraphTest, KindCastsAnswerAsDynamicCast) {
    Tree t;
    VazNode* a = t.add(*t.root, "a");
    VazPort* p = t.port(*a, "p");
    VazLabel* l = t.label(*p, "l");
    VazEdge* e = t.edge(*t.root, {p}, {a});
    VazEdgeSection* s = VazGraphUtil::addNewSection(e).get();
    // The null entry makes sure that the casts accept null and return it, as dynamic_cast does.
    const std::vector<VazPropertyHolder*> holders = {t.root.get(), a, p, l, e, s, nullptr};
    // The tag carries the target type as an argument, which lets one lambda serve the five
    // classes. The same holder is cast from two static types.
    auto check = [](auto tag, VazPropertyHolder* h) {
        using T = typename decltype(tag)::type;
        const Object* o = h;
        EXPECT_EQ(vazCast<T>(h), dynamic_cast<T*>(h));
        EXPECT_EQ(exactCast<T>(o), dynamic_cast<const T*>(o));
    };
    for (VazPropertyHolder* h : holders) {
        check(std::type_identity<VazNode>{}, h);
        check(std::type_identity<VazPort>{}, h);
        check(std::type_identity<VazLabel>{}, h);
        check(std::type_identity<VazEdge>{}, h);
        check(std::type_identity<VazEdgeSection>{}, h);
    }
    // A node is its own end node, a port stands for its parent, and null stays null.
    EXPECT_EQ(endNode(a), a);
    EXPECT_EQ(endNode(p), a);
    EXPECT_EQ(endNode(nullptr), nullptr);
}

}  // namespace
}  // namespace kavel
