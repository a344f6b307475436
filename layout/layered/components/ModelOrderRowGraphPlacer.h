// The row placer for components that connect to the enclosing node's
// ports, in model order: a west-connected component starts a row, an
// east-connected one ends it, a north-connected one goes right of all
// earlier ones, and later rows start right of south-connected ones.
#pragma once

#include "layout/layered/components/SimpleRowGraphPlacer.h"

namespace kavel::layered::components {

class ModelOrderRowGraphPlacer final : public SimpleRowGraphPlacer {
public:
    void placeComponents(std::vector<LGraph*>& components, LGraph& target, double maxRowWidth,
                         double componentSpacing) override;
};

}  // namespace kavel::layered::components
