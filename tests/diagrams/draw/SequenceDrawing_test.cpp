// The sequence-diagram body: lifelines and their fallback, message lines and
// heads, blocks, notes, actors, and labels of several lines in the room the
// layout made for them.
#include "diagrams/draw/DiagramRenderer.h"

#include "diagrams/sequence_xy/SequenceLayout.h"
#include "tests/diagrams/draw/Fixtures.h"
#include "tests/diagrams/draw/RecordingContext.h"

#include <gtest/gtest.h>

namespace dravix::testing {
namespace {

const DiagramTheme theme = DiagramTheme::zincLight();
const double messagePitch = 11 * 1.3;

RecordingContext drawContent(const SequenceContent& c) {
    RecordingContext context;
    DiagramRenderer(theme, RenderConfig())
        .drawSequenceContent(context, c.blocks, c.lifelines, c.messages, c.actors, c.activations, c.notes);
    EXPECT_EQ(context.savedDepth(), 0u);
    return context;
}

RecordingContext drawSource(std::string_view source, PositionedGraph* graphOut = nullptr) {
    const PositionedGraph graph = sequenceFromSource(source);
    if (graphOut) *graphOut = graph;
    RecordingContext context;
    DiagramRenderer(theme, RenderConfig()).drawSequenceDiagram(graph, context, {0, 0, graph.width, graph.height});
    return context;
}

std::vector<Recorded> strokesWithDash(const RecordingContext& context, const std::vector<double>& dash) {
    std::vector<Recorded> out;
    for (const Recorded& op : context.paints()) {
        if (op.kind == Recorded::Kind::stroke && op.state.dash == dash) out.push_back(op);
    }
    return out;
}

PositionedSequenceMessage message(double y, std::string arrowHead = "filled", std::string lineStyle = "solid") {
    return {"A", "B", "", std::move(lineStyle), std::move(arrowHead), 70, 210, y, false};
}

TEST(SequenceDrawing, FallbackLifelinesWhenTheLayoutGaveNone) {
    SequenceContent c;
    c.actors = {{"A", "A", "participant", 70, 30, 80, 40}, {"B", "B", "participant", 210, 30, 80, 40}};
    c.messages = {message(90), message(250), message(130)};
    std::vector<Recorded> lines = strokesWithDash(drawContent(c), {6, 4});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].devicePoints(), (std::vector<Point>{{210, 70}, {210, 310}}));
    EXPECT_EQ(lines[1].state.lineWidth, 0.75);
    c.messages.clear();
    lines = strokesWithDash(drawContent(c), {6, 4});
    EXPECT_EQ(lines[0].devicePoints(), (std::vector<Point>{{70, 70}, {70, 360}}));
}

TEST(SequenceDrawing, MessageLinesAndHeads) {
    SequenceContent c;
    c.actors = {{"A", "A", "participant", 70, 30, 80, 40}};
    c.lifelines = {{"A", 70, 70, 400}};
    c.messages = {message(100, "open", "dotted"), message(140, "cross", "dashed"), message(180, "filled"),
                  message(220, "whatever")};
    PositionedSequenceMessage self{"A", "A", "", "solid", "filled", 70, 70, 260, true};
    c.messages.push_back(self);
    const RecordingContext context = drawContent(c);
    std::vector<Recorded> lines, heads;
    for (const Recorded& op : context.paints()) {
        if (op.state.stroke == theme.lineColor() && op.kind == Recorded::Kind::stroke && op.state.lineWidth == 1) {
            lines.push_back(op);
        }
        if (op.state.fill == theme.arrowColor() && op.state.stroke == theme.arrowColor()) heads.push_back(op);
    }
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(lines[0].state.dash.empty());  // "dotted" is no sequence style: solid
    EXPECT_EQ(lines[1].state.dash, (std::vector<double>{6, 4}));
    EXPECT_EQ(lines[0].state.cap, LineCap::round);
    EXPECT_EQ(lines[4].devicePoints(), (std::vector<Point>{{70, 260}, {98, 260}, {98, 280}, {70, 280}}));

    ASSERT_EQ(heads.size(), 5u);
    EXPECT_EQ(heads[0].kind, Recorded::Kind::stroke);
    EXPECT_TRUE(nearPoints(heads[0].devicePoints(), {{202, 97.5}, {210, 100}, {202, 102.5}}));
    EXPECT_EQ(heads[1].kind, Recorded::Kind::stroke);
    EXPECT_TRUE(nearPoints(heads[1].devicePoints(), {{205, 137.5}, {210, 142.5}, {205, 142.5}, {210, 137.5}}));
    EXPECT_EQ(heads[2].kind, Recorded::Kind::fill);
    EXPECT_EQ(heads[3].kind, Recorded::Kind::fill);
    // The self-message's head points left, back at the lifeline.
    EXPECT_TRUE(nearPoints(heads[4].devicePoints(), {{70, 280}, {78, 282.5}, {78, 277.5}}));
}

