// What every node placer asks for when the graph has external ports.
#pragma once

#include <optional>

#include "layout/layered/driver/LayoutProcessorConfiguration.h"
#include "layout/layered/graph/LGraph.h"

namespace kavel::layered::p4nodes {

// The hierarchical-port position processor before edge routing when the
// graph has external ports; nothing otherwise.
std::optional<LayoutProcessorConfiguration> externalPortProcessors(const LGraph& graph);

}  // namespace kavel::layered::p4nodes
