/*
 * Checks the SVG output from its text helpers up to whole documents. Small cases call the number,
 * escaping, tooltip, style and path functions directly; larger ones fill a positioned chart by
 * hand, or start from source text, and search the rendered string. Matches are on literal text, so
 * attribute order and number format are part of what is checked, and comparing the positions of
 * two matches checks paint order. The same chart gives different markup with hover groups on and
 * off.
 */
#include "diagrams/sequence_xy/XYChartColors.h"
#include "diagrams/sequence_xy/XYChartRenderer.h"
#include "diagrams/sequence_xy/XYChartStyle.h"
#include "diagrams/sequence_xy/XYChartSvgText.h"

#include "diagrams/model/TextMetrics.h"
#include "tests/diagrams/sequence_xy/SvgSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace dravix {
namespace {

using testing::isWellFormedXml;

// Counts matches that do not overlap. The part must not be empty, because the search moves on by
// its length.
std::size_t count(const std::string& text, std::string_view part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// A plot of 400 x 200 at (50, 20) with x ticks at the given positions.
PositionedXYChart gridChart(std::vector<double> xTicks, std::vector<double> yTicks = {220, 120, 20}) {
    // The default grid lines mark the bottom, middle and top of the plot. Series, legend and
    // titles start empty, and a test adds the ones it needs.
    PositionedXYChart chart;
    chart.width = 500;
    chart.height = 300;
    chart.plotArea = {50, 20, 400, 200};
    for (double x : xTicks) chart.xAxis.ticks.push_back({"t", x, 220, x, 224, x, 238, "middle"});
    for (double y : yTicks) chart.gridLines.push_back({50, y, 450, y});
    return chart;
}

std::string render(const PositionedXYChart& chart, bool interactive) {
    return renderXYChartSvg(chart, testing::zincLight(), "Inter", false, interactive);
}

TEST(XYChartSvgText, Numbers) {
    // One decimal, with a trailing .0 dropped: 12.04 becomes 12. The half in 12.25 goes up to
    // 12.3, where rounding to even would give 12.2. -0.04 loses its sign, and infinity and NaN
    // become 0 because SVG coordinates cannot hold them. At 1e15 the .0 stays.
    const std::pair<double, const char*> svg[] = {
        {12.25, "12.3"},
        {12.04, "12"},
        {-0.04, "0"},
        {120, "120"},
        {-3, "-3"},
        {-0.5, "-0.5"},
        {1e15, "1000000000000000.0"},
        {std::numeric_limits<double>::infinity(), "0"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
    };
    for (auto [value, text] : svg) EXPECT_EQ(formatXYChartSvgNumber(value), text) << value;
    // Whole numbers get thousands separators. Fractions keep one decimal when small but none at
    // 123.4; 9.96 rounds to 10.0 and keeps its zero because the value itself is not whole.
    const std::pair<double, const char*> tooltip[] = {
        {1234, "1,234"},          {123.4, "123"}, {2.5, "2.5"},           {9.96, "10.0"}, {0, "0"},
        {-1234567, "-1,234,567"}, {999, "999"},   {1000000, "1,000,000"}, {-0.3, "-0.3"},
    };
    for (auto [value, text] : tooltip) EXPECT_EQ(formatXYChartTooltipValue(value), text) << value;
    // An apostrophe can stay as it is because the attributes are written with double quotes.
    EXPECT_EQ(escapeXYChartText("a & <b> \"c\" 'd'"), "a &amp; &lt;b&gt; &quot;c&quot; 'd'");
}

TEST(XYChartSvgText, Tooltips) {
    // The box is the text width plus 28. An anchor at 30 would put its top at 30 - 12 - 32 - 6 =
    // -20, so it is held at 4, and the pointer and text follow the box: the pointer's base is at 4
    // + 32 = 36.
    const double w = text_metrics::measureTextWidth("Q1: 5", 15, 500) + 28;
    EXPECT_EQ(xyChartTooltip("Q1: 5", 100, 30),
              "<rect x=\"" + formatXYChartSvgNumber(100 - w / 2) + "\" y=\"4\" width=\"" + formatXYChartSvgNumber(w) +
                  "\" height=\"32.0\" rx=\"8.0\" class=\"xychart-tip xychart-tip-bg\"/>"
                  "<polygon points=\"94,36 106,36 100,42\" class=\"xychart-tip xychart-tip-ptr\"/>"
                  "<text x=\"100\" y=\"20\" text-anchor=\"middle\" dy=\"0.35em\" "
                  "class=\"xychart-tip xychart-tip-text\">Q1: 5</text>");
    EXPECT_TRUE(contains(xyChartTooltip("x", 0, 300), " y=\"250\" "));  // 12 + 32 + 6 above the anchor

    const std::string group =
        xyChartGroupTooltip("", {{"1", "Line 1"}, {"2", "Line 2"}, {"3 & <4>", "Line 3"}}, 200, 300);
    // Three rows of 20 and 32 for the rest make 92. The rows start 36 below the box's top, at 226,
    // and the pointer's base is at 190 + 92 = 282.
    EXPECT_TRUE(contains(group, " y=\"190\" width=\""));  // 300 - 12 - 92 - 6
    EXPECT_TRUE(contains(group, "height=\"92.0\" rx=\"8.0\""));
    EXPECT_TRUE(contains(group, "points=\"194,282 206,282 200,288\""));
    EXPECT_TRUE(contains(group,
                         "text-anchor=\"middle\" font-weight=\"600\" font-size=\"15.0\" dy=\"0.35em\" "
                         "class=\"xychart-tip xychart-tip-text\"></text>"));
    EXPECT_TRUE(contains(group, " y=\"226\" text-anchor=\"start\" font-size=\"15.0\" font-weight=\"500\""));
    EXPECT_TRUE(contains(group, " y=\"246\" text-anchor=\"start\""));
    EXPECT_TRUE(contains(group, ">3 &amp; &lt;4&gt;</text>"));
    EXPECT_EQ(count(group, "<text"), 7u);
}

TEST(XYChartStyle, ColourIndicesAndRules) {
    PositionedXYChart chart;
    // The last field is the colour index. Two of the three bars share colour 2 and none uses 1, so
    // the sheet must list 0 and 2 once each, in rising order, with no entry for 1.
    chart.bars = {PositionedBar{0, 0, 1, 1, 1, {}, 0, 2}, PositionedBar{0, 0, 1, 1, 1, {}, 0, 0},
                  PositionedBar{0, 0, 1, 1, 1, {}, 1, 2}};
    const std::string style = xyChartStyleBlock(chart, false, std::nullopt, "#FFFFFF");
    // Colour 0 can stay a CSS variable that follows the page, but a derived shade is computed
    // ahead and needs a concrete hex, so the fallback accent is used.
    const std::string color2 = xyChartSeriesColor(2, "#3b82f6", std::string("#FFFFFF"));
    EXPECT_TRUE(
        contains(style,
                 "\n  .xychart-title { fill: var(--_text); }\n  svg {\n"
                 "    --xychart-color-0: var(--accent, #3b82f6);\n"
                 "    --xychart-bar-fill-0: color-mix(in srgb, var(--bg) 75%, var(--xychart-color-0) 25%);\n"
                 "    --xychart-color-2: " +
                     color2 +
                     ";\n"
                     "    --xychart-bar-fill-2: color-mix(in srgb, var(--bg) 75%, var(--xychart-color-2) 25%);\n"
                     "  }\n"
                     "  .xychart-bar.xychart-color-0 { stroke: var(--xychart-color-0); fill: "
                     "var(--xychart-bar-fill-0); }\n"
                     "  path.xychart-color-0, line.xychart-color-0 { stroke: var(--xychart-color-0); }\n"
                     "  circle.xychart-color-0 { fill: var(--xychart-color-0); }\n"
                     "  .xychart-bar.xychart-color-2"));
    EXPECT_TRUE(contains(style, ".xychart-line { fill: none; stroke-width: 2.5; stroke-linecap: round;"));
    EXPECT_FALSE(contains(style, "xychart-tip"));
    EXPECT_TRUE(style.ends_with("{ fill: var(--xychart-color-2); }\n</style>"));

    chart.bars = {PositionedBar{0, 0, 1, 1, 1, {}, 0, 1}};
    EXPECT_TRUE(contains(xyChartStyleBlock(chart, false, "#ff0000", "#FFFFFF"),
                         "--xychart-color-1: " + xyChartSeriesColor(1, "#ff0000", std::string("#FFFFFF")) + ";"));

    // Without series the svg block is left out altogether, while the tooltip rules still follow
    // the hover flag.
    const std::string empty = xyChartStyleBlock({}, true, std::nullopt, "#FFFFFF");
    EXPECT_FALSE(contains(empty, "svg {"));
    EXPECT_TRUE(contains(empty, "fill: var(--_text); }\n\n  .xychart-tip { opacity: 0; pointer-events: none; }"));
    EXPECT_TRUE(contains(empty, ".xychart-tip-text { fill: var(--bg); font-size: 15.0px; font-weight: 500; }"));
    EXPECT_TRUE(empty.ends_with("\n  .xychart-dot-group:hover .xychart-tip { opacity: 1; }\n</style>"));
    EXPECT_TRUE(xyChartStyleBlock({}, false, std::nullopt, "#FFFFFF").ends_with("var(--_text); }\n\n</style>"));
}

TEST(XYChartSvg, BarPaths) {
    // Each corner is a quadratic curve whose control point is the corner itself: from 10,28 with
    // control 10,20 to 18,20.
    EXPECT_EQ(verticalBarPath(10, 20, 30, 100, 8),
              "M10,28 Q10,20 18,20 L32,20 Q40,20 40,28 L40,112 Q40,120 32,120 L18,120 Q10,120 10,112 Z");
    EXPECT_EQ(horizontalBarPath(10, 20, 30, 100, 8),
              "M18,20 L32,20 Q40,20 40,28 L40,112 Q40,120 32,120 L18,120 Q10,120 10,112 L10,28 Q10,20 18,20 Z");
    // The radius is limited to half the shorter side, here 5 for a width of 10, so neighbouring
    // corners cannot overlap.
    EXPECT_TRUE(verticalBarPath(0, 0, 10, 50, 8).starts_with("M0,5 Q0,0 5,0"));
    // A side of zero gives a plain rectangle without curves. In the horizontal case the closing
    // step of minus zero prints as h0.
    EXPECT_EQ(verticalBarPath(1, 2, 10, 0, 8), "M1,2 h10 v0 h-10 Z");
    EXPECT_EQ(horizontalBarPath(1, 2, 0, 10, 8), "M1,2 h0 v10 h0 Z");
}

// A gap draws nothing at its category: no bar, a break in the line, and a
// lone value between two gaps still shows as a dot.
TEST(XYChartSvg, GapsDrawNothing) {
    const std::string svg = testing::xyChartSvg(
        "xychart-beta\nx-axis [a, b, c, d, e]\nbar [1, oops, 3, 4, 5]\nline [1, 2, x, 4, y]", false);
    // The search below includes data-value because a legend swatch carries the same classes
    // without it and must not count as a bar. The 12 is the length of data-label with its equals
    // sign and opening quote.
    std::vector<std::string> barLabels;
    for (std::size_t at = 0;
         (at = svg.find("class=\"xychart-bar xychart-color-0\" data-value", at)) != std::string::npos; ++at) {
        const std::size_t label = svg.find("data-label=\"", at) + 12;
        barLabels.push_back(svg.substr(label, svg.find('"', label) - label));
    }
    EXPECT_EQ(barLabels, (std::vector<std::string>{"a", "c", "d", "e"}));
    std::size_t paths = 0;
    for (std::size_t at = 0; (at = svg.find("class=\"xychart-line xychart-color-1\"", at)) != std::string::npos; ++at)
        ++paths;
    EXPECT_EQ(paths, 2u);  // a-b, and d alone

    // Thirteen values are too many for dots, but a lone one keeps its dot.
    const std::string many = testing::xyChartSvg(
        "xychart-beta\nx-axis [c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13, c14, c15]\n"
        "line [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, x, 4, y]",
        false);
    // The trailing space keeps xychart-dot-group from matching. Twelve values before the gap and
    // one after it make thirteen.
    const std::size_t dot = many.find("class=\"xychart-dot ");
    ASSERT_NE(dot, std::string::npos);
    EXPECT_EQ(many.find("class=\"xychart-dot ", dot + 1), std::string::npos);
    EXPECT_EQ(many.substr(many.find("data-label=\"", dot) + 12, 4), "c14\"");
}

TEST(XYChartSvg, SmoothLines) {
    EXPECT_EQ(xyChartSmoothLinePath({}), "");
    EXPECT_EQ(xyChartSmoothLinePath({{1, 2, 0, {}}}), "M1,2");
    EXPECT_EQ(xyChartSmoothLinePath({{1, 2, 0, {}}, {3, 4, 0, {}}}), "M1,2 L3,4");
    // Points on a straight line stay on it: the spline has no curvature.
    EXPECT_EQ(xyChartSmoothLinePath({{0, 0, 0, {}}, {30, 30, 0, {}}, {60, 60, 0, {}}}),
              "M0,0 C10,10 20,20 30,30 C40,40 50,50 60,60");
    const std::string peak = xyChartSmoothLinePath({{0, 0, 0, {}}, {30, 30, 0, {}}, {60, 0, 0, {}}, {90, 30, 0, {}}});
    EXPECT_EQ(count(peak, " C"), 3u);
    EXPECT_TRUE(peak.ends_with(" 90,30"));
    // Two points at one x divide by zero; the text shows 0, never "nan".
    const std::string same = xyChartSmoothLinePath({{0, 0, 0, {}}, {0, 10, 0, {}}, {10, 0, 0, {}}});
    EXPECT_FALSE(contains(same, "nan"));
}

TEST(XYChartSvg, DotGrid) {
    // Reads the cx values of the first dot row. Dots come row by row from the top, so it stops at
    // the first circle whose cy is not 20, the top of the plot, or whose next attribute is not cy.
    const auto columns = [](const std::string& svg) {
        std::vector<std::string> xs;
        for (std::size_t at = svg.find("<circle cx=\""); at != std::string::npos;
             at = svg.find("<circle cx=\"", at + 1)) {
            const std::size_t start = at + 12;
            const std::size_t end = svg.find('"', start);
            if (svg.compare(end, 6, "\" cy=\"") != 0) break;
            const std::string cy = svg.substr(end + 6, svg.find('"', end + 6) - end - 6);
            if (cy != "20") break;  // the first row only
            xs.push_back(svg.substr(start, end - start));
        }
        return xs;
    };
    using Xs = std::vector<std::string>;
    // Ticks 80 apart: four cells of 20; the row starts at the plot's edge.
    Xs first = columns(render(gridChart({90, 170}), false));
    EXPECT_EQ(Xs(first.begin(), first.begin() + 6), (Xs{"50", "70", "90", "110", "130", "150"}));
    EXPECT_EQ(first.back(), "450");
    // Ticks 50 apart: three cells of 16.67.
    first = columns(render(gridChart({100, 150}), false));
    EXPECT_EQ(Xs(first.begin(), first.begin() + 4), (Xs{"50", "66.7", "83.3", "100"}));
    // One tick: a sixth of the plot width, then cells near 20.
    first = columns(render(gridChart({50}), false));
    // 400 / 6 = 66.7 serves as the tick spacing, and three cells of it are 22.2 wide.
    EXPECT_EQ(Xs(first.begin(), first.begin() + 3), (Xs{"50", "72.2", "94.4"}));
    // Two equal first ticks: no dots at all.
    EXPECT_EQ(count(render(gridChart({90, 90}), false), "xychart-grid\""), 0u);
    // Ticks 0.5 apart keep the dots about 20 apart, on the ticks.
    std::vector<double> dense;
    for (int i = 0; i < 800; ++i) dense.push_back(50 + 0.5 * i);
    first = columns(render(gridChart(dense), false));
    EXPECT_EQ(Xs(first.begin(), first.begin() + 3), (Xs{"50", "70", "90"}));
    // A huge plot still gets a bounded number of dots.
    PositionedXYChart huge = gridChart({0, 20});
    // Cells of 20 across 1e6 would mean about 50,000 columns and as many rows, some 2.5 billion
    // circles.
    huge.plotArea = {0, 0, 1e6, 1e6};
    EXPECT_LE(count(render(huge, false), "xychart-grid\""), 10000u);
}

TEST(XYChartSvg, DocumentWithoutSeries) {
    PositionedXYChart chart = gridChart({100, 200});
    chart.title = PositionedTitle{"It's <T> & \"U\"", 250, 40};
    chart.xAxis.title = AxisTitle{"Month", 250, 280, std::nullopt};
    chart.yAxis.title = AxisTitle{"Value", 26, 120, -90.0};
    chart.legend = {{"Bar 1", 200, 34, XYSeriesType::bar, 0, 0}, {"Line 1", 260, 34, XYSeriesType::line, 0, 1}};
    const std::string svg = render(chart, false);
    EXPECT_TRUE(isWellFormedXml(svg));
    // The attribute is 0 even though the legend uses colour 1, so it follows the drawn series and
    // not the legend.
    EXPECT_TRUE(
        svg.starts_with("<svg data-xychart-colors=\"0\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 "
                        "500 300\""));
    EXPECT_EQ(count(svg, "<style>"), 2u);
    EXPECT_FALSE(contains(svg, "xychart-bar-group") || contains(svg, "class=\"xychart-line"));
    EXPECT_TRUE(contains(svg,
                         "<text x=\"100.0\" y=\"238.0\" text-anchor=\"middle\" font-size=\"12.0\" "
                         "font-weight=\"400\" dy=\"0.35em\" class=\"xychart-label\">t</text>"));
    EXPECT_TRUE(contains(svg,
                         "<text x=\"250.0\" y=\"280.0\" text-anchor=\"middle\" font-size=\"15.0\" "
                         "font-weight=\"500\" dy=\"0.35em\" class=\"xychart-axis-title\">Month</text>"));
    EXPECT_TRUE(contains(svg,
                         "<text x=\"26.0\" y=\"120.0\" text-anchor=\"middle\" transform=\"rotate(-90.0,26.0,"
                         "120.0)\" font-size=\"15.0\""));
    EXPECT_TRUE(contains(svg, "class=\"xychart-title\">It's &lt;T&gt; &amp; &quot;U&quot;</text>"));
    // The swatch is 12 by 10 and centred on the item's y, 34 - 5 = 29; the text starts 5 after it,
    // at 200 + 12 + 5 = 217.
    EXPECT_TRUE(contains(svg,
                         "<rect x=\"200.0\" y=\"29.0\" width=\"12.0\" height=\"10.0\" rx=\"2\" "
                         "class=\"xychart-bar xychart-color-0\"/>\n<text x=\"217.0\" y=\"34.0\" "
                         "text-anchor=\"start\" font-size=\"12.0\""));
    EXPECT_TRUE(contains(svg,
                         "<line x1=\"260.0\" y1=\"34.0\" x2=\"272.0\" y2=\"34.0\" stroke-width=\"2.5\" "
                         "stroke-linecap=\"round\" class=\"xychart-legend-line xychart-color-1\"/>"));
    EXPECT_TRUE(svg.ends_with("class=\"xychart-legend-text\">Line 1</text>\n</svg>"));
}

TEST(XYChartSvg, BarsAndTheirHoverGroups) {
    PositionedXYChart chart = gridChart({100, 200});
    chart.bars = {{80, 100, 40, 120, 1234, "Q1", 0, 0}, {120, 150, 40, 70, 2.5, std::nullopt, 1, 2}};
    const std::string svg = render(chart, true);
    EXPECT_TRUE(isWellFormedXml(svg));
    EXPECT_TRUE(svg.starts_with("<svg data-xychart-colors=\"2\" "));
    EXPECT_TRUE(contains(svg, "\" class=\"xychart-bar xychart-color-0\" data-value=\"1234.0\" data-label=\"Q1\"/>"));
    EXPECT_TRUE(contains(svg, "\" class=\"xychart-bar xychart-color-2\" data-value=\"2.5\"/>"));
    // The transparent rect repeats the bar's box as the hover target; a transparent fill still
    // receives the pointer, while a fill of none would not.
    EXPECT_TRUE(contains(svg,
                         "<g class=\"xychart-bar-group\"><rect x=\"80\" y=\"100\" width=\"40\" height=\"120\" "
                         "fill=\"transparent\"/><title>Q1: 1,234</title><rect "));
    EXPECT_TRUE(contains(svg, "<title>2.5</title>"));
    EXPECT_TRUE(contains(svg, "xychart-tip xychart-tip-text\">Q1: 1,234</text></g>"));
    // SVG paints in document order, so groups written after the last axis label keep their
    // tooltips on top of it.
    EXPECT_LT(svg.rfind("class=\"xychart-label\""), svg.find("<g class=\"xychart-bar-group\""));
}

TEST(XYChartSvg, PointsAndTheirHoverGroups) {
    PositionedXYChart chart = gridChart({100, 200});
    // Both lines have a point at x 100, and only there, so that position forms a shared group
    // while 200 and 300 hold one point each.
    chart.lines = {{{{100, 120, 12, "Jan"}, {200, 60, 30, "Feb"}}, 0, 0},
                   {{{100, 90, 15, "Jan"}, {300, 50, 5, "Mar"}}, 1, 1}};
    const std::string plain = render(chart, false);
    EXPECT_TRUE(isWellFormedXml(plain));
    // Dots in order of first appearance of their x: 100 (both lines), 200, 300.
    const std::size_t a = plain.find("cx=\"100\" cy=\"120\" r=\"5.0\""),
                      b = plain.find("cx=\"100\" cy=\"90\" r=\"5.0\""),
                      c = plain.find("cx=\"200\" cy=\"60\" r=\"5.0\""),
                      d = plain.find("cx=\"300\" cy=\"50\" r=\"5.0\"");
    // npos is the largest position, so the rising order together with the last test proves that
    // all four were found.
    EXPECT_TRUE(a < b && b < c && c < d && d != std::string::npos);
    EXPECT_TRUE(
        contains(plain, "r=\"5.0\" class=\"xychart-dot xychart-color-1\" data-value=\"15.0\" data-label=\"Jan\"/>"));
    EXPECT_EQ(count(plain, "translate(0,2)"), 2u);

    const std::string hover = render(chart, true);
    EXPECT_TRUE(isWellFormedXml(hover));
    EXPECT_EQ(count(hover, "<g class=\"xychart-dot-group\">"), 3u);
    // The hit area reaches 15 beyond both points: from 100 - 15 = 85 across 30, and from 90 - 15 =
    // 75 down to 120 + 15 = 135.
    EXPECT_TRUE(contains(hover,
                         "<g class=\"xychart-dot-group\"><rect x=\"85\" y=\"75\" width=\"30\" height=\"60\" "
                         "fill=\"transparent\" class=\"xychart-hit\"/><circle cx=\"100\" cy=\"120\""));
    EXPECT_TRUE(contains(hover, "<title>Jan: 12 \u00B7 15</title>"));
    EXPECT_TRUE(contains(hover, ">Line 2</text>"));
    EXPECT_TRUE(contains(hover,
                         "<g class=\"xychart-dot-group\"><circle cx=\"200\" cy=\"60\" r=\"15.0\" "
                         "fill=\"transparent\" class=\"xychart-hit\"/><circle cx=\"200\""));
    EXPECT_TRUE(contains(hover, "<title>Feb: 30</title>"));
    EXPECT_LT(hover.find("<title>Feb: 30</title>"), hover.find("<title>Mar: 5</title>"));

    // Thirteen points: no plain dots; hover groups lose their hit circle.
    PositionedLine many{{}, 0, 0};
    for (int i = 0; i < 13; ++i) many.points.push_back({60.0 + 30 * i, 100, 1, std::nullopt});
    chart.lines = {many};
    EXPECT_EQ(count(render(chart, false), "class=\"xychart-dot "), 0u);
    const std::string thirteen = render(chart, true);
    // With hover on, each point still gets its dot inside a group; only the wide target is gone.
    EXPECT_EQ(count(thirteen, "class=\"xychart-dot "), 13u);
    EXPECT_EQ(count(thirteen, "r=\"15.0\""), 0u);
    EXPECT_TRUE(contains(thirteen, "<title>1</title>"));
}

TEST(XYChartSvg, HostileTextColoursAndFont) {
    PositionedXYChart chart = gridChart({100, 200});
    // XML 1.0 does not allow the control character 0x02 even as a reference, so escaping cannot
    // keep it and the document is well formed only without it.
    chart.bars = {{80, 100, 40, 120, 1, "<b>&\"x\x02", 0, 1}};
    chart.lines = {{{{100, 120, 12, "]]></svg>"}}, 0, 0}};
    chart.xAxis.ticks[0].label = "\xFF<label>";
    chart.xAxis.ticks[0].textAnchor = "\"middle";
    const theme::DiagramColors colors{"#fff\"/><script>", "#000", {}, "x;}</style>", {}, {}, {}};
    const std::string svg = renderXYChartSvg(chart, colors, "</style><x>", true, true);
    EXPECT_TRUE(isWellFormedXml(svg));
    EXPECT_FALSE(contains(svg, "<script") || contains(svg, "<x>") || contains(svg, "<b>"));
    // The document writes two style elements of its own, so a third closing tag would have come
    // from the input.
    EXPECT_EQ(count(svg, "</style>"), 2u);
    // The unusable background becomes #FFFFFF while the valid #000 is kept; the derived shade
    // falls back to the default accent in the same way.
    EXPECT_TRUE(contains(svg, "style=\"--bg:#FFFFFF;--fg:#000\">"));
    EXPECT_TRUE(contains(svg, "--xychart-color-1: " + xyChartSeriesColor(1, "#3b82f6", std::string("#FFFFFF"))));
}

}  // namespace
}  // namespace dravix
