// XY charts as text art. A vertical chart has its categories along the
// bottom and a plot 20 rows high; a horizontal one has them down the left
// side and a plot 60 columns wide. Every range that a value decides is cut to
// the grid before it is walked, so a huge value costs no more than a small
// one.
#include "diagrams/textart/XYChart.h"

#include "base/NumberText.h"
#include "diagrams/model/DiagramLimits.h"
#include "diagrams/model/XYChartParser.h"
#include "diagrams/sequence_xy/XYChartColors.h"
#include "diagrams/sequence_xy/XYChartTicks.h"
#include "diagrams/textart/Ansi.h"
#include "diagrams/textart/Canvas.h"
#include "diagrams/textart/KindSupport.h"
#include "diagrams/textart/MultilineUtils.h"

#include <algorithm>
#include <cmath>

namespace dravix::ascii {

namespace {

using kinds::floorDiv;

constexpr std::int64_t kPlotRows = 20;     // value axis of a vertical chart
constexpr std::int64_t kPlotColumns = 60;  // value axis of a horizontal chart
// Marks a cell without a role. It lies outside the CharRole values, so role() can tell it from a
// real one.
constexpr std::uint8_t kNoRole = 0xFF;

// Each half is rounded down on its own: width 10 and length 5 give 5 - 2 = 3. A text as wide as
// the grid or wider starts at column 0 and loses its right end.
std::int64_t centredColumn(std::int64_t width, std::int64_t length) {
    return floorDiv(length, 2) < floorDiv(width, 2) ? floorDiv(width, 2) - floorDiv(length, 2) : 0;
}

void centredText(XYChartTextGrid& grid, std::int64_t row, std::string_view text) {
    grid.text(centredColumn(grid.width(), characterCount(text)), row, text, CharRole::text);
}

// What both layouts share: the point count, the value range, ticks, labels,
// colours and the rows above the plot.
struct ChartFrame {
    std::int64_t points = 0;
    double min = 0;
    double max = 0;
    std::vector<double> ticks;
    std::vector<std::string> labels;
    // By position in chart.series, bars and lines together; it holds at least one entry even for a
    // chart without series.
    std::vector<std::string> colours;
    // A title takes two rows and a legend one. With both, the title is on row 0, the legend on row
    // 1, row 2 stays blank and the plot starts at row 3.
    std::int64_t top = 0;
};

// Gives nothing when the category list is present but empty or when the value axis has no range;
// both renderers then return an empty text.
std::optional<ChartFrame> chartFrame(const XYChart& chart, const std::optional<AsciiTheme>& theme) {
    ChartFrame frame;
    if (chart.xAxis.categories) {
        if (chart.xAxis.categories->empty()) return std::nullopt;
        // Named categories alone fix the point count, even when a series holds more or fewer
        // values.
        frame.points = static_cast<std::int64_t>(chart.xAxis.categories->size());
    } else {
        frame.points = xyChartDataPointCount(chart);
    }
    if (!chart.yAxis.range) return std::nullopt;
    frame.min = chart.yAxis.range->min;
    frame.max = chart.yAxis.range->max;
    frame.ticks = xyChartNiceTicks(frame.min, frame.max);
    frame.labels = xyChartXAxisLabels(chart, frame.points);
    frame.colours = xyChartTextSeriesColors(static_cast<std::int64_t>(chart.series.size()), theme);
    frame.top = (chart.title ? 2 : 0) + (chart.series.size() > 1 ? 1 : 0);
    return frame;
}

void drawTitleAndLegend(XYChartTextGrid& grid, const XYChart& chart, const ChartChars& chars, const ChartFrame& frame) {
    if (chart.title) centredText(grid, 0, *chart.title);
    if (chart.series.size() > 1)
        drawXYChartTextLegend(grid, chart, chart.title.has_value(), grid.width(), chars, frame.colours);
}

// A missing label becomes an empty text, which draws nothing, so callers need no check of their
// own.
std::string labelAt(const std::vector<std::string>& labels, std::int64_t i) {
    return i >= 0 && static_cast<std::size_t>(i) < labels.size() ? labels[static_cast<std::size_t>(i)] : std::string();
}

std::int64_t barSeriesCount(const XYChart& chart) {
    return std::count_if(chart.series.begin(), chart.series.end(),
                         [](const XYChartSeries& s) { return s.type == XYSeriesType::bar; });
}

}  // namespace

// The values are given by position and must follow the member order of ChartChars; the ASCII set
// below uses the same order.
const ChartChars& unicodeChartChars() {
    static const ChartChars chars{"─", "│", "┼", "┤", "┬", "█", "·", "╭", "╮", "╰", "╯"};
    return chars;
}

// The origin, both ticks and all four corners are the same plus sign here, so code must not
// recognise a part of the chart by its character.
const ChartChars& asciiChartChars() {
    static const ChartChars chars{"-", "|", "+", "+", "+", "#", ".", "+", "+", "+", "+"};
    return chars;
}

// Negative sizes become zero before the cell count is computed. The three arrays hold one entry
// per cell, and code 0 in the character and colour arrays is also what the readers use for places
// outside the grid.
XYChartTextGrid::XYChartTextGrid(std::int64_t width, std::int64_t height)
    : width_(std::max<std::int64_t>(width, 0)),
      height_(std::max<std::int64_t>(height, 0)),
      characters_(static_cast<std::size_t>(width_ * height_), 0),
      roles_(static_cast<std::size_t>(width_ * height_), kNoRole),
      colours_(static_cast<std::size_t>(width_ * height_), 0) {}

void XYChartTextGrid::put(std::int64_t x, std::int64_t y, std::string_view character, CharRole role,
                          const std::optional<std::string>& colour) {
    // Drawing outside the grid is silently dropped, which lets callers place shapes that stick
    // out. Inside it, a later call replaces character, role and colour together, so the order of
    // drawing decides what stays visible.
    if (!contains(x, y)) return;
    // Each distinct character is stored once and cells keep only its code, so a large grid does
    // not hold a string per cell.
    auto glyph = glyphCodes_.find(character);
    if (glyph == glyphCodes_.end()) {
        glyph = glyphCodes_.emplace(std::string(character), static_cast<std::uint32_t>(glyphs_.size())).first;
        glyphs_.emplace_back(character);
    }
    characters_[at(x, y)] = glyph->second;
    roles_[at(x, y)] = static_cast<std::uint8_t>(role);
    // Code 0 means no colour, so writing without one also clears the colour the cell had before.
    std::size_t code = 0;
    if (colour) {
        // Runs of cells share a colour: try the last one first.
        code =
            lastColour_ < palette_.size() && palette_[lastColour_] == colour
                ? lastColour_
                : static_cast<std::size_t>(std::find(palette_.begin() + 1, palette_.end(), colour) - palette_.begin());
        // The search skips entry 0 and ends at the palette's size when the colour is new; that
        // size is then the index of the entry appended here.
        if (code == palette_.size()) palette_.push_back(colour);
        lastColour_ = code;
    }
    // Cells hold 16-bit codes. Codes above 65535 are cut to that value instead of wrapping round
    // to an unrelated low code.
    colours_[at(x, y)] = static_cast<std::uint16_t>(std::min<std::size_t>(code, 0xFFFF));
}

// Places one user-perceived character per cell. A negative start is allowed: the characters left
// of the grid are dropped by put, and the rest keep their columns.
void XYChartTextGrid::text(std::int64_t x, std::int64_t y, std::string_view text, CharRole role) {
    if (y < 0 || y >= height_) return;
    const auto characters = lineCharacters(text);
    for (std::size_t k = 0; k < characters.size(); ++k) {
        const std::int64_t col = x + static_cast<std::int64_t>(k);
        if (col >= width_) break;
        put(col, y, characters[k], role);
    }
}

const std::string& XYChartTextGrid::character(std::int64_t x, std::int64_t y) const {
    return glyphs_[contains(x, y) ? characters_[at(x, y)] : 0];
}

std::optional<CharRole> XYChartTextGrid::role(std::int64_t x, std::int64_t y) const {
    if (!contains(x, y) || roles_[at(x, y)] == kNoRole) return std::nullopt;
    return static_cast<CharRole>(roles_[at(x, y)]);
}

const std::optional<std::string>& XYChartTextGrid::colour(std::int64_t x, std::int64_t y) const {
    return palette_[contains(x, y) ? colours_[at(x, y)] : 0];
}

// Maps min to 0 and max to size - 1, rounding to the nearest cell: for size 20 and a range of 0 to
// 100, 50 gives 19 * 0.5 = 9.5, hence 10. The result is not cut to the axis: 200 gives 38, so
// callers must do their own clipping.
std::int64_t xyChartTextValueToOffset(std::int64_t size, double value, double min, double max) {
    // Clamped as the value axis is (and as the layout clamps), so a value
    // beyond the largest axis sits at the axis's end.
    value = std::clamp(value, -kXYChartAxisLimit, kXYChartAxisLimit);
    // An axis whose ends are equal gets a span of 1, which avoids dividing by zero and puts that
    // value at offset 0.
    const double span = max == min ? 1.0 : max - min;
    const double scaled = static_cast<double>(size - 1) * ((value - min) / span);
    // Converting a NaN, an infinity or a number too large for the integer type would be undefined,
    // so such results become offset 0.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 1e15) return 0;
    return static_cast<std::int64_t>(std::round(scaled));
}

std::int64_t xyChartTextValueToColumn(std::int64_t size, std::int64_t origin, double value, double min, double max) {
    return origin + xyChartTextValueToOffset(size, value, min, max);
}

// With start 5 and band 12 the centres are 11, 23, 35. They stay exactly one band apart for odd
// bands too, since rounding takes off the same half each time.
std::int64_t xyChartTextBandCenter(std::int64_t index, std::int64_t start, std::int64_t band) {
    return start + floorDiv((2 * index + 1) * band, 2);
}

// With one series or none the result is the accent alone. The list is therefore never empty, and
// the renderers rely on that when they clamp a series index to its last entry.
std::vector<std::string> xyChartTextSeriesColors(std::int64_t count, const std::optional<AsciiTheme>& theme) {
    const std::string accent = theme && theme->accent ? *theme->accent : std::string(xyChartDefaultAccent);
    if (count <= 1) return {accent};
    std::vector<std::string> colours;
    for (std::int64_t i = 0; i < count; ++i)
        colours.push_back(xyChartSeriesColor(i, accent, theme ? theme->bg : std::nullopt));
    return colours;
}

void drawXYChartTextLegend(XYChartTextGrid& grid, const XYChart& chart, bool hasTitle, std::int64_t width,
                           const ChartChars& chars, const std::vector<std::string>& seriesColors) {
    struct LItem {
        std::string symbol;
        std::string label;
        std::size_t globalIdx = 0;
    };
    std::vector<LItem> items;
    std::int64_t bars = 0;
    std::int64_t lines = 0;
    for (std::size_t i = 0; i < chart.series.size(); ++i) {
        if (chart.series[i].type == XYSeriesType::line)
            items.push_back({chars.hLine, "Line " + base::formatInteger(++lines), i});
        else
            items.push_back({chars.bar, "Bar " + base::formatInteger(++bars), i});
    }
    std::int64_t total = 0;
    for (const auto& item : items) total += characterCount(item.label) + 2;
    if (!items.empty()) total += 2 * (static_cast<std::int64_t>(items.size()) - 1);
    const std::int64_t row = hasTitle ? 1 : 0;
    std::int64_t j = centredColumn(width, total);
    for (const auto& item : items) {
        std::optional<std::string> colour;
        if (item.globalIdx < seriesColors.size()) colour = seriesColors[item.globalIdx];
        grid.put(j, row, item.symbol, CharRole::arrow, colour);
        grid.text(j + 2, row, item.label, CharRole::text);
        // Must advance by the same widths as were summed above, or the legend would no longer be
        // centred.
        j += 2 + characterCount(item.label) + 2;
    }
}

void drawVerticalXYChartTextLine(XYChartTextGrid& grid, const std::vector<std::optional<double>>& values,
                                 const XYPointPosition& columnOf, const XYValuePosition& offsetOf, std::int64_t plotTop,
                                 std::int64_t plotLeft, std::int64_t extent, const ChartChars& chars,
                                 const std::string& colour) {
    const std::int64_t plotRight = plotLeft + extent - 1;
    // Offsets grow upwards while rows grow downwards: offset 0 is the plot's lowest row, plotTop +
    // 19.
    auto rowOf = [&](std::int64_t z) { return plotTop + kPlotRows - 1 - z; };
    // Cuts only the columns to the plot; rows outside the grid are left for grid.put to drop.
    auto put = [&](std::int64_t x, std::int64_t y, const std::string& c) {
        if (x < plotLeft || x > plotRight) return;
        grid.put(x, y, c, CharRole::arrow, colour);
    };
    // Both ends are included, and a range whose start lies after its end draws nothing. The
    // segments below count on that when points are too close for a flat part.
    auto across = [&](std::int64_t y, std::int64_t x0, std::int64_t x1) {
        if (y < 0 || y >= grid.height()) return;
        for (std::int64_t x = std::max(x0, plotLeft); x <= std::min(x1, plotRight); ++x) put(x, y, chars.hLine);
    };
    if (values.empty()) return;
    // A value with a gap or an end of the series on both sides belongs to no segment, so without
    // this mark it would not appear at all.
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (values[k] && (k == 0 || !values[k - 1]) && (k + 1 == values.size() || !values[k + 1]))
            put(columnOf(static_cast<std::int64_t>(k)), rowOf(offsetOf(*values[k])), chars.hLine);
    }
    for (std::size_t k = 0; k + 1 < values.size(); ++k) {
        // A gap breaks the line; the values on its two sides are not joined.
        if (!values[k] || !values[k + 1]) continue;
        const std::int64_t x0 = columnOf(static_cast<std::int64_t>(k));
        const std::int64_t x1 = columnOf(static_cast<std::int64_t>(k + 1));
        const std::int64_t z0 = offsetOf(*values[k]);
        const std::int64_t z1 = offsetOf(*values[k + 1]);
        if (z0 == z1) {
            across(rowOf(z0), x0, x1);
        } else {
            // The level changes in one column halfway between the points. For x0 = 10 and x1 = 22
            // it is column 16: flat over 10 to 15 on the old row, a corner at each end of the
            // vertical, then flat over 17 to 22 on the new row.
            const std::int64_t mid = floorDiv(x0 + x1 + 1, 2);
            across(rowOf(z0), x0, mid - 1);
            // A rising line comes from the left and turns up here, then turns right at the upper
            // corner; a falling one turns down here and right at the lower corner.
            put(mid, rowOf(z0), z0 < z1 ? chars.cornerBR : chars.cornerTR);
            // Starts and stops one row inside the two corners so that they are not overwritten,
            // and is cut to the grid before the walk.
            const std::int64_t lo = std::max<std::int64_t>(std::min(rowOf(z0), rowOf(z1)) + 1, 0);
            const std::int64_t hi = std::min(std::max(rowOf(z0), rowOf(z1)) - 1, grid.height() - 1);
            for (std::int64_t y = lo; y <= hi; ++y) put(mid, y, chars.vLine);
            put(mid, rowOf(z1), z0 < z1 ? chars.cornerTL : chars.cornerBL);
            across(rowOf(z1), mid + 1, x1);
        }
        // The line runs on past its outermost points by a quarter of their distance, 3 columns for
        // points 12 apart. Only the first and the last pair do this, so a series that begins or
        // ends with a gap has no such tail on that side.
        const std::int64_t q = floorDiv(x1 - x0, 4);
        if (k == 0) across(rowOf(z0), std::max(plotLeft, x0 - q), x0 - 1);
        if (k + 2 == values.size()) across(rowOf(z1), x1 + 1, std::min(x1 + q, plotRight));
    }
}

