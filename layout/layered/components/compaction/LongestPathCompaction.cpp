/*
 * Moves groups towards smaller x as far as the constraints allow, visiting them in topological
 * order. A group becomes ready once every constraint edge into it has been followed, so its start
 * position is final by then. The run uses up the outDegree counts, which must match the constraint
 * lists again before another run.
 */
#include "layout/layered/components/compaction/LongestPathCompaction.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "layout/layered/components/compaction/CGraph.h"
#include "layout/layered/components/compaction/OneDimensionalCompactor.h"

namespace kavel::layered::components::compaction {

namespace {

// Also marks nodes that a run never reached, which relies on their startPos holding this value
// beforehand.
constexpr double kUnplaced = std::numeric_limits<double>::max();

double referenceX(const CNode& node) {
    const CGroup* group = node.cGroup;
    return group && group->reference ? group->reference->hitbox.x : 0.0;
}

}  // namespace

void LongestPathCompaction::compact(OneDimensionalCompactor& compactor) {
    CGraph& graph = compactor.cGraph();
    const Direction direction = compactor.getDirection();
    const bool alongX = direction == Direction::LEFT || direction == Direction::RIGHT;

    double minStartPos = kUnplaced;
    for (const CNode* node : graph.cNodes) {
        minStartPos = std::min(minStartPos, referenceX(*node) + node->cGroupOffset.x);
    }

    std::vector<CGroup*> ready;
    for (CGroup* group : graph.cGroups) {
        group->startPos = minStartPos;
        if (group->outDegree == 0) ready.push_back(group);
    }

    while (!ready.empty()) {
        CGroup* group = ready.back();
        ready.pop_back();

        const double before = group->reference ? group->reference->hitbox.x : 0.0;
        for (CNode* node : group->cNodes) {
            const double place = group->startPos + node->cGroupOffset.x;
            // A group that may not reposition can still be pushed to larger x, but its nodes never
            // fall below their current x.
            node->startPos = group->reposition ? place : std::max(place, node->hitbox.x);
        }
        // Positive towards smaller x: a reference going from 100 to 30 adds 70 to delta, and -70
        // to deltaNormalized for LEFT but +70 for RIGHT.
        const double moved = before - (group->reference ? group->reference->startPos : 0.0);
        group->delta += moved;
        if (direction == Direction::RIGHT || direction == Direction::DOWN) {
            group->deltaNormalized += moved;
        } else {
            group->deltaNormalized -= moved;
        }

        for (CNode* node : group->cNodes) {
            for (CNode* next : node->constraints) {
                const double spacing = alongX ? std::max(node->getHorizontalSpacing(), next->getHorizontalSpacing())
                                              : std::max(node->getVerticalSpacing(), next->getVerticalSpacing());
                CGroup* nextGroup = next->cGroup;
                if (!nextGroup) continue;
                // A node at 30 with width 50 and spacing 20 forces a next node with offset 5 to
                // 100, so its group starts at 95 or later.
                nextGroup->startPos =
                    std::max(nextGroup->startPos, node->startPos + node->hitbox.width + spacing - next->cGroupOffset.x);
                if (!next->reposition) {
                    // A locked node holds its whole group back, so that the node does not drop
                    // below its present x.
                    nextGroup->startPos = std::max(nextGroup->startPos, next->hitbox.x - next->cGroupOffset.x);
                }
                if (--nextGroup->outDegree == 0) ready.push_back(nextGroup);
            }
        }
    }

    // Groups on a constraint cycle, and those behind one, are never ready:
    // their nodes keep the reset start position and stay where they were
    // instead of being thrown to the end of the axis.
    for (CNode* node : graph.cNodes) {
        // Hitboxes change only after all groups are done, because the loop above still reads the
        // old positions.
        if (node->startPos != kUnplaced) node->hitbox.x = node->startPos;
    }
}

}  // namespace kavel::layered::components::compaction
