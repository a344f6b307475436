// The driver: flat layout over components, the compound layout's
// interleaving of hierarchy levels, graph sizes, cancellation and the
// provider around it.
#include "layout/layered/driver/VazLayered.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include <nlohmann/json.hpp>

#include "layout/api/JsonGraph.h"
#include "layout/api/VAZ.h"
#include "layout/engine/VazGraph.h"
#include "layout/layered/driver/LayeredLayoutProvider.h"
#include "layout/layered/driver/PhaseFactories.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/graph/VazGraphImporter.h"
#include "layout/layered/graph/VazGraphLayoutTransferrer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "tests/layout/layered/driver/DriverTestSupport.h"
#include "tests/layout/layered/hierarchy/CompoundChecks.h"

namespace kavel {
namespace {

using namespace layered::options;
using testing::addNode;
using testing::CancellableMonitor;
using testing::connect;
using testing::RecordingPhaseFactory;
using testing::RunLog;

// Makes a phase factory that logs each run of its phases as name@graph. With aware set, the phases
// count as hierarchy-aware, so the compound layout runs them on the top-level graph for all
// levels.
Ref<RecordingPhaseFactory> recorder(const std::string& name, const std::shared_ptr<RunLog>& log, bool aware = false) {
    return makeRef<RecordingPhaseFactory>(name, log, aware);
}

// The processor list must already have been stored in the graph, which the layout does while it
// runs. The pointer is used without a check, so call this after the layout.
std::size_t entryCount(const LGraph& graph) {
    return graph.typedObjectValue<ProcessorList>(InternalProperties::PROCESSORS)->entries.size();
}

// A bad index throws from at() and ends the test. A child of another monitor type comes back as
// null.
BasicProgressMonitor* child(const IVazProgressMonitor& monitor, std::size_t i) {
    return dynamic_cast<BasicProgressMonitor*>(monitor.children().at(i));
}

// With a single component there is no task in between: the processors report directly to the
// layout's monitor, one child per list entry. Their shares of the work must add up to the whole.
TEST(VazLayeredTest, OneComponentRunsItsProcessorsAsSubtasksOfTheLayout) {
    auto graph = LGraph::create();
    connect(*addNode(*graph), *addNode(*graph));
    BasicProgressMonitor monitor;
    VazLayered driver;
    driver.runLayout(*graph, &monitor);

    EXPECT_EQ(monitor.taskName(), "Layered layout");
    EXPECT_TRUE(monitor.isClosed());
    const std::size_t n = entryCount(*graph);
    ASSERT_EQ(monitor.children().size(), n);
    for (std::size_t i = 0; i < n; ++i) EXPECT_NE(child(monitor, i)->taskName(), "Component Layout");
    EXPECT_FLOAT_EQ(monitor.completedWork(), 1.0f);
    EXPECT_EQ(graph->layerlessNodes().size(), 2u);
}

// Three nodes without edges are three components. Each gets a task of its own under the layout,
// and the processors' tasks hang below that one, a level deeper than with a single component.
TEST(VazLayeredTest, SeveralComponentsEachGetAComponentTask) {
    auto graph = LGraph::create();
    for (int i = 0; i < 3; ++i) addNode(*graph, 0, 0, 10 + i, 5);
    auto log = std::make_shared<RunLog>();
    graph->setProperty(LayeredOptions::CYCLE_BREAKING_STRATEGY, Value::object(recorder("cb", log)));
    BasicProgressMonitor monitor;
    VazLayered driver;
    driver.runLayout(*graph, &monitor);

    ASSERT_EQ(monitor.children().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        BasicProgressMonitor* component = child(monitor, i);
        EXPECT_EQ(component->taskName(), "Component Layout");
        EXPECT_FLOAT_EQ(component->totalWork(), 1.0f);
        EXPECT_TRUE(component->isClosed());
        EXPECT_FALSE(component->children().empty());
    }
    // One line per component: the cycle breaker ran once for each of the three.
    EXPECT_EQ(log->lines.size(), 3u);
    // Packed back into the graph.
    ASSERT_EQ(graph->layerlessNodes().size(), 3u);
    // While they are laid out, nodes belong to the graph of their component. Packing must point
    // them back to the graph that was passed in.
    for (LNode* node : graph->layerlessNodes()) EXPECT_EQ(node->getGraph(), graph.get());
}

// Without nodes there is no component to run a phase on, but the minimum size is applied after the
// components and so still takes effect. The call also shows that the monitor may be left out.
TEST(VazLayeredTest, EmptyGraphRunsNothingButIsStillSized) {
    auto graph = LGraph::create();
    auto log = std::make_shared<RunLog>();
    graph->setProperty(LayeredOptions::CYCLE_BREAKING_STRATEGY, Value::object(recorder("cb", log)));
    graph->setProperty(LayeredOptions::NODE_SIZE_CONSTRAINTS, SizeConstraintSet{SizeConstraint::minimumSize});
    graph->setProperty(LayeredOptions::NODE_SIZE_MINIMUM, KVector(30, 40));
    VazLayered driver;
    driver.runLayout(*graph);
    EXPECT_TRUE(log->lines.empty());
    EXPECT_EQ(graph->size(), KVector(30, 40));
}

// The first component's cycle breaker raises the flag, so the second component must not start, and
// packing and sizing must be skipped as well.
TEST(VazLayeredTest, CancellationStopsBeforeTheNextComponent) {
    auto graph = LGraph::create();
    addNode(*graph);
    addNode(*graph);
    auto log = std::make_shared<RunLog>();
    auto factory = recorder("cb", log);
    CancellableMonitor monitor;
    // The lambda refers to the monitor of this test, so the layout has to run while that monitor
    // is still in scope.
    factory->onRun = [&](LGraph&, IVazProgressMonitor&) { monitor.cancelled = true; };
    graph->setProperty(LayeredOptions::CYCLE_BREAKING_STRATEGY, Value::object(factory));
    KVector sizeBefore = graph->size();
    VazLayered driver;
    driver.runLayout(*graph, &monitor);
    // A single line shows that the second component was not reached. The open task and the
    // unchanged size show that the steps after the components did not run either.
    EXPECT_EQ(log->lines.size(), 1u);
    EXPECT_FALSE(monitor.isClosed());
    EXPECT_EQ(graph->size(), sizeBefore);
    // Not packed: the nodes still name their component graphs.
    for (LNode* node : graph->layerlessNodes()) EXPECT_NE(node->getGraph(), graph.get());
}

// Logging must be enabled on the monitor before the layout starts. The result is one heading
// followed by one line per list entry.
TEST(VazLayeredTest, LogsTheModuleList) {
    auto graph = LGraph::create();
    addNode(*graph);
    graph->setProperty(LayeredOptions::HIGH_DEGREE_NODES_TREATMENT, true);
    BasicProgressMonitor monitor;
    monitor.enableLogging(true);
    VazLayered driver;
    driver.runLayout(*graph, &monitor);
    const std::size_t n = entryCount(*graph);
    // Lines up to index 12 are read below, which takes the heading and 12 entries. That many are
    // needed to see the slot numbers go from 09 to 10, where the padding with a zero ends.
    ASSERT_GE(n, 12u);
    auto lines = monitor.logMessages();
    ASSERT_EQ(lines.size(), n + 1);
    EXPECT_EQ(lines[0], "VAZ Layered uses the following " + std::to_string(n) + " modules:");
    EXPECT_EQ(lines[1], "   Slot 00: AnyGraphProcessor");
    EXPECT_EQ(lines[10], "   Slot 09: AnyGraphProcessor");
    EXPECT_EQ(lines[11], "   Slot 10: AnyGraphProcessor");
    EXPECT_EQ(lines[12], "   Slot 11: AnyGraphProcessor");
}

// A missing list and an empty list are different cases. Without the property the component is left
// untouched, layers included; with an empty list the usual steps around the processors still
// happen.
TEST(VazLayeredTest, LayoutComponentTakesNodesOutOfLayersAndIgnoresMissingLists) {
    auto graph = LGraph::create();
    LNode* a = addNode(*graph);
    // The node starts out in the layerless list and is taken off it by hand, so that it sits in a
    // layer alone, as after a finished layering.
    graph->layerlessNodes().clear();
    Layer* layer = graph->addLayer();
    a->setLayer(layer);
    BasicProgressMonitor untouched;
    VazLayered driver;
    driver.layoutComponent(*graph, untouched);  // no "processors": nothing happens
    EXPECT_EQ(graph->layers().size(), 1u);

    graph->setProperty(InternalProperties::PROCESSORS, makeRef<ProcessorList>());
    BasicProgressMonitor monitor;
    driver.layoutComponent(*graph, monitor);
    // The layers are dissolved and their nodes go back to the layerless list, with their layer
    // pointer cleared.
    EXPECT_TRUE(graph->layers().empty());
    ASSERT_EQ(graph->layerlessNodes().size(), 1u);
    EXPECT_EQ(a->getLayer(), nullptr);
    EXPECT_EQ(monitor.taskName(), "Component Layout");
    EXPECT_TRUE(monitor.isClosed());
}

TEST(VazLayeredTest, FinishGraphSize) {
    struct Case {
        const char* name;
        KVector size;
        std::optional<KVector> minimum;
        bool defaultMinimum;
        ContentAlignmentSet alignment;
        bool fixed;
        KVector expectedSize;
        KVector expectedOffset;
    };
    using CA = ContentAlignment;
    // The extra room is shared out by the content alignment: 150 - 100 = 50 gives an offset of 25
    // when centred, 50 at the right and 0 when neither is set. If vBottom and vCenter are both
    // set, the centre wins: (70 - 50) / 2 = 10. With the default minimum, a side that is zero,
    // negative or not stored counts as 20. A fixed graph size keeps both size and offset as they
    // were.
    const Case cases[] = {
        {"no constraint", {100, 50}, KVector(150, 80), false, {}, false, {100, 50}, {0, 0}},
        {"centred", {100, 50}, KVector(150, 50), false, {CA::hCenter}, false, {150, 50}, {25, 0}},
        {"right", {100, 50}, KVector(150, 50), false, {CA::hRight}, false, {150, 50}, {50, 0}},
        {"neither", {100, 50}, KVector(150, 50), false, {CA::hLeft}, false, {150, 50}, {0, 0}},
        {"bottom", {100, 50}, KVector(100, 70), false, {CA::vBottom, CA::vCenter}, false, {100, 70}, {0, 10}},
        {"default minimum", {5, 5}, KVector(0, -1), true, {}, false, {20, 20}, {0, 0}},
        {"no minimum stored", {5, 5}, std::nullopt, true, {}, false, {20, 20}, {0, 0}},
        {"fixed size", {100, 50}, KVector(150, 80), false, {CA::hCenter}, true, {100, 50}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto graph = LGraph::create();
        graph->size() = c.size;
        // The row's name decides whether the constraint is set, so renaming the first row would
        // change what it tests.
        if (std::string_view(c.name) != "no constraint") {
            graph->setProperty(LayeredOptions::NODE_SIZE_CONSTRAINTS, SizeConstraintSet{SizeConstraint::minimumSize});
        }
        if (c.minimum) graph->setProperty(LayeredOptions::NODE_SIZE_MINIMUM, *c.minimum);
        if (c.defaultMinimum) {
            graph->setProperty(LayeredOptions::NODE_SIZE_OPTIONS, SizeOptionsSet{SizeOptions::defaultMinimumSize});
        }
        graph->setProperty(LayeredOptions::CONTENT_ALIGNMENT, c.alignment);
        if (c.fixed) graph->setProperty(LayeredOptions::NODE_SIZE_FIXED_GRAPH_SIZE, true);
        VazLayered::finishGraphSize(*graph);
        EXPECT_EQ(graph->size(), c.expectedSize);
        EXPECT_EQ(graph->offset(), c.expectedOffset);
    }

    // The default minimum is written into the option itself.
    auto graph = LGraph::create();
    graph->setProperty(LayeredOptions::NODE_SIZE_CONSTRAINTS, SizeConstraintSet{SizeConstraint::minimumSize});
    graph->setProperty(LayeredOptions::NODE_SIZE_OPTIONS, SizeOptionsSet{SizeOptions::defaultMinimumSize});
    // Just the side that is not positive is filled in: x keeps its 20 and y goes from 0 to 20.
    graph->setProperty(LayeredOptions::NODE_SIZE_MINIMUM, KVector(20, 0));
    VazLayered::finishGraphSize(*graph);
    EXPECT_EQ(graph->typedValue(LayeredOptions::NODE_SIZE_MINIMUM), KVector(20, 20));
}

// Ports on the right and bottom borders have to follow those borders when the graph grows, while a
// port on the left border stays.
TEST(VazLayeredTest, GrowingGraphMovesEasternAndSouthernExternalPorts) {
    auto graph = LGraph::create();
    graph->padding() = LPadding(5, 5, 5, 5);
    graph->setProperty(InternalProperties::GRAPH_PROPERTIES, EnumSet<GraphProperties>{GraphProperties::EXTERNAL_PORTS});
    LNode* east = addNode(*graph, 100, 10);
    LNode* south = addNode(*graph, 10, 50);
    LNode* west = addNode(*graph, 0, 10);
    for (LNode* n : {east, south, west}) n->setType(NodeType::externalPort);
    east->setProperty(InternalProperties::EXT_PORT_SIDE, PortSide::EAST);
    south->setProperty(InternalProperties::EXT_PORT_SIDE, PortSide::SOUTH);
    west->setProperty(InternalProperties::EXT_PORT_SIDE, PortSide::WEST);
    // The second argument is the old size and the third the new one, both with padding. East moves
    // by 150 - 110 = 40 and south by 90 - 60 = 30. The stored size is without padding: 150 - 5 - 5
    // = 140 by 90 - 5 - 5 = 80.
    VazLayered::applyGraphSize(*graph, {110, 60}, {150, 90});
    EXPECT_EQ(east->position(), KVector(140, 10));
    EXPECT_EQ(south->position(), KVector(10, 80));
    EXPECT_EQ(west->position(), KVector(0, 10));
    EXPECT_EQ(graph->size(), KVector(140, 80));
}

// T holds A (nested GA) and B (nested GB); GA holds a node with nested GA1.
struct Hierarchy {
    // Holds the arena that the nested graphs are made from, so the raw pointers below are valid
    // for as long as this object lives.
    std::shared_ptr<LGraph> top = LGraph::create();
    LGraph* ga;
    LGraph* gb;
    LGraph* ga1;
    std::shared_ptr<RunLog> log = std::make_shared<RunLog>();

    // Links both ways, from the inner graph to its owner node and back, since the layout walks
    // down through nested graphs and up through parent nodes. The inner graph gets a node of its
    // own, because phases are not run on an empty one.
    LGraph* nest(LGraph& outer, LNode*& owner) {
        owner = addNode(outer);
        LGraph* inner = LGraph::create(top->arena());
        inner->setParentNode(owner);
        owner->setNestedGraph(inner);
        addNode(*inner);
        return inner;
    }
    Hierarchy() {
        LNode* a;
        LNode* b;
        LNode* c;
        ga = nest(*top, a);
        gb = nest(*top, b);
        ga1 = nest(*ga, c);
        // The log prints graphs by these names; they are what stands after the @ in the expected
        // lines.
        log->names = {{top.get(), "T"}, {ga, "GA"}, {gb, "GB"}, {ga1, "GA1"}};
    }
    std::vector<LGraph*> all() const { return {top.get(), ga, gb, ga1}; }
    // The same value goes into each graph, so a factory object given here is shared by the four
    // levels and writes to one log.
    void setEverywhere(const IProperty& key, const Value& value) {
        for (LGraph* g : all()) g->setProperty(key, value);
    }
};

// A nested graph has to come before the graph that holds it, as the size of the owner node depends
// on the layout inside. Read backwards the list goes level by level: T, GA, GB, GA1.
TEST(VazLayeredTest, CollectsNestedGraphsInnermostFirst) {
    Hierarchy h;
    auto graphs = VazLayered::collectNestedGraphs(*h.top);
    std::vector<std::string> names;
    for (LGraph* g : graphs) names.push_back(h.log->nameOf(*g));
    EXPECT_EQ(names, (std::vector<std::string>{"GA1", "GB", "GA", "T"}));
}

// Each level runs its list up to the hierarchy-aware entry and then waits. When the top level gets
// there, the phase runs once, on T, and sees the results of all levels. After that the levels
// continue from where they stopped, again innermost first.
TEST(VazLayeredTest, HierarchyAwarePhaseRunsOnceOnTheTopLevelBetweenTheLevels) {
    Hierarchy h;
    h.setEverywhere(LayeredOptions::CYCLE_BREAKING_STRATEGY, Value::object(recorder("cb", h.log)));
    auto sweep = recorder("sweep", h.log, true);
    h.setEverywhere(LayeredOptions::CROSSING_MINIMIZATION_STRATEGY, Value::object(sweep));
    h.setEverywhere(LayeredOptions::NODE_PLACEMENT_STRATEGY, Value::object(recorder("np", h.log)));
    BasicProgressMonitor monitor;
    VazLayered driver;
    driver.runCompoundLayout(*h.top, &monitor);

    // Four cycle breakers come before the sweep and four node placements after it. A sweep on GA1,
    // GB or GA, or a placement ahead of the sweep, would break the interleaving.
    EXPECT_EQ(h.log->lines, (std::vector<std::string>{"cb@GA1", "cb@GB", "cb@GA", "cb@T", "sweep@T", "np@GA1", "np@GB",
                                                      "np@GA", "np@T"}));
    EXPECT_EQ(monitor.taskName(), "Layered layout");
    EXPECT_FLOAT_EQ(monitor.totalWork(), 2.0f);
    ASSERT_EQ(monitor.children().size(), 3u);
    auto* levels = child(monitor, 1);
    EXPECT_EQ(levels->taskName(), "Recursive hierarchical layout");
    std::size_t total = 0;
    std::size_t skipped = 0;
    for (LGraph* g : h.all()) {
        total += entryCount(*g);
        // On the top level the hierarchy-aware entries do run, so they are not counted as skipped.
        if (g == h.top.get()) continue;
        for (const AnyGraphProcessor& entry :
             g->typedObjectValue<ProcessorList>(InternalProperties::PROCESSORS)->entries) {
            if (entry.isHierarchyAware) ++skipped;
        }
    }
    // The planned work counts the entries of all levels, also those that are skipped.
    EXPECT_FLOAT_EQ(levels->totalWork(), static_cast<float>(total));
    // One sub-task per run entry, the nested levels' hierarchy-aware ones
    // (the sweep, and the greedy switch that is the same minimiser) excepted.
    EXPECT_GE(skipped, 3u);
    EXPECT_EQ(levels->children().size(), total - skipped);
    // Every step's monitor is closed at the end, also where the processor
    // (these recorders) reported no progress: none stays open per level.
    for (std::size_t i = 0; i < levels->children().size(); ++i) EXPECT_TRUE(child(*levels, i)->isClosed()) << i;
    // Nodes stay in the layers their processors left; nothing is unlayered.
    EXPECT_TRUE(monitor.isClosed());
}

// Nothing has to wait for the other levels here, so each graph finishes its whole list before the
// next one starts: cb and cm follow each other on GA1 before GB begins.
TEST(VazLayeredTest, WithoutHierarchyAwareEntriesOnePassRunsEveryList) {
    Hierarchy h;
    h.setEverywhere(LayeredOptions::CYCLE_BREAKING_STRATEGY, Value::object(recorder("cb", h.log)));
    h.setEverywhere(LayeredOptions::CROSSING_MINIMIZATION_STRATEGY, Value::object(recorder("cm", h.log)));
    VazLayered driver;
    driver.runCompoundLayout(*h.top);
    EXPECT_EQ(h.log->lines,
              (std::vector<std::string>{"cb@GA1", "cm@GA1", "cb@GB", "cm@GB", "cb@GA", "cm@GA", "cb@T", "cm@T"}));
}

TEST(VazLayeredTest, UnifiesTheHierarchicalGreedySwitchTypeOnlyWhenStrategiesAgree) {
    const auto& type = LayeredOptions::CROSSING_MINIMIZATION_GREEDY_SWITCH_HIERARCHICAL_TYPE;
    {
        Hierarchy h;
        h.top->setProperty(type, GreedySwitchType::ONE_SIDED);
        // One level that differs is enough to stop the unification for all of them: GB, which
        // agrees with the top, does not get the type either.
        h.ga->setProperty(LayeredOptions::CROSSING_MINIMIZATION_STRATEGY, CrossingMinimizationStrategy::INTERACTIVE);
        VazLayered::unifyHierarchyOptions(*h.top, VazLayered::collectNestedGraphs(*h.top));
        EXPECT_FALSE(h.gb->containsProperty(type));
        EXPECT_FALSE(h.ga->containsProperty(type));
    }
    {
        Hierarchy h;
        h.top->setProperty(type, GreedySwitchType::ONE_SIDED);
        // No level names a strategy of its own, so they agree, and the top level's type is copied
        // to the nested ones.
        VazLayered::unifyHierarchyOptions(*h.top, VazLayered::collectNestedGraphs(*h.top));
        for (LGraph* g : h.all()) EXPECT_EQ(g->typedValue(type), GreedySwitchType::ONE_SIDED);
    }
    {
        Hierarchy h;
        // The top level decides even when it has no value: the type set on GA1 alone is removed
        // and does not spread.
        h.ga1->setProperty(type, GreedySwitchType::TWO_SIDED);
        VazLayered::unifyHierarchyOptions(*h.top, VazLayered::collectNestedGraphs(*h.top));
        for (LGraph* g : h.all()) EXPECT_FALSE(g->containsProperty(type));
    }
}

// GA has a minimiser that is not hierarchy-aware, so it runs as an ordinary step on GA before the
// sweep on the top level. GA1 and GB use the aware one and get no run of their own.
TEST(VazLayeredTest, NestedInteractiveMinimiserRunsOnItsOwnGraph) {
    Hierarchy h;
    h.setEverywhere(LayeredOptions::CROSSING_MINIMIZATION_STRATEGY, Value::object(recorder("sweep", h.log, true)));
    // This must follow the call above, which would otherwise overwrite GA's own factory.
    h.ga->setProperty(LayeredOptions::CROSSING_MINIMIZATION_STRATEGY, Value::object(recorder("own", h.log)));
    VazLayered driver;
    driver.runCompoundLayout(*h.top);
    EXPECT_EQ(h.log->lines, (std::vector<std::string>{"own@GA", "sweep@T"}));
}

// Makes greedy cycle breakers: the same phase as the default case, but given
// as an object, which the configurator never shares between levels.
class GreedyCycleBreakerFactory final : public ILayoutPhaseFactory {
public:
    Ref<ILayoutPhase> createPhase() const override {
        // Counts the phases made, which shows how many lists were built. The counter is mutable
        // because createPhase is const.
        ++made;
        return layered::create(CycleBreakingStrategy::GREEDY);
    }
    mutable int made = 0;
};

// Levels of a few nodes each, edges across the levels, and one level whose
// options ask for a list of its own between ones that could share.
const char* kNestedLevels = R"({"id":"root",
  "children":[{"id":"r","width":30,"height":20},
    {"id":"a","children":[{"id":"a1","width":20,"height":30},
      {"id":"b","layoutOptions":{"vaz.layered.feedbackEdges":true},
       "children":[{"id":"b1","width":25,"height":15},
         {"id":"c","children":[{"id":"c1","width":35,"height":10},
           {"id":"d","children":[{"id":"d1","width":15,"height":15},{"id":"d2","width":20,"height":25},
             {"id":"e","children":[{"id":"e1","width":10,"height":20},{"id":"e2","width":30,"height":15}]}],
            "edges":[{"id":"d12","sources":["d1"],"targets":["d2"]}]}]}]}]}],
  "edges":[{"id":"rd","sources":["r"],"targets":["d2"]},{"id":"a1c","sources":["a1"],"targets":["c1"]},
           {"id":"d1b","sources":["d1"],"targets":["b1"]},{"id":"c1r","sources":["c1"],"targets":["r"]},
           {"id":"e1r","sources":["e1"],"targets":["r"]},{"id":"d1e","sources":["d1"],"targets":["e2"]}]})";

TEST(VazLayeredTest, LevelsThatAskForTheSameListShareItAndLayOutAsWithListsOfTheirOwn) {
    // Lays out the same input, once with the default strategies and once with a factory set on
    // each level, and returns the exported result together with the list each level used. A null
    // factory leaves the strategy option alone.
    auto layOut = [](const Ref<GreedyCycleBreakerFactory>& factory) {
        Ref<VazNode> root = JsonImporter().transform(nlohmann::json::parse(kNestedLevels));
        // What the engine hands down from the root.
        std::vector<VazNode*> pending{root.get()};
        while (!pending.empty()) {
            VazNode* node = pending.back();
            pending.pop_back();
            // A node without children has no graph of its own, so the options are set on compound
            // nodes only.
            if (node->children().empty()) continue;
            node->setProperty(LayeredOptions::HIERARCHY_HANDLING, HierarchyHandling::includeChildren);
            if (factory) node->setProperty(LayeredOptions::CYCLE_BREAKING_STRATEGY, Value::object(factory));
            for (const auto& each : node->children()) pending.push_back(each.get());
        }
        std::shared_ptr<LGraph> layered = VazGraphImporter().importGraph(*root);
        // Collected before the layout, so that the lists below are in the same order, innermost
        // level first.
        const std::vector<LGraph*> levels = VazLayered::collectNestedGraphs(*layered);
        VazLayered driver;
        driver.runCompoundLayout(*layered);
        std::vector<const ProcessorList*> lists;
        for (LGraph* graph : levels) {
            // The pointers are meant for comparing which levels share a list. The graph that held
            // the lists is released when the lambda returns, so they must not be followed
            // afterwards.
            lists.push_back(graph->typedObjectValue<ProcessorList>(InternalProperties::PROCESSORS));
        }
        VazGraphLayoutTransferrer().apply(*layered);
        return std::make_pair(JsonExporter::exportNode(*root), lists);
    };
    // Innermost first: e, d, c, b, a, root. The innermost level holds no
    // compound node, so it needs no inverted ports; d and c ask for the same
    // list, and share it; b's options differ; a asks for what c asks for,
    // but is not configured right after it; only the top level runs the
    // greedy switch.
    const auto [shared, sharedLists] = layOut(nullptr);
    ASSERT_EQ(sharedLists.size(), 6u);
    // Indices 1 and 2 are d and c. The loop below compares the remaining neighbours, so that
    // sharing is shown for this pair and excluded for the others.
    EXPECT_EQ(sharedLists[1], sharedLists[2]);
    for (std::size_t i : {1u, 3u, 4u, 5u}) EXPECT_NE(sharedLists[i - 1], sharedLists[i]) << i;

    auto factory = makeRef<GreedyCycleBreakerFactory>();
    const auto [own, ownLists] = layOut(factory);
    // One cycle breaker for each of the six levels, so no list was reused.
    EXPECT_EQ(factory->made, 6);
    for (std::size_t i = 1; i < ownLists.size(); ++i) EXPECT_NE(ownLists[i - 1], ownLists[i]) << i;
    // Sharing a list saves work but must not show in the result: both runs have to export the same
    // layout.
    EXPECT_EQ(shared, own);
    EXPECT_THAT(testing::compoundLayoutProblems(nlohmann::json::parse(kNestedLevels), shared), ::testing::IsEmpty());
}

// The text is pasted between the braces of layoutOptions, so it must be empty or hold complete
// pairs without a trailing comma. The nodes have positions that are not zero, so that a test can
// tell whether they were overwritten.
Ref<VazNode> twoNodes(const char* extraOptions) {
    std::string text = R"({"id":"root","layoutOptions":{)" + std::string(extraOptions) +
                       R"(},"children":[{"id":"a","x":1,"y":2,"width":10,"height":10},)"
                       R"({"id":"b","x":3,"y":4,"width":10,"height":10}]})";
    return JsonImporter().transform(nlohmann::json::parse(text));
}

// The total work tells which layout ran: 1 for the flat one and 2 for the compound one. Just
// INCLUDE_CHILDREN on the root chooses the compound layout; an unset option and INHERIT are
// treated like SEPARATE_CHILDREN.
TEST(LayeredLayoutProviderTest, HierarchyHandlingChoosesTheLayout) {
    struct Case {
        const char* options;
        float rootWork;
    };
    for (const Case& c : {Case{"", 1.0f}, Case{R"("vaz.hierarchyHandling":"SEPARATE_CHILDREN")", 1.0f},
                          Case{R"("vaz.hierarchyHandling":"INHERIT")", 1.0f},
                          Case{R"("vaz.hierarchyHandling":"INCLUDE_CHILDREN")", 2.0f}}) {
        Ref<VazNode> root = twoNodes(c.options);
        BasicProgressMonitor monitor;
        LayeredLayoutProvider provider;
        provider.layout(*root, monitor);
        EXPECT_EQ(monitor.taskName(), "Layered layout") << c.options;
        EXPECT_FLOAT_EQ(monitor.totalWork(), c.rootWork) << c.options;
    }
}

// The layout works on a graph of its own, and results are written to the input nodes at the end.
// After a cancellation that last step must be left out, or half-finished coordinates would reach
// the caller. The run without cancellation shows that the same setup does move the nodes.
TEST(LayeredLayoutProviderTest, CancelledLayoutLeavesTheInputGeometry) {
    for (bool cancel : {false, true}) {
        Ref<VazNode> root = twoNodes("");
        auto log = std::make_shared<RunLog>();
        auto factory = recorder("cb", log);
        CancellableMonitor monitor;
        factory->onRun = [&](LGraph& graph, IVazProgressMonitor&) {
            // Moves the nodes in the layered graph right away, so that there are changed
            // coordinates that could leak into the input.
            for (LNode* node : graph.layerlessNodes()) node->position() = {100, 200};
            if (cancel) monitor.cancelled = true;
        };
        root->setProperty(LayeredOptions::CYCLE_BREAKING_STRATEGY, Value::object(factory));
        LayeredLayoutProvider provider;
        provider.layout(*root, monitor);
        const VazNode& a = *root->children()[0];
        const VazNode& b = *root->children()[1];
        if (cancel) {
            // The two nodes are not connected and form two components: one line when the first run
            // cancels, two when both are laid out.
            EXPECT_EQ(log->lines.size(), 1u);
            EXPECT_EQ(a.x(), 1);
            EXPECT_EQ(b.y(), 4);
        } else {
            EXPECT_EQ(log->lines.size(), 2u);
            EXPECT_NE(a.x(), 1);
            EXPECT_NE(b.y(), 4);
        }
    }
}

// The components are split up at the start, which gives two graphs for two unconnected nodes. A
// step advances the run by one list entry, so the list's length is the number of steps.
TEST(LayeredLayoutProviderTest, SteppedRunAdvancesOneEntryAtATime) {
    Ref<VazNode> root = twoNodes("");
    LayeredLayoutProvider provider;
    auto state = provider.beginSteppedRun(*root);
    EXPECT_EQ(state.graphs.size(), 2u);
    const std::size_t n = VazLayered::steppedRunProcessors(state).size();
    ASSERT_GT(n, 0u);
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_FALSE(VazLayered::steppedRunFinished(state));
        VazLayered::runNextStep(state);
    }
    EXPECT_TRUE(VazLayered::steppedRunFinished(state));
    // A step after the end must do nothing: the counter stays at n and no entry beyond the list is
    // read.
    VazLayered::runNextStep(state);
    EXPECT_EQ(state.step, static_cast<int>(n));
}

