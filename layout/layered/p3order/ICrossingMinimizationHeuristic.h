// How the layer sweep drives a one-layer heuristic: order the first layer
// of a sweep, then reorder each further layer against its fixed neighbour.
#pragma once

#include "layout/layered/p3order/NodeOrder.h"
#include "layout/layered/p3order/counting/IInitializable.h"

namespace kavel::layered::p3order {

class ICrossingMinimizationHeuristic : public counting::IInitializable {
public:
    // Whether one application never raises the crossing count.
    virtual bool alwaysImproves() const = 0;
    // Orders layer 0 (forward) or the last layer (backward); may replace it.
    virtual bool setFirstLayerOrder(NodeOrder& order, bool isForwardSweep) = 0;
    // Reorders order[freeLayerIndex] against index - 1 (forward) or + 1.
    virtual bool minimizeCrossings(NodeOrder& order, int freeLayerIndex, bool forwardSweep, bool isFirstSweep) = 0;
    // Whether repeated runs from one order give one result.
    virtual bool isDeterministic() const = 0;
    // The sweep reports a layer whose node or port order changed other than
    // through this heuristic (a port distributor reordered its ports).
    virtual void noteLayerReordered(int layerIndex) { (void)layerIndex; }
};

}  // namespace kavel::layered::p3order
