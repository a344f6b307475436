// Puts the pieces of one cut edge into path order: the pieces on the way out
// of the source's nesting first, deepest first, then those on the way into
// the target's, shallowest first.
#pragma once

#include <unordered_map>
#include <vector>

#include "layout/layered/hierarchy/CrossHierarchyEdge.h"

namespace kavel {

class CrossHierarchyEdgeComparator {
public:
    // Depths are counted below the reference graph (the top-level graph).
    // One comparator serves one layout at a time (it keeps the depths it
    // has found).
    explicit CrossHierarchyEdgeComparator(const LGraph& graph) : graph_(&graph) {}

    // -1, 0 or 1.
    int compare(const CrossHierarchyEdge& a, const CrossHierarchyEdge& b) const;
    // The number of nesting steps from the graph up to the reference graph;
    // a graph outside the reference's hierarchy counts the steps to the top
    // of its own chain.
    int depth(const LGraph* graph) const;

    // A stably sorted copy: equal pieces keep their order.
    std::vector<CrossHierarchyEdge> sorted(const std::vector<CrossHierarchyEdge>& pieces) const;

private:
    const LGraph* graph_;
    // Depths found so far, by graph; only looked up, never walked.
    mutable std::unordered_map<const LGraph*, int> depths_;
};

}  // namespace kavel
