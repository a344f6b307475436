/*
 * Applies the base class's connectivityRule to each strongly connected component of the current
 * pass and appends the chosen edges to revEdges, which the base class then turns.
 */
#include "layout/layered/p1p2/SCConnectivity.h"

namespace kavel::layered::p1cycles {

void SCConnectivity::selectEdgesToReverse(std::int64_t offset, std::int64_t) {
    if (!graph) return;
    for (const std::vector<LNode*>& component : stronglyConnectedComponents) {
        if (component.size() < 2) continue;
        GroupModelOrderCalculator calculator;
        std::vector<LEdge*> chosen = chooseEdges(component, calculator, offset);
        revEdges.insert(revEdges.end(), chosen.begin(), chosen.end());
    }
}

std::vector<LEdge*> SCConnectivity::chooseEdges(const std::vector<LNode*>& component,
                                                const GroupModelOrderCalculator& calculator, std::int64_t offset) {
    if (component.size() < 2) return {};
    // The offset goes into each node's key, and on equal keys the first node in the component's
    // order is taken for either end.
    const Extremes ends =
        extremes(component, [&](const LNode& node) { return calculator.constraintKey(node, offset); });
    const ElementSet<LNode> members(component.begin(), component.end());
    return connectivityRule(ends, members);
}

}  // namespace kavel::layered::p1cycles
