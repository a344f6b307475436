// What the edge routers share: the intermediate processors each kind of
// graph asks them for, and how they read their number options.
#pragma once

#include "layout/core/Property.h"
#include "layout/layered/driver/LayoutProcessorConfiguration.h"
#include "layout/layered/graph/LGraphFwd.h"

namespace kavel::layered::p5edges {

// Built once, then only copied out: routers run on several threads at once.
struct RoutingProcessors {
    LayoutProcessorConfiguration hyperedge;
    LayoutProcessorConfiguration invertedPort;
    LayoutProcessorConfiguration northSouthPort;
    LayoutProcessorConfiguration hierarchicalPort;
    LayoutProcessorConfiguration selfLoop;
    LayoutProcessorConfiguration hypernode;
    LayoutProcessorConfiguration centerLabel;
    LayoutProcessorConfiguration endLabel;
};
const RoutingProcessors& routingProcessors();

// The option's value on the graph (or its default) when it is a finite
// number, else the fallback.
double finiteOption(const LGraph& graph, const Property<double>& option, double fallback);

}  // namespace kavel::layered::p5edges
