/*
 * Tells node placers which extra processor to schedule, by testing the graph's property set for
 * external ports.
 */
#include "layout/layered/p4nodes/PlacementSupport.h"

#include "layout/layered/driver/LayeredPhases.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredEnums.h"

namespace kavel::layered::p4nodes {

std::optional<LayoutProcessorConfiguration> externalPortProcessors(const LGraph& graph) {
    auto properties = graph.typedValue(options::InternalProperties::GRAPH_PROPERTIES);
    // An unset property set counts as having no external ports, and it must be tested before it is
    // dereferenced.
    if (!properties || !properties->contains(options::GraphProperties::EXTERNAL_PORTS)) return std::nullopt;
    // Built on the first call that needs it; callers get a copy, so changing theirs leaves this
    // one intact.
    static const LayoutProcessorConfiguration additions = [] {
        LayoutProcessorConfiguration config;
        config.addBefore(LayeredPhases::p5EdgeRouting,
                         intermediate::IntermediateProcessorStrategy::HIERARCHICAL_PORT_POSITION_PROCESSOR);
        return config;
    }();
    return additions;
}

}  // namespace kavel::layered::p4nodes
