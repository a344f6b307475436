#include "layout/engine/DeprecatedLayoutOptionReplacer.h"

#include "layout/engine/CoreOptions.h"

namespace kavel {

namespace {

// The placement set stored on the element, or the empty set when it holds
// none (or a value of another kind, which is replaced).
PortLabelPlacementSet storedPlacement(const VazGraphElement& element) {
    return element.storedValue<PortLabelPlacementSet>(CoreOptions::PORT_LABELS_PLACEMENT)
        .value_or(PortLabelPlacementSet{});
}

}  // namespace

void DeprecatedLayoutOptionReplacer::visit(VazGraphElement& element) {
    struct Rule {
        const IProperty* key;
        void (*action)(VazGraphElement&);
    };
    // Rule order matters: an element carrying both forms gains both flags.
    static const Rule rules[] = {
        {&CoreOptions::PORT_LABELS_NEXT_TO_PORT_IF_POSSIBLE, &nextToPortIfPossible},
        {&CoreOptions::NODE_SIZE_OPTIONS, &spaceEfficient},
    };
    for (const Rule& rule : rules) {
        if (element.containsProperty(*rule.key)) rule.action(element);
    }
}

void DeprecatedLayoutOptionReplacer::nextToPortIfPossible(VazGraphElement& element) {
    // The old option's value is not consulted: even false asked for the flag.
    PortLabelPlacementSet placement = storedPlacement(element);
    placement.add(PortLabelPlacement::nextToPortIfPossible);
    element.setProperty(CoreOptions::PORT_LABELS_PLACEMENT, placement);
    element.setProperty(CoreOptions::PORT_LABELS_NEXT_TO_PORT_IF_POSSIBLE, std::nullopt);
}

void DeprecatedLayoutOptionReplacer::spaceEfficient(VazGraphElement& element) {
    Value stored = element.propertyValue(CoreOptions::NODE_SIZE_OPTIONS);
    std::optional<SizeOptionsSet> options = stored.as<SizeOptionsSet>();
    if (!options || !options->contains(SizeOptions::spaceEfficientPortLabels)) return;
    PortLabelPlacementSet placement = storedPlacement(element);
    placement.add(PortLabelPlacement::spaceEfficient);
    element.setProperty(CoreOptions::PORT_LABELS_PLACEMENT, placement);
    options->remove(SizeOptions::spaceEfficientPortLabels);
    element.setProperty(CoreOptions::NODE_SIZE_OPTIONS, *options);
}

}  // namespace kavel
