// Routing between the boxes of a class or ER diagram.
#include "diagrams/textart/BoxRouter.h"

#include "diagrams/textart/Pathfinder.h"
#include "diagrams/textart/RoutingGrid.h"

#include <algorithm>
#include <map>
#include <utility>

namespace dravix::ascii {

namespace {

using Side = BoxRouter::Side;

// A line along a box border costs half a step more per cell.
constexpr std::int32_t kAlongBox = 8;

std::pair<Side, Side> facingSides(const BoxRouter::Box& a, const BoxRouter::Box& b, bool self) {
    if (self) return {Side::right, Side::bottom};
    const bool sharedRows = a.y < b.y + b.height && b.y < a.y + a.height;
    if (sharedRows) return a.x < b.x ? std::pair{Side::right, Side::left} : std::pair{Side::left, Side::right};
    return a.y < b.y ? std::pair{Side::bottom, Side::top} : std::pair{Side::top, Side::bottom};
}

bool horizontalSide(Side side) {
    return side == Side::top || side == Side::bottom;
}

// The border cell of a port at `offset` along the side, and the cell
// outside it.
std::pair<GridCoord, GridCoord> portCells(const BoxRouter::Box& box, Side side, std::int64_t offset) {
    switch (side) {
        case Side::top:
            return {{box.x + offset, box.y}, {box.x + offset, box.y - 1}};
        case Side::bottom:
            return {{box.x + offset, box.y + box.height - 1}, {box.x + offset, box.y + box.height}};
        case Side::left:
            return {{box.x, box.y + offset}, {box.x - 1, box.y + offset}};
        case Side::right:
            break;
    }
    return {{box.x + box.width - 1, box.y + offset}, {box.x + box.width, box.y + offset}};
}

}  // namespace

std::vector<BoxRouter::Route> BoxRouter::route(const std::vector<Box>& boxes, const std::vector<Link>& links) {
    std::vector<Route> routes(links.size());
    if (links.empty()) return routes;

    // Ports: the links at each side of each box, ordered along the side by
    // where their other box lies, so that lines leaving one side do not
    // cross each other.
    struct PortUse {
        std::size_t link;
        bool isFrom;
        std::int64_t towards;
    };
    std::map<std::pair<std::size_t, Side>, std::vector<PortUse>> sides;
    for (std::size_t k = 0; k < links.size(); ++k) {
        const Link& link = links[k];
        const Box& a = boxes[link.from];
        const Box& b = boxes[link.to];
        const auto [fromSide, toSide] = facingSides(a, b, link.from == link.to);
        routes[k].fromSide = fromSide;
        routes[k].toSide = toSide;
        sides[{link.from, fromSide}].push_back(
            {k, true, horizontalSide(fromSide) ? b.x + b.width / 2 : b.y + b.height / 2});
        sides[{link.to, toSide}].push_back({k, false, horizontalSide(toSide) ? a.x + a.width / 2 : a.y + a.height / 2});
    }
    std::vector<std::int64_t> fromOffset(links.size()), toOffset(links.size());
    for (auto& [key, uses] : sides) {
        std::stable_sort(uses.begin(), uses.end(),
                         [](const PortUse& p, const PortUse& q) { return p.towards < q.towards; });
        const Box& box = boxes[key.first];
        const std::int64_t length = horizontalSide(key.second) ? box.width : box.height;
        const auto count = static_cast<std::int64_t>(uses.size());
        for (std::int64_t i = 0; i < count; ++i) {
            // One port at the middle of the side, several spread over it,
            // never on a corner.
            std::int64_t offset = count == 1 ? length / 2 : ((i + 1) * length) / (count + 1);
            offset = std::clamp<std::int64_t>(offset, std::min<std::int64_t>(1, length - 1),
                                              std::max<std::int64_t>(length - 2, 0));
            const PortUse& use = uses[static_cast<std::size_t>(i)];
            (use.isFrom ? fromOffset : toOffset)[use.link] = offset;
        }
    }

    // A line alone on both its sides runs straight when the two sides face
    // each other over a common stretch: the second port moves in line with
    // the first, or the first with the second.
    for (std::size_t k = 0; k < links.size(); ++k) {
        const Link& link = links[k];
        if (link.from == link.to) continue;
        if (sides[{link.from, routes[k].fromSide}].size() != 1 || sides[{link.to, routes[k].toSide}].size() != 1)
            continue;
        const Box& a = boxes[link.from];
        const Box& b = boxes[link.to];
        const bool across = horizontalSide(routes[k].fromSide);
        const std::int64_t aStart = across ? a.x : a.y;
        const std::int64_t bStart = across ? b.x : b.y;
        const std::int64_t aLength = across ? a.width : a.height;
        const std::int64_t bLength = across ? b.width : b.height;
        const std::int64_t aPort = aStart + fromOffset[k];
        const std::int64_t bPort = bStart + toOffset[k];
        if (aPort > bStart && aPort < bStart + bLength - 1)
            toOffset[k] = aPort - bStart;
        else if (bPort > aStart && bPort < aStart + aLength - 1)
            fromOffset[k] = bPort - aStart;
    }

    pathfinder::Occupancy occupancy;
    for (const Box& box : boxes)
        for (std::int64_t x = box.x; x < box.x + box.width; ++x)
            for (std::int64_t y = box.y; y < box.y + box.height; ++y) occupancy.add({x, y});
    pathfinder::RoutingGrid grid(occupancy);
    grid.headForGoal();
    for (const Box& box : boxes) {
        for (std::int64_t x = box.x - 1; x <= box.x + box.width; ++x) {
            grid.addCost({x, box.y - 1}, kAlongBox);
            grid.addCost({x, box.y + box.height}, kAlongBox);
        }
        for (std::int64_t y = box.y; y < box.y + box.height; ++y) {
            grid.addCost({box.x - 1, y}, kAlongBox);
            grid.addCost({box.x + box.width, y}, kAlongBox);
        }
    }

    for (std::size_t k = 0; k < links.size(); ++k) {
        const Link& link = links[k];
        Route& route = routes[k];
        auto [fromPort, fromOutside] = portCells(boxes[link.from], route.fromSide, fromOffset[k]);
        auto [toPort, toOutside] = portCells(boxes[link.to], route.toSide, toOffset[k]);
        const pathfinder::RoutingGrid::Ends ends{static_cast<std::int64_t>(link.from),
                                                 static_cast<std::int64_t>(link.to), static_cast<std::int64_t>(k)};
        using Rules = pathfinder::RoutingGrid::Rules;
        auto found = grid.route(fromPort, toPort, ends, grid.exhausted() ? Rules::ignore : Rules::keep);
        const bool gaveUp = grid.gaveUp();
        if (!found && !grid.exhausted()) {
            // The facing sides are taken (a line back between the same two
            // boxes, say): the shortest route between any two sides, from
            // their middles, in one search; then one through free cells
            // whatever it meets.
            constexpr Side kSides[] = {Side::top, Side::bottom, Side::left, Side::right};
            auto middles = [&](const Box& box) {
                std::vector<GridCoord> out;
                for (Side side : kSides)
                    out.push_back(portCells(box, side, (horizontalSide(side) ? box.width : box.height) / 2).first);
                return out;
            };
            const std::vector<GridCoord> starts = middles(boxes[link.from]);
            const std::vector<GridCoord> goals = middles(boxes[link.to]);
            auto other = grid.route(starts, goals, ends, Rules::keep);
            if (other) {
                for (std::size_t i = 0; i < 4; ++i) {
                    if (starts[i] == other->front()) route.fromSide = kSides[i];
                    if (goals[i] == other->back()) route.toSide = kSides[i];
                }
                fromPort = other->front();
                toPort = other->back();
                found = std::move(other);
            }
        }
        // Weighing the rules pays where no route between the ports keeps
        // them; where the search for one only stopped at its bound, one
        // that weighs them stops there too.
        if (!found && !grid.exhausted() && !gaveUp) found = grid.route(fromPort, toPort, ends, Rules::weigh);
        if (!found) found = grid.route(fromPort, toPort, ends, Rules::ignore);
        std::vector<GridCoord> cells;
        if (found && found->size() >= 2) {
            cells.assign(found->begin() + 1, found->end() - 1);
        } else {
            // No route at all (a box walled in by others): the straight way,
            // horizontally first.
            GridCoord at = fromOutside;
            cells.push_back(at);
            while (at.x != toOutside.x) {
                at.x += at.x < toOutside.x ? 1 : -1;
                cells.push_back(at);
            }
            while (at.y != toOutside.y) {
                at.y += at.y < toOutside.y ? 1 : -1;
                cells.push_back(at);
            }
        }
        std::vector<GridCoord> corners{fromPort};
        for (const GridCoord& c : pathfinder::mergePath(cells)) corners.push_back(c);
        corners.push_back(toPort);
        grid.addRoute(pathfinder::mergePath(corners), ends);
        for (const GridCoord& c : cells) route.cells.push_back({c.x, c.y});
    }
    return routes;
}

}  // namespace dravix::ascii
