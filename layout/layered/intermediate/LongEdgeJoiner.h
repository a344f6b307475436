// Joins the chains of short edges that LongEdgeSplitter made back into one
// edge each, with all the bend points, junction points and labels the
// segments received, and takes the dummies out of their layers.
#pragma once

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::intermediate {

class LongEdgeJoiner final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    // Merges the edge out of the dummy into the edge into it; the dummy is
    // left in its layer for the caller to remove. With addUnnecessaryBendpoints
    // the merged edge keeps a bend point where it passed the dummy.
    static void mergeEdgesThroughDummy(LNode* dummy, bool addUnnecessaryBendpoints);
};

}  // namespace kavel::layered::intermediate
