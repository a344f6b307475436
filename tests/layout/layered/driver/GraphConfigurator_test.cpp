// The configurator: which phases and processors a graph's options give, in
// running order, and the option corrections it makes.
#include "layout/layered/driver/GraphConfigurator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "layout/api/JsonGraph.h"
#include "layout/engine/VazGraph.h"
#include "layout/layered/driver/PhaseFactories.h"
#include "layout/layered/driver/Random.h"
#include "layout/layered/graph/VazGraphImporter.h"
#include "layout/layered/intermediate/compaction/HorizontalGraphCompactor.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/options/Spacings.h"
#include "tests/layout/layered/driver/DriverTestSupport.h"

namespace kavel {
namespace {

using namespace layered::options;
using layered::intermediate::IntermediateProcessorStrategy;
using S = IntermediateProcessorStrategy;
using testing::addNode;
using testing::describe;

// The processors the default phases ask for themselves, by slot. Phases
// arrive one by one; the expectations below add what they contribute, so
// the table holds only what the options decide.
std::vector<std::vector<S>> phaseContributions(const LGraph& graph, const std::vector<Value>& factories) {
    // Index is the slot number 0 to 9. Lists from different phases are appended to the same slot
    // as they come, unsorted and with repeats kept; expected() does the ordering afterwards.
    std::vector<std::vector<S>> slots(10);
    for (const Value& factory : factories) {
        // The phase is a throwaway object made only to be asked what it needs. The Ref has to stay
        // in scope for the whole loop body, because layoutPhase is a plain pointer into it.
        Ref<Object> phase = AlgorithmAssembler::makePhase(factory);
        auto* layoutPhase = dynamic_cast<ILayoutPhase*>(phase.get());
        // An object that does not implement the phase interface is skipped and contributes
        // nothing, so the phase names in the row are what reveal a wrong factory.
        if (!layoutPhase) continue;
        // An empty optional means the phase asks for no processors on this graph. The answer may
        // depend on the graph, which is why the configured graph is passed in rather than a blank
        // one.
        if (auto required = layoutPhase->getLayoutProcessorConfiguration(graph)) {
            for (int s = 0; s < 10; ++s) {
                auto list = required->processors(s);
                slots[s].insert(slots[s].end(), list.begin(), list.end());
            }
        }
    }
    return slots;
}

// One option set and the list it must produce. optionSlots needs exactly six lists and phases five
// names, because expected() indexes both without checking their length.
struct Row {
    const char* name;
    // Applied to a fresh graph before configuration, so a row starts from unset options and cannot
    // see what an earlier row set.
    std::function<void(LGraph&)> set;
    // Option processors by slot (0, 2, 4, 6, 8, 9).
    std::vector<std::vector<S>> optionSlots;
    std::vector<std::string> phases;  // the five phase names
};

// Builds the full list in the notation of describe(). Processors come from two sources, the phases
// themselves and the row, while phase names come from the row alone, so a wrongly chosen phase
// shows up as a name mismatch.
std::vector<std::string> expected(const LGraph& graph, const Row& row) {
    std::vector<Value> factories;
    for (int p = 0; p < kLayeredPhaseCount; ++p) {
        // The cast relies on the phase enumeration counting up from 0 in running order. The
        // factories are chosen from the graph's current options, so the graph must already carry
        // the row's settings.
        factories.push_back(GraphConfigurator::phaseFactoryOf(graph, static_cast<LayeredPhases>(p)));
    }
    auto extras = phaseContributions(graph, factories);
    // Maps a position in optionSlots to a slot number. Position 3, for example, is slot 6, which
    // lies between phases 3 and 4; the last position is slot 9, after phase 5.
    const int slotNumbers[6] = {0, 2, 4, 6, 8, 9};
    std::vector<std::string> out;
    for (int i = 0; i < 6; ++i) {
        std::vector<S> slot = extras[slotNumbers[i]];
        slot.insert(slot.end(), row.optionSlots[i].begin(), row.optionSlots[i].end());
        // Within a slot processors run in the order of their enumeration, whoever asked for them.
        // Rows may therefore list them in any order: "direction down" names the node size
        // processor before the margin calculator, "no options" the other way round, and both sort
        // to the same sequence.
        std::stable_sort(slot.begin(), slot.end(), [](S a, S b) { return ordinal(a) < ordinal(b); });
        for (S s : slot) out.emplace_back(enumName(s));
        // A phase follows each of the first five slots, giving slot 0, p1, slot 2, p2, slot 4, p3,
        // slot 6, p4, slot 8, p5, slot 9. The number matches the running count that describe()
        // gives to entries that are not processors.
        if (i < 5) out.push_back("p" + std::to_string(i + 1) + ":" + row.phases[i]);
    }
    return out;
}

// Position decides the phase: the first name becomes p1, the last p5. Rows that change a strategy
// spell out all five names instead.
const std::vector<std::string> kDefaultPhases = {"GREEDY", "NETWORK_SIMPLEX", "LAYER_SWEEP", "BRANDES_KOEPF",
                                                 "ORTHOGONAL"};

// Compares whole lists rather than looking for single entries, so an extra processor, a missing
// one or a wrong position each fail the row.
TEST(GraphConfiguratorTest, OrderedListForOptionSets) {
    // The first row is the baseline; the others are best read as differences from it. Direction
    // DOWN, for instance, adds a preprocessor in slot 0 and its counterpart at the very end of
    // slot 9.
    const std::vector<Row> rows = {
        {"no options",
         [](LGraph&) {},
         {{},
          {},
          {S::PORT_SIDE_PROCESSOR},
          {S::INNERMOST_NODE_MARGIN_CALCULATOR, S::LABEL_AND_NODE_SIZE_PROCESSOR, S::TWO_SIDED_GREEDY_SWITCH},
          {S::LAYER_SIZE_AND_GRAPH_HEIGHT_CALCULATOR},
          {S::END_LABEL_SORTER}},
         kDefaultPhases},
        {"direction down",
         [](LGraph& g) { g.setProperty(LayeredOptions::DIRECTION, Direction::DOWN); },
         {{S::DIRECTION_PREPROCESSOR},
          {},
          {S::PORT_SIDE_PROCESSOR},
          {S::LABEL_AND_NODE_SIZE_PROCESSOR, S::INNERMOST_NODE_MARGIN_CALCULATOR, S::TWO_SIDED_GREEDY_SWITCH},
          {S::LAYER_SIZE_AND_GRAPH_HEIGHT_CALCULATOR},
          {S::END_LABEL_SORTER, S::DIRECTION_POSTPROCESSOR}},
         kDefaultPhases},
        {"flowchart root",
         [](LGraph& g) {
             g.setProperty(LayeredOptions::DIRECTION, Direction::DOWN);
             g.setProperty(LayeredOptions::EDGE_ROUTING, EdgeRouting::ORTHOGONAL);
             // This is the only row with hierarchy handling, and the only one that expects the
             // hierarchical node resizer. The graph has no parent node, so it counts as the top
             // level and keeps its greedy switch.
             g.setProperty(LayeredOptions::HIERARCHY_HANDLING, HierarchyHandling::includeChildren);
             g.setProperty(LayeredOptions::CONSIDER_MODEL_ORDER_STRATEGY, OrderingStrategy::NODES_AND_EDGES);
             // Adds the horizontal compactor in slot 9. It has to come before the direction
             // postprocessor there, which the enumeration order takes care of.
             g.setProperty(LayeredOptions::COMPACTION_POST_COMPACTION_STRATEGY,
                           GraphCompactionStrategy::LEFT_RIGHT_CONSTRAINT_LOCKING);
             g.setProperty(LayeredOptions::HIGH_DEGREE_NODES_TREATMENT, true);
             // OFF is set explicitly here and must act like an unset option: no wrapping or
             // breaking point processor appears in the expected slots.
             g.setProperty(LayeredOptions::WRAPPING_STRATEGY, WrappingStrategy::OFF);
             g.setProperty(LayeredOptions::NODE_PLACEMENT_BK_FIXED_ALIGNMENT, FixedAlignment::BALANCED);
         },
         {{S::DIRECTION_PREPROCESSOR},
          {},
          {S::SORT_BY_INPUT_ORDER_OF_MODEL, S::HIGH_DEGREE_NODE_LAYER_PROCESSOR, S::PORT_SIDE_PROCESSOR},
          {S::INNERMOST_NODE_MARGIN_CALCULATOR, S::LABEL_AND_NODE_SIZE_PROCESSOR, S::TWO_SIDED_GREEDY_SWITCH},
          {S::LAYER_SIZE_AND_GRAPH_HEIGHT_CALCULATOR},
          {S::END_LABEL_SORTER, S::HIERARCHICAL_NODE_RESIZER, S::HORIZONTAL_COMPACTOR, S::DIRECTION_POSTPROCESSOR}},
         kDefaultPhases},
        {"polyline with compaction",
         [](LGraph& g) {
             // Same kind of compaction request as in the flowchart row, but with polyline routing
             // no compactor is expected. Only the name of phase 5 differs from the baseline.
             g.setProperty(LayeredOptions::EDGE_ROUTING, EdgeRouting::POLYLINE);
             g.setProperty(LayeredOptions::COMPACTION_POST_COMPACTION_STRATEGY, GraphCompactionStrategy::LEFT);
         },
         {{},
          {},
          {S::PORT_SIDE_PROCESSOR},
          {S::INNERMOST_NODE_MARGIN_CALCULATOR, S::LABEL_AND_NODE_SIZE_PROCESSOR, S::TWO_SIDED_GREEDY_SWITCH},
          {S::LAYER_SIZE_AND_GRAPH_HEIGHT_CALCULATOR},
          {S::END_LABEL_SORTER}},
         {"GREEDY", "NETWORK_SIMPLEX", "LAYER_SWEEP", "BRANDES_KOEPF", "POLYLINE"}},
        {"feedback edges, label manager, interactive, comments, partitions, promotion, semi-interactive",
         [](LGraph& g) {
             // Many options at once, to check how their processors interleave. Under this set the
             // port side processor is expected in slot 0, before phase 1, instead of slot 4, and
             // slot 6 holds no greedy switch.
             g.setProperty(LayeredOptions::FEEDBACK_EDGES, true);
             // The value is a mere text, not a manager object, and both label management
             // processors are still expected in slot 6: having the option set is enough.
             g.setProperty(LabelManagementOptions::LABEL_MANAGER, Value::text("any"));
             g.setProperty(LayeredOptions::INTERACTIVE_LAYOUT, true);
             // These flags are set by hand on the bare graph. Comments bring processors in slots
             // 0, 6 and 9; partitions bring one each in slots 0, 2 and 4, around the first two
             // phases.
             g.setProperty(InternalProperties::GRAPH_PROPERTIES,
                           EnumSet<GraphProperties>{GraphProperties::COMMENTS, GraphProperties::PARTITIONS});
             g.setProperty(LayeredOptions::LAYERING_NODE_PROMOTION_STRATEGY, NodePromotionStrategy::NIKOLOV);
             g.setProperty(LayeredOptions::CROSSING_MINIMIZATION_SEMI_INTERACTIVE, true);
             g.setProperty(LayeredOptions::EDGE_ROUTING, EdgeRouting::SPLINES);
         },
         {{S::PORT_SIDE_PROCESSOR, S::COMMENT_PREPROCESSOR, S::PARTITION_PREPROCESSOR},
          {S::PARTITION_MIDPROCESSOR},
          {S::NODE_PROMOTION, S::PARTITION_POSTPROCESSOR, S::SEMI_INTERACTIVE_CROSSMIN_PROCESSOR},
          {S::INNERMOST_NODE_MARGIN_CALCULATOR, S::LABEL_AND_NODE_SIZE_PROCESSOR, S::CENTER_LABEL_MANAGEMENT_PROCESSOR,
           S::END_NODE_PORT_LABEL_MANAGEMENT_PROCESSOR, S::COMMENT_NODE_MARGIN_CALCULATOR},
          {S::LAYER_SIZE_AND_GRAPH_HEIGHT_CALCULATOR},
          {S::END_LABEL_SORTER, S::CONSTRAINTS_POSTPROCESSOR, S::COMMENT_POSTPROCESSOR}},
         {"GREEDY", "NETWORK_SIMPLEX", "LAYER_SWEEP", "BRANDES_KOEPF", "SPLINES"}},
        {"one-sided greedy switch, unzipping and multi-edge wrapping as text",
         [](LGraph& g) {
             g.setProperty(LayeredOptions::CROSSING_MINIMIZATION_GREEDY_SWITCH_TYPE, GreedySwitchType::ONE_SIDED);
             // Given as text, in the exact spelling of the enumerator, this counts as the case
             // itself and adds the unzipper to slot 6.
             g.setProperty(LayeredOptions::LAYER_UNZIPPING_STRATEGY, Value::text("ALTERNATING"));
             // Multi-edge wrapping works in three steps that must all be present: breaking points
             // are inserted in slot 4, processed in slot 6 and removed in slot 9.
             g.setProperty(LayeredOptions::WRAPPING_STRATEGY, Value::text("MULTI_EDGE"));
             // Asks for the constraints postprocessor without interactive layout being set, so the
             // two options lead to the same processor independently.
             g.setProperty(LayeredOptions::GENERATE_POSITION_AND_LAYER_IDS, true);
         },
         {{},
          {},
          {S::PORT_SIDE_PROCESSOR, S::BREAKING_POINT_INSERTER},
          {S::INNERMOST_NODE_MARGIN_CALCULATOR, S::LABEL_AND_NODE_SIZE_PROCESSOR, S::ONE_SIDED_GREEDY_SWITCH,
           S::ALTERNATING_LAYER_UNZIPPER, S::BREAKING_POINT_PROCESSOR},
          {S::LAYER_SIZE_AND_GRAPH_HEIGHT_CALCULATOR},
          {S::END_LABEL_SORTER, S::CONSTRAINTS_POSTPROCESSOR, S::BREAKING_POINT_REMOVER}},
         kDefaultPhases},
        {"single-edge wrapping; lower-case texts ask for nothing; strategies as text",
         [](LGraph& g) {
             // Single-edge wrapping needs one processor in slot 6, in contrast to the three of the
             // multi-edge kind.
             g.setProperty(LayeredOptions::WRAPPING_STRATEGY, WrappingStrategy::SINGLE_EDGE);
             // Names are matched with their case, so this text names no strategy and no unzipper
             // is expected.
             g.setProperty(LayeredOptions::LAYER_UNZIPPING_STRATEGY, Value::text("alternating"));
             g.setProperty(LayeredOptions::CROSSING_MINIMIZATION_GREEDY_SWITCH_TYPE, GreedySwitchType::OFF);
             // The four strategies from here on mix valid and invalid values. The two valid texts
             // select DEPTH_FIRST and POLYLINE; the unknown name and the integer fall back to
             // NETWORK_SIMPLEX and BRANDES_KOEPF.
             g.setProperty(LayeredOptions::CYCLE_BREAKING_STRATEGY, Value::text("DEPTH_FIRST"));
             g.setProperty(LayeredOptions::LAYERING_STRATEGY, Value::text("NO_SUCH_LAYERER"));
             g.setProperty(LayeredOptions::NODE_PLACEMENT_STRATEGY, Value::integer(2));
             g.setProperty(LayeredOptions::EDGE_ROUTING, Value::text("POLYLINE"));
         },
         {{},
          {},
          {S::PORT_SIDE_PROCESSOR},
          {S::INNERMOST_NODE_MARGIN_CALCULATOR, S::LABEL_AND_NODE_SIZE_PROCESSOR, S::SINGLE_EDGE_GRAPH_WRAPPER},
          {S::LAYER_SIZE_AND_GRAPH_HEIGHT_CALCULATOR},
          {S::END_LABEL_SORTER}},
         {"DEPTH_FIRST", "NETWORK_SIMPLEX", "LAYER_SWEEP", "BRANDES_KOEPF", "POLYLINE"}},
        {"lower-case wrapping text",
         [](LGraph& g) { g.setProperty(LayeredOptions::WRAPPING_STRATEGY, Value::text("multi_edge")); },
         {{},
          {},
          {S::PORT_SIDE_PROCESSOR},
          {S::INNERMOST_NODE_MARGIN_CALCULATOR, S::LABEL_AND_NODE_SIZE_PROCESSOR, S::TWO_SIDED_GREEDY_SWITCH},
          {S::LAYER_SIZE_AND_GRAPH_HEIGHT_CALCULATOR},
          {S::END_LABEL_SORTER}},
         kDefaultPhases},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto graph = LGraph::create();
        // A single node is enough for the lists, and it stays below the default node limit of the
        // greedy switch, which most rows expect to see.
        addNode(*graph);
        row.set(*graph);
        GraphConfigurator configurator;
        // Has to run before expected(), which asks phases for their needs on the graph as
        // configuration left it, corrected options included.
        configurator.configureForLayout(*graph);
        const auto* list = graph->typedObjectValue<ProcessorList>(InternalProperties::PROCESSORS);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(describe(list->entries), expected(*graph, row));
    }
}

TEST(GraphConfiguratorTest, OnlyTheLayerSweepMinimiserIsHierarchyAware) {
    for (auto strategy : {CrossingMinimizationStrategy::LAYER_SWEEP, CrossingMinimizationStrategy::MEDIAN_LAYER_SWEEP,
                          CrossingMinimizationStrategy::INTERACTIVE, CrossingMinimizationStrategy::NONE}) {
        auto graph = LGraph::create();
        graph->setProperty(LayeredOptions::CROSSING_MINIMIZATION_STRATEGY, strategy);
        // The greedy switch is the same minimiser run as a processor.
        graph->setProperty(LayeredOptions::CROSSING_MINIMIZATION_GREEDY_SWITCH_TYPE, GreedySwitchType::OFF);
        GraphConfigurator configurator;
        configurator.configureForLayout(*graph);
        // Both sweep strategies must give exactly one hierarchy-aware entry, the other two none.
        // The check on the entry's origin makes sure that it is the minimiser and not some other
        // phase.
        bool sweep = strategy == CrossingMinimizationStrategy::LAYER_SWEEP ||
                     strategy == CrossingMinimizationStrategy::MEDIAN_LAYER_SWEEP;
        int aware = 0;
        for (const auto& entry : graph->typedObjectValue<ProcessorList>(InternalProperties::PROCESSORS)->entries) {
            if (!entry.isHierarchyAware) continue;
            ++aware;
            EXPECT_EQ(entry.origin, enumName(strategy));
        }
        EXPECT_EQ(aware, sweep ? 1 : 0) << enumName(strategy);
    }
}

TEST(GraphConfiguratorTest, GreedySwitchThresholdAndNesting) {
    // Counts nodes against the activation threshold. The comparison is strict: 39 nodes with a
    // threshold of 40 want the switch, 40 do not. A threshold of 0 lifts the limit, so 100 nodes
    // still want it.
    auto withNodes = [](int count, int threshold) {
        auto graph = LGraph::create();
        for (int i = 0; i < count; ++i) addNode(*graph);
        graph->setProperty(LayeredOptions::CROSSING_MINIMIZATION_GREEDY_SWITCH_ACTIVATION_THRESHOLD, threshold);
        return GraphConfigurator::greedySwitchWanted(*graph);
    };
    EXPECT_FALSE(withNodes(40, 40));
    EXPECT_TRUE(withNodes(39, 40));
    EXPECT_TRUE(withNodes(100, 0));

    // A nested graph of a compound layout leaves the greedy switch to the
    // top level; the top level turns it off only with OFF.
    auto top = LGraph::create();
    LNode* parent = addNode(*top);
    // The nested graph is created in the arena of the top graph, so top must outlive it. The link
    // is set in both directions: the graph names its parent node, and the node names its nested
    // graph.
    LGraph* nested = LGraph::create(top->arena());
    nested->setParentNode(parent);
    parent->setNestedGraph(nested);
    for (LGraph* g : {top.get(), nested}) {
        g->setProperty(LayeredOptions::HIERARCHY_HANDLING, HierarchyHandling::includeChildren);
    }
    EXPECT_FALSE(GraphConfigurator::greedySwitchWanted(*nested));
    // With the hierarchical type unset the top level wants the switch; OFF then turns it off, and
    // ONE_SIDED brings it back in the one-sided form.
    EXPECT_TRUE(GraphConfigurator::greedySwitchWanted(*top));
    top->setProperty(LayeredOptions::CROSSING_MINIMIZATION_GREEDY_SWITCH_HIERARCHICAL_TYPE, GreedySwitchType::OFF);
    EXPECT_FALSE(GraphConfigurator::greedySwitchWanted(*top));
    top->setProperty(LayeredOptions::CROSSING_MINIMIZATION_GREEDY_SWITCH_HIERARCHICAL_TYPE,
                     GreedySwitchType::ONE_SIDED);
    auto config = GraphConfigurator::optionProcessors(*top);
    // Slot 6 lies between crossing minimisation and node placement. The switch is expected as the
    // last option processor there.
    EXPECT_EQ(config.processors(6).back(), S::ONE_SIDED_GREEDY_SWITCH);
    auto nestedConfig = GraphConfigurator::optionProcessors(*nested);
    for (S s : nestedConfig.processors(6)) EXPECT_NE(s, S::TWO_SIDED_GREEDY_SWITCH);
}

TEST(GraphConfiguratorTest, NormalisesOptions) {
    // An empty edgeEdge stands for an option that is never set, which differs from one set to an
    // unusable value.
    struct Case {
        Value edgeEdge;
        double expected;
    };
    // Unset gives the default of 10, and anything below 2 is raised to 2, as 1.5 is. A text is not
    // treated as unset: "wide" ends at the lower bound of 2, not at 10. The integer 7 reads back
    // as 7.0.
    for (const Case& c : {Case{Value(), 10.0}, Case{Value::real(1.5), 2.0}, Case{Value::real(2.0), 2.0},
                          Case{Value::text("wide"), 2.0}, Case{Value::integer(7), 7.0}}) {
        auto graph = LGraph::create();
        if (c.edgeEdge.hasValue()) graph->setProperty(LayeredOptions::SPACING_EDGE_EDGE, c.edgeEdge);
        GraphConfigurator::normaliseGraphOptions(*graph);
        EXPECT_EQ(graph->propertyValue(LayeredOptions::SPACING_EDGE_EDGE).as<double>(), c.expected)
            << c.edgeEdge.toText();
    }

    auto graph = LGraph::create();
    // With no direction given, an aspect ratio of 0.5, taller than wide, leads to DOWN. Edge
    // routing is left unset as well, and straight edges are then favoured.
    graph->setProperty(LayeredOptions::ASPECT_RATIO, 0.5);
    GraphConfigurator::normaliseGraphOptions(*graph);
    EXPECT_EQ(graph->typedValue(LayeredOptions::DIRECTION), Direction::DOWN);
    EXPECT_EQ(graph->typedValue(LayeredOptions::NODE_PLACEMENT_FAVOR_STRAIGHT_EDGES), true);
    ASSERT_NE(graph->typedObjectValue<Spacings>(InternalProperties::SPACINGS), nullptr);
    // The spacings object points back to the graph it was made for, so it belongs to that one
    // graph.
    EXPECT_EQ(graph->typedObjectValue<Spacings>(InternalProperties::SPACINGS)->graph, graph.get());

    auto right = LGraph::create();
    // An explicit UNDEFINED counts as no direction. Without an aspect ratio the result is RIGHT.
    right->setProperty(LayeredOptions::DIRECTION, Direction::UNDEFINED);
    right->setProperty(LayeredOptions::EDGE_ROUTING, EdgeRouting::POLYLINE);
    // An explicit choice survives normalisation even with polyline routing; the graph below leaves
    // it unset and gets false.
    right->setProperty(LayeredOptions::NODE_PLACEMENT_FAVOR_STRAIGHT_EDGES, true);
    GraphConfigurator::normaliseGraphOptions(*right);
    EXPECT_EQ(right->typedValue(LayeredOptions::DIRECTION), Direction::RIGHT);
    EXPECT_EQ(right->typedValue(LayeredOptions::NODE_PLACEMENT_FAVOR_STRAIGHT_EDGES), true);
    auto polyline = LGraph::create();
    polyline->setProperty(LayeredOptions::EDGE_ROUTING, EdgeRouting::POLYLINE);
    GraphConfigurator::normaliseGraphOptions(*polyline);
    EXPECT_EQ(polyline->typedValue(LayeredOptions::NODE_PLACEMENT_FAVOR_STRAIGHT_EDGES), false);
}

TEST(GraphConfiguratorTest, SeedsAFreshGeneratorEveryTime) {
    // Drawing advances the generator stored on the graph, so a second call without a new
    // configuration would return the next number of the sequence.
    auto firstDraw = [](const LGraph& graph) {
        return graph.typedObjectValue<Random>(InternalProperties::RANDOM)->nextBits(32);
    };
    struct Case {
        Value seed;
        std::int64_t expected;
    };
    // Real seeds are cut towards zero: 42.9 becomes 42, and -3.7 becomes -3, where rounding down
    // would give -4. An unset seed, a text and a boolean all fall back to 1.
    for (const Case& c : {Case{Value(), 1}, Case{Value::integer(42), 42}, Case{Value::real(42.9), 42},
                          Case{Value::real(-3.7), -3}, Case{Value::text("x"), 1}, Case{Value::boolean(true), 1}}) {
        auto graph = LGraph::create();
        if (c.seed.hasValue()) graph->setProperty(LayeredOptions::RANDOM_SEED, c.seed);
        GraphConfigurator configurator;
        configurator.configureForLayout(*graph);
        auto first = firstDraw(*graph);
        // Compares the drawn number with one from a generator seeded directly, since the seed
        // itself is not read back.
        EXPECT_EQ(first, Random(c.expected).nextBits(32)) << c.seed.toText();
        // The first draw has already moved the generator on. Getting the same number again is
        // possible only if configuration replaced or reseeded it.
        configurator.configureForLayout(*graph);
        EXPECT_EQ(firstDraw(*graph), first) << "a second configuration restarts the sequence";
    }
    // Seed 0 draws from the clock: two graphs configured apart differ only
    // by chance, so just check that a generator is there.
    auto clocked = LGraph::create();
    clocked->setProperty(LayeredOptions::RANDOM_SEED, 0);
    GraphConfigurator::normaliseGraphOptions(*clocked);
    EXPECT_NE(clocked->typedObjectValue<Random>(InternalProperties::RANDOM), nullptr);
}

TEST(GraphConfiguratorTest, RecordsOriginalPortConstraintsDownTheHierarchy) {
    auto top = LGraph::create();
    LNode* fixed = addNode(*top);
    fixed->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedOrder);
    LNode* parent = addNode(*top);
    LGraph* nested = LGraph::create(top->arena());
    // Only the link from node to nested graph is set here, so the recording must find the inner
    // graph by walking down through its nodes.
    parent->setNestedGraph(nested);
    LNode* inner = addNode(*nested);
    // A value that names no constraint is recorded as free, just like the missing one on the
    // parent node.
    inner->setProperty(LayeredOptions::PORT_CONSTRAINTS, Value::text("not a constraint"));
    GraphConfigurator::recordOriginalPortConstraints(*top);
    EXPECT_EQ(fixed->typedValue(InternalProperties::ORIGINAL_PORT_CONSTRAINTS), PortConstraints::fixedOrder);
    EXPECT_EQ(parent->typedValue(InternalProperties::ORIGINAL_PORT_CONSTRAINTS), PortConstraints::free);
    EXPECT_EQ(inner->typedValue(InternalProperties::ORIGINAL_PORT_CONSTRAINTS), PortConstraints::free);
}

TEST(GraphConfiguratorTest, PhaseObjectsAreNewForEveryConfiguration) {
    auto graph = LGraph::create();
    GraphConfigurator configurator;
    configurator.configureForLayout(*graph);
    // The Ref keeps the first list alive when the next configuration replaces the property. It
    // also keeps the old processors in memory, so a new object cannot land on an old address and
    // make the comparison below misleading.
    Ref<ProcessorList> first(graph->typedObjectValue<ProcessorList>(InternalProperties::PROCESSORS));
    configurator.configureForLayout(*graph);
    const auto* second = graph->typedObjectValue<ProcessorList>(InternalProperties::PROCESSORS);
    // Must stop the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(first->entries.size(), second->entries.size());
    EXPECT_EQ(describe(first->entries), describe(second->entries));
    for (std::size_t i = 0; i < second->entries.size(); ++i) {
        // Covers every entry, slot processors as well as phases: equal lists by name, but no
        // object shared between two configurations.
        EXPECT_NE(first->entries[i].processor.get(), second->entries[i].processor.get());
    }
}

// Option texts through the JSON import: names that other enumerations share
// ("NONE", "OFF", "LEFT") arrive as the option's own case; unknown names
// leave the default.
TEST(GraphConfiguratorTest, OptionTextsFromJsonMeanWhatTheySay) {
    // Edge routing is not mentioned, so the orthogonal default applies; the compactor expected
    // further down depends on that.
    const char* text = R"({"id":"root","layoutOptions":{
        "vaz.layered.cycleBreaking.strategy":"DEPTH_FIRST",
        "vaz.layered.layering.strategy":"no_such_layerer",
        "vaz.layered.crossingMinimization.strategy":"NONE",
        "vaz.layered.crossingMinimization.greedySwitchType":"OFF",
        "vaz.layered.compaction.postCompaction.strategy":"LEFT",
        "vaz.layered.wrapping.strategy":"SINGLE_EDGE"},
      "children":[{"id":"a","width":10,"height":10}]})";
    Ref<VazNode> root = JsonImporter().transform(nlohmann::json::parse(text));
    auto graph = VazGraphImporter().importGraph(*root);
    GraphConfigurator configurator;
    configurator.configureForLayout(*graph);
    auto list = describe(graph->typedObjectValue<ProcessorList>(InternalProperties::PROCESSORS)->entries);
    // Matches whole entries, so a phase must be given with its number: "p3:NONE" also proves that
    // NONE was taken as the crossing minimisation strategy and not by another phase.
    auto has = [&](const std::string& name) { return std::find(list.begin(), list.end(), name) != list.end(); };
    EXPECT_TRUE(has("p1:DEPTH_FIRST"));
    EXPECT_TRUE(has("p2:NETWORK_SIMPLEX"));
    EXPECT_TRUE(has("p3:NONE"));
    EXPECT_FALSE(has("TWO_SIDED_GREEDY_SWITCH"));
    EXPECT_TRUE(has("HORIZONTAL_COMPACTOR"));
    EXPECT_TRUE(has("SINGLE_EDGE_GRAPH_WRAPPER"));
    BasicProgressMonitor monitor;
    // Runs the compactor by itself on a graph that was configured but not taken through the
    // phases. Only the task name reported to the monitor is checked, not any coordinates.
    layered::intermediate::compaction::HorizontalGraphCompactor().process(*graph, monitor);
    EXPECT_EQ(monitor.taskName(), "Horizontal Compaction");
}

