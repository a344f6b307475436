#include "layout/layered/driver/LayoutProcessorConfiguration.h"

namespace kavel {

std::optional<LayeredPhases> layeredPhaseOf(int index) {
    if (index < 0 || index >= kLayeredPhaseCount) return std::nullopt;
    return static_cast<LayeredPhases>(index);
}

LayoutProcessorConfiguration& LayoutProcessorConfiguration::addProcessor(int slot, Factory factory) {
    if (slot < 0) return *this;
    if (slot >= slotCount()) processorLists_.resize(static_cast<std::size_t>(slot) + 1);
    processorLists_[static_cast<std::size_t>(slot)].push_back(factory);
    return *this;
}

LayoutProcessorConfiguration& LayoutProcessorConfiguration::addAll(const LayoutProcessorConfiguration& other) {
    if (other.slotCount() > slotCount()) processorLists_.resize(other.processorLists_.size());
    for (std::size_t slot = 0; slot < other.processorLists_.size(); ++slot) {
        const Slot& source = other.processorLists_[slot];
        processorLists_[slot].insert(processorLists_[slot].end(), source.begin(), source.end());
    }
    return *this;
}

LayoutProcessorConfiguration& LayoutProcessorConfiguration::clear() {
    processorLists_.clear();
    currentIndex_ = -1;
    return *this;
}

LayoutProcessorConfiguration::Slot LayoutProcessorConfiguration::processors(int slot) const {
    if (slot < 0 || slot >= slotCount()) return {};
    return processorLists_[static_cast<std::size_t>(slot)];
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
