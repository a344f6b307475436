// The working order of one graph during crossing minimisation: per layer,
// its nodes from top to bottom.
#pragma once

#include <vector>

#include "layout/layered/graph/LGraphFwd.h"

namespace kavel::layered::p3order {

using NodeOrder = std::vector<std::vector<LNode*>>;

}  // namespace kavel::layered::p3order
