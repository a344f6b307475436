// Descriptions of registered layout algorithms, categories and options, and
// the base of layout providers. Descriptions are shared, immutable after
// registration except for the parts the metadata service fills in.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "layout/core/Enum.h"
#include "layout/core/InstancePool.h"
#include "layout/core/ProgressMonitor.h"
#include "layout/core/Property.h"
#include "layout/core/SmallTypes.h"
#include "layout/core/Value.h"

namespace kavel {

// Declared only, since the interfaces below take nodes by reference and do not need the full type.
class VazNode;

// The texts come back as references into the description, so a caller that outlives the
// description must copy them.
class ILayoutMetaData {
public:
    virtual ~ILayoutMetaData() = default;
    virtual const std::string& identifier() const = 0;
    virtual const std::string& name() const = 0;
    virtual const std::string& description() const = 0;
};

// layout returns nothing: an engine delivers its result by changing the graph it is given.
class IGraphLayoutEngine {
public:
    virtual ~IGraphLayoutEngine() = default;
    virtual void layout(VazNode& layoutGraph, IVazProgressMonitor& progressMonitor) = 0;
};

// Base of every layout algorithm provider.
class AbstractLayoutProvider : public IGraphLayoutEngine {
public:
    // The base ignores the parameter; a provider that can be configured by text overrides this.
    virtual void initialize(const std::string& parameter);
    void layout(VazNode& layoutGraph, IVazProgressMonitor& progressMonitor) override;
    virtual void dispose();
};

// Makes providers of one class with its argument-free constructor.
class AlgorithmFactory : public IFactory<AbstractLayoutProvider> {
public:
    // An empty function is accepted here, but the first createInstance would then throw
    // std::bad_function_call.
    explicit AlgorithmFactory(std::function<std::unique_ptr<AbstractLayoutProvider>()> make) : make_(std::move(make)) {}
    AlgorithmFactory(std::function<std::unique_ptr<AbstractLayoutProvider>()> make, std::string parameter)
        : make_(std::move(make)), parameter_(std::move(parameter)) {}
    // P must derive from AbstractLayoutProvider and be constructible without arguments. This form
    // leaves parameter() unset, which differs from passing an empty text to the other form.
    template <class P>
    static std::shared_ptr<AlgorithmFactory> of() {
        return std::make_shared<AlgorithmFactory>([] { return std::make_unique<P>(); });
    }
    template <class P>
    static std::shared_ptr<AlgorithmFactory> of(std::string parameter) {
        return std::make_shared<AlgorithmFactory>([] { return std::make_unique<P>(); }, std::move(parameter));
    }
    // The new provider is returned as constructed: initialize is not called here and the parameter
    // is not passed on.
    std::unique_ptr<AbstractLayoutProvider> createInstance() override { return make_(); }
    // Taking the pointer by value is enough: the provider is deleted when the argument goes out of
    // scope.
    void destroyInstance(std::unique_ptr<AbstractLayoutProvider>) override {}
    const std::optional<std::string>& parameter() const { return parameter_; }

private:
    std::function<std::unique_ptr<AbstractLayoutProvider>()> make_;
    std::optional<std::string> parameter_;
};

// One registered algorithm: its texts, its features, its own option defaults and the pool its
// providers come from. Objects are made by the Builder and handed around by shared_ptr. They
// cannot be copied, because each owns its pool.
class LayoutAlgorithmData : public ILayoutMetaData {
public:
    class Builder;

    const std::string& identifier() const override { return id_; }
    const std::string& name() const override { return name_; }
    const std::string& description() const override { return algorithmDescription_; }
    const std::string& id() const { return id_; }
    const std::string& category() const { return category_; }
    const std::string& bundleName() const { return bundleName_; }
    const std::string& definingBundleId() const { return definingBundleId_; }
    const std::string& imagePath() const { return imagePath_; }
    const std::optional<std::string>& validatorClass() const { return validatorClass_; }
    const std::set<GraphFeature>& supportedFeatures() const { return supportedFeatures_; }
    // Gives a changeable pool even from a const description, so that holders of a const reference
    // can still work with providers. instancePool returns the same pool.
    InstancePool<AbstractLayoutProvider>& providerPool() const { return *providerPool_; }
    InstancePool<AbstractLayoutProvider>& instancePool() const { return *providerPool_; }

