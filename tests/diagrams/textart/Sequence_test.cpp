#include "diagrams/textart/Sequence.h"
#include "diagrams/model/MermaidParser.h"
#include "diagrams/model/ParseError.h"
#include "diagrams/model/SequenceParser.h"
#include "diagrams/textart/MultilineUtils.h"
#include "tests/diagrams/sequence_xy/SourceNesting.h"
#include "tests/diagrams/textart/TextCells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace dravix::ascii {
namespace {

using sequence::testing::kEmptyBlocks;
using sequence::testing::Nesting;
using sequence::testing::nesting;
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
    // Over two actors: across both lifelines (columns 3 and 13), two columns
    // past each, the text in the middle; an unknown actor counts as the
    // first.
    EXPECT_EQ(cells.span(1, 7, 15), "┌─────────────┐");
    EXPECT_EQ(cells.span(1, 8, 15), "│    both     │");
    EXPECT_EQ(cells.span(0, 11, 11), "┌─────────┐");
}

// A source's drawing with its record of where each piece went.
struct Drawn {
    std::string text;
    SequenceGeometry geometry;
};

Drawn drawn(std::string_view source) {
    Drawn out;
    out.text = renderSequenceAscii(source, AsciiConfig{}, out.geometry);
    return out;
}

bool holds(const DrawnRect& outer, const DrawnRect& inner) {
    return outer.min.x < inner.min.x && inner.max.x < outer.max.x && outer.min.y < inner.min.y &&
           inner.max.y < outer.max.y;
}

bool apart(const DrawnRect& a, const DrawnRect& b) {
    return a.max.x < b.min.x || b.max.x < a.min.x || a.max.y < b.min.y || b.max.y < a.min.y;
}

