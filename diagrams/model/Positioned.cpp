/*
 * Returns copies of one value-initialised chart, built on the first call.
 */
#include "diagrams/model/Positioned.h"

namespace dravix {

PositionedXYChart emptyPositionedXYChart() {
    static const PositionedXYChart empty{};
    return empty;
}

}  // namespace dravix
