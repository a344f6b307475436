/*
 * Keeps one shared store of algorithm, option and category descriptions and answers look-ups by
 * exact id or by the tail of an id. Providers fill it through a Registry, which passes
 * descriptions on at once but only records dependencies and option support; those are resolved by
 * id after the provider has returned. Look-ups hand out shared pointers, so a result outlives both
 * the lock and an unload(). The public look-ups take the non-recursive state lock themselves, so
 * they must not be called with it held, while the two private suffix searches rely on their caller
 * to hold it.
 */
#include "layout/engine/LayoutMetaDataService.h"

#include "layout/core/TextScan.h"

namespace kavel {

namespace {

std::mutex& instanceLock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<LayoutMetaDataService>& instanceSlot() {
    static std::shared_ptr<LayoutMetaDataService> slot;
    return slot;
}

}  // namespace

// The check and the creation happen under one lock, so concurrent first callers get the same
// service. It has to be owned by a shared_ptr, because weak_from_this() would otherwise give the
// registries an empty pointer.
std::shared_ptr<LayoutMetaDataService> LayoutMetaDataService::instance() {
    std::lock_guard guard(instanceLock());
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_shared<LayoutMetaDataService>();
    return slot;
}

void LayoutMetaDataService::unload() {
    // Declared outside the locked block so that, if this was the last reference, the service is
    // destroyed after the instance lock is released. Callers that still hold the old service can
    // go on using it.
    std::shared_ptr<LayoutMetaDataService> old;
    {
        std::lock_guard guard(instanceLock());
        old.swap(instanceSlot());
    }
}

void LayoutMetaDataService::registerAlgorithm(std::shared_ptr<LayoutAlgorithmData> algorithm) {
    if (!algorithm) return;
    std::lock_guard guard(stateLock_);
    // std::move is only a cast here, so the id is read before the assignment empties the pointer.
    // A second algorithm with the same id replaces the first.
    layoutAlgorithmMap_[algorithm->id()] = std::move(algorithm);
}

void LayoutMetaDataService::registerOption(std::shared_ptr<LayoutOptionData> option) {
    if (!option) return;
    std::lock_guard guard(stateLock_);
    layoutOptionMap_[option->id()] = option;
    // Legacy ids go into a map of their own, so they neither hide a current id nor show up in the
    // list of options. If two options claim the same legacy id, the later one gets it.
    if (option->legacyIds()) {
        for (const std::string& legacy : *option->legacyIds()) legacyLayoutOptionMap_[legacy] = option;
    }
}

void LayoutMetaDataService::registerCategory(std::shared_ptr<LayoutCategoryData> category) {
    if (!category) return;
    std::lock_guard guard(stateLock_);
    layoutCategoryMap_[category->id()] = std::move(category);
}

// Each provider gets its own Registry, whose dependencies are resolved before the next provider
// runs. They can therefore name options of this provider or of earlier ones, but a link to an
// option that a later provider brings is dropped.
void LayoutMetaDataService::registerLayoutMetaDataProviders(const std::vector<ILayoutMetaDataProvider*>& providers) {
    for (ILayoutMetaDataProvider* provider : providers) {
        if (!provider) continue;
        Registry registry(weak_from_this());
        provider->apply(registry);
        registry.applyDependencies();
    }
    // New options can make a cached suffix answer ambiguous, so the option answers are forgotten
    // once the providers are done. The lock is taken only here because the registrations above
    // take it themselves.
    std::lock_guard guard(stateLock_);
    optionSuffixMap_.clear();
}

std::shared_ptr<LayoutAlgorithmData> LayoutMetaDataService::algorithmData(const std::string& id) {
    std::lock_guard guard(stateLock_);
    auto it = layoutAlgorithmMap_.find(id);
    return it == layoutAlgorithmMap_.end() ? nullptr : it->second;
}

std::shared_ptr<LayoutOptionData> LayoutMetaDataService::optionData(const std::string& id) {
    std::lock_guard guard(stateLock_);
    if (auto it = layoutOptionMap_.find(id); it != layoutOptionMap_.end()) return it->second;
    if (auto it = legacyLayoutOptionMap_.find(id); it != legacyLayoutOptionMap_.end()) return it->second;
    return nullptr;
}

std::shared_ptr<LayoutCategoryData> LayoutMetaDataService::categoryData(const std::string& id) {
    std::lock_guard guard(stateLock_);
    auto it = layoutCategoryMap_.find(id);
    return it == layoutCategoryMap_.end() ? nullptr : it->second;
}

namespace {
// Copies the shared pointers in key order, so the caller can walk the result without the lock.
template <class M>
auto valuesOf(const M& map) {
    std::vector<typename M::mapped_type> out;
    for (const auto& [key, value] : map) out.push_back(value);
    return out;
}
}  // namespace

std::vector<std::shared_ptr<LayoutAlgorithmData>> LayoutMetaDataService::algorithmData() {
    std::lock_guard guard(stateLock_);
    return valuesOf(layoutAlgorithmMap_);
}

std::vector<std::shared_ptr<LayoutOptionData>> LayoutMetaDataService::optionData() {
    std::lock_guard guard(stateLock_);
    return valuesOf(layoutOptionMap_);
}

std::vector<std::shared_ptr<LayoutCategoryData>> LayoutMetaDataService::categoryData() {
    std::lock_guard guard(stateLock_);
    return valuesOf(layoutCategoryMap_);
}

bool LayoutMetaDataService::suffixMatches(const std::string& id, const std::string& query) {
    // An empty query matches nothing, and the size check keeps the subtraction below from wrapping
    // around. For the id "org.kavel.vaz.algorithm" the query "vaz.algorithm" matches, as the
    // character before it is a dot; "az.algorithm" fails because a "v" stands there.
    if (query.empty() || id.size() < query.size()) return false;
    if (id.compare(id.size() - query.size(), query.size(), query) != 0) return false;
    return id.size() == query.size() || id[id.size() - query.size() - 1] == '.';
}

// A second match ends the scan with null, and a full id gets no preference over a longer id that
// ends with it. Only a unique match is cached, so a miss or an ambiguity is searched again on the
// next call.
std::shared_ptr<LayoutAlgorithmData> LayoutMetaDataService::algorithmEndingWith(const std::string& query) {
    if (auto it = algorithmSuffixMap_.find(query); it != algorithmSuffixMap_.end()) return it->second;
    std::shared_ptr<LayoutAlgorithmData> match;
    for (const auto& [id, algorithm] : layoutAlgorithmMap_) {
        if (!suffixMatches(algorithm->id(), query)) continue;
        if (match) return nullptr;
        match = algorithm;
    }
    if (match) algorithmSuffixMap_[query] = match;
    return match;
}

std::shared_ptr<LayoutOptionData> LayoutMetaDataService::optionEndingWith(const std::string& query) {
    if (auto it = optionSuffixMap_.find(query); it != optionSuffixMap_.end()) return it->second;
    std::shared_ptr<LayoutOptionData> match;
    for (const auto& [id, option] : layoutOptionMap_) {
        if (!suffixMatches(option->id(), query)) continue;
        if (match) return nullptr;
        match = option;
    }
    // Legacy ids are tried only when no current id matches, so a current id wins over a legacy
    // one. The result is the option itself, which carries its current id.
    if (!match) {
        for (const auto& [id, option] : layoutOptionMap_) {
            if (!option->legacyIds()) continue;
            for (const std::string& legacy : *option->legacyIds()) {
                if (!suffixMatches(legacy, query)) continue;
                if (match) return nullptr;
                match = option;
            }
        }
    }
    if (match) optionSuffixMap_[query] = match;
    return match;
}

std::shared_ptr<LayoutAlgorithmData> LayoutMetaDataService::algorithmDataBySuffix(
    const std::optional<std::string>& suffix) {
    if (!suffix || suffix->empty()) return nullptr;
    std::lock_guard guard(stateLock_);
    return algorithmEndingWith(*suffix);
}

std::shared_ptr<LayoutOptionData> LayoutMetaDataService::optionDataBySuffix(const std::string& suffix) {
    if (suffix.empty()) return nullptr;
    std::lock_guard guard(stateLock_);
    return optionEndingWith(suffix);
}

// Falls back to the default when the suffix is absent, blank, unknown or ambiguous. The default is
// itself looked up as a suffix, so a short form works there too. No lock is taken here, since each
// look-up takes it.
std::shared_ptr<LayoutAlgorithmData> LayoutMetaDataService::algorithmDataBySuffixOrDefault(
    const std::optional<std::string>& suffix, const std::optional<std::string>& defaultId) {
    auto usable = [](const std::optional<std::string>& text) {
        return text && !text::stripAny(*text, " \t\f\v").empty();
    };
    if (usable(suffix)) {
        if (auto found = algorithmDataBySuffix(suffix)) return found;
    }
    if (usable(defaultId)) return algorithmDataBySuffix(defaultId);
    return nullptr;
}

std::vector<std::shared_ptr<LayoutOptionData>> LayoutMetaDataService::optionData(const LayoutAlgorithmData& algorithm,
                                                                                 LayoutOptionData::Target target) {
    std::lock_guard guard(stateLock_);
    std::vector<std::shared_ptr<LayoutOptionData>> out;
    for (const auto& [id, option] : layoutOptionMap_) {
        // The algorithm option is offered even if the algorithm does not list it, but it still has
        // to apply to the requested target.
        bool known = algorithm.knowsOption(option->id()) || option->id() == "org.kavel.vaz.algorithm";
        if (known && option->targets().contains(target)) out.push_back(option);
    }
    return out;
}

void LayoutMetaDataService::Registry::registerAlgorithm(std::shared_ptr<LayoutAlgorithmData> algorithm) {
    if (auto service = service_.lock()) service->registerAlgorithm(std::move(algorithm));
}

void LayoutMetaDataService::Registry::registerOption(std::shared_ptr<LayoutOptionData> option) {
    if (auto service = service_.lock()) service->registerOption(std::move(option));
}

void LayoutMetaDataService::Registry::registerCategory(std::shared_ptr<LayoutCategoryData> category) {
    if (auto service = service_.lock()) service->registerCategory(std::move(category));
}

// Only recorded, because either option may not be registered yet. The value is copied so that the
// record does not depend on the provider's own value.
void LayoutMetaDataService::Registry::addDependency(const std::string& sourceOptionId,
                                                    const std::string& targetOptionId, const Value& requiredValue) {
    optionDependencies_.push_back({sourceOptionId, targetOptionId, requiredValue.detachedCopy()});
}

void LayoutMetaDataService::Registry::addOptionSupport(const std::string& algorithmId, const std::string& optionId,
                                                       const Value& defaultValue) {
    optionSupport_.push_back({algorithmId, optionId, defaultValue.detachedCopy()});
}

// Call this once per registry: the records are kept, so a second call would append the same
// dependencies again. Entries whose ids cannot be resolved are skipped, as are dependencies
// without a required value.
void LayoutMetaDataService::Registry::applyDependencies() {
    auto service = service_.lock();
    if (!service) return;
    for (const DependencyTriple& t : optionDependencies_) {
        auto source = service->optionData(t.firstId);
        if (!source) continue;
        auto target = service->optionData(t.secondId);
        if (!target || t.value.isNone()) continue;
        source->dependencies().push_back(Pair<std::shared_ptr<LayoutOptionData>, Value>(target, t.value));
    }
    for (const DependencyTriple& t : optionSupport_) {
        auto algorithm = service->algorithmData(t.firstId);
        if (!algorithm) continue;
        auto option = service->optionData(t.secondId);
        if (!option) continue;
        // Uses the id of the option found, so support declared under a legacy id is stored under
        // the current one.
        algorithm->addKnownOption(option->id(), t.value);
    }
}

// "vaz.algorithm" becomes "org.kavel.vaz.algorithm"; a key without the leading "vaz." comes back
// unchanged.
std::string fullOptionId(std::string_view key) {
    return key.starts_with("vaz.") ? "org.kavel." + std::string(key) : std::string(key);
}

}  // namespace kavel
