// Component-based cycle breaking by connectivity: in every strongly
// connected component, the node of smallest model order becomes a source of
// the component when the node of largest model order has fewer outgoing
// edges than it has incoming ones; otherwise the largest becomes a sink.
#pragma once

#include "layout/layered/p1p2/GroupModelOrderCalculator.h"
#include "layout/layered/p1p2/SCCModelOrderCycleBreaker.h"

namespace kavel::layered::p1cycles {

class SCConnectivity final : public SCCModelOrderCycleBreaker {
public:
    void selectEdgesToReverse(std::int64_t offset, std::int64_t groupOffset) override;
    static std::vector<LEdge*> chooseEdges(const std::vector<LNode*>& component,
                                           const GroupModelOrderCalculator& calculator, std::int64_t offset);
};

}  // namespace kavel::layered::p1cycles
