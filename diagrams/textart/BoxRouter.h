// The lines between the boxes of a class or ER diagram, on the drawing's own
// character cells. Boxes are walls: no line runs through one, so no line
// hides a box's text or reads as two connections where there is one. A line
// leaves and enters its boxes at ports spread over the sides that face each
// other, shares cells only with lines of the same box and crosses others
// straight (the rules of RoutingGrid), and keeps off the cells right along a
// box where it can.
#pragma once

#include "diagrams/textart/Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dravix::ascii {

class BoxRouter {
public:
    struct Box {
        std::int64_t x = 0;
        std::int64_t y = 0;
        std::int64_t width = 0;
        std::int64_t height = 0;
    };
    // A line between two boxes, by their positions in the box list.
    struct Link {
        std::size_t from = 0;
        std::size_t to = 0;
    };
    enum class Side : std::uint8_t { top, bottom, left, right };
    struct Route {
        // The cells of the line, outside the boxes, from the one next to
        // `from`'s port to the one next to `to`'s port.
        std::vector<DrawingCoord> cells;
        Side fromSide = Side::bottom;
        Side toSide = Side::top;
    };

    // One route per link, in link order. Boxes must not overlap.
    static std::vector<Route> route(const std::vector<Box>& boxes, const std::vector<Link>& links);
};

}  // namespace dravix::ascii
