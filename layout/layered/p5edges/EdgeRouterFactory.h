// The phase-5 factory: which edge router a graph's routing style asks for.
#pragma once

#include "layout/core/Enum.h"
#include "layout/engine/CoreEnums.h"

namespace kavel::layered::p5edges {

enum class EdgeRouterFactory { POLYLINE, ORTHOGONAL, SPLINES };

// UNDEFINED and ORTHOGONAL route orthogonally.
EdgeRouterFactory factoryFor(EdgeRouting routing);

}  // namespace kavel::layered::p5edges

KAVEL_ENUM(kavel::layered::p5edges::EdgeRouterFactory, "POLYLINE", "ORTHOGONAL", "SPLINES");