    // Algorithm-specific defaults; filled while metadata providers are applied.
    void addKnownOption(const IProperty& option, const Value& defaultValue);
    void addKnownOption(const std::string& optionId, const Value& defaultValue);
    // Has the same effect as adding the option with a none default; an id that is not present is
    // ignored.
    void removeKnownOption(const std::string& optionId) { knownOptions_.erase(optionId); }
    std::vector<std::string> knownOptionIds() const;
    bool knowsOption(const IProperty& option) const { return knowsOption(option.id()); }
    // True only while a default is stored; an option added with none counts as not known.
    bool knowsOption(const std::string& optionId) const { return knownOptions_.contains(optionId); }
    // A copy of the stored default (never a shared object), or none.
    Value defaultValue(const IProperty& option) const { return defaultValue(option.id()); }
    Value defaultValue(const std::string& optionId) const;
    // The live map with the stored values themselves, not copies as from defaultValue. Treat them
    // as read-only, since the description is shared.
    const std::map<std::string, Value>& knownOptions() const { return knownOptions_; }
    bool supportsFeature(GraphFeature feature) const { return supportedFeatures_.contains(feature); }

    // The id alone decides, so two descriptions with the same id are equal even if their features
    // or defaults differ.
    friend bool operator==(const LayoutAlgorithmData& a, const LayoutAlgorithmData& b) { return a.id_ == b.id_; }

private:
    // Private so that descriptions come from Builder::create, which makes sure that the pool
    // exists; providerPool dereferences it without a check.
    LayoutAlgorithmData() = default;
    std::string id_, name_;
    std::unique_ptr<InstancePool<AbstractLayoutProvider>> providerPool_;
    std::string category_, bundleName_, definingBundleId_, algorithmDescription_, imagePath_;
    std::set<GraphFeature> supportedFeatures_;
    std::optional<std::string> validatorClass_;
    // Option id to this algorithm's default for it. The values are detached copies, so changing
    // the object passed to addKnownOption has no effect here.
    std::map<std::string, Value> knownOptions_;
};

// The setters change this builder and return it for chaining. create leaves the builder as it is,
// so it can be called again for a further, separate description.
class LayoutAlgorithmData::Builder {
public:
    Builder& id(std::string v) {
        id_ = std::move(v);
        return *this;
    }
    Builder& name(std::string v) {
        name_ = std::move(v);
        return *this;
    }
    // The one setting that create insists on; the other fields may stay empty.
    Builder& providerFactory(std::shared_ptr<IFactory<AbstractLayoutProvider>> f) {
        factory_ = std::move(f);
        return *this;
    }
    Builder& category(std::string v) {
        category_ = std::move(v);
        return *this;
    }
    Builder& bundleName(std::string v) {
        bundleName_ = std::move(v);
        return *this;
    }
    Builder& definingBundleId(std::string v) {
        definingBundleId_ = std::move(v);
        return *this;
    }
    Builder& description(std::string v) {
        description_ = std::move(v);
        return *this;
    }
    Builder& imagePath(std::string v) {
        imagePath_ = std::move(v);
        return *this;
    }
    // Replaces the whole set instead of adding to it. Without this call the algorithm supports no
    // feature.
    Builder& supportedFeatures(std::set<GraphFeature> v) {
        features_ = std::move(v);
        return *this;
    }
    Builder& validatorClass(std::string v) {
        validatorClass_ = std::move(v);
        return *this;
    }
    // A new description with a fresh, unlimited provider pool. Throws
    // std::logic_error without a provider factory (a programming error).
    std::shared_ptr<LayoutAlgorithmData> create() const;

private:
    std::string id_, name_;
    std::shared_ptr<IFactory<AbstractLayoutProvider>> factory_;
    std::string category_, bundleName_, definingBundleId_, description_, imagePath_;
    std::optional<std::set<GraphFeature>> features_;
    std::optional<std::string> validatorClass_;
};

// A named group of algorithms. The builder sets only its texts; the algorithms are added later
// through layouters().
class LayoutCategoryData {
public:
    class Builder;
    const std::string& id() const { return id_; }
    const std::string& name() const { return name_; }
    const std::string& description() const { return categoryDescription_; }
    // The list itself, open to change by the caller. It shares ownership, so an algorithm listed
    // here stays alive with the category.
    std::vector<std::shared_ptr<LayoutAlgorithmData>>& layouters() { return layouters_; }
    friend bool operator==(const LayoutCategoryData& a, const LayoutCategoryData& b) { return a.id_ == b.id_; }

private:
    std::string id_, name_, categoryDescription_;
    std::vector<std::shared_ptr<LayoutAlgorithmData>> layouters_;
};

// Unlike the other two builders, each setter leaves this one unchanged and returns an altered
// copy. Chain the calls or keep the result: a lone b.name("x"); has no effect on b.
class LayoutCategoryData::Builder {
public:
    Builder id(std::string v) const {
        Builder b = *this;
        b.id_ = std::move(v);
        return b;
    }
    Builder name(std::string v) const {
        Builder b = *this;
        b.name_ = std::move(v);
        return b;
    }
    Builder description(std::string v) const {
        Builder b = *this;
        b.description_ = std::move(v);
        return b;
    }
    std::shared_ptr<LayoutCategoryData> create() const;

private:
    std::optional<std::string> id_, name_, description_;
};

// Selects how texts are read and which extra class is needed: ENUM and ENUMSET use an EnumInfo,
// OBJECT a class name, and the others neither.
enum class LayoutOptionType { UNDEFINED, BOOLEAN, INT, STRING, DOUBLE, ENUM, ENUMSET, OBJECT };
// PARENTS stands for nodes with content of their own; the configurator's target filter accepts it
// only on hierarchical nodes.
enum class LayoutOptionTarget { PARENTS, NODES, EDGES, PORTS, LABELS };
enum class LayoutOptionVisibility { VISIBLE, ADVANCED, HIDDEN };

}  // namespace kavel

