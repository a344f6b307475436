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

    // A label wider than the gap goes whole below the boxes.
    const TextCells wide = render("erDiagram\nA ||--|| B : averyverylonglabel");
    EXPECT_EQ(wide.span(0, 1, 16), "│ A ││────││ B │");
    EXPECT_EQ(wide.row(3).find("averyverylonglabel"), 0u);

    // To itself: out of the right side and into the bottom, a mark at each
    // end, the label beside the loop.
    const TextCells self = render("erDiagram\nA ||--o{ A : self");
    EXPECT_EQ(self.span(0, 1, 6), "│ A ││");
    EXPECT_EQ(self.span(1, 3, 5), "╢○──┘");
    EXPECT_EQ(self.span(5, 2, 6), "│ self");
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

TEST(ErTextArt, LargeGroupsStandRelatedEntitiesTogether) {
    // Twenty entities in a chain declared the other way round: E0 - E19 -
    // E18 - ... - E1. Five to a row, each beside the one it is related to,
    // so every line but those at a row's end runs straight across one gap.
    std::string source = "erDiagram\n";
    for (int i = 0; i < 20; ++i) source += "E" + std::to_string(i) + " {\nint id\n}\n";
    source += "E0 ||--o{ E19 : has\n";
    for (int i = 19; i > 1; --i) source += "E" + std::to_string(i) + " ||--o{ E" + std::to_string(i - 1) + " : has\n";
    const TextCells cells = render(source);
    const std::int64_t first = cells.find("│ E0 ");
    ASSERT_GE(first, 0);
    for (const char* id : {"E19", "E18", "E17", "E16"})
        EXPECT_NE(cells.row(first).find(std::string("│ ") + id), std::string::npos) << id;
    EXPECT_GT(cells.find("│ E1 "), cells.find("│ E15 "));
    EXPECT_GT(cells.find("│ E15 "), first);
    // A line between neighbours crosses just the gap between them.
    EXPECT_EQ(cells.span(12, first + 1, 8), "┤│───○╟├");
    EXPECT_EQ(cells.span(31, first + 1, 8), "┤│───○╟├");
}

TEST(ErTextArt, LinesGoRoundBoxes) {
    AsciiErDiagram diagram;
    for (const char* id : {"A", "B", "C", "D", "E"}) diagram.entities.push_back({id, id, {}});
    diagram.relationships = {link("A", "E"), link("E", "D"), link("B", "C"), link("C", "E", false)};
    diagram.relationships[0].label = "owns";
    AsciiConfig config;
    const TextCells cells(renderErAsciiDiagram(diagram, config));
    // A at (0, 0), E at (11, 7): down from A's centre column, along the
    // row between the boxes, down into E's top; the dashed line from C
    // enters E's top beside it, and the label stands under the line.
    EXPECT_EQ(cells.at(2, 3), "│");
    EXPECT_EQ(cells.span(2, 5, 14), "└─────────┐ ┌╌");
    EXPECT_EQ(cells.span(5, 6, 4), "owns");
    EXPECT_EQ(cells.span(11, 6, 4), " │ │");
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
