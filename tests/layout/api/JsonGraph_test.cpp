#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "layout/kavel.h"

namespace kavel {
namespace {

using nlohmann::json;
namespace lo = layered::options;

json fixture(const std::string& name) {
    std::ifstream in(std::string(FOLIVO_TEST_DATA) + "/layout/" + name);
    return json::parse(in);
}

Ref<VazNode> import(const json& j) {
    return JsonImporter().transform(j);
}

TEST(JsonGraphTest, FixturesRoundTripUnchanged) {
    for (const char* name : {"flat.json", "nested.json", "ports_labels.json"}) {
        SCOPED_TRACE(name);
        json input = fixture(name);
        Ref<VazNode> root = import(input);
        EXPECT_EQ(JsonExporter::exportNode(*root), input);
    }
}

TEST(JsonGraphTest, NestedEdgesResolveAcrossTheTree) {
    Ref<VazNode> root = import(fixture("nested.json"));
    ASSERT_EQ(root->containedEdges().size(), 1u);
    VazEdge& across = *root->containedEdges()[0];
    EXPECT_EQ(across.sources()[0]->identifier(), "leaf");
    EXPECT_EQ(across.targets()[0]->identifier(), "other");
    EXPECT_TRUE(across.isHierarchical());
    VazNode& g2 = *root->children()[0]->children()[0];
    EXPECT_EQ(g2.parent(), root->children()[0].get());
    ASSERT_EQ(g2.containedEdges().size(), 1u);
    EXPECT_TRUE(g2.containedEdges()[0]->isSelfloop());
    EXPECT_EQ(g2.children()[0]->outgoingEdges().size(), 2u);
}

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
    input["children"].push_back({{"id", "later"}});
    Ref<VazNode> root = import(input);
    auto& edges = root->containedEdges();
    ASSERT_EQ(edges.size(), 3u);
    EXPECT_EQ(edges[0]->sources().size(), 1u);
    EXPECT_EQ(edges[0]->targets()[0], root->children()[3].get());
    EXPECT_TRUE(edges[1]->sources().empty());
    EXPECT_EQ(edges[1]->targets()[0], root->children()[2].get());
    EXPECT_TRUE(edges[2]->sources().empty());
    EXPECT_EQ(root->children()[1]->identifier(), "dup");
}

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
        EXPECT_EQ(root->x(), c.expected);
    }
    Ref<VazNode> empty = import(json::object());
    EXPECT_EQ(JsonExporter::exportNode(*empty), (json{{"x", 0.0}, {"y", 0.0}, {"width", 0.0}, {"height", 0.0}}));
}

// Values of options that no key declares go through the generic cascade.
TEST(JsonGraphTest, GenericOptionCascade) {
    struct Case {
        json value;
        Value expected;
    };
    ContentAlignmentSet vTop{ContentAlignment::vTop};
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
    Value padding = JsonImporter::parseOptionValue("[top=x, left = 5]");
    auto sides = padding.as<VazPadding>();
    ASSERT_TRUE(sides);
    EXPECT_EQ(sides->top, 0.0);
    EXPECT_EQ(sides->left, 5.0);
}

// Options that a key declares read their text as the key's type, for every
// enumeration; text that does not convert is not stored.
TEST(JsonGraphTest, DeclaredOptionsReadAsTheirType) {
    json input = {{"layoutOptions",
                   {{"vaz.direction", "DOWN"},
                    {"vaz.spacing.nodeNode", "50"},
                    {"vaz.layered.cycleBreaking.strategy", "DEPTH_FIRST"},
                    {"vaz.layered.compaction.postCompaction.strategy", "NONE"},
                    {"vaz.portConstraints", "FIXED_SIDE"},
                    {"vaz.edgeRouting", "orthogonal"},
                    {"vaz.aspectRatio", "wide"},
                    {"vaz.padding", "[top=40,left=40,bottom=40,right=40]"},
                    {"vaz.nodeSize.constraints", "[PORTS, MINIMUM_SIZE]"},
                    {"vaz.contentAlignment", "H_CENTER V_CENTER"},
                    {"vaz.layered.edgeLabels.sideSelection", "smart_down"},
                    {"vaz.randomSeed", 7},
                    {"direction", "UP"}}}};
    Ref<VazNode> root = import(input);
    EXPECT_EQ(root->getProperty(CoreOptions::DIRECTION), Direction::DOWN);
    EXPECT_EQ(root->propertyValue(CoreOptions::SPACING_NODE_NODE), Value::real(50.0));
    EXPECT_EQ(root->getProperty(lo::LayeredOptions::CYCLE_BREAKING_STRATEGY), lo::CycleBreakingStrategy::DEPTH_FIRST);
    EXPECT_EQ(root->getProperty(lo::LayeredOptions::COMPACTION_POST_COMPACTION_STRATEGY),
              lo::GraphCompactionStrategy::NONE);
    EXPECT_EQ(root->getProperty(CoreOptions::PORT_CONSTRAINTS), PortConstraints::fixedSide);
    EXPECT_EQ(root->getProperty(CoreOptions::EDGE_ROUTING), EdgeRouting::ORTHOGONAL);
    EXPECT_FALSE(root->containsProperty(CoreOptions::ASPECT_RATIO));
    EXPECT_EQ(root->getProperty(CoreOptions::PADDING).left, 40.0);
    EXPECT_EQ(root->getProperty(CoreOptions::NODE_SIZE_CONSTRAINTS), SizeConstraints::minimumSizeWithPorts);
    EXPECT_EQ(root->getProperty(CoreOptions::CONTENT_ALIGNMENT), ContentAlignments::centerCenter);
    EXPECT_EQ(root->getProperty(lo::LayeredOptions::EDGE_LABELS_SIDE_SELECTION),
              lo::EdgeLabelSideSelection::SMART_DOWN);
    EXPECT_EQ(root->propertyValue(lo::LayeredOptions::RANDOM_SEED), Value::integer(7));
    // A bare key is stored as given; the layout's readers do not look there.
    EXPECT_EQ(root->propertyValueById("direction"), Value::of(Direction::UP));
    EXPECT_EQ(JsonExporter::exportNode(*root)["layoutOptions"],
              (json{{"org.kavel.vaz.spacing.nodeNode", 50.0}, {"org.kavel.vaz.randomSeed", 7}}));
}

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
    EXPECT_FALSE(n.labels()[0]->containsPropertyId("custom.b"));
    EXPECT_EQ(n.ports()[0]->propertyValueById("custom.k"), Value::text("second"));
    EXPECT_EQ(n.ports()[0]->parent(), &n);
}

