// The intermediate processors a phase (or the graph configurator) asks for,
// by slot. Slot 2k runs before phase k+1 and slot 9 after the last phase.
// The odd slots 1, 3, 5 and 7 exist but are never run: a processor that
// must run after phase k (k below 5) goes into the slot before phase k+1
// (addBefore(next phase)); addAfter is only useful for p5EdgeRouting.
#pragma once

#include <vector>

#include "layout/layered/driver/LayeredPhases.h"
#include "layout/layered/intermediate/IntermediateProcessorStrategy.h"

namespace kavel {

class LayoutProcessorConfiguration {
public:
    using Factory = layered::intermediate::IntermediateProcessorStrategy;
    using Slot = std::vector<Factory>;

    LayoutProcessorConfiguration() = default;
    static LayoutProcessorConfiguration create() { return {}; }
    // A copy of every slot list and of the selected slot.
    static LayoutProcessorConfiguration create(const LayoutProcessorConfiguration& from) { return from; }
    LayoutProcessorConfiguration copy() const { return *this; }

    // Appends the factory to the slot, adding empty slots up to it first.
    // Negative slots do not exist; adding there does nothing.
    LayoutProcessorConfiguration& addProcessor(int slot, Factory factory);
    LayoutProcessorConfiguration& doAdd(int slot, Factory factory) { return addProcessor(slot, factory); }
    // Appends every slot list of the other to the same slot here, keeping
    // order and duplicates; the selected slot stays.
    LayoutProcessorConfiguration& addAll(const LayoutProcessorConfiguration& other);
    // No slots, nothing selected.
    LayoutProcessorConfiguration& clear();
    // Room for this many entries in all, so that adding up to them moves
    // nothing.
    void reserve(std::size_t entries) { entries_.reserve(entries); }
    // The entries of every slot together.
    std::size_t size() const { return entries_.size(); }

    static constexpr int slotOfPhase(LayeredPhases phase) { return 2 * phaseIndex(phase); }
    // A copy of the slot's list; empty for a negative or missing slot.
    Slot processors(int slot) const;
    Slot processorsBefore(LayeredPhases phase) const { return processors(slotOfPhase(phase)); }
    // The slot's list into the given one (replacing what it held), which
    // keeps its buffer.
    void copyProcessors(int slot, Slot& into) const;
    // The length of the slot's list, without a copy; 0 for a negative or
    // missing slot.
    std::size_t processorCount(int slot) const;

    // Select a slot for add().
    LayoutProcessorConfiguration& before(LayeredPhases phase);
    LayoutProcessorConfiguration& after(LayeredPhases phase);
    // Adds to the selected slot; nothing when none is selected.
    LayoutProcessorConfiguration& add(Factory factory);
    // Add to a slot directly and clear the selection, so that a following
    // add() adds nothing until a slot is selected again.
    LayoutProcessorConfiguration& addBefore(LayeredPhases phase, Factory factory);
    LayoutProcessorConfiguration& addAfter(LayeredPhases phase, Factory factory);

    int slotCount() const { return slotCount_; }
    int currentIndex() const { return currentIndex_; }

    friend bool operator==(const LayoutProcessorConfiguration&, const LayoutProcessorConfiguration&) = default;

private:
    struct Entry {
        int slot;
        Factory factory;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    // Every slot's list in one array, ordered by slot (each slot's entries in
    // the order added): every graph of a nesting assembles its own list from
    // several of these, and one array per slot cost an allocation each.
    std::vector<Entry> entries_;
    int slotCount_ = 0;
    int currentIndex_ = -1;
};

}  // namespace kavel
