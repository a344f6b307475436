#include "diagrams/sequence_xy/SequenceLayout.h"

#include "diagrams/model/SequenceParser.h"
#include "diagrams/model/TextMetrics.h"
#include "tests/diagrams/sequence_xy/SourceNesting.h"

#include <gtest/gtest.h>

#include <sstream>

namespace dravix::sequence::layout {
namespace {

PositionedSequenceDiagram layout(std::vector<std::string> lines) {
    lines.insert(lines.begin(), "sequenceDiagram");
    return layoutSequenceDiagram(parser::parseSequenceDiagram(lines));
}

std::vector<double> rows(const PositionedSequenceDiagram& d) {
    std::vector<double> ys;
    for (const auto& m : d.messages) ys.push_back(m.y);
    return ys;
}

using Rows = std::vector<double>;

TEST(SequenceLayout, EmptyAndSingleActor) {
    SequenceDiagram noActors;
    noActors.messages.push_back({"A", "B", "x", "solid", "filled", false, false});
    EXPECT_EQ(layoutSequenceDiagram(noActors), PositionedSequenceDiagram{});

    const PositionedSequenceDiagram one = layout({"participant A"});
    ASSERT_EQ(one.actors.size(), 1u);
    EXPECT_EQ(one.actors[0], (PositionedSequenceActor{"A", "A", "participant", 70, 30, 80, 40}));
    EXPECT_EQ(one.lifelines, (std::vector<SequenceLifeline>{{"A", 70, 70, 90}}));
    EXPECT_EQ(one.width, 200);
    EXPECT_EQ(one.height, 120);
}

TEST(SequenceLayout, ActorSpacing) {
    const PositionedSequenceDiagram shortNames = layout({"participant A", "participant B"});
    EXPECT_EQ(shortNames.actors[1].x - shortNames.actors[0].x, 140);

    const std::string wide = "An actor with a rather long label", wider = "And another one with an even longer label";
    const PositionedSequenceDiagram d = layout({"participant A as " + wide, "participant B as " + wider});
    const double w0 = text_metrics::measureTextWidth(wide, 13, 500) + 32;
    const double w1 = text_metrics::measureTextWidth(wider, 13, 500) + 32;
    EXPECT_EQ(d.actors[0].width, w0);
    EXPECT_EQ(d.actors[0].x, w0 / 2 + 30);
    EXPECT_EQ(d.actors[1].x - d.actors[0].x, w0 / 2 + w1 / 2 + 40);
    EXPECT_EQ(d.width, d.actors[1].x + w1 / 2 + 30);
}

TEST(SequenceLayout, RowsAdvanceWithSelfMessagesBlocksAndNotes) {
    EXPECT_EQ(rows(layout({"A->>A: self", "A->>B: next", "B->>A: last"})), (Rows{90, 160, 200}));
    // Blocks add 28 before their first message, dividers 24.
    EXPECT_EQ(rows(layout({"A->>B: a", "alt x", "A->>B: b", "else y", "A->>B: c", "end"})), (Rows{90, 158, 222}));
    // A block that opens right after a divider opens below it and its
    // label, rather than with its tab across the divider.
    const PositionedSequenceDiagram nested = layout({"alt", "A->>B: a", "else no", "loop", "A->>B: b", "end", "end"});
    EXPECT_EQ(rows(nested), (Rows{118, 218}));
    const double divider = nested.blocks[1].dividers[0].y;
    EXPECT_EQ(divider, 118 + 40 - 4);
    EXPECT_EQ(nested.blocks[0].y, divider + 24);

    const double noteHeight = 11 * 2 + 4 + 16;
    const PositionedSequenceDiagram d =
        layout({"Note over A: before", "A->>B: a", "Note right of B: one<br>two", "Note left of A: x", "A->>B: b"});
    EXPECT_EQ(rows(d), (Rows{90 + 4 + 27 + 10, 90 + 4 + 27 + 10 + 40 + (4 + noteHeight + 10) + (4 + 27 + 10)}));
    EXPECT_EQ(d.notes[1].height, noteHeight);
    EXPECT_EQ(d.notes[1].y, d.messages[0].y + 4);
    EXPECT_EQ(d.notes[0].y, 74);  // before any message: below the actor boxes
}

TEST(SequenceLayout, NotesPlacement) {
    const PositionedSequenceDiagram d =
        layout({"participant A", "participant B", "A->>B: hi", "Note left of A: l", "Note right of B: r",
                "Note over A,B: both", "Note over B: " + std::string(40, 'w')});
    // The left note would start left of the margin: everything moves right.
    const PositionedSequenceNote& left = d.notes[0];
    EXPECT_EQ(left.x, 30);
    EXPECT_EQ(left.width, 120);
    const double shift = 30 - (70 - 40 - 120 - 10);
    EXPECT_EQ(d.actors[0].x, 70 + shift);
    EXPECT_EQ(d.lifelines[0].x, 70 + shift);
    EXPECT_EQ(d.messages[0].x1, 70 + shift);
    // The wide note over B alone keeps 10 clear of A's lifeline: B stands
    // that much further right.
    const PositionedSequenceNote& over = d.notes[3];
    EXPECT_EQ(over.width, text_metrics::measureTextWidth(std::string(40, 'w'), 11, 400) + 16);
    const double b = 70 + shift + over.width / 2 + 10;
    EXPECT_DOUBLE_EQ(d.actors[1].x, b);
    EXPECT_DOUBLE_EQ(over.x, b - over.width / 2);
    EXPECT_DOUBLE_EQ(d.notes[1].x, b + 40 + 10);
    EXPECT_EQ(d.notes[2].x, 70 + shift - 20);
    EXPECT_DOUBLE_EQ(d.notes[2].width, b - (70 + shift) + 2 * 20);
    EXPECT_EQ(d.notes[2].actors, (std::vector<std::string>{"A", "B"}));
    EXPECT_GE(d.width, over.x + over.width + 30);
}

TEST(SequenceLayout, NotesOverSeveralActorsSpanThem) {
    const std::vector<std::string> four{"participant A", "participant B", "participant C", "participant D"};
    const auto with = [&](const std::string& note) {
        std::vector<std::string> lines = four;
        lines.push_back(note);
        return layout(lines);
    };
    // From the leftmost lifeline named to the rightmost, 20 beyond each,
    // in whatever order the source names them.
    for (const char* ids : {"A,C", "C,A", "C,B,A", "A, ,C"}) {
        const PositionedSequenceDiagram d = with(std::string("Note over ") + ids + ": n");
        EXPECT_EQ(d.notes[0].x, 70 - 20) << ids;
        EXPECT_EQ(d.notes[0].width, 280 + 2 * 20) << ids;
    }
    // A text wider than that: the gaps between the named actors share the
    // room it needs, those beyond them keep theirs.
    const std::string text(60, 'w');
    const double need = text_metrics::measureTextWidth(text, 11, 400) + 16;
    ASSERT_GT(need - 40, 2 * 140);
    const PositionedSequenceDiagram wide = with("Note over C,A: " + text);
    EXPECT_DOUBLE_EQ(wide.actors[1].x - wide.actors[0].x, (need - 40) / 2);
    EXPECT_DOUBLE_EQ(wide.actors[2].x - wide.actors[1].x, (need - 40) / 2);
    EXPECT_EQ(wide.actors[3].x - wide.actors[2].x, 140);
    EXPECT_EQ(wide.notes[0].x, wide.actors[0].x - 20);
    EXPECT_DOUBLE_EQ(wide.notes[0].width, need);
    // Placed on its own among actors that leave it too little room, the
    // note stays centred over them.
    const PositionedSequenceNote alone =
        positionNote({{"B", "A"}, text, "over", -1}, {}, {{"A", 0}, {"B", 1}}, {70, 210}, {80, 80}, 70);
    EXPECT_DOUBLE_EQ(alone.x + alone.width / 2, 140);
    EXPECT_DOUBLE_EQ(alone.width, need);
}

// A note over one actor, or beside one, keeps 10 clear of the next
// lifeline, of the activation bars on it, and so do the sides of the frames
// round the note (10 beyond it, each frame round another 10 further): the
// gap between the two grows for it. A note right of A reached over B's
// lifeline even at its least width: 40 + 10 + 120 = 170 from A's centre.
TEST(SequenceLayout, NotesOverOrBesideOneActorKeepOffTheNextLifeline) {
    const std::string text(50, 'w');
    const double wide = text_metrics::measureTextWidth(text, 11, 400) + 16;
    ASSERT_GT(wide, 300);
    const struct {
        std::vector<std::string> lines;
        double gap;  // between the centres of A and B
    } cases[] = {
        {{"participant A", "participant B", "A->>B: hi"}, 140},
        {{"A->>B: hi", "Note right of A: r"}, 40 + 10 + 120 + 10},
        {{"A->>B: hi", "Note right of A: " + text}, 40 + 10 + wide + 10},
        // B's bar stands 5 left of its lifeline.
        {{"A->>+B: hi", "Note right of A: r", "B-->>-A: ok"}, 40 + 10 + 120 + 10 + 5},
        {{"A->>B: hi", "Note left of B: l"}, 40 + 10 + 120 + 10},
        // A's bar one deep stands 5 + 4 right of its lifeline.
        {{"participant A", "B->>+A: x", "B->>+A: y", "Note left of B: l", "A-->>-B: a", "A-->>-B: b"},
         40 + 10 + 120 + 10 + 9},
        {{"A->>B: hi", "Note over A: short"}, 140},
        {{"A->>B: hi", "Note over A: " + text}, wide / 2 + 10},
        {{"A->>B: hi", "Note over B: " + text}, wide / 2 + 10},
        {{"A->>B: hi", "Note over A,A: " + text}, wide / 2 + 10},
        // Beside the outer actors the note has room without a gap.
        {{"A->>B: hi", "Note left of A: " + text, "Note right of B: " + text}, 140},
        {{"loop", "A->>B: hi", "Note right of A: r", "end"}, 40 + 10 + 120 + 10 + 10},
        {{"loop", "alt", "A->>B: hi", "Note right of A: r", "end", "end"}, 40 + 10 + 120 + 10 + 20},
        {{"loop", "A->>B: hi", "end", "Note right of A: r"}, 40 + 10 + 120 + 10},
        {{"loop", "Note right of A: r", "A->>B: hi", "end"}, 40 + 10 + 120 + 10 + 10},
    };
    for (const auto& c : cases) {
        const PositionedSequenceDiagram d = layout(c.lines);
        std::string source;
        for (const std::string& line : c.lines) source += line + "; ";
        ASSERT_GE(d.actors.size(), 2u) << source;
        EXPECT_DOUBLE_EQ(d.actors[1].x - d.actors[0].x, c.gap) << source;
        // Frames round the notes keep clear of the lifelines too.
        for (const PositionedSequenceBlock& block : d.blocks) {
            for (const SequenceLifeline& lifeline : d.lifelines) {
                EXPECT_GE(std::abs(block.x - lifeline.x), 10) << source;
                EXPECT_GE(std::abs(block.x + block.width - lifeline.x), 10) << source;
            }
        }
    }
}

TEST(SequenceLayout, Activations) {
    const PositionedSequenceDiagram d = layout({"A->>+B: open", "A->>+B: nested", "B-->>-A: close inner", "A->>A: -",
                                                "C->>-A: nothing open", "A->>+C: left open"});
    ASSERT_EQ(d.activations.size(), 3u);
    EXPECT_EQ(d.activations[0], (SequenceActivation{"B", 210 - 5 + 4, 130, 170, 10}));
    const double cursor = 170 + 40 + 70 + 40 + 40;
    EXPECT_EQ(d.activations[1], (SequenceActivation{"B", 205, 90, cursor - 20, 10}));
    EXPECT_EQ(d.activations[2], (SequenceActivation{"C", 350 - 5, 320, cursor - 20, 10}));
    EXPECT_EQ(d.lifelines[0].bottomY, cursor);
}

TEST(SequenceLayout, BlockFrames) {
    const PositionedSequenceDiagram d =
        layout({"participant A", "participant B", "participant C", "loop", "B->>C: a", "end", "opt", "end"});
    ASSERT_EQ(d.blocks.size(), 2u);
    // The frame of all actors reaches 10 left of the margin: all moves by 10.
    const double shift = 10;
    const PositionedSequenceBlock& loop = d.blocks[0];
    EXPECT_EQ(loop.x, 210 - 40 - 10 + shift);
    EXPECT_EQ(loop.width, (350 + 40 + 10) - (210 - 40 - 10));
    EXPECT_EQ(loop.y, 118 - 40);
    EXPECT_EQ(loop.height, 40 + 20);
    // A block without messages at the end spans all actors, below the last
    // message and the frame round it (it stood across both), where a block
    // before a further message would open: its tab and a row below it.
    const PositionedSequenceBlock& empty = d.blocks[1];
    EXPECT_EQ(empty.y, 118 + 28);
    EXPECT_GT(empty.y, loop.y + loop.height);
    EXPECT_EQ(empty.height, 18 + 20);
    EXPECT_EQ(empty.x, 30);
    EXPECT_EQ(d.actors[0].x, 70 + shift);
}

double bottomOf(const PositionedSequenceBlock& block) {
    return block.y + block.height;
}

double right(const PositionedSequenceBlock& block) {
    return block.x + block.width;
}

TEST(SequenceLayout, BlocksHoldTheirTabs) {
    // One actor's frame would be 100 wide; its tab, as drawn (12/600), is
    // wider.
    const PositionedSequenceDiagram d = layout({"participant A", "loop Every minute", "A->>A: tick", "end"});
    const double tab = text_metrics::measureTextWidth("loop [Every minute]", 12, 600) + 16;
    ASSERT_GT(tab, 100);
    EXPECT_DOUBLE_EQ(d.blocks[0].width, tab);
    EXPECT_GE(d.width, d.blocks[0].x + tab + 30);
}

TEST(SequenceLayout, NotesKeepOutOfBlocksTheyFollowAndInsideThoseTheyAreIn) {
    const PositionedSequenceDiagram after =
        layout({"A->>B: a", "loop", "A->>B: b", "end", "Note over A: after", "A->>B: c"});
    const PositionedSequenceBlock& loop = after.blocks[0];
    EXPECT_EQ(after.notes[0].y, bottomOf(loop) + 8);
    EXPECT_GT(after.messages[2].y - 8 - 11 * 1.3 / 2, after.notes[0].y + after.notes[0].height);

    const PositionedSequenceDiagram inside = layout({"loop", "A->>B: b", "Note over A: inside", "end"});
    EXPECT_EQ(inside.notes[0].y, inside.messages[0].y + 4);
    EXPECT_GE(bottomOf(inside.blocks[0]), inside.notes[0].y + inside.notes[0].height + 10);

    // Notes after one message stand one below the other.
    const PositionedSequenceDiagram stacked =
        layout({"A->>B: a", "Note over A: one", "Note over A,B: two<br>lines", "Note over B: three"});
    for (std::size_t i = 1; i < stacked.notes.size(); ++i) {
        EXPECT_GE(stacked.notes[i].y, stacked.notes[i - 1].y + stacked.notes[i - 1].height + 4) << i;
    }
}

// Where a note stands against the frames: wholly inside a frame (below
// its tab), or clear of it.
bool within(const PositionedSequenceNote& note, const PositionedSequenceBlock& block) {
    const double tab = blockTabHeight(blockHeader(block.type, block.label));
    return note.x >= block.x && note.x + note.width <= right(block) && note.y >= block.y + tab &&
           note.y + note.height <= bottomOf(block);
}

bool apart(const PositionedSequenceNote& note, const PositionedSequenceBlock& block) {
    return note.x + note.width <= block.x || note.x >= right(block) || note.y + note.height <= block.y ||
           note.y >= bottomOf(block);
}

// A note stands in the section of each frame round it that the source puts
// it in: below the dividers before it and its label, above the next one.
struct NotePlace {
    std::vector<std::size_t> frames;  // the blocks round the note
    std::size_t section = 0;          // of the innermost frame
};

struct NoteCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<NotePlace> places;  // one per note
};

TEST(SequenceLayout, NotesStandWhereTheSourcePutsThem) {
    const std::vector<NoteCase> cases = {
        {"after an opening, after an end, after a divider",
         {"participant C as Client", "participant G as Gateway", "loop poll", "Note over C: first in the loop",
          "C->>G: status?", "end", "Note over C: after the loop", "alt ok", "C->>G: a", "else bad",
          "Note over G: in else", "G->>C: b", "end"},
         {{{0}, 0}, {{}, 0}, {{1}, 1}}},
        {"first and last statement of a block",
         {"loop", "Note over A: first", "A->>B: a", "Note over B: last", "end", "A->>B: b"},
         {{{0}, 0}, {{0}, 0}}},
        {"between two dividers",
         {"alt one", "A->>B: a", "else two", "Note over A,B: between the two", "else three", "B->>A: b", "end"},
         {{{0}, 1}}},
        {"left and right of lifelines",
         {"participant A", "participant B", "opt", "Note left of A: a long note on the left side", "A->>B: a",
          "Note right of B: and another one on the right side", "end", "A->>B: out"},
         {{{0}, 0}, {{0}, 0}}},
        {"over two lifelines in the first section",
         {"participant A", "participant B", "participant C", "alt", "Note over A,C: spans the three of them",
          "A->>C: a", "else", "C->>A: b", "end"},
         {{{0}, 0}}},
        {"nested blocks",
         {"loop outer", "Note over A: in the outer", "opt inner", "Note over B: in the inner", "A->>B: a", "end",
          "Note over A: outer again", "end", "A->>B: b"},
         {{{1}, 0}, {{0, 1}, 0}, {{1}, 0}}},
        {"a block opened after a divider",
         {"alt", "A->>B: a", "else no", "Note over A: in the else", "loop", "Note over B: in the loop", "A->>B: b",
          "end", "end"},
         {{{1}, 1}, {{0, 1}, 0}}},
        {"an else with only a note, then a note after the end",
         {"alt ok", "A->>B: a", "else none", "Note over B: nothing to do", "end", "Note over A: after", "A->>B: b"},
         {{{0}, 1}, {{}, 0}}},
        {"a block after the last message",
         {"A->>B: a", "opt tail", "Note over A: inside", "end", "Note over B: outside"},
         {{{0}, 0}, {{}, 0}}},
        {"a block opened after the notes that follow the last message",
         {"A->>B: a", "Note over A: after a", "loop", "end"},
         {{{}, 0}}},
    };
    for (const NoteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PositionedSequenceDiagram d = layout(c.lines);
        ASSERT_EQ(d.notes.size(), c.places.size());
        for (std::size_t n = 0; n < d.notes.size(); ++n) {
            const PositionedSequenceNote& note = d.notes[n];
            const NotePlace& place = c.places[n];
            for (std::size_t b = 0; b < d.blocks.size(); ++b) {
                const bool round = std::find(place.frames.begin(), place.frames.end(), b) != place.frames.end();
                EXPECT_TRUE(round ? within(note, d.blocks[b]) : apart(note, d.blocks[b]))
                    << "note " << n << " (" << note.text << "), block " << b;
            }
            if (place.frames.empty()) continue;
            const std::vector<PositionedSequenceBlockDivider>& dividers = d.blocks[place.frames.front()].dividers;
            if (place.section > 0) {
                // Below the divider's label, which hangs 14 below it.
                EXPECT_GE(note.y, dividers[place.section - 1].y + 14 + 11 * 1.3 / 2) << note.text;
            }
            if (place.section < dividers.size()) {
                EXPECT_LE(note.y + note.height, dividers[place.section].y) << note.text;
            }
        }
        // Messages keep clear of the notes: a label sits 8 above its line.
        for (const PositionedSequenceNote& note : d.notes) {
            for (const PositionedSequenceMessage& message : d.messages) {
                const double labelTop = message.y - 8 - 11 * 1.3 / 2;
                EXPECT_TRUE(note.y + note.height <= labelTop || note.y >= message.y)
                    << note.text << " / " << message.label;
            }
        }
    }
}

TEST(SequenceLayout, FramesReachRoundTheirNotes) {
    // Notes beside the outer lifelines set the frame's sides, 10 beyond
    // them; the drawing moves right so the left one stays in view.
    const PositionedSequenceDiagram d =
        layout({"participant A", "participant B", "opt", "Note left of A: a long note on the left side", "A->>B: a",
                "Note right of B: and another one on the right side", "end"});
    const PositionedSequenceBlock& opt = d.blocks[0];
    EXPECT_EQ(opt.x, d.notes[0].x - 10);
    EXPECT_DOUBLE_EQ(right(opt), d.notes[1].x + d.notes[1].width + 10);
    EXPECT_EQ(opt.x, 30);
    EXPECT_GE(d.width, right(opt) + 30);

    // The note in the else: the frame and its section grow round it,
    // and the first message of the section moves down below it.
    const PositionedSequenceDiagram alt =
        layout({"alt ok", "C->>G: a", "else bad", "Note over G: in else", "G->>C: b", "end"});
    const PositionedSequenceNote& note = alt.notes[0];
    const PositionedSequenceBlock& frame = alt.blocks[0];
    EXPECT_DOUBLE_EQ(right(frame), note.x + note.width + 10);
    EXPECT_EQ(note.y, frame.dividers[0].y + 26);
    EXPECT_EQ(alt.messages[1].y, note.y + note.height + 50);
    // With no note, the section's message stands where it did.
    const PositionedSequenceDiagram plain = layout({"alt ok", "C->>G: a", "else bad", "G->>C: b", "end"});
    EXPECT_EQ(plain.messages[1].y - plain.blocks[0].dividers[0].y, 28);
    EXPECT_EQ(rows(plain), (Rows{118, 182}));
}

TEST(SequenceLayout, NestedBlocksShareNoSide) {
    // The alt closes first, so it comes first; both open before and end
    // after the same message.
    const PositionedSequenceDiagram d = layout({"loop outer", "alt inner", "A->>B: a", "end", "end", "A->>B: next"});
    ASSERT_EQ(d.blocks.size(), 2u);
    const PositionedSequenceBlock& inner = d.blocks[0];
    const PositionedSequenceBlock& outer = d.blocks[1];
    EXPECT_EQ(inner.x - outer.x, 10);
    EXPECT_EQ((outer.x + outer.width) - (inner.x + inner.width), 10);
    // The outer tab stands above the inner one, not on it.
    EXPECT_EQ(inner.y - outer.y, 18 + 4);
    EXPECT_EQ(bottomOf(outer) - bottomOf(inner), 10);
    // The next message's label clears the outer bottom.
    EXPECT_GT(d.messages[1].y - 8 - 11 * 1.3 / 2, bottomOf(outer));
    // Blocks inside different actors' spans are not inset from each other.
    const PositionedSequenceDiagram apart = layout(
        {"participant A", "participant B", "participant C", "loop", "A->>B: a", "end", "opt", "B->>C: b", "end"});
    EXPECT_EQ(apart.blocks[0].x + 140, apart.blocks[1].x);
}

// Each frame against what the source writes in it and after it: notes inside
// below its tab or clear of it, messages (with their labels, which sit 8
// above the line) inside or clear of it, frames written inside it inside,
// other frames clear, dividers across it.
std::vector<std::string> placeFaults(const std::string& body) {
    const std::string source = "sequenceDiagram\n" + body;
    const testing::Nesting written = testing::nesting(source);
    std::vector<std::string> lines;
    std::istringstream in(source);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const PositionedSequenceDiagram d = layoutSequenceDiagram(parser::parseSequenceDiagram(lines));
    std::vector<std::string> faults;
    if (d.blocks.size() != written.blocks.size() || d.notes.size() != written.notes.size() ||
        d.messages.size() != written.messages.size()) {
        return {"the diagram lost a block, note or message"};
    }
    const double labelAbove = 8 + 11 * 1.3 / 2;
    for (std::size_t b = 0; b < d.blocks.size(); ++b) {
        const PositionedSequenceBlock& frame = d.blocks[b];
        const std::string name = "frame " + std::to_string(b);
        const double tab = blockTabHeight(blockHeader(frame.type, frame.label));
        for (std::size_t n = 0; n < d.notes.size(); ++n) {
            const bool in = written.notes[n].contains(b);
            if (in ? !within(d.notes[n], frame) : !apart(d.notes[n], frame)) {
                faults.push_back("note " + std::to_string(n) + (in ? " is not inside " : " runs into ") + name);
            }
        }
        for (std::size_t m = 0; m < d.messages.size(); ++m) {
            const double y = d.messages[m].y;
            const bool in = written.messages[m].contains(b);
            if (in ? !(y - labelAbove >= frame.y + tab && y < bottomOf(frame))
                   : !(y <= frame.y || y - labelAbove >= bottomOf(frame))) {
                faults.push_back("message " + std::to_string(m) + (in ? " is not inside " : " runs into ") + name);
            }
        }
        for (std::size_t c = 0; c < d.blocks.size(); ++c) {
            if (c == b) continue;
            const PositionedSequenceBlock& other = d.blocks[c];
            const bool inside = other.x > frame.x && right(other) < right(frame) && other.y > frame.y &&
                                bottomOf(other) < bottomOf(frame);
            const bool clear = right(other) < frame.x || other.x > right(frame) || bottomOf(other) < frame.y ||
                               other.y > bottomOf(frame);
            if (written.blocks.at(c).contains(b) ? !inside : !clear && !written.blocks.at(b).contains(c)) {
                faults.push_back("frame " + std::to_string(c) + " against " + name);
            }
        }
        for (const PositionedSequenceBlockDivider& divider : frame.dividers) {
            if (divider.y <= frame.y + tab || divider.y >= bottomOf(frame))
                faults.push_back("a divider leaves " + name);
        }
    }
    return faults;
}

TEST(SequenceLayout, BlocksWithoutMessagesHoldOnlyWhatIsWrittenInThem) {
    for (const char* body : testing::kEmptyBlocks) {
        EXPECT_EQ(placeFaults(body), std::vector<std::string>{}) << body;
    }
    // A frame round only a note is as wide as the note and 10 beyond it, and
    // ends 10 below it; the next note stands 8 below the frame.
    const PositionedSequenceDiagram d = layout({"participant A", "participant B", "A->>B: one", "loop wait",
                                                "Note over A: only a note", "end", "Note over B: after", "A->>B: two"});
    const PositionedSequenceBlock& loop = d.blocks[0];
    EXPECT_DOUBLE_EQ(loop.x, d.notes[0].x - 10);
    EXPECT_DOUBLE_EQ(right(loop), d.notes[0].x + d.notes[0].width + 10);
    EXPECT_DOUBLE_EQ(bottomOf(loop), d.notes[0].y + d.notes[0].height + 10);
    EXPECT_DOUBLE_EQ(d.notes[1].y, bottomOf(loop) + 8);
    // A frame that holds nothing spans the actors, a row below its tab.
    const PositionedSequenceDiagram bare = layout({"A->>B: one", "loop idle", "end", "A->>B: two"});
    EXPECT_DOUBLE_EQ(bare.blocks[0].height, 18 + 20);
    EXPECT_LT(bare.blocks[0].x, bare.actors[0].x - bare.actors[0].width / 2);
    EXPECT_GT(right(bare.blocks[0]), bare.actors[1].x + bare.actors[1].width / 2);
}

// Below the loop of a message to self and the label beside it, and below
// the last message: what follows them stood across them.
TEST(SequenceLayout, WhatFollowsALoopOrTheLastMessageStandsBelowIt) {
    // A note beside the actor stood 4 below the row, over the label.
    const PositionedSequenceDiagram self = layout({"A->>A: think<br>again", "Note right of A: n", "A->>B: go"});
    EXPECT_EQ(self.notes[0].y, 90 + 20 + 11 * 1.3 + 4);
    EXPECT_GT(self.messages[1].y - 6 - 11, self.notes[0].y + self.notes[0].height);

    // An else after the last message: its label inside the frame, below the
    // message's row.
    const PositionedSequenceDiagram divided = layout({"alt ok", "A->>B: one", "else nothing came", "end"});
    const PositionedSequenceBlock& alt = divided.blocks[0];
    EXPECT_GT(alt.dividers[0].y, divided.messages[0].y);
    EXPECT_GE(bottomOf(alt), alt.dividers[0].y + 14 + 11);
    // A tab of three lines below the last message, not over its label.
    const PositionedSequenceDiagram tall = layout({"A->>B: hello", "loop three<br>short<br>lines", "end"});
    EXPECT_GT(tall.blocks[0].y, tall.messages[0].y);
    EXPECT_GE(tall.lifelines[0].bottomY, bottomOf(tall.blocks[0]));
    // Without messages, below the actors' boxes.
    const PositionedSequenceDiagram none = layout({"participant A", "loop x", "end"});
    EXPECT_GT(none.blocks[0].y, none.actors[0].y + none.actors[0].height);
}

// A frame is as wide as the room of every message label inside it, plus 10
// on each side; frames inside frames keep their inset of 10.
TEST(SequenceLayout, FramesHoldTheirMessageLabels) {
    const std::string label = "useForm.getErrors() conserva datos y muestra el error por detalle";
    const PositionedSequenceDiagram d = layout({"participant V as Vista", "participant H as useForm",
                                                "alt No hay detalle seleccionado", "H->>V: " + label, "end"});
    const PositionedSequenceBlock& alt = d.blocks[0];
    const PositionedSequenceMessage& m = d.messages[0];
    const double room = messageLabelRoom(label), middle = (m.x1 + m.x2) / 2;
    EXPECT_EQ(room, text_metrics::measureTextWidth(label, 11, 400) + 8);
    // The two actors' frame alone (their spacing, a box and 10 on each side)
    // would be more than 60 narrower than the label's room.
    ASSERT_GT(room, (m.x1 - m.x2) + 80 + 20 + 60);
    EXPECT_NEAR(alt.x, middle - room / 2 - 10, 1e-9);
    EXPECT_NEAR(alt.x + alt.width, middle + room / 2 + 10, 1e-9);
    EXPECT_GE(alt.x, 30);

    // Nested around one message: each frame 10 inside the one around it.
    const PositionedSequenceDiagram nested =
        layout({"loop cada minuto", "opt con permiso", "alt sin detalle", "A->>B: " + label, "end", "end", "end"});
    ASSERT_EQ(nested.blocks.size(), 3u);
    const PositionedSequenceMessage& n = nested.messages[0];
    EXPECT_NEAR(nested.blocks[0].x, (n.x1 + n.x2) / 2 - room / 2 - 10, 1e-9);
    for (std::size_t b = 1; b < 3; ++b) {
        EXPECT_NEAR(nested.blocks[b - 1].x - nested.blocks[b].x, 10, 1e-9) << b;
        EXPECT_NEAR(right(nested.blocks[b]) - right(nested.blocks[b - 1]), 10, 1e-9) << b;
    }

    // A self-message's label starts 38 right of its actor; a divider label
    // 8 inside the frame.
    const PositionedSequenceDiagram self = layout({"participant A", "participant B", "loop", "B->>B: " + label, "end"});
    EXPECT_NEAR(right(self.blocks[0]), self.messages[0].x1 + 38 + room + 10, 1e-9);
    const std::string otherwise = "Detalle seleccionado y con todas las líneas validadas por el servidor";
    const PositionedSequenceDiagram divided = layout({"alt x", "A->>B: a", "else " + otherwise, "A->>B: b", "end"});
    EXPECT_NEAR(divided.blocks[0].width, 8 + text_metrics::measureTextWidth("[" + otherwise + "]", 11, 400) + 10, 1e-9);

    // Short labels leave the frame around the actors.
    const PositionedSequenceDiagram plain = layout({"alt x", "A->>B: ok", "end"});
    EXPECT_EQ(plain.blocks[0].width, 140 + 80 + 20);
}

TEST(SequenceLayout, DividerClearsTheMessageLabel) {
    const auto dividerY = [](const std::string& messageLabel) {
        const PositionedSequenceDiagram d =
            layout({"alt ok", "A->>B: a", "else cache miss", "A->>B: " + messageLabel, "end"});
        return d.messages[1].y - d.blocks[0].dividers[0].y;
    };
    EXPECT_EQ(dividerY("x"), 28);
    EXPECT_EQ(dividerY("a long label that reaches to the left edge"), 40);
    // Apart at the character table's widths, they meet in a font a little
    // wider: "[cache miss]" ran into the label.
    const double labelStart = 140 - text_metrics::measureTextWidth("rank candidates", 11, 400) / 2;
    ASSERT_GT(labelStart, 28 + text_metrics::measureTextWidth("[cache miss]", 11, 400));
    EXPECT_EQ(dividerY("rank candidates"), 40);
    const PositionedSequenceDiagram unlabelled = layout({"alt", "A->>B: a", "else", "A->>B: b", "end"});
    EXPECT_EQ(unlabelled.messages[1].y - unlabelled.blocks[0].dividers[0].y, 28);
}

TEST(SequenceLayout, LabelsAndNotesStayInsideTheDrawing) {
    // A centred message label wider than the actor spacing.
    const std::string label(80, 'm');
    const PositionedSequenceDiagram d = layout({"A->>B: " + label});
    const double half = text_metrics::measureTextWidth(label, 11, 400) / 2;
    const double middle = (d.messages[0].x1 + d.messages[0].x2) / 2;
    EXPECT_DOUBLE_EQ(middle - half, 30);
    EXPECT_DOUBLE_EQ(d.width, middle + half + 30);

    // A tall note after the last message reaches below the last row: the
    // lifelines run on 9 below it, and the drawing 30 below them.
    const PositionedSequenceDiagram tall = layout({"A->>B: a", "Note over A: 1<br>2<br>3<br>4<br>5<br>6"});
    const PositionedSequenceNote& note = tall.notes[0];
    ASSERT_GT(note.y + note.height, tall.messages[0].y + 40);
    for (const SequenceLifeline& lifeline : tall.lifelines) EXPECT_EQ(lifeline.bottomY, note.y + note.height + 9);
    EXPECT_EQ(tall.height, note.y + note.height + 9 + 30);
    // A note of one line after the last message left them 9 as it was.
    const PositionedSequenceDiagram one = layout({"A->>B: a", "Note over A: 1"});
    EXPECT_EQ(one.lifelines[0].bottomY, one.messages[0].y + 40);
    EXPECT_EQ(one.lifelines[0].bottomY, one.notes[0].y + one.notes[0].height + 9);
}

TEST(SequenceLayout, LabelsOfSeveralLinesGetTheRoomOfTheirLines) {
    // A message label grows upward from where one line sits: its row moves
    // down by the extra lines, so the gap to the row above stays.
    const PositionedSequenceDiagram one = layout({"A->>B: a", "A->>B: b"});
    const PositionedSequenceDiagram three = layout({"A->>B: a", "A->>B: b<br>c<br>d"});
    EXPECT_DOUBLE_EQ(three.messages[1].y - three.messages[0].y,
                     one.messages[1].y - one.messages[0].y + 2 * messageLineHeight);
    // A self-message's label grows downward beside its loop: the next row
    // moves down instead.
    EXPECT_EQ(rows(layout({"A->>A: x<br>y", "A->>B: next"})), (Rows{90, 90 + 70 + messageLineHeight}));

    // Participant boxes share the height of the most lines; a person figure
    // grows by its own; lifelines start below each box, rows below all.
    const PositionedSequenceDiagram actors =
        layout({"participant A as one<br>two<br>three", "participant B", "actor C as me", "A->>B: hi"});
    EXPECT_DOUBLE_EQ(actors.actors[0].height, 40 + 2 * actorLineHeight);
    EXPECT_DOUBLE_EQ(actors.actors[1].height, 40 + 2 * actorLineHeight);
    EXPECT_EQ(actors.actors[2].height, 40);
    EXPECT_EQ(actors.actors[0].width, 80);  // the widest line, not the whole text
    EXPECT_DOUBLE_EQ(actors.lifelines[1].topY, 30 + 40 + 2 * actorLineHeight);
    EXPECT_EQ(actors.lifelines[2].topY, 70);
    EXPECT_DOUBLE_EQ(actors.messages[0].y, 90 + 2 * actorLineHeight);

    // A block tab of two lines: the frame keeps its top and the first row
    // moves down by one tab pitch.
    const PositionedSequenceDiagram tab1 = layout({"loop x", "A->>B: a", "end"});
    const PositionedSequenceDiagram tab2 = layout({"loop x<br>y", "A->>B: a", "end"});
    EXPECT_DOUBLE_EQ(tab2.messages[0].y, tab1.messages[0].y + tabLineHeight);
    EXPECT_DOUBLE_EQ(tab2.blocks[0].y, tab1.blocks[0].y);
    EXPECT_DOUBLE_EQ(blockTabHeight(blockHeader("loop", "x<br>y")), 18 + tabLineHeight);
    // The first message's own extra lines lift the frame's top with them.
    const PositionedSequenceDiagram lifted = layout({"loop x", "A->>B: a<br>b", "end"});
    EXPECT_DOUBLE_EQ(lifted.messages[0].y - lifted.blocks[0].y, 40 + messageLineHeight);

    // A divider label of two lines: the divider keeps its place, the message
    // under it moves down by a line.
    const PositionedSequenceDiagram else1 = layout({"alt x", "A->>B: a", "else y", "A->>B: b", "end"});
    const PositionedSequenceDiagram else2 = layout({"alt x", "A->>B: a", "else y<br>z", "A->>B: b", "end"});
    EXPECT_DOUBLE_EQ(else2.blocks[0].dividers[0].y, else1.blocks[0].dividers[0].y);
    EXPECT_DOUBLE_EQ(else2.messages[1].y, else1.messages[1].y + messageLineHeight);
}

}  // namespace
}  // namespace dravix::sequence::layout
