/*
 * Answers small yes/no questions about option values and flips a label side, so callers need not
 * list enum cases themselves.
 */
#include "layout/layered/options/LayeredEnums.h"

namespace kavel::layered::options {

bool usesLayerWidths(CenterEdgeLabelPlacementStrategy s) {
    return s == CenterEdgeLabelPlacementStrategy::SPACE_EFFICIENT_LAYER ||
           s == CenterEdgeLabelPlacementStrategy::WIDEST_LAYER || s == CenterEdgeLabelPlacementStrategy::CENTER_LAYER;
}

// SMART_UP is 4 and 4 ^ 1 gives 5, SMART_DOWN; a second call gives 4 again, so the function undoes
// itself.
EdgeLabelSideSelection transposed(EdgeLabelSideSelection s) {
    // Cases come in UP/DOWN pairs: the partner differs in the lowest bit.
    return static_cast<EdgeLabelSideSelection>(static_cast<int>(s) ^ 1);
}

bool portsMayMove(NodeFlexibility f) {
    return f != NodeFlexibility::NONE;
}
bool sizeMayChange(NodeFlexibility f) {
    return f == NodeFlexibility::NODE_SIZE_WHERE_SPACE_PERMITS || f == NodeFlexibility::NODE_SIZE;
}
bool sizeMayChangeFreely(NodeFlexibility f) {
    return f == NodeFlexibility::NODE_SIZE;
}

}  // namespace kavel::layered::options
