/*
 * Places the rows of the record table one after another in a single slot array, fills single
 * slots, and prints a record as text. A row needs its size from assignRow before make writes into
 * it, since make checks no bounds.
 */
#include "layout/layered/p3order/BarycenterState.h"

#include "base/NumberText.h"
#include "layout/layered/graph/LNode.h"

namespace kavel::layered::p3order {

std::string BarycenterState::description() const {
    std::string text = "BarycenterState [node=" + (node ? node->toString() : std::string("null"));
    text += ", summedWeight=" + base::formatDouble(summedWeight);
    text += ", degree=" + std::to_string(degree);
    text += ", barycenter=" + (barycenter ? base::formatDouble(*barycenter) : std::string("null"));
    text += std::string(", visited=") + (visited ? "true" : "false") + "]";
    return text;
}

void BarycenterStateTable::assignRow(std::size_t l, std::size_t count) {
    if (l >= rows_.size()) rows_.resize(l + 1);
    Row& row = rows_[l];
    // A row made again keeps its place when it fits; else it moves to the end.
    if (count > row.size || slots_.empty()) {
        // Rows of 3 and 2 start at 0 and 3; growing the first to 4 moves it to 5, leaving slots 0
        // to 2 unused.
        row.start = static_cast<std::uint32_t>(slots_.size());
        slots_.resize(slots_.size() + count);
    }
    // A shrunk row forgets its former size, so growing it back moves it too.
    row.size = static_cast<std::uint32_t>(count);
    for (std::size_t i = 0; i < count; ++i) slots_[row.start + i] = BarycenterState();
}

BarycenterState& BarycenterStateTable::make(std::size_t l, std::size_t n, LNode* node) {
    BarycenterState& slot = slots_[rows_[l].start + n];
    slot = BarycenterState(node);
    return slot;
}

}  // namespace kavel::layered::p3order
