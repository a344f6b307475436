// The one place where a parsed diagram of any kind is laid out for drawing:
// the diagram's kind picks the layout, and the answer is packed into a
// positioned graph whose content has the same kind.
#pragma once

#include "diagrams/model/MermaidGraph.h"
#include "diagrams/model/PositionedGraph.h"

namespace dravix {

struct GraphLayout {
    // Only flowcharts and state diagrams take these spacings; every other
    // kind is laid out with the spacings of its own layout.
    LayoutConfig config;

    explicit GraphLayout(LayoutConfig config) : config(config) {}

    // Throws the error of the layout it calls, unchanged. A sequence, class,
    // ER or XY payload that is absent or of another kind lays out to the
    // empty content of the graph's kind at 0 by 0, without an error; so does
    // an ER diagram without entities.
    PositionedGraph layout(const MermaidGraph& graph) const;
};

}  // namespace dravix
