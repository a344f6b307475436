// Writes prepared option values into a VAZ graph before layout: values per
// element and per element kind; an element's own values override its kinds'
// values, and option filters may refuse single options.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "layout/core/PropertyHolder.h"
#include "layout/engine/VazGraph.h"
#include "layout/engine/VazUtil.h"

namespace kavel {

class LayoutConfigurator : public Object, public IGraphElementVisitor {
public:
    // The seven kinds of the graph model, from the most general.
    enum class ElementKind { GraphElement, Shape, ConnectableShape, Node, Port, Label, Edge };
    using IOptionFilter = std::function<bool(const VazGraphElement&, const IProperty&)>;
    using IPropertyHolderOptionFilter = std::function<bool(const IPropertyHolder&, const IProperty&)>;

    static const Property<Ref<LayoutConfigurator>> ADD_LAYOUT_CONFIG;
    static const IOptionFilter NO_OVERWRITE;
    static const IPropertyHolderOptionFilter NO_OVERWRITE_HOLDER;
    // Accepts by the option's declared targets; unknown options pass.
    static const IOptionFilter OPTION_TARGET_FILTER;

    LayoutConfigurator() = default;
    LayoutConfigurator(const LayoutConfigurator& other) : Object(other) { overrideWith(other); }
    Object* cloneObject() const override { return new LayoutConfigurator(*this); }

    bool isClearLayout() const { return clearLayout_; }
    LayoutConfigurator& setClearLayout(bool clear) {
        clearLayout_ = clear;
        return *this;
    }
    LayoutConfigurator& addFilter(IOptionFilter filter) {
        optionFilters_.push_back(std::move(filter));
        return *this;
    }
    const std::vector<IOptionFilter>& filters() const { return optionFilters_; }

    // The holder for one element (created on demand), or only looked up.
    IPropertyHolder& configure(const VazGraphElement& element);
    IPropertyHolder* properties(const VazGraphElement& element) const;
    IPropertyHolder& configure(ElementKind kind);
    IPropertyHolder* properties(ElementKind kind) const;

    void visit(VazGraphElement& element) override;
    void applyProperties(VazGraphElement& element, const IPropertyHolder* holder) const;
    MapPropertyHolder findClassOptions(const VazGraphElement& element) const;
    // Copies the other's values into this one (never sharing holders) and
    // takes its filters and clear flag.
    LayoutConfigurator& overrideWith(const LayoutConfigurator& other);

private:
    std::unordered_map<const VazGraphElement*, std::unique_ptr<MapPropertyHolder>> elementOptionMap_;
    std::map<ElementKind, std::unique_ptr<MapPropertyHolder>> classOptionMap_;
    bool clearLayout_ = false;
    std::vector<IOptionFilter> optionFilters_;
};

}  // namespace kavel
