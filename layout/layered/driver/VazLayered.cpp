#include "layout/layered/driver/VazLayered.h"
#include "layout/core/Cancellation.h"

#include <algorithm>
#include <string>

#include "base/NumberText.h"
#include "layout/engine/VazUtil.h"
#include "layout/layered/graph/GraphMarks.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel {

using layered::options::CrossingMinimizationStrategy;
using layered::options::GraphProperties;
using layered::options::GreedySwitchType;
using layered::options::InternalProperties;
using layered::options::LayeredOptions;

namespace {

const ProcessorList* processorsOf(const LGraph& graph) {
    return graph.typedObjectValue<ProcessorList>(InternalProperties::PROCESSORS);
}

// Runs one entry under its own share of the monitor. A processor that reports
// no progress leaves its monitor unstarted; it is closed here, so that its
// share counts as done and the monitor does not stay open beside the others
// (one per level of a deep nesting, with finished ones let go).
void runStep(const AnyGraphProcessor& entry, LGraph& graph, IVazProgressMonitor& monitor) {
    IVazProgressMonitor* sub = monitor.subTask(1);
    if (!sub) return;
    entry.process(graph, *sub);
    static const std::string untouched = "Layout step";
    // A started or finished monitor refuses to start again.
    if (sub != &monitor && !sub->isActive() && sub->begin(untouched, 1)) sub->done();
}

}  // namespace

void VazLayered::runLayout(LGraph& graph, IVazProgressMonitor* given) {
    BasicProgressMonitor own;
    IVazProgressMonitor& monitor = given ? *given : own;
    monitor.begin("Layered layout", 1);

    graphConfigurator.configureForLayout(graph);
    std::vector<LGraph*> components = componentsProcessor.split(graph);

    if (components.size() == 1) {
        layoutComponent(*components.front(), monitor, true);
    } else if (components.size() > 1) {
        const float work = 1.0f / static_cast<float>(components.size());
        for (LGraph* component : components) {
            // A cancelled run stops here: nothing is packed, and the caller
            // leaves the input graph as it was.
            if (monitor.isCanceled()) return;
            if (IVazProgressMonitor* sub = monitor.subTask(work)) layoutComponent(*component, *sub);
        }
    }

    componentsProcessor.combine(components, graph);
    finishGraphSize(graph);
    monitor.done();
}

void VazLayered::layoutComponent(LGraph& graph, IVazProgressMonitor& monitor, bool releaseAfterUse) {
    const bool wasRunning = monitor.isActive();
    if (!wasRunning) monitor.begin("Component Layout", 1);

    const ProcessorList* list = processorsOf(graph);
    if (!list) {
        if (!wasRunning) monitor.done();
        return;
    }
    // Keep the list alive even if a processor replaces the property.
    Ref<ProcessorList> keep(const_cast<ProcessorList*>(list));
    const auto& entries = list->entries;

    if (monitor.recordsLogs()) {
        monitor.log("VAZ Layered uses the following " + base::formatInteger(static_cast<std::int64_t>(entries.size())) +
                    " modules:");
        for (std::size_t j = 0; j < entries.size(); ++j) {
            std::string index = base::formatInteger(static_cast<std::int64_t>(j));
            if (j <= 9) index = "0" + index;
            monitor.log("   Slot " + index + ": AnyGraphProcessor");
        }
    }

    const float work = entries.empty() ? 0.0f : 1.0f / static_cast<float>(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        checkCancellation();
        if (monitor.isCanceled()) return;
        if (IVazProgressMonitor* sub = monitor.subTask(work)) entries[i].process(graph, *sub);
        // A processor done with the only graph it serves lets go of what it
        // keeps (the crossing minimiser's holders, say) now, not with the
        // graph. Components share one list, which stays.
        if (releaseAfterUse) keep->entries[i].processor = nullptr;
    }

    // The nodes leave their layers: packing and size finishing work on
    // layerless nodes.
    for (Layer* layer : graph.layers()) {
        for (LNode* node : layer->nodes()) {
            graph.layerlessNodes().push_back(node);
            node->setLayerWithoutListing(nullptr);
        }
    }
    graph.layers().clear();

    if (!wasRunning) monitor.done();
}

