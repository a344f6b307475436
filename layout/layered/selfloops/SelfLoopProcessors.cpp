// The processors of self-loop handling.
#include "layout/layered/driver/PhaseFactories.h"
#include "layout/layered/driver/Placeholders.h"

namespace kavel::layered {

using S = intermediate::IntermediateProcessorStrategy;

Ref<ILayoutProcessor> createSelfLoopProcessor(S strategy) {
    switch (strategy) {
        case S::SELF_LOOP_PREPROCESSOR:
            return placeholderProcessor("SelfLoopPreProcessor");
        case S::SELF_LOOP_PORT_RESTORER:
            return placeholderProcessor("SelfLoopPortRestorer");
        case S::SELF_LOOP_ROUTER:
            return placeholderProcessor("SelfLoopRouter");
        case S::SELF_LOOP_POSTPROCESSOR:
            return placeholderProcessor("SelfLoopPostProcessor");
        default:
            return {};
    }
}

}  // namespace kavel::layered
