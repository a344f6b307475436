// Small reads shared by the node placers: options as stored on an element,
// the graph's spacing table, and the one processor that every placer asks
// for when the graph has external ports.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "layout/core/Object.h"
#include "layout/core/PropertyHolder.h"
#include "layout/layered/driver/LayoutProcessorConfiguration.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/Spacings.h"

namespace kavel::layered::p4nodes {

// The element's own entry read as T; absent when unset or of another kind.
// No key default takes part.
template <class T>
std::optional<T> storedValue(const IPropertyHolder& holder, const IProperty& key) {
    if (!holder.containsProperty(key)) return std::nullopt;
    return holder.propertyValue(key).template as<T>();
}

// The spacing table the configurator stored on the graph, or null.
inline Ref<options::Spacings> storedSpacings(const LGraph& graph) {
    return graph.typedValue(options::InternalProperties::SPACINGS).value_or(Ref<options::Spacings>());
}

// The stored table, else a fresh one whose option values are the defaults.
inline Ref<options::Spacings> spacingsOrDefault(const LGraph& graph) {
    Ref<options::Spacings> spacings = storedSpacings(graph);
    return spacings ? spacings : makeRef<options::Spacings>();
}

// The hierarchical-port position processor before edge routing when the
// graph has external ports; nothing otherwise.
std::optional<LayoutProcessorConfiguration> externalPortProcessors(const LGraph& graph);

}  // namespace kavel::layered::p4nodes
