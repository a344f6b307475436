#include "layout/layered/driver/LayoutProcessorConfiguration.h"

#include <algorithm>
#include <iterator>

namespace kavel {

std::optional<LayeredPhases> layeredPhaseOf(int index) {
    if (index < 0 || index >= kLayeredPhaseCount) return std::nullopt;
    return static_cast<LayeredPhases>(index);
}

LayoutProcessorConfiguration& LayoutProcessorConfiguration::addProcessor(int slot, Factory factory) {
    if (slot < 0) return *this;
    slotCount_ = std::max(slotCount_, slot + 1);
    // After the slot's last entry: slots are mostly filled in order, so the
    // place is nearly always the end.
    auto at = entries_.end();
    while (at != entries_.begin() && std::prev(at)->slot > slot) --at;
    entries_.insert(at, Entry{slot, factory});
    return *this;
}

LayoutProcessorConfiguration& LayoutProcessorConfiguration::addAll(const LayoutProcessorConfiguration& other) {
    slotCount_ = std::max(slotCount_, other.slotCount_);
    if (&other == this) {
        const std::vector<Entry> copy = entries_;
        for (const Entry& entry : copy) addProcessor(entry.slot, entry.factory);
        return *this;
    }
    // Room at least doubles: an assembly adds every phase's configuration in
    // turn, and room for exactly one more list each time moved the entries
    // once per phase.
    const std::size_t needed = entries_.size() + other.entries_.size();
    if (needed > entries_.capacity()) entries_.reserve(std::max(needed, 2 * entries_.capacity()));
    // Each goes after the last of its slot, so the other's entries follow
    // this one's in every slot, in their own order.
    for (const Entry& entry : other.entries_) addProcessor(entry.slot, entry.factory);
    return *this;
}

LayoutProcessorConfiguration& LayoutProcessorConfiguration::clear() {
    entries_.clear();
    slotCount_ = 0;
    currentIndex_ = -1;
    return *this;
}

LayoutProcessorConfiguration::Slot LayoutProcessorConfiguration::processors(int slot) const {
    Slot list;
    if (slot < 0 || slot >= slotCount()) return list;
    list.reserve(processorCount(slot));
    for (const Entry& entry : entries_) {
        if (entry.slot == slot) list.push_back(entry.factory);
    }
    return list;
}

void LayoutProcessorConfiguration::copyProcessors(int slot, Slot& into) const {
    into.clear();
    for (const Entry& entry : entries_) {
        if (entry.slot == slot) into.push_back(entry.factory);
    }
}

std::size_t LayoutProcessorConfiguration::processorCount(int slot) const {
    if (slot < 0 || slot >= slotCount()) return 0;
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [slot](const Entry& entry) { return entry.slot == slot; }));
}

LayoutProcessorConfiguration& LayoutProcessorConfiguration::before(LayeredPhases phase) {
    currentIndex_ = slotOfPhase(phase);
    return *this;
}

LayoutProcessorConfiguration& LayoutProcessorConfiguration::after(LayeredPhases phase) {
    currentIndex_ = slotOfPhase(phase) + 1;
    return *this;
}

LayoutProcessorConfiguration& LayoutProcessorConfiguration::add(Factory factory) {
    if (currentIndex_ < 0) return *this;
    return addProcessor(currentIndex_, factory);
}

LayoutProcessorConfiguration& LayoutProcessorConfiguration::addBefore(LayeredPhases phase, Factory factory) {
    currentIndex_ = -1;
    return addProcessor(slotOfPhase(phase), factory);
}

LayoutProcessorConfiguration& LayoutProcessorConfiguration::addAfter(LayeredPhases phase, Factory factory) {
    currentIndex_ = -1;
    return addProcessor(slotOfPhase(phase) + 1, factory);
}

}  // namespace kavel
