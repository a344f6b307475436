// The marks of the graphs a walk over a nesting has met: each graph counts
// as new once, whether it is marked by its serial or, from another arena or
// made after the marks, in the set beside them.
#include <gtest/gtest.h>

#include <memory>

#include "layout/layered/graph/GraphMarks.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LGraphArena.h"

namespace kavel {
namespace {

TEST(GraphMarksTest, EachGraphIsNewOnce) {
    std::shared_ptr<LGraph> top = LGraph::create();
    LGraph* inner = LGraph::create(top->arena());
    LGraph* deeper = LGraph::create(top->arena());
    GraphMarks marks(*top);
    EXPECT_FALSE(marks.mark(*top));
    EXPECT_TRUE(marks.mark(*deeper));
    EXPECT_TRUE(marks.mark(*inner));
    EXPECT_FALSE(marks.mark(*inner));
    EXPECT_FALSE(marks.mark(*deeper));

    // Made after the marks: past the flags, so kept in the set.
    LGraph* later = LGraph::create(top->arena());
    EXPECT_TRUE(marks.mark(*later));
    EXPECT_FALSE(marks.mark(*later));

    // Another arena's serials repeat this one's: its graphs are told apart
    // all the same.
    std::shared_ptr<LGraph> foreign = LGraph::create();
    ASSERT_EQ(foreign->serial(), top->serial());
    EXPECT_TRUE(marks.mark(*foreign));
    EXPECT_FALSE(marks.mark(*foreign));
    EXPECT_FALSE(marks.mark(*top));
}

}  // namespace
}  // namespace kavel
