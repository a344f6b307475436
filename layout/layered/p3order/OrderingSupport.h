// What every crossing minimiser asks for around it.
#pragma once

#include "layout/layered/driver/LayoutProcessorConfiguration.h"

namespace kavel::layered::p3order {

// Long edges split before phase 3 and joined after the last phase, in-layer
// constraints resolved before phase 4, and, when asked, port lists sorted
// before phase 3.
LayoutProcessorConfiguration crossingMinimizerProcessors(bool sortPortLists);

}  // namespace kavel::layered::p3order
