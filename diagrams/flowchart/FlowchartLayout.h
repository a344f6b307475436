// The flowchart and state-diagram layout pipeline: pick a layout graph for
// the parsed diagram, optionally write the document's spacings into it, run
// it on the shared engine, retry once on the flat fallback graph when the
// first run fails, and convert the laid-out tree into positioned records.
#pragma once

#include "diagrams/flowchart/LayoutGraphParts.h"
#include "diagrams/model/MermaidGraph.h"
#include "diagrams/model/PositionedGraph.h"

#include <functional>

namespace dravix::layout {

// With the spacing override; a failed first run is always retried on the
// fallback graph. Throws the error of the last run when that fails too, and
// a LimitError, before any layout, for a diagram beyond the module's bounds.
PositionedGraph layoutFlowchartWithConfig(const MermaidGraph& graph, const LayoutConfig& config);
// Without an override; a failed first run is retried only for a diagram
// with subgraphs.
PositionedGraph layoutFlowchart(const MermaidGraph& graph);

// Writes the four spacings, truncated toward zero, into the root's options:
// node spacing, layer spacing, padding (as padding text) and component
// spacing. A spacing that is not finite is not written.
void applySpacingOptions(Json& graph, double padding, double nodeSpacing, double layerSpacing, double componentSpacing);

namespace detail {

// The pipeline with the run step given and without the bounds check: the
// entries pass the shared engine's run; tests pass runs that fail or record
// what they were given, and the benchmark lays out diagrams past the bounds.
PositionedGraph layOut(const MermaidGraph& graph, const LayoutConfig* config, bool retryWithoutSubgraphs,
                       const std::function<Json(const Json&)>& run);

}  // namespace detail

}  // namespace dravix::layout
