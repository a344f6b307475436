// An orthogonal path inside an area among boxes it must not enter: from a
// point leaving in a given heading to one of several goal points, each
// reached moving in a given heading; shortest by length plus a price per
// bend. The search runs on the grid of the boxes' borders, so its cost
// grows with the square of the number of boxes near the way: it looks
// in a window around the start and the goals first and widens it only when
// no path runs inside, and gives up beyond a bound on the grid's size.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "layout/core/KVector.h"

namespace kavel {

// Drops repeated points and the middle one of three points on one line.
void dropRedundantPoints(std::vector<KVector>& points);

class OrthogonalPathFinder {
public:
    struct Box {
        double left = 0, top = 0, right = 0, bottom = 0;
    };
    struct Goal {
        KVector point;
        // A unit vector along an axis: the heading on arrival.
        KVector arrival;
    };

    // Grid points of one search, at most.
    static constexpr std::size_t kLargestGrid = 200000;
    // The price of a bend, in units of length.
    static constexpr double kBendPrice = 20;

    // Boxes the path must not enter keep `clearance` from it where there is
    // room, else the path may run along their borders; their borders are
    // never entered. The goals lie on the borders of `target`, which the
    // path reaches from outside.
    OrthogonalPathFinder(const Box& area, std::vector<Box> obstacles, const Box& target, double clearance);

    // The points from the start to a goal, corners only; none when no path
    // exists or the grid would grow beyond kLargestGrid.
    std::optional<std::vector<KVector>> find(const KVector& start, const KVector& heading,
                                             const std::vector<Goal>& goals) const;

private:
    std::optional<std::vector<KVector>> search(const Box& window, double margin, const KVector& start,
                                               const KVector& heading, const std::vector<Goal>& goals,
                                               bool& tooLarge) const;

    Box area_;
    std::vector<Box> obstacles_;
    Box target_;
    double clearance_;
};

}  // namespace kavel
