// Adapts the external-port dummies of a nested graph to the layering when
// the enclosing node's ports are constrained: the east and west dummies of
// the outer layers are chained in the order of their places along the side,
// and every north and south dummy leaves the layering, replaced next to each
// node it connects to by a replacement node in the neighbouring layer. The
// hierarchical port router puts the replaced dummies back after routing.
#pragma once

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::intermediate {

class HierarchicalPortConstraintProcessor final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    // With fixed order, ratio or position: chains the east and west dummies
    // of the first and the last layer by in-layer successor constraints.
    static void orderOuterLayerPortDummies(LGraph& graph);
    static void chainEastWestPortDummies(Layer& layer);
    // The order of the chain: external-port dummies before other nodes,
    // dummies by increasing place along their side.
    static bool precedesInPortOrder(const LNode& a, const LNode& b);
    // With fixed sides or stronger: replaces every north and south dummy.
    static void replaceNorthSouthPortDummies(LGraph& graph);
    static LNode* createReplacementNode(LGraph& graph, LNode& dummy);
};

}  // namespace kavel::layered::intermediate