TEST(JsonGraphTest, ExportWritesSectionsAndDropsObjects) {
    Ref<VazNode> root = import(fixture("ports_labels.json"));
    VazEdge& edge = *root->containedEdges()[0];
    Ref<VazEdgeSection> section = VazGraphUtil::addNewSection(&edge);
    section->setIdentifier("s0");
    section->setStartLocation(65, 17.5);
    section->setEndLocation(95, 17.5);
    section->bendPoints().push_back({80, 17.5});
    Ref<VazEdgeSection> plain = VazGraphUtil::addNewSection(&edge);
    edge.setProperty(CoreOptions::JUNCTION_POINTS, makeRef<KVectorChain>());
    edge.setProperty(CoreOptions::DIRECTION, Direction::LEFT);
    edge.storePropertyById("custom.weight", Value::real(2.5));
    json out = JsonExporter::exportEdge(edge);
    EXPECT_EQ(out["sources"], json::array({"p1"}));
    EXPECT_EQ(out["sections"][0], (json{{"id", "s0"},
                                        {"startPoint", {{"x", 65.0}, {"y", 17.5}}},
                                        {"endPoint", {{"x", 95.0}, {"y", 17.5}}},
                                        {"bendPoints", json::array({{{"x", 80.0}, {"y", 17.5}}})}}));
    EXPECT_FALSE(out["sections"][1].contains("bendPoints"));
    EXPECT_EQ(out["layoutOptions"], (json{{"custom.weight", 2.5}}));
    EXPECT_EQ(out["labels"][0]["text"], "");
    Ref<VazEdge> anonymous = makeRef<VazEdge>();
    Ref<VazNode> unnamed = makeRef<VazNode>();
    anonymous->sources().push_back(unnamed.get());
    json bare = JsonExporter::exportEdge(*anonymous);
    EXPECT_EQ(bare, (json{{"sources", json::array()}, {"targets", json::array()}}));
}

TEST(JsonGraphTest, DeepNestingNeedsNoDeepStack) {
    json root = json::object();
    json* level = &root;
    for (int i = 0; i < 20000; ++i) {
        (*level)["children"] = json::array({json::object()});
        level = &(*level)["children"][0];
    }
    (*level)["id"] = "bottom";
    Ref<VazNode> graph = import(root);
    json out = JsonExporter::exportNode(*graph);
    const json* walk = &out;
    int depth = 0;
    while (walk->contains("children")) {
        walk = &(*walk)["children"][0];
        ++depth;
    }
    EXPECT_EQ(depth, 20000);
    EXPECT_EQ((*walk)["id"], "bottom");
}

TEST(JsonGraphThreadSafetyTest, TwoThreadsImportAtOnce) {
    const json input = fixture("ports_labels.json");
    json withOptions = fixture("flat.json");
    withOptions["layoutOptions"]["vaz.direction"] = "DOWN";
    withOptions["layoutOptions"]["vaz.padding"] = "[top=1,left=2,bottom=3,right=4]";
    std::vector<json> results(2);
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
    std::thread t1(work, 0), t2(work, 1);
    t1.join();
    t2.join();
    EXPECT_EQ(results[0], input);
    EXPECT_EQ(results[1], input);
}

}  // namespace
}  // namespace kavel