TEST(SequenceDrawing, BlocksNotesActivationsAndActors) {
    SequenceContent c;
    c.actors = {{"U", "User", "actor", 70, 30, 80, 40}, {"S", "Server", "participant", 210, 30, 80, 40}};
    c.lifelines = {{"U", 70, 70, 400}, {"S", 210, 70, 400}};
    c.blocks = {{"loop", "retry", 20, 100, 300, 120, {{160, ""}, {190, "x"}}}, {"opt", "", 20, 240, 300, 60, {}}};
    c.notes = {{"hello", 100, 320, 120, 27, "over", {"U"}}};
    c.activations = {{"S", 205, 120, 200, 10}};
    const RecordingContext context = drawContent(c);
    const std::vector<std::string> texts = context.textStrings();
    EXPECT_EQ(texts, (std::vector<std::string>{"loop [retry]", "[x]", "opt", "hello", "User", "Server"}));

    // The tab text starts 6 inside the block, centred in the 18-high tab.
    const Recorded tab = context.textNamed("loop [retry]");
    EXPECT_EQ(tab.box.x, 26);
    EXPECT_EQ(tab.box.y + tab.box.height / 2, 109);
    EXPECT_EQ(tab.font, RenderConfig().groupHeaderFont());
    const Recorded divider = context.textNamed("[x]");
    EXPECT_EQ(divider.box.x, 28);
    EXPECT_EQ(divider.box.y + divider.box.height / 2, 204);
    // Both dividers draw their dashed line, the unlabelled one too.
    EXPECT_EQ(strokesWithDash(context, {6, 4}).size(), 2u + 2u);

    // One line of note text is centred in the note, not left-aligned: its
    // slot of 1.3 font sizes is centred on the note's middle.
    const Recorded note = context.textNamed("hello");
    EXPECT_EQ(note.box.x + note.box.width / 2, 160);
    EXPECT_NEAR(note.box.y, 333.5 - messagePitch / 2, 1e-9);

    // The layout gives an activation's left edge.
    bool barFound = false;
    for (const Recorded& op : context.paints()) {
        if (op.kind == Recorded::Kind::fill && op.state.fill == theme.nodeFillColor() &&
            op.devicePoints().front() == Point{205, 120}) {
            barFound = op.devicePoints()[2] == Point{215, 200};
        }
    }
    EXPECT_TRUE(barFound);

    // A person 40 high is drawn at scale 1: the outer ring's radius is 11,
    // centred 12 below the top; the name 32 below the top.
    std::vector<Recorded> figure;
    for (const Recorded& op : context.paints()) {
        if (op.state.lineWidth == 1.5 && op.state.stroke == theme.lineColor()) figure.push_back(op);
    }
    ASSERT_EQ(figure.size(), 3u);
    const std::vector<Point> ring = figure[0].devicePoints();
    EXPECT_TRUE(near(ring.front(), {81, 42}));  // the ellipse starts at its right end
    const Recorded name = context.textNamed("User");
    EXPECT_EQ(name.box.y + name.box.height / 2, 62);
    EXPECT_EQ(name.textColor, theme.textColor());
}

