// Drawing of one routed edge for a whole drawing at a time: the canvas
// points of the grid are worked out once per drawing, and the edge's lines go
// to any line target, a layer of their own or the canvas itself. The edge
// functions of Draw.h are this painter applied to one edge.
#pragma once

#include "diagrams/textart/Draw.h"
#include "diagrams/textart/GridPositions.h"
#include "diagrams/textart/Types.h"

#include <cstddef>
#include <vector>

namespace dravix::ascii {

class EdgePainter {
public:
    explicit EdgePainter(const AsciiGraph& graph);

    // The canvas centre of a grid cell, with the graph's offsets.
    DrawingCoord point(GridCoord cell) const;
    // The canvas points of the edge's path. A path end that lies on the right
    // or bottom side of its node's block is moved onto the box's border: a
    // label may have widened the block's last column or row, whose centre
    // then lies away from the box. An end at a subgraph moves onto its
    // frame.
    std::vector<DrawingCoord> pathPoints(const AsciiEdge& edge) const;

    // One drawn segment: the cells written, first and last (the segment's
    // start point when it wrote none), and its grid direction.
    struct Segment {
        DrawingCoord first;
        DrawingCoord last;
        std::size_t count = 0;
        Direction direction;
    };
    // Draws the segments between the points (the path's cells give their
    // directions); `written` receives every cell per segment when given.
    std::vector<Segment> drawSegments(const std::vector<GridCoord>& path, const std::vector<DrawingCoord>& points,
                                      AsciiEdgeStyle style, LineTarget& lines,
                                      std::vector<std::vector<DrawingCoord>>* written = nullptr) const;

    // The four layers of an edge besides its lines, which go to `lines`,
    // and its label, which the drawing places apart.
    struct Pieces {
        Overlay exitTee;
        Overlay endArrowHead;
        Overlay startArrowHead;
        Overlay corners;
    };
    Pieces paint(const AsciiEdge& edge, LineTarget& lines) const;

    Overlay corners(const std::vector<GridCoord>& path) const;
    Overlay label(const AsciiEdge& edge) const;
    // The canvas points of the segment that carries the edge's label, and
    // which way the edge runs (0 down, 1 up, 2 neither), as placeLabelOnLine
    // takes them.
    struct LabelSpot {
        std::vector<DrawingCoord> points;
        std::int64_t hint = 2;
    };
    LabelSpot labelSpot(const AsciiEdge& edge) const;
    // A blank layer of the canvas's size.
    Overlay blank() const { return Overlay(columns_, rows_); }

private:
    // A path end's canvas point moved onto the border it meets: the box of
    // its node, or the frame of its subgraph.
    DrawingCoord endPoint(const AsciiEdge& edge, bool start, DrawingCoord point) const;

    const AsciiGraph& graph_;
    GridPositions columns_positions_;
    GridPositions rows_positions_;
    std::int64_t columns_;
    std::int64_t rows_;
};

// Writes a line from `from` to `to` into the target: a straight line from
// offsetFrom past its start to offsetTo past its end, an L-shaped one
// horizontally first. Hands the cells written, in order, to `written` when
// given and returns their count.
std::size_t drawLineInto(LineTarget& target, DrawingCoord from, DrawingCoord to, std::int64_t offsetFrom,
                         std::int64_t offsetTo, bool useAscii, AsciiEdgeStyle style, std::vector<DrawingCoord>* written,
                         DrawingCoord* first, DrawingCoord* last);

}  // namespace dravix::ascii
