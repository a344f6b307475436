// Decides for the label block of every self hyper-loop of a node on which
// side of the node it goes and how it is aligned along that side, and turns
// the alignment into the block's coordinate along the side. The coordinate
// across the side follows from the loop's lane (the routers set it).
#pragma once

#include <vector>

#include "layout/engine/CoreEnums.h"

namespace kavel::layered::intermediate::loops {
class SelfHyperLoop;
class SelfLoopHolder;
}  // namespace kavel::layered::intermediate::loops

namespace kavel::layered::intermediate::loops::routing {

class LabelPlacer {
public:
    void placeLabels(SelfLoopHolder& holder) const;
    // The block's coordinate along its side, from its alignment.
    void placeAlongSide(SelfHyperLoop& loop) const;

    static void placeLabelsOnSide(SelfHyperLoop& loop, PortSide side);
    static void placeCornerLabels(SelfHyperLoop& loop);
    static void placeOpposingOrThreeSideLabels(SelfHyperLoop& loop);
    static void placeFourSideLabels(SelfHyperLoop& loop);
    static void placeSequencedLabels(std::vector<SelfHyperLoop*> loops, PortSide side);
};

}  // namespace kavel::layered::intermediate::loops::routing
