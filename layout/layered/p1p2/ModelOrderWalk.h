// The order in which the model-order layerers walk the normal nodes: their
// model order, except that a node never comes before a node it follows
// along an edge (directly, or through an edge-label dummy). For nodes whose
// model order already runs along the edges this is that order itself; where
// an edge runs against it, the node at its end waits until its predecessor
// has come, so that the layerers never put an edge inside a layer or let it
// point back.
#pragma once

#include <vector>

namespace kavel {
class LNode;
}

namespace kavel::layered::p2layers {

class ModelOrderWalk {
public:
    // The nodes sorted by their model-order key (GroupModelOrderCalculator),
    // stably.
    static void sort(std::vector<LNode*>& nodes);

    // The normal node that a node follows through the edge's source: the
    // source itself when it is normal, the source of an edge-label dummy's
    // first incoming edge when the source is such a dummy; null otherwise.
    static LNode* predecessorThrough(const LNode& source);

    // `nodes` in model order; the walk over them. A cycle among them (which
    // the cycle breaking should have removed) is entered at its first node
    // in model order.
    static std::vector<LNode*> order(const std::vector<LNode*>& nodes);
};

}  // namespace kavel::layered::p2layers
