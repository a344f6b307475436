// Import of VAZ graphs into layered graphs and the transfer of a layout
// back: small JSON fixtures, a trivial placement done by hand, coordinates
// checked in the root frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "layout/api/JsonGraph.h"
#include "layout/core/Errors.h"
#include "layout/engine/VazGraph.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LGraphUtil.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/VazGraphImporter.h"
#include "layout/layered/graph/VazGraphLayoutTransferrer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel {
namespace {

using layered::options::InternalProperties;
using layered::options::LayeredOptions;
using GP = layered::options::GraphProperties;
using json = nlohmann::json;

// Parses the text and turns it into a VAZ graph. The returned Ref keeps the tree alive, so a test
// must hold it while it uses the raw pointers from child() and edgeOf() or a layered graph whose
// ORIGIN points into the tree. Malformed JSON makes json::parse throw.
Ref<VazNode> load(const char* text) {
    return JsonImporter().transform(json::parse(text));
}

// Looks at direct children only; a deeper node takes one call per level, as in child(*a, "a1"). An
// unknown id gives null, and many callers dereference the result at once, so the id must match the
// fixture.
VazNode* child(VazNode& parent, const std::string& id) {
    for (const auto& c : parent.children()) {
        if (c->identifier() == id) return c.get();
    }
    return nullptr;
}

// Finds an edge in the node that lists it, which need not be the parent of its ends. In the
// hierarchical fixtures "px" runs from p to p's child x but is found in the root, while "xy" is
// found in p.
VazEdge* edgeOf(VazNode& container, const std::string& id) {
    for (const auto& e : container.containedEdges()) {
        if (e->identifier() == id) return e.get();
    }
    return nullptr;
}

// Gives the VAZ element a layered element was made from, or null when ORIGIN is missing or holds
// an object of another type. layeredNode() relies on that null to pass over dummies whose origin
// is a port.
template <class T>
T* origin(const LGraphElement& element) {
    return dynamic_cast<T*>(element.typedObjectValue<Object>(InternalProperties::ORIGIN));
}

// Searches the layerless nodes of this one graph and does not descend into nested graphs; for
// those, pass the nested graph itself. Nodes that stand for external ports have a VazPort as
// origin, so the cast gives null and they are skipped.
LNode* layeredNode(LGraph& graph, const std::string& id) {
    for (LNode* n : graph.layerlessNodes()) {
        if (auto* v = origin<VazNode>(*n); v && v->identifier() == id) return n;
    }
    return nullptr;
}

// Where a VAZ node lies in the root's frame.
KVector absolute(const VazNode& node) {
    // Adds up the positions from the node to the top of the parent chain, the root's own included.
    // With p at (50, 0) and its child x at (5, 5) in p's frame, x comes out at (55, 5).
    KVector p;
    for (const VazNode* n = &node; n; n = n->parent()) p.add(n->x(), n->y());
    return p;
}

// Treats a missing property as the empty set, so a test can compare with EnumSet<GP>() whether the
// importer stored an empty set or nothing.
EnumSet<GP> graphProperties(const LGraph& graph) {
    return graph.typedValue(InternalProperties::GRAPH_PROPERTIES).value_or(EnumSet<GP>());
}

// --- import -------------------------------------------------------------------

TEST(VazGraphImportTest, EmptyGraph) {
    auto root = load(R"({"id": "root"})");
    auto graph = VazGraphImporter().importGraph(*root);
    EXPECT_TRUE(graph->layerlessNodes().empty());
    EXPECT_EQ(graphProperties(*graph), EnumSet<GP>());
    // typedValue gives an optional, and an empty optional does not equal 0. The two counters must
    // therefore be present even when there are no nodes to count.
    EXPECT_EQ(graph->typedValue(InternalProperties::MAX_MODEL_ORDER_NODES), 0);
    EXPECT_EQ(graph->typedValue(InternalProperties::CB_NUM_MODEL_ORDER_GROUPS), 0);
    EXPECT_EQ(origin<VazNode>(*graph), root.get());
}

TEST(VazGraphImportTest, AncestorsAndRootsOfTheNesting) {
    auto root = load(R"({"id": "root", "children": [
        {"id": "a", "children": [{"id": "a1"}]}, {"id": "b"}]})");
    VazNode* a = child(*root, "a");
    VazNode* a1 = child(*a, "a1");
    VazNode* b = child(*root, "b");
    EXPECT_TRUE(VazObjectUtil::isAncestor(root.get(), a1));
    EXPECT_TRUE(VazObjectUtil::isAncestor(a, a1));
    // A node counts as its own ancestor, while null on either side gives false. Code that needs a
    // proper ancestor has to rule out equality itself.
    EXPECT_TRUE(VazObjectUtil::isAncestor(a1, a1));
    EXPECT_FALSE(VazObjectUtil::isAncestor(a1, a));
    EXPECT_FALSE(VazObjectUtil::isAncestor(b, a1));
    EXPECT_FALSE(VazObjectUtil::isAncestor(nullptr, a1));
    EXPECT_FALSE(VazObjectUtil::isAncestor(a, nullptr));
    EXPECT_EQ(VazObjectUtil::getRootContainer(a1), root.get());
}

