// The processors of self-loop handling.
#include "layout/layered/driver/PhaseFactories.h"
#include "layout/layered/selfloops/SelfLoopPortRestorer.h"
#include "layout/layered/selfloops/SelfLoopPostProcessor.h"
#include "layout/layered/selfloops/SelfLoopPreProcessor.h"
#include "layout/layered/selfloops/SelfLoopRouter.h"

namespace kavel::layered {

using S = intermediate::IntermediateProcessorStrategy;

// Each call makes a new processor. The processors build on one another in the order of the cases:
// the first creates the holders that later ones work on, the last reconnects the edges. Any other
// strategy yields an empty Ref, which callers must test for.
Ref<ILayoutProcessor> createSelfLoopProcessor(S strategy) {
    switch (strategy) {
        case S::SELF_LOOP_PREPROCESSOR:
            return makeRef<intermediate::SelfLoopPreProcessor>();
        case S::SELF_LOOP_PORT_RESTORER:
            return makeRef<intermediate::SelfLoopPortRestorer>();
        case S::SELF_LOOP_ROUTER:
            return makeRef<intermediate::SelfLoopRouter>();
        case S::SELF_LOOP_POSTPROCESSOR:
            return makeRef<intermediate::SelfLoopPostProcessor>();
        default:
            return {};
    }
}

}  // namespace kavel::layered
