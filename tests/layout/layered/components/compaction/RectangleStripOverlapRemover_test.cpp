// Strip overlap removal: rectangles along a strip are pushed away from the
// base line so that neighbours whose extents overlap keep a gap, and the
// results land in the caller's rectangles.
#include <gtest/gtest.h>

#include <vector>

#include "layout/layered/components/compaction/RectangleStripOverlapRemover.h"

namespace kavel {
namespace {

using namespace layered::components::compaction;

using D = RectangleStripOverlapRemover::OverlapRemovalDirection;

struct StripCase {
    const char* name;
    D direction;
    double start;
    std::vector<VazRectangle> input;
    std::vector<VazRectangle> expected;
    double depth;
};

TEST(RectangleStripOverlapRemover, PlacesTheStripExamples) {
    const StripCase cases[] = {
        {"single, down", D::down, 10, {{3, 0, 8, 6}}, {{3, 10, 8, 6}}, 6},
        {"disjoint extents stay on the base line",
         D::down,
         0,
         {{0, 0, 10, 10}, {20, 0, 10, 20}},
         {{0, 0, 10, 10}, {20, 0, 10, 20}},
         20},
        {"overlap, down", D::down, 0, {{0, 0, 10, 10}, {5, 0, 10, 20}}, {{0, 0, 10, 10}, {5, 15, 10, 20}}, 35},
        {"overlap, up", D::up, 0, {{0, 0, 10, 10}, {5, 0, 10, 20}}, {{0, -10, 10, 10}, {5, -35, 10, 20}}, 35},
        {"touching extents are separated",
         D::down,
         0,
         {{0, 0, 10, 10}, {10, 0, 10, 10}},
         {{0, 0, 10, 10}, {10, 15, 10, 10}},
         25},
        {"equal left borders keep the adding order",
         D::down,
         0,
         {{0, 0, 10, 7}, {0, 0, 10, 4}},
         {{0, 0, 10, 7}, {0, 12, 10, 4}},
         16},
        {"right: transposed, x from the base line", D::right, 100, {{0, 50, 30, 12}}, {{100, 50, 30, 12}}, 30},
        {"left: overlapping along y",
         D::left,
         0,
         {{0, 0, 30, 12}, {0, 5, 20, 10}},
         {{-30, 0, 30, 12}, {-55, 5, 20, 10}},
         55},
        // The third rectangle overlaps only the first: it drops below it,
        // not below the second.
        {"only overlapping neighbours push",
         D::down,
         0,
         {{0, 0, 10, 10}, {30, 0, 10, 40}, {5, 0, 10, 10}},
         {{0, 0, 10, 10}, {30, 0, 10, 40}, {5, 15, 10, 10}},
         40},
    };
    for (const StripCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<VazRectangle> rects = c.input;
        auto remover = RectangleStripOverlapRemover::create(c.direction);
        remover.withGap(5, 5).withStartCoordinate(c.start);
        for (VazRectangle& r : rects) remover.addRectangle(r);
        EXPECT_DOUBLE_EQ(remover.removeOverlaps(), c.depth);
        EXPECT_EQ(rects, c.expected);
    }
}

TEST(RectangleStripOverlapRemover, EmptyStripHasNoDepth) {
    auto remover = RectangleStripOverlapRemover::create(D::up);
    EXPECT_EQ(remover.removeOverlaps(), 0);
    EXPECT_NE(remover.overlapRemovalStrategy(), nullptr);
}

// The gap in the removal direction is the vertical one; the horizontal gap
// is stored only.
TEST(RectangleStripOverlapRemover, UsesTheVerticalGap) {
    VazRectangle a(0, 0, 10, 10);
    VazRectangle b(5, 0, 10, 10);
    auto remover = RectangleStripOverlapRemover::create(D::down);
    remover.withGap(100, 2);
    remover.addRectangle(a).addRectangle(b);
    EXPECT_EQ(remover.removeOverlaps(), 22);
    EXPECT_EQ(b.y, 12);
}

}  // namespace
}  // namespace kavel
