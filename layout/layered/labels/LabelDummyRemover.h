// After edge routing, places the labels of each label dummy from the dummy's
// final place, size and label side, gives them back to their edge, joins the
// edge through the dummy and takes the dummy out of its layer.
#pragma once

#include <vector>

#include "layout/core/KVector.h"
#include "layout/engine/CoreEnums.h"
#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::intermediate {

class LabelDummyRemover final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    // Places the labels of one dummy of a vertical layout side by side,
    // advancing labelPosition past each, aligned towards the edge.
    static void placeLabelsSideBySide(const std::vector<LLabel*>& labels, KVector& labelPosition,
                                      const KVector& labelSpace, bool labelsBelowEdge, Direction direction,
                                      double labelLabelSpacing);
};

}  // namespace kavel::layered::intermediate
