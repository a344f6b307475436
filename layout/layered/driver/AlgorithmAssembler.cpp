#include "layout/layered/driver/AlgorithmAssembler.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

#include "layout/layered/driver/PhaseFactories.h"

namespace kavel {

namespace {

using layered::intermediate::IntermediateProcessorStrategy;
using layered::options::CrossingMinimizationStrategy;
using layered::options::CycleBreakingStrategy;
using layered::options::LayeringStrategy;
using layered::options::NodePlacementStrategy;
using layered::p5edges::EdgeRouterFactory;

// Whether the objects of a strategy enumeration's cases run once for a whole
// hierarchy. That is a fact of each case's class, so it is asked once per
// case, of the first object of the case that the process makes: a
// cross-cast walks the class tree, which cost more than making the entry.
// Making one object of every case up front instead put the code of every
// phase and processor class into the first layout of a process.
// Each entry is set once, from unknown to its one answer, and never changes
// after; threads that ask at once cast alike, and one of them sets it.
class HierarchyAwareness {
public:
    // Room for every case of the largest enumeration asked.
    static constexpr std::size_t kCases = 64;

    bool of(std::size_t index, const Object& made) {
        std::atomic<std::uint8_t>& entry = known_[index];
        std::uint8_t known = entry.load(std::memory_order_relaxed);
        if (known == kUnknown) {
            const std::uint8_t answer = dynamic_cast<const IHierarchyAwareLayoutProcessor*>(&made) ? kAware : kUnaware;
            // Set once: a thread that lost the race reads the same answer.
            if (entry.compare_exchange_strong(known, answer, std::memory_order_relaxed)) known = answer;
        }
        return known == kAware;
    }

private:
    static constexpr std::uint8_t kUnknown = 0;
    static constexpr std::uint8_t kUnaware = 1;
    static constexpr std::uint8_t kAware = 2;
    std::array<std::atomic<std::uint8_t>, kCases> known_{};
};

// Unknown for a case outside the enumeration.
template <class E>
std::optional<bool> phaseHierarchyAware(E strategy, const ILayoutPhase& phase) {
    static HierarchyAwareness known;
    const auto index = static_cast<std::size_t>(strategy);
    if (index >= static_cast<std::size_t>(EnumTraits<E>::info().count()) || index >= HierarchyAwareness::kCases)
        return std::nullopt;
    return known.of(index, phase);
}

// A new phase from a strategy case (with the case's name and whether it is
// hierarchy-aware), or nothing when the value is no strategy case.
template <class E>
bool tryStrategy(const Value& value, Ref<ILayoutPhase>& phase, std::string_view& origin, std::optional<bool>& aware) {
    if (value.kind() != ValueKind::Enum || value.enumType() != &EnumTraits<E>::info()) return false;
    E strategy = static_cast<E>(value.enumOrdinal());
    phase = layered::create(strategy);
    origin = enumName(strategy);
    if (phase) aware = phaseHierarchyAware(strategy, *phase);
    return true;
}

// `aware` is set when the phase is known to be a processor, hierarchy-aware
// or not, without asking its class.
Ref<Object> makePhaseNamed(const Value& factory, std::string_view& origin, std::optional<bool>& aware) {
    Ref<ILayoutPhase> phase;
    origin = {};
    aware.reset();
    if (tryStrategy<CycleBreakingStrategy>(factory, phase, origin, aware) ||
        tryStrategy<LayeringStrategy>(factory, phase, origin, aware) ||
        tryStrategy<CrossingMinimizationStrategy>(factory, phase, origin, aware) ||
        tryStrategy<NodePlacementStrategy>(factory, phase, origin, aware) ||
        tryStrategy<EdgeRouterFactory>(factory, phase, origin, aware)) {
        return Ref<Object>(phase);
    }
    Object* object = factory.kind() == ValueKind::Text ? nullptr : factory.objectValue();
    if (auto* phaseFactory = dynamic_cast<ILayoutPhaseFactory*>(object))
        return Ref<Object>(phaseFactory->createPhase());
    // Any other object stands for the phase itself, and so does a value
    // without one (which then gives the no-op entry).
    if (object && factory.kind() != ValueKind::Pointer) return Ref<Object>(object);
    return {};
}

// Whether the processor of an intermediate strategy runs once for a whole
// hierarchy (see HierarchyAwareness).
bool madeHierarchyAware(IntermediateProcessorStrategy strategy, const ILayoutProcessor& made) {
    static_assert(layered::intermediate::kIntermediateProcessorCount <= HierarchyAwareness::kCases);
    static HierarchyAwareness known;
    return known.of(static_cast<std::size_t>(layered::intermediate::ordinal(strategy)), made);
}

}  // namespace

int EnumBasedFactory::compare(LayoutProcessorConfiguration::Factory a, LayoutProcessorConfiguration::Factory b) {
    int oa = ordinalOf(a);
    int ob = ordinalOf(b);
    return oa > ob ? 1 : (oa < ob ? -1 : 0);
}

AlgorithmAssembler::AlgorithmAssembler() : phaseFactoryList(static_cast<std::size_t>(kLayeredPhaseCount)) {}

AlgorithmAssembler& AlgorithmAssembler::withCaching(bool on) {
    enableCaching = on;
    return *this;
}

AlgorithmAssembler& AlgorithmAssembler::withFailOnMissingPhase(bool on) {
    failOnMissingPhase = on;
    return *this;
}

AlgorithmAssembler& AlgorithmAssembler::clear() {
    phaseFactoryList.assign(static_cast<std::size_t>(numberOfPhases), std::nullopt);
    additionalProcessors.clear();
    return *this;
}

AlgorithmAssembler& AlgorithmAssembler::setPhaseFactory(int index, Value factory) {
    if (!layeredPhaseOf(index)) return *this;
    if (phaseFactoryList.size() <= static_cast<std::size_t>(index)) {
        phaseFactoryList.resize(static_cast<std::size_t>(index) + 1);
    }
    phaseFactoryList[static_cast<std::size_t>(index)] = std::move(factory);
    return *this;
}

std::set<LayeredPhases> AlgorithmAssembler::configuredPhases() const {
    std::set<LayeredPhases> phases;
    for (std::size_t i = 0; i < phaseFactoryList.size(); ++i) {
        auto phase = layeredPhaseOf(static_cast<int>(i));
        if (phase && phaseFactoryList[i]) phases.insert(*phase);
    }
    return phases;
}

AlgorithmAssembler& AlgorithmAssembler::addProcessorConfiguration(const LayoutProcessorConfiguration& configuration) {
    additionalProcessors.addAll(configuration);
    return *this;
}

Ref<Object> AlgorithmAssembler::makePhase(const Value& factory) {
    std::string_view origin;
    std::optional<bool> aware;
    return makePhaseNamed(factory, origin, aware);
}

void AlgorithmAssembler::appendSlot(std::vector<AnyGraphProcessor>& list,
                                    std::vector<LayoutProcessorConfiguration::Factory> factories) {
    appendSorted(list, factories);
}

void AlgorithmAssembler::appendSorted(std::vector<AnyGraphProcessor>& list,
                                      std::vector<LayoutProcessorConfiguration::Factory>& factories) {
    // A stable insertion sort: a slot holds a handful of entries, and a stable
    // sort from the library asks for a buffer every time (every slot of every
    // graph of a nesting).
    for (std::size_t i = 1; i < factories.size(); ++i) {
        const auto factory = factories[i];
        std::size_t j = i;
        for (; j > 0 && EnumBasedFactory::compare(factory, factories[j - 1]) < 0; --j) factories[j] = factories[j - 1];
        factories[j] = factory;
    }
    for (auto factory : factories) {
        Ref<ILayoutProcessor> processor = layered::create(factory);
        const bool aware = processor && madeHierarchyAware(factory, *processor);
        AnyGraphProcessor entry = AnyGraphProcessor::lgraph(std::move(processor), aware);
        entry.origin = enumName(factory);
        list.push_back(std::move(entry));
    }
}

AlgorithmAssembler::Phases AlgorithmAssembler::makePhases() const {
    Phases phases;
    for (int c = 0; c < kLayeredPhaseCount; ++c) {
        if (static_cast<std::size_t>(c) >= phaseFactoryList.size() || !phaseFactoryList[c]) continue;
        phases[c].present = true;
        phases[c].object = makePhaseNamed(*phaseFactoryList[c], phases[c].origin, phases[c].aware);
    }
    return phases;
}

void AlgorithmAssembler::collect(const Phases& phases, const LGraph& graph,
                                 LayoutProcessorConfiguration& collected) const {
    // Every configured phase contributes the processors it needs, whatever
    // its implementation: a cycle breaker's reversed edges are always
    // restored, for instance.
    // Asked first and joined in the same order after: the joined list is
    // sized once instead of growing with each phase's share.
    std::array<std::optional<LayoutProcessorConfiguration>, kLayeredPhaseCount> required;
    std::size_t entries = additionalProcessors.size();
    for (int c = 0; c < kLayeredPhaseCount; ++c) {
        auto* layoutPhase = phases[c].aware ? static_cast<ILayoutPhase*>(phases[c].object.get())
                                            : dynamic_cast<ILayoutPhase*>(phases[c].object.get());
        if (!layoutPhase) continue;
        required[c] = layoutPhase->getLayoutProcessorConfiguration(graph);
        if (required[c]) entries += required[c]->size();
    }
    collected.clear();
    collected.reserve(entries);
    for (const auto& each : required) {
        if (each) collected.addAll(*each);
    }
    collected.addAll(additionalProcessors);
}

std::vector<AnyGraphProcessor> AlgorithmAssembler::listOf(const Phases& phases,
                                                          const LayoutProcessorConfiguration& collected) {
    // Sized at once: every graph of a nesting keeps its list for the whole
    // run, and a list grown entry by entry holds up to half again as much.
    std::size_t count = collected.processorCount(kLastSlot);
    for (int c = 0; c < kLayeredPhaseCount; ++c) count += collected.processorCount(2 * c) + (phases[c].present ? 1 : 0);
    std::vector<AnyGraphProcessor> result;
    result.reserve(count);
    // One buffer serves every slot.
    std::vector<LayoutProcessorConfiguration::Factory> slot;
    slot.reserve(count);
    for (int c = 0; c < kLayeredPhaseCount; ++c) {
        collected.copyProcessors(2 * c, slot);
        appendSorted(result, slot);
        if (!phases[c].present) continue;
        AnyGraphProcessor entry =
            phases[c].aware
                ? AnyGraphProcessor::lgraph(Ref<ILayoutProcessor>(static_cast<ILayoutPhase*>(phases[c].object.get())),
                                            *phases[c].aware)
                : AnyGraphProcessor::wrapping(phases[c].object);
        entry.origin = phases[c].origin;
        result.push_back(std::move(entry));
    }
    collected.copyProcessors(kLastSlot, slot);
    appendSorted(result, slot);
    return result;
}

std::vector<AnyGraphProcessor> AlgorithmAssembler::assemble(const LGraph& graph) const {
    const Phases phases = makePhases();
    LayoutProcessorConfiguration collected;
    collect(phases, graph, collected);
    return listOf(phases, collected);
}

bool AlgorithmAssembler::samePhasesAsLastLevel() const {
    if (!lastLevel_ || lastLevel_->factories.size() != phaseFactoryList.size()) return false;
    for (std::size_t c = 0; c < phaseFactoryList.size(); ++c) {
        const auto& now = phaseFactoryList[c];
        const auto& before = lastLevel_->factories[c];
        if (now.has_value() != before.has_value()) return false;
        // Only strategy cases: a factory object given in an option's place
        // may mean a new phase for every graph.
        if (now && (now->kind() != ValueKind::Enum || !(*now == *before))) return false;
    }
    return true;
}

Ref<ProcessorList> AlgorithmAssembler::assembleForLevel(const LGraph& graph) {
    // The phases of a strategy case ask for their processors from the graph
    // alone, so the last level's objects answer for this one.
    const bool samePhases = samePhasesAsLastLevel();
    Phases phases = samePhases ? lastLevel_->phases : makePhases();
    // Collected into the spare list, and kept by swapping: both keep their
    // room for the next level.
    collect(phases, graph, spareCollected_);
    if (samePhases && spareCollected_ == lastLevel_->collected) return lastLevel_->list;
    Ref<ProcessorList> list = makeRef<ProcessorList>(listOf(phases, spareCollected_));
    if (!lastLevel_) lastLevel_.emplace();
    lastLevel_->factories = phaseFactoryList;
    lastLevel_->phases = std::move(phases);
    std::swap(lastLevel_->collected, spareCollected_);
    lastLevel_->list = list;
    return list;
}

void AlgorithmAssembler::forgetLevels() {
    lastLevel_.reset();
}

}  // namespace kavel
