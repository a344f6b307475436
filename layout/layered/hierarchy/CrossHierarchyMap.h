// The pieces of every cut edge of a compound layout, by original edge, in
// the order the edges were first cut; each edge's pieces in the order they
// were registered. Stored on the top-level graph ("crossHierarchyMap") from
// the compound graph preprocessor to the postprocessor.
#pragma once

#include <utility>
#include <vector>

#include "layout/core/Object.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraphElement.h"
#include "layout/layered/hierarchy/CrossHierarchyEdge.h"

namespace kavel {

class CrossHierarchyMap final : public Object {
public:
    using Entry = std::pair<LEdge*, std::vector<CrossHierarchyEdge>>;

    // Appends a piece to the edge's list, making the list on first use.
    void add(LEdge* original, const CrossHierarchyEdge& piece);
    // The edge's pieces, or null.
    const std::vector<CrossHierarchyEdge>* find(const LEdge* original) const;

    const std::vector<Entry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }

    // The map stored on the graph, or null when none (or another value) is
    // stored there.
    static CrossHierarchyMap* storedOn(const LGraph& graph);

    Object* cloneObject() const override { return new CrossHierarchyMap(*this); }

private:
    std::vector<Entry> entries_;
    ElementMap<LEdge, std::size_t> index_;
};

}  // namespace kavel