// Every fault a reader would see in the frames and notes: a note outside a
// frame it is written in or inside one it is not, frames that cross or
// share a line, a frame outside the frame it is written in, a divider
// outside its frame, a frame side on or next to a lifeline, a message label
// outside a frame of its block, a message inside a frame of another block.
std::vector<std::string> frameFaults(std::string_view source) {
    const Drawn d = drawn(source);
    const SequenceGeometry& g = d.geometry;
    const Nesting written = nesting(source);
    std::vector<std::string> faults;
    for (const auto& note : g.notes) {
        for (const auto& frame : g.frames) {
            const bool in = written.notes.at(note.note).contains(frame.block);
            if (in && !holds(frame.rect, note.rect))
                faults.push_back("note " + std::to_string(note.note) + " is not inside frame " +
                                 std::to_string(frame.block));
            if (!in && !apart(frame.rect, note.rect))
                faults.push_back("note " + std::to_string(note.note) + " runs into frame " +
                                 std::to_string(frame.block));
        }
    }
    for (const auto& a : g.frames) {
        for (const auto& b : g.frames) {
            if (a.block >= b.block) continue;
            const DrawnRect& inner = holds(b.rect, a.rect) ? a.rect : b.rect;
            const DrawnRect& outer = holds(b.rect, a.rect) ? b.rect : a.rect;
            const bool nested = holds(outer, inner) && inner.min.x - outer.min.x >= 2 && outer.max.x - inner.max.x >= 2;
            if (!nested && !apart(a.rect, b.rect))
                faults.push_back("frames " + std::to_string(a.block) + " and " + std::to_string(b.block) + " cross");
            if (written.blocks.at(a.block).contains(b.block) && !holds(b.rect, a.rect))
                faults.push_back("frame " + std::to_string(a.block) + " is not inside frame " +
                                 std::to_string(b.block));
        }
        for (const std::int64_t row : a.dividers)
            if (row <= a.rect.min.y || row >= a.rect.max.y)
                faults.push_back("a divider of frame " + std::to_string(a.block) + " lies outside it");
        // A divider runs across its whole frame: through no frame inside it.
        for (const auto& b : g.frames)
            for (const std::int64_t row : a.dividers)
                if (holds(a.rect, b.rect) && row >= b.rect.min.y && row <= b.rect.max.y)
                    faults.push_back("a divider of frame " + std::to_string(a.block) + " crosses frame " +
                                     std::to_string(b.block));
        for (const std::int64_t x : g.lifelines)
            if (std::abs(x - a.rect.min.x) <= 1 || std::abs(x - a.rect.max.x) <= 1)
                faults.push_back("frame " + std::to_string(a.block) + " runs along the lifeline at " +
                                 std::to_string(x));
    }
    for (const auto& message : g.messages)
        for (const auto& frame : g.frames)
            if (!written.messages.at(message.message).contains(frame.block) && message.arrowRow >= frame.rect.min.y &&
                message.arrowRow <= frame.rect.max.y)
                faults.push_back("message " + std::to_string(message.message) + " runs into frame " +
                                 std::to_string(frame.block));
    for (const auto& message : g.messages)
        for (const auto& frame : g.frames)
            if (written.messages.at(message.message).contains(frame.block))
                for (DrawingCoord c : message.label)
                    if (c.x <= frame.rect.min.x || c.x >= frame.rect.max.x)
                        faults.push_back("message " + std::to_string(message.message) + "'s label leaves frame " +
                                         std::to_string(frame.block));
    return faults;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SequenceTextArt, NotesAndFramesStandWhereTheSourcePutsThem) {
    // The note after the loop was drawn inside it, between the message and
    // the bottom border ("││after the loop │"), over Client's lifeline.
    const std::string afterTheLoop =
        "sequenceDiagram\nparticipant C as Client\nparticipant G as Gateway\nloop poll\nC->>G: status?\nend\n"
        "Note over C: after the loop";
    std::vector<std::string> sources = {
        afterTheLoop,
        // Written before "end": inside, the frame widened round it.
        "sequenceDiagram\nparticipant C as Client\nparticipant G as Gateway\nloop poll\nC->>G: status?\n"
        "Note right of G: a note much wider than the loop around it\nend",
        // Left of the first actor inside a frame: the drawing moves right.
        "sequenceDiagram\nloop every day\nA->>B: ping\nNote left of A: a wide note on the left\nend",
        // Between two nested blocks that end at one message, and after both.
        "sequenceDiagram\nalt ok\nloop again\nA->>B: one\nend\nNote over A: in alt only\nend\nNote over B: after",
        // Blocks opening at one message nest outermost first.
        "sequenceDiagram\nopt outer\nloop inner\nA->>B: one\nB->>A: two\nend\nend",
        // Written before the block's first message: inside it, at its top.
        "sequenceDiagram\nA->>B: before\nloop poll\nNote over A: first thing\nA->>B: ask\nend",
        // A block opened after "else" stands below the divider, which ran
        // through its frame.
        "sequenceDiagram\nalt ok\nA->>B: one\nelse retry\nloop three times\nA->>B: again\nend\nend",
    };
    // Blocks that hold no message: each its own frame, round only what is
    // written in it, with what follows its "end" below it.
    for (const char* body : kEmptyBlocks) sources.push_back(std::string("sequenceDiagram\n") + body);
    for (const auto& entry : std::filesystem::directory_iterator(std::string(FOLIVO_TEST_DATA) + "/corpus"))
        if (entry.path().filename().string().rfind("sequence-", 0) == 0) sources.push_back(readFile(entry.path()));
    for (const std::string& source : sources)
        EXPECT_EQ(frameFaults(source), std::vector<std::string>{}) << source << "\n" << drawn(source).text;

    // After "else": in the second section, below the divider.
    const Drawn section = drawn("sequenceDiagram\nalt ok\nA->>B: one\nelse late\nNote over B: late\nB->>A: two\nend");
    ASSERT_EQ(section.geometry.frames.size(), 1u);
    ASSERT_EQ(section.geometry.frames[0].dividers.size(), 1u);
    ASSERT_EQ(section.geometry.notes.size(), 1u);
    EXPECT_GT(section.geometry.notes[0].rect.min.y, section.geometry.frames[0].dividers[0]) << section.text;

    const Drawn after = drawn(afterTheLoop);
    ASSERT_EQ(after.geometry.frames.size(), 1u);
    ASSERT_EQ(after.geometry.notes.size(), 1u);
    EXPECT_GT(after.geometry.notes[0].rect.min.y, after.geometry.frames[0].rect.max.y) << after.text;
    EXPECT_GE(TextCells(after.text).find("│ after the loop │"), 0) << after.text;
}

TEST(SequenceTextArt, NoteOverSeveralLifelinesReachesAcrossAll) {
    // "Note over U,W" stopped one column short of W's lifeline; over three
    // it reached only the first two named.
    for (const char* ids : {"U,W", "W,U", "V,W,U"})
        for (const char* text : {"hi", "a note far wider than the two lifelines it stands over"}) {
            const std::string source =
                std::string("sequenceDiagram\nparticipant U\nparticipant V\nparticipant W\nNote over ") + ids + ": " +
                text + "\nU->>W: go";
            const Drawn d = drawn(source);
            ASSERT_EQ(d.geometry.notes.size(), 1u);
            const DrawnRect note = d.geometry.notes[0].rect;
            EXPECT_LE(note.min.x, d.geometry.lifelines.front() - 2) << d.text;
            EXPECT_GE(note.max.x, d.geometry.lifelines.back() + 2) << d.text;
            // No lifeline runs through the note.
            const TextCells cells(d.text);
            for (std::int64_t y = note.min.y + 1; y < note.max.y; ++y)
                for (std::int64_t x = note.min.x + 1; x < note.max.x; ++x) EXPECT_NE(cells.at(x, y), "│") << d.text;
        }
}