TEST(VazGraphImportTest, FlatGraphCopiesNodesPortsLabelsAndEdges) {
    auto root = load(R"({
        "id": "root",
        "layoutOptions": {"vaz.direction": "RIGHT", "test.lgraph.flag": true},
        "children": [
            {"id": "a", "x": 1, "y": 2, "width": 30, "height": 20, "labels": [{"text": "A", "width": 8, "height": 4}, {"text": ""}],
             "ports": [{"id": "a1", "x": 30, "y": 8, "width": 4, "height": 4, "layoutOptions": {"vaz.port.side": "NORTH"}}]},
            {"id": "b", "width": 30, "height": 20, "layoutOptions": {"vaz.portConstraints": "FIXED_SIDE"}},
            {"id": "hidden", "layoutOptions": {"vaz.noLayout": true}}
        ],
        "edges": [
            {"id": "e", "sources": ["a1"], "targets": ["b"], "labels": [{"text": "go", "width": 10, "height": 5}]},
            {"id": "end", "sources": ["b"], "targets": ["a"],
             "labels": [{"text": "h", "layoutOptions": {"vaz.edgeLabels.placement": "HEAD"}}]},
            {"id": "toHidden", "sources": ["a"], "targets": ["hidden"]}
        ]})");
    // The importer is kept in a variable because its map from VAZ elements to layered ones, read
    // through layeredElement(), is asked after the import.
    VazGraphImporter importer;
    auto graph = importer.importGraph(*root);

    // Two of the three children arrive, as "hidden" is marked noLayout. For such a node
    // layeredElement() answers null, which is checked below.
    ASSERT_EQ(graph->layerlessNodes().size(), 2u);
    LNode* a = layeredNode(*graph, "a");
    LNode* b = layeredNode(*graph, "b");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->position(), KVector(1, 2));
    EXPECT_EQ(a->size(), KVector(30, 20));
    EXPECT_EQ(importer.layeredElement(child(*root, "hidden")), nullptr);
    EXPECT_EQ(graph->propertyValueById("test.lgraph.flag"), Value::boolean(true));

    // Labels with empty text are left out.
    ASSERT_EQ(a->labels().size(), 1u);
    EXPECT_EQ(a->labels()[0]->text(), "A");
    EXPECT_EQ(a->labels()[0]->size(), KVector(8, 4));

    // The input port keeps its side; its anchor is the port's centre (free sides).
    LPort* a1 = a->ports().front();
    // Edge "end" names the node a and not one of its ports, so a port is made for it as well. The
    // declared port a1 must still come first in the list, or front() would give the made one.
    EXPECT_EQ(origin<VazPort>(*a1)->identifier(), "a1");
    EXPECT_EQ(a1->getSide(), PortSide::NORTH);
    EXPECT_EQ(a1->anchor(), KVector(2, 2));
    EXPECT_EQ(a1->typedValue(InternalProperties::INSIDE_CONNECTIONS), false);

    // Port constraints: unset becomes free; fixed sides mark the graph.
    EXPECT_EQ(a->typedValue(LayeredOptions::PORT_CONSTRAINTS), PortConstraints::free);
    EXPECT_EQ(b->typedValue(LayeredOptions::PORT_CONSTRAINTS), PortConstraints::fixedSide);

    // Edge "e" starts at port a1 by its id and hangs on that port; its target names the node b,
    // which is reached through a port of b.
    ASSERT_EQ(a1->outgoingEdges().size(), 1u);
    LEdge* e = a1->outgoingEdges().front();
    EXPECT_EQ(origin<VazEdge>(*e), edgeOf(*root, "e"));
    EXPECT_EQ(e->getTarget()->getNode(), b);
    // The label "go" sets no placement in the fixture and arrives as a centre label. This is also
    // where CENTER_LABELS in the set below comes from.
    EXPECT_EQ(e->labels()[0]->typedValue(LayeredOptions::EDGE_LABELS_PLACEMENT), EdgeLabelPlacement::center);
    // The comparison is exact, so an extra flag fails too. Each flag has its cause in the fixture:
    // fixed sides on b give NON_FREE_PORTS, the NORTH side of a1 gives NORTH_SOUTH_PORTS, "go"
    // gives CENTER_LABELS, and the HEAD label on edge "end" gives END_LABELS.
    EXPECT_EQ(graphProperties(*graph),
              (EnumSet<GP>{GP::NON_FREE_PORTS, GP::NORTH_SOUTH_PORTS, GP::CENTER_LABELS, GP::END_LABELS}));

    // The edge to a node that is not laid out stays unconnected.
    EXPECT_EQ(a->getOutgoingEdges().size(), 1u);
    EXPECT_EQ(a->getIncomingEdges().size(), 1u);
}

TEST(VazGraphImportTest, EdgeErrors) {
    struct Case {
        const char* edges;
        const char* message;
    };
    // An edge needs exactly one source and one target here. An empty list on either side has its
    // own message, and a second target is enough to make the edge a hyperedge.
    const Case cases[] = {
        {R"([{"id": "e", "sources": [], "targets": ["b"]}])", "Edges must have a source."},
        {R"([{"id": "e", "sources": ["a"], "targets": []}])", "Edges must have a target."},
        {R"([{"id": "e", "sources": ["a"], "targets": ["a", "b"]}])", "Hyperedges are not supported."},
    };
    for (const auto& c : cases) {
        std::string text =
            std::string(R"({"id": "root", "children": [{"id": "a"}, {"id": "b"}], "edges": )") + c.edges + "}";
        auto root = load(text.c_str());
        try {
            VazGraphImporter().importGraph(*root);
            // Without this line an import that throws nothing would pass unnoticed. ADD_FAILURE
            // records the failure and lets the loop go on to the next case, which a fatal
            // assertion would not.
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const VazError& error) {
            EXPECT_EQ(error.kind(), VazError::Kind::runtimeError);
            EXPECT_EQ(error.message(), c.message);
            // message() holds the bare text and what() the same text behind a fixed prefix, so
            // callers that show or compare errors must choose the one they mean.
            EXPECT_EQ(std::string(error.what()), std::string("VAZ layout error: ") + c.message);
        }
    }
}

TEST(VazGraphImportTest, ModelOrderNumbering) {
    auto root = load(R"({
        "id": "root",
        "layoutOptions": {"vaz.layered.cycleBreaking.strategy": "MODEL_ORDER"},
        "children": [
            {"id": "a", "layoutOptions": {"vaz.layered.considerModelOrder.groupModelOrder.cycleBreakingId": 2},
             "ports": [{"id": "a0"}, {"id": "a1", "layoutOptions": {"vaz.noLayout": true}}, {"id": "a2"}]},
            {"id": "skipped", "layoutOptions": {"vaz.noLayout": true}},
            {"id": "unordered", "layoutOptions": {"vaz.layered.considerModelOrder.noModelOrder": true}},
            {"id": "b", "layoutOptions": {"vaz.layered.considerModelOrder.groupModelOrder.cycleBreakingId": 2}},
            {"id": "c", "layoutOptions": {"vaz.layered.considerModelOrder.groupModelOrder.cycleBreakingId": 5}}
        ],
        "edges": [{"id": "e0", "sources": ["a"], "targets": ["b"]}, {"id": "e1", "sources": ["b"], "targets": ["c"]}]})");
    auto graph = VazGraphImporter().importGraph(*root);
    // Takes the common base of property holders, so the same lambda reads the number from VAZ
    // nodes, ports and edges and from layered nodes. An element without a number gives nullopt.
    auto order = [](const IPropertyHolder* h) { return h->typedValue(InternalProperties::MODEL_ORDER); };
    // Children are numbered in list order from 0. Those with noLayout or noModelOrder get no
    // number and leave no gap, so a, b and c have 0, 1 and 2. Ports differ: a port with noLayout
    // still uses one up, so a2 has 2.
    EXPECT_EQ(order(child(*root, "a")), 0);
    EXPECT_EQ(order(child(*root, "skipped")), std::nullopt);
    EXPECT_EQ(order(child(*root, "unordered")), std::nullopt);
    EXPECT_EQ(order(child(*root, "b")), 1);
    EXPECT_EQ(order(child(*root, "c")), 2);
    EXPECT_EQ(order(layeredNode(*graph, "c")), 2);
    EXPECT_EQ(order(child(*root, "a")->ports()[2].get()), 2);  // the skipped port took a number too
    // Edges are counted apart from nodes: e0 has 0 and e1 has 1, although the nodes have already
    // used these numbers.
    EXPECT_EQ(order(edgeOf(*root, "e1")), 1);
    // This value is one more than the highest node number: a, b and c have 0 to 2, which gives 3.
    // The group count below is 2 because the ids of the ordered nodes are 2, 2 and 5, and equal
    // ids form one group.
    EXPECT_EQ(graph->typedValue(InternalProperties::MAX_MODEL_ORDER_NODES), 3);
    EXPECT_EQ(graph->typedValue(InternalProperties::CB_NUM_MODEL_ORDER_GROUPS), 2);
}

