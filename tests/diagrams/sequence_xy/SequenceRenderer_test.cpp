#include "diagrams/sequence_xy/SequenceRenderer.h"

#include "base/NumberText.h"
#include "diagrams/sequence_xy/SequenceLayout.h"
#include "tests/diagrams/sequence_xy/SvgSupport.h"

#include <gtest/gtest.h>

#include <charconv>

namespace dravix::sequence::renderer {
namespace {

using dravix::testing::isWellFormedXml;
using dravix::testing::sequenceSvg;
using layout::actorLineHeight;

bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

std::string figureTransform(double x, double y, double scale) {
    return "<g transform=\"translate(" + base::formatDoubleOrZero(x) + "," + base::formatDoubleOrZero(y) + ") scale(" +
           base::formatDoubleOrZero(scale) + ")\">";
}

TEST(SequenceRenderer, EmptyDiagramIsStillADocument) {
    const theme::DiagramColors colors = dravix::testing::zincLight();
    const std::string svg = renderSequenceSvg({}, colors, "Inter", false);
    EXPECT_EQ(svg, theme::svgOpenTag(colors, false, 0, 0) + "\n" + theme::svgStyleBlock("Inter", false) + "\n<defs>\n" +
                       renderArrowMarkers() + "\n</defs>\n</svg>");
    EXPECT_TRUE(isWellFormedXml(svg));
    EXPECT_EQ(
        renderArrowMarkers(),
        "  <marker id=\"seq-arrow\" markerWidth=\"8.0\" markerHeight=\"5.0\" refX=\"8.0\" refY=\"2.5\" "
        "orient=\"auto-start-reverse\">\n"
        "    <polygon points=\"0 0, 8.0 2.5, 0 5.0\" fill=\"var(--_arrow)\" />\n"
        "  </marker>\n"
        "  <marker id=\"seq-arrow-open\" markerWidth=\"8.0\" markerHeight=\"5.0\" refX=\"8.0\" refY=\"2.5\" "
        "orient=\"auto-start-reverse\">\n"
        "    <polyline points=\"0 0, 8.0 2.5, 0 5.0\" fill=\"none\" stroke=\"var(--_arrow)\" stroke-width=\"1\" />\n"
        "  </marker>");
}

TEST(SequenceRenderer, Messages) {
    const PositionedSequenceMessage self{"A", "A", "a & <x> \"c\" 'd'", "dashed", "open", 70, 70, 90, true};
    EXPECT_EQ(renderMessage(self),
              "<g class=\"message\" data-from=\"A\" data-to=\"A\" data-label=\"a &amp; &lt;x&gt; &quot;c&quot; 'd'\" "
              "data-line-style=\"dashed\" data-arrow-head=\"open\" data-self=\"true\">\n"
              "  <rect class=\"label-ground\" x=\"106.0\" y=\"92.85\" width=\"77.26\" height=\"14.3\" "
              "fill=\"var(--bg)\" />\n"
              "  <polyline points=\"70.0,90.0 100.0,90.0 100.0,110.0 70.0,110.0\" fill=\"none\" "
              "stroke=\"var(--_line)\" stroke-width=\"1.0\" stroke-dasharray=\"6 4\" "
              "marker-end=\"url(#seq-arrow-open)\" />\n"
              "  <text x=\"108.0\" y=\"100.0\" font-size=\"11.0\" text-anchor=\"start\" font-weight=\"400\" "
              "fill=\"var(--_text-muted)\" dy=\"3.8499999999999996\">a &amp; &lt;x&gt; &quot;c&quot; &#39;d&#39;"
              "</text>\n</g>");

    const PositionedSequenceMessage plain{"A", "B", "one<br>two", "solid", "filled", 70, 210, 130, false};
    const std::string text = renderMessage(plain);
    EXPECT_TRUE(contains(text,
                         "<line x1=\"70.0\" y1=\"130.0\" x2=\"210.0\" y2=\"130.0\" stroke=\"var(--_line)\" "
                         "stroke-width=\"1.0\" marker-end=\"url(#seq-arrow)\" />"));
    // The parser's "<br>" is a line break, not text. The block is lifted by
    // half a line, so its last line sits where a one-line label does (centred
    // 6 above the arrow) instead of crossing it.
    EXPECT_TRUE(contains(text,
                         "<text x=\"140.0\" y=\"116.85\" font-size=\"11.0\" text-anchor=\"middle\" "
                         "font-weight=\"400\" fill=\"var(--_text-muted)\"><tspan x=\"140.0\" "
                         "dy=\"-3.3000000000000007\">one</tspan><tspan x=\"140.0\" dy=\"14.3\">two</tspan>"));
    EXPECT_NEAR(116.85 + 14.3 / 2, 130 - 6, 1e-9);
    // Under both lines, before the line and its head: the ground of the
    // background, as wide as a fifth over the wider line and 2 a side.
    const double wide = 1.2 * layout::widestLine("one<br>two", 11, 400);
    EXPECT_TRUE(contains(text, "<rect class=\"label-ground\" x=\"" + base::formatDoubleOrZero(140 - wide / 2 - 2) +
                                   "\" y=\"" + base::formatDoubleOrZero(116.85 - 14.3) + "\" width=\"" +
                                   base::formatDoubleOrZero(wide + 4) +
                                   "\" height=\"28.6\" fill=\"var(--bg)\" />\n  <line "));
}

TEST(SequenceRenderer, NotesBlocksAndActors) {
    const PositionedSequenceNote note{"first\nsecond", 10, 20, 120, 42, "over", {"A", "B"}};
    EXPECT_EQ(renderNote(note),
              "<g class=\"note\" data-position=\"over\" data-actors=\"A,B\">\n"
              "  <rect x=\"10.0\" y=\"20.0\" width=\"120.0\" height=\"42.0\" fill=\"var(--_group-hdr)\" "
              "stroke=\"var(--_node-stroke)\" stroke-width=\"0.75\" />\n"
              "  <polygon points=\"124.0,20.0 130.0,26.0 124.0,26.0\" fill=\"var(--_inner-stroke)\" />\n"
              "  <text x=\"70.0\" y=\"41.0\" font-size=\"11.0\" text-anchor=\"middle\" font-weight=\"400\" "
              "fill=\"var(--_text-muted)\"><tspan x=\"70.0\" dy=\"-3.3000000000000007\">first</tspan>"
              "<tspan x=\"70.0\" dy=\"14.3\">second</tspan></text>\n</g>");
    EXPECT_TRUE(contains(renderNote({"n", 0, 0, 120, 27, "", {}}), "<g class=\"note\">\n"));

    const PositionedSequenceBlock loop{"loop", "", 20, 50, 300, 100, {{120, "else <x>"}, {130, ""}}};
    const std::string block = renderBlock(loop);
    EXPECT_TRUE(block.starts_with("<g class=\"block\" data-type=\"loop\">\n"));
    EXPECT_TRUE(contains(block, "dy=\"3.8499999999999996\">loop</text>"));
    EXPECT_TRUE(contains(block,
                         "<line x1=\"20.0\" y1=\"120.0\" x2=\"320.0\" y2=\"120.0\" stroke=\"var(--_line)\" "
                         "stroke-width=\"0.75\" stroke-dasharray=\"6 4\" />\n  <text x=\"28.0\" y=\"134.0\" "
                         "font-size=\"11.0\" text-anchor=\"start\""));
    EXPECT_TRUE(contains(block, ">[else &lt;x&gt;]</text>"));
    EXPECT_EQ(block.find("[]"), std::string::npos);  // an unlabelled divider has no text
    EXPECT_TRUE(contains(renderBlock({"alt", "ok", 0, 0, 10, 10, {}}), "data-type=\"alt\" data-label=\"ok\">"));

    // A person as the drawing draws it: the ring (9 of the icon's 24)
    // radius 11 and centred 12 below the top, the name inside the box, 32
    // below its top, clear of the first message's label under it.
    const PositionedSequenceActor stick{"U", "User", "actor", 70, 30, 80, 40};
    const std::string actor = renderActor(stick);
    EXPECT_EQ(actor.find("<rect"), std::string::npos);
    const double s = 11.0 / 9;
    EXPECT_TRUE(contains(actor, figureTransform(70 - 12 * s, 42 - 12 * s, s) + "\n    <path d=\"M21 12C21"));
    EXPECT_TRUE(contains(actor, "stroke-width=\"" + base::formatDoubleOrZero(1 / s) + "\" />\n  </g>"));
    EXPECT_TRUE(contains(actor, "<text x=\"70.0\" y=\"62.0\" font-size=\"13.0\""));
    const std::string box = renderActor({"A", "Alice", "participant", 70, 30, 80, 40});
    EXPECT_TRUE(contains(box, "<rect x=\"30.0\" y=\"30.0\" width=\"80.0\" height=\"40.0\" rx=\"4\" ry=\"4\""));
    EXPECT_TRUE(contains(box,
                         "<text x=\"70.0\" y=\"50.0\" font-size=\"13.0\" text-anchor=\"middle\" "
                         "font-weight=\"500\" fill=\"var(--_text)\" dy=\"4.55\">Alice</text>"));
}

TEST(SequenceRenderer, LabelsOfSeveralLinesFitTheRoomTheLayoutMade) {
    // A tab of two lines is one tab pitch taller, its lines centred in it.
    const std::string tab = renderBlock({"loop", "every<br>minute", 20, 50, 300, 100, {{120, "a<br>b"}}});
    EXPECT_TRUE(contains(tab, "<rect x=\"20.0\" y=\"50.0\" width=\""));
    EXPECT_TRUE(contains(tab, "height=\"33.6\" fill=\"var(--_group-hdr)\""));
    EXPECT_TRUE(contains(tab, "<text x=\"26.0\" y=\"66.8\" font-size=\"11.0\" font-weight=\"600\""));
    // A divider label's first line stays 14 below the divider; the rest
    // follow below it.
    EXPECT_TRUE(contains(tab, "<text x=\"28.0\" y=\"141.15\""));
    EXPECT_NEAR(141.15 - 14.3 / 2, 120 + 14, 1e-9);

    // A person figure keeps its one-line size; its name's lines start where
    // a one-line name sits, below the figure.
    const std::string stick = renderActor({"U", "User<br>admin", "actor", 70, 30, 80, 40 + actorLineHeight});
    const double s = 11.0 / 9;
    EXPECT_TRUE(contains(stick, figureTransform(70 - 12 * s, 42 - 12 * s, s)));
    EXPECT_TRUE(contains(stick, "<text x=\"70.0\" y=\"70.45\" font-size=\"13.0\""));
    EXPECT_NEAR(70.45 - actorLineHeight / 2, 62, 1e-9);
}

// A label inside frames is held to the room they leave it (10 inside each
// side), so no viewer's font runs it over a side line; outside frames it is
// written as before.
// The first rect after each opening of `group` in the SVG, read back.
struct SvgRect {
    double x = 0, y = 0, width = 0, height = 0;
};

std::vector<SvgRect> rectsOf(const std::string& svg, std::string_view group) {
    const auto number = [&](std::size_t from, std::string_view name) {
        const std::size_t at = svg.find(std::string(name) + "=\"", from) + name.size() + 2;
        double value = 0;
        std::from_chars(svg.data() + at, svg.data() + svg.size(), value);
        return value;
    };
    std::vector<SvgRect> out;
    for (std::size_t at = svg.find(group); at != std::string::npos; at = svg.find(group, at + 1)) {
        const std::size_t rect = svg.find("<rect", at);
        out.push_back({number(rect, " x"), number(rect, " y"), number(rect, "width"), number(rect, "height")});
    }
    return out;
}

TEST(SequenceRenderer, NotesStandInTheirFramesAndSections) {
    const std::string svg = sequenceSvg(
        "sequenceDiagram\nparticipant C as Client\nparticipant G as Gateway\nloop poll\nNote over C: first in the "
        "loop\nC->>G: status?\nend\nNote over C: after the loop\nalt ok\nC->>G: a\nelse bad\nNote over G: in "
        "else\nG->>C: b\nend");
    const std::vector<SvgRect> notes = rectsOf(svg, "<g class=\"note\""), frames = rectsOf(svg, "<g class=\"block\"");
    ASSERT_EQ(notes.size(), 3u);
    ASSERT_EQ(frames.size(), 2u);
    const auto inside = [](const SvgRect& note, const SvgRect& frame) {
        return note.x >= frame.x && note.x + note.width <= frame.x + frame.width && note.y >= frame.y + 18 &&
               note.y + note.height <= frame.y + frame.height;
    };
    EXPECT_TRUE(inside(notes[0], frames[0]));
    EXPECT_GE(notes[1].y, frames[0].y + frames[0].height);
    EXPECT_LE(notes[1].y + notes[1].height, frames[1].y);
    EXPECT_TRUE(inside(notes[2], frames[1]));
    // Below the dashed divider of the "bad" section and its label.
    const std::size_t divider = svg.find("stroke-dasharray=\"6 4\" />\n  <text");
    ASSERT_NE(divider, std::string::npos);
    const std::size_t y1 = svg.rfind("y1=\"", divider) + 4;
    double dividerY = 0;
    std::from_chars(svg.data() + y1, svg.data() + svg.size(), dividerY);
    EXPECT_GE(notes[2].y, dividerY + 14 + 11 * 1.3 / 2);
}

TEST(SequenceRenderer, LabelsKeepToTheirFrames) {
    const std::string label = "useForm.getErrors() conserva datos y muestra el error por detalle";
    const double width = layout::widestLine(label, 11, 400);
    const PositionedSequenceMessage message{"H", "V", label, "solid", "filled", 370, 230, 200, false};
    const PositionedSequenceBlock frame{"alt", "", 300 - width / 2 - 14, 100, width + 28, 200, {}};
    EXPECT_EQ(messageLabelRoomInFrames(message, {}), std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(messageLabelRoomInFrames(message, {frame}), width + 8);
    // A frame that does not hold the row leaves the label alone.
    PositionedSequenceBlock above = frame;
    above.y = 250;
    EXPECT_EQ(messageLabelRoomInFrames(message, {above}), std::numeric_limits<double>::infinity());
    EXPECT_FALSE(contains(renderMessage(message), "textLength"));
    EXPECT_TRUE(contains(renderMessage(message, width + 8),
                         "textLength=\"" + base::formatDoubleOrZero(width) + "\" lengthAdjust=\"spacingAndGlyphs\""));

    // A self-message: from its label's start to 10 inside the right side.
    const PositionedSequenceMessage self{"A", "A", label, "solid", "filled", 100, 100, 200, true};
    const PositionedSequenceBlock loop{"loop", "", 40, 150, 400, 100, {}};
    EXPECT_DOUBLE_EQ(messageLabelRoomInFrames(self, {loop}), 440 - 10 - 138);

    // The whole document: a long label in a frame gets its length, a short
    // one and one outside frames none.
    const std::string svg =
        sequenceSvg("sequenceDiagram\nH->>V: " + label + "\nalt x\nH->>V: " + label + "\nV->>H: ok\nend");
    EXPECT_EQ(svg.find("textLength"), svg.rfind("textLength"));
    EXPECT_LT(svg.find("<g class=\"message\"", svg.find("<g class=\"message\"") + 1), svg.find("textLength"));
}

TEST(SequenceRenderer, DocumentOrderAndHostileText) {
    const std::string svg = sequenceSvg(
        "sequenceDiagram\nparticipant A as a]]><x\x01\nloop \"q\" & <b>\nA->>+B: <script>\nend\nNote right of B: "
        "'</style>");
    EXPECT_TRUE(isWellFormedXml(svg));
    std::size_t at = 0;
    for (const char* part : {"<defs>", "<g class=\"block\"", "<line class=\"lifeline\"", "<rect class=\"activation\"",
                             "<g class=\"message\"", "<g class=\"note\"", "<g class=\"actor\"", "</svg>"}) {
        const std::size_t next = svg.find(part, at);
        ASSERT_NE(next, std::string::npos) << part;
        at = next;
    }
    EXPECT_FALSE(contains(svg, "<script>"));
    EXPECT_EQ(svg.find("</style>"), svg.rfind("</style>"));
}

}  // namespace
}  // namespace dravix::sequence::renderer
