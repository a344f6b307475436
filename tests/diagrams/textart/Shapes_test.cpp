/*
 * Checks how shapes are measured, drawn as rows of text and given attachment points. A shape is
 * reached either by name, through a lookup that falls back to the rectangle, or directly through
 * its renderer object. On the direct path the result of getDimensions is handed to render, so both
 * need the same label and padding; renderShape takes just the name, label and options. The braced
 * options hold the ASCII switch first and the padding second. Drawings are compared row by row,
 * blank rows included.
 */
#include "diagrams/textart/Shapes.h"
#include "tests/diagrams/textart/TextCells.h"

#include <gtest/gtest.h>

namespace dravix::ascii {
namespace {

using testing::rows;
using testing::Rows;

TEST(Shapes, Dimensions) {
    // The expected value reads width, height, label area (x, y, width, height), column widths and
    // row heights. In each case the column widths add up to the width and the row heights to the
    // height.
    struct Case {
        const char* shape;
        const char* label;
        std::int64_t padding;
        ShapeDimensions expected;
    };
    // A rectangle is the widest line plus twice the padding plus two borders: "Hello" with padding
    // 1 gives 5 + 2 + 2 = 9. A subroutine has double side walls, so "abc" also needs 9, and a
    // cylinder spends two rows each on top and bottom, giving 2 + 3 + 2 = 7. The state shapes stay
    // 5 by 3 whatever the label or padding.
    const Case cases[] = {
        {"rectangle", "", 1, {4, 5, {2, 2, 0, 1}, {1, 2, 1}, {1, 3, 1}}},
        {"rectangle", "Hello", 1, {9, 5, {2, 2, 5, 1}, {1, 7, 1}, {1, 3, 1}}},
        {"rectangle", "A\nBCD", 1, {7, 6, {2, 2, 3, 2}, {1, 5, 1}, {1, 4, 1}}},
        {"stadium", "Hello", 1, {9, 5, {2, 2, 5, 1}, {1, 7, 1}, {1, 3, 1}}},
        {"hexagon", "Hi", 0, {4, 3, {1, 1, 2, 1}, {1, 2, 1}, {1, 1, 1}}},
        {"no-such-shape", "Hi", 0, {4, 3, {1, 1, 2, 1}, {1, 2, 1}, {1, 1, 1}}},
        {"subroutine", "abc", 1, {9, 5, {3, 2, 3, 1}, {2, 5, 2}, {1, 3, 1}}},
        {"cylinder", "abc", 1, {7, 7, {2, 3, 3, 1}, {1, 5, 1}, {2, 3, 2}}},
        {"state-start", "Hello", 3, {5, 3, {2, 1, 1, 1}, {1, 3, 1}, {1, 1, 1}}},
        {"state-end", "", 1, {5, 3, {2, 1, 1, 1}, {1, 3, 1}, {1, 1, 1}}},
        // A character a terminal shows two columns wide takes two cells, so
        // the box closes around it.
        {"rectangle", "日本e\u0301", 0, {7, 3, {1, 1, 5, 1}, {1, 5, 1}, {1, 1, 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getShapeDimensions(c.shape, c.label, {false, c.padding}), c.expected) << c.shape << " " << c.label;
    EXPECT_EQ(stadiumRenderer.getDimensions("x", {false, 0}).height, 3);
    // Two lines give 7 here, one row more than the 6 a two-line rectangle takes with the same
    // padding, so the two measurements can't be swapped.
    EXPECT_EQ(getBoxDimensions("a\nb", {false, 1}).height, 7);
    EXPECT_EQ(getBoxDimensions("a\r\nb", {false, 1}).height, 5);
}

TEST(Shapes, CornersFallBackToRectangle) {
    EXPECT_EQ(getCorners("rounded", false), (CornerChars{"╭", "╮", "╰", "╯"}));
    EXPECT_EQ(getCorners("diamond", true), (CornerChars{"<", ">", "<", ">"}));
    EXPECT_EQ(getCorners("unknown", false), getCorners("rectangle", false));
    // Comparing addresses shows that an unknown name yields the very same renderer object, not
    // just an equal one.
    EXPECT_EQ(&getShapeRenderer("unknown"), &getShapeRenderer("rectangle"));
    // Adding or removing a shape in either table means updating these counts.
    EXPECT_EQ(shapeRegistry().size(), 14u);
    EXPECT_EQ(SHAPE_CORNERS().size(), 14u);
}

TEST(Shapes, FramedBoxDrawings) {
    EXPECT_EQ(rows(renderShape("rectangle", "Hello", {false, 1})),
              (Rows{"┌───────┐", "│       │", "│ Hello │", "│       │", "└───────┘"}));
    EXPECT_EQ(rows(renderShape("rectangle", "", {true, 1})), (Rows{"+--+", "|  |", "|  |", "|  |", "+--+"}));
    // An even number of lines starts one row below the label area.
    EXPECT_EQ(rows(renderShape("rectangle", "A\nBCD", {false, 1})),
              (Rows{"┌─────┐", "│     │", "│     │", "│  A  │", "│ BCD │", "└─────┘"}));
    EXPECT_EQ(rows(renderShape("rectangle", "A\nBCD", {false, 0})), (Rows{"┌───┐", "│   │", "│ A │", "└───┘"}));
    EXPECT_EQ(rows(renderShape("trapezoid", "T", {false, 0})), (Rows{"◸─◹", "│T│", "└─┘"}));
    // The doubled backslash is a single character in the drawing, so the bottom row is three
    // columns wide like the others.
    EXPECT_EQ(rows(renderShape("trapezoid-alt", "T", {true, 0})), (Rows{"+-+", "|T|", "\\-/"}));
    EXPECT_EQ(rows(renderShape("doublecircle", "D", {true, 0})), (Rows{"@-@", "|D|", "@-@"}));
    EXPECT_EQ(rows(renderShape("asymmetric", "A", {false, 0})), (Rows{"▷─┐", "│A│", "▷─┘"}));
}

TEST(Shapes, SpecialDrawings) {
    EXPECT_EQ(rows(renderShape("subroutine", "abc", {false, 1})),
              (Rows{"┌┬─────┬┐", "││     ││", "││ abc ││", "││     ││", "└┴─────┴┘"}));
    EXPECT_EQ(rows(renderShape("cylinder", "abc", {false, 1})),
              (Rows{"╭─────╮", "│─────│", "│     │", "│ abc │", "│     │", "│─────│", "╰─────╯"}));
    EXPECT_EQ(rows(renderShape("cylinder", "abc", {true, 1}))[0], ".-----.");
    // With no padding the stadium is three rows high, but only the middle one is drawn; the outer
    // two stay blank. Measured directly, "ab" takes 6 columns where a rectangle would take 4,
    // while the "stadium" name in the Dimensions cases gets the rectangle's width.
    EXPECT_EQ(rows(stadiumRenderer.render("ab", stadiumRenderer.getDimensions("ab", {false, 0}), {false, 0})),
              (Rows{"      ", "( ab )", "      "}));
    // Padding 1 makes it five rows high, and the full frame appears. The same dimensions serve
    // both the Unicode and the ASCII drawing below.
    const ShapeDimensions tall = stadiumRenderer.getDimensions("ab", {false, 1});
    EXPECT_EQ(rows(stadiumRenderer.render("ab", tall, {false, 1})),
              (Rows{"╭──────╮", "│      │", "│  ab  │", "│      │", "╰──────╯"}));
    EXPECT_EQ(rows(stadiumRenderer.render("ab", tall, {true, 1})),
              (Rows{"(------)", "(      )", "(  ab  )", "(      )", "(------)"}));
    // The seven-letter label is neither shown nor allowed to widen the box.
    EXPECT_EQ(rows(renderShape("state-start", "ignored", {false, 1})), (Rows{"╭───╮", "│ ● │", "╰───╯"}));
    EXPECT_EQ(rows(renderShape("state-start", "", {true, 1})), (Rows{".---.", "| * |", "'---'"}));
    EXPECT_EQ(rows(renderShape("state-end", "", {false, 1})), (Rows{"╔═══╗", "║ ◎ ║", "╚═══╝"}));
    EXPECT_EQ(rows(renderShape("state-end", "", {true, 1})), (Rows{"#===#", "# * #", "#===#"}));
}

TEST(Shapes, CornerBoxRenderers) {
    const ShapeDimensions dims = roundedRenderer.getDimensions("ab", {false, 1});
    EXPECT_EQ(dims.height, 5);
    EXPECT_EQ(rows(roundedRenderer.render("ab", dims, {false, 1})),
              (Rows{"╭────╮", "│    │", "│ ab │", "│    │", "╰────╯"}));
    EXPECT_EQ(rows(diamondRenderer.render("abc", diamondRenderer.getDimensions("abc", {true, 0}), {true, 0})),
              (Rows{"<--->", "|abc|", "<--->"}));
}

TEST(Shapes, AttachmentPoints) {
    // Only width and height are filled in. From origin (10, 4) the right column is 10 + 9 - 1 =
    // 18, the bottom row 4 + 5 - 1 = 8, and the centre (10 + 9 / 2, 4 + 5 / 2) = (14, 6) in
    // integer division.
    const ShapeDimensions box{9, 5, {}, {}, {}};
    const DrawingCoord origin{10, 4};
    const std::pair<Direction, DrawingCoord> fourSides[] = {
        {Left, {10, 6}},      {Right, {18, 6}},      {Up, {14, 4}},     {Down, {14, 8}},
        {UpperLeft, {14, 6}}, {LowerRight, {14, 6}}, {Middle, {14, 6}}, {Direction{7, 7}, {14, 6}},
    };
    // The plain box knows just its four side midpoints: diagonals, Middle and an unlisted
    // direction such as (7, 7) all land on the centre.
    for (const auto& [d, point] : fourSides) EXPECT_EQ(plainBoxRenderer.getAttachmentPoint(d, box, origin), point);
    // Here diagonals give the box's corners instead, and the stadium does likewise.
    EXPECT_EQ(getBoxAttachmentPoint(UpperLeft, box, origin), (DrawingCoord{10, 4}));
    EXPECT_EQ(getBoxAttachmentPoint(LowerRight, box, origin), (DrawingCoord{18, 8}));
    EXPECT_EQ(stadiumRenderer.getAttachmentPoint(UpperRight, box, origin), (DrawingCoord{18, 4}));
    EXPECT_EQ(getShapeAttachmentPoint("state-end", Down, box, origin), (DrawingCoord{14, 8}));
}

}  // namespace
}  // namespace dravix::ascii