TEST(VazGraphImportTest, GraphDirectionAndPadding) {
    struct Case {
        std::optional<Direction> direction;
        std::optional<double> aspectRatio;
        std::optional<Direction> expected;
    };
    // An undefined direction and an unset one are different. UNDEFINED is resolved from the aspect
    // ratio: none gives RIGHT and 0.5 gives DOWN. An unset direction stays unset even with a
    // ratio, and a definite one such as UP is kept.
    const Case cases[] = {
        {Direction::UNDEFINED, std::nullopt, Direction::RIGHT},
        {Direction::UNDEFINED, 0.5, Direction::DOWN},
        {std::nullopt, 0.5, std::nullopt},
        {Direction::UP, std::nullopt, Direction::UP},
    };
    for (const auto& c : cases) {
        auto root = load(R"({"id": "root"})");
        root->setProperty(LayeredOptions::DIRECTION, c.direction);
        root->setProperty(LayeredOptions::ASPECT_RATIO, c.aspectRatio);
        // The vertical and horizontal values differ so that a swap shows: the 10s are top and
        // bottom and the 5s are the sides, which the checks read back as top 10 and left 5.
        root->setProperty(LayeredOptions::PADDING, VazPadding(10, 5, 10, 5));
        auto graph = VazGraphImporter().importGraph(*root);
        EXPECT_EQ(graph->typedValue(LayeredOptions::DIRECTION), c.expected);
        EXPECT_EQ(graph->padding().left, 5);
        EXPECT_EQ(graph->padding().top, 10);
    }
}

TEST(VazGraphImportTest, HypernodesAndHyperedges) {
    auto root = load(R"({
        "id": "root",
        "children": [
            {"id": "h", "layoutOptions": {"vaz.hypernode": true, "vaz.portConstraints": "FIXED_POS"},
             "ports": [{"id": "p"}]},
            {"id": "x"}, {"id": "y"}
        ],
        "edges": [{"id": "e1", "sources": ["p"], "targets": ["x"]}, {"id": "e2", "sources": ["p"], "targets": ["y"]}]})");
    auto graph = VazGraphImporter().importGraph(*root);
    // Port p carries two edges, which makes them a hyperedge; the option on h makes it a
    // hypernode. containsAll allows further flags, unlike the exact comparison in the flat import
    // test.
    EXPECT_TRUE(graphProperties(*graph).containsAll({GP::HYPERNODES, GP::HYPEREDGES}));
    // A hypernode loses its port constraints on import: h asks for FIXED_POS and arrives as free.
    EXPECT_EQ(layeredNode(*graph, "h")->typedValue(LayeredOptions::PORT_CONSTRAINTS), PortConstraints::free);
}

TEST(VazGraphImportTest, SelfLoopsAndInsideSelfLoops) {
    auto root = load(R"({
        "id": "root",
        "children": [
            {"id": "a"},
            {"id": "inner", "layoutOptions": {"vaz.insideSelfLoops.activate": true}, "children": [{"id": "x"}]}
        ],
        "edges": [
            {"id": "loop", "sources": ["a"], "targets": ["a"]},
            {"id": "insideLoop", "sources": ["inner"], "targets": ["inner"], "layoutOptions": {"vaz.insideSelfLoops.yo": true}}
        ]})");
    auto graph = VazGraphImporter().importGraph(*root);
    // The plain loop on a becomes an ordinary layered edge. The loop on inner is left out at this
    // level, because the node activates inside self-loops and the edge itself asks to be routed
    // inside.
    EXPECT_TRUE(graphProperties(*graph).contains(GP::SELF_LOOPS));
    EXPECT_EQ(layeredNode(*graph, "a")->getOutgoingEdges().size(), 1u);
    EXPECT_TRUE(layeredNode(*graph, "inner")->getOutgoingEdges().empty());
    EXPECT_EQ(layeredNode(*graph, "inner")->typedValue(InternalProperties::COMPOUND_NODE), true);

    // The inner node's own flat import takes its inside self-loop.
    auto innerGraph = VazGraphImporter().importGraph(*child(*root, "inner"));
    // Here inner is the root of an import of its own, so x is its single layered node.
    ASSERT_EQ(innerGraph->layerlessNodes().size(), 1u);
    int edges = 0;
    for (LNode* n : innerGraph->layerlessNodes()) edges += static_cast<int>(n->getOutgoingEdges().size());
    EXPECT_EQ(edges, 0);  // both ends are the graph itself, which has no layered node at this level
}

TEST(VazGraphImportTest, ExternalPortSidesByNetFlow) {
    struct Case {
        const char* edges;
        const char* direction;
        PortSide side;
        bool external;
    };
    // The side follows the net flow through the port. With direction RIGHT, a port whose edge
    // leads inside lies where the flow begins, WEST, and one that receives an edge lies at EAST;
    // with DOWN the same two cases give NORTH and SOUTH. A port without edges still gets a side
    // but no dummy.
    const Case cases[] = {
        {R"([{"id": "e", "sources": ["p"], "targets": ["c"]}])", "RIGHT", PortSide::WEST, true},
        {R"([{"id": "e", "sources": ["c"], "targets": ["p"]}])", "RIGHT", PortSide::EAST, true},
        {R"([{"id": "e", "sources": ["p"], "targets": ["c"]}])", "DOWN", PortSide::NORTH, true},
        {R"([{"id": "e", "sources": ["c"], "targets": ["p"]}])", "DOWN", PortSide::SOUTH, true},
        {R"([])", "RIGHT", PortSide::WEST, false},
    };
    for (const auto& c : cases) {
        std::string text =
            std::string(R"({"id": "root", "width": 200, "height": 100, "layoutOptions": {"vaz.direction": ")") +
            c.direction + R"("}, "ports": [{"id": "p", "y": 40, "width": 4, "height": 4}],
                           "children": [{"id": "c", "width": 30, "height": 20}], "edges": )" +
            c.edges + "}";
        auto root = load(text.c_str());
        auto graph = VazGraphImporter().importGraph(*root);
        // The chosen side is written to the VAZ port itself, so an import changes its input and
        // not only the layered graph.
        EXPECT_EQ(root->ports()[0]->typedValue(LayeredOptions::PORT_SIDE), c.side) << c.edges << c.direction;
        EXPECT_EQ(graphProperties(*graph).contains(GP::EXTERNAL_PORTS), c.external);
        // Two nodes are the child c and the dummy that stands for port p. Without an edge at p
        // only c is left.
        EXPECT_EQ(graph->layerlessNodes().size(), c.external ? 2u : 1u);
    }
}