// The columns a note covers and the lifelines under them, read back from
// the drawing: the lifelines are the columns of the "┬" under the top
// boxes, the note reaches from the "│" left of its text to the one right of
// it. The actors' letters of the lifelines it covers, in order.
std::string coveredBy(const TextCells& cells, const std::string& text) {
    const std::int64_t row = cells.find(text);
    if (row < 0) return "(not drawn)";
    const std::string& line = cells.row(row);
    const auto column = static_cast<std::int64_t>(lineCharacters(line.substr(0, line.find(text))).size());
    std::int64_t left = column, right = column + static_cast<std::int64_t>(lineCharacters(text).size());
    while (left >= 0 && cells.at(left, row) != "│") --left;
    while (right < static_cast<std::int64_t>(lineCharacters(line).size()) && cells.at(right, row) != "│") ++right;
    const std::int64_t tops = cells.find("┬");
    std::string covered;
    char actor = 'A';
    for (std::int64_t x = 0; x < static_cast<std::int64_t>(lineCharacters(cells.row(tops)).size()); ++x) {
        if (cells.at(x, tops) != "┬") continue;
        // A lifeline beside the note runs on through its rows; one it
        // covers is hidden there.
        if (left <= x && x <= right)
            covered += actor;
        else if (cells.at(x, row) != "│")
            covered += '?';
        ++actor;
    }
    return covered;
}

TEST(SequenceTextArt, NotesCoverTheLifelinesTheyNameAndNoOther) {
    // As a tester met it: an 86-character note over B and C ran from the
    // first column to the 85th, over A's and D's lifelines too, so it read
    // as a note over all four.
    const std::string wide(86, 'n');
    const std::string four =
        "sequenceDiagram\nparticipant A\nparticipant B\nparticipant C\nparticipant D\n"
        "A->>B: hello\nC->>D: hi\n";
    const std::string five =
        "sequenceDiagram\nparticipant A\nparticipant B\nparticipant C\nparticipant D\n"
        "participant E\nA->>E: go\n";
    const std::string longText = "a long note that is far wider than the gap between two lifelines";
    const std::string other(80, 'm');
    // Several notes at once: each keeps to its own.
    const std::string several =
        four + "Note over A: " + longText + "\nNote right of A: " + wide + "\nNote over C,D: " + other;
    const struct {
        std::string source;
        std::string text;
        const char* covered;
    } cases[] = {
        {four + "Note over B,C: " + wide, wide, "BC"},
        {four + "Note over C,B: " + wide, wide, "BC"},
        {five + "Note over B,D: " + wide, wide, "BCD"},
        {four + "Note over A: " + longText, longText, "A"},
        {four + "Note over B: " + longText, longText, "B"},
        {four + "Note over D: " + longText, longText, "D"},
        {four + "Note over A,B: " + longText, longText, "AB"},
        {four + "Note over C,D: " + longText, longText, "CD"},
        {four + "Note left of C: " + longText, longText, ""},
        {four + "Note right of B: " + longText, longText, ""},
        {four + "Note left of A: " + longText, longText, ""},
        {four + "Note right of D: " + longText, longText, ""},
        {several, longText, "A"},
        {several, wide, ""},
        {several, other, "CD"},
    };
    for (const auto& c : cases) {
        const std::string drawn = render(c.source);
        EXPECT_EQ(coveredBy(TextCells(drawn), c.text), std::string(c.covered)) << c.source << "\n" << drawn;
    }
    // Over the corpus, by the drawing's record: a note over actors covers
    // the lifelines from the first named to the last, and one beside an
    // actor none.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(FOLIVO_TEST_DATA) + "/corpus")) {
        if (entry.path().filename().string().rfind("sequence-", 0) != 0) continue;
        const std::string source = readFile(entry.path());
        const SequenceDiagram parsed = sequence::parser::parseSequenceDiagram(MermaidParser::prepareLines(source));
        const Drawn d = drawn(source);
        for (const auto& note : d.geometry.notes) {
            const SequenceNote& written = parsed.notes.at(note.note);
            std::set<std::size_t> named;
            for (std::size_t a = 0; a < parsed.actors.size(); ++a)
                for (const std::string& id : written.actorIds)
                    if (parsed.actors[a].id == id) named.insert(a);
            for (std::size_t a = 0; a < d.geometry.lifelines.size(); ++a) {
                const std::int64_t x = d.geometry.lifelines[a];
                const bool covered = note.rect.min.x <= x && x <= note.rect.max.x;
                const bool over = written.position != "left" && written.position != "right";
                const bool expected = over && !named.empty() && *named.begin() <= a && a <= *named.rbegin();
                EXPECT_EQ(covered, expected) << entry.path().filename() << ": note '" << written.text
                                             << "' and the lifeline of " << parsed.actors[a].id << "\n"
                                             << d.text;
            }
        }
    }
}

