// The layerer of each layering strategy.
#include "layout/layered/driver/PhaseFactories.h"
#include "layout/layered/p1p2/BreadthFirstModelOrderLayerer.h"
#include "layout/layered/p1p2/CoffmanGrahamLayerer.h"
#include "layout/layered/p1p2/DepthFirstModelOrderLayerer.h"
#include "layout/layered/p1p2/InteractiveLayerer.h"
#include "layout/layered/p1p2/LongestPathLayerer.h"
#include "layout/layered/p1p2/MinWidthLayerer.h"
#include "layout/layered/p1p2/NetworkSimplexLayerer.h"
#include "layout/layered/p1p2/StretchWidthLayerer.h"

namespace kavel::layered {

using options::LayeringStrategy;

// Maps a strategy to a new layerer object. Each call makes its own, which matters because a
// layerer can keep the state of its run in members, as the longest-path ones do with their node
// heights.
Ref<ILayoutPhase> create(LayeringStrategy strategy) {
    switch (strategy) {
        case LayeringStrategy::NETWORK_SIMPLEX:
            return makeRef<p2layers::NetworkSimplexLayerer>();
        case LayeringStrategy::LONGEST_PATH:
            return makeRef<p2layers::LongestPathLayerer>();
        case LayeringStrategy::LONGEST_PATH_SOURCE:
            // This type comes in through LongestPathLayerer.h, whose class derives from it; the
            // two differ in the end from which heights are counted.
            return makeRef<p2layers::LongestPathSourceLayerer>();
        case LayeringStrategy::COFFMAN_GRAHAM:
            return makeRef<p2layers::CoffmanGrahamLayerer>();
        case LayeringStrategy::INTERACTIVE:
            return makeRef<p2layers::InteractiveLayerer>();
        case LayeringStrategy::STRETCH_WIDTH:
            return makeRef<p2layers::StretchWidthLayerer>();
        case LayeringStrategy::MIN_WIDTH:
            return makeRef<p2layers::MinWidthLayerer>();
        case LayeringStrategy::BF_MODEL_ORDER:
            return makeRef<p2layers::BreadthFirstModelOrderLayerer>();
        case LayeringStrategy::DF_MODEL_ORDER:
            return makeRef<p2layers::DepthFirstModelOrderLayerer>();
    }
    // Reached by a value with no case above, which thereby gets network simplex. As the switch has
    // no default label, compilers that check enum switches can still report a missing strategy.
    return makeRef<p2layers::NetworkSimplexLayerer>();
}

}  // namespace kavel::layered
