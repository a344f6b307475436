// Edge bundling on the drawing graph of a top-down flowchart: unlabelled
// edges of one style that share a target (fan-in) or a source (fan-out) are
// routed as a tree, each from its other end to a junction cell next to the
// shared node, and one trunk from the junction to that node. The flowchart
// pipeline does not bundle; callers that want bundled drawings run
// analyzeEdgeBundles, store the result in AsciiGraph::bundles and run
// processBundles before drawGraph.
#pragma once

#include "diagrams/textart/Types.h"

#include <vector>

namespace dravix::ascii {

// The bundles of a "TD" graph (none for any other direction), fan-in before
// fan-out, each kind in order of first appearance of its shared node. Sets
// `bundle` on every member edge; does not store the list in the graph.
std::vector<EdgeBundle> analyzeEdgeBundles(AsciiGraph& graph);

// The cell just outside the middle of the side of the shared node's block
// that the bundle meets.
GridCoord calculateJunctionPoint(const AsciiGraph& graph, const EdgeBundle& bundle);

// Routes the trunk and every branch of the bundle over the graph's grid and
// replaces the routes of its member edges, in the bundle and in the graph.
void routeBundledEdges(AsciiGraph& graph, EdgeBundle& bundle);

// Routes every bundle of graph.bundles in list order and stores each back.
void processBundles(AsciiGraph& graph);

}  // namespace dravix::ascii
