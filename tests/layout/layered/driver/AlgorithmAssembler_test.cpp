// Slot configurations, the assembler's ordering and the processor registry.
#include "layout/layered/driver/AlgorithmAssembler.h"

#include <gtest/gtest.h>

#include "layout/layered/driver/PhaseFactories.h"
#include "layout/layered/intermediate/GraphTransformer.h"
#include "layout/layered/intermediate/InactiveProcessors.h"
#include "layout/layered/intermediate/compaction/HorizontalGraphCompactor.h"
#include "layout/layered/labels/LabelManagementProcessor.h"
#include "layout/layered/options/LayeredOptions.h"
#include "tests/layout/layered/driver/DriverTestSupport.h"

namespace kavel {
namespace {

using namespace layered::options;
using layered::intermediate::IntermediateProcessorStrategy;
using S = IntermediateProcessorStrategy;
using P = LayeredPhases;
using testing::describe;
using testing::RecordingPhase;
using testing::RunLog;

// Counting phases from 0, the slot before phase i is 2i and the slot after it is 2i + 1. Before p2
// is therefore slot 2, before p3 slot 4 and after p5 slot 9. The slot count is the highest slot
// used plus one.
TEST(LayoutProcessorConfigurationTest, SlotsSelectionAndMerging) {
    LayoutProcessorConfiguration c;
    // addBefore names its slot but does not select it. The plain add that follows finds no
    // selected slot, the index still being -1, and its processor is dropped.
    c.addBefore(P::p2Layering, S::LONG_EDGE_SPLITTER).add(S::LONG_EDGE_JOINER);
    EXPECT_EQ(c.slotCount(), 3);
    EXPECT_EQ(c.processors(2), std::vector<S>{S::LONG_EDGE_SPLITTER});
    EXPECT_EQ(c.currentIndex(), -1);
    // before and after do select a slot, and each plain add appends to it until another is
    // selected.
    c.before(P::p3NodeOrdering).add(S::PORT_LIST_SORTER).add(S::PORT_SIDE_PROCESSOR);
    EXPECT_EQ(c.processorsBefore(P::p3NodeOrdering), (std::vector<S>{S::PORT_LIST_SORTER, S::PORT_SIDE_PROCESSOR}));
    c.after(P::p5EdgeRouting).add(S::END_LABEL_SORTER);
    EXPECT_EQ(c.processors(9), std::vector<S>{S::END_LABEL_SORTER});
    // Reading a slot outside the range gives an empty list instead of failing, on either side.
    EXPECT_TRUE(c.processors(-1).empty());
    EXPECT_TRUE(c.processors(42).empty());
    c.addProcessor(-3, S::LONG_EDGE_JOINER);  // no such slot
    EXPECT_EQ(c.slotCount(), 10);

    LayoutProcessorConfiguration other;
    other.addBefore(P::p3NodeOrdering, S::PORT_LIST_SORTER);
    LayoutProcessorConfiguration merged = c.copy();
    // Merging appends to what a slot already holds and keeps duplicates, so PORT_LIST_SORTER
    // stands in slot 4 twice. The selected slot is the one copied from c, and c itself still has
    // two entries there, so the copy shares no slots with it.
    merged.addAll(other);
    EXPECT_EQ(merged.processors(4), (std::vector<S>{S::PORT_LIST_SORTER, S::PORT_SIDE_PROCESSOR, S::PORT_LIST_SORTER}));
    EXPECT_EQ(merged.currentIndex(), c.currentIndex());
    EXPECT_EQ(c.processors(4).size(), 2u);
    // Clearing drops the selection along with the slots, so a plain add would again have nowhere
    // to go.
    merged.clear();
    EXPECT_EQ(merged.slotCount(), 0);
    EXPECT_EQ(merged.currentIndex(), -1);
}

// Slots filled out of order, and merged with slots on both sides of the
// other's: each slot keeps its entries in the order added, and two
// configurations with the same slots are equal however they were filled.
TEST(LayoutProcessorConfigurationTest, SlotsFilledOutOfOrderKeepTheirOrder) {
    // The slots are filled in the order 9, 0, 6, 0, 9. Only the order within one slot has to match
    // the second configuration, which fills them in ascending order.
    LayoutProcessorConfiguration late;
    late.addAfter(P::p5EdgeRouting, S::END_LABEL_SORTER)
        .addBefore(P::p1CycleBreaking, S::DIRECTION_PREPROCESSOR)
        .addBefore(P::p4NodePlacement, S::LABEL_AND_NODE_SIZE_PROCESSOR)
        .addBefore(P::p1CycleBreaking, S::COMMENT_PREPROCESSOR)
        .addAfter(P::p5EdgeRouting, S::DIRECTION_POSTPROCESSOR);
    LayoutProcessorConfiguration early;
    early.addBefore(P::p1CycleBreaking, S::DIRECTION_PREPROCESSOR)
        .addBefore(P::p1CycleBreaking, S::COMMENT_PREPROCESSOR)
        .addBefore(P::p4NodePlacement, S::LABEL_AND_NODE_SIZE_PROCESSOR)
        .addAfter(P::p5EdgeRouting, S::END_LABEL_SORTER)
        .addAfter(P::p5EdgeRouting, S::DIRECTION_POSTPROCESSOR);
    EXPECT_EQ(late, early);
    EXPECT_EQ(late.processors(0), (std::vector<S>{S::DIRECTION_PREPROCESSOR, S::COMMENT_PREPROCESSOR}));
    EXPECT_EQ(late.processorCount(9), 2u);
    EXPECT_EQ(late.processorCount(5), 0u);

    LayoutProcessorConfiguration middle;
    middle.addBefore(P::p3NodeOrdering, S::PORT_SIDE_PROCESSOR)
        .addBefore(P::p1CycleBreaking, S::PARTITION_PREPROCESSOR)
        .addAfter(P::p5EdgeRouting, S::HIERARCHICAL_NODE_RESIZER);
    // The merged configuration brings slots 4, 0 and 9. Slot 4 is new and has to land between the
    // existing 0 and 6, while 0 and 9 get their new entry at the end and 6 stays as it was.
    late.addAll(middle);
    EXPECT_EQ(late.processors(0),
              (std::vector<S>{S::DIRECTION_PREPROCESSOR, S::COMMENT_PREPROCESSOR, S::PARTITION_PREPROCESSOR}));
    EXPECT_EQ(late.processors(4), std::vector<S>{S::PORT_SIDE_PROCESSOR});
    EXPECT_EQ(late.processors(6), std::vector<S>{S::LABEL_AND_NODE_SIZE_PROCESSOR});
    EXPECT_EQ(late.processors(9),
              (std::vector<S>{S::END_LABEL_SORTER, S::DIRECTION_POSTPROCESSOR, S::HIERARCHICAL_NODE_RESIZER}));
    EXPECT_NE(late, early);
    // The slots below the highest one exist, empty, after a merge too.
    LayoutProcessorConfiguration shorter;
    shorter.addBefore(P::p2Layering, S::LONG_EDGE_SPLITTER);
    LayoutProcessorConfiguration longer = shorter.copy();
    // The merge takes the copy from 3 slots to 10, leaving gaps such as slot 7 empty. The source
    // keeps its 3 slots.
    longer.addAll(middle);
    EXPECT_EQ(shorter.slotCount(), 3);
    EXPECT_EQ(longer.slotCount(), 10);
    EXPECT_TRUE(longer.processors(7).empty());
    EXPECT_EQ(longer.processors(2), std::vector<S>{S::LONG_EDGE_SPLITTER});
}

// Unlike a configuration, which keeps the order of adding, the assembled list sorts the processors
// within each slot by their ordinal.
TEST(AlgorithmAssemblerTest, OrdersEachSlotByOrdinalAndKeepsDuplicates) {
    auto graph = LGraph::create();
    AlgorithmAssembler assembler;
    EXPECT_TRUE(assembler.assemble(*graph).empty());

    LayoutProcessorConfiguration extra;
    // Slot 9 is filled with the joiner first, yet LAYER_SIZE_AND_GRAPH_HEIGHT_CALCULATOR comes out
    // ahead of it because its ordinal is lower.
    extra.addAfter(P::p5EdgeRouting, S::LONG_EDGE_JOINER)
        .addAfter(P::p5EdgeRouting, S::REVERSED_EDGE_RESTORER)
        .addAfter(P::p5EdgeRouting, S::LAYER_SIZE_AND_GRAPH_HEIGHT_CALCULATOR)
        .addBefore(P::p4NodePlacement, S::LABEL_SIDE_SELECTOR)
        .addBefore(P::p1CycleBreaking, S::DIRECTION_PREPROCESSOR)
        .addAfter(P::p2Layering, S::PORT_LIST_SORTER);  // slot 3 is never run
    LayoutProcessorConfiguration again;
    // The same processor in a second configuration gives a second entry. The list thus has 1 entry
    // from slot 0, 2 from slot 6 and 3 from slot 9.
    again.addBefore(P::p4NodePlacement, S::LABEL_SIDE_SELECTOR);
    assembler.addProcessorConfiguration(extra).addProcessorConfiguration(again);
    EXPECT_EQ(describe(assembler.assemble(*graph)),
              (std::vector<std::string>{"DIRECTION_PREPROCESSOR", "LABEL_SIDE_SELECTOR", "LABEL_SIDE_SELECTOR",
                                        "LAYER_SIZE_AND_GRAPH_HEIGHT_CALCULATOR", "LONG_EDGE_JOINER",
                                        "REVERSED_EDGE_RESTORER"}));

    // Only three phases set: they and every slot processor, no error.
    assembler.setPhase(P::p1CycleBreaking, Value::of(CycleBreakingStrategy::GREEDY))
        .setPhase(P::p3NodeOrdering, Value::of(CrossingMinimizationStrategy::NONE))
        .setPhase(P::p5EdgeRouting, Value::of(layered::p5edges::EdgeRouterFactory::POLYLINE));
    auto list = describe(assembler.assemble(*graph));
    EXPECT_EQ(list.front(), "DIRECTION_PREPROCESSOR");
    // Slot 0 holds one processor, so the first phase follows at index 1.
    EXPECT_EQ(list[1], "p1:GREEDY");
    EXPECT_EQ(list.back(), "REVERSED_EDGE_RESTORER");
    // The third phase present is the edge router.
    EXPECT_EQ(std::count(list.begin(), list.end(), "p3:POLYLINE"), 1);

    // A factory value that makes no phase keeps its place as a no-op entry.
    assembler.setPhase(P::p2Layering, Value::text("NETWORK_SIMPLEX"));
    auto entries = assembler.assemble(*graph);
    EXPECT_EQ(entries.size(), list.size() + 1);
    EXPECT_EQ(entries[2].processor.get(), nullptr);
    EXPECT_FALSE(entries[2].isHierarchyAware);

    // The reset comes after the two switches and they still read false, so it keeps these options
    // while it drops the phases and the processor configurations.
    assembler.withCaching(false).withFailOnMissingPhase(false).reset();
    EXPECT_FALSE(assembler.enableCaching);
    EXPECT_FALSE(assembler.failOnMissingPhase);
    EXPECT_TRUE(assembler.configuredPhases().empty());
    EXPECT_TRUE(assembler.assemble(*graph).empty());
}

// A phase kind the assembler knows nothing about: its needs still count.
class DemandingPhaseFactory final : public ILayoutPhaseFactory {
public:
    // The phase gets a log of its own that nobody reads, because the test assembles the phase
    // without running it. Its required configuration asks for one processor in slot 9.
    Ref<ILayoutPhase> createPhase() const override {
        LayoutProcessorConfiguration required;
        required.addAfter(P::p5EdgeRouting, S::REVERSED_EDGE_RESTORER);
        return makeRef<RecordingPhase>("demanding", std::make_shared<RunLog>(), required);
    }
};

TEST(AlgorithmAssemblerTest, EveryPhaseContributesItsProcessors) {
    auto graph = LGraph::create();
    AlgorithmAssembler assembler;
    assembler.setPhase(P::p1CycleBreaking, Value::object(makeRef<DemandingPhaseFactory>()));
    auto entries = assembler.assemble(*graph);
    // The configured phase comes first, then the processor it asked for. Nothing else was added,
    // so the second entry can only come from the phase's own requirements.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_NE(dynamic_cast<RecordingPhase*>(entries[0].processor.get()), nullptr);
    EXPECT_EQ(entries[1].origin, "REVERSED_EDGE_RESTORER");
}

TEST(AnyGraphProcessorTest, WrappingAndForeignGraphs) {
    auto log = std::make_shared<RunLog>();
    auto phase = makeRef<RecordingPhase>("p", log);
    AnyGraphProcessor plain = AnyGraphProcessor::lgraph(Ref<ILayoutProcessor>(phase));
    EXPECT_FALSE(plain.isHierarchyAware);
    BasicProgressMonitor monitor;
    Ref<Object> notAGraph = makeRef<KVectorChain>();
    // The object is not a graph, so the entry returns without calling the phase and the log stays
    // empty.
    plain.process(notAGraph.get(), monitor);
    EXPECT_TRUE(log->lines.empty());
    auto graph = LGraph::create();
    // The cast selects the overload that takes an Object, so the graph goes through the same
    // run-time type check as the foreign object above and passes it.
    plain.process(static_cast<Object*>(graph.get()), monitor);
    EXPECT_EQ(log->lines.size(), 1u);

    // Wrapping an object that is no processor gives an entry with a null processor, which can
    // still be processed and does nothing.
    AnyGraphProcessor noOp = AnyGraphProcessor::wrapping(notAGraph);
    EXPECT_EQ(noOp.processor.get(), nullptr);
    noOp.process(*graph, monitor);
    EXPECT_TRUE(AnyGraphProcessor::wrapping(Ref<Object>(layered::create(CrossingMinimizationStrategy::LAYER_SWEEP)))
                    .isHierarchyAware);
    EXPECT_FALSE(
        AnyGraphProcessor::wrapping(Ref<Object>(layered::create(CycleBreakingStrategy::GREEDY))).isHierarchyAware);
}

// Whether an entry runs once for the whole hierarchy is its class's answer,
// for every processor and phase case, on the first assembly that makes the
// case and on later ones.
TEST(AlgorithmAssemblerTest, EntriesKnowWhetherTheirClassRunsForTheWholeHierarchy) {
    auto graph = LGraph::create();
    // This works out the expected answer independently of the stored flag. For a null processor
    // the cast gives null, so the answer is false.
    auto classAnswer = [](const AnyGraphProcessor& entry) {
        return dynamic_cast<IHierarchyAwareLayoutProcessor*>(entry.processor.get()) != nullptr;
    };
    // Counts the hierarchy-aware entries over both rounds. Without it the comparisons would also
    // hold if the flag and the cast were false everywhere.
    int aware = 0;
    for (int round = 0; round < 2; ++round) {
        for (S s : layered::intermediate::allCases()) {
            // A new assembler for each case keeps earlier processors out, so the list must hold
            // exactly one entry.
            AlgorithmAssembler assembler;
            assembler.additionalProcessors.addBefore(P::p3NodeOrdering, s);
            auto entries = assembler.assemble(*graph);
            ASSERT_EQ(entries.size(), 1u) << enumName(s);
            EXPECT_EQ(entries[0].isHierarchyAware, classAnswer(entries[0])) << enumName(s);
            aware += entries[0].isHierarchyAware;
        }
        auto checkPhase = [&](auto strategy) {
            AlgorithmAssembler assembler;
            // All phase kinds are set at p3 here, whichever phase they belong to, as the assembler
            // makes the phase from the type of the value and not from the place it is set for.
            assembler.setPhase(P::p3NodeOrdering, Value::of(strategy));
            for (const AnyGraphProcessor& entry : assembler.assemble(*graph)) {
                // A phase may bring processors of its own into the list, so the entry under test
                // is found by its origin.
                if (entry.origin != enumName(strategy)) continue;
                EXPECT_EQ(entry.isHierarchyAware, classAnswer(entry)) << enumName(strategy);
                aware += entry.isHierarchyAware;
            }
        };
        for (int i = 0; i < enumCount<CycleBreakingStrategy>(); ++i) checkPhase(static_cast<CycleBreakingStrategy>(i));
        for (int i = 0; i < enumCount<LayeringStrategy>(); ++i) checkPhase(static_cast<LayeringStrategy>(i));
        for (int i = 0; i < enumCount<CrossingMinimizationStrategy>(); ++i) {
            checkPhase(static_cast<CrossingMinimizationStrategy>(i));
        }
        for (int i = 0; i < enumCount<NodePlacementStrategy>(); ++i) checkPhase(static_cast<NodePlacementStrategy>(i));
        // The bound is a literal, unlike in the loops above, so it has to be raised by hand for a
        // router kind added later, here and in the phase factory test.
        for (int i = 0; i < 3; ++i) checkPhase(static_cast<layered::p5edges::EdgeRouterFactory>(i));
    }
    // The layer sweep and its greedy-switch forms run for the whole hierarchy.
    EXPECT_GT(aware, 0);
}

TEST(IntermediateProcessorStrategyTest, OrdinalsAndCreation) {
    const auto& cases = layered::intermediate::allCases();
    // The assembler sorts by these ordinals, so they decide the running order within a slot.
    // Inserting a case shifts the ones after it, and the numbers below have to follow.
    EXPECT_EQ(cases.size(), 58u);
    EXPECT_EQ(ordinal(S::DIRECTION_PREPROCESSOR), 0);
    EXPECT_EQ(ordinal(S::HORIZONTAL_COMPACTOR), 50);
    EXPECT_EQ(ordinal(S::DIRECTION_POSTPROCESSOR), 57);
    EXPECT_LT(ordinal(S::ONE_SIDED_GREEDY_SWITCH), ordinal(S::TWO_SIDED_GREEDY_SWITCH));
    // The position in the list equals the ordinal, so the list can be indexed by it.
    for (int i = 0; i < 58; ++i) EXPECT_EQ(ordinal(cases[i]), i);

    using layered::intermediate::GraphTransformer;
    Ref<ILayoutProcessor> preRef = layered::create(S::DIRECTION_PREPROCESSOR);
    Ref<ILayoutProcessor> postRef = layered::create(S::DIRECTION_POSTPROCESSOR);
    // A cast to a reference throws std::bad_cast if another class was made, so a wrong type fails
    // the test instead of being read through a null pointer.
    EXPECT_EQ(dynamic_cast<GraphTransformer&>(*preRef).mode(), GraphTransformer::Mode::TO_INPUT_DIRECTION);
    EXPECT_EQ(dynamic_cast<GraphTransformer&>(*postRef).mode(), GraphTransformer::Mode::TO_INTERNAL_LTR);

    // Both cases make the same class and differ in placeAtCenter.
    Ref<ILayoutProcessor> end = layered::create(S::END_NODE_PORT_LABEL_MANAGEMENT_PROCESSOR);
    Ref<ILayoutProcessor> center = layered::create(S::CENTER_LABEL_MANAGEMENT_PROCESSOR);
    using layered::intermediate::LabelManagementProcessor;
    EXPECT_FALSE(dynamic_cast<LabelManagementProcessor&>(*end).placeAtCenter);
    EXPECT_TRUE(dynamic_cast<LabelManagementProcessor&>(*center).placeAtCenter);

    // Every case makes a fresh object, and none of them fails; the ones that
    // do nothing leave graph and monitor untouched.
    for (S s : cases) {
        // Both objects are alive at once. If the first were released before the second was made,
        // its address could be reused and equal pointers would prove nothing.
        Ref<ILayoutProcessor> a = layered::create(s);
        Ref<ILayoutProcessor> b = layered::create(s);
        ASSERT_TRUE(a && b) << enumName(s);
        EXPECT_NE(a.get(), b.get()) << enumName(s);
        // Only the inactive processors are run. An empty task name afterwards shows that they did
        // not even begin a task on the monitor.
        if (dynamic_cast<layered::intermediate::InactiveProcessor*>(a.get())) {
            auto graph = LGraph::create();
            testing::addNode(*graph, 1, 2, 3, 4);
            BasicProgressMonitor monitor;
            a->process(*graph, monitor);
            EXPECT_EQ(graph->layerlessNodes()[0]->position(), KVector(1, 2));
            EXPECT_EQ(monitor.taskName(), "") << enumName(s);
        }
    }
}

TEST(IntermediateProcessorStrategyTest, HorizontalCompactorOnlyRecordsItsTask) {
    struct Case {
        Value strategy;
        bool task;
    };
    // The last case is a value of a different enum, which counts as no compaction strategy, just
    // like an unset property or NONE.
    for (const Case& c : {Case{Value(), false}, Case{Value::of(GraphCompactionStrategy::NONE), false},
                          Case{Value::of(GraphCompactionStrategy::EDGE_LENGTH), true},
                          Case{Value::of(OrderingStrategy::NONE), false}}) {
        auto graph = LGraph::create();
        testing::addNode(*graph, 1, 2, 3, 4);
        if (c.strategy.hasValue()) graph->setProperty(LayeredOptions::COMPACTION_POST_COMPACTION_STRATEGY, c.strategy);
        BasicProgressMonitor monitor;
        layered::intermediate::compaction::HorizontalGraphCompactor().process(*graph, monitor);
        EXPECT_EQ(monitor.taskName(), c.task ? "Horizontal Compaction" : "") << c.strategy.toText();
        // The monitor is closed exactly when a task was begun. Without a strategy it is neither
        // named nor closed, and in no case does the node move from (1, 2).
        EXPECT_EQ(monitor.isClosed(), c.task);
        EXPECT_EQ(graph->layerlessNodes()[0]->position(), KVector(1, 2));
    }
}

TEST(PhaseFactoriesTest, EveryStrategyMakesANewPhase) {
    // The lambda is generic because each strategy enum has its own create overload. A failed
    // ASSERT leaves the lambda and not the test, so the remaining strategies are still checked.
    auto check = [](auto strategy) {
        Ref<ILayoutPhase> a = layered::create(strategy);
        Ref<ILayoutPhase> b = layered::create(strategy);
        ASSERT_TRUE(a && b);
        EXPECT_NE(a.get(), b.get());
    };
    for (int i = 0; i < enumCount<CycleBreakingStrategy>(); ++i) check(static_cast<CycleBreakingStrategy>(i));
    for (int i = 0; i < enumCount<LayeringStrategy>(); ++i) check(static_cast<LayeringStrategy>(i));
    for (int i = 0; i < enumCount<CrossingMinimizationStrategy>(); ++i) {
        check(static_cast<CrossingMinimizationStrategy>(i));
    }
    for (int i = 0; i < enumCount<NodePlacementStrategy>(); ++i) check(static_cast<NodePlacementStrategy>(i));
    for (int i = 0; i < 3; ++i) check(static_cast<layered::p5edges::EdgeRouterFactory>(i));
}

}  // namespace
}  // namespace kavel
