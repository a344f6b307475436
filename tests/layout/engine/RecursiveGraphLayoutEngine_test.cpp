/*
 * Checks the engine that walks a node tree and runs one layout algorithm per level, or one run
 * across several levels when hierarchy is included. JSON trees are imported, given test algorithms
 * and laid out; a recording provider notes each run, so the order of levels can be read from a
 * shared log. Further tests cover the steps around the engine: replacing old options, resolving
 * algorithm names and estimating sizes for top-down layout. Algorithms must be registered and
 * resolved before a size estimate can run one, and the log must be cleared before a test reads it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TestProviders.h"
#include "layout/kavel.h"

namespace kavel {
namespace {

using nlohmann::json;
using testing::clearRuns;
using testing::runLog;
using Runs = std::vector<std::string>;

class EngineTest : public ::testing::Test {
protected:
    // The run log is shared by the tests of this process, so entries of an earlier test would
    // otherwise appear in the next one.
    void SetUp() override {
        testing::registerTestAlgorithms();
        clearRuns();
    }

    // Imports the tree (every compound node recording unless it names its
    // own algorithm) and runs the engine on it.
    Ref<VazNode> run(const json& tree, const std::string& algorithm = "test.recording") {
        Ref<VazNode> root = JsonImporter().transform(testing::withAlgorithm(tree, algorithm));
        BasicProgressMonitor monitor;
        RecursiveGraphLayoutEngine().layout(*root, monitor);
        // The engine has to close the monitor it was given, even when there was nothing to lay
        // out.
        EXPECT_TRUE(monitor.isClosed());
        return root;
    }

    // Returns the message of a layout error. Other exceptions pass through and fail the test, and
    // a run without an error gives a text that matches no expected message.
    static std::string failureOf(const json& tree, const std::string& algorithm = "test.recording") {
        Ref<VazNode> root = JsonImporter().transform(testing::withAlgorithm(tree, algorithm));
        BasicProgressMonitor monitor;
        try {
            RecursiveGraphLayoutEngine().layout(*root, monitor);
        } catch (const VAZ::Error& e) {
            EXPECT_EQ(e.kind(), VAZ::Error::Kind::runtimeError);
            return e.message();
        }
        return "(no error)";
    }
};

// Uses at(), so a wrong index throws instead of reading past the list.
const VazNode& child(const VazNode& node, std::size_t i) {
    return *node.children().at(i);
}

TEST_F(EngineTest, NestedLevelsAreLaidOutDeepestFirst) {
    json tree = json::parse(R"({"id": "root", "children": [
        {"id": "A", "children": [{"id": "A1", "children": [{"id": "x"}]}, {"id": "a"}]},
        {"id": "B", "children": [{"id": "y"}]},
        {"id": "leaf"}
    ]})");
    Ref<VazNode> root = run(tree);
    // A1 comes before A because a parent needs the sizes of its children. Nodes without children,
    // such as x and leaf, have no level to lay out and leave no entry.
    EXPECT_EQ(runLog(), (Runs{"A1", "A", "B", "root"}));
    // The engine writes the handling it settled on back to the nodes, although none of them had
    // set it.
    EXPECT_EQ(root->getProperty(CoreOptions::HIERARCHY_HANDLING), HierarchyHandling::separateChildren);
    EXPECT_EQ(child(child(*root, 0), 0).getProperty(CoreOptions::HIERARCHY_HANDLING),
              HierarchyHandling::separateChildren);
}

TEST_F(EngineTest, IncludedHierarchyIsOneRunAfterSeparateChildren) {
    json tree = json::parse(R"({"id": "root", "layoutOptions": {"vaz.hierarchyHandling": "INCLUDE_CHILDREN"},
        "children": [
            {"id": "A", "children": [{"id": "A1", "children": [{"id": "x"}]}]},
            {"id": "S", "layoutOptions": {"vaz.hierarchyHandling": "SEPARATE_CHILDREN"},
             "children": [{"id": "T", "children": [{"id": "z"}]}]},
            {"id": "F", "layoutOptions": {"vaz.algorithm": "test.flat"}, "children": [{"id": "w"}]}
        ]})");
    Ref<VazNode> root = run(tree);
    // S and its own child level run apart; F names another algorithm.
    EXPECT_EQ(runLog(), (Runs{"T", "S", "F", "root"}));
    EXPECT_EQ(child(*root, 0).getProperty(CoreOptions::HIERARCHY_HANDLING), HierarchyHandling::includeChildren);
    EXPECT_EQ(child(*root, 2).getProperty(CoreOptions::HIERARCHY_HANDLING), HierarchyHandling::separateChildren);
}

TEST_F(EngineTest, IncludedHierarchyNeedsACompoundAlgorithm) {
    json tree = json::parse(R"({"id": "root", "layoutOptions": {"vaz.hierarchyHandling": "INCLUDE_CHILDREN"},
        "children": [{"id": "A", "children": [{"id": "x"}]}]})");
    // The flat test algorithm cannot lay out several levels at once, so the engine falls back to
    // one run per level in spite of the option.
    run(tree, "test.flat");
    EXPECT_EQ(runLog(), (Runs{"A", "root"}));
}

TEST_F(EngineTest, IncludedWalkOverAWideLevelReachesEveryNode) {
    // More than 64 queued nodes: the consumed prefix of the queue is dropped
    // on the way, and no included node may be lost with it.
    json tree = {{"id", "root"}, {"layoutOptions", {{"vaz.hierarchyHandling", "INCLUDE_CHILDREN"}}}};
    for (int i = 0; i < 150; ++i) {
        json group = {{"id", "g" + std::to_string(i)}, {"children", json::array({{{"id", "n" + std::to_string(i)}}})}};
        // This hits i = 49, 99 and 149. Their inner nodes get a child and a separate level, so
        // each must show up as a run of its own; the last two are only reached well after the
        // first 64 nodes are consumed.
        if (i % 50 == 49) {
            group["children"][0]["children"] = json::array({{{"id", "deep"}}});
            group["children"][0]["layoutOptions"] = {{"vaz.hierarchyHandling", "SEPARATE_CHILDREN"}};
        }
        // The first push_back turns the missing entry into an array.
        tree["children"].push_back(group);
    }
    run(tree);
    EXPECT_EQ(runLog(), (Runs{"n49", "n99", "n149", "root"}));
}

TEST_F(EngineTest, NothingRunsWithoutWork) {
    // A root without children has no level to lay out.
    run(json::parse(R"({"id": "root"})"));
    // The noLayout option on the root also keeps A from running, although A itself does not set
    // it. The log is not cleared in between, so one check covers both runs.
    run(json::parse(R"({"id": "root", "layoutOptions": {"vaz.noLayout": true},
                        "children": [{"id": "A", "children": [{"id": "x"}]}]})"));
    EXPECT_TRUE(runLog().empty());
}

TEST_F(EngineTest, AlgorithmFailureEndsTheRun) {
    json tree = json::parse(R"({"id": "root", "children": [
        {"id": "bad", "layoutOptions": {"vaz.algorithm": "test.failing"}, "children": [{"id": "x"}]}]})");
    EXPECT_EQ(failureOf(tree), "provider broke");
    // The failing level ends the run before its parent's turn.
    EXPECT_TRUE(runLog().empty());
}

TEST_F(EngineTest, EngineErrorTexts) {
    struct Case {
        const char* tree;
        const char* message;
    };
    // The first tree lacks a node type as well, so its message shows that the clash with hierarchy
    // handling is checked first. In the last one the paddings 6 + 6 = 12 exceed the width of 10,
    // while 4 + 4 = 8 would still fit the height.
    const Case cases[] = {
        {R"({"id": "r", "layoutOptions": {"vaz.hierarchyHandling": "INCLUDE_CHILDREN", "vaz.topdownLayout": true},
            "children": [{"id": "x"}]})",
         "Topdown layout cannot be used together with hierarchy handling."},
        {R"({"id": "r", "layoutOptions": {"vaz.topdownLayout": true}, "children": [{"id": "x"}]})",
         "r has not been assigned a top-down node type."},
        {R"({"layoutOptions": {"vaz.topdownLayout": true}, "children": [{"id": "x"}]})",
         "<unknown> has not been assigned a top-down node type."},
        {R"({"id": "r", "width": 10, "height": 10,
            "layoutOptions": {"vaz.topdownLayout": true, "vaz.topdown.nodeType": "HIERARCHICAL_NODE",
                              "vaz.padding": "[top=4,left=6,bottom=4,right=6]"},
            "children": [{"id": "x"}]})",
         "The size defined by the parent parallel node is too small for the space provided by the paddings of the "
         "child hierarchical node. r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(failureOf(json::parse(c.tree)), c.message);
    }
}

TEST_F(EngineTest, TopdownRunsParentsFirstAndScalesContent) {
    // A is 100 x 100 (its hierarchical size); its content 200 x 100 gets
    // scale 0.5. B's content 50 x 100 fits: scaleCap keeps it at 1 and
    // hCenter centres it.
    json tree = json::parse(R"({"id": "root",
        "layoutOptions": {"vaz.topdownLayout": true, "vaz.topdown.nodeType": "ROOT_NODE"},
        "children": [
            {"id": "A", "layoutOptions": {"vaz.topdownLayout": true, "vaz.topdown.nodeType": "HIERARCHICAL_NODE",
                "vaz.topdown.hierarchicalNodeWidth": 100, "vaz.topdown.hierarchicalNodeAspectRatio": 1},
             "children": [{"id": "a", "width": 200, "height": 100}]},
            {"id": "B", "layoutOptions": {"vaz.topdownLayout": true, "vaz.topdown.nodeType": "HIERARCHICAL_NODE",
                "vaz.topdown.hierarchicalNodeWidth": 100, "vaz.topdown.hierarchicalNodeAspectRatio": 1,
                "vaz.topdown.scaleCap": 1, "vaz.contentAlignment": "H_CENTER"},
             "children": [{"id": "b", "width": 50, "height": 100}]}
        ]})");
    Ref<VazNode> root = run(tree);
    // The reverse of the usual order: a parent fixes the size of its children before their content
    // is laid out.
    EXPECT_EQ(runLog(), (Runs{"root", "A", "B"}));
    const VazNode& a = child(*root, 0);
    EXPECT_EQ(a.width(), 100);
    EXPECT_EQ(a.height(), 100);
    // The tighter direction decides: 100 / 200 = 0.5 across against 100 / 100 = 1 down.
    EXPECT_EQ(a.getProperty(CoreOptions::TOPDOWN_SCALE_FACTOR), 0.5);
    EXPECT_EQ(a.getProperty(CoreOptions::ASPECT_RATIO), 1.0);
    const VazNode& b = child(*root, 1);
    EXPECT_EQ(b.getProperty(CoreOptions::TOPDOWN_SCALE_FACTOR), 1.0);
    // Half of the free width: (100 - 50) / 2 = 25. The content fills the height, so y stays 0.
    EXPECT_EQ(child(b, 0).x(), 25);
    EXPECT_EQ(child(b, 0).y(), 0);
}

TEST_F(EngineTest, TopdownChildSizeComesFromItsApproximator) {
    json tree = json::parse(R"({"id": "root",
        "layoutOptions": {"vaz.topdownLayout": true, "vaz.topdown.nodeType": "ROOT_NODE"},
        "children": [{"id": "A", "layoutOptions": {"vaz.topdown.sizeApproximator": "COUNT_CHILDREN",
                                                   "vaz.padding": "[top=1,left=2,bottom=3,right=4]"},
                      "children": [{"id": "a"}, {"id": "b"}, {"id": "c"}, {"id": "d"}]}]})");
    Ref<VazNode> root = run(tree);
    // The approximator gives 400 for four children, and the engine adds the left and right
    // padding, 2 + 4 = 6. In height, 1 + 3 = 4 is added in the same way.
    EXPECT_DOUBLE_EQ(child(*root, 0).width(), 400 + 6);
    EXPECT_DOUBLE_EQ(child(*root, 0).height(), 400 / std::sqrt(2.0) + 4);
}

TEST_F(EngineTest, InsideSelfLoopsFollowTheirNode) {
    json tree = json::parse(R"({"id": "root", "children": [
        {"id": "N", "x": 10, "y": 20, "layoutOptions": {"vaz.insideSelfLoops.activate": true},
         "children": [{"id": "c"}],
         "edges": [{"id": "loop", "sources": ["N"], "targets": ["N"],
                    "layoutOptions": {"vaz.insideSelfLoops.yo": true}}]}]})");
    Ref<VazNode> root = run(tree);
    const VazEdge& loop = *child(*root, 0).containedEdges().at(0);
    // The loop was laid out inside N and is marked so that later runs leave it alone.
    EXPECT_TRUE(loop.getProperty(CoreOptions::NO_LAYOUT));
    const VazEdgeSection& section = *loop.sections().at(0);
    // The recording provider writes the section (1, 1)-(2, 2) within N. N's location (10, 20) is
    // then added, which gives (11, 21)-(12, 22).
    EXPECT_EQ(section.startX(), 11);
    EXPECT_EQ(section.startY(), 21);
    EXPECT_EQ(section.endX(), 12);
    EXPECT_EQ(section.endY(), 22);
}

TEST_F(EngineTest, CancelledMonitorRunsNothing) {
    Ref<VazNode> root = JsonImporter().transform(
        testing::withAlgorithm(json::parse(R"({"id": "r", "children": [{"id": "x"}]})"), "test.recording"));
    // A negative time limit counts as used up from the start, and the fake clock keeps the test
    // independent of real time.
    TimeoutProgressMonitor monitor(-1, testing::fakeClock());
    RecursiveGraphLayoutEngine().layout(*root, monitor);
    EXPECT_TRUE(runLog().empty());
}

TEST_F(EngineTest, Counts) {
    Ref<VazNode> root = JsonImporter().transform(json::parse(R"({"id": "r", "children": [
        {"id": "A", "children": [{"id": "A1", "children": [{"id": "x"}, {"id": "y"}]}]},
        {"id": "B", "layoutOptions": {"vaz.hierarchyHandling": "SEPARATE_CHILDREN"}, "children": [{"id": "z"}]}]})"));
    // A, A1, x, y, B and z make 6; the node asked about is not counted.
    EXPECT_EQ(RecursiveGraphLayoutEngine::countNodesRecursively(*root, true), 6);
    const VazNode& a = child(*root, 0);
    EXPECT_EQ(RecursiveGraphLayoutEngine::countNodesRecursively(a, false), 3);
    // The flag also looks upwards: A's 3 become 5, whereas the root above has no parent and gains
    // nothing from it.
    EXPECT_EQ(RecursiveGraphLayoutEngine::countNodesRecursively(a, true), 5);
    LayoutAlgorithmResolver resolver;
    // The algorithms must be resolved before the next count.
    VazUtil::applyVisitors(*root, {&resolver});
    // B keeps its children separate, so z drops out and A, A1, x, y and B remain.
    EXPECT_EQ(RecursiveGraphLayoutEngine::countNodesWithHierarchy(*root), 5);
}

// --- option replacement and algorithm resolution ---

TEST(DeprecatedLayoutOptionReplacerTest, RewritesBothOldForms) {
    using P = PortLabelPlacement;
    using S = SizeOptions;
    struct Case {
        const char* options;
        PortLabelPlacementSet placement;
        std::optional<SizeOptionsSet> sizeOptions;
    };
    // Setting the old port label option is enough; even false leads to the new placement flag.
    // Existing placements are kept and extended. The old size option moves over to the placement,
    // and when it was the sole entry an empty set remains, not an unset option. Where no size
    // options are given, they are not checked.
    const Case cases[] = {
        {R"({"vaz.portLabels.nextToPortIfPossible": true})", {P::nextToPortIfPossible}, std::nullopt},
        {R"({"vaz.portLabels.nextToPortIfPossible": false})", {P::nextToPortIfPossible}, std::nullopt},
        {R"({"vaz.portLabels.nextToPortIfPossible": true, "vaz.portLabels.placement": "[INSIDE]"})",
         {P::inside, P::nextToPortIfPossible},
         std::nullopt},
        {R"({"vaz.nodeSize.options": "[SPACE_EFFICIENT_PORT_LABELS, COMPUTE_PADDING]", "vaz.portLabels.placement": "[OUTSIDE]"})",
         {P::outside, P::spaceEfficient},
         SizeOptionsSet{S::computePadding}},
        {R"({"vaz.nodeSize.options": "[SPACE_EFFICIENT_PORT_LABELS]", "vaz.portLabels.nextToPortIfPossible": true})",
         {P::nextToPortIfPossible, P::spaceEfficient},
         SizeOptionsSet{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        Ref<VazNode> node = JsonImporter().transform({{"layoutOptions", json::parse(c.options)}});
        DeprecatedLayoutOptionReplacer replacer;
        replacer.visit(*node);
        // A second visit must change nothing, since one graph may pass through the replacer more
        // than once.
        replacer.visit(*node);
        EXPECT_EQ(node->getProperty(CoreOptions::PORT_LABELS_PLACEMENT), c.placement);
        EXPECT_FALSE(node->containsProperty(CoreOptions::PORT_LABELS_NEXT_TO_PORT_IF_POSSIBLE));
        if (c.sizeOptions) {
            EXPECT_EQ(node->getProperty(CoreOptions::NODE_SIZE_OPTIONS), *c.sizeOptions);
        }
    }
}

TEST(DeprecatedLayoutOptionReplacerTest, LeavesOtherElementsAlone) {
    for (const char* options : {R"({})", R"({"vaz.nodeSize.options": "[COMPUTE_PADDING]"})"}) {
        Ref<VazNode> node = JsonImporter().transform({{"layoutOptions", json::parse(options)}});
        // A copy taken before the visit, so that even writing an equal default into an element
        // that had no such option would be noticed.
        PropertyMap before = node->properties();
        DeprecatedLayoutOptionReplacer().visit(*node);
        EXPECT_EQ(node->properties(), before) << options;
    }
}

class ResolverTest : public ::testing::Test {
protected:
    void SetUp() override { testing::registerTestAlgorithms(); }

    // The value may be absent, or present but null; both read as "(none)".
    static std::string resolvedId(const VazNode& node) {
        auto algorithm = node.typedValue(CoreOptions::RESOLVED_ALGORITHM);
        return algorithm && *algorithm ? (*algorithm)->id() : "(none)";
    }
};

TEST_F(ResolverTest, ResolvesNodesThatNeedAnAlgorithm) {
    struct Case {
        const char* node;
        const char* expected;
    };
    // A node with children needs an algorithm, so a missing or blank name falls back to layered.
    // Without children nothing is required: the unknown name "force" passes quietly, while a known
    // name is still resolved. Activated inside self loops count as content even without children.
    // The noLayout option skips resolution altogether, and with it the error for an unknown name.
    const Case cases[] = {
        {R"({"layoutOptions": {"vaz.algorithm": "layered"}, "children": [{}]})", "org.kavel.vaz.layered"},
        {R"({"layoutOptions": {"vaz.algorithm": "vaz.layered"}, "children": [{}]})", "org.kavel.vaz.layered"},
        {R"({"layoutOptions": {"vaz.algorithm": "org.kavel.vaz.layered"}, "children": [{}]})", "org.kavel.vaz.layered"},
        {R"({"children": [{}]})", "org.kavel.vaz.layered"},
        {R"({"layoutOptions": {"vaz.algorithm": "   "}, "children": [{}]})", "org.kavel.vaz.layered"},
        {R"({"layoutOptions": {"vaz.algorithm": "force"}})", "(none)"},
        {R"({"layoutOptions": {"vaz.algorithm": "layered"}})", "org.kavel.vaz.layered"},
        {R"({})", "(none)"},
        {R"({"layoutOptions": {"vaz.insideSelfLoops.activate": true}})", "org.kavel.vaz.layered"},
        {R"({"layoutOptions": {"vaz.noLayout": true, "vaz.algorithm": "force"}, "children": [{}]})", "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        Ref<VazNode> node = JsonImporter().transform(json::parse(c.node));
        LayoutAlgorithmResolver().visit(*node);
        EXPECT_EQ(resolvedId(*node), c.expected);
    }
}

TEST_F(ResolverTest, UnknownAlgorithmsFailWithThePath) {
    json tree = json::parse(R"({"id": "root", "children": [{"id": "g", "children": [{}],
        "layoutOptions": {"vaz.algorithm": "force"}}]})");
    // The name is quoted exactly as written, so the leading blank appears in the message and is
    // not trimmed before the lookup.
    for (const char* id : {"force", " force"}) {
        tree["children"][0]["layoutOptions"]["vaz.algorithm"] = id;
        Ref<VazNode> root = JsonImporter().transform(tree);
        LayoutAlgorithmResolver resolver;
        try {
            VazUtil::applyVisitors(*root, {&resolver});
            ADD_FAILURE() << "no error for " << id;
        } catch (const VAZ::Error& e) {
            EXPECT_EQ(e.errorDescription(), std::string("VAZ layout error: Layout algorithm '") + id +
                                                "' not found for Root NodeImpl2 root > NodeImpl2 g");
        }
        // The root is visited before its child, so it keeps its resolved algorithm when the walk
        // fails at g.
        EXPECT_EQ(resolvedId(*root), "org.kavel.vaz.layered");
    }
}

TEST_F(ResolverTest, KeepsWhatIsAlreadyResolvedAndSkipsOtherElements) {
    Ref<VazNode> root = JsonImporter().transform(json::parse(R"({"children": [{"id": "a", "ports": [{"id": "p"}],
        "labels": [{"text": "l"}]}], "edges": [{"sources": ["a"], "targets": ["a"]}]})"));
    auto recording = LayoutMetaDataService::instance()->algorithmData("test.recording");
    root->setProperty(CoreOptions::RESOLVED_ALGORITHM, recording);
    // This name would fail if it were looked up. As the node already has a resolved algorithm, the
    // name is not consulted.
    root->setProperty(CoreOptions::ALGORITHM, std::string("no.such.algorithm"));
    LayoutAlgorithmResolver resolver;
    VazUtil::applyVisitors(*root, {&resolver});
    EXPECT_EQ(resolvedId(*root), "test.recording");
    // Ports, labels, edges and the childless node a must stay without a resolved algorithm.
    for (VazGraphElement* element : VazGraphUtil::collectAllElements(*root)) {
        if (element != root.get()) {
            EXPECT_FALSE(element->containsProperty(CoreOptions::RESOLVED_ALGORITHM));
        }
    }
}

// --- top-down size approximation ---

TEST(TopdownSizeApproximatorTest, CountChildrenAndFixedBoxes) {
    Ref<VazNode> root = JsonImporter().transform(json::parse(R"({"layoutOptions": {
        "vaz.padding": "[top=1,left=2,bottom=3,right=4]"}, "children": [{}, {}, {}, {}]})"));
    // The padding set here does not enter the count; the engine adds it later. Four children give
    // a width of 400 and a height of 400 / sqrt(2), about 282.84.
    KVector counted = TopdownSizeApproximators::getSize(TopdownSizeApproximator::countChildren, *root);
    EXPECT_DOUBLE_EQ(counted.x, 400);
    EXPECT_DOUBLE_EQ(counted.y, 282.842712474619);
    EXPECT_EQ(TopdownSizeApproximators::getSizeForCountChildren(*root->children()[0]), KVector(0, 0));
    KVector boxes = TopdownSizeApproximators::getSizeForFixedIntegerRatioBoxes(*root);
    // This approximator subtracts instead: 200 less the paddings 2 + 4 = 6, less another 20. In
    // height the paddings take 1 + 3 = 4.
    EXPECT_DOUBLE_EQ(boxes.x, 200 - 6 - 20);
    EXPECT_DOUBLE_EQ(boxes.y, 200 / std::sqrt(2.0) - 4 - 20);
}

TEST(TopdownSizeApproximatorTest, SizeCategoryMultiplier) {
    // Siblings no larger than 256 give base 4: sizes below 4 give 1, below
    // 16 give 2, below 64 give 4, anything else 8.
    struct Case {
        int leaves;
        double multiplier;
    };
    // Each threshold is tested from both sides, for instance 15 and 16.
    for (Case c :
         {Case{0, 1}, Case{3, 1}, Case{4, 2}, Case{15, 2}, Case{16, 4}, Case{63, 4}, Case{64, 8}, Case{200, 8}}) {
        // The node is an only child, so its own size is the largest among its siblings; 200 leaves
        // still stay within 256.
        json parent = {{"children", json::array()}};
        json node = {{"children", json::array()}};
        for (int i = 0; i < c.leaves; ++i) node["children"].push_back(json::object());
        parent["children"].push_back(node);
        Ref<VazNode> root = JsonImporter().transform(parent);
        EXPECT_EQ(TopdownSizeApproximatorUtil::getSizeCategoryMultiplier(*root->children()[0]), c.multiplier)
            << c.leaves;
        // The root has no siblings to be compared with and gets the neutral factor 1.
        EXPECT_EQ(TopdownSizeApproximatorUtil::getSizeCategoryMultiplier(*root), 1);
    }
    Ref<VazNode> none = JsonImporter().transform(
        json::parse(R"({"children": [{"layoutOptions": {"vaz.topdown.sizeCategories": 0}, "children": [{}]}]})"));
    // Zero categories must not end in a division by zero; the result is half the lowest factor
    // seen above.
    EXPECT_EQ(TopdownSizeApproximatorUtil::getSizeCategoryMultiplier(*none->children()[0]), 0.5);
}

TEST(TopdownSizeApproximatorTest, LookaheadLaysOutACopyOfTheFirstLevel) {
    testing::registerTestAlgorithms();
    clearRuns();
    Ref<VazNode> root = JsonImporter().transform(json::parse(R"({"id": "root", "children": [
        {"id": "g", "layoutOptions": {"vaz.algorithm": "test.recording"},
         "children": [{"id": "a", "ports": [{"id": "p"}]}, {"id": "b"}],
         "edges": [{"sources": ["a"], "targets": ["b"]}, {"sources": ["b"], "targets": ["p"]}]}]})"));
    // The lookahead runs the algorithm already resolved for g, so this step has to come first.
    LayoutAlgorithmResolver resolver;
    VazUtil::applyVisitors(*root, {&resolver});
    VazNode& g = *root->children()[0];
    // The copy holds the edge between the children, not the one to a port;
    // the recording provider's section (1,1)-(2,2) spans a square.
    KVector size = TopdownSizeApproximators::getSize(TopdownSizeApproximator::lookaheadLayout, g);
    // The log shows "?" and not "g", because the run was made on the copy.
    EXPECT_EQ(runLog(), (Runs{"?"}));
    EXPECT_EQ(testing::lastEdgeCount(), 1u);
    // Two children give the width 200 * sqrt(2). The square content has the ratio 1, so the height
    // is the same.
    EXPECT_DOUBLE_EQ(size.x, 200 * std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(size.y, 200 * std::sqrt(2.0));
    // The original is untouched.
    for (auto& edge : g.containedEdges()) EXPECT_TRUE(edge->sections().empty());
    EXPECT_FALSE(g.containsProperty(CoreOptions::CHILD_AREA_WIDTH));
}

TEST(TopdownSizeApproximatorTest, LookaheadOfEmptyContentIsPaddingPlusOne) {
    testing::registerTestAlgorithms();
    struct Case {
        const char* children;
        KVector size;
    };
    // Two children of no size at one point have no area: 0/0 must not
    // become a NaN height.
    for (const Case& c : {Case{"[]", {11, 11}}, Case{R"([{"id": "a"}, {"id": "b"}])", {200 * std::sqrt(2.0), 11}}}) {
        Ref<VazNode> node =
            JsonImporter().transform(json::parse(std::string(R"({"layoutOptions": {"vaz.algorithm": "test.recording",
                "vaz.padding": "[top=5,left=5,bottom=5,right=5]"}, "children": )") +
                                                 c.children + "}"));
        LayoutAlgorithmResolver().resolveAlgorithm(*node);
        EXPECT_EQ(TopdownSizeApproximators::getSize(TopdownSizeApproximator::lookaheadLayout, *node), c.size)
            << c.children;
    }
}

TEST(TopdownSizeApproximatorTest, LayoutNextLevelFixesTheNode) {
    testing::registerTestAlgorithms();
    clearRuns();
    Ref<VazNode> root = JsonImporter().transform(json::parse(R"({"id": "root", "children": [
        {"id": "g", "layoutOptions": {"vaz.algorithm": "test.recording"},
         "children": [{"id": "a", "x": 10, "y": 10, "width": 30, "height": 20},
                      {"id": "h", "children": [{"id": "i"}]}]}]})"));
    LayoutAlgorithmResolver resolver;
    VazUtil::applyVisitors(*root, {&resolver});
    VazNode& g = *root->children()[0];
    KVector size = TopdownSizeApproximators::getSize(TopdownSizeApproximator::layoutNextLevel, g);
    const VazNode& h = *g.children()[1];
    // The child h gets a size from its own single child before g is laid out, since g's run has to
    // place it.
    EXPECT_EQ(h.width(), 200);
    EXPECT_DOUBLE_EQ(h.height(), 200 / std::sqrt(2.0));
    // Node a ends at (40, 30), well inside h, which starts at the origin; h alone therefore sets
    // the size of g.
    EXPECT_DOUBLE_EQ(size.x, 200);
    EXPECT_DOUBLE_EQ(size.y, 200 / std::sqrt(2.0));
    // One run on g itself, not on a copy. The level inside h is not laid out yet.
    EXPECT_EQ(runLog(), (Runs{"g"}));
    // The positions just found are to be kept, so the option now names the fixed algorithm. The
    // resolved algorithm stays as it was.
    EXPECT_EQ(g.getProperty(CoreOptions::ALGORITHM), "org.kavel.vaz.fixed");
    EXPECT_EQ((*g.typedValue(CoreOptions::RESOLVED_ALGORITHM))->id(), "test.recording");
}

}  // namespace
}  // namespace kavel
