// What a line of a laid-out flowchart must keep clear of, so that it cannot
// be read as something the source does not say: the boxes of nodes it does
// not join, the frames of subgraphs that hold neither of its ends, the lines
// of those frames, the titles written in them, and the lines of edges that
// share neither of its ends. The clean-up passes that move routes after the
// engine (bundling, keeping lines off frames) ask it before they move one.
#pragma once

#include "diagrams/model/Positioned.h"

#include <cstddef>
#include <optional>
#include <string>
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

class RouteClearance {
public:
    RouteClearance(const std::vector<PositionedNodePayload>& nodes, const std::vector<PositionedGroupPayload>& groups);

    // Whether the route, drawn for edges[index], keeps clear of everything
    // above; the other edges are taken with the routes they have now.
    bool keepsClear(const std::vector<PositionedPointPayload>& route, std::size_t index,
                    const std::vector<PositionedEdgePayload>& edges) const;

    // The single tests, for one segment ab.
    bool entersForeignBox(PositionedPointPayload a, PositionedPointPayload b, const std::string& source,
                          const std::string& target) const;
    bool runsAlongFrame(PositionedPointPayload a, PositionedPointPayload b) const;
    bool crossesTitle(PositionedPointPayload a, PositionedPointPayload b) const;
    bool runsAlongOtherLine(PositionedPointPayload a, PositionedPointPayload b, std::size_t index,
                            const std::vector<PositionedEdgePayload>& edges) const;

    struct Frame {
        const PositionedGroupPayload* group;
        std::optional<ClearanceBox> title;
    };
    const std::vector<Frame>& frames() const { return frames_; }

private:
    // Whether the frame holds the end: the end is the frame itself, or a node
    // or frame whose box lies inside it.
    bool holds(const PositionedGroupPayload& frame, const std::string& end) const;
    std::optional<ClearanceBox> boxOf(const std::string& id) const;

    const std::vector<PositionedNodePayload>& nodes_;
    std::vector<Frame> frames_;
};

// Whether the part of segment ab inside the box, kept 1 in from its sides,
// is longer than a point: a line along a side or through a corner does not
// count.
bool segmentEntersBox(PositionedPointPayload a, PositionedPointPayload b, const ClearanceBox& box);

}  // namespace dravix::layout