TEST(VazGraphImportTest, ExternalPortDummyCarriesThePort) {
    auto root = load(R"({
        "id": "root", "width": 200, "height": 100,
        "ports": [{"id": "p", "x": 10, "y": -5, "width": 4, "height": 4, "labels": [{"text": "in", "width": 12, "height": 6}]},
                  {"id": "q", "x": 100, "y": 100}],
        "children": [{"id": "c", "width": 30, "height": 20}],
        "edges": [{"id": "e", "sources": ["p"], "targets": ["c"]}, {"id": "f", "sources": ["c"], "targets": ["c"]}]})");
    VazGraphImporter importer;
    auto graph = importer.importGraph(*root);
    VazPort* p = root->ports()[0].get();
    // For a port of the graph being imported, the importer's map leads to a node, the dummy, and
    // not to an LPort. Ports of child nodes map to an LPort, as the test of inside connections
    // shows.
    auto* dummy = dynamic_cast<LNode*>(importer.layeredElement(p));
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->getType(), NodeType::externalPort);
    EXPECT_EQ(origin<VazPort>(*dummy), p);
    // A west port (its edge leads inside): the offset is measured from that border.
    EXPECT_EQ(p->typedValue(LayeredOptions::PORT_SIDE), PortSide::WEST);
    // Measured from the west border outward, so a port inside has a negative offset: x is 10 and
    // the width 4, which gives -(10 + 4) = -14. A port flush with the border on the inside would
    // have -4.
    EXPECT_EQ(p->typedValue(LayeredOptions::PORT_BORDER_OFFSET), -14.0);
    // Port q has no edge at all and still receives an offset; just its presence is checked.
    EXPECT_EQ(root->ports()[1]->typedValue(LayeredOptions::PORT_BORDER_OFFSET).has_value(), true);
    ASSERT_EQ(dummy->ports().size(), 1u);
    EXPECT_FALSE(dummy->ports()[0]->isConnectedToExternalNodes());
    ASSERT_EQ(dummy->ports()[0]->labels().size(), 1u);
    // Across a west side only the part of the label over the port counts.
    EXPECT_EQ(dummy->ports()[0]->labels()[0]->size(), KVector(4, 6));
    // The fixture sets no port label placement, yet the dummy always has one, so code that reads
    // it from a dummy finds a value.
    EXPECT_EQ(dummy->typedValue(LayeredOptions::PORT_LABELS_PLACEMENT),
              PortLabelPlacementSet{PortLabelPlacement::outside});

    LEdge* e = dummy->ports()[0]->outgoingEdges().front();
    // The dummy takes the place of p as the edge's source, so the edge runs between two nodes of
    // the same graph.
    EXPECT_EQ(e->getTarget()->getNode(), layeredNode(*graph, "c"));
}

TEST(VazGraphImportTest, InsideConnectionsOfChildPorts) {
    auto root = load(R"({
        "id": "root",
        "children": [
            {"id": "outer", "ports": [{"id": "in"}, {"id": "out"}], "children": [{"id": "deep"}],
             "edges": [{"id": "down", "sources": ["in"], "targets": ["deep"]}]},
            {"id": "other"}
        ],
        "edges": [{"id": "away", "sources": ["out"], "targets": ["other"]}]})");
    VazGraphImporter importer;
    importer.importGraph(*root);
    VazNode* outer = child(*root, "outer");
    auto* in = dynamic_cast<LPort*>(importer.layeredElement(outer->ports()[0].get()));
    auto* out = dynamic_cast<LPort*>(importer.layeredElement(outer->ports()[1].get()));
    ASSERT_TRUE(in && out);
    // This import is flat and leaves "deep" out, but it still looks at the edges inside outer.
    // Edge "down" leads from port "in" to a child, so "in" has inside connections; "out" is used
    // only by an edge outside and has none.
    EXPECT_EQ(in->typedValue(InternalProperties::INSIDE_CONNECTIONS), true);
    EXPECT_EQ(out->typedValue(InternalProperties::INSIDE_CONNECTIONS), false);
}

