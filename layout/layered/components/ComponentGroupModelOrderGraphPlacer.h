// The component-group placer that keeps the components' model order: each
// component is offered only to the latest group, and the groups go in a
// staircase along the layout direction.
#pragma once

#include "layout/layered/components/ComponentGroupGraphPlacer.h"

namespace kavel::layered::components {

class ComponentGroupModelOrderGraphPlacer final : public ComponentGroupGraphPlacer {
public:
    void combine(std::vector<LGraph*>& components, LGraph& target) override;
};

}  // namespace kavel::layered::components
