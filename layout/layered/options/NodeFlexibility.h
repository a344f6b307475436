// How freely the network-simplex node placer may move a node's ports and
// change its size.
#pragma once

#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/options/LayeredEnums.h"

namespace kavel::layered::options {

// NodeFlexibility.forNode: the node's own value when it has an entry (NONE
// when that entry is of another kind), else its graph's default (the graph
// of its layer when it has none); NONE without either.
NodeFlexibility forNode(const LNode& node);

}  // namespace kavel::layered::options
