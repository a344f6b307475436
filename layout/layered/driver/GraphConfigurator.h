// Turns a layered graph's options into its algorithm: corrects a few
// options, gives the graph its generator and spacing table, chooses the
// five phases and the intermediate processors the options ask for, and
// stores the assembled list under the internal property "processors".
//
// One configurator belongs to one driver; its assembler is refilled for
// every graph, so it must not configure two graphs at the same time.
#pragma once

#include "layout/engine/CoreEnums.h"
#include "layout/layered/driver/AlgorithmAssembler.h"

namespace kavel {

class GraphConfigurator {
public:
    AlgorithmAssembler algorithmAssembler = AlgorithmAssembler::initForLayeredPhases();

    static constexpr double minimumEdgeSpacing = 2.0;
    // Run for every graph: node sizes and margins before node placement,
    // layer sizes before edge routing, end labels sorted at the end.
    static const LayoutProcessorConfiguration& baselineProcessors();
    static const LayoutProcessorConfiguration& labelManagementProcessors();
    static const LayoutProcessorConfiguration& hierarchyProcessors();

    // With `nestedConfiguredApart` the graph's own nodes have their port
    // constraints noted, not those of its nested graphs: a compound layout
    // configures every nested graph itself, and noting each level's whole
    // subtree again would cost the square of the nesting depth.
    void configureForLayout(LGraph& graph, bool nestedConfiguredApart = false);
    // Configures one level of a compound layout, whose levels are configured
    // one after another (each graph itself, as configureForLayout with
    // nestedConfiguredApart): a level that asks for the same list as the one
    // configured before it shares that list. endLevels() once every level is
    // configured.
    void configureLevel(LGraph& graph);
    void endLevels() { algorithmAssembler.forgetLevels(); }

    static void normaliseGraphOptions(LGraph& graph, bool nestedConfiguredApart = false);
    // Notes every node's port constraints (nested graphs included, unless
    // `nested` is false) before any processor changes them.
    static void recordOriginalPortConstraints(LGraph& graph, bool nested = true);
    static EdgeRouting edgeRoutingOf(const LGraph& graph);
    static bool includesChildren(const LGraph& graph);
    static bool greedySwitchWanted(const LGraph& graph);
    // The processors that options and graph properties ask for.
    static LayoutProcessorConfiguration optionProcessors(const LGraph& graph);
    // The factory value for a phase: the option's strategy (a case, or text
    // naming one), a phase factory object given in its place, or the default
    // when the option is unset or names nothing.
    static Value phaseFactoryOf(const LGraph& graph, LayeredPhases phase);

private:
    // Normalises the graph's options and fills the assembler for it.
    void prepareAssembly(LGraph& graph, bool nestedConfiguredApart);
    // Adds the processors that options and graph properties ask for to the
    // configuration (the baseline first).
    static void addOptionProcessors(const LGraph& graph, LayoutProcessorConfiguration& config);
};

}  // namespace kavel