// Lifelines and activation bars pass under block tabs and labels: each such
// text stands on ground of the background painted after every lifeline and
// bar, wide enough to hide them under its box.
TEST(SequenceDrawing, LinesPassUnderLabels) {
    const RecordingContext context = drawSource(
        "sequenceDiagram\n  participant A\n  participant B\n  participant C\n  loop Every minute\n"
        "    A->>+C: a label across the middle lifeline\n  else\n  end\n  alt x\n    A->>B: b\n  else second\n"
        "    C->>A: c\n  end\n");
    const std::vector<Recorded>& ops = context.operations();
    std::size_t lastLine = 0;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const bool lifeline = ops[i].kind == Recorded::Kind::stroke && ops[i].state.dash == std::vector<double>{6, 4} &&
                              ops[i].state.lineWidth == 0.75 &&
                              ops[i].devicePoints().front().x == ops[i].devicePoints().back().x;
        // Activation bars are 10 wide; participant boxes share their fill.
        const bool bar = ops[i].kind == Recorded::Kind::fill && ops[i].state.fill == theme.nodeFillColor() &&
                         ops[i].devicePoints().size() >= 2 &&
                         std::abs(std::abs(ops[i].devicePoints()[1].x - ops[i].devicePoints()[0].x) - 10) < 1e-9;
        if (lifeline || bar) lastLine = i;
    }
    for (const char* text : {"loop [Every minute]", "a label across the middle lifeline", "[second]"}) {
        std::size_t at = 0;
        while (at < ops.size() && !(ops[at].kind == Recorded::Kind::text && ops[at].text == text)) ++at;
        ASSERT_LT(at, ops.size()) << text;
        EXPECT_GT(at, lastLine) << text;
        const Rect box = ops[at].deviceBox();
        bool grounded = false;
        for (std::size_t i = lastLine + 1; i < at; ++i) {
            if (!ops[i].paints() || ops[i].kind == Recorded::Kind::stroke) continue;
            const std::vector<Point> corners = ops[i].devicePoints();
            double minX = corners.front().x, maxX = minX, minY = corners.front().y, maxY = minY;
            for (const Point& p : corners) {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
            grounded = grounded || (minX <= box.minX() && maxX >= box.maxX() && minY <= box.minY() + 0.01 &&
                                    maxY >= box.maxY() - 0.01);
        }
        EXPECT_TRUE(grounded) << text;
    }
}