// The vertical drawing turned on its side: the line runs down through the categories and changes
// column between them. Unlike the vertical one, it adds no tails beyond the first and last point.
void drawHorizontalXYChartTextLine(XYChartTextGrid& grid, const std::vector<std::optional<double>>& values,
                                   const XYPointPosition& rowOf, const XYValuePosition& columnOf, std::int64_t plotTop,
                                   std::int64_t plotLeft, std::int64_t extent, const ChartChars& chars,
                                   const std::string& colour) {
    const std::int64_t plotBottom = plotTop + extent - 1;
    const std::int64_t plotRight = plotLeft + kPlotColumns - 1;
    auto put = [&](std::int64_t x, std::int64_t y, const std::string& c) {
        if (y < plotTop || y > plotBottom || x < plotLeft || x > plotRight) return;
        grid.put(x, y, c, CharRole::arrow, colour);
    };
    auto down = [&](std::int64_t x, std::int64_t y0, std::int64_t y1) {
        if (x < plotLeft || x > plotRight) return;
        for (std::int64_t y = std::max(y0, plotTop); y <= std::min(y1, plotBottom); ++y) put(x, y, chars.vLine);
    };
    if (values.empty()) return;
    // As in the vertical chart, a value without neighbours needs a mark of its own, here a
    // vertical stroke along the direction of travel.
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (values[k] && (k == 0 || !values[k - 1]) && (k + 1 == values.size() || !values[k + 1]))
            put(columnOf(*values[k]), rowOf(static_cast<std::int64_t>(k)), chars.vLine);
    }
    for (std::size_t k = 0; k + 1 < values.size(); ++k) {
        if (!values[k] || !values[k + 1]) continue;
        const std::int64_t r0 = rowOf(static_cast<std::int64_t>(k));
        const std::int64_t r1 = rowOf(static_cast<std::int64_t>(k + 1));
        const std::int64_t c0 = columnOf(*values[k]);
        const std::int64_t c1 = columnOf(*values[k + 1]);
        if (c0 == c1) {
            down(c0, r0, r1);
            continue;
        }
        // Rows 1 and 3 give mid = 2: one stroke down on row 1, the sideways move on row 2 and one
        // stroke on row 3.
        const std::int64_t mid = floorDiv(r0 + r1 + 1, 2);
        down(c0, r0, mid - 1);
        // Moving right, the line turns right here and down again at c1; moving left, both corners
        // are mirrored.
        put(c0, mid, c0 < c1 ? chars.cornerBL : chars.cornerBR);
        // Outside the plot put would reject each cell anyway, so the walk is skipped as a whole.
        if (mid >= plotTop && mid <= plotBottom) {
            for (std::int64_t x = std::max(std::min(c0, c1) + 1, plotLeft);
                 x <= std::min(std::max(c0, c1) - 1, plotRight); ++x)
                put(x, mid, chars.hLine);
        }
        put(c1, mid, c0 < c1 ? chars.cornerTR : chars.cornerTL);
        down(c1, mid + 1, r1);
    }
}