void VazLayered::finishGraphSize(LGraph& graph) {
    KVector calculated = graph.getActualSize();
    KVector adjusted = calculated;
    auto constraints = graph.storedValue<SizeConstraintSet>(LayeredOptions::NODE_SIZE_CONSTRAINTS);
    if (constraints && constraints->contains(SizeConstraint::minimumSize)) {
        KVector* storedMinimum = graph.propertyPointer(LayeredOptions::NODE_SIZE_MINIMUM);
        KVector fresh;
        if (!storedMinimum) {
            if (auto read = graph.storedValue<KVector>(LayeredOptions::NODE_SIZE_MINIMUM)) fresh = *read;
        }
        KVector& minimum = storedMinimum ? *storedMinimum : fresh;
        auto sizeOptions = graph.storedValue<SizeOptionsSet>(LayeredOptions::NODE_SIZE_OPTIONS);
        if (sizeOptions && sizeOptions->contains(SizeOptions::defaultMinimumSize)) {
            if (minimum.x <= 0) minimum.x = 20;
            if (minimum.y <= 0) minimum.y = 20;
        }
        adjusted.x = calculated.x <= minimum.x ? minimum.x : calculated.x;
        adjusted.y = calculated.y <= minimum.y ? minimum.y : calculated.y;
    }
    if (graph.storedValue<bool>(LayeredOptions::NODE_SIZE_FIXED_GRAPH_SIZE) == true) return;
    applyGraphSize(graph, calculated, adjusted);
}

void VazLayered::applyGraphSize(LGraph& graph, KVector oldSize, KVector newSize) {
    ContentAlignmentSet alignment =
        graph.storedValue<ContentAlignmentSet>(LayeredOptions::CONTENT_ALIGNMENT).value_or(ContentAlignmentSet{});
    graph.offset().add(VazUtil::alignmentShift(alignment, newSize, oldSize));
    auto properties = graph.typedValue(InternalProperties::GRAPH_PROPERTIES);
    if (properties && properties->contains(GraphProperties::EXTERNAL_PORTS) &&
        (newSize.x > oldSize.x || newSize.y > oldSize.y)) {
        for (LNode* node : graph.layerlessNodes()) {
            if (node->getType() != NodeType::externalPort) continue;
            auto side = node->storedValue<PortSide>(InternalProperties::EXT_PORT_SIDE);
            if (side == PortSide::EAST) {
                node->position().x += newSize.x - oldSize.x;
            } else if (side == PortSide::SOUTH) {
                node->position().y += newSize.y - oldSize.y;
            }
        }
    }
    const LPadding& padding = graph.padding();
    graph.size().x = newSize.x - padding.left - padding.right;
    graph.size().y = newSize.y - padding.top - padding.bottom;
}

void VazLayered::runCompoundLayout(LGraph& graph, IVazProgressMonitor* given) {
    BasicProgressMonitor own;
    IVazProgressMonitor& monitor = given ? *given : own;
    monitor.begin("Layered layout", 2);
    if (IVazProgressMonitor* sub = monitor.subTask(1)) compoundGraphPreprocessor.process(graph, *sub);
    if (IVazProgressMonitor* sub = monitor.subTask(1)) layoutAllLevels(graph, *sub);
    if (IVazProgressMonitor* sub = monitor.subTask(1)) compoundGraphPostprocessor.process(graph, *sub);
    monitor.done();
}

std::vector<LGraph*> VazLayered::collectNestedGraphs(LGraph& top) {
    std::vector<LGraph*> found{&top};
    std::vector<LGraph*> pending{&top};
    // Each graph is expanded once, so a nesting that loops back on itself
    // ends instead of growing forever.
    GraphMarks seen(top);
    while (!pending.empty()) {
        LGraph* graph = pending.back();
        pending.pop_back();
        for (LNode* node : graph->layerlessNodes()) {
            LGraph* nested = node->getNestedGraph();
            if (!nested || !seen.mark(*nested)) continue;
            found.push_back(nested);
            pending.push_back(nested);
        }
    }
    std::reverse(found.begin(), found.end());
    return found;
}

void VazLayered::unifyHierarchyOptions(LGraph& top, const std::vector<LGraph*>& graphs) {
    const auto& strategyKey = LayeredOptions::CROSSING_MINIMIZATION_STRATEGY;
    auto rootStrategy = top.storedValue<CrossingMinimizationStrategy>(strategyKey);
    for (const LGraph* graph : graphs) {
        if (graph->storedValue<CrossingMinimizationStrategy>(strategyKey) != rootStrategy) return;
    }
    const auto& typeKey = LayeredOptions::CROSSING_MINIMIZATION_GREEDY_SWITCH_HIERARCHICAL_TYPE;
    auto rootType = top.storedValue<GreedySwitchType>(typeKey);
    for (LGraph* graph : graphs) graph->storeProperty(typeKey, rootType);
}

