#include "layout/layered/hierarchy/CrossHierarchyEdgeComparator.h"

#include <algorithm>
#include <cstddef>

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"

namespace kavel {

using layered::options::PortType;

int CrossHierarchyEdgeComparator::compare(const CrossHierarchyEdge& a, const CrossHierarchyEdge& b) const {
    if (a.type == PortType::INPUT && b.type == PortType::OUTPUT) return 1;
    if (a.type == PortType::OUTPUT && b.type == PortType::INPUT) return -1;
    int da = depth(a.graph);
    int db = depth(b.graph);
    int c = a.type == PortType::OUTPUT ? db - da : da - db;
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CrossHierarchyEdgeComparator::depth(const LGraph* graph) const {
    // Known depths are kept: an edge cut at every level of a deep nesting
    // has a piece per level, and walking up from each piece for each
    // comparison cost seconds at a few hundred levels.
    std::vector<const LGraph*> chain;
    int top = 0;
    // A broken chain of parent links that loops never reaches the top: the
    // walk takes no more steps than the run has elements.
    const std::size_t bound = graph ? graph->arena().elementCount() + 1 : 0;
    for (const LGraph* g = graph;;) {
        if (!g || g == graph_) break;
        if (const auto known = depths_.find(g); known != depths_.end()) {
            top = known->second;
            break;
        }
        const LNode* parent = g->parentNode();
        const LGraph* up = parent ? parent->getGraph() : nullptr;
        if (!up) {
            depths_.emplace(g, 0);
            break;
        }
        chain.push_back(g);
        if (chain.size() == bound) return static_cast<int>(bound);
        g = up;
    }
    for (std::size_t i = 0; i < chain.size(); ++i) {
        depths_.emplace(chain[i], top + static_cast<int>(chain.size() - i));
    }
    return top + static_cast<int>(chain.size());
}

std::vector<CrossHierarchyEdge> CrossHierarchyEdgeComparator::sorted(
    const std::vector<CrossHierarchyEdge>& pieces) const {
    std::vector<CrossHierarchyEdge> result = pieces;
    // The comparison is not a strict weak order for UNDEFINED pieces (never
    // made here); an insertion sort needs none and keeps equal pieces apart
    // as they came. The lists are a few pieces long.
    for (std::size_t i = 1; i < result.size(); ++i) {
        CrossHierarchyEdge piece = result[i];
        std::size_t j = i;
        while (j > 0 && compare(piece, result[j - 1]) < 0) {
            result[j] = result[j - 1];
            --j;
        }
        result[j] = piece;
    }
    return result;
}

}  // namespace kavel
