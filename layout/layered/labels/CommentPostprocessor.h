// After edge routing, places the comment boxes recorded on each node in a
// row centred above or below it, inside the margin reserved for them, draws
// each box's edge straight to a port on the node's border, and puts the
// boxes into the node's layer.
#pragma once

#include <vector>

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::intermediate {

class CommentPostprocessor final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    static void process(LNode& realNode, const std::vector<LNode*>* topBoxes, const std::vector<LNode*>* bottomBoxes);
    // The box's port its edge runs from, reconnected to the port of the real
    // node it was taken from.
    static LPort* getBoxPort(LNode& box);
};

}  // namespace kavel::layered::intermediate