TEST(VazGraphImportTest, HierarchicalImportNestsGraphs) {
    auto root = load(R"({
        "id": "root",
        "layoutOptions": {"vaz.hierarchyHandling": "INCLUDE_CHILDREN", "vaz.direction": "DOWN",
                          "vaz.layered.cycleBreaking.strategy": "MODEL_ORDER"},
        "children": [
            {"id": "a", "width": 10, "height": 10},
            {"id": "p", "layoutOptions": {"vaz.hierarchyHandling": "INCLUDE_CHILDREN",
                                          "vaz.layered.cycleBreaking.strategy": "MODEL_ORDER"},
             "children": [{"id": "x", "width": 10, "height": 10}, {"id": "y", "width": 10, "height": 10}],
             "edges": [{"id": "xy", "sources": ["x"], "targets": ["y"]}]},
            {"id": "other", "layoutOptions": {"vaz.hierarchyHandling": "INCLUDE_CHILDREN", "vaz.algorithm": "vaz.force"},
             "children": [{"id": "z"}]},
            {"id": "named", "layoutOptions": {"vaz.hierarchyHandling": "INCLUDE_CHILDREN", "vaz.algorithm": "layered",
                                              "vaz.direction": "RIGHT"},
             "children": [{"id": "w"}]}
        ],
        "edges": [
            {"id": "ax", "sources": ["a"], "targets": ["x"]},
            {"id": "ap", "sources": ["a"], "targets": ["p"]},
            {"id": "px", "sources": ["p"], "targets": ["x"]}
        ]})");
    VazGraphImporter importer;
    auto graph = importer.importGraph(*root);
    VazNode* p = child(*root, "p");
    LNode* lp = layeredNode(*graph, "p");
    ASSERT_NE(lp, nullptr);
    // The nested graph hangs on the layered node and points back to it through parentNode(); both
    // links must agree, since the import and the transfer go through them in either direction.
    LGraph* nested = lp->getNestedGraph();
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->parentNode(), lp);
    EXPECT_EQ(origin<VazNode>(*nested), p);
    EXPECT_EQ(nested->typedValue(LayeredOptions::DIRECTION), Direction::DOWN);  // the top graph's
    // The levels share one arena, so nested graphs and their elements live as long as the top
    // graph's arena and must not be kept beyond it.
    EXPECT_EQ(&nested->arena(), &graph->arena());
    LNode* x = layeredNode(*nested, "x");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->graphField(), nested);

    EXPECT_EQ(layeredNode(*graph, "other")->getNestedGraph(), nullptr);  // another algorithm
    // The short name "layered" is accepted for this algorithm, so "named" gets a nested graph. Its
    // own direction RIGHT wins over the DOWN that p took over from the top graph.
    LNode* named = layeredNode(*graph, "named");
    ASSERT_NE(named->getNestedGraph(), nullptr);
    EXPECT_EQ(named->getNestedGraph()->typedValue(LayeredOptions::DIRECTION), Direction::RIGHT);

    // One counter over all levels, in queue order (children are numbered when
    // their parent asks for model order).
    EXPECT_EQ(child(*root, "a")->typedValue(InternalProperties::MODEL_ORDER), 0);
    // The four children of the root take 0 to 3, including "other", whose content is not imported.
    // The counter goes on when p is taken from the queue, so its first child x has 4.
    EXPECT_EQ(child(*p, "x")->typedValue(InternalProperties::MODEL_ORDER), 4);

    // Finds the layered edge made from a VAZ edge. The VAZ edge is looked up in the root and then
    // in p, and the outgoing edges on both levels are compared by origin, because the level an
    // edge is listed on does not tell which graph its source is in.
    auto edgeFor = [&](const char* id) {
        VazEdge* e = edgeOf(*root, id);
        if (!e) e = edgeOf(*p, id);
        for (LGraph* g : {graph.get(), nested}) {
            for (LNode* n : g->layerlessNodes()) {
                for (LEdge* le : n->getOutgoingEdges()) {
                    if (origin<VazEdge>(*le) == e) return le;
                }
            }
        }
        // The cast gives this return the same type as the one above. A bare nullptr would have
        // another type, and a lambda without a stated return type must deduce one type from its
        // returns.
        return static_cast<LEdge*>(nullptr);
    };
    // Between siblings: no coordinate system of its own.
    LEdge* xy = edgeFor("xy");
    ASSERT_NE(xy, nullptr);
    EXPECT_EQ(xy->getSource()->getNode()->graphField(), nested);
    EXPECT_FALSE(xy->containsProperty(InternalProperties::COORDINATE_SYSTEM_ORIGIN));
    // Into a grandchild from the top level: the top graph receives it.
    LEdge* ax = edgeFor("ax");
    ASSERT_NE(ax, nullptr);
    // The source a is in the top graph and the target x one level below, so the edge's coordinates
    // are meant in the frame of the top graph.
    EXPECT_EQ(ax->typedValue(InternalProperties::COORDINATE_SYSTEM_ORIGIN), graph.get());
    // From a node into its own child: the node's nested graph receives it.
    LEdge* px = edgeFor("px");
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px->getTarget()->getNode(), x);
    EXPECT_EQ(px->getSource()->getNode(), lp);
    EXPECT_EQ(px->typedValue(InternalProperties::COORDINATE_SYSTEM_ORIGIN), std::nullopt);
}

// --- transfer -----------------------------------------------------------------

TEST(VazGraphTransferTest, FlatGraphLandsInTheRootFrame) {
    auto root = load(R"({
        "id": "root",
        "children": [{"id": "a", "width": 30, "height": 20}, {"id": "b", "width": 30, "height": 20,
                      "labels": [{"text": "B", "x": 1, "y": 1, "width": 5, "height": 5}]}],
        "edges": [{"id": "e", "sources": ["a"], "targets": ["b"], "labels": [{"text": "go", "width": 10, "height": 5}],
                   "sections": [{"id": "s1", "startPoint": {"x": 0, "y": 0}, "endPoint": {"x": 1, "y": 1}},
                                {"id": "s2", "startPoint": {"x": 0, "y": 0}, "endPoint": {"x": 1, "y": 1}}]}]})");
    // Top and bottom are 10, the sides 12. Together with the offset (5, 5) set below, layered
    // coordinates move by (5 + 12, 5 + 10) = (17, 15) on their way into the root's frame; the
    // values checked after the transfer differ from the placement by this vector.
    root->setProperty(LayeredOptions::PADDING, VazPadding(10, 12, 10, 12));
    root->setProperty(LayeredOptions::EDGE_ROUTING, EdgeRouting::SPLINES);
    auto graph = VazGraphImporter().importGraph(*root);

    // A trivial placement: a at (0, 0), b at (100, 0), straight edges.
    LNode* a = layeredNode(*graph, "a");
    LNode* b = layeredNode(*graph, "b");
    b->position().set(100, 0);
    // Port positions are relative to their node. The fixture declares no ports; these were made by
    // the import for edge ends that name a node. They put the start at the right side of a and the
    // end at the left side of b, both at y 10.
    a->ports().front()->position().set(30, 10);
    b->ports().front()->position().set(0, 10);
    LEdge* e = a->getOutgoingEdges().front();
    e->bendPoints().add(65, 10);
    e->labels().front()->position().set(40, 0);
    // The junction point stands for what a layout would leave on the layered edge. It must be
    // shifted like a bend point: (1, 1) becomes (18, 16).
    e->setProperty(LayeredOptions::JUNCTION_POINTS, makeRef<KVectorChain>(KVectorChain{KVector(1, 1)}));
    b->labels().front()->position().set(7, 7);
    graph->size().set(130, 20);
    graph->offset().set(5, 5);

    VazGraphLayoutTransferrer().apply(*graph);

    VazNode* va = child(*root, "a");
    VazNode* vb = child(*root, "b");
    EXPECT_EQ(absolute(*va), KVector(17, 15));  // offset + padding
    EXPECT_EQ(absolute(*vb), KVector(117, 15));
    EXPECT_EQ(vb->labels()[0]->x(), 1);  // no label placement: the label stays
    VazEdge* ve = edgeOf(*root, "e");
    // The edge came in with two sections; the transfer leaves one that holds the new route, so
    // points of the old sections do not survive.
    ASSERT_EQ(ve->sections().size(), 1u);
    const VazEdgeSection& s = *ve->sections()[0];
    // The start is a's position plus its port's, (30, 10), shifted by (17, 15) to (47, 25). In the
    // same way the end (100, 10) becomes (117, 25) and the bend at x 65 becomes 82.
    EXPECT_EQ(KVector(s.startX(), s.startY()), KVector(47, 25));
    EXPECT_EQ(KVector(s.endX(), s.endY()), KVector(117, 25));
    ASSERT_EQ(s.bendPoints().size(), 1u);
    EXPECT_EQ(s.bendPoints()[0].x, 82);
    // The ends are recorded as the shapes the VAZ edge names. They are the nodes here and not the
    // ports made by the import, which have no VAZ counterpart.
    EXPECT_EQ(s.incomingShape(), va);
    EXPECT_EQ(s.outgoingShape(), vb);
    EXPECT_EQ(KVector(ve->labels()[0]->x(), ve->labels()[0]->y()), KVector(57, 15));
    auto junctions = ve->typedValue(LayeredOptions::JUNCTION_POINTS);
    // The property is an optional that holds a reference, so both the presence of a value and the
    // reference inside it are checked before the double dereference.
    ASSERT_TRUE(junctions && *junctions);
    EXPECT_EQ((**junctions)[0], KVector(18, 16));
    EXPECT_EQ(ve->typedValue(LayeredOptions::EDGE_ROUTING), EdgeRouting::SPLINES);
    // The root takes the graph's size plus padding; its size constraints are emptied.
    EXPECT_EQ(root->width(), 154);
    EXPECT_EQ(root->height(), 40);
    EXPECT_EQ(root->typedValue(LayeredOptions::NODE_SIZE_CONSTRAINTS), SizeConstraintSet());
}

