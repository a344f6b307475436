// Turns a graph into the left-to-right frame in which the phases work, and
// the finished layout back into the direction the options ask for: mirror
// along x, mirror along y and transposition, applied to every coordinate,
// side, anchor, label, bend and junction point, padding and the options
// that name a side. Works on one flat graph; nested graphs are not entered.
#pragma once

#include <vector>

#include "layout/core/Enum.h"
#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::intermediate {

enum class GraphTransformer_Mode { TO_INPUT_DIRECTION, TO_INTERNAL_LTR };

class GraphTransformer final : public ILayoutProcessor {
public:
    using Mode = GraphTransformer_Mode;

    GraphTransformer() = default;
    explicit GraphTransformer(Mode mode) : mode_(mode) {}
    Mode mode() const { return mode_; }

    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    // The elementary transformations, on the graph and the nodes given.
    static void flipHorizontally(LGraph& graph, const std::vector<LNode*>& nodes);
    static void flipVertically(LGraph& graph, const std::vector<LNode*>& nodes);
    static void transpose(LGraph& graph, const std::vector<LNode*>& nodes);

private:
    Mode mode_ = Mode::TO_INPUT_DIRECTION;
};

}  // namespace kavel::layered::intermediate

KAVEL_ENUM(kavel::layered::intermediate::GraphTransformer_Mode, "TO_INPUT_DIRECTION", "TO_INTERNAL_LTR");
