// XY charts as text art: a bar and step-line chart on a character grid of
// its own, with title, legend, axes, ticks, labels and grid dots, coloured by
// role and by series.
#pragma once

#include "diagrams/model/XYChart.h"
#include "diagrams/textart/Types.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dravix::ascii {

// The eleven characters that draw a chart.
struct ChartChars {
    std::string hLine, vLine, origin, yTick, xTick, bar, grid, cornerTL, cornerTR, cornerBL, cornerBR;
    bool operator==(const ChartChars&) const = default;
};

const ChartChars& unicodeChartChars();
const ChartChars& asciiChartChars();

// Characters, roles and cell colours of a chart, row by row. A cell colour
// overrides the colour of the cell's role. Writes outside the grid are
// dropped.
class XYChartTextGrid {
public:
    XYChartTextGrid(std::int64_t width, std::int64_t height);
    std::int64_t width() const { return width_; }
    std::int64_t height() const { return height_; }
    bool contains(std::int64_t x, std::int64_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    void put(std::int64_t x, std::int64_t y, std::string_view character, CharRole role,
             const std::optional<std::string>& colour = std::nullopt);
    // Writes a text from column x, one character per cell.
    void text(std::int64_t x, std::int64_t y, std::string_view text, CharRole role);
    const std::string& character(std::int64_t x, std::int64_t y) const;
    std::optional<CharRole> role(std::int64_t x, std::int64_t y) const;
    const std::optional<std::string>& colour(std::int64_t x, std::int64_t y) const;

private:
    std::size_t at(std::int64_t x, std::int64_t y) const { return static_cast<std::size_t>(y * width_ + x); }
    std::int64_t width_;
    std::int64_t height_;
    // A chart with many points has many cells, so every cell holds small
    // codes: its character as a position in the table of characters used
    // (entry 0 the space), its role, and its colour as a position in the
    // palette (entry 0 "no colour").
    std::vector<std::uint32_t> characters_;
    std::vector<std::uint8_t> roles_;  // kNoRole or a CharRole
    std::vector<std::uint16_t> colours_;
    std::vector<std::string> glyphs_{" "};
    std::map<std::string, std::uint32_t, std::less<>> glyphCodes_{{" ", 0}};
    std::vector<std::optional<std::string>> palette_{std::nullopt};
    std::size_t lastColour_ = 0;
};

// Never fails: a chart that cannot be drawn gives the empty text. Of the
// configuration only useAscii is read; the theme's accent and bg choose the
// series colours.
std::string renderXYChartAscii(std::string_view source, const AsciiConfig& config,
                               std::optional<ColorMode> colorMode = std::nullopt,
                               const std::optional<AsciiTheme>& theme = std::nullopt);
std::string renderVerticalXYChartText(const XYChart& chart, const ChartChars& chars,
                                      std::optional<ColorMode> colorMode = std::nullopt,
                                      const std::optional<AsciiTheme>& theme = std::nullopt);
std::string renderHorizontalXYChartText(const XYChart& chart, const ChartChars& chars,
                                        std::optional<ColorMode> colorMode = std::nullopt,
                                        const std::optional<AsciiTheme>& theme = std::nullopt);

std::vector<std::string> xyChartTextSeriesColors(std::int64_t count, const std::optional<AsciiTheme>& theme);
void drawXYChartTextLegend(XYChartTextGrid& grid, const XYChart& chart, bool hasTitle, std::int64_t width,
                           const ChartChars& chars, const std::vector<std::string>& seriesColors);

// Where a point sits along the category axis, and a value along the value
// axis.
using XYPointPosition = std::function<std::int64_t(std::int64_t)>;
using XYValuePosition = std::function<std::int64_t(double)>;

// A vertical chart's step line: plot rows plotTop .. plotTop + 19 (value
// offset z on row plotTop + 19 - z), columns plotLeft .. plotLeft + extent - 1.
// A gap (no value) breaks the line; a value between two gaps is one mark.
void drawVerticalXYChartTextLine(XYChartTextGrid& grid, const std::vector<std::optional<double>>& values,
                                 const XYPointPosition& columnOf, const XYValuePosition& offsetOf, std::int64_t plotTop,
                                 std::int64_t plotLeft, std::int64_t extent, const ChartChars& chars,
                                 const std::string& colour);
// A horizontal chart's step line: plot rows plotTop .. plotTop + extent - 1,
// columns plotLeft .. plotLeft + 59. Gaps as in the vertical line.
void drawHorizontalXYChartTextLine(XYChartTextGrid& grid, const std::vector<std::optional<double>>& values,
                                   const XYPointPosition& rowOf, const XYValuePosition& columnOf, std::int64_t plotTop,
                                   std::int64_t plotLeft, std::int64_t extent, const ChartChars& chars,
                                   const std::string& colour);

// Rows without trailing spaces, trailing empty rows dropped, joined by line
// feeds.
std::string xyChartTextGridToString(const XYChartTextGrid& grid, std::optional<ColorMode> colorMode,
                                    const std::optional<AsciiTheme>& theme);
std::string colorizeXYChartTextRow(const std::vector<std::string>& characters,
                                   const std::vector<std::optional<CharRole>>& roles,
                                   const std::vector<std::optional<std::string>>& colours,
                                   const std::optional<AsciiTheme>& theme, std::optional<ColorMode> colorMode);

// Positions: a value's offset along an axis of `size` cells (0 when it
// cannot be placed), its column from `origin`, and the centre of band i.
std::int64_t xyChartTextValueToOffset(std::int64_t size, double value, double min, double max);
std::int64_t xyChartTextValueToColumn(std::int64_t size, std::int64_t origin, double value, double min, double max);
std::int64_t xyChartTextBandCenter(std::int64_t index, std::int64_t start, std::int64_t band);

}  // namespace dravix::ascii
