#include "diagrams/textart/ErDiagram.h"
#include "diagrams/model/ParseError.h"
#include "tests/diagrams/textart/TextCells.h"

#include <gtest/gtest.h>

namespace dravix::ascii {
namespace {

using testing::TextCells;

TextCells render(std::string_view source, bool useAscii = false) {
    AsciiConfig config;
    config.useAscii = useAscii;
    return TextCells(renderErAscii(source, config));
}

AsciiErRelationship link(std::string a, std::string b, bool identifying = true) {
    return {std::move(a), std::move(b), AsciiErCardinality::one, AsciiErCardinality::one, identifying, std::nullopt};
}

TEST(ErTextArt, HorizontalRelationships) {
    AsciiConfig config;
    EXPECT_EQ(renderErAscii("erDiagram", config), "");
    EXPECT_THROW(renderErAscii("erDiagram2\nA ||--o{ B : x", config), ParseError);

    // The line fills the six columns between the boxes; the marks overwrite
    // its ends and the label goes below it.
    const TextCells pair = render("erDiagram\nA ||--o{ B : has");
    EXPECT_EQ(pair.span(0, 1, 16), "│ A ││───○╟│ B │");
    EXPECT_EQ(pair.span(5, 2, 6), " has  ");

    EXPECT_EQ(render("erDiagram\nA ||..|{ B : x", true).span(5, 1, 6), "|....<");
    EXPECT_EQ(render("erDiagram\nA |o--o| B : x", true).span(5, 1, 6), "|o--o|");
    EXPECT_EQ(render("erDiagram\nA }o--|{ B : x").span(5, 1, 6), "╢○───╟");

    // A label wider than the gap is cut to it.
    const TextCells cut = render("erDiagram\nA ||--|| B : averyverylonglabel");
    EXPECT_EQ(cut.span(4, 2, 8), "┘averyv└");

    // To itself: only the start-side mark right of the box; the end-side
    // mark would stand left of column 0.
    const TextCells self = render("erDiagram\nA ||--o{ A : self");
    EXPECT_EQ(self.span(0, 1, 7), "│ A │╢○");
    EXPECT_EQ(self.find("self"), -1);
}

TEST(ErTextArt, GroupsAndGrid) {
    // Five connected entities, three per row; the sixth, unrelated, starts a
    // group of its own in column 0 six rows lower.
    const TextCells grid =
        render("erDiagram\nA ||--o{ B : x\nA ||--o{ C : x\nA ||--o{ D : x\nA ||--o{ E : x\nF {\nstring id\n}");
    EXPECT_EQ(grid.span(0, 0, 27), "┌───┐      ┌───┐      ┌───┐");
    EXPECT_EQ(grid.span(0, 8, 5), "│ D │");
    EXPECT_EQ(grid.span(11, 8, 5), "│ E │");
    EXPECT_EQ(grid.span(0, 16, 16), "┌──────────────┐");
    EXPECT_EQ(grid.span(0, 19, 16), "│    string id │");
    EXPECT_EQ(grid.row(15), std::string(grid.row(15).size(), ' '));

    const TextCells keys = render("erDiagram\nA {\nstring name PK, FK\nint id\n}");
    EXPECT_GE(keys.find("│ PK,FK string name │"), 0);
    EXPECT_GE(keys.find("│    int id         │"), 0);
}

TEST(ErTextArt, VerticalRelationshipTurnsOnce) {
    AsciiErDiagram diagram;
    for (const char* id : {"A", "B", "C", "D", "E"}) diagram.entities.push_back({id, id, {}});
    diagram.relationships = {link("A", "E"), link("E", "D"), link("B", "C"), link("C", "E", false)};
    diagram.relationships[0].label = "owns";
    AsciiConfig config;
    const TextCells cells(renderErAsciiDiagram(diagram, config));
    // A at (0, 0), E at (11, 7): down from A's centre column, along the
    // middle row between the boxes, down into E's centre column.
    EXPECT_EQ(cells.at(2, 3), "│");
    EXPECT_EQ(cells.span(2, 4, 11), "──owns─────");
    EXPECT_EQ(cells.at(2, 5), " ");
    EXPECT_EQ(cells.at(13, 6), "│");
    EXPECT_EQ(cells.at(13, 5), "┊");  // the dashed line from C
    EXPECT_EQ(cells.span(5, 8, 6), "│────│");
    EXPECT_EQ(cells.span(16, 1, 6), "│────│");
}

TEST(ErTextArt, UnknownCardinality) {
    const auto error = AsciiErRenderError::invalidCardinality("two");
    EXPECT_STREQ(error.what(), "Unsupported ER cardinality: two");
    EXPECT_EQ(error.value(), "two");
    EXPECT_EQ(error.kind(), AsciiErRenderError::Kind::invalidCardinality);
}

}  // namespace
}  // namespace dravix::ascii
