// The barycenter record of one node, shared between the barycenter
// heuristic, which writes it, and the constraint resolver, which reads it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "layout/core/Object.h"
#include "layout/layered/graph/LGraphFwd.h"

namespace kavel::layered::p3order {

class BarycenterState final : public Object {
public:
    explicit BarycenterState(LNode* n) : node(n) {}

    LNode* node;
    std::optional<double> barycenter;
    double summedWeight = 0;
    int degree = 0;
    bool visited = false;

    std::string description() const;
};

// Records by [layer id][node id]; empty entries are null.
using BarycenterStateTable = std::vector<std::vector<Ref<BarycenterState>>>;

}  // namespace kavel::layered::p3order
