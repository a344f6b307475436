// Asks the processor ahead of time for the nodes and ports of the layers a
// sweep reaches next. On large graphs these objects lie far apart in memory,
// and every step from a node to its port list to its ports waits for memory;
// touching the layers ahead one step of that chain per layer lets the waits
// overlap with the work on the current layer. Only hints: what the sweep
// computes does not change.
#pragma once

#include <cstddef>
#include <span>

#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Prefetch.h"
#include "layout/layered/p3order/NodeOrder.h"

namespace kavel::layered::p3order::prefetch {

using layered::prefetch::line;
using layered::prefetch::object;

inline std::span<LNode* const> layerAt(const NodeOrder& order, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= order.size()) return {};
    return order[static_cast<std::size_t>(index)];
}

// Three layers ahead the nodes, two ahead their port lists, the next layer
// its ports: each step reads what the step before fetched.
inline void ahead(const NodeOrder& order, int index, int step) {
    for (const LNode* node : layerAt(order, index + 3 * step)) object(node, sizeof(LNode));
    for (const LNode* node : layerAt(order, index + 2 * step)) line(node->ports().data());
    for (const LNode* node : layerAt(order, index + step)) {
        for (const LPort* port : node->ports()) object(port, sizeof(LPort));
    }
}

}  // namespace kavel::layered::p3order::prefetch
