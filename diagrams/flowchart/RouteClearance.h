// What a line of a laid-out flowchart must keep clear of, so that it cannot
// be read as something the source does not say: the boxes of nodes it does
// not join, the frames of subgraphs that hold neither of its ends, the lines
// of those frames, the titles written in them, and the lines of edges that
// share neither of its ends. The clean-up passes that move routes after the
// engine (bundling, keeping lines off frames) ask it before they move one.
#pragma once

#include "diagrams/model/Positioned.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace dravix::layout {

struct ClearanceBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const ClearanceBox&) const = default;
};

// The part of a subgraph's title band its title text may cover when drawn,
// the band's whole height: the text starts 8 in from the frame's left side,
// and is measured with room for a drawing font wider than the measuring
// table. None for an empty title.
std::optional<ClearanceBox> titleBox(const PositionedGroupPayload& group);

// Boxes are kept by the bands of rows and columns they cover, and straight
// line pieces by the row (or column) they run along, so a test looks only at
// what lies in the band of the segment it tests, not at the whole diagram.
class RouteClearance {
public:
    // The edges are read at every test as they stand; a caller that changes
    // the route of one of them says so with routeChanged.
    RouteClearance(const std::vector<PositionedNodePayload>& nodes, const std::vector<PositionedGroupPayload>& groups,
                   const std::vector<PositionedEdgePayload>& edges);

    // Whether the route, drawn for edges[index], keeps clear of everything
    // above; the other edges are taken with the routes they have now.
    bool keepsClear(const std::vector<PositionedPointPayload>& route, std::size_t index) const;
    // How often the route, drawn for edges[index], crosses the straight
    // pieces of the other edges' routes (a piece's end on the route does not
    // count), leaving out the edges in `ignored` (sorted).
    std::size_t crossings(const std::vector<PositionedPointPayload>& route, std::size_t index,
                          const std::vector<std::size_t>& ignored) const;
    // How many line pieces, nodes and frames the tests have looked at so
    // far: the clean-up passes stop asking once a dense diagram has cost
    // them their budget.
    std::size_t piecesExamined() const { return examined_; }

    // edges[index] had the route before and has a new one now.
    void routeChanged(std::size_t index, const std::vector<PositionedPointPayload>& before);

    // The single tests, for one segment ab of edges[index].
    bool entersForeignBox(PositionedPointPayload a, PositionedPointPayload b, std::size_t index) const;
    // Whether the segment comes nearer than nodeLineGap to a node it does
    // not join, or runs inside it: a line on (or just off) a node's outline
    // reads as that outline. The nodes it comes near, in node order.
    std::vector<ClearanceBox> foreignNodesNear(PositionedPointPayload a, PositionedPointPayload b,
                                               std::size_t index) const;
    bool runsAlongFrame(PositionedPointPayload a, PositionedPointPayload b) const;
    bool crossesTitle(PositionedPointPayload a, PositionedPointPayload b) const;
    bool runsAlongOtherLine(PositionedPointPayload a, PositionedPointPayload b, std::size_t index) const;

    struct Frame {
        const PositionedGroupPayload* group;
        std::optional<ClearanceBox> title;
    };
    const std::vector<Frame>& frames() const { return frames_; }
    // The box of a node or frame by id.
    std::optional<ClearanceBox> boxOf(const std::string& id) const;

private:
    // Whether the frame holds the end: the end is the frame itself, or a node
    // or frame whose box lies inside it.
    bool holds(const PositionedGroupPayload& frame, const std::string& end) const;
    // Adds (or takes out) the pieces of a route of edges[index].
    void indexRoute(std::size_t index, const std::vector<PositionedPointPayload>& points, bool add);
    // The nodes whose band of rows (for a flat segment) or columns (for an
    // upright one) holds the segment's line; every node for a slanted one.
    std::vector<std::size_t> nodesNear(PositionedPointPayload a, PositionedPointPayload b) const;

    const std::vector<PositionedNodePayload>& nodes_;
    const std::vector<PositionedEdgePayload>& edges_;
    std::vector<Frame> frames_;
    std::unordered_map<std::string, ClearanceBox> boxes_;
    // Node indices by band of rows and of columns; edge indices by the row
    // of their flat pieces and the column of their upright pieces.
    std::unordered_map<std::int64_t, std::vector<std::size_t>> nodeRows_, nodeColumns_;
    std::unordered_map<std::int64_t, std::vector<std::size_t>> lineRows_, lineColumns_;
    mutable std::size_t examined_ = 0;
};

// How near a line may come to the outline of a node it does not join.
constexpr double nodeLineGap = 4;

// Whether the part of segment ab inside the box, kept 1 in from its sides,
// is longer than a point: a line along a side or through a corner does not
// count.
bool segmentEntersBox(PositionedPointPayload a, PositionedPointPayload b, const ClearanceBox& box);

// The length of the segment a–b inside the box [left, right] × [top,
// bottom] (clipped as Liang and Barsky clip). A segment lying on a side
// counts as inside when `sidesInside`, else as outside.
double lengthInsideBox(PositionedPointPayload a, PositionedPointPayload b, double left, double top, double right,
                       double bottom, bool sidesInside);

}  // namespace dravix::layout
