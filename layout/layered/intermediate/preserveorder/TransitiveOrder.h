// The order decisions a model-order comparison has made, with everything
// they imply: once a comes before b and b before c, a comes before c. A
// comparison that asks here first stays consistent with what it answered
// before, so that a sort sees one order.
#pragma once

#include <vector>

#include "layout/layered/graph/LGraphElement.h"
#include "layout/layered/graph/LNode.h"

namespace kavel::layered::intermediate::preserveorder {

class TransitiveNodeOrder {
public:
    // Records that smaller comes before bigger, with what follows from it.
    void record(LNode* bigger, LNode* smaller);
    // 1 when a is known to come after b, -1 when before, 0 when undecided.
    int recorded(LNode* a, LNode* b) const;
    void clear();

private:
    using NodeSet = ElementSet<LNode>;

    // biggerThan_[x]: nodes known to come before x; smallerThan_[x]: after x.
    ElementMap<LNode, NodeSet> biggerThan_;
    ElementMap<LNode, NodeSet> smallerThan_;
    std::vector<LNode*> below_;
    std::vector<LNode*> above_;
};

}  // namespace kavel::layered::intermediate::preserveorder
