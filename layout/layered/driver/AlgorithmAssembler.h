// Turns the configured phase factories and processor configurations into
// the one ordered list the driver runs: slot 0, phase 1, slot 2, phase 2,
// slot 4, phase 3, slot 6, phase 4, slot 8, phase 5, slot 9. Within a slot
// processors run by ordinal (a stable sort: duplicates stay, in order).
// Every assembly makes new phase and processor objects, except that the
// levels of one compound layout may share one list (assembleForLevel).
#pragma once

#include <array>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "layout/core/Value.h"
#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel {

// Orders processor factories by ordinal.
class EnumBasedFactory {
public:
    static int ordinalOf(LayoutProcessorConfiguration::Factory factory) {
        return layered::intermediate::ordinal(factory);
    }
    // +1, -1 or 0 as the first ordinal is greater, smaller or equal.
    static int compare(LayoutProcessorConfiguration::Factory a, LayoutProcessorConfiguration::Factory b);
};

// One phase of an assembly: its object, the name of the case it came from,
// and whether it runs once for a whole hierarchy (when that is known).
struct AssembledPhase {
    bool present = false;
    Ref<Object> object;
    std::string_view origin;
    std::optional<bool> aware;
};

class AlgorithmAssembler {
public:
    // The assembler of the layered algorithm's five phases.
    static AlgorithmAssembler initForLayeredPhases() { return AlgorithmAssembler(); }
    AlgorithmAssembler();

    // Neither setting takes part in the assembly; they are kept as set.
    bool enableCaching = true;
    bool failOnMissingPhase = true;
    int numberOfPhases = kLayeredPhaseCount;
    LayoutProcessorConfiguration additionalProcessors;
    // The factory value of each phase index, when set. A value is a case of
    // a phase strategy enumeration (or EdgeRouterFactory), an
    // ILayoutPhaseFactory object, or anything else, which then stands for
    // the phase itself (a processor object runs; any other value gives the
    // no-op entry).
    std::vector<std::optional<Value>> phaseFactoryList;

    AlgorithmAssembler& withCaching(bool on);
    AlgorithmAssembler& withFailOnMissingPhase(bool on);

    // Forgets the phases and the additional processors.
    AlgorithmAssembler& clear();
    AlgorithmAssembler& reset() { return clear(); }
    AlgorithmAssembler& setPhaseFactory(int phaseIndex, Value factory);
    AlgorithmAssembler& setPhase(LayeredPhases phase, Value factory) {
        return setPhaseFactory(phaseIndex(phase), std::move(factory));
    }
    AlgorithmAssembler& addProcessorConfiguration(const LayoutProcessorConfiguration& configuration);
    // The phases that have a factory value.
    std::set<LayeredPhases> configuredPhases() const;

    // The ordered list for the graph. Changes nothing in the assembler.
    std::vector<AnyGraphProcessor> assemble(const LGraph& graph) const;
    std::vector<AnyGraphProcessor> build(const LGraph& graph) const { return assemble(graph); }

    // The list for one level of a compound layout, whose levels are assembled
    // one after another: a level whose phases are the same strategy cases as
    // the level assembled just before it, and whose phases and options ask
    // for the same processors in the same slots, gets that level's list
    // itself (the same entries, the same objects); any other level gets a
    // new one. The driver runs the levels one step after another, never two
    // at once, and every processor starts its work afresh on each graph it
    // is given, as it does for the components of one split. Call
    // forgetLevels() when the layout ends: no list outlives its layout.
    Ref<ProcessorList> assembleForLevel(const LGraph& graph);
    void forgetLevels();

    // The phase object of a factory value: a new phase for a factory, the
    // value's own object otherwise (null when it holds none).
    static Ref<Object> makePhase(const Value& factory);
    // Appends one slot's entries to the list.
    static void appendSlot(std::vector<AnyGraphProcessor>& list,
                           std::vector<LayoutProcessorConfiguration::Factory> factories);

private:
    using Phases = std::array<AssembledPhase, kLayeredPhaseCount>;
    // The phases' objects, made from the factory values.
    Phases makePhases() const;
    // What the phases ask for, then the additional processors, into the
    // given configuration (replacing what it held).
    void collect(const Phases& phases, const LGraph& graph, LayoutProcessorConfiguration& collected) const;
    static std::vector<AnyGraphProcessor> listOf(const Phases& phases, const LayoutProcessorConfiguration& collected);
    // Whether every phase is a strategy case and the same as the last level's.
    bool samePhasesAsLastLevel() const;

    // The level assembled last in the running compound layout.
    struct Level {
        std::vector<std::optional<Value>> factories;
        Phases phases;
        LayoutProcessorConfiguration collected;
        Ref<ProcessorList> list;
    };
    std::optional<Level> lastLevel_;
    LayoutProcessorConfiguration spareCollected_;

    // appendSlot, sorting the given list in place.
    static void appendSorted(std::vector<AnyGraphProcessor>& list,
                             std::vector<LayoutProcessorConfiguration::Factory>& factories);
};

}  // namespace kavel
