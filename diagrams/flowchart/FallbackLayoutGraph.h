// The flat layout graph run after a failed first layout: every node and
// every whole edge at the root, no node labels, no subgraphs, a fixed seed.
#pragma once

#include "diagrams/flowchart/LayoutGraphParts.h"

namespace dravix::layout {

Json buildFallbackLayoutGraph(const types::MermaidGraph& graph);

}  // namespace dravix::layout
