// Node sizing followed by node margins.
#include "layout/layered/nodespacing/NodeMicroLayout.h"

#include "layout/layered/nodespacing/NodeDimensionCalculation.h"
#include "layout/layered/nodespacing/NodeLabelAndSizeCalculator.h"
#include "layout/layered/nodespacing/NodeMarginCalculator.h"

namespace kavel::layered::nodespacing {

// Runs the passes in a fixed order, because margins are measured from node sizes and from port and
// label positions, which the sizing pass has to settle first.
void NodeMicroLayout::execute() {
    NodeDimensionCalculation::sortPortLists(*adapter);
    NodeLabelAndSizeCalculator::process(adapter);
    NodeMarginCalculator(adapter).process();
}

}  // namespace kavel::layered::nodespacing