std::string renderVerticalXYChartText(const XYChart& chart, const ChartChars& chars, std::optional<ColorMode> colorMode,
                                      const std::optional<AsciiTheme>& theme) {
    const auto frame = chartFrame(chart, theme);
    if (!frame) return {};
    const std::int64_t n = frame->points;
    const std::int64_t T = frame->top;
    const std::vector<std::string> tickLabels = xyChartTickTexts(frame->ticks);
    std::int64_t L = 0;
    for (const std::string& label : tickLabels) L = std::max(L, characterCount(label));
    // A category gets at least 6 columns and the plot aims at 60: 5 points get 12 each, 20 points
    // get 6 each. The division rounds down, so 7 points get 8 each and a plot of 56.
    const std::int64_t cw = std::max<std::int64_t>(60, 6 * n) / n;
    const std::int64_t PW = n * cw;
    // From left to right: a spare column, the tick labels up to column L, the axis at A, the plot
    // from P0 and two spare columns.
    const std::int64_t A = L + 1;
    const std::int64_t P0 = L + 2;
    const std::int64_t W = PW + L + 4;
    // The plot's 20 rows, the axis row and the category labels make 22; an axis title adds one
    // more.
    const std::int64_t H = T + 22 + (chart.xAxis.title ? 1 : 0);
    // Comes before the grid is built, because the grid allocates its cells at once.
    limits::checkOutputCells(W, H);
    XYChartTextGrid grid(W, H);
    drawTitleAndLegend(grid, chart, chars, *frame);

    // Can give offsets outside 0 to 19 for values beyond the range, hence the checks wherever it
    // is used.
    auto z = [&](double v) { return xyChartTextValueToOffset(kPlotRows, v, frame->min, frame->max); };
    for (std::int64_t y = T; y <= T + 19; ++y) grid.put(A, y, chars.vLine, CharRole::border);
    grid.put(A, T + 20, chars.origin, CharRole::border);
    for (std::size_t i = 0; i < frame->ticks.size(); ++i) {
        const std::int64_t offset = z(frame->ticks[i]);
        if (offset < 0 || offset > 19) continue;
        const std::int64_t row = T + 19 - offset;
        // The tick on the lowest plot row takes the origin character, like the axis corner one row
        // below it. Labels are right-aligned and end just before the axis.
        grid.put(A, row, offset == 0 ? chars.origin : chars.yTick, CharRole::border);
        grid.text(std::max<std::int64_t>(0, L + 1 - characterCount(tickLabels[i])), row, tickLabels[i], CharRole::text);
    }
    for (std::int64_t x = P0; x <= P0 + PW - 1; ++x) grid.put(x, T + 20, chars.hLine, CharRole::border);
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t c = xyChartTextBandCenter(i, P0, cw);
        grid.put(c, T + 20, chars.xTick, CharRole::border);
        const std::string label = labelAt(frame->labels, i);
        // Centred under its tick mark. A label wider than its band runs into the next one, and
        // where they overlap the later label wins.
        grid.text(std::max<std::int64_t>(0, c - floorDiv(characterCount(label), 2)), T + 21, label, CharRole::text);
    }
    if (chart.xAxis.title) centredText(grid, T + 22, *chart.xAxis.title);
    for (double tick : frame->ticks) {
        const std::int64_t offset = z(tick);
        if (offset < 0 || offset > 19) continue;
        // Fills blank cells only, so axis and text stay intact. Bars and lines come later and draw
        // over the dots.
        for (std::int64_t x = P0; x <= P0 + PW - 1; ++x)
            if (grid.character(x, T + 19 - offset) == " ") grid.put(x, T + 19 - offset, chars.grid, CharRole::line);
    }

    const std::int64_t K = barSeriesCount(chart);
    if (K > 0) {
        // Leaves two columns of the band free and shares the rest, with bars 1 to 8 wide. For a
        // band of 12 and two bar series: 10 / 2 = 5 wide, step 6, half 5, so the bars start 5 left
        // and 1 right of the band's centre.
        const std::int64_t bw = cw < 3 ? 1 : std::max<std::int64_t>(1, std::min<std::int64_t>(8, (cw - 2) / K));
        const std::int64_t step = bw + 1;
        const std::int64_t half = floorDiv(K * step - 1, 2);
        // Bars start from zero, or from the axis minimum when that is above zero. Both ends are
        // drawn, so a value equal to the base still shows one row.
        const std::int64_t base = z(std::max(0.0, frame->min));
        // Offsets whose rows lie inside the grid.
        const std::int64_t lowest = T + 19 - (H - 1);
        const std::int64_t highest = T + 19;
        std::int64_t b = 0;
        for (std::size_t s = 0; s < chart.series.size(); ++s) {
            if (chart.series[s].type != XYSeriesType::bar) continue;
            // The colour goes by the position among all series, as in the legend, while b counts
            // bar series only and picks the slot within the band.
            const auto& colour = frame->colours[std::min(s, frame->colours.size() - 1)];
            const auto& data = chart.series[s].data;
            for (std::size_t j = 0; j < data.size(); ++j) {
                const std::int64_t x0 = xyChartTextBandCenter(static_cast<std::int64_t>(j), P0, cw) - half + b * step;
                if (x0 >= W) break;      // later bars lie further right
                if (!data[j]) continue;  // a gap
                const std::int64_t value = z(*data[j]);
                const std::int64_t from = std::max(std::min(base, value), lowest);
                const std::int64_t to = std::min(std::max(base, value), highest);
                for (std::int64_t offset = from; offset <= to; ++offset)
                    for (std::int64_t x = std::max<std::int64_t>(x0, 0); x <= std::min(x0 + bw - 1, W - 1); ++x)
                        grid.put(x, T + 19 - offset, chars.bar, CharRole::arrow, colour);
            }
            ++b;
        }
    }
    // Lines are drawn after all bars so that they stay visible on top of them.
    for (std::size_t s = 0; s < chart.series.size(); ++s) {
        if (chart.series[s].type != XYSeriesType::line || chart.series[s].data.empty()) continue;
        drawVerticalXYChartTextLine(
            grid, chart.series[s].data, [&](std::int64_t i) { return xyChartTextBandCenter(i, P0, cw); }, z, T, P0, PW,
            chars, frame->colours[std::min(s, frame->colours.size() - 1)]);
    }
    return xyChartTextGridToString(grid, colorMode, theme);
}

