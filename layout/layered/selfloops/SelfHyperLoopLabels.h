// The labels of one self hyper-loop, laid out as one block beside the node:
// stacked under each other in horizontal layouts, side by side in vertical
// ones.
#pragma once

#include <vector>

#include "layout/core/KVector.h"
#include "layout/engine/CoreEnums.h"
#include "layout/layered/graph/LGraphFwd.h"

namespace kavel::layered::intermediate::loops {

class SelfHyperLoop;
class SelfLoopPort;

class SelfHyperLoopLabels {
public:
    enum class Alignment { CENTER, LEFT, RIGHT, TOP };

    // Reads the layout direction and the label spacing the loop's node sees.
    explicit SelfHyperLoopLabels(const SelfHyperLoop& loop);

    // Appends the labels in order, growing the block after each.
    void appendLabels(const std::vector<LLabel*>& labels);
    // Places every label from the block's position, alignment and side,
    // shifted by the offset.
    void positionLabels(const KVector& offset);
    // Labels stack under each other (horizontal layouts).
    bool isStacked() const { return layoutDirection == Direction::RIGHT || layoutDirection == Direction::LEFT; }

    int id = 0;
    std::vector<LLabel*> lLabels;
    KVector size;
    // Top-left corner, relative to the node.
    KVector position;
    Direction layoutDirection = Direction::RIGHT;
    double labelLabelSpacing = 0;
    PortSide side = PortSide::UNDEFINED;
    Alignment alignment = Alignment::CENTER;
    SelfLoopPort* alignmentReferenceSLPort = nullptr;
};

}  // namespace kavel::layered::intermediate::loops
