// The layered driver: runs a configured graph's processor list. The flat
// layout lays out each connected component and packs them again; the
// compound layout lays out a whole tree of nested graphs in one run,
// interleaving the levels so that a processor that handles the hierarchy at
// once runs exactly once, on the top-level graph.
#pragma once

#include <vector>

#include "layout/core/KVector.h"
#include "layout/core/ProgressMonitor.h"
#include "layout/layered/components/ComponentsProcessor.h"
#include "layout/layered/driver/GraphConfigurator.h"
#include "layout/layered/hierarchy/CompoundGraphPostprocessor.h"
#include "layout/layered/hierarchy/CompoundGraphPreprocessor.h"

namespace kavel {

class VazLayered {
public:
    GraphConfigurator graphConfigurator;
    layered::components::ComponentsProcessor componentsProcessor;
    CompoundGraphPreprocessor compoundGraphPreprocessor;
    CompoundGraphPostprocessor compoundGraphPostprocessor;

    // A run that a caller advances one list entry at a time.
    struct TestExecutionState {
        std::vector<LGraph*> graphs;
        int step = 0;
    };

    // Without a monitor the run reports to a monitor of its own.
    void runLayout(LGraph& graph, IVazProgressMonitor* monitor = nullptr);
    void runCompoundLayout(LGraph& graph, IVazProgressMonitor* monitor = nullptr);

    // Runs the graph's processor list, then takes every node out of its layer.
    // With releaseAfterUse each processor lets go of what it keeps once it
    // ran: for a list that no other graph runs.
    void layoutComponent(LGraph& graph, IVazProgressMonitor& monitor, bool releaseAfterUse = false);
    void layoutAllLevels(LGraph& top, IVazProgressMonitor& monitor);
    // Every graph of the hierarchy, each after the graphs nested in it; the
    // top-level graph last.
    static std::vector<LGraph*> collectNestedGraphs(LGraph& top);
    // Gives every graph the top level's hierarchical greedy-switch type, when
    // all of them use the same crossing-minimisation strategy.
    static void unifyHierarchyOptions(LGraph& top, const std::vector<LGraph*>& graphs);
    static bool isTopLevel(const LGraph& graph);

    static void finishGraphSize(LGraph& graph);
    static void applyGraphSize(LGraph& graph, KVector oldSize, KVector newSize);

    TestExecutionState beginSteppedRun(LGraph& graph);
    static bool steppedRunFinished(const TestExecutionState& state);
    static std::vector<AnyGraphProcessor> steppedRunProcessors(const TestExecutionState& state);
    static void runNextStep(TestExecutionState& state);
    static void runStepOnGraphs(const AnyGraphProcessor& processor, const std::vector<LGraph*>& graphs);
};

}  // namespace kavel
