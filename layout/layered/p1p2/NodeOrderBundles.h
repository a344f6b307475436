// The outgoing edges of a node grouped into bundles by the node order (id)
// of their targets, bundles in ascending order and each bundle in gathering
// order (port by port, each port's outgoing list in order). The node-order
// cycle breakers decide a bundle as a whole, on its first edge.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"

namespace kavel::layered::p1cycles {

struct BundledEdge {
    std::int64_t targetOrder;
    std::size_t sequence;
    LEdge* edge;
};

// Appends the node's bundled edges to the buffer (edges without a target
// node are dropped) and answers where they start. The buffer is shared by
// the nested expansions of a search, each working on its own tail.
inline std::size_t appendBundledEdges(const LNode& node, std::vector<BundledEdge>& buffer) {
    const std::size_t begin = buffer.size();
    std::size_t sequence = 0;
    for (const LPort* port : node.ports()) {
        for (LEdge* edge : port->outgoingEdges()) {
            LPort* target = edge->getTarget();
            if (!target || !target->getNode()) continue;
            buffer.push_back({target->getNode()->id, sequence++, edge});
        }
    }
    std::sort(buffer.begin() + static_cast<std::ptrdiff_t>(begin), buffer.end(),
              [](const BundledEdge& a, const BundledEdge& b) {
                  return a.targetOrder != b.targetOrder ? a.targetOrder < b.targetOrder : a.sequence < b.sequence;
              });
    return begin;
}

// The end of the bundle that starts at the position.
inline std::size_t bundleEnd(const std::vector<BundledEdge>& buffer, std::size_t start, std::size_t end) {
    std::size_t i = start + 1;
    while (i < end && buffer[i].targetOrder == buffer[start].targetOrder) ++i;
    return i;
}

}  // namespace kavel::layered::p1cycles