TEST(VazGraphTransferTest, NodeSizesAndLabelsFollowTheirRules) {
    struct Case {
        const char* what;
        const char* nodeOptions;
        const char* graphOptions;
        bool sizeWritten;
    };
    // Without a reason the VAZ node keeps its size. Size constraints are one reason; network
    // simplex placement with a flexibility that lets the node itself grow is another. A
    // flexibility that merely moves ports leaves the size alone.
    const Case cases[] = {
        {"nothing asks for it", "{}", R"({"vaz.layered.nodePlacement.strategy": "BRANDES_KOEPF"})", false},
        {"size constraints", R"({"vaz.nodeSize.constraints": "[NODE_LABELS]"})", "{}", true},
        {"flexible network simplex", R"({"vaz.layered.nodePlacement.networkSimplex.nodeFlexibility": "NODE_SIZE"})",
         R"({"vaz.layered.nodePlacement.strategy": "NETWORK_SIMPLEX"})", true},
        {"ports only move", R"({"vaz.layered.nodePlacement.networkSimplex.nodeFlexibility": "PORT_POSITION"})",
         R"({"vaz.layered.nodePlacement.strategy": "NETWORK_SIMPLEX"})", false},
    };
    for (const auto& c : cases) {
        std::string text = std::string(R"({"id": "root", "layoutOptions": )") + c.graphOptions +
                           R"(, "children": [{"id": "n", "width": 10, "height": 10, "layoutOptions": )" +
                           c.nodeOptions + R"(, "labels": [{"text": "L", "width": 3, "height": 3}]}]})";
        auto root = load(text.c_str());
        auto graph = VazGraphImporter().importGraph(*root);
        LNode* n = layeredNode(*graph, "n");
        // Neither value equals the 10 x 10 of the fixture, so the checks can tell a written size
        // from one left as it was.
        n->size().set(50, 60);
        VazGraphLayoutTransferrer().apply(*graph);
        VazNode* vn = child(*root, "n");
        EXPECT_EQ(vn->width(), c.sizeWritten ? 50 : 10) << c.what;
        EXPECT_EQ(vn->height(), c.sizeWritten ? 60 : 10) << c.what;
    }

    // A label is written when the node or the label itself asks for a placement.
    auto root = load(R"({"id": "root", "children": [{"id": "n", "labels": [
        {"text": "plain", "width": 3, "height": 3},
        {"text": "placed", "width": 3, "height": 3, "layoutOptions": {"vaz.nodeLabels.placement": "[INSIDE, V_TOP, H_LEFT]"}}]}]})");
    auto graph = VazGraphImporter().importGraph(*root);
    // Both labels are moved alike on the layered side. The difference after the transfer, 0
    // against 9, therefore comes from the placement option alone.
    for (LLabel* l : layeredNode(*graph, "n")->labels()) l->position().set(9, 9);
    VazGraphLayoutTransferrer().apply(*graph);
    EXPECT_EQ(child(*root, "n")->labels()[0]->x(), 0);
    EXPECT_EQ(child(*root, "n")->labels()[1]->x(), 9);
}

TEST(VazGraphTransferTest, ExternalPortsMoveToTheBorder) {
    auto root = load(R"({
        "id": "root", "width": 200, "height": 100,
        "ports": [{"id": "p", "y": 40, "width": 4, "height": 4}],
        "children": [{"id": "c", "width": 30, "height": 20}],
        "edges": [{"id": "e", "sources": ["p"], "targets": ["c"]}]})");
    auto graph = VazGraphImporter().importGraph(*root);
    LNode* dummy = nullptr;
    // The dummy is looked for by its kind, since layeredNode() finds only nodes whose origin is a
    // VAZ node.
    for (LNode* n : graph->layerlessNodes()) {
        if (VazGraphLayoutTransferrer::representsExternalPort(*n)) dummy = n;
    }
    ASSERT_NE(dummy, nullptr);
    dummy->position().set(0, 8);
    LNode* c = layeredNode(*graph, "c");
    c->position().set(50, 0);
    graph->size().set(80, 20);

    VazGraphLayoutTransferrer().apply(*graph);
    VazPort* p = root->ports()[0].get();
    // The port lay 4 inside the west border (border offset -4) and stays so;
    // y: the dummy's centre (10) minus half the port height.
    EXPECT_EQ(p->typedValue(LayeredOptions::PORT_BORDER_OFFSET), -4.0);
    // x follows from the offset: for a port 4 wide on the west side, -4 puts it at 0. For y, the
    // centre 10 minus half the height 2 gives 8.
    EXPECT_EQ(KVector(p->x(), p->y()), KVector(0, 8));
    // The fixture sets no constraints on the root. After the transfer they say that its ports have
    // fixed positions, matching the coordinates just written.
    EXPECT_EQ(root->typedValue(LayeredOptions::PORT_CONSTRAINTS), PortConstraints::fixedPos);
    EXPECT_EQ(root->width(), 80);
    EXPECT_EQ(root->height(), 20);
    const VazEdgeSection& s = *edgeOf(*root, "e")->sections()[0];
    // The edge starts at the anchor of the dummy's port, added up over node, port and anchor. The
    // sum is taken from the layered graph because the test does not place this port itself.
    EXPECT_EQ(s.startX(), dummy->position().x + dummy->ports()[0]->position().x + dummy->ports()[0]->anchor().x);
}

