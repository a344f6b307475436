// Ordered insertion of port contexts.
#include "layout/layered/nodespacing/PortContextMultimap.h"

#include <algorithm>

namespace kavel::layered::nodespacing {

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

void PortContextMultimap::put(PortSide side, std::shared_ptr<PortContext> context) {
    List& list = tree_[side];
    // The list is sorted, so the first context not before the new one is
    // found by bisection.
    auto at = std::lower_bound(list.begin(), list.end(), context, [side](const auto& element, const auto& value) {
        return comesBefore(side, *element, *value);
    });
    list.insert(at, std::move(context));
}

const PortContextMultimap::List* PortContextMultimap::operator[](PortSide side) const {
    auto it = tree_.find(side);
    return it == tree_.end() ? nullptr : &it->second;
}

const PortContextMultimap::List& PortContextMultimap::get(PortSide side) const {
    static const List empty;
    auto it = tree_.find(side);
    return it == tree_.end() ? empty : it->second;
}

std::vector<PortContextMultimap::List> PortContextMultimap::values() const {
    std::vector<List> out;
    for (const auto& [side, list] : tree_) out.push_back(list);
    return out;
}

}  // namespace kavel::layered::nodespacing
