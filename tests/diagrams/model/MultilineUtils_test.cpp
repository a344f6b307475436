/*
 * Checks the path of a label from source text to SVG: normalising breaks and marks, splitting into
 * styled segments, and writing escaped text and tspan elements. The tables compare exact output,
 * so a change of attribute order or number format fails them. The last test covers the attributes
 * that hold a line to a width, which renderMultilineText takes as an optional last argument.
 */
#include "diagrams/model/MultilineUtils.h"

#include "base/NumberText.h"
#include "diagrams/model/TextMetrics.h"

#include <gtest/gtest.h>

namespace dravix::multiline_utils {
namespace {

// One pair of outer quotes is taken off, so a lone quote stays and a doubled pair leaves one.
// Break tags in either case, and a backslash followed by n, become a line feed. Stars with blanks
// around them stay as they are.
TEST(MultilineUtils, NormalisesLabels) {
    const std::pair<const char*, const char*> cases[] = {
        {"\"", "\""},
        {"\"\"quoted\"\"", "\"quoted\""},
        {"a<br/>b", "a\nb"},
        {"a<BR >b<br>c", "a\nb\nc"},
        {"a\\nb", "a\nb"},
        {"H<sub>2</sub>O", "H2O"},
        {"**x** and *y*", "<b>x</b> and <i>y</i>"},
        {"2 * 3 * 4", "2 * 3 * 4"},
        {"~~old~~", "<s>old</s>"},
        {"**a\nb**", "*<i>a\nb</i>*"},  // bold never spans lines; italic can
        {"*a\nb*", "<i>a\nb</i>"},
        {"", ""},
    };
    for (auto [input, expected] : cases) EXPECT_EQ(normalizeLabelText(input), expected) << input;
}

// Tag names match in either case, an unclosed tag runs to the end of the line, and an empty pair
// yields nothing. A tag outside the known forms is escaped as text.
TEST(MultilineUtils, RendersFormattedLines) {
    const std::pair<const char*, const char*> cases[] = {
        {"a < b", "a &lt; b"},
        {"<span>x</span>", "&lt;span&gt;x&lt;/span&gt;"},
        {"<B>x</B> y", "<tspan font-weight=\"bold\">x</tspan> y"},
        {"<b>x", "<tspan font-weight=\"bold\">x</tspan>"},
        {"<b></b>", ""},
        {"<b/>", "&lt;b/&gt;"},
        {"<u><del>a&b</del></u>", "<tspan text-decoration=\"underline line-through\">a&amp;b</tspan>"},
        {"<em>it's</em>", "<tspan font-style=\"italic\">it&#39;s</tspan>"},
    };
    for (auto [line, expected] : cases) EXPECT_EQ(renderFormattedText(line), expected) << line;

    // Each tag acts on its own flag rather than on a stack: closing b while i is open ends bold
    // alone, so the last segment stays italic.
    auto segments = parseFormattedSegments("<b>a <i>b</b> c</i>");
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0], (StyledSegment{"a ", true, false, false, false}));
    EXPECT_EQ(segments[1], (StyledSegment{"b", true, true, false, false}));
    EXPECT_EQ(segments[2], (StyledSegment{" c", false, true, false, false}));
    EXPECT_TRUE(parseFormattedSegments("").empty());
    EXPECT_EQ(stripFormattingTags("<b>x</B> <strong >y</strong><br>"), "x y<br>");
}

TEST(MultilineUtils, MultilineTextElements) {
    EXPECT_EQ(renderMultilineText("hi", "fill=\"red\"", 10, 20, 20, 0.35),
              "<text x=\"10.0\" y=\"20.0\" fill=\"red\" dy=\"7.0\">hi</text>");
    // 12 x 0.35 is not exact in binary, and the number is written in full rather than rounded to
    // 4.2.
    EXPECT_EQ(renderMultilineText("hi", "", 0, 0, 12, 0.35),
              "<text x=\"0.0\" y=\"0.0\"  dy=\"4.199999999999999\">hi</text>");
    // Lines step by 1.3 x 10 = 13, and the middle one of three keeps the plain shift of 3.5, so
    // the first starts at 3.5 - 13 = -9.5.
    EXPECT_EQ(renderMultilineText("a\n<b>b</b>\nc", "", 5, 6, 10, 0.35),
              "<text x=\"5.0\" y=\"6.0\" ><tspan x=\"5.0\" dy=\"-9.5\">a</tspan><tspan x=\"5.0\" dy=\"13.0\">"
              "<tspan font-weight=\"bold\">b</tspan></tspan><tspan x=\"5.0\" dy=\"13.0\">c</tspan></text>");
    // The padding of 5 goes on both sides: 40 + 10 = 50 wide and 20 + 10 = 30 high, centred on
    // 100, 50, which puts the corner at 75, 35.
    EXPECT_EQ(renderMultilineTextWithBackground("t", "a=\"1\"", "fill=\"w\"", 100, 50, 40, 20, 10, 5),
              "<rect x=\"75.0\" y=\"35.0\" width=\"50.0\" height=\"30.0\" fill=\"w\" />\n"
              "<text x=\"100.0\" y=\"50.0\" a=\"1\" dy=\"3.5\">t</text>");
}

// A line is held to its table width only where a font a fifth wider than
// the table would pass its room; to the room where even the table passes it.
TEST(MultilineUtils, TextIsHeldToItsRoomWhereItMayNotFit) {
    const std::string line = "Another extremely long label";
    const double width = text_metrics::measureTextWidth(line, 13, 500);
    const auto length = [&](double room) { return textLengthAttributes(line, {room, 13, 500}); };
    // A font a fifth wider needs 1.2 times the width: 1.25 leaves room for it, 1.1 does not, and
    // 0.9 is too small even for the table width.
    EXPECT_EQ(length(width * 1.25), "");
    EXPECT_EQ(length(width * 1.1),
              " textLength=\"" + base::formatDoubleOrZero(width) + "\" lengthAdjust=\"spacingAndGlyphs\"");
    EXPECT_EQ(length(width * 0.9),
              " textLength=\"" + base::formatDoubleOrZero(width * 0.9) + "\" lengthAdjust=\"spacingAndGlyphs\"");
    EXPECT_EQ(textLengthAttributes(line, {}), "");
    EXPECT_EQ(textLengthAttributes("", {1, 13, 500}), "");
    // Each line of several is held on its own tspan.
    const std::string two = renderMultilineText(line + "\nx", "", 0, 0, 13, 0.35, {width, 13, 500});
    EXPECT_NE(two.find("lengthAdjust=\"spacingAndGlyphs\">Another"), std::string::npos);
    // First and last find at one place mean that the name does not occur twice.
    EXPECT_EQ(two.find("textLength"), two.rfind("textLength"));  // not on the short line
}

}  // namespace
}  // namespace dravix::multiline_utils
