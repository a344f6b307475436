#include "diagrams/textart/XYChart.h"
#include "diagrams/sequence_xy/XYChartColors.h"
#include "tests/diagrams/textart/TextCells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace dravix::ascii {
namespace {

using testing::TextCells;

std::string render(std::string_view source, bool useAscii = false, std::optional<ColorMode> mode = std::nullopt,
                   const std::optional<AsciiTheme>& theme = std::nullopt) {
    AsciiConfig config;
    config.useAscii = useAscii;
    return renderXYChartAscii(source, config, mode, theme);
}

std::int64_t countOf(std::string_view text, std::string_view piece) {
    std::int64_t n = 0;
    for (auto at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + piece.size())) ++n;
    return n;
}

const char* const kBars = "xychart-beta\nx-axis [a, b, c]\ny-axis 0 --> 100\nbar [10, 50, 100]";

TEST(XYChartTextArt, VerticalBars) {
    const std::string text = render(kBars);
    const TextCells cells(text);
    ASSERT_EQ(cells.rowCount(), 22);           // no legend, no title: the plot starts on row 0
    EXPECT_EQ(cells.span(0, 0, 6), " 100┤·");  // labels end in column L
    EXPECT_EQ(cells.span(0, 19, 6), "   0┼·");
    EXPECT_EQ(cells.span(0, 20, 6), "    ┼─");
    EXPECT_EQ(cells.at(15, 20), "┬");
    EXPECT_EQ(cells.at(15, 21), "a");
    // Bars 8 wide around the category centre (15), from the 0 row up to
    // their value: 10 reaches offset 2.
    EXPECT_EQ(cells.span(10, 19, 10), "·████████·");
    EXPECT_EQ(cells.span(10, 17, 10), " ████████ ");
    EXPECT_EQ(cells.span(10, 16, 10), "          ");
    EXPECT_EQ(cells.span(51, 0, 8), "████████");
    for (std::int64_t y = 0; y < cells.rowCount(); ++y) EXPECT_FALSE(cells.row(y).ends_with(" ")) << y;
    EXPECT_FALSE(text.ends_with("\n"));

    const TextCells ascii(render(kBars, true));
    EXPECT_EQ(ascii.span(0, 0, 6), " 100+.");
    EXPECT_EQ(ascii.span(10, 19, 10), ".########.");
    EXPECT_EQ(ascii.span(0, 20, 6), "    +-");

    // Eleven categories: 6 columns each, bars 4 wide.
    const TextCells many(render("xychart-beta\ny-axis 0 --> 10\nbar [1,2,3,4,5,6,7,8,9,10,10]"));
    EXPECT_EQ(countOf(many.row(0), "█"), 8);
    EXPECT_EQ(many.at(7, 20), "┬");  // centre of the first category: 4 + 3

    // Two bar series: 8 wide, 9 apart, the first 8 columns left of the
    // centre; the legend takes row 0.
    const TextCells two(render("xychart-beta\nx-axis [a, b, c]\ny-axis 0 --> 100\nbar [100]\nbar [100]"));
    EXPECT_EQ(two.span(7, 1, 17), "████████·████████");
    EXPECT_EQ(two.at(15, 21), "┬");
}

TEST(XYChartTextArt, TitleLegendAndColours) {
    const std::string source = "xychart-beta\ntitle \"Sales\"\nx-axis [a, b]\ny-axis 0 --> 10\nbar [5, 6]\nline [2, 9]";
    const TextCells cells(render(source));
    EXPECT_NE(cells.row(0).find("Sales"), std::string::npos);
    EXPECT_NE(cells.row(1).find("█ Bar 1  ─ Line 1"), std::string::npos);
    EXPECT_EQ(cells.row(2), "");
    EXPECT_NE(cells.row(3).find("10┤"), std::string::npos);

    EXPECT_EQ(xyChartTextSeriesColors(1, std::nullopt), std::vector<std::string>{"#3b82f6"});
    AsciiTheme theme;
    theme.accent = "#ff0000";
    const auto colours = xyChartTextSeriesColors(2, theme);
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[0], "#ff0000");
    EXPECT_EQ(colours[1], xyChartSeriesColor(1, "#ff0000", std::nullopt));

    // HTML: one span per run of one colour; spaces stay outside.
    const std::string html = render(source, false, ColorMode::html, theme);
    EXPECT_NE(html.find("<span style=\"color:#ff0000\">█</span> <span"), std::string::npos);
    EXPECT_EQ(html.find("> </span>"), std::string::npos);
    EXPECT_EQ(render(source, false, ColorMode::none, theme), render(source));
}

TEST(XYChartTextArt, StepLines) {
    const TextCells rising(render("xychart-beta\nx-axis [a, b]\ny-axis 0 --> 100\nline [0, 100]"));
    // Centres 20 and 50; the step turns at column 35. Lead-in and lead-out
    // are a quarter of the gap long (7 columns).
    std::string low;
    for (int i = 0; i < 22; ++i) low += "─";
    EXPECT_EQ(rising.span(13, 19, 23), low + "╯");
    EXPECT_EQ(rising.at(12, 19), "·");
    EXPECT_EQ(rising.at(35, 10), "│");
    EXPECT_EQ(rising.span(35, 0, 23), "╭" + low);
    EXPECT_EQ(rising.at(58, 0), "·");

    const TextCells single(render("xychart-beta\nx-axis [a]\ny-axis 0 --> 10\nline [5]"));
    EXPECT_EQ(single.at(34, 9), "─");
}