bool VazLayered::isTopLevel(const LGraph& graph) {
    return graph.parentNode() == nullptr;
}

void VazLayered::layoutAllLevels(LGraph& top, IVazProgressMonitor& monitor) {
    std::vector<LGraph*> graphs = collectNestedGraphs(top);
    unifyHierarchyOptions(top, graphs);

    struct Run {
        LGraph* graph;
        Ref<ProcessorList> list;
        // Read once: the passes visit every level again, and its graph is
        // far away in memory by then.
        bool topLevel = false;
        // The last run of the levels that share its list: only it lets the
        // entries' processors go.
        bool releases = true;
        std::size_t next = 0;
        std::size_t size() const { return list ? list->entries.size() : 0; }
    };
    std::vector<Run> runs;
    runs.reserve(graphs.size());
    float totalWork = 0;
    {
        // No list outlives the configuration of this layout's levels, also
        // when a level's configuration throws.
        struct EndLevels {
            GraphConfigurator& configurator;
            ~EndLevels() { configurator.endLevels(); }
        } endLevels{graphConfigurator};
        // Every nested graph is configured here itself, and configuring
        // changes no port constraints: each graph notes only its own nodes'.
        for (LGraph* graph : graphs) {
            graphConfigurator.configureLevel(*graph);
            Ref<ProcessorList> list(const_cast<ProcessorList*>(processorsOf(*graph)));
            // A level shares only the list of the level configured just before
            // it, so the runs of one list stand side by side.
            if (!runs.empty() && list && runs.back().list == list) runs.back().releases = false;
            runs.push_back({graph, list, isTopLevel(*graph)});
            totalWork += static_cast<float>(runs.back().size());
        }
    }
    monitor.begin("Recursive hierarchical layout", totalWork);

    const Run* controlling = nullptr;
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
        if (it->topLevel) {
            controlling = &*it;
            break;
        }
    }
    // Every pass advances the controlling run by at least one entry, so the
    // passes end. The runs of one list stop at the same hierarchy-aware
    // entries, so in each pass they pass the same entries, the last of them
    // last.
    while (controlling && controlling->next < controlling->size()) {
        for (Run& run : runs) {
            const bool topLevel = run.topLevel;
            while (run.next < run.size()) {
                checkCancellation();
                AnyGraphProcessor& entry = run.list->entries[run.next];
                if (!entry.isHierarchyAware) {
                    runStep(entry, *run.graph, monitor);
                    // Done with this level (and every level of its list):
                    // what the processor keeps goes now.
                    if (run.releases) entry.processor = nullptr;
                    ++run.next;
                    continue;
                }
                // The top level's run covers every nested graph.
                if (topLevel) runStep(entry, *run.graph, monitor);
                if (run.releases) entry.processor = nullptr;
                ++run.next;
                break;
            }
        }
    }
    monitor.done();
}

VazLayered::TestExecutionState VazLayered::beginSteppedRun(LGraph& graph) {
    TestExecutionState state;
    graphConfigurator.configureForLayout(graph);
    state.graphs = componentsProcessor.split(graph);
    return state;
}

bool VazLayered::steppedRunFinished(const TestExecutionState& state) {
    if (state.graphs.empty()) return true;
    const ProcessorList* list = processorsOf(*state.graphs.front());
    return !list || state.step >= static_cast<int>(list->entries.size());
}

std::vector<AnyGraphProcessor> VazLayered::steppedRunProcessors(const TestExecutionState& state) {
    if (state.graphs.empty()) return {};
    const ProcessorList* list = processorsOf(*state.graphs.front());
    return list ? list->entries : std::vector<AnyGraphProcessor>{};
}

void VazLayered::runNextStep(TestExecutionState& state) {
    if (steppedRunFinished(state) || state.step < 0) return;
    AnyGraphProcessor entry = processorsOf(*state.graphs.front())->entries[static_cast<std::size_t>(state.step)];
    runStepOnGraphs(entry, state.graphs);
    ++state.step;
}

void VazLayered::runStepOnGraphs(const AnyGraphProcessor& processor, const std::vector<LGraph*>& graphs) {
    for (LGraph* graph : graphs) {
        BasicProgressMonitor monitor;
        processor.process(*graph, monitor);
    }
}

}  // namespace kavel
