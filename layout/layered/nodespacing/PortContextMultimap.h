// The port contexts of a node by side (in the raw order of the sides), each
// side's list kept in the order of the ports around the node: on the north
// and east sides by ascending volatile id, on the south and west sides by
// descending volatile id.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "layout/engine/CoreEnums.h"
#include "layout/layered/nodespacing/PortContext.h"

namespace kavel::layered::nodespacing {

class PortContextMultimap {
public:
    using List = std::vector<std::shared_ptr<PortContext>>;

    // Inserts the context before the first one that does not come before it,
    // so it goes in front of contexts that compare equal.
    void put(PortSide side, std::shared_ptr<PortContext> context);
    // The side's list, none when the side has no context.
    const List* operator[](PortSide side) const;
    // The side's list, empty when the side has none.
    const List& get(PortSide side) const;
    // The lists of the sides that have contexts, in side order.
    std::vector<List> values() const;
    // Whether a comes before b on the side.
    static bool comesBefore(PortSide side, const PortContext& a, const PortContext& b);

    auto begin() const { return tree_.begin(); }
    auto end() const { return tree_.end(); }

private:
    std::map<PortSide, List> tree_;
};

}  // namespace kavel::layered::nodespacing
