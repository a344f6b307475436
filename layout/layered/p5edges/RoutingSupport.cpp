/*
 * Builds the table of intermediate processors from which the edge routers put together their
 * configurations, and reads their numeric options. The table is filled on the first call and
 * handed out as a const reference, so a router adds the entries it needs to a configuration of its
 * own.
 */
#include "layout/layered/p5edges/RoutingSupport.h"

#include <cmath>

#include "layout/layered/graph/LGraph.h"

namespace kavel::layered::p5edges {

const RoutingProcessors& routingProcessors() {
    using S = intermediate::IntermediateProcessorStrategy;
    using P = LayeredPhases;
    // C++ runs the initialiser of a local static once, even when several threads arrive together;
    // the others wait until it is complete.
    static const RoutingProcessors instance = [] {
        RoutingProcessors a;
        a.hyperedge.addBefore(P::p4NodePlacement, S::HYPEREDGE_DUMMY_MERGER);
        a.invertedPort.addBefore(P::p3NodeOrdering, S::INVERTED_PORT_PROCESSOR);
        a.northSouthPort.addBefore(P::p3NodeOrdering, S::NORTH_SOUTH_PORT_PREPROCESSOR)
            .addAfter(P::p5EdgeRouting, S::NORTH_SOUTH_PORT_POSTPROCESSOR);
        a.hierarchicalPort.addBefore(P::p3NodeOrdering, S::HIERARCHICAL_PORT_CONSTRAINT_PROCESSOR)
            .addBefore(P::p4NodePlacement, S::HIERARCHICAL_PORT_DUMMY_SIZE_PROCESSOR)
            .addAfter(P::p5EdgeRouting, S::HIERARCHICAL_PORT_ORTHOGONAL_EDGE_ROUTER);
        a.selfLoop.addBefore(P::p1CycleBreaking, S::SELF_LOOP_PREPROCESSOR)
            .addAfter(P::p5EdgeRouting, S::SELF_LOOP_POSTPROCESSOR)
            .addBefore(P::p4NodePlacement, S::SELF_LOOP_PORT_RESTORER)
            .addBefore(P::p4NodePlacement, S::SELF_LOOP_ROUTER);
        a.hypernode.addAfter(P::p5EdgeRouting, S::HYPERNODE_PROCESSOR);
        a.centerLabel.addBefore(P::p2Layering, S::LABEL_DUMMY_INSERTER)
            .addBefore(P::p4NodePlacement, S::LABEL_DUMMY_SWITCHER)
            .addBefore(P::p4NodePlacement, S::LABEL_SIDE_SELECTOR)
            .addAfter(P::p5EdgeRouting, S::LABEL_DUMMY_REMOVER);
        // Listed under centerLabel too, because a graph may have end labels alone.
        a.endLabel.addBefore(P::p4NodePlacement, S::LABEL_SIDE_SELECTOR)
            .addBefore(P::p4NodePlacement, S::END_LABEL_PREPROCESSOR)
            .addAfter(P::p5EdgeRouting, S::END_LABEL_POSTPROCESSOR);
        return a;
    }();
    return instance;
}

double finiteOption(const LGraph& graph, const Property<double>& option, double fallback) {
    // A value stored as an integer or as a number's text reads as the
    // number; anything else counts as not set and takes the default.
    double value = graph.typedValue(option).value_or(fallback);
    // A NaN or infinite spacing would spread to the x of the layers that follow. Zero and negative
    // values pass unchanged, and the fallback itself is not checked.
    return std::isfinite(value) ? value : fallback;
}

}  // namespace kavel::layered::p5edges
