// Marks the parts of crossing minimisation that a graph info holder sets up
// in its one walk over the layers, nodes, ports and edges of a graph. The
// walk calls each part's hooks directly; the mark carries none.
#pragma once

#include "layout/core/Object.h"

namespace kavel::layered::p3order::counting {

class IInitializable : public Object {};

}  // namespace kavel::layered::p3order::counting
