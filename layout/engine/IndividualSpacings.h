// Per-node spacing overrides ("org.kavel.vaz.spacing.individual"), the lookup
// that resolves one spacing for one node, algorithm-specific defaults, and a
// builder that sets many spacings from one base value.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "layout/core/IDataObject.h"
#include "layout/core/PropertyHolder.h"
#include "layout/engine/GraphAdapters.h"

namespace kavel {

class VazNode;

// The three things the generic lookup asks of an element.
class NodeAdapterProtocol {
public:
    virtual ~NodeAdapterProtocol() = default;
    virtual bool hasProperty(const IProperty& property) const = 0;
    virtual Value propertyValue(const IProperty& property) const = 0;
    virtual const NodeAdapterProtocol* parentElement() const = 0;
};

class IndividualSpacings final : public MapPropertyHolder, public IDataObject {
public:
    IndividualSpacings() = default;
    IndividualSpacings(const IndividualSpacings& other) = default;
    Object* cloneObject() const override { return new IndividualSpacings(*this); }

    // "id:value" entries joined by ";,;".
    std::string toString() const override;
    // Adds the entries of such a text; throws VazError ("Invalid option
    // format: ", "Invalid option id: ", "Invalid option value: ").
    void parse(std::string_view text) override;

    // The node's individual value, else its graph's value, else the default.
    static Value spacingFor(const NodeAdapter& node, const IProperty& property);
    // The node's individual value, else its parent's value (stored or
    // default); none for a root without an individual value.
    static Value spacingFor(const VazNode& node, const IProperty& property);
    // The element's individual value, else its parent's, else the default.
    static Value spacingFor(const NodeAdapterProtocol& element, const IProperty& property);
};

// Hands out keys whose defaults are an algorithm's own option defaults.
class PropertyConstantsDelegator {
public:
    static PropertyConstantsDelegator forAlgorithm(const std::string& algorithmId);
    // Records the key as the substitute for its id (the caller keeps it alive).
    PropertyConstantsDelegator& addDelegate(const IProperty& property);
    const IProperty& delegate(const IProperty& property) const;
    Value delegatedAnyValue(const IPropertyHolder& holder, const IProperty& property) const;
    Value delegatedAdapterValue(const GraphElementAdapter& adapter, const IProperty& property) const;
    Value delegatedSpacing(const VazNode& node, const IProperty& property) const;
    Value delegatedSpacing(const NodeAdapterProtocol& element, const IProperty& property) const;

private:
    std::map<std::string, std::shared_ptr<const IProperty>> propertyDelegates_;
};

struct VazSpacings {
    class VazCoreSpacingsBuilder {
    public:
        explicit VazCoreSpacingsBuilder(double baseSpacing) : baseSpacing_(baseSpacing) {}
        VazCoreSpacingsBuilder& withFactor(const IProperty& property, double factor);
        VazCoreSpacingsBuilder& withValue(const IProperty& property, double value);
        // Stores factor * base for every entry, as doubles.
        void apply(IPropertyHolder& holder) const;
        double baseSpacing() const { return baseSpacing_; }
        bool overwrite() const { return overwrite_; }
        const std::map<std::string, double>& factorMap() const { return factorMap_; }

    private:
        double baseSpacing_;
        bool overwrite_ = false;
        std::map<std::string, double> factorMap_;
    };
    static VazCoreSpacingsBuilder withBaseValue(double base) { return VazCoreSpacingsBuilder(base); }
};

}  // namespace kavel
