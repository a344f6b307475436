/*
 * Finds the spacing that applies to a node, reads and writes sets of overrides as text, and
 * derives several spacings from one base number. The spacingFor overloads ask the node's own
 * override object first and then its parent or graph. PropertyConstantsDelegator sits in front of
 * such lookups and swaps a key for another with the same id, so that a different default can
 * apply. The builder keeps factors until apply multiplies them by the base and stores the results.
 */
#include "layout/engine/IndividualSpacings.h"

#include "layout/core/Errors.h"
#include "layout/engine/CoreOptions.h"
#include "layout/engine/LayoutMetaDataService.h"
#include "layout/engine/VazGraph.h"

namespace kavel {

std::string IndividualSpacings::toString() const {
    std::string out;
    for (const auto& [id, value] : allProperties()) {
        if (!out.empty()) out += ";,;";
        out += id + ":" + value.toText();
    }
    return out;
}

// Entries are stored as they are read, so those before a faulty piece remain when it throws. Empty
// text changes nothing, but a trailing separator leaves an empty piece, which is rejected.
void IndividualSpacings::parse(std::string_view text) {
    if (text.empty()) return;
    static constexpr std::string_view separator = ";,;";
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(separator, start);
        std::string_view piece =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        auto colon = piece.find(':');
        // Exactly one colon is allowed, so a value whose text contains a colon cannot be read back
        // from toString().
        if (colon == std::string_view::npos || piece.find(':', colon + 1) != std::string_view::npos) {
            throw VazError::runtimeError("Invalid option format: " + std::string(piece));
        }
        std::string id(piece.substr(0, colon));
        std::string valueText(piece.substr(colon + 1));
        // Known options are tried first and may be named by a suffix of their id; an empty id
        // skips both lookups and ends as an invalid id.
        std::shared_ptr<LayoutOptionData> option =
            id.empty() ? nullptr : LayoutMetaDataService::instance()->optionDataBySuffix(id);
        if (option) {
            Value value = option->valueFromText(valueText);
            if (value.isNone()) throw VazError::runtimeError("Invalid option value: " + valueText);
            storeProperty(*option, value);
        } else {
            // A declared key named in full ("vaz." standing for
            // "org.kavel.vaz."), read by its own type's text reader.
            const std::string fullId = fullOptionId(id);
            std::optional<PropertySlot> slot = id.empty() ? std::nullopt : PropertySlots::find(fullId);
            TextParser parser = slot ? PropertySlots::textParser(*slot) : nullptr;
            if (!parser) throw VazError::runtimeError("Invalid option id: " + id);
            Value value = parser(valueText);
            if (value.isNone()) throw VazError::runtimeError("Invalid option value: " + valueText);
            // Stored under the full id, since a lookup with the declared key uses that and not the
            // short form.
            storePropertyById(fullId, std::move(value));
        }
        if (end == std::string_view::npos) break;
        // In "a:1;,;b:2" the separator is found at 3, so the next piece starts at 6.
        start = end + separator.size();
    }
}

namespace {
const IPropertyHolder* individualHolder(const Value& value) {
    // Gives null for a value without an object or with an object that holds no properties; callers
    // then go on to the parent.
    return dynamic_cast<const IPropertyHolder*>(value.objectValue());
}
}  // namespace

Value IndividualSpacings::spacingFor(const NodeAdapter& node, const IProperty& property) {
    if (node.hasPropertyOf(CoreOptions::SPACING_INDIVIDUAL)) {
        Value entry = node.propertyValueOf(CoreOptions::SPACING_INDIVIDUAL);
        const IPropertyHolder* holder = individualHolder(entry);
        // Testing containsProperty first keeps the override object's default from hiding the
        // graph's value. With 5 stored here and 20 on the graph the result is 5; without the entry
        // it is 20.
        if (holder && holder->containsProperty(property)) return holder->propertyValue(property);
    }
    // The cast is needed only because graphAdapter() is not a const method.
    if (auto graph = const_cast<NodeAdapter&>(node).graphAdapter()) return graph->propertyValueOf(property);
    return property.defaultValue();
}

