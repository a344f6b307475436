// The grid layout of a flowchart or state diagram: nodes in 3 by 3 blocks of
// an unbounded grid, edges routed cell by cell, grid columns and rows sized
// in characters, node boxes drawn, the canvas sized and subgraph frames
// computed. Works in place on the layout graph.
#pragma once

#include "diagrams/textart/Converter.h"
#include "diagrams/textart/Pathfinder.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dravix::ascii::grid {

using converter::AsciiEdge;
using converter::AsciiGraph;
using converter::AsciiNode;
using converter::AsciiSubgraph;
using converter::NodeRef;
using converter::SubgraphRef;
using types::Canvas;
using types::Direction;
using types::DrawingCoord;
using types::GridCoord;

// Lays the freshly converted graph out in place. Every node is placed: a
// node that no placement pass reaches becomes one more root.
void createMapping(AsciiGraph& graph);

// Claims a block for the node at `cell`, or further along the cross axis
// while that top-left cell is taken; `effectiveDir` absent means the node's
// own effective direction.
GridCoord reserveSpotInGrid(AsciiGraph& graph, const NodeRef& node, GridCoord cell,
                            const std::optional<std::string>& effectiveDir);
// The `to` node of every edge from a node of the same name, in edge order.
std::vector<NodeRef> getChildren(const AsciiGraph& graph, const AsciiNode& node);
// The deepest subgraph that holds the node, or null.
SubgraphRef getNodeSubgraph(const AsciiGraph& graph, const AsciiNode& node);
std::string getEffectiveDirection(const AsciiGraph& graph, const AsciiNode& node);

// Sizing, canvas positions and frames.
void setColumnWidth(AsciiGraph& graph, const AsciiNode& node);
bool isSubgraphTopEntry(const AsciiGraph& graph, const AsciiNode& node);
void increaseGridSizeForPath(AsciiGraph& graph, const std::vector<GridCoord>& path);
DrawingCoord gridToDrawingCoord(const AsciiGraph& graph, GridCoord cell, std::optional<Direction> dir = std::nullopt);
std::vector<DrawingCoord> lineToDrawing(const AsciiGraph& graph, const std::vector<GridCoord>& cells);
void initRoleCanvas(AsciiGraph& graph);
void calculateSubgraphBoundingBox(AsciiGraph& graph, AsciiSubgraph& subgraph);
void calculateSubgraphBoundingBoxes(AsciiGraph& graph);
void separateOverlappingSubgraphs(AsciiGraph& graph);
void offsetDrawingForSubgraphs(AsciiGraph& graph);

// The node's box with its label centred, sized by the node's first two grid
// columns and rows; one blank cell for a node without a grid cell.
Canvas drawNodeBox(const AsciiNode& node, const AsciiGraph& graph);

// The layout graph's copy of edge routing, over a shared occupancy.
void determinePath(AsciiGraph& graph, AsciiEdge& edge, const pathfinder::Occupancy& occupancy);
void determineLabelLine(AsciiGraph& graph, AsciiEdge& edge);

}  // namespace dravix::ascii::grid

namespace dravix::ascii {

// Grid sizes as both graph forms keep them: a column's width or a row's
// height by index, 0 where none is set.
std::int64_t gridSizeAt(const std::map<std::int64_t, std::int64_t>& sizes, std::int64_t index);
// The canvas position of a grid cell's centre along one axis: the sizes of
// the cells before it (from 0, or from the margin a route took left of or
// above the grid), plus half its own.
std::int64_t gridCellCentre(const std::map<std::int64_t, std::int64_t>& sizes, std::int64_t cell);

// The box drawing shared by both graph forms.
types::Canvas drawNodeBoxCanvas(const std::optional<types::GridCoord>& gridCoord, const std::string& shape,
                                const std::string& label, const std::map<std::int64_t, std::int64_t>& columnWidth,
                                const std::map<std::int64_t, std::int64_t>& rowHeight, bool useAscii);

}  // namespace dravix::ascii
