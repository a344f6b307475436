// What a port distributor offers the layer sweep: after a layer has been
// reordered, bring the ports of the affected nodes into a matching order.
#pragma once

#include "layout/layered/p3order/NodeOrder.h"
#include "layout/layered/p3order/counting/IInitializable.h"

namespace kavel::layered::p3order {

class ISweepPortDistributor : public counting::IInitializable {
public:
    // Whether the port order improved.
    virtual bool distributePortsWhileSweeping(const NodeOrder& order, int currentIndex, bool isForwardSweep) = 0;
};

}  // namespace kavel::layered::p3order
