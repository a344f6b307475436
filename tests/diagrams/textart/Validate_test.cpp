/*
 * Pins down how diagonal characters in drawn text are found and reported, since edges may only run
 * along rows and columns. Hand-written rows fix which slashes count and where they are said to
 * stand. The exception's text is then compared, and finally whole rendered diagrams go through the
 * same functions.
 */
#include "diagrams/textart/Validate.h"
#include "diagrams/textart/Index.h"

#include <gtest/gtest.h>

namespace dravix::ascii {
namespace {

TEST(DiagonalCheck, FindsDiagonalsOutsideBoxes) {
    EXPECT_EQ(DIAGONAL_CHARS().all, (std::vector<std::string>{"/", "\\", "╱", "╲"}));
    // The crossed diagonal ╳ is not in the list above, so it does not count.
    EXPECT_FALSE(hasDiagonalLines("┌─╳─┐"));

    // Between two box sides: a slash inside a label.
    EXPECT_TRUE(hasDiagonalLines("│ a/b │"));
    // The plain search above sees any slash, while this one skips those between borders; the
    // assertion has to agree with this one, or a label such as a/b would make it throw.
    EXPECT_TRUE(findDiagonalLines("│ a/b │").empty());
    EXPECT_NO_THROW(assertNoDiagonals("│ a/b │"));

    struct Case {
        const char* text;
        std::vector<DiagonalPosition> expected;
    };
    // Positions are line, column, character, both counted from 1. In "│ a │ /" the slash is the
    // 7th character but the 11th byte, so counting bytes would fail here.
    const Case cases[] = {
        {"x\nabcd/", {{2, 5, "/"}}},    {"│ a │ /", {{1, 7, "/"}}},  // right of the last border
        {"\\ │ a │", {{1, 1, "\\"}}},                                // left of the first
        {"| ╱ ┤ x ├ ╲ ║", {}},                                       // every pair of borders counts
        {"a\n\n╱", {{3, 1, "╱"}}},                                   // empty lines count
        {"a\r\nb/\r\n", {{2, 2, "/"}}},                              // CR LF is one break
        {"é/", {{1, 2, "/"}}},                                       // columns count characters
    };
    for (const Case& c : cases) EXPECT_EQ(findDiagonalLines(c.text), c.expected) << c.text;
}

TEST(DiagonalCheck, ErrorMessage) {
    try {
        assertNoDiagonals("x\nabcd/ \\", std::string("flow"));
        // Reached only when nothing was thrown; without it a silent pass would go unnoticed.
        ADD_FAILURE();
    } catch (const AsciiValidationError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Diagonal lines detected in \"flow\". Edges must use orthogonal Manhattan routing (90° bends "
                  "only).\nFound 2 diagonal character(s):\n  Line 2, Col 5: '/'\n  Line 2, Col 7: '\\'");
        EXPECT_EQ(AsciiValidationError::domain(), "DravixAsciiValidation");
        EXPECT_EQ(AsciiValidationError::code(), 1);
    }
    // An empty name is still a name and is quoted as "", whereas leaving the argument out drops
    // the whole "in" phrase.
    try {
        assertNoDiagonals("/", std::string());
        ADD_FAILURE();
    } catch (const AsciiValidationError& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("Diagonal lines detected in \"\". Edges"));
    }
    try {
        assertNoDiagonals("/");
        ADD_FAILURE();
    } catch (const AsciiValidationError& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("Diagonal lines detected. Edges"));
    }
}

TEST(DiagonalCheck, RenderedDiagrams) {
    index::AsciiRenderOptions ascii;
    ascii.useAscii = true;
    // Orthogonal edges pass; the ASCII trapezoid's corners are diagonals.
    EXPECT_NO_THROW(assertNoDiagonals(index::renderMermaidASCII("graph TD\nA --> B\nA --> C\nB --> D\nC --> D")));
    EXPECT_NO_THROW(assertNoDiagonals(index::renderMermaidASCII("graph LR\nA --> B\nB --> A", ascii)));
    EXPECT_FALSE(findDiagonalLines(index::renderMermaidASCII("graph TD\nA[/Slanted\\]", ascii)).empty());
}

}  // namespace
}  // namespace dravix::ascii