// A flowchart with a subgraph, with the options the flowchart layout uses.
const char* kCompoundFlowchart = R"({"id":"root","layoutOptions":{
    "vaz.algorithm":"layered","vaz.direction":"DOWN","vaz.edgeRouting":"ORTHOGONAL",
    "vaz.hierarchyHandling":"INCLUDE_CHILDREN",
    "vaz.layered.considerModelOrder.strategy":"NODES_AND_EDGES",
    "vaz.layered.compaction.postCompaction.strategy":"LEFT_RIGHT_CONSTRAINT_LOCKING",
    "vaz.layered.highDegreeNodes.treatment":"true","vaz.layered.wrapping.strategy":"OFF",
    "vaz.layered.nodePlacement.bk.fixedAlignment":"BALANCED"},
  "children":[{"id":"a","width":40,"height":20},
              {"id":"group","layoutOptions":{"vaz.padding":"[top=44,left=16,bottom=16,right=16]"},
               "children":[{"id":"b","width":40,"height":20},{"id":"c","width":40,"height":20}],
               "edges":[{"id":"bc","sources":["b"],"targets":["c"]}]},
              {"id":"d","width":40,"height":20}],
  "edges":[{"id":"ab","sources":["a"],"targets":["b"]},{"id":"cd","sources":["c"],"targets":["d"]}]})";

