/*
 * Checks how JSON trees become graphs of nodes, ports, labels and edges, and how such graphs are
 * written back as JSON. Most tests import a fixture or a tree built in place, then look at the
 * graph or compare its export with an expected value; no layout is run. The plain import is
 * lenient and drops or zeroes what it cannot read, and the tests pin down exactly what is lost.
 * Later tests cover an export that takes the graph apart as it writes, including a cancelled run,
 * and compare the checked import with the plain one. The last one imports from two threads at
 * once.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "layout/core/Cancellation.h"
#include "layout/kavel.h"

namespace kavel {
namespace {

using nlohmann::json;
namespace lo = layered::options;

// A missing or unreadable fixture gives the parser an empty input, which throws, so the test stops
// here and not at a later comparison.
json fixture(const std::string& name) {
    std::ifstream in(std::string(FOLIVO_TEST_DATA) + "/layout/" + name);
    return json::parse(in);
}

// A new importer is made for each call, so ids seen in one tree cannot resolve ends in another.
// This is the unchecked path: bad input is tolerated here, not refused.
Ref<VazNode> import(const json& j) {
    return JsonImporter().transform(j);
}

// The comparison is exact on keys, so a fixture has to spell out what the export writes in any
// case, such as x, y, width and height of a node. Numbers compare by value: 30 in the file equals
// 30.0 in the export.
TEST(JsonGraphTest, FixturesRoundTripUnchanged) {
    for (const char* name : {"flat.json", "nested.json", "ports_labels.json"}) {
        SCOPED_TRACE(name);
        json input = fixture(name);
        Ref<VazNode> root = import(input);
        EXPECT_EQ(JsonExporter::exportNode(*root), input);
    }
}

// An edge may be listed by one node while its ends lie elsewhere in the tree, so ends are looked
// up by id across the levels.
TEST(JsonGraphTest, NestedEdgesResolveAcrossTheTree) {
    Ref<VazNode> root = import(fixture("nested.json"));
    ASSERT_EQ(root->containedEdges().size(), 1u);
    VazEdge& across = *root->containedEdges()[0];
    EXPECT_EQ(across.sources()[0]->identifier(), "leaf");
    EXPECT_EQ(across.targets()[0]->identifier(), "other");
    EXPECT_TRUE(across.isHierarchical());
    VazNode& g2 = *root->children()[0]->children()[0];
    // The parent is a plain pointer back to the node that holds this one, hence the comparison
    // with get().
    EXPECT_EQ(g2.parent(), root->children()[0].get());
    ASSERT_EQ(g2.containedEdges().size(), 1u);
    EXPECT_TRUE(g2.containedEdges()[0]->isSelfloop());
    // Outgoing edges are recorded at the edge's source, whichever node lists the edge: two here,
    // although g2 itself lists one.
    EXPECT_EQ(g2.children()[0]->outgoingEdges().size(), 2u);
}

// Shows what the lenient import makes of ends that are unknown, not in a list, or not texts, and
// which node wins when two share an id. The edges stay in the graph even when they lose their
// ends.
TEST(JsonGraphTest, EdgeEndsAndDuplicateIds) {
    json input = json::parse(R"({
        "children": [
            {"id": "n", "ports": [{"id": "deep"}], "children": [{"id": "x"}]},
            {"id": "dup"}, {"id": "dup"}
        ],
        "edges": [
            {"sources": ["deep", "missing"], "targets": ["later"]},
            {"sources": "n", "targets": ["dup"]},
            {"sources": ["n", 3], "targets": []}
        ]
    })");
    // Becomes child 3, after "n" and the two "dup" nodes.
    input["children"].push_back({{"id", "later"}});
    Ref<VazNode> root = import(input);
    auto& edges = root->containedEdges();
    ASSERT_EQ(edges.size(), 3u);
    // "missing" is dropped and "deep" stays, found although it is a port of a child.
    EXPECT_EQ(edges[0]->sources().size(), 1u);
    EXPECT_EQ(edges[0]->targets()[0], root->children()[3].get());
    // A text in place of the list gives no sources, even though "n" names an existing node.
    EXPECT_TRUE(edges[1]->sources().empty());
    // The later of two equal ids wins the lookup: the edge ends at child 2, not child 1.
    EXPECT_EQ(edges[1]->targets()[0], root->children()[2].get());
    // One entry that is not a text empties the whole list, so the valid "n" beside the 3 is lost
    // too.
    EXPECT_TRUE(edges[2]->sources().empty());
    // The first duplicate loses the lookup but stays in the tree with its id.
    EXPECT_EQ(root->children()[1]->identifier(), "dup");
}

// A text counts as a number only if it is one from end to end: "12px" and " 12" give 0, while
// "0x10" gives 16 and "-1e2" gives -100. Truth values and maps give 0 as well. The check in front
// of a layout refuses such values instead of reading them as 0.
TEST(JsonGraphTest, NumberRule) {
    struct Case {
        json value;
        double expected;
    };
    const Case cases[] = {
        {12.5, 12.5}, {30, 30.0},          {"12.5", 12.5}, {" 12", 0},     {"12px", 0},
        {"", 0},      {json::object(), 0}, {"0x10", 16},   {"-1e2", -100}, {true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        Ref<VazNode> root = import(json{{"x", c.value}});
        // Exact comparison is sound, because the expected values all have an exact form as
        // doubles.
        EXPECT_EQ(root->x(), c.expected);
    }
    Ref<VazNode> empty = import(json::object());
    // Position and size are written even when the input had none, while an absent id or child list
    // adds no key.
    EXPECT_EQ(JsonExporter::exportNode(*empty), (json{{"x", 0.0}, {"y", 0.0}, {"width", 0.0}, {"height", 0.0}}));
}

// A declared option's text names a case or truth value exactly as written;
// another letter case counts as not set (only the edge label placement and
// side selection are read in any letter case).
TEST(JsonGraphTest, DeclaredOptionTextsTakeTheExactNames) {
    // The last field says whether the option is expected in the graph after the import.
    struct Case {
        const char* key;
        const char* text;
        bool stored;
    };
    // Truth values accept "true" and "FALSE" but not the mixed "True"; the last two rows are the
    // exceptions that ignore letter case.
    const Case cases[] = {
        {"vaz.direction", "DOWN", true},
        {"vaz.direction", "down", false},
        {"vaz.edgeRouting", "orthogonal", false},
        {"vaz.layered.layering.strategy", "Network_Simplex", false},
        {"vaz.separateConnectedComponents", "true", true},
        {"vaz.separateConnectedComponents", "FALSE", true},
        {"vaz.separateConnectedComponents", "True", false},
        {"vaz.edgeLabels.placement", "Tail", true},
        {"vaz.layered.edgeLabels.sideSelection", "smart_down", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.text);
        Ref<VazNode> root = import(json{{"layoutOptions", {{c.key, c.text}}}});
        // The short key is stored under its full id: "vaz.direction" is looked up as
        // "org.kavel.vaz.direction".
        EXPECT_EQ(root->containsPropertyId("org.kavel." + std::string(c.key)), c.stored);
    }
}

// Values of options that no key declares go through the generic cascade.
TEST(JsonGraphTest, GenericOptionCascade) {
    // The expected value carries its type as well, so a text read as the wrong enumeration fails
    // even if the case has the same name.
    struct Case {
        json value;
        Value expected;
    };
    ContentAlignmentSet vTop{ContentAlignment::vTop};
    // The order of the attempts decides texts that fit several types: NONE is also a case of
    // GraphCompactionStrategy but must come out as an OrderingStrategy. The number 20 stays an
    // integer while the text "20" becomes a real. In "V_TOP H_NOWHERE" the unknown word is skipped
    // because the other one is known; alone it leaves a plain text.
    const Case cases[] = {
        {20, Value::integer(20)},
        {"20", Value::real(20.0)},
        {"true", Value::boolean(true)},
        {"True", Value::text("True")},
        {"FALSE", Value::boolean(false)},
        {"DOWN", Value::of(Direction::DOWN)},
        {"UNDEFINED", Value::of(Direction::UNDEFINED)},
        {"ORTHOGONAL", Value::of(EdgeRouting::ORTHOGONAL)},
        {"INCLUDE_CHILDREN", Value::of(HierarchyHandling::includeChildren)},
        {"NONE", Value::of(lo::OrderingStrategy::NONE)},
        {"BALANCED", Value::of(lo::FixedAlignment::BALANCED)},
        {"center", Value::of(EdgeLabelPlacement::center)},
        {"smart_down", Value::of(lo::EdgeLabelSideSelection::SMART_DOWN)},
        {"V_TOP H_NOWHERE", Value::of(vTop)},
        {"H_NOWHERE", Value::text("H_NOWHERE")},
        {"EDGE_LENGTH", Value::of(lo::GraphCompactionStrategy::EDGE_LENGTH)},
        {"MULTI_EDGE", Value::of(lo::WrappingStrategy::MULTI_EDGE)},
        {"[left=5]", Value::text("[left=5]")},
        {"[TOP=5]", Value::text("[TOP=5]")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(JsonImporter::parseOptionValue(c.value), c.expected);
    }
    // A side that is no number counts as 0 and blanks around the equals sign are allowed, so this
    // gives top 0 and left 5.
    Value padding = JsonImporter::parseOptionValue("[top=x, left = 5]");
    auto sides = padding.as<VazPadding>();
    // Stops the test if the text was not read as a padding, since the lines below dereference the
    // result.
    ASSERT_TRUE(sides);
    EXPECT_EQ(sides->top, 0.0);
    EXPECT_EQ(sides->left, 5.0);
}

// Options that a key declares read their text as the key's type, for every
// enumeration; text that does not convert is not stored.
TEST(JsonGraphTest, DeclaredOptionsReadAsTheirType) {
    // Two entries stand apart: "wide" is no number for the aspect ratio, and the last key lacks
    // the prefix that would tie it to a declared option.
    json input = {{"layoutOptions",
                   {{"vaz.direction", "DOWN"},
                    {"vaz.spacing.nodeNode", "50"},
                    {"vaz.layered.cycleBreaking.strategy", "DEPTH_FIRST"},
                    {"vaz.layered.compaction.postCompaction.strategy", "NONE"},
                    {"vaz.portConstraints", "FIXED_SIDE"},
                    {"vaz.edgeRouting", "ORTHOGONAL"},
                    {"vaz.aspectRatio", "wide"},
                    {"vaz.padding", "[top=40,left=40,bottom=40,right=40]"},
                    {"vaz.nodeSize.constraints", "[PORTS, MINIMUM_SIZE]"},
                    {"vaz.contentAlignment", "H_CENTER V_CENTER"},
                    {"vaz.layered.edgeLabels.sideSelection", "smart_down"},
                    {"vaz.randomSeed", 7},
                    {"direction", "UP"}}}};
    Ref<VazNode> root = import(input);
    EXPECT_EQ(root->getProperty(CoreOptions::DIRECTION), Direction::DOWN);
    // The key declares a number, so the text "50" is stored as the real 50.0.
    EXPECT_EQ(root->propertyValue(CoreOptions::SPACING_NODE_NODE), Value::real(50.0));
    EXPECT_EQ(root->getProperty(lo::LayeredOptions::CYCLE_BREAKING_STRATEGY), lo::CycleBreakingStrategy::DEPTH_FIRST);
    // Here the key settles the type of NONE; without a declared key the same text would become an
    // OrderingStrategy.
    EXPECT_EQ(root->getProperty(lo::LayeredOptions::COMPACTION_POST_COMPACTION_STRATEGY),
              lo::GraphCompactionStrategy::NONE);
    EXPECT_EQ(root->getProperty(CoreOptions::PORT_CONSTRAINTS), PortConstraints::fixedSide);
    EXPECT_EQ(root->getProperty(CoreOptions::EDGE_ROUTING), EdgeRouting::ORTHOGONAL);
    // Text that does not convert leaves the option unset, so no zero is stored in its place.
    EXPECT_FALSE(root->containsProperty(CoreOptions::ASPECT_RATIO));
    EXPECT_EQ(root->getProperty(CoreOptions::PADDING).left, 40.0);
    // Sets may be written in brackets with commas, as here, or as words with a blank between them,
    // as in the content alignment below.
    EXPECT_EQ(root->getProperty(CoreOptions::NODE_SIZE_CONSTRAINTS), SizeConstraints::minimumSizeWithPorts);
    EXPECT_EQ(root->getProperty(CoreOptions::CONTENT_ALIGNMENT), ContentAlignments::centerCenter);
    EXPECT_EQ(root->getProperty(lo::LayeredOptions::EDGE_LABELS_SIDE_SELECTION),
              lo::EdgeLabelSideSelection::SMART_DOWN);
    EXPECT_EQ(root->propertyValue(lo::LayeredOptions::RANDOM_SEED), Value::integer(7));
    // A bare key is stored as given; the layout's readers do not look there.
    EXPECT_EQ(root->propertyValueById("direction"), Value::of(Direction::UP));
    // Of the thirteen options given, two are written back. Enumerations, sets and the padding are
    // held as objects and left out, and the numbers appear under their full ids, the text "50" now
    // as a number.
    EXPECT_EQ(JsonExporter::exportNode(*root)["layoutOptions"],
              (json{{"org.kavel.vaz.spacing.nodeNode", 50.0}, {"org.kavel.vaz.randomSeed", 7}}));
}

// The two option maps combine differently by element: with both present, a label takes
// "layoutOptions" and ignores "properties", while a port reads both and lets "properties" win for
// a shared key.
TEST(JsonGraphTest, LabelsPortsAndPropertyMaps) {
    json input = json::parse(R"({
        "children": [{"id": "n",
            "labels": [{"text": "t", "layoutOptions": {"custom.a": "x"}, "properties": {"custom.b": "y"}}],
            "ports": [{"id": "p", "layoutOptions": {"custom.k": "first"}, "properties": {"custom.k": "second"}}]}]
    })");
    Ref<VazNode> root = import(input);
    VazNode& n = *root->children()[0];
    EXPECT_EQ(n.labels()[0]->parent(), &n);
    EXPECT_TRUE(n.labels()[0]->containsPropertyId("custom.a"));
    // With "layoutOptions" present, the label's "properties" are not read.
    EXPECT_FALSE(n.labels()[0]->containsPropertyId("custom.b"));
    // Both maps set custom.k on the port; the value from "properties" replaces the first.
    EXPECT_EQ(n.ports()[0]->propertyValueById("custom.k"), Value::text("second"));
    EXPECT_EQ(n.ports()[0]->parent(), &n);
}

// Sections are written with the keys they have, and option values that are objects are dropped.
TEST(JsonGraphTest, ExportWritesSectionsAndDropsObjects) {
    Ref<VazNode> root = import(fixture("ports_labels.json"));
    VazEdge& edge = *root->containedEdges()[0];
    // The new section is already attached to the edge, so what is set on it afterwards shows in
    // the export.
    Ref<VazEdgeSection> section = VazGraphUtil::addNewSection(&edge);
    section->setIdentifier("s0");
    section->setStartLocation(65, 17.5);
    section->setEndLocation(95, 17.5);
    section->bendPoints().push_back({80, 17.5});
    Ref<VazEdgeSection> plain = VazGraphUtil::addNewSection(&edge);
    // The point chain and the direction are there to be dropped: of the three options set here,
    // the export keeps the number alone.
    edge.setProperty(CoreOptions::JUNCTION_POINTS, makeRef<KVectorChain>());
    edge.setProperty(CoreOptions::DIRECTION, Direction::LEFT);
    edge.storePropertyById("custom.weight", Value::real(2.5));
    json out = JsonExporter::exportEdge(edge);
    EXPECT_EQ(out["sources"], json::array({"p1"}));
    EXPECT_EQ(out["sections"][0], (json{{"id", "s0"},
                                        {"startPoint", {{"x", 65.0}, {"y", 17.5}}},
                                        {"endPoint", {{"x", 95.0}, {"y", 17.5}}},
                                        {"bendPoints", json::array({{{"x", 80.0}, {"y", 17.5}}})}}));
    // The second section was given no bend points, and the key is left out instead of written as
    // an empty list.
    EXPECT_FALSE(out["sections"][1].contains("bendPoints"));
    EXPECT_EQ(out["layoutOptions"], (json{{"custom.weight", 2.5}}));
    // An empty label text is still written; a missing key would read as null and fail this
    // comparison.
    EXPECT_EQ(out["labels"][0]["text"], "");
    Ref<VazEdge> anonymous = makeRef<VazEdge>();
    Ref<VazNode> unnamed = makeRef<VazNode>();
    anonymous->sources().push_back(unnamed.get());
    json bare = JsonExporter::exportEdge(*anonymous);
    // An end without an id cannot be named, so it is skipped, yet both lists are written even when
    // empty. The edge has no id and gets no key for it.
    EXPECT_EQ(bare, (json{{"sources", json::array()}, {"targets", json::array()}}));
}

// Builds a chain of 20,000 nodes, one inside the other, and sends it through import and export.
// Code that recurses once per level risks running out of stack here.
TEST(JsonGraphTest, DeepNestingNeedsNoDeepStack) {
    json root = json::object();
    json* level = &root;
    for (int i = 0; i < 20000; ++i) {
        (*level)["children"] = json::array({json::object()});
        // The pointer stays valid because later steps write inside this child and never add to the
        // list that holds it.
        level = &(*level)["children"][0];
    }
    (*level)["id"] = "bottom";
    Ref<VazNode> graph = import(root);
    json out = JsonExporter::exportNode(*graph);
    const json* walk = &out;
    int depth = 0;
    // The key is asked for before it is read: reading a missing key of a constant JSON value is
    // undefined.
    while (walk->contains("children")) {
        walk = &(*walk)["children"][0];
        ++depth;
    }
    EXPECT_EQ(depth, 20000);
    EXPECT_EQ((*walk)["id"], "bottom");
}

// Answers no to the given number of asks, then yes.
class CancelAfter : public IVazCancelIndicator {
public:
    explicit CancelAfter(int asks) : left_(asks) {}
    // With 1 as the number of asks, the first ask lowers it to 0 and answers no, the second
    // reaches -1 and answers yes. Later asks keep answering yes.
    bool isCancelRequested() const override { return --left_ < 0; }

private:
    // Mutable, because asking is a const operation in the interface but has to count down.
    mutable int left_;
};

// Edges held by one node whose ends sit in a subtree written before it, a
// loop on a port, and a node kept by someone else.
json releasingCase() {
    json graph = fixture("nested.json");
    json late = {{"id", "late"}, {"children", json::array({{{"id", "inner"}, {"width", 5}, {"height", 5}}})}};
    // A single text in braces becomes a list with one entry, the form the import needs for ends.
    // This edge runs from inside "late" back to "leaf", a node of the fixture's own tree.
    late["edges"] = json::array({{{"id", "back"}, {"sources", {"inner"}}, {"targets", {"leaf"}}}});
    graph["children"].push_back(late);
    // Adds m0 to m599, each with one port, linked backwards: f0 ends at "leaf", f1 runs from mp1
    // to m0, and so on. The number of edges and nodes gives a cancelled export several places to
    // stop.
    for (int i = 0; i < 600; ++i) {
        graph["children"].push_back(
            {{"id", "m" + std::to_string(i)}, {"ports", json::array({{{"id", "mp" + std::to_string(i)}}})}});
        graph["edges"].push_back({{"id", "f" + std::to_string(i)},
                                  {"sources", {"mp" + std::to_string(i)}},
                                  {"targets", {i == 0 ? std::string("leaf") : "m" + std::to_string(i - 1)}},
                                  {"labels", json::array({{{"text", "l"}}})}});
    }
    return graph;
}

TEST(JsonGraphTest, ReleasingExportWritesTheSameMapAndLetsTheGraphGo) {
    for (const json& input :
         {fixture("flat.json"), fixture("nested.json"), fixture("ports_labels.json"), releasingCase()}) {
        Ref<VazNode> root = import(input);
        // The ordinary export has to come first, because the releasing one takes the graph apart.
        const json whole = JsonExporter::exportNode(*root);
        // A second owner for the last child, so that it outlives the export and can be inspected.
        Ref<VazNode> kept = root->children().back();
        EXPECT_EQ(JsonExporter::exportReleasing(std::move(root)), whole);
        // Only the caller's own reference holds the node now.
        EXPECT_EQ(kept->referenceCount(), 1u);
        // The node survives, but its subtree was taken from it while it was written.
        EXPECT_TRUE(kept->children().empty());
    }
}

TEST(JsonGraphTest, ReleasingExportStoppedHalfWayLeavesASoundGraph) {
    const json input = releasingCase();
    // Stops in the edges, then among the nodes; the half-taken graph must
    // still go away cleanly (the sanitizer builds watch this).
    for (int asks : {1, 3, 5, 7}) {
        SCOPED_TRACE(asks);
        Ref<VazNode> root = import(input);
        // The export is given the other reference; this one keeps the half-taken graph alive after
        // the throw.
        Ref<VazNode> kept = root;
        CancelAfter monitor(asks);
        // Opened after the import, so that the import's own asks do not use up the count. The
        // monitor is declared before the scope and therefore outlives it.
        CancellationScope scope(monitor);
        EXPECT_THROW(JsonExporter::exportReleasing(std::move(root)), LayoutCanceled);
        // A child has to be either still in the list or gone from it; an emptied reference left in
        // place would fail here.
        for (const auto& child : kept->children()) EXPECT_TRUE(child);
    }
}

// What the export does not show: each shape's edge lists in their order,
// and which node lists each edge.
std::vector<std::string> edgeLists(const VazNode& root) {
    // Joins the ids in list order with a blank after each, so two lists with the same edges in
    // another order give different texts. An edge without an id shows as "?".
    auto ids = [](const auto& edges) {
        std::string text;
        for (const VazEdge* e : edges) text += e->identifier().value_or("?") + " ";
        return text;
    };
    std::vector<std::string> lines;
    // A work list instead of recursion. The last child is visited first, which does not matter as
    // long as both graphs are walked the same way.
    std::vector<const VazNode*> pending{&root};
    while (!pending.empty()) {
        const VazNode* node = pending.back();
        pending.pop_back();
        const std::string id = node->identifier().value_or("?");
        // In the test below, node "a21" gives "a21 out in-a2 in-a-up in top ".
        lines.push_back(id + " out " + ids(node->outgoingEdges()) + "in " + ids(node->incomingEdges()));
        for (const auto& port : node->ports()) {
            lines.push_back(port->identifier().value_or("?") + " out " + ids(port->outgoingEdges()) + "in " +
                            ids(port->incomingEdges()));
        }
        for (const auto& edge : node->containedEdges()) {
            lines.push_back(id + " lists " + edge->identifier().value_or("?"));
        }
        for (const auto& child : node->children()) pending.push_back(child.get());
    }
    return lines;
}

TEST(JsonGraphTest, CheckedImportBuildsTheGraphTheImportBuilds) {
    // Edges listed by one node (made as the check passes them) and by
    // several (made once the walk is done, each node's after its subtree's:
    // "a21" meets "in-a2" before "in-a-up", though the check passes them the
    // other way round); ports of the root, hyperedges, labels and options.
    const json several = json::parse(R"({"id": "root", "ports": [{"id": "rp"}],
        "children": [
            {"id": "a", "ports": [{"id": "a.p", "labels": [{"text": "pl"}]}, {"id": "a.q"}],
             "children": [{"id": "a1"}, {"id": "a2", "children": [{"id": "a21"}],
                           "edges": [{"id": "in-a2", "sources": ["a21"], "targets": ["a1", "a.q"]}]}],
             "edges": [{"id": "in-a", "sources": ["a1"], "targets": ["a2"]},
                       {"id": "in-a-up", "sources": ["a21"], "targets": ["b"]}]},
            {"id": "b", "layoutOptions": {"vaz.portConstraints": "FIXED_SIDE"}, "labels": [{"text": "B"}]}
        ],
        "edges": [
            {"id": "top", "sources": ["a.p", "rp"], "targets": ["b", "a21"], "labels": [{"text": "t"}]},
            {"id": "back", "sources": ["b"], "targets": ["a1"], "properties": {"custom": 2}}
        ]})");
    // With the lists of "a" and "a2" removed, the root is the one node that lists edges, which
    // covers the case where they are made during the check.
    json one = several;
    one["children"][0].erase("edges");
    one["children"][0]["children"][1].erase("edges");
    for (const json& input : {several, one, fixture("nested.json"), fixture("ports_labels.json")}) {
        SCOPED_TRACE(input.dump());
        Ref<VazNode> plain = JsonImporter().transform(input);
        Ref<VazNode> checked = JsonImporter().transformChecked(input);
        EXPECT_EQ(JsonExporter::exportNode(*checked), JsonExporter::exportNode(*plain));
        // Compares the order of the edge lists, which could differ while the two exports are
        // equal.
        EXPECT_EQ(edgeLists(*checked), edgeLists(*plain));
    }
}

TEST(JsonGraphThreadSafetyTest, TwoThreadsImportAtOnce) {
    const json input = fixture("ports_labels.json");
    json withOptions = fixture("flat.json");
    withOptions["layoutOptions"]["vaz.direction"] = "DOWN";
    withOptions["layoutOptions"]["vaz.padding"] = "[top=1,left=2,bottom=3,right=4]";
    // Sized before the threads start: each writes its own element, and the vector does not grow
    // while they run.
    std::vector<json> results(2);
    // Each round makes its own importers and graphs; what the threads share are the inputs, which
    // they read, and whatever the library sets up on first use.
    auto work = [&](int slot) {
        for (int i = 0; i < 100; ++i) {
            Ref<VazNode> a = JsonImporter().transform(input);
            Ref<VazNode> b = JsonImporter().transform(withOptions);
            if (b->getProperty(CoreOptions::DIRECTION) != Direction::DOWN) return;
            (void)b->getProperty(CoreOptions::PADDING);
            (void)a->getProperty(CoreOptions::NODE_LABELS_PADDING);
            results[static_cast<std::size_t>(slot)] = JsonExporter::exportNode(*a);
        }
    };
    // The threads copy the lambda, but its captures are references to locals of this test, so both
    // have to be joined before the results are read or the test ends.
    std::thread t1(work, 0), t2(work, 1);
    t1.join();
    t2.join();
    // The fixture survives a round trip unchanged, so the input itself is the expected result.
    EXPECT_EQ(results[0], input);
    EXPECT_EQ(results[1], input);
}

}  // namespace
}  // namespace kavel
