// Drawing of a laid-out flowchart or state diagram onto its canvas, in
// layers (frames, node boxes, edge lines, corners, arrow heads, exit tees,
// titles, and last the labels where they fit), with the role of every drawn
// character; the edge primitives; and stand-alone boxes of stacked text
// sections.
#pragma once

#include "diagrams/textart/Overlay.h"
#include "diagrams/textart/Types.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dravix::ascii {

// The characters of a node box that are drawn in the border colour.
const std::set<std::string>& NODE_BORDER_CHARS();

// Where a drawing put its pieces, in canvas cells, for those who read a
// drawing back (the checks of what a reader sees). Rectangles include their
// borders.
struct DrawnRect {
    DrawingCoord min;
    DrawingCoord max;
    bool operator==(const DrawnRect&) const = default;
};
struct DrawnGeometry {
    struct Box {
        std::int64_t node = 0;  // position in AsciiGraph::nodes
        DrawnRect rect;
    };
    struct Frame {
        std::int64_t subgraph = 0;  // position in AsciiGraph::subgraphs
        DrawnRect rect;
        std::vector<DrawingCoord> title;  // the title's cells
    };
    struct Label {
        std::int64_t edge = 0;  // position in AsciiGraph::edges
        std::string text;
        std::vector<DrawingCoord> origins;  // the first cell of each line
        std::vector<DrawingCoord> cells;    // every cell the text takes
        bool clear = true;                  // covers nothing that must stay readable
    };
    struct Head {
        std::int64_t edge = 0;
        bool atTarget = true;  // the head at the edge's target, else at its source
        DrawingCoord cell;
    };
    std::vector<Box> boxes;
    std::vector<Frame> frames;
    std::vector<Label> labels;
    std::vector<Head> heads;
    // The cells each edge's lines, corners and heads took, by edge.
    std::vector<std::vector<DrawingCoord>> edgeCells;
};
// The same geometry turned upside down with a canvas of `rows` rows.
void flipGeometryVertically(DrawnGeometry& geometry, std::int64_t rows);

// Draws the graph in place (canvas, role canvas, drawn flags) and returns
// the finished canvas; records where the pieces went when asked. Labels go
// last, each where it covers nothing that must stay readable.
const Canvas& drawGraph(AsciiGraph& graph, DrawnGeometry* geometry = nullptr);
Canvas drawSubgraphBox(const AsciiSubgraph& subgraph, const AsciiGraph& graph);
std::pair<Canvas, DrawingCoord> drawSubgraphLabel(const AsciiSubgraph& subgraph, const AsciiGraph& graph);
void markRoles(RoleCanvas& roles, const Canvas& canvas, std::int64_t dx, std::int64_t dy, CharRole role);
void markNodeRoles(RoleCanvas& roles, const Canvas& drawing, std::int64_t dx, std::int64_t dy);
// A box of text sections, left-aligned, separated by tee rules.
Canvas drawMultiBox(const std::vector<std::vector<std::string>>& sections, bool useAscii, std::int64_t padding);
Canvas drawBox(const AsciiNode& node, const AsciiGraph& graph);
Canvas drawNode(const AsciiNode& node, const AsciiGraph& graph);

// Edge drawing. Every layer starts blank with the size of the graph canvas.
struct DrawnPath {
    Overlay canvas;
    std::vector<std::vector<DrawingCoord>> lines;  // the cells written, per drawn segment
    std::vector<Direction> directions;             // the grid direction of each drawn segment
};

struct ArrowLayers {
    Overlay lines;
    Overlay exitTee;
    Overlay endArrowHead;
    Overlay startArrowHead;
    Overlay corners;
    Overlay label;
};

// The canvas centre of a grid cell, with the graph's offsets.
DrawingCoord drawingPoint(const AsciiGraph& graph, GridCoord cell);
void putCharIfInside(std::int64_t x, std::int64_t y, std::string_view character, Overlay& canvas);
void putCharIfInside(std::int64_t x, std::int64_t y, std::string_view character, Canvas& canvas);
std::vector<DrawingCoord> drawLine(Overlay& canvas, DrawingCoord from, DrawingCoord to, std::int64_t offsetFrom,
                                   std::int64_t offsetTo, bool useAscii, AsciiEdgeStyle style);
DrawnPath drawPath(const AsciiGraph& graph, const std::vector<GridCoord>& path, AsciiEdgeStyle style);
Overlay drawCorners(const AsciiGraph& graph, const std::vector<GridCoord>& path);
Overlay drawArrowHead(const AsciiGraph& graph, const std::vector<DrawingCoord>& line, Direction fallback);
Overlay drawExitTee(const AsciiGraph& graph, const std::vector<GridCoord>& path,
                    const std::vector<DrawingCoord>& firstLine, std::string_view sourceShape);
Overlay drawEdgeLabel(const AsciiGraph& graph, const AsciiEdge& edge);
void placeLabelOnLine(Overlay& canvas, const std::vector<DrawingCoord>& points, std::string_view label,
                      std::int64_t hint);
// Where placeLabelOnLine starts each line of the label: the block of lines
// centred on the segment between the two points, nearer the source on a
// vertical one (hint 0: the source above, 1: below, 2: neither). Empty for
// fewer than two points.
std::vector<DrawingCoord> labelOrigins(const std::vector<DrawingCoord>& points, std::string_view label,
                                       std::int64_t hint);
ArrowLayers drawArrow(const AsciiGraph& graph, const AsciiEdge& edge);
// Bundled edges. The attachment point is where an edge meets the node's box
// on a side, (0, 0) for a node without grid or canvas position.
DrawingCoord nodeAttachmentPoint(const AsciiGraph& graph, const AsciiNode& node, Direction direction);
// One branch: lines, the source tee of a fan-in (Unicode only) and corners;
// the arrow heads and the label stay blank.
ArrowLayers drawBundleEdge(const AsciiGraph& graph, const AsciiEdge& edge, const EdgeBundle& bundle);
struct TrunkLayers {
    Overlay lines;
    Overlay corners;
};
TrunkLayers drawBundleTrunk(const AsciiGraph& graph, const EdgeBundle& bundle);
// The one arrow head of a fan-in, just outside the shared node's box.
Overlay drawFanInArrowHead(const AsciiGraph& graph, const EdgeBundle& bundle);
// The arrow head of one fan-out edge, just outside its target's box.
Overlay drawFanOutArrowHead(const AsciiGraph& graph, const AsciiEdge& edge);
// The junction character, with an arm towards the trunk and each branch.
Overlay drawBundleJunction(const AsciiGraph& graph, const EdgeBundle& bundle);

// drawText on a layer: grows it to cover the text, writes into blank cells
// (or any cell with forceOverwrite).
void drawText(Overlay& canvas, DrawingCoord start, std::string_view text, bool forceOverwrite);

}  // namespace dravix::ascii
