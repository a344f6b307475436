// What the end-label pre-processor leaves on a node ("endLabels"): per port
// with head or tail labels, the label cell holding them, in port order; and
// the node's margins as they were before the cells widened them, so that
// the cells can be placed again once label sides are known.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "layout/core/Object.h"
#include "layout/core/Spacing.h"
#include "layout/layered/graph/LGraphElement.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/nodespacing/LabelCell.h"

namespace kavel {
class LNode;
}  // namespace kavel

namespace kavel::layered::intermediate {

class EndLabelCells final : public Object {
public:
    using Cell = std::shared_ptr<nodespacing::LabelCell>;

    // Appends the port's cell (ports are added in port order, each once).
    void add(LPort* port, Cell cell);
    // The port's cell, or null.
    nodespacing::LabelCell* cellOf(const LPort* port) const;
    const std::vector<std::pair<LPort*, Cell>>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }

    VazMargin marginWithoutEndLabels;

    // The node's cells, or null when it has none (or another value).
    static EndLabelCells* of(const LNode& node);

private:
    std::vector<std::pair<LPort*, Cell>> entries_;
    ElementMap<LPort, std::size_t> index_;
};

}  // namespace kavel::layered::intermediate