// The names in these three lists follow the order of the enumerators above, so a new case has to
// be added at the same position in both places.
KAVEL_ENUM(kavel::LayoutOptionType, "UNDEFINED", "BOOLEAN", "INT", "STRING", "DOUBLE", "ENUM", "ENUMSET", "OBJECT");
KAVEL_ENUM(kavel::LayoutOptionTarget, "PARENTS", "NODES", "EDGES", "PORTS", "LABELS");
KAVEL_ENUM(kavel::LayoutOptionVisibility, "VISIBLE", "ADVANCED", "HIDDEN");

namespace kavel {

// A registered option: its id and former ids, value type, default, targets
// and how its values read from text. It serves as a key too.
class LayoutOptionData final : public ILayoutMetaData, public IProperty {
public:
    using OptionType = LayoutOptionType;
    using Target = LayoutOptionTarget;
    using Visibility = LayoutOptionVisibility;
    class Builder;

    // Sets the id only, leaving the type UNDEFINED and the default none. It is public because
    // Builder::create uses std::make_shared.
    explicit LayoutOptionData(const std::string& id);

    const std::string& identifier() const override { return IProperty::id(); }
    const std::string& name() const override { return name_; }
    const std::string& description() const override { return optionDescription_; }
    // A fresh copy of the default: descriptions are shared between threads.
    Value defaultValue() const override { return default_.detachedCopy(); }
    // Refers to the object inside the stored default, not to a copy as from defaultValue, and is
    // null for a text default.
    const Object* defaultObject() const override {
        return default_.kind() == ValueKind::Text ? nullptr : default_.objectValue();
    }
    // Answers only for defaults of kind Pointer and is null for all other kinds.
    Object* defaultElement() const override {
        return default_.kind() == ValueKind::Pointer ? default_.objectValue() : nullptr;
    }
    Value defaultDefault() const;

    const std::string& group() const { return group_; }
    // Unset when the builder was given no former ids, which differs from an empty list; test it
    // before use.
    const std::optional<std::vector<std::string>>& legacyIds() const { return legacyIds_; }
    OptionType type() const { return type_; }
    const EnumInfo* enumClass() const { return enumClass_; }
    const std::optional<std::string>& objectClass() const { return objectClass_; }
    const EnumSet<Target>& targets() const { return targets_; }
    Visibility visibility() const { return visibility_; }
    // The bounds are information for callers: parseValue does not consult them, so with an upper
    // bound of 100 the text "500" still reads as 500.
    const Value& lowerBound() const { return lowerBound_; }
    const Value& upperBound() const { return upperBound_; }
    // Stores the value as handed over, without the detached copy that create makes of the
    // builder's bounds.
    void setLowerBound(Value v) { lowerBound_ = std::move(v); }
    void setUpperBound(Value v) { upperBound_ = std::move(v); }
    // Pairs of another option and a value. The builder has no setter for them, so they are added
    // through this reference after create.
    std::vector<Pair<std::shared_ptr<LayoutOptionData>, Value>>& dependencies() { return dependencies_; }

