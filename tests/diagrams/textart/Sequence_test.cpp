#include "diagrams/textart/Sequence.h"
#include "diagrams/model/ParseError.h"
#include "tests/diagrams/textart/TextCells.h"

#include <gtest/gtest.h>

namespace dravix::ascii {
namespace {

using testing::TextCells;

std::string render(std::string_view source, bool useAscii = false) {
    AsciiConfig config;
    config.useAscii = useAscii;
    return renderSequenceAscii(source, config);
}

std::string renderDiagram(const AsciiSequenceDiagram& diagram, bool useAscii = false) {
    AsciiConfig config;
    config.useAscii = useAscii;
    return renderSequenceAsciiDiagram(diagram, config);
}

AsciiSequenceDiagram twoActors() {
    return {{{"A", "A"}, {"B", "B"}}, {}, {}, {}};
}

TEST(SequenceTextArt, ActorsLifelinesAndGaps) {
    EXPECT_EQ(render("sequenceDiagram"), "");
    EXPECT_THROW(render("graph TD\nA-->B"), ParseError);

    // No messages: boxes of height 3, one lifeline row between them.
    const TextCells idle(render("sequenceDiagram\nparticipant A\nparticipant B"));
    ASSERT_EQ(idle.rowCount(), 7);
    EXPECT_EQ(idle.span(1, 0, 5), "┌───┐");
    EXPECT_EQ(idle.span(1, 1, 5), "│ A │");
    EXPECT_EQ(idle.at(3, 2), "┬");
    EXPECT_EQ(idle.at(3, 3), "│");
    EXPECT_EQ(idle.at(13, 3), "│");  // centres 10 apart
    EXPECT_EQ(idle.at(3, 4), "┴");

    // A label 20 wide needs 24 columns between the lifelines, plus 2.
    const TextCells wide(render("sequenceDiagram\nA->>B: " + std::string(20, 'x')));
    EXPECT_EQ(wide.at(29, 3), "│");
    EXPECT_EQ(wide.span(6, 4, 20), std::string(20, 'x'));
    EXPECT_EQ(wide.span(4, 5, 25), [] {
        std::string line;
        for (int i = 0; i < 25; ++i) line += "─";
        return line;
    }());
    EXPECT_EQ(wide.at(29, 5), "▶");
    EXPECT_EQ(wide.at(3, 5), "│");  // the sender's lifeline stays

    // A message over three gaps spreads its need: ceil(44 / 3) = 15 each.
    const TextCells spread(render(
        "sequenceDiagram\nparticipant A\nparticipant B\nparticipant C\nparticipant D\nA->>D: " + std::string(40, 'y')));
    for (std::int64_t x : {3, 20, 37, 54}) EXPECT_EQ(spread.at(x, 3), "│") << x;
    EXPECT_EQ(spread.at(54, 5), "▶");

    // One cell per user-perceived character: "e" with a combining accent.
    const TextCells accent(render("sequenceDiagram\nparticipant e\u0301"));
    EXPECT_EQ(accent.span(1, 1, 5), "│ e\u0301 │");
}

TEST(SequenceTextArt, MessageRows) {
    const TextCells two(render("sequenceDiagram\nA->>B: one\nB-->>A: two"));
    ASSERT_EQ(two.rowCount(), 13);
    EXPECT_NE(two.row(4).find("one"), std::string::npos);
    EXPECT_EQ(two.at(13, 5), "▶");
    EXPECT_EQ(two.row(6), "   │         │     ");  // one empty row between messages
    EXPECT_NE(two.row(7).find("two"), std::string::npos);
    EXPECT_EQ(two.span(3, 8, 3), "◀╌╌");

    // An empty label still takes its row.
    AsciiSequenceDiagram empty = twoActors();
    empty.messages.push_back({"A", "B", "", "solid", "open"});
    const TextCells unlabelled(renderDiagram(empty));
    EXPECT_EQ(unlabelled.at(13, 5), "▷");
    EXPECT_EQ(unlabelled.rowCount(), 10);
}

TEST(SequenceTextArt, SelfMessages) {
    AsciiSequenceDiagram diagram{{{"A", "A"}}, {{"A", "A", "hi", "solid", "filled"}}, {}, {}};
    const TextCells loop(renderDiagram(diagram));
    EXPECT_EQ(loop.span(3, 4, 5), "├───┐");
    EXPECT_EQ(loop.span(3, 5, 8), "│   │ hi");
    EXPECT_EQ(loop.span(3, 6, 5), "◀───┘");
    EXPECT_EQ(loop.row(7), "   │           ");  // three rows, then one empty row
    EXPECT_EQ(loop.span(1, 8, 5), "┌─┴─┐");     // the footer box

    // A second label line stands on the loop's bottom row, right of the
    // corner; the loop stays three rows high.
    diagram.messages[0].label = "one\ntwo";
    const TextCells twoLines(renderDiagram(diagram));
    EXPECT_EQ(twoLines.span(3, 6, 9), "◀───┘ two");
    EXPECT_EQ(twoLines.span(3, 7, 5), "│    ");
    EXPECT_EQ(twoLines.at(1, 9), "┌");

    diagram.messages[0] = {"A", "A", "x", "dashed", "open"};
    const TextCells dashed(renderDiagram(diagram));
    EXPECT_EQ(dashed.span(3, 4, 5), "├╌╌╌┐");
    EXPECT_EQ(dashed.span(3, 6, 5), "◁╌╌╌┘");
    const TextCells ascii(renderDiagram(diagram, true));
    EXPECT_EQ(ascii.span(3, 4, 5), "+...+");
    EXPECT_EQ(ascii.span(3, 6, 5), "<...+");
}

TEST(SequenceTextArt, AsciiCharacters) {
    const std::string text = render("sequenceDiagram\nA->>B: hi\nB-)A: ok", true);
    EXPECT_EQ(text.find("┬"), std::string::npos);
    EXPECT_EQ(text.find("┴"), std::string::npos);
    const TextCells cells(text);
    EXPECT_EQ(cells.span(1, 2, 5), "+---+");  // the box border keeps its "-"
    EXPECT_EQ(cells.at(13, 5), ">");
    EXPECT_EQ(cells.span(3, 8, 3), "<--");
}

TEST(SequenceTextArt, BlocksAndDividers) {
    const TextCells alt(render("sequenceDiagram\nalt yes\nA->>B: one\nelse no\nA->>B: two\nend"));
    // Frame rows: start 4, divider 9, end 14; columns 0 to 17.
    EXPECT_EQ(alt.span(0, 4, 10), "┌alt [yes]");
    EXPECT_EQ(alt.at(17, 4), "┐");
    EXPECT_EQ(alt.span(0, 9, 6), "├[no]╌");
    EXPECT_EQ(alt.at(17, 9), "┤");
    EXPECT_EQ(alt.at(0, 14), "└");
    EXPECT_EQ(alt.at(17, 12), "│");

    // A header wider than the messages' frame widens it: the header is
    // shown whole.
    const TextCells wide(render("sequenceDiagram\nloop every single minute\nA->>B: hi\nend"));
    EXPECT_EQ(wide.span(0, 4, 28), "┌loop [every single minute]┐");
    EXPECT_EQ(wide.at(27, 6), "│");
}

// Notes and blocks outside the message rows are drawn, not lost.
TEST(SequenceTextArt, NotesAndBlocksBeforeAndAfterTheMessages) {
    const TextCells alone(render("sequenceDiagram\nparticipant A\nNote over A: first"));
    const std::int64_t noteRow = alone.find("first");
    ASSERT_GT(noteRow, 2);
    EXPECT_LT(noteRow, alone.rowCount() - 3);

    const TextCells before(render("sequenceDiagram\nNote right of A: intro\nA->>B: hi"));
    ASSERT_GE(before.find("intro"), 0);
    EXPECT_LT(before.find("intro"), before.find("hi"));
    EXPECT_EQ(before.span(5, 4, 3), "┌──");  // right of A: from its lifeline + 2

    const TextCells after(render("sequenceDiagram\nA->>B: hi\nloop later\nend"));
    EXPECT_EQ(after.span(0, 7, 13), "┌loop [later]");
    EXPECT_EQ(after.at(17, 7), "┐");
    EXPECT_EQ(after.at(0, 9), "└");
    EXPECT_EQ(after.at(3, 8), "│");

    // A note left of the first actor starts at column 0.
    const TextCells left(render("sequenceDiagram\nparticipant A\nNote left of A: a wide note\nA->>A: x"));
    EXPECT_EQ(left.span(0, 4, 3), "┌──");
}

TEST(SequenceTextArt, NotesBetweenMessages) {
    AsciiSequenceDiagram diagram = twoActors();
    diagram.messages.push_back({"A", "B", "go", "solid", "filled"});
    diagram.notes.push_back({0, "both", "over", {"A", "B"}});
    diagram.notes.push_back({0, "unknown", "over", {"Z"}});
    const TextCells cells(renderDiagram(diagram));
    // Over two actors: centred between them; an unknown actor counts as the
    // first.
    EXPECT_EQ(cells.span(4, 7, 8), "┌──────┐");
    EXPECT_EQ(cells.span(4, 8, 8), "│ both │");
    EXPECT_EQ(cells.span(0, 11, 11), "┌─────────┐");
}

}  // namespace
}  // namespace dravix::ascii
