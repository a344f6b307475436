// Component-based cycle breaking by node kind: the kinds are the
// cycle-breaking group ids the input gives nodes, compared with the
// preferred source and target ids of the graph. A smallest node of the
// preferred source kind becomes a source of its component, else a largest
// node of the preferred target kind a sink, else connectivity decides.
#pragma once

#include <functional>

#include "layout/core/Value.h"
#include "layout/layered/p1p2/GroupModelOrderCalculator.h"
#include "layout/layered/p1p2/SCCModelOrderCycleBreaker.h"

namespace kavel::layered::p1cycles {

class SCCNodeTypeCycleBreaker final : public SCCModelOrderCycleBreaker {
public:
    void selectEdgesToReverse(std::int64_t offset, std::int64_t groupOffset) override;
    static std::vector<LEdge*> chooseEdges(const std::vector<LNode*>& component,
                                           const std::function<std::int64_t(const LNode&)>& valueOf,
                                           const std::function<Value(const LNode&)>& groupIdOf,
                                           const Value& preferredSourceId, const Value& preferredTargetId);
    // A group id as a comparable value: the integer it reads as, else the
    // stored value when it is a plain value, else none (absent).
    static Value groupId(const IPropertyHolder& holder, const Property<int>& key);
};

}  // namespace kavel::layered::p1cycles
