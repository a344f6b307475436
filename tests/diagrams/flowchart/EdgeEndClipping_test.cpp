#include "diagrams/flowchart/EdgeEndClipping.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dravix {
namespace {

using layout::clipEdgeEnd;
using Point = PositionedPointPayload;
using Route = std::vector<Point>;

PositionedNodePayload node(const char* shape, double x, double y, double w, double h) {
    PositionedNodePayload n;
    n.id = "n";
    n.shape = shape;
    n.x = x;
    n.y = y;
    n.width = w;
    n.height = h;
    return n;
}

void expectNear(Point actual, Point expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

TEST(EdgeEndClipping, BoxShapesAndShortRoutesStay) {
    const Route route{{0, -50}, {50, 0}};
    for (const char* shape : {"rectangle", "rounded", "stadium", "subroutine"})
        EXPECT_EQ(clipEdgeEnd(route, node(shape, 0, 0, 100, 40), false), route) << shape;
    EXPECT_EQ(clipEdgeEnd({{50, 0}}, node("diamond", 0, 0, 100, 40), true), (Route{{50, 0}}));
}

TEST(EdgeEndClipping, Diamond) {
    const PositionedNodePayload d = node("diamond", 0, 0, 100, 100);  // centre (50, 50)
    // Straight down onto the middle of the top: the top vertex.
    expectNear(clipEdgeEnd({{50, -40}, {50, 0}}, d, false).back(), {50, 0});
    // Off centre from above: on the upper-left side, x kept.
    expectNear(clipEdgeEnd({{30, -40}, {30, 5}}, d, false).back(), {30, 20});
    // From the right, mostly horizontal, below the centre: lower-right side.
    expectNear(clipEdgeEnd({{160, 70}, {100, 70}}, d, false).back(), {80, 70});
    // |dx| = |dy| counts as horizontal: y is kept.
    expectNear(clipEdgeEnd({{-10, 40}, {10, 60}}, d, false).back(), {10, 60});
    // Mostly vertical with x beyond the diamond's width: no point.
    const Route outside{{130, -40}, {130, 0}};
    EXPECT_EQ(clipEdgeEnd(outside, d, false), outside);
    // The start end moves, the last point stays.
    const Route clipped = clipEdgeEnd({{50, 100}, {50, 140}, {90, 140}}, d, true);
    expectNear(clipped.front(), {50, 100});
    EXPECT_EQ(clipped.back(), (Point{90, 140}));
}

TEST(EdgeEndClipping, CirclesEllipsesAndHexagons) {
    // A circle 60 by 40 clips to radius 20 along the ray from its centre.
    expectNear(clipEdgeEnd({{30, -30}, {30, 0}}, node("circle", 0, 0, 60, 40), false).back(), {30, 0});
    expectNear(clipEdgeEnd({{100, 20}, {60, 20}}, node("doublecircle", 0, 0, 60, 40), false).back(), {50, 20});
    // An end on the centre stays.
    const Route central{{0, 0}, {30, 20}};
    EXPECT_EQ(clipEdgeEnd(central, node("circle", 0, 0, 60, 40), false), central);
    EXPECT_EQ(clipEdgeEnd(central, node("state-end", 16, 6, 28, 28), false), central);

    // State pseudo-states take their inscribed circle of radius 14.
    const Route start = clipEdgeEnd({{14, 28}, {14, 60}}, node("state-start", 0, 0, 28, 28), true);
    expectNear(start.front(), {14, 28});
    const Point diagonal = clipEdgeEnd({{0, 0}, {-20, -20}}, node("state-start", 0, 0, 28, 28), true).front();
    EXPECT_NEAR(std::hypot(diagonal.x - 14, diagonal.y - 14), 14, 1e-9);
    // Other shapes: the ellipse inscribed in the box.
    for (const char* shape : {"cylinder", "asymmetric", "trapezoid", "trapezoid-alt"}) {
        const Point p = clipEdgeEnd({{200, 200}, {150, 90}}, node(shape, 0, 0, 200, 100), false).back();
        EXPECT_NEAR(std::pow((p.x - 100) / 100, 2) + std::pow((p.y - 50) / 50, 2), 1, 1e-9) << shape;
    }

    // A hexagon's corners sit a quarter of the half width in from the sides:
    // a ray near the left end of the top meets the slanted side.
    const PositionedNodePayload hex = node("hexagon", 0, 0, 200, 100);  // k = 25
    expectNear(clipEdgeEnd({{100, -50}, {100, 10}}, hex, false).back(), {100, 0});
    expectNear(clipEdgeEnd({{10, -50}, {10, 10}}, hex, false).back(), {10, 30});
    // The crossing can lie beyond the end: found along the ray from Q.
    expectNear(clipEdgeEnd({{-50, 50}, {-10, 50}}, hex, false).back(), {0, 50});
    const Route still{{10, 10}, {10, 10}};
    EXPECT_EQ(clipEdgeEnd(still, hex, false), still);
}

TEST(EdgeEndClipping, PolygonNeedsThreeVertices) {
    EXPECT_FALSE(layout::intersectPolygon({{0, 0}, {10, 0}}, {5, 5}, {5, -5}));
    EXPECT_FALSE(layout::intersectDiamond({5, 5}, {5, -5}, {5, 5}, 0, 0));
}

}  // namespace
}  // namespace dravix
