// Orders two ports of one node by side and then by a fixed per-run identity
// order (their creation serials). Crossing minimisation counts the port
// pairs whose current order it rejects.
#pragma once

#include <optional>
#include <vector>

#include "layout/layered/graph/LGraphElement.h"
#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/options/LayeredEnums.h"

namespace kavel::layered::intermediate::preserveorder {

class ModelOrderPortComparator final : public Object {
public:
    ModelOrderPortComparator() = default;
    ModelOrderPortComparator(LGraph* graph, std::vector<LNode*> previousLayer, options::OrderingStrategy strategy,
                             std::optional<ElementMap<LNode, int>> targetNodeModelOrder, bool portModelOrder)
        : previousLayer_(std::move(previousLayer)),
          graph_(graph),
          strategy_(strategy),
          targetNodeModelOrder_(std::move(targetNodeModelOrder)),
          portModelOrder_(portModelOrder) {}

    // 0 for one port; else -1 when a goes first, 1 when b does.
    int compare(const LPort* a, const LPort* b) const;

private:
    std::vector<LNode*> previousLayer_;
    LGraph* graph_ = nullptr;
    options::OrderingStrategy strategy_ = options::OrderingStrategy::NONE;
    std::optional<ElementMap<LNode, int>> targetNodeModelOrder_;
    bool portModelOrder_ = false;
};

}  // namespace kavel::layered::intermediate::preserveorder
