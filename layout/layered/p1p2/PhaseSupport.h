// What the cycle breakers and layerers share: the processor configurations
// they ask for.
#pragma once

#include "layout/layered/driver/LayoutProcessorConfiguration.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"

namespace kavel::layered {

// REVERSED_EDGE_RESTORER after the last phase: every breaker that reverses
// edges asks for it, so that the edges point the way they came in again.
const LayoutProcessorConfiguration& reversedEdgeRestorerConfiguration();

// The layer-constraint processors around phases 1 to 3 that the layerers
// without constraint handling of their own ask for.
const LayoutProcessorConfiguration& layerConstraintConfiguration();

}  // namespace kavel::layered
