#include "diagrams/textart/ClassDiagram.h"
#include "diagrams/model/ParseError.h"
#include "tests/diagrams/textart/TextCells.h"

#include <gtest/gtest.h>

namespace dravix::ascii {
namespace {

using testing::TextCells;

TextCells render(std::string_view source, bool useAscii = false) {
    AsciiConfig config;
    config.useAscii = useAscii;
    return TextCells(renderClassAscii(source, config));
}

TEST(ClassTextArt, PlacementByLevel) {
    AsciiConfig config;
    EXPECT_EQ(renderClassAscii("classDiagram", config), "");
    EXPECT_THROW(renderClassAscii("classDiagram-v2\nclass A", config), ParseError);

    const TextCells side = render("classDiagram\nclass A\nclass B");
    EXPECT_EQ(side.span(0, 0, 14), "┌───┐    ┌───┐");
    EXPECT_EQ(side.span(0, 1, 14), "│ A │    │ B │");

    // The parent stands above, 3 empty rows between the level rows.
    const TextCells down = render("classDiagram\nA <|-- B");
    EXPECT_EQ(down.span(0, 1, 5), "│ A │");
    EXPECT_EQ(down.span(0, 7, 5), "│ B │");
    EXPECT_EQ(down.at(2, 3), "△");
    EXPECT_EQ(down.at(2, 4), "│");
    EXPECT_EQ(render("classDiagram\nA <|-- B", true).at(2, 3), "^");

    // The marker on the "to" end: B is the parent, the route runs upwards
    // from A and the marker stands just below B.
    const TextCells up = render("classDiagram\nA --|> B");
    EXPECT_EQ(up.span(0, 1, 5), "│ B │");
    EXPECT_EQ(up.span(0, 7, 5), "│ A │");
    EXPECT_EQ(up.at(2, 3), "△");
    EXPECT_EQ(up.at(2, 5), "│");
}

TEST(ClassTextArt, MarkersAndLines) {
    struct Case {
        const char* arrow;
        std::int64_t row;  // where the marker stands, A above B
        const char* unicode;
        const char* ascii;
    };
    // An arrow points into the box of its end: "<--" into A, above.
    const Case cases[] = {
        {"-->", 5, "▼", "v"}, {"<--", 3, "▲", "^"}, {"*--", 3, "◆", "*"}, {"o--", 3, "◇", "o"}, {"..>", 5, "▼", "v"},
    };
    for (const Case& c : cases) {
        const std::string source = std::string("classDiagram\nA ") + c.arrow + " B";
        const TextCells unicode = render(source);
        EXPECT_EQ(unicode.span(0, 1, 5), "│ A │") << c.arrow;
        EXPECT_EQ(unicode.at(2, c.row), c.unicode) << c.arrow;
        EXPECT_EQ(render(source, true).at(2, c.row), c.ascii) << c.arrow;
    }
    EXPECT_EQ(render("classDiagram\nA ..> B").at(2, 4), "┊");
    EXPECT_EQ(render("classDiagram\nA ..> B", true).at(2, 4), ":");
    EXPECT_EQ(render("classDiagram\nA ..|> B").at(2, 4), "┊");

    EXPECT_EQ(relationshipMarker(AsciiClassRelationshipType::inheritance, false, "up"), "▽");
    EXPECT_EQ(relationshipMarker(AsciiClassRelationshipType::dependency, true, "up"), "^");
    EXPECT_EQ(relationshipMarker(AsciiClassRelationshipType::aggregation, false, "up"), "◇");
}

TEST(ClassTextArt, BendsAndSharedRows) {
    // Two children of one parent: a line and a marker each, from ports
    // spread over the parent's bottom side, bending once into each child.
    const std::string source = "classDiagram\nclass Parent\nParent <|-- A\nParent <|-- B";
    const TextCells unicode = render(source);
    // The parent stands centred over its children, the two lines alike.
    EXPECT_EQ(unicode.span(0, 1, 14), "  │ Parent │  ");
    EXPECT_EQ(unicode.span(0, 3, 10), "     △  △ ");
    EXPECT_EQ(unicode.span(2, 4, 10), "┌──┘  └──┐");
    EXPECT_EQ(unicode.span(0, 7, 14), "│ A │    │ B │");
    EXPECT_EQ(render(source, true).span(0, 3, 10), "     ^  ^ ");

    // Two classes of one level, each pointing at the other: one line runs
    // between the facing sides; the other, whose sides are taken, goes round
    // below both boxes.
    const TextCells cycle = render("classDiagram\nA --> B\nB --> A");
    EXPECT_EQ(cycle.span(0, 1, 14), "│ A │───►│ B │");
    EXPECT_EQ(cycle.span(0, 3, 12), "  ▲        │");
    EXPECT_EQ(cycle.span(0, 4, 12), "  └────────┘");

    // To itself: out of the right side and into the bottom.
    const TextCells self = render("classDiagram\nclass A\nA --> A");
    EXPECT_EQ(self.span(0, 1, 6), "│ A │┐");
    EXPECT_EQ(self.span(2, 3, 4), "▲──┘");
}

TEST(ClassTextArt, SectionsAndLabels) {
    const TextCells methods = render("classDiagram\nclass A {\n+run() int\n}");
    EXPECT_EQ(methods.span(0, 2, 15), "├─────────────┤");
    EXPECT_EQ(methods.span(0, 3, 15), "│             │");  // the empty attribute section
    EXPECT_EQ(methods.span(0, 5, 15), "│ +run(): int │");

    AsciiClassNode node{"Box", "Box<T>", "service", {{"-", "size", "int"}}, {{std::nullopt, "get()", std::nullopt}}};
    EXPECT_EQ(buildClassSections(node),
              (std::vector<std::vector<std::string>>{{"<<service>>", "Box<T>"}, {"-size: int"}, {"get()"}}));

    // A line round a box in its way, and its label beside it, whole and
    // off the box.
    const TextCells moved = render("classDiagram\nclass A\nclass X\nA --> X\nX --> C\nA --> C : lbl");
    EXPECT_EQ(moved.span(0, 7, 11), "│ X │ │ lbl");
    EXPECT_EQ(moved.span(0, 13, 5), "│ C │");
}

TEST(ClassTextArt, ClearColumns) {
    AsciiPlacedClasses placed;
    placed["X"] = {{}, {}, 0, 0, 100, 5};
    placed["Y"] = {{}, {}, 0, 10, 4, 3};
    EXPECT_EQ(findClearColumn(2, 0, 3, {}, placed, 5), 7);     // nothing clear nearby: W + 2
    EXPECT_EQ(findClearColumn(2, 0, 3, {"X"}, placed, 5), 2);  // excluded boxes do not count
    EXPECT_EQ(findClearColumn(1, 12, 9, {"X"}, placed, 20), 4);
    EXPECT_TRUE(isInsideOtherBox(3, 12, {"X"}, placed));
    EXPECT_FALSE(isInsideOtherBox(4, 12, {"X"}, placed));
}

}  // namespace
}  // namespace dravix::ascii