// Every fault a reader would see in the texts: a cell of a text that shows
// another character than the text's (something drawn over it), or two
// texts on one row that share a cell or stand side by side without a blank
// between them, so that they read as one.
std::vector<std::string> textFaults(std::string_view source) {
    const Drawn d = drawn(source);
    const TextCells shown(d.text);
    const auto& texts = d.geometry.texts;
    std::vector<std::string> faults;
    std::map<std::pair<std::int64_t, std::int64_t>, std::size_t> owner;  // (row, column) to text
    std::set<std::pair<std::size_t, std::size_t>> meeting;
    for (std::size_t t = 0; t < texts.size(); ++t) {
        if (texts[t].text.find('\n') != std::string::npos)
            faults.push_back("'" + texts[t].text + "' stands on one row with its line break");
        const std::vector<std::string> characters = lineCharacters(texts[t].text);
        for (std::size_t k = 0; k < texts[t].cells.size(); ++k) {
            const DrawingCoord c = texts[t].cells[k];
            if (k < characters.size() && shown.at(c.x, c.y) != characters[k])
                faults.push_back("'" + texts[t].text + "' shows '" + shown.at(c.x, c.y) + "' for '" + characters[k] +
                                 "' at column " + std::to_string(c.x) + ", row " + std::to_string(c.y));
            for (const std::int64_t x : {c.x - 1, c.x, c.x + 1}) {
                auto it = owner.find({c.y, x});
                if (it != owner.end() && it->second != t && meeting.insert({it->second, t}).second)
                    faults.push_back("'" + texts[it->second].text + "' meets '" + texts[t].text + "' on row " +
                                     std::to_string(c.y));
            }
        }
        for (const DrawingCoord c : texts[t].cells) owner[{c.y, c.x}] = t;
    }
    return faults;
}

TEST(SequenceTextArt, NotesBesideALifelineStayOffIt) {
    // A note left of the first actor, wider than the room left of its
    // lifeline, stood on that lifeline: the drawing moves right instead.
    for (const char* source : {
             "sequenceDiagram\nactor O as On-call engineer\nparticipant P as Pager\nP->>O: page\n"
             "Note left of O: Keeps notes for the review\n",
             "sequenceDiagram\nA->>B: ping\nNote left of A: a wide note on the left\nNote right of B: and one on the "
             "right\n",
         }) {
        const Drawn d = drawn(source);
        const auto& lifelines = d.geometry.lifelines;
        for (const auto& note : d.geometry.notes) {
            const DrawnRect r = note.rect;
            for (const std::int64_t x : lifelines) EXPECT_FALSE(r.min.x <= x && x <= r.max.x) << x << "\n" << d.text;
        }
        EXPECT_EQ(textFaults(source), std::vector<std::string>{}) << d.text;
    }
}

TEST(SequenceTextArt, TextsStandApartAndWhole) {
    std::vector<std::string> sources = {
        // Tabs and divider labels of several lines took one row each: the
        // second line ran into the first message's label, and a divider's
        // line feed showed as a character of its own.
        "sequenceDiagram\nloop every<br>minute<br>until done\nA->>B: poll the queue\nend",
        "sequenceDiagram\nalt ok\nA->>B: one\nelse second<br>of two lines\nA->>B: a long label right after else\n"
        "end",
        "sequenceDiagram\nalt ok\nA->>B: one\nelse two<br>lines\nNote over A: a note\nloop x<br>y\nB->>B: self<br>"
        "again\nend\nend",
        // A self-message with a long label beside a note and a frame.
        "sequenceDiagram\nparticipant A\nparticipant B\nparticipant C\nopt when idle\nB->>B: a self-message label "
        "reaching past C easily\nNote left of C: left of C\nend\nB->>C: go",
    };
    for (const auto& entry : std::filesystem::directory_iterator(std::string(FOLIVO_TEST_DATA) + "/corpus"))
        if (entry.path().filename().string().rfind("sequence-", 0) == 0) sources.push_back(readFile(entry.path()));
    for (const std::string& source : sources)
        EXPECT_EQ(textFaults(source), std::vector<std::string>{}) << source << "\n" << drawn(source).text;
    // Each line of a tab and of a divider label on a row of its own.
    const TextCells cells(drawn(sources[1]).text);
    EXPECT_GE(cells.find("├[second╌"), 0) << cells.row(9);
    EXPECT_GE(cells.find("│of two lines]"), 0);
}

}  // namespace
}  // namespace dravix::ascii
