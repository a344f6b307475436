/*
 * Collects option values per element and per element kind, and writes them into a graph one
 * visited element at a time. visit starts from the kind values, lays the element's own values over
 * them, and hands the combined set to applyProperties, where the filters decide option by option.
 * Because the merge comes before the filters, a filter sees one final value per option and never
 * chooses between a kind value and an own value.
 */
#include "layout/engine/LayoutConfigurator.h"

#include "layout/engine/LayoutMetaDataService.h"

namespace kavel {

const Property<Ref<LayoutConfigurator>> LayoutConfigurator::ADD_LAYOUT_CONFIG("org.kavel.vaz.addLayoutConfig");

// Judges by what the element already holds: a value present before the visit stays, and only
// absent options are filled in.
const LayoutConfigurator::IOptionFilter LayoutConfigurator::NO_OVERWRITE =
    [](const VazGraphElement& element, const IProperty& option) { return !element.containsProperty(option); };

const LayoutConfigurator::IPropertyHolderOptionFilter LayoutConfigurator::NO_OVERWRITE_HOLDER =
    [](const IPropertyHolder& holder, const IProperty& option) { return !holder.containsProperty(option); };

// Works from the option's id alone, because applyProperties passes a bare key without metadata. An
// option with the single target PARENTS is accepted on a hierarchical node and refused on a leaf.
const LayoutConfigurator::IOptionFilter LayoutConfigurator::OPTION_TARGET_FILTER = [](const VazGraphElement& element,
                                                                                      const IProperty& option) {
    std::shared_ptr<LayoutOptionData> data = LayoutMetaDataService::instance()->optionData(option.id());
    if (!data) return true;
    const auto& targets = data->targets();
    using T = LayoutOptionData::Target;
    if (auto* node = vazCast<VazNode>(&element)) {
        if (node->isHierarchical()) return targets.contains(T::NODES) || targets.contains(T::PARENTS);
        return targets.contains(T::NODES);
    }
    if (vazCast<VazEdge>(&element)) return targets.contains(T::EDGES);
    if (vazCast<VazPort>(&element)) return targets.contains(T::PORTS);
    if (vazCast<VazLabel>(&element)) return targets.contains(T::LABELS);
    return true;
};

IPropertyHolder& LayoutConfigurator::configure(const VazGraphElement& element) {
    // Keyed by the element's address, so the element must stay at that address while its entry is
    // in use. The holder lives on the heap, so the returned reference survives growth of the map.
    auto& holder = elementOptionMap_[&element];
    if (!holder) holder = std::make_unique<MapPropertyHolder>();
    return *holder;
}

IPropertyHolder* LayoutConfigurator::properties(const VazGraphElement& element) const {
    auto it = elementOptionMap_.find(&element);
    return it == elementOptionMap_.end() ? nullptr : it->second.get();
}

IPropertyHolder& LayoutConfigurator::configure(ElementKind kind) {
    auto& holder = classOptionMap_[kind];
    if (!holder) holder = std::make_unique<MapPropertyHolder>();
    return *holder;
}

IPropertyHolder* LayoutConfigurator::properties(ElementKind kind) const {
    auto it = classOptionMap_.find(kind);
    return it == classOptionMap_.end() ? nullptr : it->second.get();
}

void LayoutConfigurator::visit(VazGraphElement& element) {
    MapPropertyHolder combined = findClassOptions(element);
    if (IPropertyHolder* own = properties(element)) combined.mergeProperties(*own);
    applyProperties(element, &combined);
}

// Merges from the most general kind to the most specific, so later values win: with 10 set for
// Shape and 20 for Node, a node gets 20. Labels skip the ConnectableShape values.
MapPropertyHolder LayoutConfigurator::findClassOptions(const VazGraphElement& element) const {
    MapPropertyHolder result;
    auto copy = [&](ElementKind kind) {
        if (IPropertyHolder* holder = properties(kind)) result.mergeProperties(*holder);
    };
    copy(ElementKind::GraphElement);
    if (dynamic_cast<const VazShape*>(&element)) copy(ElementKind::Shape);
    if (vazCast<VazLabel>(&element)) {
        copy(ElementKind::Label);
    } else {
        if (dynamic_cast<const VazConnectableShape*>(&element)) copy(ElementKind::ConnectableShape);
        if (vazCast<VazNode>(&element)) {
            copy(ElementKind::Node);
        } else if (vazCast<VazPort>(&element)) {
            copy(ElementKind::Port);
        } else if (vazCast<VazEdge>(&element)) {
            copy(ElementKind::Edge);
        }
    }
    return result;
}

void LayoutConfigurator::applyProperties(VazGraphElement& element, const IPropertyHolder* holder) const {
    if (!holder) return;
    for (const auto& [id, value] : holder->allProperties()) {
        Property<Value> option(id);
        bool accepted = true;
        // Every filter must accept; the first refusal drops this option only, and the loop goes on
        // with the next one.
        for (const IOptionFilter& filter : optionFilters_) {
            if (!filter(element, option)) {
                accepted = false;
                break;
            }
        }
        if (accepted) element.storeProperty(option, value);
    }
}

// Entries found only in this configurator survive, and values set in both are taken from the
// other. Filters are replaced, not appended. The copy constructor relies on this to fill an empty
// configurator with holders of its own.
LayoutConfigurator& LayoutConfigurator::overrideWith(const LayoutConfigurator& other) {
    if (&other == this) return *this;
    for (const auto& [element, holder] : other.elementOptionMap_) configure(*element).mergeProperties(*holder);
    for (const auto& [kind, holder] : other.classOptionMap_) configure(kind).mergeProperties(*holder);
    clearLayout_ = other.clearLayout_;
    optionFilters_ = other.optionFilters_;
    return *this;
}

}  // namespace kavel