Value IndividualSpacings::spacingFor(const VazNode& node, const IProperty& property) {
    if (node.containsProperty(CoreOptions::SPACING_INDIVIDUAL)) {
        Value entry = node.propertyValue(CoreOptions::SPACING_INDIVIDUAL);
        const IPropertyHolder* holder = individualHolder(entry);
        if (holder && holder->containsProperty(property)) return holder->propertyValue(property);
    }
    if (const VazNode* parent = node.parent()) return parent->propertyValue(property);
    // Unlike the two adapter overloads, a node without a parent yields an empty Value here, not
    // the key's default, so callers must handle none.
    return {};
}

Value IndividualSpacings::spacingFor(const NodeAdapterProtocol& element, const IProperty& property) {
    if (element.hasProperty(CoreOptions::SPACING_INDIVIDUAL)) {
        Value entry = element.propertyValue(CoreOptions::SPACING_INDIVIDUAL);
        const IPropertyHolder* holder = individualHolder(entry);
        if (holder && holder->containsProperty(property)) return holder->propertyValue(property);
    }
    if (const NodeAdapterProtocol* parent = element.parentElement()) return parent->propertyValue(property);
    return property.defaultValue();
}

// Each delegate keeps the option's id but takes the algorithm's value as its default, so a holder
// without an entry answers with that value. An unknown algorithm gives no delegates, and keys then
// pass through unchanged.
PropertyConstantsDelegator PropertyConstantsDelegator::forAlgorithm(const std::string& algorithmId) {
    PropertyConstantsDelegator delegator;
    if (auto algorithm = LayoutMetaDataService::instance()->algorithmData(algorithmId)) {
        for (const auto& [id, value] : algorithm->knownOptions()) {
            delegator.propertyDelegates_[id] = std::make_shared<const Property<Value>>(id, value);
        }
    }
    return delegator;
}

PropertyConstantsDelegator& PropertyConstantsDelegator::addDelegate(const IProperty& property) {
    // The empty deleter means the key is not owned: it must outlive this delegator and its copies.
    // An earlier delegate with the same id is replaced.
    propertyDelegates_[property.id()] = std::shared_ptr<const IProperty>(&property, [](const IProperty*) {});
    return *this;
}

const IProperty& PropertyConstantsDelegator::delegate(const IProperty& property) const {
    auto it = propertyDelegates_.find(property.id());
    // Without a delegate the caller's own key comes back by reference, so that key must live as
    // long as the result is used.
    return it == propertyDelegates_.end() ? property : *it->second;
}

Value PropertyConstantsDelegator::delegatedAnyValue(const IPropertyHolder& holder, const IProperty& property) const {
    return holder.propertyValue(delegate(property));
}

Value PropertyConstantsDelegator::delegatedAdapterValue(const GraphElementAdapter& adapter,
                                                        const IProperty& property) const {
    return adapter.propertyValueOf(delegate(property));
}

Value PropertyConstantsDelegator::delegatedSpacing(const VazNode& node, const IProperty& property) const {
    return IndividualSpacings::spacingFor(node, delegate(property));
}

Value PropertyConstantsDelegator::delegatedSpacing(const NodeAdapterProtocol& element,
                                                   const IProperty& property) const {
    return IndividualSpacings::spacingFor(element, delegate(property));
}

VazSpacings::VazCoreSpacingsBuilder& VazSpacings::VazCoreSpacingsBuilder::withFactor(const IProperty& property,
                                                                                     double factor) {
    factorMap_[property.id()] = factor;
    return *this;
}

VazSpacings::VazCoreSpacingsBuilder& VazSpacings::VazCoreSpacingsBuilder::withValue(const IProperty& property,
                                                                                    double value) {
    // Kept as a factor so apply can treat all entries alike: with base 20, a value of 5 becomes
    // 0.25 and is stored as 5 again. The base must not be zero. A later withFactor or withValue
    // for the same key wins.
    factorMap_[property.id()] = value / baseSpacing_;
    return *this;
}

void VazSpacings::VazCoreSpacingsBuilder::apply(IPropertyHolder& holder) const {
    // Overwrites what the holder has stored under these ids and leaves its other entries alone.
    for (const auto& [id, factor] : factorMap_) holder.storePropertyById(id, Value::real(factor * baseSpacing_));
}

}  // namespace kavel
