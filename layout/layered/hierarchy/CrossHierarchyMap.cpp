/*
 * Keeps the entries in a vector for a stable walking order and an index from original edge to
 * vector position for lookups.
 */
#include "layout/layered/hierarchy/CrossHierarchyMap.h"

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/options/InternalProperties.h"

namespace kavel {

using layered::options::InternalProperties;

void CrossHierarchyMap::add(LEdge* original, const CrossHierarchyEdge& piece) {
    // The position passed in is used only for a new edge; a known edge keeps its old one, and
    // added is false.
    auto [it, added] = index_.emplace(original, entries_.size());
    if (added) entries_.emplace_back(original, std::vector<CrossHierarchyEdge>{});
    entries_[it->second].second.push_back(piece);
}

const std::vector<CrossHierarchyEdge>* CrossHierarchyMap::find(const LEdge* original) const {
    auto it = index_.find(const_cast<LEdge*>(original));
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

CrossHierarchyMap* CrossHierarchyMap::storedOn(const LGraph& graph) {
    return graph.typedObjectValue<CrossHierarchyMap>(InternalProperties::CROSS_HIERARCHY_MAP);
}

}  // namespace kavel
