// Greedy placement of strip rectangles.
#include "layout/layered/components/compaction/GreedyRectangleStripOverlapRemover.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "layout/layered/components/compaction/RectangleStripOverlapRemover.h"

namespace kavel::layered::components::compaction {

double GreedyRectangleStripOverlapRemover::removeOverlaps(RectangleStripOverlapRemover& remover) {
    using Node = RectangleStripOverlapRemover::RectangleNode;
    double gap = remover.getVerticalGap();
    // Nodes are placed in list order; a set of the placed ones spares a
    // search of the placed list for every candidate.
    std::unordered_set<const Node*> placed;
    double size = 0;
    std::vector<Node*> candidates;
    for (const auto& owned : remover.getRectangleNodes()) {
        Node& node = *owned;
        candidates.clear();
        for (Node* other : node.getOverlappingNodes()) {
            if (placed.contains(other)) candidates.push_back(other);
        }
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Node* a, const Node* b) { return a->getRectangle().y < b->getRectangle().y; });
        VazRectangle& rect = node.getRectangle();
        double y = 0;
        for (const Node* other : candidates) {
            const VazRectangle& o = other->getRectangle();
            if (y < o.y + o.height + gap && o.y < y + rect.height + gap) y = o.y + o.height + gap;
        }
        rect.y = y;
        placed.insert(&node);
        size = std::max(size, y + rect.height);
    }
    return size;
}

}  // namespace kavel::layered::components::compaction