// A strategy given as a number, a list or a map names no case: like an
// unknown name it counts as not set, and the default phase runs.
TEST(GraphConfiguratorTest, StrategyValuesThatAreNoCaseLeaveTheDefault) {
    // One value shape per phase: integer, list, map and real number. If a number were taken as an
    // index into the enumeration, 1 or 2.0 could pick a strategy other than the default expected
    // below.
    const char* text = R"({"id":"root","layoutOptions":{
        "vaz.layered.cycleBreaking.strategy":1,
        "vaz.layered.layering.strategy":[2],
        "vaz.layered.crossingMinimization.strategy":{"case":3},
        "vaz.layered.nodePlacement.strategy":2.0},
      "children":[{"id":"a","width":10,"height":10}]})";
    Ref<VazNode> root = JsonImporter().transform(nlohmann::json::parse(text));
    auto graph = VazGraphImporter().importGraph(*root);
    GraphConfigurator configurator;
    configurator.configureForLayout(*graph);
    auto list = describe(graph->typedObjectValue<ProcessorList>(InternalProperties::PROCESSORS)->entries);
    auto has = [&](const std::string& name) { return std::find(list.begin(), list.end(), name) != list.end(); };
    EXPECT_TRUE(has("p1:GREEDY"));
    EXPECT_TRUE(has("p2:NETWORK_SIMPLEX"));
    EXPECT_TRUE(has("p3:LAYER_SWEEP"));
    EXPECT_TRUE(has("p4:BRANDES_KOEPF"));
}

}  // namespace
}  // namespace kavel
