// The node's end-label cells, kept in port order.
#include "layout/layered/labels/EndLabelCells.h"

#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/options/InternalProperties.h"

namespace kavel::layered::intermediate {

// Keeps the cells in a list in the order they are added, with a map from port to list position, so
// that cellOf needs no scan. add must read the list's size before appending, because that size is
// the new entry's index.
void EndLabelCells::add(LPort* port, Cell cell) {
    index_.emplace(port, entries_.size());
    entries_.emplace_back(port, std::move(cell));
}

nodespacing::LabelCell* EndLabelCells::cellOf(const LPort* port) const {
    auto found = index_.find(const_cast<LPort*>(port));
    return found == index_.end() ? nullptr : entries_[found->second].second.get();
}

EndLabelCells* EndLabelCells::of(const LNode& node) {
    return node.typedObjectValue<EndLabelCells>(options::InternalProperties::END_LABELS);
}

}  // namespace kavel::layered::intermediate
