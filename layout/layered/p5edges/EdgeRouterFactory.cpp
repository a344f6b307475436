// The edge router of each routing style.
#include "layout/layered/p5edges/EdgeRouterFactory.h"

#include "layout/layered/driver/PhaseFactories.h"
#include "layout/layered/driver/Placeholders.h"

namespace kavel::layered {

namespace p5edges {

EdgeRouterFactory factoryFor(EdgeRouting routing) {
    switch (routing) {
        case EdgeRouting::POLYLINE:
            return EdgeRouterFactory::POLYLINE;
        case EdgeRouting::SPLINES:
            return EdgeRouterFactory::SPLINES;
        // Enumerators without a case of their own land here, so a style added to EdgeRouting
        // routes orthogonally until it gets one.
        default:
            return EdgeRouterFactory::ORTHOGONAL;
    }
}

}  // namespace p5edges

Ref<ILayoutPhase> create(p5edges::EdgeRouterFactory factory) {
    switch (factory) {
        case p5edges::EdgeRouterFactory::POLYLINE:
            return placeholderPhase("PolylineEdgeRouter");
        case p5edges::EdgeRouterFactory::ORTHOGONAL:
        case p5edges::EdgeRouterFactory::SPLINES:
            return placeholderPhase("OrthogonalEdgeRouter");
    }
    // An enum class variable can hold a value outside its enumerators, for example after a cast;
    // without this return, such a value would run off the end of the function.
    return placeholderPhase("OrthogonalEdgeRouter");
}

}  // namespace kavel::layered
