// Node sizing of a plain node: one without node labels, without labels on
// its sided ports, without size constraints and without a computed padding.
// Such a node keeps its size, and its ports land where the cell system of
// the general sizing puts them; this computes those places directly, with
// the same operations in the same order, instead of building the node's
// context, cells and adapters.
#pragma once

#include "layout/core/Spacing.h"
#include "layout/core/Value.h"

namespace kavel {
class LGraph;
class LNode;
class IProperty;
}  // namespace kavel

namespace kavel::layered::intermediate {

class PlainNodeSizer {
public:
    // Reads the graph's spacings once: a node without individual spacings
    // takes these.
    explicit PlainNodeSizer(const LGraph& graph);

    // Whether the node is plain; a node that is not goes through the general
    // sizing.
    static bool applies(const LNode& node);
    // Gives the ports of a plain node their ids and places; the node's size
    // stays.
    void size(LNode& node) const;

private:
    struct Spacings {
        double portPort = 0;
        double portLabelVertical = 0;
        double labelCell = 0;
        VazMargin surroundingPorts;
    };
    static Spacings read(const LGraph& graph, const LNode* node);

    const LGraph* graph_;
    Spacings graphSpacings_;
};

}  // namespace kavel::layered::intermediate
