/*
 * Prepares a layered graph for the driver: its options are corrected in place, the five phase
 * factories and the processors its options ask for are loaded into the configurator's one
 * assembler, and the assembled list is stored on the graph. Correction has to come first, because
 * the later steps read what it wrote, such as the direction. Both entry points share this
 * preparation and differ in the last step, where one assembles a list for its graph alone and the
 * other may reuse the list of the level before. The fixed processor tables are built on first use
 * and shared by all configurators as constants.
 */
#include "layout/layered/driver/GraphConfigurator.h"

#include <cmath>
#include <vector>

#include "layout/layered/driver/Random.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LGraphUtil.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/options/Spacings.h"
#include "layout/layered/p5edges/EdgeRouterFactory.h"

namespace kavel {

using layered::intermediate::IntermediateProcessorStrategy;
using layered::options::CrossingMinimizationStrategy;
using layered::options::CycleBreakingStrategy;
using layered::options::GraphCompactionStrategy;
using layered::options::GraphProperties;
using layered::options::GreedySwitchType;
using layered::options::InternalProperties;
using layered::options::LabelManagementOptions;
using layered::options::LayeredOptions;
using layered::options::LayeringStrategy;
using layered::options::LayerUnzippingStrategy;
using layered::options::NodePlacementStrategy;
using layered::options::NodePromotionStrategy;
using layered::options::OrderingStrategy;
using layered::options::Spacings;
using layered::options::WrappingStrategy;
using S = IntermediateProcessorStrategy;
using P = LayeredPhases;

namespace {

// An empty optional does not equal true, so an option with no stored bool counts as off.
bool isTrue(const IPropertyHolder& holder, const IProperty& key) {
    return holder.storedValue<bool>(key) == true;
}

// Options the configurator compares as text: the exact case name, or the
// case itself.
template <class E>
bool holdsCase(const LGraph& graph, const IProperty& key, E expected) {
    // An unset option matches no case, whichever one is expected.
    if (!graph.containsProperty(key)) return false;
    Value value = graph.propertyValue(key);
    if (value.kind() == ValueKind::Text) return value.textValue() == enumName(expected);
    return value.kind() == ValueKind::Enum && value.as<E>() == expected;
}

// Tries a case of E first, then a phase factory or processor object, then the fallback. A case is
// wrapped again as an enum value, so the assembler gets the case itself however the option was
// written.
template <class E>
Value strategyOrDefault(const LGraph& graph, const IProperty& key, E fallback) {
    if (!graph.containsProperty(key)) return Value::of(fallback);
    Value value = graph.propertyValue(key);
    if (auto strategy = value.as<E>()) return Value::of(*strategy);
    // A phase (or its factory) given directly is used as it is.
    Object* object = value.kind() == ValueKind::Object ? value.objectValue() : nullptr;
    // A dynamic_cast of a null pointer gives null, so values that hold no object fall through to
    // the fallback.
    if (dynamic_cast<ILayoutPhaseFactory*>(object) || dynamic_cast<ILayoutProcessor*>(object)) return value;
    return Value::of(fallback);
}

// Gives 1 when the option is unset or holds no usable number. A seed of 0 is passed on unchanged,
// since normaliseGraphOptions gives it a meaning of its own.
std::int64_t seedOf(const LGraph& graph) {
    const auto& key = LayeredOptions::RANDOM_SEED;
    if (!graph.containsProperty(key)) return 1;
    Value value = graph.propertyValue(key);
    if (auto seed = value.as<std::int64_t>()) return *seed;
    if (value.kind() == ValueKind::Double) {
        double d = *value.as<double>();
        // Only finite values strictly inside the 64-bit range truncate.
        if (std::isfinite(d) && d > -9223372036854775808.0 && d < 9223372036854775808.0) {
            // The cast drops the fraction: 7.9 gives 7, and 0.5 gives 0, which then selects the
            // clock. Casting a double outside the integer's range is undefined in C++, hence the
            // test above.
            return static_cast<std::int64_t>(d);
        }
    }
    return 1;
}

LayoutProcessorConfiguration makeBaseline() {
    LayoutProcessorConfiguration c;
    // Before phase 4 means slot 6, before phase 5 slot 8, and after phase 5 slot 9.
    c.addBefore(P::p4NodePlacement, S::INNERMOST_NODE_MARGIN_CALCULATOR)
        .addBefore(P::p4NodePlacement, S::LABEL_AND_NODE_SIZE_PROCESSOR)
        .addBefore(P::p5EdgeRouting, S::LAYER_SIZE_AND_GRAPH_HEIGHT_CALCULATOR)
        .addAfter(P::p5EdgeRouting, S::END_LABEL_SORTER);
    return c;
}

}  // namespace

const LayoutProcessorConfiguration& GraphConfigurator::baselineProcessors() {
    // C++ initialises a function-local static once, on the first call, even when threads race for
    // it.
    static const LayoutProcessorConfiguration configuration = makeBaseline();
    return configuration;
}

const LayoutProcessorConfiguration& GraphConfigurator::labelManagementProcessors() {
    static const LayoutProcessorConfiguration configuration = [] {
        LayoutProcessorConfiguration c;
        c.addBefore(P::p4NodePlacement, S::CENTER_LABEL_MANAGEMENT_PROCESSOR)
            .addBefore(P::p4NodePlacement, S::END_NODE_PORT_LABEL_MANAGEMENT_PROCESSOR);
        return c;
    }();
    return configuration;
}

const LayoutProcessorConfiguration& GraphConfigurator::hierarchyProcessors() {
    static const LayoutProcessorConfiguration configuration = [] {
        LayoutProcessorConfiguration c;
        c.addAfter(P::p5EdgeRouting, S::HIERARCHICAL_NODE_RESIZER);
        return c;
    }();
    return configuration;
}

void GraphConfigurator::configureForLayout(LGraph& graph, bool nestedConfiguredApart) {
    prepareAssembly(graph, nestedConfiguredApart);
    // The list is held by a counted reference of the graph, so refilling the assembler for the
    // next graph does not disturb it.
    graph.storeProperty(InternalProperties::PROCESSORS, makeRef<ProcessorList>(algorithmAssembler.assemble(graph)));
}

// The stored list may be the very object the preceding level holds, so changing its entries
// through one graph would change them for the other. Nested graphs get their own call, which is
// why their port constraints are left out here.
void GraphConfigurator::configureLevel(LGraph& graph) {
    prepareAssembly(graph, true);
    graph.storeProperty(InternalProperties::PROCESSORS, algorithmAssembler.assembleForLevel(graph));
}

void GraphConfigurator::prepareAssembly(LGraph& graph, bool nestedConfiguredApart) {
    normaliseGraphOptions(graph, nestedConfiguredApart);
    // Processors are added to what the assembler already holds, so without clearing, those of the
    // previous graph would run on this one as well.
    algorithmAssembler.clear();
    for (int phase = 0; phase < kLayeredPhaseCount; ++phase) {
        // The cast is valid because the phases are declared in running order from 0, so index 0 is
        // cycle breaking and index 4 is edge routing.
        algorithmAssembler.setPhaseFactory(phase, phaseFactoryOf(graph, static_cast<LayeredPhases>(phase)));
    }
    // Straight into the assembler's list, which clearing left its room: every
    // graph of a nesting is configured.
    addOptionProcessors(graph, algorithmAssembler.additionalProcessors);
}

Value GraphConfigurator::phaseFactoryOf(const LGraph& graph, LayeredPhases phase) {
    switch (phase) {
        case P::p1CycleBreaking:
            return strategyOrDefault(graph, LayeredOptions::CYCLE_BREAKING_STRATEGY, CycleBreakingStrategy::GREEDY);
        case P::p2Layering:
            return strategyOrDefault(graph, LayeredOptions::LAYERING_STRATEGY, LayeringStrategy::NETWORK_SIMPLEX);
        case P::p3NodeOrdering:
            return strategyOrDefault(graph, LayeredOptions::CROSSING_MINIMIZATION_STRATEGY,
                                     CrossingMinimizationStrategy::LAYER_SWEEP);
        case P::p4NodePlacement:
            return strategyOrDefault(graph, LayeredOptions::NODE_PLACEMENT_STRATEGY,
                                     NodePlacementStrategy::BRANDES_KOEPF);
        case P::p5EdgeRouting:
            // The routing style is settled by edgeRoutingOf and then mapped to a factory, so a
            // phase object stored under this option is not passed through as it is for the other
            // four phases.
            return Value::of(layered::p5edges::factoryFor(edgeRoutingOf(graph)));
    }
    return {};
}

void GraphConfigurator::normaliseGraphOptions(LGraph& graph, bool nestedConfiguredApart) {
    const auto& edgeEdge = LayeredOptions::SPACING_EDGE_EDGE;
    // A spacing that is too small, or that does not read as a double, becomes the minimum: 0.5
    // turns into 2.0, while 3.0 stays.
    auto spacing = graph.propertyValue(edgeEdge).as<double>();
    if (!spacing || *spacing < minimumEdgeSpacing) graph.storeProperty(edgeEdge, minimumEdgeSpacing);

    // The direction found is stored, not just used, because addOptionProcessors reads the stored
    // option to decide on the direction processors.
    auto direction = graph.storedValue<Direction>(LayeredOptions::DIRECTION);
    if (!direction || *direction == Direction::UNDEFINED) {
        graph.storeProperty(LayeredOptions::DIRECTION, LGraphUtil::getDirection(graph));
    }

    // Every configuration starts a fresh sequence from the seed.
    std::int64_t seed = seedOf(graph);
    // Seed 0 takes the generator from the clock, so two layouts of the same graph may differ;
    // other seeds are handed to the generator as they are.
    graph.storeProperty(InternalProperties::RANDOM,
                        seed == 0 ? makeRef<Random>(Random::fromClock()) : makeRef<Random>(seed));

    // This tests whether a bool is stored, not what it says, so an explicit false is kept. Without
    // one, straight edges are favoured just for orthogonal routing.
    if (!graph.storedValue<bool>(LayeredOptions::NODE_PLACEMENT_FAVOR_STRAIGHT_EDGES)) {
        graph.storeProperty(LayeredOptions::NODE_PLACEMENT_FAVOR_STRAIGHT_EDGES,
                            edgeRoutingOf(graph) == EdgeRouting::ORTHOGONAL);
    }

    recordOriginalPortConstraints(graph, !nestedConfiguredApart);
    // The spacing table is built last, when the options of the graph it is made from have been
    // corrected.
    graph.storeProperty(InternalProperties::SPACINGS, makeRef<Spacings>(graph));
}

// Visits both layerless nodes and nodes already in layers, so it works whether or not the graph
// has been layered. A node without stored constraints is noted as free. With `nested` false
// nothing is pushed, and the walk ends after the top graph.
void GraphConfigurator::recordOriginalPortConstraints(LGraph& top, bool nested) {
    // Nested graphs are walked with a stack of their own: nesting as deep as
    // the input must not exhaust the call stack.
    std::vector<LGraph*> pending{&top};
    auto record = [&](LNode* node) {
        auto constraints = node->storedValue<PortConstraints>(LayeredOptions::PORT_CONSTRAINTS);
        node->storeProperty(InternalProperties::ORIGINAL_PORT_CONSTRAINTS, constraints.value_or(PortConstraints::free));
        if (LGraph* inner = node->getNestedGraph(); inner && nested) pending.push_back(inner);
    };
    // Counts the graphs taken from the stack. The limit is one above the element count of the
    // current graph's arena: with 3 elements, four graphs are visited and the fifth ends the walk,
    // and even with none the top graph is still visited.
    std::size_t guard = 0;
    while (!pending.empty()) {
        LGraph* graph = pending.back();
        pending.pop_back();
        // A nesting that loops back on itself would never end.
        if (++guard > graph->arena().elementCount() + 1) break;
        for (LNode* node : graph->layerlessNodes()) record(node);
        for (Layer* layer : graph->layers()) {
            for (LNode* node : layer->nodes()) record(node);
        }
    }
}

// Normalising, the choice of router and the compaction test all read the routing style here, so
// they agree on what an unset or unreadable option means: orthogonal. Text has to match a case
// name exactly.
EdgeRouting GraphConfigurator::edgeRoutingOf(const LGraph& graph) {
    const auto& key = LayeredOptions::EDGE_ROUTING;
    if (!graph.containsProperty(key)) return EdgeRouting::ORTHOGONAL;
    Value value = graph.propertyValue(key);
    if (value.kind() == ValueKind::Text) {
        auto ordinal = EnumTraits<EdgeRouting>::info().ordinalOfExact(value.textValue());
        return ordinal ? static_cast<EdgeRouting>(*ordinal) : EdgeRouting::ORTHOGONAL;
    }
    return value.as<EdgeRouting>().value_or(EdgeRouting::ORTHOGONAL);
}

bool GraphConfigurator::includesChildren(const LGraph& graph) {
    return graph.storedValue<HierarchyHandling>(LayeredOptions::HIERARCHY_HANDLING) ==
           HierarchyHandling::includeChildren;
}

// Hierarchical and flat layouts are governed by different options. When children are included,
// nested graphs are refused and the top graph wants the switch unless its hierarchical type is
// OFF; an unset type counts as wanted, and the threshold is not consulted.
bool GraphConfigurator::greedySwitchWanted(const LGraph& graph) {
    if (includesChildren(graph)) {
        if (graph.parentNode()) return false;
        auto type =
            graph.storedValue<GreedySwitchType>(LayeredOptions::CROSSING_MINIMIZATION_GREEDY_SWITCH_HIERARCHICAL_TYPE);
        return !type || *type != GreedySwitchType::OFF;
    }
    // An unset type does not block, since an empty optional does not equal OFF.
    bool blocked = graph.storedValue<GreedySwitchType>(LayeredOptions::CROSSING_MINIMIZATION_GREEDY_SWITCH_TYPE) ==
                       GreedySwitchType::OFF ||
                   isTrue(graph, LayeredOptions::CROSSING_MINIMIZATION_SEMI_INTERACTIVE) ||
                   graph.storedValue<CrossingMinimizationStrategy>(LayeredOptions::CROSSING_MINIMIZATION_STRATEGY) ==
                       CrossingMinimizationStrategy::INTERACTIVE;
    if (blocked) return false;
    std::int64_t threshold =
        graph.storedValue<std::int64_t>(LayeredOptions::CROSSING_MINIMIZATION_GREEDY_SWITCH_ACTIVATION_THRESHOLD)
            .value_or(0);
    // A threshold of 0, or none, means no size limit. Otherwise the comparison is strict: with 40,
    // a graph of 39 layerless nodes gets the switch and one of 40 does not. Nodes already placed
    // in layers are not counted.
    return threshold == 0 || static_cast<std::int64_t>(graph.layerlessNodes().size()) < threshold;
}

// Gives the same processors that prepareAssembly adds, but in a separate configuration, without
// touching an assembler.
LayoutProcessorConfiguration GraphConfigurator::optionProcessors(const LGraph& graph) {
    // Made once with room for what the options add to the baseline.
    LayoutProcessorConfiguration config;
    config.reserve(baselineProcessors().size() + 16);
    addOptionProcessors(graph, config);
    return config;
}

// Adds to the configuration and removes nothing, so whatever the caller left in it stays. The
// order of the tests below does not decide the running order, because the assembler sorts each
// slot by ordinal. What the phases themselves need is not added here; the assembler collects that
// from the phase objects.
void GraphConfigurator::addOptionProcessors(const LGraph& graph, LayoutProcessorConfiguration& config) {
    // A graph without recorded properties counts as having none, which leaves out the comment and
    // partition processors.
    auto props = graph.typedValue(InternalProperties::GRAPH_PROPERTIES).value_or(EnumSet<GraphProperties>{});
    config.addAll(baselineProcessors());

    if (includesChildren(graph)) config.addAll(hierarchyProcessors());

    // The processor is added either way; feedback edges move it from slot 4 to slot 0, ahead of
    // cycle breaking.
    if (isTrue(graph, LayeredOptions::FEEDBACK_EDGES)) {
        config.addBefore(P::p1CycleBreaking, S::PORT_SIDE_PROCESSOR);
    } else {
        config.addBefore(P::p3NodeOrdering, S::PORT_SIDE_PROCESSOR);
    }

    // The presence of the option decides; its value is not looked at.
    if (graph.containsProperty(LabelManagementOptions::LABEL_MANAGER)) config.addAll(labelManagementProcessors());

    if (isTrue(graph, LayeredOptions::INTERACTIVE_LAYOUT) ||
        isTrue(graph, LayeredOptions::GENERATE_POSITION_AND_LAYER_IDS)) {
        config.addAfter(P::p5EdgeRouting, S::CONSTRAINTS_POSTPROCESSOR);
    }

    auto direction = graph.storedValue<Direction>(LayeredOptions::DIRECTION);
    // The two processors go in as a pair, in slots 0 and 9, so that all five phases run between
    // them. Other directions add neither.
    if (direction == Direction::LEFT || direction == Direction::DOWN || direction == Direction::UP) {
        config.addBefore(P::p1CycleBreaking, S::DIRECTION_PREPROCESSOR)
            .addAfter(P::p5EdgeRouting, S::DIRECTION_POSTPROCESSOR);
    }

    if (props.contains(GraphProperties::COMMENTS)) {
        config.addBefore(P::p1CycleBreaking, S::COMMENT_PREPROCESSOR)
            .addBefore(P::p4NodePlacement, S::COMMENT_NODE_MARGIN_CALCULATOR)
            .addAfter(P::p5EdgeRouting, S::COMMENT_POSTPROCESSOR);
    }

    auto promotion = graph.storedValue<NodePromotionStrategy>(LayeredOptions::LAYERING_NODE_PROMOTION_STRATEGY);
    if (promotion && *promotion != NodePromotionStrategy::NONE) {
        config.addBefore(P::p3NodeOrdering, S::NODE_PROMOTION);
    }

    // The three steps sit in slots 0, 2 and 4, so cycle breaking and layering each run between two
    // of them.
    if (props.contains(GraphProperties::PARTITIONS)) {
        config.addBefore(P::p1CycleBreaking, S::PARTITION_PREPROCESSOR)
            .addBefore(P::p2Layering, S::PARTITION_MIDPROCESSOR)
            .addBefore(P::p3NodeOrdering, S::PARTITION_POSTPROCESSOR);
    }

    auto compaction = graph.storedValue<GraphCompactionStrategy>(LayeredOptions::COMPACTION_POST_COMPACTION_STRATEGY);
    // Polyline routing rules compaction out even when a strategy is set.
    if (compaction && *compaction != GraphCompactionStrategy::NONE && edgeRoutingOf(graph) != EdgeRouting::POLYLINE) {
        config.addAfter(P::p5EdgeRouting, S::HORIZONTAL_COMPACTOR);
    }

    if (isTrue(graph, LayeredOptions::HIGH_DEGREE_NODES_TREATMENT)) {
        config.addBefore(P::p3NodeOrdering, S::HIGH_DEGREE_NODE_LAYER_PROCESSOR);
    }

    // In a graph that does not include its children, this option also keeps the greedy switch out;
    // with children included, both can be added.
    if (isTrue(graph, LayeredOptions::CROSSING_MINIMIZATION_SEMI_INTERACTIVE)) {
        config.addBefore(P::p3NodeOrdering, S::SEMI_INTERACTIVE_CROSSMIN_PROCESSOR);
    }

    if (greedySwitchWanted(graph)) {
        // The type has to come from the same option that greedySwitchWanted consulted. Anything
        // but ONE_SIDED, an unset type included, gives the two-sided switch.
        const auto& typeKey = includesChildren(graph)
                                  ? LayeredOptions::CROSSING_MINIMIZATION_GREEDY_SWITCH_HIERARCHICAL_TYPE
                                  : LayeredOptions::CROSSING_MINIMIZATION_GREEDY_SWITCH_TYPE;
        bool oneSided = graph.storedValue<GreedySwitchType>(typeKey) == GreedySwitchType::ONE_SIDED;
        config.addBefore(P::p4NodePlacement, oneSided ? S::ONE_SIDED_GREEDY_SWITCH : S::TWO_SIDED_GREEDY_SWITCH);
    }

    if (holdsCase(graph, LayeredOptions::LAYER_UNZIPPING_STRATEGY, LayerUnzippingStrategy::ALTERNATING)) {
        config.addBefore(P::p4NodePlacement, S::ALTERNATING_LAYER_UNZIPPER);
    }

    // The wrapping cases exclude each other. Multi-edge wrapping needs three processors spread
    // over the run, in slots 4, 6 and 9: breaking points are inserted before node ordering and
    // removed after edge routing.
    if (holdsCase(graph, LayeredOptions::WRAPPING_STRATEGY, WrappingStrategy::SINGLE_EDGE)) {
        config.addBefore(P::p4NodePlacement, S::SINGLE_EDGE_GRAPH_WRAPPER);
    } else if (holdsCase(graph, LayeredOptions::WRAPPING_STRATEGY, WrappingStrategy::MULTI_EDGE)) {
        config.addBefore(P::p3NodeOrdering, S::BREAKING_POINT_INSERTER)
            .addBefore(P::p4NodePlacement, S::BREAKING_POINT_PROCESSOR)
            .addAfter(P::p5EdgeRouting, S::BREAKING_POINT_REMOVER);
    }

    // Unset and NONE are treated alike: no sorting step is added before node ordering.
    auto ordering = graph.storedValue<OrderingStrategy>(LayeredOptions::CONSIDER_MODEL_ORDER_STRATEGY);
    if (ordering && *ordering != OrderingStrategy::NONE) {
        config.addBefore(P::p3NodeOrdering, S::SORT_BY_INPUT_ORDER_OF_MODEL);
    }
}

}  // namespace kavel
