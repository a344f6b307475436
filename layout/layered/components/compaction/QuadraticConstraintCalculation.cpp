/*
 * Derives the constraints directly from the hitboxes in the compactor's working frame: a node
 * constrains another that lies further along x and whose y extent, widened by the spacing,
 * overlaps its own.
 */
#include "layout/layered/components/compaction/QuadraticConstraintCalculation.h"

#include <algorithm>

#include "layout/layered/components/compaction/CGraph.h"
#include "layout/layered/components/compaction/CompareFuzzy.h"
#include "layout/layered/components/compaction/OneDimensionalCompactor.h"

namespace kavel::layered::components::compaction {

void QuadraticConstraintCalculation::calculateConstraints(OneDimensionalCompactor& compactor) {
    CGraph& graph = compactor.cGraph();
    const Direction direction = compactor.getDirection();
    // The spacing across the compaction axis keeps rectangles that only
    // come close apart.
    const bool across = direction == Direction::LEFT || direction == Direction::RIGHT;

    for (CNode* node : graph.cNodes) node->constraints.clear();
    for (CNode* a : graph.cNodes) {
        for (CNode* b : graph.cNodes) {
            if (a == b || (a->cGroup && a->cGroup == b->cGroup)) continue;
            // Hitboxes may be transposed but spacings keep their original axes, so for up and down
            // the working y needs the horizontal spacing.
            double spacing = across ? std::max(a->getVerticalSpacing(), b->getVerticalSpacing())
                                    : std::max(a->getHorizontalSpacing(), b->getHorizontalSpacing());
            if (b->parentNode == a) continue;
            const VazRectangle& ha = a->hitbox;
            const VazRectangle& hb = b->hitbox;
            // Equal x is decided by the larger width, so two nodes never constrain each other;
            // with equal x and width neither does.
            const bool further = hb.x > ha.x || (hb.x == ha.x && hb.width > ha.width);
            // With a from y 0 to 10 and spacing 5, b starting at 14 is constrained, while b
            // starting at 15 is not.
            if (further && CompareFuzzy::gt(hb.y + hb.height + spacing, ha.y) &&
                CompareFuzzy::lt(hb.y, ha.y + ha.height + spacing)) {
                a->constraints.push_back(b);
            }
        }
    }
}

}  // namespace kavel::layered::components::compaction