TEST(VazGraphTransferTest, NestedGraphsAndCrossHierarchyEdges) {
    auto root = load(R"({
        "id": "root",
        "layoutOptions": {"vaz.hierarchyHandling": "INCLUDE_CHILDREN"},
        "children": [
            {"id": "a", "width": 10, "height": 10},
            {"id": "p", "layoutOptions": {"vaz.hierarchyHandling": "INCLUDE_CHILDREN"},
             "children": [{"id": "x", "width": 10, "height": 10}, {"id": "y", "width": 10, "height": 10}],
             "edges": [{"id": "xy", "sources": ["x"], "targets": ["y"]}]}
        ],
        "edges": [{"id": "ax", "sources": ["a"], "targets": ["x"]}, {"id": "px", "sources": ["p"], "targets": ["x"]}]})");
    auto graph = VazGraphImporter().importGraph(*root);
    LNode* a = layeredNode(*graph, "a");
    LNode* lp = layeredNode(*graph, "p");
    LGraph* nested = lp->getNestedGraph();
    LNode* x = layeredNode(*nested, "x");
    LNode* y = layeredNode(*nested, "y");

    // A trivial placement: p at (50, 0) with a 100 x 40 content area, padding 5.
    a->position().set(0, 0);
    lp->position().set(50, 0);
    // The node's size is its content plus the padding on both sides: 100 + 5 + 5 wide and 40 + 5 +
    // 5 high. Set by hand, the three values must agree, as no layout runs here to derive one from
    // another.
    lp->size().set(110, 50);
    nested->padding().setValues(5, 5, 5, 5);
    nested->size().set(100, 40);
    x->position().set(0, 0);
    y->position().set(60, 0);
    for (LNode* n : {a, lp, x, y}) {
        // The ports of a sit on its right side, x 10, and those of the other nodes on their left
        // side, x 0, at half the height of the small nodes.
        for (LPort* port : n->ports()) port->position().set(n == a ? 10 : 0, 5);
    }
    graph->size().set(160, 50);
    // What compound-graph processing leaves on an edge whose target lies in a
    // nested graph: the offset from that graph into the source's.
    for (LEdge* e : a->getOutgoingEdges()) e->setProperty(InternalProperties::TARGET_OFFSET, KVector(55, 5));

    VazGraphLayoutTransferrer().apply(*graph);

    VazNode* vp = child(*root, "p");
    VazNode* vx = child(*vp, "x");
    VazNode* vy = child(*vp, "y");
    // Content of p is shifted by p's position and padding: x at (0, 0) comes to (55, 5), and y, 60
    // further right, to (115, 5).
    EXPECT_EQ(absolute(*vx), KVector(55, 5));
    EXPECT_EQ(absolute(*vy), KVector(115, 5));
    EXPECT_EQ(vp->width(), 110);  // a node with a nested graph always takes its layered size

    // Between siblings inside p: relative to p.
    const VazEdgeSection& xy = *edgeOf(*vp, "xy")->sections()[0];
    // Both ends are given without p's own position: the padding 5 plus the port at (0, 5) gives
    // (5, 10), and for y another 60 gives (65, 10).
    EXPECT_EQ(KVector(xy.startX(), xy.startY()), KVector(5, 10));
    EXPECT_EQ(KVector(xy.endX(), xy.endY()), KVector(65, 10));
    // From the top level into p's content, contained in the root: in the root frame.
    const VazEdgeSection& ax = *edgeOf(*root, "ax")->sections()[0];
    // The start is already in the top frame: the port at (10, 5) of a node at (0, 0). The end is
    // the port (0, 5) in the nested frame plus the target offset (55, 5), which gives (55, 10).
    EXPECT_EQ(KVector(ax.startX(), ax.startY()), KVector(10, 5));
    EXPECT_EQ(KVector(ax.endX(), ax.endY()), KVector(55, 10));
    // From p into its own child: routed at p's level, written in the frame
    // of the root, which lists it.
    const VazEdgeSection& px = *edgeOf(*root, "px")->sections()[0];
    EXPECT_EQ(KVector(px.endX(), px.endY()), KVector(55, 10));
}

TEST(VazGraphTransferTest, GraphWithoutOriginWritesNothing) {
    auto root = load(R"({"id": "root", "children": [{"id": "a", "x": 3, "y": 4}]})");
    auto graph = VazGraphImporter().importGraph(*root);
    // Without an origin there is no VAZ graph to write to. The transfer has to return without an
    // error and leave the children alone, although a's layered node still knows its own origin and
    // has been moved.
    graph->setProperty(InternalProperties::ORIGIN, std::nullopt);
    layeredNode(*graph, "a")->position().set(50, 50);
    VazGraphLayoutTransferrer().apply(*graph);
    EXPECT_EQ(child(*root, "a")->x(), 3);
}

TEST(VazGraphTransferTest, HierarchicalOffset) {
    auto graph = LGraph::create();
    LNode* outer = LNode::create(*graph);
    outer->position().set(100, 200);
    graph->offset().set(1, 2);
    graph->padding().left = 3;
    graph->padding().top = 4;
    LGraph* inner = LGraph::create(graph->arena());
    // The links in both directions are set by hand, as the importer would do. The offset is found
    // by going from the source's graph up through parent nodes.
    inner->setParentNode(outer);
    outer->setNestedGraph(inner);
    LNode* n = LNode::create(*inner);
    LPort* port = LPort::create(graph->arena());
    port->setNode(n);
    LEdge* e = LEdge::create(graph->arena());
    // Only the source is set. The offset depends on the graph the source is in, so the edge needs
    // no target for this call.
    e->setSource(port);

    VazGraphLayoutTransferrer t;
    // No stored frame means the source's own graph, so the offset is zero. Naming that graph
    // explicitly, as in the next step, gives the same.
    EXPECT_EQ(t.calculateHierarchicalOffset(*e), KVector(0, 0));
    e->setProperty(InternalProperties::COORDINATE_SYSTEM_ORIGIN, inner);
    EXPECT_EQ(t.calculateHierarchicalOffset(*e), KVector(0, 0));
    e->setProperty(InternalProperties::COORDINATE_SYSTEM_ORIGIN, graph.get());
    // One level up, the parent node's position is added along with the offset and padding of the
    // graph it lies in: 100 + 1 + 3 = 104 and 200 + 2 + 4 = 206. The inner graph adds nothing, as
    // its offset and padding were not set.
    EXPECT_EQ(t.calculateHierarchicalOffset(*e), KVector(104, 206));
}

TEST(VazGraphTransformerTest, ImportsOnlyVazNodes) {
    VazGraphTransformer transformer;
    auto root = load(R"({"id": "root", "children": [{"id": "a"}]})");
    auto graph = transformer.importGraph(root.get());
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->layerlessNodes().size(), 1u);
    KVectorChain notAGraph;
    // The transformer takes any object; one that is not a VAZ node gives null and no exception, so
    // its callers have to check the result.
    EXPECT_EQ(transformer.importGraph(&notAGraph), nullptr);
    layeredNode(*graph, "a")->position().set(7, 8);
    transformer.applyLayout(*graph);
    EXPECT_EQ(child(*root, "a")->x(), 7);
}

