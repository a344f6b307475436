// Greedy placement of strip rectangles.
#include "layout/layered/components/GreedyRectangleStripOverlapRemover.h"

#include <algorithm>
#include <vector>

#include "layout/layered/components/RectangleStripOverlapRemover.h"

namespace kavel {

// Returns the height of the strip, the farthest lower edge of any rectangle, or 0 when there are
// none.
double GreedyRectangleStripOverlapRemover::removeOverlaps(RectangleStripOverlapRemover& remover) {
    using Node = RectangleStripOverlapRemover::RectangleNode;
    double gap = remover.getVerticalGap();
    std::vector<const Node*> placed;
    double size = 0;
    for (const auto& owned : remover.getRectangleNodes()) {
        Node& node = *owned;
        std::vector<Node*> candidates = node.getOverlappingNodes();
        // Ascending y makes one pass enough: y only grows, so a candidate already passed cannot
        // collide again.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Node* a, const Node* b) { return a->getRectangle().y < b->getRectangle().y; });
        VazRectangle& rect = node.getRectangle();
        double y = 0;
        for (const Node* other : candidates) {
            // Rectangles not yet placed have no final y; they will avoid this one when their turn
            // comes.
            if (std::find(placed.begin(), placed.end(), other) == placed.end()) continue;
            const VazRectangle& o = other->getRectangle();
            // With gap 5 and height 10, a neighbour at 0 to 10 pushes y to 15, and one at 20 to 30
            // then pushes it to 35.
            if (y < o.y + o.height + gap && o.y < y + rect.height + gap) y = o.y + o.height + gap;
        }
        rect.y = y;
        placed.push_back(&node);
        size = std::max(size, y + rect.height);
    }
    return size;
}

}  // namespace kavel
