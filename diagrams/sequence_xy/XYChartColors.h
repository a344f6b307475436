// Series colours of XY charts, derived from one accent so a chart stays in
// the palette of its theme, and the colour conversions they rest on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dravix {

struct XYChartHSL {
    double hue = 0;         // degrees
    double saturation = 0;  // percent
    double lightness = 0;   // percent
    bool operator==(const XYChartHSL&) const = default;
};

struct XYChartRGB {
    std::int64_t red = 0;
    std::int64_t green = 0;
    std::int64_t blue = 0;
    bool operator==(const XYChartRGB&) const = default;
};

// The accent of a chart whose theme names none.
inline constexpr std::string_view xyChartDefaultAccent = "#3b82f6";

// The colour of the series at `index`: the accent itself for 0; later ones
// step the accent's hue and lightness, the direction depending on whether the
// background is dark. A non-hex accent counts as xyChartDefaultAccent.
std::string xyChartSeriesColor(std::int64_t index, std::string_view accent,
                               const std::optional<std::string>& background);

XYChartHSL xyChartHexToHSL(std::string_view color);
std::string xyChartHSLToHex(double hue, double saturation, double lightness);
std::string xyChartHexComponent(double part, double lightnessOffset);
bool xyChartIsValidHex(std::string_view text);
bool xyChartIsDarkColor(std::string_view color);
XYChartRGB xyChartHexToRGB(std::string_view color);
std::string xyChartClampedHexComponent(double value);
std::string xyChartMixHexColors(std::string_view first, std::string_view second, double t);

}  // namespace dravix
