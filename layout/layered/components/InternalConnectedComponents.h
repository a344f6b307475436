// The components that the components compactor hands to the compaction.
#pragma once

#include <memory>
#include <vector>

#include "layout/layered/components/InternalComponent.h"

namespace kavel::layered::components {

struct InternalConnectedComponents {
    // In the order of the input graphs; a component's address is its identity.
    std::vector<std::unique_ptr<InternalComponent>> components;
    // Whether some component connects to the enclosing node.
    bool containsExternalPorts = false;
};

}  // namespace kavel::layered::components
