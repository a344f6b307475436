// The layerer of each layering strategy.
#include "layout/layered/driver/PhaseFactories.h"
#include "layout/layered/driver/Placeholders.h"

namespace kavel::layered {

using options::LayeringStrategy;

Ref<ILayoutPhase> create(LayeringStrategy strategy) {
    switch (strategy) {
        case LayeringStrategy::NETWORK_SIMPLEX:
            return placeholderPhase("NetworkSimplexLayerer");
        case LayeringStrategy::LONGEST_PATH:
            return placeholderPhase("LongestPathLayerer");
        case LayeringStrategy::LONGEST_PATH_SOURCE:
            return placeholderPhase("LongestPathSourceLayerer");
        case LayeringStrategy::COFFMAN_GRAHAM:
            return placeholderPhase("CoffmanGrahamLayerer");
        case LayeringStrategy::INTERACTIVE:
            return placeholderPhase("InteractiveLayerer");
        case LayeringStrategy::STRETCH_WIDTH:
            return placeholderPhase("StretchWidthLayerer");
        case LayeringStrategy::MIN_WIDTH:
            return placeholderPhase("MinWidthLayerer");
        case LayeringStrategy::BF_MODEL_ORDER:
            return placeholderPhase("BreadthFirstModelOrderLayerer");
        case LayeringStrategy::DF_MODEL_ORDER:
            return placeholderPhase("DepthFirstModelOrderLayerer");
    }
    return placeholderPhase("NetworkSimplexLayerer");
}

}  // namespace kavel::layered
