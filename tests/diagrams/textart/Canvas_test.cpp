/*
 * Checks the character grid that text diagrams are drawn on, and the parallel grid that holds a
 * role for each cell. Both are indexed by column first, then row, and are created from their
 * highest coordinates rather than their counts. Drawing and merging grow the grids to the right
 * and downwards, while cells at negative coordinates are dropped. Characters and roles live in
 * separate grids, so growing, merging and flipping have a counterpart for each.
 */
#include "diagrams/textart/Canvas.h"
#include "tests/diagrams/textart/TextCells.h"

#include <gtest/gtest.h>

namespace dravix::ascii {
namespace {

using testing::rows;

TEST(Canvas, SizesAndGrowth) {
    Canvas empty = mkCanvas(0, 0);
    EXPECT_EQ(empty, Canvas(1, std::vector<std::string>{" "}));
    // A negative coordinate counts as 0, leaving one column; the 2 gives rows 0 to 2.
    Canvas narrow = mkCanvas(-3, 2);
    EXPECT_EQ(narrow.size(), 1u);
    EXPECT_EQ(narrow[0].size(), 3u);
    EXPECT_EQ(canvasToString(narrow), " \n \n ");
    // A canvas without columns reports {0, 0}, not a highest index of -1.
    EXPECT_EQ(getCanvasSize(Canvas{}), std::make_pair(std::int64_t{0}, std::int64_t{0}));

    Canvas wide = mkCanvas(4, 0);
    wide[2][0] = "x";
    // Asking for column 2 keeps the existing five columns, and the new row is filled with blanks
    // around the kept "x".
    increaseSize(wide, 2, 1);
    EXPECT_EQ(getCanvasSize(wide), std::make_pair(std::int64_t{4}, std::int64_t{1}));
    EXPECT_EQ(rows(wide), (std::vector<std::string>{"  x  ", "     "}));
    increaseSize(wide, -5, -5);  // never shrinks
    EXPECT_EQ(getCanvasSize(wide), std::make_pair(std::int64_t{4}, std::int64_t{1}));

    EXPECT_EQ(getCanvasSize(copyCanvas(wide)), getCanvasSize(wide));
    // The copy takes the size but not the contents: the "x" is gone.
    EXPECT_EQ(rows(copyCanvas(wide))[0], "     ");
}

TEST(Canvas, RolesGrowWhereSet) {
    RoleCanvas roles = mkRoleCanvas(0, 0);
    setRole(roles, 5, 7, CharRole::arrow);
    ASSERT_EQ(roles.size(), 6u);
    ASSERT_EQ(roles[0].size(), 8u);
    EXPECT_EQ(roles[5][7], CharRole::arrow);
    EXPECT_FALSE(roles[4][7]);

    RoleCanvas small = mkRoleCanvas(0, 0);
    // The negative column sets no role, yet row 3 still grows the grid to four rows.
    setRole(small, -1, 3, CharRole::text);
    EXPECT_EQ(small.size(), 1u);
    EXPECT_EQ(small[0].size(), 4u);
    for (const auto& role : small[0]) EXPECT_FALSE(role);

    Canvas canvas = mkCanvas(0, 0);
    RoleCanvas charRoles = mkRoleCanvas(0, 0);
    setCharWithRole(canvas, charRoles, 2, 1, "x", CharRole::border);
    setCharWithRole(canvas, charRoles, -1, 0, "y", CharRole::border);
    EXPECT_EQ(rows(canvas), (std::vector<std::string>{"   ", "  x"}));
    EXPECT_EQ(charRoles[2][1], CharRole::border);
}

TEST(Canvas, DrawText) {
    Canvas canvas = mkCanvas(0, 0);
    // The canvas grows to one column past the text: 2 + 3 = 5 is the highest index, hence six
    // columns.
    drawText(canvas, {2, 0}, "abc", false);
    EXPECT_EQ(canvas.size(), 6u);
    EXPECT_EQ(rows(canvas)[0], "  abc ");
    drawText(canvas, {1, 0}, "XYZ", false);  // drawn cells keep their characters
    EXPECT_EQ(rows(canvas)[0], " Xabc ");
    drawText(canvas, {1, 0}, "XYZ", true);
    EXPECT_EQ(rows(canvas)[0], " XYZc ");
    // One cell per user-perceived character, two for one a terminal shows
    // two columns wide: the character, then its tail.
    Canvas wide = mkCanvas(0, 0);
    drawText(wide, {0, 0}, "e\u0301日👍🏽", false);
    EXPECT_EQ(wide[0][0], "e\u0301");
    EXPECT_EQ(wide[1][0], "日");
    EXPECT_EQ(wide[2][0], kWideTail);
    EXPECT_EQ(wide[3][0], "👍🏽");
    EXPECT_EQ(wide[4][0], kWideTail);
    // Tail cells print nothing, because the terminal already gives the wide character two columns.
    // The last space is the spare column.
    EXPECT_EQ(canvasToString(wide), "e\u0301日👍🏽 ");
    // "a" and "b" fall on columns -2 and -1 and are cut, so "c" lands on column 0.
    drawText(wide, {-2, 0}, "abc", true);
    EXPECT_EQ(wide[0][0], "c");
}

TEST(Canvas, JunctionMerging) {
    // Merging usually joins the strokes of both characters, but order matters: "─" onto "┼" gives
    // "┼", while "┼" onto "─" leaves "─".
    const std::tuple<const char*, const char*, const char*> cases[] = {
        // current, new, result
        {"─", "│", "┼"}, {"┌", "┘", "┼"}, {"┼", "─", "┼"}, {"╴", "─", "╴"}, {"─", "┼", "─"},
        {"─", "┐", "┬"}, {"│", "└", "├"}, {"┬", "┴", "┼"}, {"├", "│", "├"}, {"┘", "└", "┴"},
    };
    for (const auto& [current, incoming, merged] : cases) {
        EXPECT_EQ(mergeJunctions(current, incoming), merged) << current << " + " << incoming;
        // Through a merge of whole canvases.
        Canvas base = mkCanvas(0, 0);
        base[0][0] = current;
        Canvas overlay = mkCanvas(0, 0);
        overlay[0][0] = incoming;
        EXPECT_EQ(mergeCanvases(base, {0, 0}, false, {overlay})[0][0], merged);
    }
    EXPECT_TRUE(isJunctionChar("╷"));
    // Heavy strokes are not junction characters, so they do not combine. The whole string must be
    // one such character, which rules out "─x".
    EXPECT_FALSE(isJunctionChar("━"));
    EXPECT_FALSE(isJunctionChar("─x"));
}

TEST(Canvas, MergeRules) {
    // A letter gives way to a line but not to another letter, and a space on top erases nothing.
    // ASCII mode joins no strokes, so "│" simply replaces "─". The "é" row shows that letters
    // outside ASCII follow the letter rule.
    const std::tuple<const char*, const char*, bool, const char*> cases[] = {
        // under, over, ASCII, result
        {"─", "│", true, "│"},  {"a", "b", false, "a"}, {"a", "─", false, "─"}, {"─", "a", false, "a"},
        {" ", "a", false, "a"}, {"a", " ", false, "a"}, {"7", "é", false, "7"}, {"a", "-", false, "-"},
    };
    for (const auto& [under, over, ascii, result] : cases) {
        Canvas base = mkCanvas(0, 0);
        base[0][0] = under;
        Canvas overlay = mkCanvas(0, 0);
        overlay[0][0] = over;
        EXPECT_EQ(mergeCanvasArray(base, {0, 0}, ascii, {overlay})[0][0], result) << under << " under " << over;
    }
}

TEST(Canvas, MergeOffsetsGrowAndClip) {
    Canvas base = mkCanvas(3, 0);
    Canvas overlay = mkCanvas(2, 1);
    overlay[0][0] = "a";
    overlay[2][1] = "b";
    // The overlay's "b" at (2, 1) moves to (5, 1), so the four by one base grows to six columns
    // and two rows.
    Canvas merged = mergeCanvases(base, {3, 0}, false, {overlay});
    EXPECT_EQ(rows(merged), (std::vector<std::string>{"   a  ", "     b"}));
    // Shifted left by two, "a" falls off the canvas and "b" lands on column 0. The base keeps its
    // four columns.
    Canvas clipped = mergeCanvases(base, {-2, 0}, false, {overlay});
    EXPECT_EQ(rows(clipped), (std::vector<std::string>{"    ", "b   "}));

    RoleCanvas roleBase = mkRoleCanvas(1, 0);
    RoleCanvas roleOver = mkRoleCanvas(1, 0);
    roleOver[1][0] = CharRole::line;
    RoleCanvas roles = mergeRoleCanvases(roleBase, {2, 1}, {roleOver});
    ASSERT_EQ(roles.size(), 4u);
    EXPECT_EQ(roles[3][1], CharRole::line);
    EXPECT_FALSE(roles[2][1]);
}

TEST(Canvas, FlipMirrorsCharacters) {
    Canvas canvas = mkCanvas(1, 2);
    canvas[0][0] = "┌";
    canvas[0][1] = "│";
    canvas[0][2] = "▼";
    canvas[1][0] = "┬";
    canvas[1][1] = "├";
    canvas[1][2] = "v";
    // Reversing the rows is not enough: a head or a tee must also turn over, so "▼" becomes "▲"
    // and "┬" becomes "┴". "│" and "├" look the same either way up.
    flipCanvasVertically(canvas);
    EXPECT_EQ(rows(canvas), (std::vector<std::string>{"▲^", "│├", "└┴"}));

    RoleCanvas roles = mkRoleCanvas(0, 2);
    roles[0][0] = CharRole::corner;
    // Roles only change rows, since they have no up or down of their own.
    flipRoleCanvasVertically(roles);
    EXPECT_EQ(roles[0][2], CharRole::corner);
    EXPECT_FALSE(roles[0][0]);
}

TEST(Canvas, ToStringKeepsSpacesAndColoursOnlyWithRoles) {
    Canvas canvas = mkCanvas(2, 1);
    canvas[0][0] = "a";
    EXPECT_EQ(canvasToString(canvas), "a  \n   ");
    // A colour mode without roles has nothing to choose colours by, so the output stays plain.
    CanvasToStringOptions noRoles{std::nullopt, ColorMode::ansi256, std::nullopt};
    EXPECT_EQ(canvasToString(canvas, noRoles), "a  \n   ");
    RoleCanvas roles = mkRoleCanvas(2, 1);
    roles[0][0] = CharRole::text;
    EXPECT_EQ(canvasToString(canvas, CanvasToStringOptions{roles, ColorMode::none, std::nullopt}), "a  \n   ");
    // Default theme text colour #27272a is grey 236 in 256 colours.
    EXPECT_EQ(canvasToString(canvas, CanvasToStringOptions{roles, ColorMode::ansi256, std::nullopt}),
              "\x1b[38;5;236ma\x1b[0m  \n   ");
}

}  // namespace
}  // namespace dravix::ascii
