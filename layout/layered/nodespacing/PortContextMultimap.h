// The port contexts of a node by side (in the raw order of the sides), each
// side's list kept in the order of the ports around the node: on the north
// and east sides by ascending volatile id, on the south and west sides by
// descending volatile id.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <utility>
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

    // Walks the sides that have contexts, in side order, as (side, list).
    class Iterator {
    public:
        Iterator(const PortContextMultimap* owner, std::size_t index) : owner_(owner), index_(index) { skipEmpty(); }
        std::pair<PortSide, const List&> operator*() const {
            return {static_cast<PortSide>(index_), owner_->lists_[index_]};
        }
        Iterator& operator++() {
            ++index_;
            skipEmpty();
            return *this;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

    private:
        void skipEmpty() {
            while (index_ < kSides && owner_->lists_[index_].empty()) ++index_;
        }
        const PortContextMultimap* owner_;
        std::size_t index_;
    };

    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, kSides); }

private:
    // One list per side, indexed by the side: a node has a handful of sides,
    // and a side has contexts exactly when its list is not empty.
    static constexpr std::size_t kSides = static_cast<std::size_t>(PortSide::WEST) + 1;
    std::array<List, kSides> lists_;
};

}  // namespace kavel::layered::nodespacing