// A value that is no number leaves its category empty and breaks the line;
// the other values stay at their own categories.
TEST(XYChartTextArt, GapsLeaveTheirCategoryEmpty) {
    const TextCells cells(render("xychart-beta\nx-axis [a, b, c]\ny-axis 0 --> 100\nbar [10, x, 100]"));
    auto barsIn = [&](std::int64_t from, std::int64_t to) {
        std::int64_t n = 0;
        for (std::int64_t y = 0; y < 20; ++y) n += countOf(cells.span(from, y, to - from + 1), "█");
        return n;
    };
    EXPECT_GT(barsIn(11, 18), 0);  // a, around column 15
    EXPECT_EQ(barsIn(31, 38), 0);  // b
    EXPECT_GT(barsIn(51, 58), 0);  // c, 100 reaches the top
    EXPECT_EQ(cells.span(51, 0, 8), "████████");

    // A line through a gap: a mark at each value, nothing between them.
    const TextCells line(render("xychart-beta\nx-axis [a, b, c]\ny-axis 0 --> 100\nline [50, oops, 50]"));
    const std::int64_t row = line.find("─");
    ASSERT_GE(row, 0);
    EXPECT_EQ(countOf(line.row(row), "─"), 2);
    EXPECT_EQ(line.at(15, row), "─");
    EXPECT_EQ(line.at(55, row), "─");
}

TEST(XYChartTextArt, HorizontalCharts) {
    const TextCells cells(
        render("xychart-beta horizontal\nx-axis [a, b, c, d]\ny-axis \"Score\" 0 --> 10\nbar [10, 5, 0, 2]"));
    for (std::int64_t row : {2, 7, 12, 17}) EXPECT_EQ(cells.at(1, row), std::string(1, "abcd"[row / 5])) << row;
    EXPECT_EQ(cells.at(2, 20), "┼");
    EXPECT_EQ(cells.at(3, 20), "┬");  // the tick of 0
    EXPECT_EQ(cells.at(3, 21), "0");
    std::string full;
    for (int i = 0; i < 60; ++i) full += "█";
    EXPECT_EQ(cells.span(3, 2, 60), full);
    EXPECT_EQ(cells.span(3, 12, 2), "█ ");  // a value of 0 still fills its base cell
    EXPECT_NE(cells.row(22).find("Score"), std::string::npos);

    const TextCells line(render("xychart-beta horizontal\nx-axis [a, b]\ny-axis 0 --> 10\nline [0, 10]"));
    EXPECT_EQ(line.at(3, 5), "│");
    EXPECT_EQ(line.at(3, 10), "╰");
    EXPECT_EQ(line.at(4, 10), "─");
    EXPECT_EQ(line.at(62, 10), "╮");
    EXPECT_EQ(line.at(62, 15), "│");
}

TEST(XYChartTextArt, EdgesOfTheScale) {
    // Empty categories and a missing range draw nothing.
    XYChart empty;
    empty.xAxis.categories = std::vector<std::string>{};
    empty.yAxis.range = XYRange{0, 1};
    EXPECT_EQ(renderVerticalXYChartText(empty, unicodeChartChars()), "");
    XYChart noRange;
    EXPECT_EQ(renderHorizontalXYChartText(noRange, unicodeChartChars()), "");

    // min = max: the span counts as 1.
    const TextCells flat(render("xychart-beta\nx-axis [a]\ny-axis 5 --> 5\nbar [5, 7]"));
    EXPECT_EQ(flat.span(0, 19, 3), " 5┼");

    // Values far outside the range cost nothing extra: the bar and line
    // ranges are cut to the grid before they are walked.
    for (const char* values : {"10000000000000", "-10000000000000", "1e300"}) {
        const std::string source = std::string("xychart-beta\nx-axis [a, b]\ny-axis 0 --> 100\nbar [") + values +
                                   ", 1]\nline [1, " + values + "]";
        EXPECT_FALSE(render(source).empty()) << values;
        EXPECT_FALSE(render("xychart-beta horizontal" + source.substr(12)).empty()) << values;
    }

    EXPECT_EQ(render(std::string(kBars) + "\r\n"), render(kBars));
    std::string crlf = kBars;
    for (std::size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2)) crlf.insert(at, "\r");
    EXPECT_EQ(render(crlf), render(kBars));
}

TEST(XYChartTextArt, Positions) {
    EXPECT_EQ(xyChartTextValueToOffset(20, 50, 0, 100), 10);  // 9.5 rounds away from zero
    EXPECT_EQ(xyChartTextValueToOffset(20, -50, 0, 100), -10);
    EXPECT_EQ(xyChartTextValueToOffset(20, 3, 3, 3), 0);
    EXPECT_EQ(xyChartTextValueToOffset(20, std::numeric_limits<double>::quiet_NaN(), 0, 1), 0);
    EXPECT_EQ(xyChartTextValueToOffset(20, 1e20, 0, 1), 0);
    EXPECT_EQ(xyChartTextValueToColumn(60, 7, 10, 0, 10), 66);
    EXPECT_EQ(xyChartTextBandCenter(1, 5, 20), 35);
    EXPECT_EQ(xyChartTextBandCenter(0, 0, 5), 2);
}

}  // namespace
}  // namespace dravix::ascii
