// The component group of the model-order group placer, which offers each
// component only to its latest group: a second table keeps runs of
// components together only where their order can be kept, and the group
// records the order in which it accepted them.
#pragma once

#include <vector>

#include "layout/layered/components/ComponentGroup.h"

namespace kavel::layered::components {

class ModelOrderComponentGroup final : public ComponentGroup {
public:
    ModelOrderComponentGroup() = default;
    explicit ModelOrderComponentGroup(LGraph& component);

    bool add(LGraph& component) override;
    // Refused when either the base table or the model-order table blocks it.
    bool canAdd(const LGraph& component) const override;
    std::vector<PortSideSet> getPortSides() const override { return ComponentGroup::getPortSides(); }

    // Every accepted component, in order of acceptance.
    std::vector<LGraph*> componentOrder;
    const std::vector<LGraph*>& getComponentOrder() const { return componentOrder; }

    static const ConstraintTable& modelOrderConstraints();
};

}  // namespace kavel::layered::components