std::string renderHorizontalXYChartText(const XYChart& chart, const ChartChars& chars,
                                        std::optional<ColorMode> colorMode, const std::optional<AsciiTheme>& theme) {
    const auto frame = chartFrame(chart, theme);
    if (!frame) return {};
    const std::int64_t n = frame->points;
    const std::int64_t T = frame->top;
    std::int64_t L = 0;
    for (const auto& label : frame->labels) L = std::max(L, characterCount(label));
    // Up to 10 categories share 20 rows, rounded down: 4 get 5 rows each, 3 get 6 each and a plot
    // of 18. With more than 10, each gets 2 rows and the chart grows.
    const std::int64_t bh = n <= 10 ? 20 / n : 2;
    const std::int64_t PH = n * bh;
    const std::int64_t A = L + 1;
    // A spare column, L label columns, the axis, 60 plot columns and two spare columns.
    const std::int64_t W = L + 64;
    // Below the plot come the axis row and the tick labels, then the value axis title if there is
    // one.
    const std::int64_t H = T + PH + 2 + (chart.yAxis.title ? 1 : 0);
    limits::checkOutputCells(W, H);
    XYChartTextGrid grid(W, H);
    drawTitleAndLegend(grid, chart, chars, *frame);

    auto column = [&](double v) { return xyChartTextValueToColumn(kPlotColumns, A + 1, v, frame->min, frame->max); };
    auto row = [&](std::int64_t i) { return xyChartTextBandCenter(i, T, bh); };
    for (std::int64_t y = T; y <= T + PH - 1; ++y) grid.put(A, y, chars.vLine, CharRole::border);
    grid.put(A, T + PH, chars.origin, CharRole::border);
    for (std::int64_t i = 0; i < n; ++i) {
        const std::string label = labelAt(frame->labels, i);
        grid.text(std::max<std::int64_t>(0, A - characterCount(label)), row(i), label, CharRole::text);
    }
    for (std::int64_t x = A + 1; x <= A + kPlotColumns; ++x) grid.put(x, T + PH, chars.hLine, CharRole::border);
    const std::vector<std::string> tickLabels = xyChartTickTexts(frame->ticks);
    for (std::size_t t = 0; t < frame->ticks.size(); ++t) {
        const std::int64_t c = column(frame->ticks[t]);
        // Ticks that fall outside the plot's 60 columns get neither a mark nor a label, and below
        // no grid line.
        if (c < A + 1 || c > A + kPlotColumns) continue;
        grid.put(c, T + PH, chars.xTick, CharRole::border);
        const std::string& label = tickLabels[t];
        // Centred on its mark; the start may lie left of the grid, in which case text drops the
        // part that sticks out.
        grid.text(c - floorDiv(characterCount(label), 2), T + PH + 1, label, CharRole::text);
    }
    if (chart.yAxis.title) centredText(grid, H - 1, *chart.yAxis.title);
    for (double tick : frame->ticks) {
        const std::int64_t c = column(tick);
        if (c < A + 1 || c > A + kPlotColumns) continue;
        for (std::int64_t y = T; y <= T + PH - 1; ++y)
            if (grid.character(c, y) == " ") grid.put(c, y, chars.grid, CharRole::line);
    }

    const std::int64_t K = barSeriesCount(chart);
    // Bars are one row high and two rows apart, so K of them span 2K - 1 rows: three series lie at
    // -2, 0 and +2 around the category's centre row.
    const std::int64_t half = K - 1;
    const std::int64_t base = column(std::max(0.0, frame->min));
    std::int64_t b = 0;
    for (std::size_t s = 0; s < chart.series.size(); ++s) {
        if (chart.series[s].type != XYSeriesType::bar) continue;
        const auto& colour = frame->colours[std::min(s, frame->colours.size() - 1)];
        const auto& data = chart.series[s].data;
        for (std::size_t j = 0; j < data.size(); ++j) {
            const std::int64_t y = row(static_cast<std::int64_t>(j)) - half + 2 * b;
            if (y >= H) break;       // later bars lie further down
            if (!data[j]) continue;  // a gap
            const std::int64_t value = column(*data[j]);
            // Cut to the grid's columns before the walk; both ends count, so a bar is at least one
            // cell long when its base is in the grid.
            const std::int64_t from = std::max<std::int64_t>(std::min(base, value), 0);
            const std::int64_t to = std::min(std::max(base, value), W - 1);
            for (std::int64_t x = from; x <= to; ++x) grid.put(x, y, chars.bar, CharRole::arrow, colour);
        }
        ++b;
    }
    for (std::size_t s = 0; s < chart.series.size(); ++s) {
        if (chart.series[s].type != XYSeriesType::line || chart.series[s].data.empty()) continue;
        drawHorizontalXYChartTextLine(grid, chart.series[s].data, row, column, T, A + 1, PH, chars,
                                      frame->colours[std::min(s, frame->colours.size() - 1)]);
    }
    return xyChartTextGridToString(grid, colorMode, theme);
}