// Through the front door, which hands the root's hierarchy handling down to
// the group.
nlohmann::json layOutCompoundFlowchart() {
    // Parses the input and makes the layout object anew on each call, so that calls from several
    // threads have no object in common through this function.
    return VAZ().layout(nlohmann::json::parse(kCompoundFlowchart), std::nullopt, 30);
}

TEST(LayeredLayoutProviderTest, CompoundFlowchartRunsEndToEnd) {
    nlohmann::json laidOut = layOutCompoundFlowchart();
    EXPECT_THAT(testing::compoundLayoutProblems(nlohmann::json::parse(kCompoundFlowchart), laidOut),
                ::testing::IsEmpty());
    // Top to bottom: a above the group, the group's content below its
    // 44-unit header, d below the group.
    testing::Box a = testing::absoluteBox(laidOut, "a");
    // The boxes are in absolute coordinates, because b and c lie inside the group and are compared
    // with a border of the group itself.
    testing::Box group = testing::absoluteBox(laidOut, "group");
    testing::Box b = testing::absoluteBox(laidOut, "b");
    testing::Box c = testing::absoluteBox(laidOut, "c");
    testing::Box d = testing::absoluteBox(laidOut, "d");
    EXPECT_LE(a.bottom(), group.y);
    // The 44 is the group's top padding from the options. It must agree with the input text if
    // that is changed.
    EXPECT_GE(b.y, group.y + 44);
    EXPECT_LE(b.bottom(), c.y);
    EXPECT_LE(group.bottom(), d.y);
    EXPECT_EQ(a.width, 40);
}

TEST(LayeredLayoutProviderTest, LayoutsOnSeveralThreadsShareNoState) {
    // Compound layouts on four threads at once give what one layout alone gives.
    const nlohmann::json expected = layOutCompoundFlowchart();
    // One counter per thread: the threads write to different elements, so no lock is needed, and
    // the expected value is only read.
    std::vector<int> mismatches(4, 0);
    auto work = [&expected, &mismatches](int t) {
        for (int i = 0; i < 20; ++i) {
            if (layOutCompoundFlowchart() != expected) ++mismatches[static_cast<std::size_t>(t)];
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back(work, t);
    // Joining comes before the counters are read, so that the writes are finished and visible. A
    // thread that is destroyed without being joined would also end the program.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace kavel
