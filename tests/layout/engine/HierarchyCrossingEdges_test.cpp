// Which level lays out an edge that crosses hierarchy levels, and how its
// section moves into the frame of the node that lists it.
#include "layout/engine/HierarchyCrossingEdges.h"

#include <gtest/gtest.h>

#include "layout/api/JsonGraph.h"
#include "layout/engine/VazGraph.h"
#include "layout/engine/VazGraphUtil.h"
#include "layout/engine/VazUtil.h"

namespace kavel {
namespace {

using nlohmann::json;

// root: a, G { b, H { c } (port hp) } with port gp.
Ref<VazNode> tree() {
    // Where an edge is listed and where its ends meet differ on purpose: listedDeep sits in H yet
    // joins a and b, while gpc and hpb sit in the root although their ends meet around G.
    return JsonImporter().transform(json::parse(R"({"id":"root","children":[
        {"id":"a"},
        {"id":"G","ports":[{"id":"gp"}],"children":[{"id":"b"},
            {"id":"H","ports":[{"id":"hp"}],"children":[{"id":"c"}],
             "edges":[{"id":"listedDeep","sources":["a"],"targets":["b"]}]}],
         "edges":[{"id":"plain","sources":["b"],"targets":["H"]},{"id":"bc","sources":["b"],"targets":["c"]}]}],
      "edges":[{"id":"ac","sources":["a"],"targets":["c"]},{"id":"gpc","sources":["gp"],"targets":["c"]},
               {"id":"hpb","sources":["hp"],"targets":["b"]},{"id":"ab","sources":["a"],"targets":["G"]}]})"));
}

// Depth-first search that returns a pointer into the tree, so the root's Ref must stay alive while
// the result is used. An unknown id gives nullptr.
VazNode* find(VazNode& node, const std::string& id) {
    if (node.identifier() == id) return &node;
    for (auto& child : node.children()) {
        if (VazNode* found = find(*child, id)) return found;
    }
    return nullptr;
}

// Looks through the edge lists of the whole tree, because an edge's ends do not tell which node
// lists it. The callers dereference the result unchecked, so the id has to exist.
VazEdge* edge(VazNode& root, const std::string& id) {
    std::vector<VazNode*> pending{&root};
    while (!pending.empty()) {
        VazNode* node = pending.back();
        pending.pop_back();
        for (auto& e : node->containedEdges()) {
            if (e->identifier() == id) return e.get();
        }
        for (auto& child : node->children()) pending.push_back(child.get());
    }
    return nullptr;
}

std::vector<std::string> idsOf(const std::vector<VazEdge*>& edges) {
    std::vector<std::string> ids;
    for (const VazEdge* e : edges) ids.push_back(*e->identifier());
    return ids;
}

TEST(HierarchyCrossingEdgesTest, EachCrossingEdgeGoesToTheLevelThatHoldsBothEnds) {
    Ref<VazNode> root = tree();
    struct Case {
        const char* edge;
        const char* level;
    };
    // A port counts with its node: gp on G and c inside H meet in G, and hp on H and b are both at
    // home in G. For listedDeep the ends a and b meet only in the root, whatever node lists it.
    for (const Case& c : {Case{"ac", "root"}, Case{"gpc", "G"}, Case{"hpb", "G"}, Case{"bc", "G"},
                          Case{"listedDeep", "root"}, Case{"plain", "G"}, Case{"ab", "root"}}) {
        EXPECT_EQ(HierarchyCrossingEdges::levelOf(*edge(*root, c.edge)), find(*root, c.level)) << c.edge;
    }

    HierarchyCrossingEdges::assignLevels(*root);
    // Plain edges between a level's children, listed there, stay off the lists.
    EXPECT_EQ(idsOf(HierarchyCrossingEdges::levelEdges(*root)), (std::vector<std::string>{"ac", "listedDeep"}));
    EXPECT_EQ(idsOf(HierarchyCrossingEdges::levelEdges(*find(*root, "G"))),
              (std::vector<std::string>{"gpc", "hpb", "bc"}));
    // H lists listedDeep but does not lay it out; the edge went to the root's list.
    EXPECT_TRUE(HierarchyCrossingEdges::levelEdges(*find(*root, "H")).empty());

    // A second assignment starts afresh.
    HierarchyCrossingEdges::assignLevels(*root);
    // Still 2 and not 4: appending to the earlier lists would lay each edge out twice.
    EXPECT_EQ(HierarchyCrossingEdges::levelEdges(*root).size(), 2u);
    HierarchyCrossingEdges::moveSectionsToContainers(*root);
    EXPECT_TRUE(HierarchyCrossingEdges::levelEdges(*root).empty());
}

TEST(HierarchyCrossingEdgesTest, ASectionWrittenInAnotherFrameMovesIntoItsContainers) {
    Ref<VazNode> root = tree();
    VazNode* g = find(*root, "G");
    VazNode* h = find(*root, "H");
    // G's own offset must not show up in the results. Both frames lie inside G, so only H's
    // location within it counts.
    g->setLocation(100, 50);
    h->setLocation(10, 20);
    // Written in G's frame, listed in H: H's frame lies (10, 20) further in.
    VazEdge* deep = edge(*root, "listedDeep");
    VazEdgeSection* section = VazGraphUtil::primarySection(*deep, true, true);
    section->setStartLocation(10, 20);
    section->setEndLocation(30, 20);
    deep->setProperty(HierarchyCrossingEdges::SECTION_FRAME, static_cast<Object*>(g));
    // Listed where it was written: stays.
    VazEdge* bc = edge(*root, "bc");
    VazEdgeSection* own = VazGraphUtil::primarySection(*bc, true, true);
    own->setStartLocation(1, 2);
    bc->setProperty(HierarchyCrossingEdges::SECTION_FRAME, static_cast<Object*>(g));

    HierarchyCrossingEdges::moveSectionsToContainers(*root);
    // The start (10, 20) less H's location (10, 20) gives (0, 0); the end x is 30 - 10 = 20.
    EXPECT_EQ(section->startX(), 0);
    EXPECT_EQ(section->startY(), 0);
    EXPECT_EQ(section->endX(), 20);
    EXPECT_EQ(own->startX(), 1);
    // The move consumes the frame mark, which would otherwise describe coordinates that no longer
    // apply.
    EXPECT_FALSE(deep->containsProperty(HierarchyCrossingEdges::SECTION_FRAME));
}

}  // namespace
}  // namespace kavel