std::string renderXYChartAscii(std::string_view source, const AsciiConfig& config, std::optional<ColorMode> colorMode,
                               const std::optional<AsciiTheme>& theme) {
    XYChart chart = parseXYChart(kinds::significantLines(source, kinds::LineBreaks::lineFeedSpacesOnly));
    // The parsed chart is checked before its texts are rewritten and before any layout depends on
    // its size.
    limits::check(chart);
    // Chart texts are one line each.
    for (std::optional<std::string>* text : {&chart.title, &chart.xAxis.title, &chart.yAxis.title})
        if (*text) **text = singleLineLabelText(**text);
    // Must precede the layout, which measures these labels and gives each a single row.
    if (chart.xAxis.categories)
        for (auto& category : *chart.xAxis.categories) category = singleLineLabelText(category);
    const ChartChars& chars = config.useAscii ? asciiChartChars() : unicodeChartChars();
    return chart.horizontal ? renderHorizontalXYChartText(chart, chars, colorMode, theme)
                            : renderVerticalXYChartText(chart, chars, colorMode, theme);
}

std::string xyChartTextGridToString(const XYChartTextGrid& grid, std::optional<ColorMode> colorMode,
                                    const std::optional<AsciiTheme>& theme) {
    if (grid.width() == 0) return {};
    std::vector<std::string> rows;
    std::vector<std::string> characters;
    std::vector<std::optional<CharRole>> roles;
    std::vector<std::optional<std::string>> colours;
    for (std::int64_t y = 0; y < grid.height(); ++y) {
        // Blanks at the right end are left out, so rows have different lengths; a row of blanks
        // alone becomes an empty text.
        std::int64_t end = grid.width();
        while (end > 0 && grid.character(end - 1, y) == " ") --end;
        characters.clear();
        roles.clear();
        colours.clear();
        shownRow(
            static_cast<std::size_t>(end),
            [&](std::size_t x) -> const std::string& { return grid.character(static_cast<std::int64_t>(x), y); },
            [&](std::size_t x, const std::string& shown) {
                const auto column = static_cast<std::int64_t>(x);
                characters.push_back(shown);
                // A blank carries neither role nor colour. The three lists are filled together and
                // stay equally long, as the colouring pairs them by index.
                roles.push_back(shown == " " ? std::nullopt : grid.role(column, y));
                colours.push_back(shown == " " ? std::nullopt : grid.colour(column, y));
            });
        rows.push_back(end == 0 ? std::string() : colorizeXYChartTextRow(characters, roles, colours, theme, colorMode));
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    std::string out;
    // Rows are joined with line feeds and none follows the last; empty rows above or within the
    // chart are kept.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) out += '\n';
        out += rows[i];
    }
    return out;
}