TEST(VazGraphTransferTest, GraphNodeOptionsAfterTheTransfer) {
    struct Case {
        const char* what;
        const char* options;
        bool paddingComputed;
        SizeConstraintSet constraintsAfter;
    };
    // Of the size constraints only the one for port labels outlives the transfer. COMPUTE_PADDING
    // writes the layered graph's padding back to the root, and a fixed graph size keeps the root's
    // width.
    const Case cases[] = {
        {"port labels kept", R"({"vaz.nodeSize.constraints": "[PORT_LABELS, NODE_LABELS]"})", false,
         SizeConstraintSet{SizeConstraint::portLabels}},
        {"computed padding", R"({"vaz.nodeSize.options": "[COMPUTE_PADDING]"})", true, SizeConstraintSet()},
        {"fixed graph size", R"({"vaz.nodeSize.fixedGraphSize": true})", false, SizeConstraintSet()},
    };
    for (const auto& c : cases) {
        std::string text = std::string(R"({"id": "root", "width": 500, "height": 400, "layoutOptions": )") + c.options +
                           R"(, "children": [{"id": "a"}, {"id": "b"}],
                              "edges": [{"id": "e", "sources": ["a"], "targets": ["b"]}]})";
        auto root = load(text.c_str());
        root->setProperty(LayeredOptions::PADDING, VazPadding(1, 1, 1, 1));
        root->setProperty(LayeredOptions::EDGE_ROUTING, EdgeRouting::ORTHOGONAL);
        VazEdge* e = edgeOf(*root, "e");
        e->setProperty(LayeredOptions::EDGE_ROUTING, EdgeRouting::SPLINES);
        // Both edge properties are set before the import as leftovers of an earlier layout. The
        // transfer has to remove them because this routing is orthogonal and produces no junction
        // points.
        e->setProperty(LayeredOptions::JUNCTION_POINTS, makeRef<KVectorChain>(KVectorChain{KVector(1, 1)}));
        auto graph = VazGraphImporter().importGraph(*root);
        // Set after the import and different from the root's own padding of 1, so the checks show
        // which of the two was used.
        graph->padding().setValues(7, 7, 7, 7);
        graph->size().set(20, 10);
        VazGraphLayoutTransferrer().apply(*graph);

        auto padding = root->typedValue(LayeredOptions::PADDING);
        ASSERT_TRUE(padding) << c.what;
        EXPECT_EQ(padding->top, c.paddingComputed ? 7 : 1) << c.what;
        EXPECT_EQ(root->typedValue(LayeredOptions::NODE_SIZE_CONSTRAINTS), c.constraintsAfter) << c.what;
        bool fixed = root->getProperty(LayeredOptions::NODE_SIZE_FIXED_GRAPH_SIZE);
        // The root takes the layered graph's padding and not its own: 20 + 7 + 7 = 34, where its
        // own would give 22.
        EXPECT_EQ(root->width(), fixed ? 500 : 34) << c.what;
        // Routing marks only splines; junction points the layout did not make are dropped.
        EXPECT_FALSE(e->containsProperty(LayeredOptions::EDGE_ROUTING)) << c.what;
        EXPECT_FALSE(e->containsProperty(LayeredOptions::JUNCTION_POINTS)) << c.what;
    }
}

TEST(VazGraphTransferTest, PortLabelsAndPortsOfChildren) {
    auto root = load(R"({"id": "root", "children": [
        {"id": "n", "width": 20, "height": 20, "layoutOptions": {"vaz.portLabels.placement": "[OUTSIDE]"},
         "ports": [{"id": "p", "x": 20, "y": 5, "labels": [{"text": "pl", "width": 4, "height": 2}]}]},
        {"id": "m", "width": 20, "height": 20,
         "ports": [{"id": "q", "labels": [{"text": "ql", "width": 4, "height": 2}]}]}]})");
    auto graph = VazGraphImporter().importGraph(*root);
    // Ports and port labels of both nodes are moved alike, so any difference after the transfer
    // comes from the placement option that n has and m lacks. Port positions and sides are written
    // for a node without it too.
    for (LNode* n : graph->layerlessNodes()) {
        for (LPort* port : n->ports()) {
            port->position().set(3, 4);
            port->setSide(PortSide::SOUTH);
            for (LLabel* label : port->labels()) label->position().set(5, 6);
        }
    }
    VazGraphLayoutTransferrer().apply(*graph);
    VazPort* p = child(*root, "n")->ports()[0].get();
    VazPort* q = child(*root, "m")->ports()[0].get();
    EXPECT_EQ(KVector(p->x(), p->y()), KVector(3, 4));
    EXPECT_EQ(p->typedValue(LayeredOptions::PORT_SIDE), PortSide::SOUTH);
    EXPECT_EQ(p->labels()[0]->x(), 5);
    EXPECT_EQ(KVector(q->x(), q->y()), KVector(3, 4));
    EXPECT_EQ(q->labels()[0]->x(), 0);  // no port label placement on m
}

TEST(VazGraphTransferTest, DeepNestingNeedsNoDeepStack) {
    constexpr int kDepth = 3000;
    Ref<VazNode> root = makeRef<VazNode>();
    root->setProperty(LayeredOptions::HIERARCHY_HANDLING, HierarchyHandling::includeChildren);
    VazNode* parent = root.get();
    for (int i = 0; i < kDepth; ++i) {
        Ref<VazNode> node = makeRef<VazNode>();
        node->setParent(parent);
        // Needed on each level: a node that does not include its children gets no nested graph,
        // and the walk below would end there.
        node->setProperty(LayeredOptions::HIERARCHY_HANDLING, HierarchyHandling::includeChildren);
        node->setLocation(1, 1);
        parent->children().push_back(node);
        // After the loop, parent points to the innermost node, which the last check reads.
        parent = node.get();
    }
    auto graph = VazGraphImporter().importGraph(*root);
    LGraph* g = graph.get();
    int levels = 0;
    // Each level holds one node, so the count of nodes met equals the nesting depth; the root is
    // the graph itself and is not counted. The innermost node has no nested graph, which ends the
    // walk.
    while (!g->layerlessNodes().empty()) {
        LNode* n = g->layerlessNodes().front();
        n->position().set(2, 2);
        ++levels;
        if (!n->getNestedGraph()) break;
        g = n->getNestedGraph();
    }
    EXPECT_EQ(levels, kDepth);
    VazGraphLayoutTransferrer().apply(*graph);
    // The nodes were created at (1, 1) and moved to (2, 2), so a 2 on the innermost node shows
    // that the transfer went down through all 3000 levels.
    EXPECT_EQ(parent->x(), 2);
}

}  // namespace
}  // namespace kavel