    // The value of a text by the option's type; none for "null", an empty
    // text, anything that does not parse, and ENUMSET and OBJECT options.
    Value parseValue(const std::string& text) const;
    // parseValue, plus enumeration sets, vectors and vector chains.
    Value valueFromText(const std::string& text) const;
    // The case of the option's enumeration named exactly by the text.
    Value enumForString(const std::string& text) const;
    Value enumSetForStringArray(const EnumInfo& elementType, const std::string& text) const;
    // A new empty value of the OBJECT type (vector or chain); throws VazError.
    Value createDataInstance() const;
    bool canParseValue() const;
    const std::vector<std::string>& choices() const;

    // Compares ids only; type, default and targets play no part.
    friend bool operator==(const LayoutOptionData& a, const LayoutOptionData& b) { return a.id() == b.id(); }

private:
    friend class Builder;
    std::string group_;
    std::optional<std::vector<std::string>> legacyIds_;
    Value default_;
    // Not owned, and null unless an enumeration was given; enumForString and enumSetForStringArray
    // then return none.
    const EnumInfo* enumClass_ = nullptr;
    std::optional<std::string> objectClass_;
    // Until a type is set, parseValue returns none and canParseValue is false.
    OptionType type_ = OptionType::UNDEFINED;
    std::string name_, optionDescription_;
    EnumSet<Target> targets_;
    std::vector<Pair<std::shared_ptr<LayoutOptionData>, Value>> dependencies_;
    // Mutable so that the const choices() can fill it. That first fill is a write, so it must be
    // over before several threads use the option.
    mutable std::optional<std::vector<std::string>> choices_;
    Visibility visibility_ = Visibility::VISIBLE;
    Value lowerBound_, upperBound_;
};

// Collects the fields of an option by chained calls that change this builder. Nothing is checked
// for consistency: an ENUM option without an enumeration is built all the same, and its texts then
// read as none.
class LayoutOptionData::Builder {
public:
    Builder& id(std::string v) {
        id_ = std::move(v);
        return *this;
    }
    Builder& group(std::string v) {
        group_ = std::move(v);
        return *this;
    }
    Builder& legacyIds(std::vector<std::string> v) {
        legacyIds_ = std::move(v);
        return *this;
    }
    Builder& defaultValue(Value v) {
        default_ = std::move(v);
        return *this;
    }
    // The enumeration of ENUM and ENUMSET options.
    Builder& optionClass(const EnumInfo& e) {
        // Only the address is kept, so the EnumInfo must outlive the builder and every option made
        // from it.
        enumClass_ = &e;
        return *this;
    }
    // The class name of OBJECT options ("KVector", "KVectorChain").
    Builder& optionClass(std::string className) {
        objectClass_ = std::move(className);
        return *this;
    }
    Builder& type(OptionType t) {
        type_ = t;
        return *this;
    }
    Builder& name(std::string v) {
        name_ = std::move(v);
        return *this;
    }
    Builder& description(std::string v) {
        description_ = std::move(v);
        return *this;
    }
    // Replaces earlier targets; combine several in one set before the call.
    Builder& targets(EnumSet<Target> t) {
        targets_ = t;
        return *this;
    }
    Builder& visibility(Visibility v) {
        visibility_ = v;
        return *this;
    }
    Builder& lowerBound(Value v) {
        lower_ = std::move(v);
        return *this;
    }
    Builder& upperBound(Value v) {
        upper_ = std::move(v);
        return *this;
    }
    std::shared_ptr<LayoutOptionData> create() const;

private:
    std::string id_, group_;
    std::optional<std::vector<std::string>> legacyIds_;
    Value default_;
    const EnumInfo* enumClass_ = nullptr;
    std::optional<std::string> objectClass_;
    OptionType type_ = OptionType::UNDEFINED;
    std::string name_, description_;
    // If never set, create uses the empty set, and LayoutConfigurator::OPTION_TARGET_FILTER then
    // refuses the option on nodes, edges, ports and labels.
    std::optional<EnumSet<Target>> targets_;
    Visibility visibility_ = Visibility::VISIBLE;
    Value lower_, upper_;
};

}  // namespace kavel