std::string colorizeXYChartTextRow(const std::vector<std::string>& characters,
                                   const std::vector<std::optional<CharRole>>& roles,
                                   const std::vector<std::optional<std::string>>& colours,
                                   const std::optional<AsciiTheme>& theme, std::optional<ColorMode> colorMode) {
    std::string out;
    // A missing mode counts as none: the characters are joined as they are and roles, colours and
    // theme are not used.
    const ColorMode mode = colorMode.value_or(ColorMode::none);
    if (mode == ColorMode::none) {
        for (const auto& c : characters) out += c;
        return out;
    }
    const AsciiTheme& palette = theme ? *theme : ansi::DEFAULT_ASCII_THEME();
    std::string run;
    std::optional<std::string> runColour;
    // Neighbouring characters of one colour are collected and coloured in a single call, which
    // keeps the markup short. A run without a colour is added plain.
    auto flush = [&] {
        if (run.empty()) return;
        out += runColour ? colorizeText(run, *runColour, mode) : run;
        run.clear();
    };
    for (std::size_t i = 0; i < characters.size(); ++i) {
        // Blanks end the run and are written without colour, so equal colours on both sides of a
        // blank make two runs.
        if (characters[i] == " ") {
            flush();
            out += ' ';
            runColour.reset();
            continue;
        }
        // The cell's own colour, set for series marks, comes before the theme's colour for its
        // role; with neither, the character stays plain.
        std::optional<std::string> colour = i < colours.size() ? colours[i] : std::nullopt;
        if (!colour && i < roles.size() && roles[i]) colour = roleColor(*roles[i], palette);
        if (colour != runColour) {
            // The finished run must go out before runColour changes, since flush colours it with
            // the value held there.
            flush();
            runColour = colour;
        }
        run += characters[i];
    }
    // The last run has no blank or colour change after it and would be lost without this call.
    flush();
    return out;
}

}  // namespace dravix::ascii
