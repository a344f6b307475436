// Snaps nodes that sit close together along the flow axis, and are not
// joined by an edge, onto one common coordinate, and drags the ends of their
// edges along, so a layer's boxes line up after the layout engine placed
// them a few units apart.
#pragma once

#include "diagrams/model/Positioned.h"
#include "diagrams/model/Types.h"

#include <vector>

namespace dravix::layout {

// The least and the greatest coordinate along the flow a node's corner may
// take.
struct AlignmentRoom {
    double low = 0;
    double high = 0;
    bool operator==(const AlignmentRoom&) const = default;
};

// Nodes: only x (left-right flows) or y (others) changes. Edges: only the
// first two and the last two points, along the same axis. frameOf, when
// given, names each node's frame (the subgraph or root it was laid out in,
// one number per node): layers line up within a frame, never across, so no
// node is pulled out of its subgraph's box. room, when given (one per node,
// each holding the node's own coordinate), bounds where a node may go: a
// layer lines up on the coordinate nearest its middle that all its nodes may
// take, and where there is none each node goes as near it as it may.
void alignLayers(std::vector<PositionedNodePayload>& nodes, std::vector<PositionedEdgePayload>& edges,
                 types::Direction direction, const std::vector<std::size_t>& frameOf = {},
                 const std::vector<AlignmentRoom>& room = {});

}  // namespace dravix::layout
