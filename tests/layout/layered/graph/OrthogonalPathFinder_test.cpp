// The orthogonal path finder that carries routes into groups: it keeps out
// of every box, keeps its clearance where there is room, runs along borders
// where there is none, and reaches the goal moving the way asked.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "layout/layered/graph/OrthogonalPathFinder.h"

namespace kavel {
namespace {

using Box = OrthogonalPathFinder::Box;
using Goal = OrthogonalPathFinder::Goal;

// Whether the open segment a-b enters the inside of the box.
bool enters(const KVector& a, const KVector& b, const Box& box) {
    const double left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const double top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
    if (left == right) return left > box.left && left < box.right && top < box.bottom && bottom > box.top;
    return top > box.top && top < box.bottom && left < box.right && right > box.left;
}

struct Case {
    const char* name;
    std::vector<Box> obstacles;
    KVector start;
    // Clearance the path keeps from the obstacles, as far as it can.
    double clearance;
    double keeps;
};

TEST(OrthogonalPathFinderTest, PathsKeepOutOfEveryBoxAndArriveAsAsked) {
    // An area of 200 x 100, the target at its right: the goal is the middle
    // of the target's west side, reached moving east.
    const Box area{0, 0, 200, 100};
    const Box target{160, 40, 180, 60};
    const std::vector<Goal> goals{{{160, 50}, {1, 0}}};
    const Case cases[] = {
        {"nothing in the way", {}, {0, 50}, 5, 5},
        {"a wall in the middle, open above", {{80, 20, 100, 100}}, {0, 50}, 5, 5},
        {"a wall and a box below the opening", {{80, 30, 100, 100}, {40, 0, 60, 20}}, {0, 50}, 5, 5},
        // Boxes packed closer than twice the clearance: the path runs
        // along their borders instead.
        {"a gap narrower than the clearance", {{80, 0, 100, 49}, {80, 51, 100, 100}}, {0, 50}, 5, 0},
        {"the target's neighbours touch it", {{140, 40, 160, 45}, {140, 55, 160, 60}}, {0, 50}, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = OrthogonalPathFinder(area, c.obstacles, target, c.clearance).find(c.start, {1, 0}, goals);
        ASSERT_TRUE(path.has_value());
        ASSERT_GE(path->size(), 2u);
        EXPECT_EQ(path->front(), c.start);
        EXPECT_EQ(path->back(), goals[0].point);
        const KVector& last = (*path)[path->size() - 2];
        EXPECT_LT(last.x, goals[0].point.x) << "arrives moving east";
        EXPECT_EQ(last.y, goals[0].point.y);
        for (std::size_t i = 1; i < path->size(); ++i) {
            const KVector& a = (*path)[i - 1];
            const KVector& b = (*path)[i];
            EXPECT_TRUE(a.x == b.x || a.y == b.y) << "orthogonal";
            EXPECT_FALSE(enters(a, b, target));
            for (const Box& o : c.obstacles) {
                const Box grown{o.left - c.keeps, o.top - c.keeps, o.right + c.keeps, o.bottom + c.keeps};
                EXPECT_FALSE(enters(a, b, grown)) << "(" << a.x << ", " << a.y << ") to (" << b.x << ", " << b.y << ")";
            }
        }
    }
}

TEST(OrthogonalPathFinderTest, NothingWhenTheGoalIsWalledIn) {
    const Box area{0, 0, 200, 100};
    const Box target{160, 40, 180, 60};
    // A closed ring of boxes around the target.
    const std::vector<Box> ring{{150, 30, 190, 35}, {150, 65, 190, 70}, {150, 30, 155, 70}, {185, 30, 190, 70}};
    const auto path = OrthogonalPathFinder(area, ring, target, 5).find({0, 50}, {1, 0}, {Goal{{160, 50}, {1, 0}}});
    EXPECT_FALSE(path.has_value());
}

TEST(OrthogonalPathFinderTest, NothingBeyondTheBoundOfTheGrid) {
    // Six hundred small boxes scattered along the way: their borders make a
    // grid of over a million points, past the bound.
    std::vector<Box> boxes;
    for (int i = 0; i < 600; ++i) boxes.push_back({10.0 + i * 3, 1.0 + i * 0.1, 11.0 + i * 3, 1.05 + i * 0.1});
    const auto path = OrthogonalPathFinder(Box{0, 0, 2000, 100}, boxes, Box{1900, 40, 1920, 60}, 0)
                          .find({0, 50}, {1, 0}, {Goal{{1900, 50}, {1, 0}}});
    EXPECT_FALSE(path.has_value());
}

}  // namespace
}  // namespace kavel