TEST(SequenceDrawing, LabelsOfSeveralLinesStayInTheirRoom) {
    PositionedGraph graph = sequenceFromSource("");
    const RecordingContext context = drawSource(R"(sequenceDiagram
    participant A as one<br>two<br>three
    participant B
    loop every<br>minute
        A->>B: first<br>second
    end
    B->>B: self<br>loop
    B->>A: after
)",
                                                &graph);
    const auto& messages = *graph.messages();
    // The middle of a stacked line's slot (a line's box starts at its
    // slot's top).
    const auto centreY = [&](std::string_view text) {
        return context.textNamed(text).deviceBox().y + messagePitch / 2;
    };
    // The last line of a message label sits where one line does, 8 above
    // its arrow; the lines above it are a pitch apart.
    EXPECT_NEAR(centreY("second"), messages[0].y - 8, 1e-9);
    EXPECT_NEAR(centreY("first"), messages[0].y - 8 - messagePitch, 1e-9);
    // A self-message's first line stays beside the loop, 10 below the row.
    EXPECT_NEAR(centreY("self"), messages[1].y + 10, 1e-9);
    EXPECT_NEAR(centreY("loop"), messages[1].y + 10 + messagePitch, 1e-9);
    EXPECT_GT(messages[2].y - 8 - 7, centreY("loop") + 7);
    // The participant's three lines lie inside its box.
    const PositionedSequenceActor& a = graph.actors()->front();
    const Rect top = context.textNamed("one").deviceBox(), bottom = context.textNamed("three").deviceBox();
    EXPECT_GT(top.y, a.y);
    EXPECT_LT(bottom.y + bottom.height, a.y + a.height);
    // The tab's two lines start 6 inside the block and lie inside the tab,
    // which has grown by a line; the first message's label stays below it.
    const PositionedSequenceBlock& block = graph.blocks()->front();
    const double tabHeight = sequence::layout::blockTabHeight("loop [every<br>minute]");
    const Rect tab1 = context.textNamed("loop [every").deviceBox(), tab2 = context.textNamed("minute]").deviceBox();
    EXPECT_EQ(tab1.x, block.x + 6);
    EXPECT_EQ(tab2.x, block.x + 6);
    EXPECT_GE(tab1.y, block.y);
    EXPECT_LE(tab2.y + tab2.height, block.y + tabHeight);
    EXPECT_LT(block.y + tabHeight, context.textNamed("first").deviceBox().y);
    // The tab is as wide as its widest line as drawn, plus 16.
    bool tabFound = false;
    for (const Recorded& op : context.paints()) {
        if (op.kind != Recorded::Kind::fill || op.state.fill != theme.groupHeaderColor()) continue;
        const std::vector<Point> corners = op.devicePoints();
        EXPECT_EQ(corners[0], (Point{block.x, block.y}));
        EXPECT_NEAR(corners[2].x - corners[0].x, tab1.width + 16, 1e-9);
        EXPECT_NEAR(corners[2].y - corners[0].y, tabHeight, 1e-9);
        tabFound = true;
    }
    EXPECT_TRUE(tabFound);
}

// The picture of notes written right after a block opens, after a block's
// end and after a divider: each text stands in its frame and section as
// drawn, or clear of the frame it follows.
TEST(SequenceDrawing, NotesStandInTheSectionsTheSourceGivesThem) {
    PositionedGraph graph = sequenceFromSource("");
    const RecordingContext context = drawSource(
        "sequenceDiagram\nparticipant C as Client\nparticipant G as Gateway\nloop poll\nNote over C: first in the "
        "loop\nC->>G: status?\nend\nNote over C: after the loop\nalt ok\nC->>G: a\nelse bad\nNote over G: in "
        "else\nG->>C: b\nend",
        &graph);
    const auto box = [&](std::string_view text) { return context.textNamed(text).deviceBox(); };
    const auto inside = [](const Rect& text, const PositionedSequenceBlock& frame) {
        return text.x >= frame.x && text.x + text.width <= frame.x + frame.width && text.y >= frame.y &&
               text.y + text.height <= frame.y + frame.height;
    };
    const PositionedSequenceBlock& loop = (*graph.blocks())[0];
    const PositionedSequenceBlock& alt = (*graph.blocks())[1];
    const Rect first = box("first in the loop"), after = box("after the loop"), inElse = box("in else");
    EXPECT_TRUE(inside(first, loop));
    EXPECT_GT(first.y, box("loop [poll]").y + box("loop [poll]").height);
    EXPECT_LT(first.y + first.height, box("status?").y);
    EXPECT_GT(after.y, loop.y + loop.height);
    EXPECT_LT(after.y + after.height, alt.y);
    EXPECT_TRUE(inside(inElse, alt));
    EXPECT_GT(inElse.y, box("[bad]").y + box("[bad]").height);
    EXPECT_LT(inElse.y + inElse.height, box("b").y);
    // The note boxes as painted hold their texts and keep inside the frame.
    for (const PositionedSequenceNote& note : graph.notes()) {
        const Rect text = box(note.text);
        EXPECT_GE(text.x, note.x);
        EXPECT_LE(text.x + text.width, note.x + note.width);
    }
    const PositionedSequenceNote& elseNote = graph.notes()[2];
    EXPECT_LE(elseNote.x + elseNote.width, alt.x + alt.width);
    EXPECT_GT(elseNote.y, alt.dividers[0].y);
}

}  // namespace
}  // namespace dravix::testing
