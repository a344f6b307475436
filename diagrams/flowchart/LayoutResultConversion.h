// A laid-out flowchart graph tree back into positioned records: nodes, the
// model's edges with their split pieces rejoined, subgraph boxes, and the
// clean-up passes (straightened diagonals, aligned layers, bundled fans,
// lines kept off frame titles and frame lines, edge ends on node outlines,
// placed labels, small steps taken out, nothing at negative coordinates).
// Never fails: absent or malformed values take defaults.
#pragma once

#include "diagrams/flowchart/LayoutGraphBuilder.h"
#include "diagrams/flowchart/NodeSizes.h"
#include "diagrams/flowchart/RouteShortening.h"
#include "diagrams/model/MermaidGraph.h"
#include "diagrams/model/Positioned.h"
#include "diagrams/model/PositionedGraph.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace dravix::layout {

using Route = std::vector<PositionedPointPayload>;

// The routes found for one model edge while the tree is read.
struct EdgeSegments {
    std::optional<Route> external;                        // the piece named by the plain edge id
    std::optional<Route> incoming;                        // from the target's subgraph border to the target
    std::optional<Route> outgoing;                        // from the source to its subgraph border
    std::optional<PositionedPointPayload> labelPosition;  // from the plain or the outgoing piece
    bool operator==(const EdgeSegments&) const = default;
};
using SegmentMap = std::unordered_map<std::int64_t, EdgeSegments>;

// A laid-out model node, the node that holds it and that node's absolute
// offset.
struct LaidOutNode {
    const Json* node = nullptr;
    double offsetX = 0;
    double offsetY = 0;
    const Json* container = nullptr;
};

// Every edge's route as one pass after the engine left it (before the
// drawing is moved clear of negative coordinates).
struct PassRoutes {
    std::string pass;
    std::vector<Route> routes;
};

// The content case follows type: stateDiagram or, for any other type,
// flowchart. When `shortened` is given it receives the routes the shorter
// routes replaced, as they were before (and before the ends were clipped),
// so that a caller can compare them with what is drawn. When `passes` is
// given it receives the routes as the engine made them (layers aligned,
// "engine"), and as each pass after it left them ("bundling", "frames",
// "shortening", "clipping", "straightening"), in that order.
PositionedGraph convertLayoutResult(const types::MermaidGraph& model, const Json& tree, DiagramType type,
                                    std::vector<ReplacedRoute>* shortened = nullptr,
                                    std::vector<PassRoutes>* passes = nullptr);

// Numbers of either kind as doubles; anything else (text included) is none.
std::optional<double> numberValue(const Json* value);
// The map elements of a list, in order; anything else gives none.
std::vector<const Json*> dictionaryArray(const Json* value);

std::vector<LaidOutNode> collectLaidOutNodes(const Json& container, const NodeMap& nodes, double offsetX,
                                             double offsetY);
void collectEdgeSegments(const Json& container, SegmentMap& segments, double offsetX, double offsetY);
std::vector<PositionedGroupPayload> collectGroups(const Json& container, const types::MermaidGraph& model,
                                                  double offsetX, double offsetY);
std::vector<PositionedGroupPayload> flattenGroups(const std::vector<PositionedGroupPayload>& groups);

// The route with its diagonal segments made of axis-parallel steps: a step
// at half height without subgroups, else a detour through a vertical channel
// beside the subgraph boxes, alternating right and left, further out for
// each changed route. The flag tells whether the route changed.
std::pair<Route, bool> orthogonalizeRoute(const Route& route, double leftBound, double rightBound, bool noGroups,
                                          std::int64_t changedSoFar);
// The label centre: the midpoint of the longest segment along the flow, or
// halfway along the route.
PositionedPointPayload edgeLabelPosition(const Route& route, types::Direction direction);
// The same when a label box of that size there stays off every node; else
// the first place along the route where it does (segment midpoints, then
// quarter points, longest segments along the flow first); else the same.
PositionedPointPayload edgeLabelPositionClearOfNodes(const Route& route, types::Direction direction,
                                                     const BoxSize& label,
                                                     const std::vector<PositionedNodePayload>& nodes);

types::StyleMap nodeInlineStyle(const std::string& nodeId, const types::MermaidGraph& model);
std::optional<types::StyleMap> edgeInlineStyle(std::int64_t edgeIndex, const types::MermaidGraph& model);

}  // namespace dravix::layout
