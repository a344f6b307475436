// Ordered insertion of port contexts.
#include "layout/layered/nodespacing/PortContextMultimap.h"

#include <algorithm>

namespace kavel::layered::nodespacing {

// Keeps the contexts of each side in a list that is sorted as they are inserted, by rising port id
// in the north and east and falling id in the south and west. The ids must be written before put
// is called, and changing one afterwards would break the order that the bisection relies on.
bool PortContextMultimap::comesBefore(PortSide side, const PortContext& a, const PortContext& b) {
    if (a.port->side() != b.port->side()) return a.port->side() < b.port->side();
    switch (side) {
        case PortSide::NORTH:
        case PortSide::EAST:
            return a.port->readId() < b.port->readId();
        case PortSide::SOUTH:
        case PortSide::WEST:
            return a.port->readId() > b.port->readId();
        default:
            return false;
    }
}

// Ids 0, 1 and 2 put under SOUTH one after the other end up as 2, 1, 0. A context whose id equals
// an existing one goes in front of it.
void PortContextMultimap::put(PortSide side, std::shared_ptr<PortContext> context) {
    List& list = lists_[static_cast<std::size_t>(side)];
    // The list is sorted, so the first context not before the new one is
    // found by bisection.
    auto at = std::lower_bound(list.begin(), list.end(), context, [side](const auto& element, const auto& value) {
        return comesBefore(side, *element, *value);
    });
    list.insert(at, std::move(context));
}

// Returns null for a side without contexts, whereas get returns the empty list.
const PortContextMultimap::List* PortContextMultimap::operator[](PortSide side) const {
    const List& list = lists_[static_cast<std::size_t>(side)];
    return list.empty() ? nullptr : &list;
}

const PortContextMultimap::List& PortContextMultimap::get(PortSide side) const {
    return lists_[static_cast<std::size_t>(side)];
}

std::vector<PortContextMultimap::List> PortContextMultimap::values() const {
    std::vector<List> out;
    for (const List& list : lists_) {
        // The lists are copied but still point to the same contexts.
        if (!list.empty()) out.push_back(list);
    }
    return out;
}

}  // namespace kavel::layered::nodespacing
