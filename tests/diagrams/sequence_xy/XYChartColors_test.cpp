/*
 * Compares the series palette and the colour conversions with fixed results. The palette cases
 * gather five derived colours at once through a helper, so a change in one shade or in their order
 * shows up. The conversion cases call the functions directly, several of them with inputs at
 * rounding and parsing edges.
 */
#include "diagrams/sequence_xy/XYChartColors.h"

#include <gtest/gtest.h>

namespace dravix {
namespace {

// Starts at 1 because series 0 returns the accent text unchanged.
std::vector<std::string> colors(std::string_view accent, std::optional<std::string> background) {
    std::vector<std::string> out;
    for (int i = 1; i <= 5; ++i) out.push_back(xyChartSeriesColor(i, accent, background));
    return out;
}

using Colors = std::vector<std::string>;

TEST(XYChartColors, SeriesColors) {
    for (const char* accent : {"red", "#ABCDEF", "var(--accent)"}) EXPECT_EQ(xyChartSeriesColor(0, accent, {}), accent);

    const Colors light{"#0d5ba5", "#5f79f2", "#0a5076", "#9592f6", "#0a5e76"};
    EXPECT_EQ(colors("#3b82f6", std::nullopt), light);
    EXPECT_EQ(colors("#3b82f6", "#ffffff"), light);
    // On a dark background series 1 and 2 trade shades, so do 3 and 4, and the fifth becomes a
    // light one.
    EXPECT_EQ(colors("#3b82f6", "#18181b"), (Colors{"#5f79f2", "#0d5ba5", "#9592f6", "#0a5076", "#ac97f7"}));
    // Neither a non-hex accent nor a non-hex background counts.
    EXPECT_EQ(colors("var(--accent, #123)", std::nullopt), light);
    EXPECT_EQ(colors("#3b82f6", "black"), light);
}

TEST(XYChartColors, Conversions) {
    EXPECT_EQ(xyChartHSLToHex(0, 100, 50), "#ff0000");
    // Half of 255 is 127.5, which rounds up to 128, hex 80.
    EXPECT_EQ(xyChartHSLToHex(120, 100, 25), "#008000");
    EXPECT_EQ(xyChartHexToHSL("#808080"), (XYChartHSL{0, 0, 100.0 * 128 / 255}));
    const XYChartHSL blue = xyChartHexToHSL("#0000ff");
    EXPECT_DOUBLE_EQ(blue.hue, 240);
    EXPECT_DOUBLE_EQ(blue.saturation, 100);
    EXPECT_EQ(xyChartHexToRGB("#0a0B0c"), (XYChartRGB{10, 11, 12}));
    EXPECT_EQ(xyChartHexToRGB("#zz10"), (XYChartRGB{0, 16, 0}));  // unreadable and missing pairs are 0
    EXPECT_EQ(xyChartHexComponent(0.5, 0), "80");
    EXPECT_EQ(xyChartClampedHexComponent(300), "ff");
    EXPECT_EQ(xyChartClampedHexComponent(-4), "00");
    EXPECT_EQ(xyChartMixHexColors("#000000", "#ffffff", 0.5), "#808080");
    EXPECT_TRUE(xyChartIsValidHex("#a1B2c3"));
    EXPECT_FALSE(xyChartIsValidHex("#a1B2c"));
    EXPECT_FALSE(xyChartIsValidHex(" #a1B2c3"));
    EXPECT_TRUE(xyChartIsDarkColor("#18181b"));
    EXPECT_FALSE(xyChartIsDarkColor("#ffffff"));
}

}  // namespace
}  // namespace dravix
