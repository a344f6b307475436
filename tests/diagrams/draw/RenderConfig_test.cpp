/*
 * Checks the default numbers of a fresh configuration, the mapping from CSS weights to font
 * weights, and the label fonts that combine a size with a mapped weight. Each test builds its own
 * configuration, so changing a field in one cannot affect another.
 */
#include "diagrams/draw/RenderConfig.h"

#include <gtest/gtest.h>

namespace dravix {
namespace {

TEST(RenderConfig, DefaultsThatAreEasyToGetWrong) {
    const RenderConfig config;
    EXPECT_EQ(config.strokeWidthInnerBox, 0.75);
    EXPECT_EQ(config.textBaselineShiftEm, 0.35);
    EXPECT_EQ(config.fontWeightNodeLabel, 500);
    EXPECT_EQ(config.fontWeightEdgeLabel, 400);
    EXPECT_EQ(config.fontWeightGroupHeader, 600);
    EXPECT_EQ(config.classMemberFontWeight, 400);
    EXPECT_EQ(config.arrowHeadWidth, 8);
    EXPECT_EQ(config.arrowHeadHeight, 5);
    EXPECT_EQ(config.sequenceTabHeight, 18);
    EXPECT_EQ(config.erAttrFontSize, 11);
}

TEST(RenderConfig, CssWeightsMapOnlyOnExactHundreds) {
    // The last four rows are not hundreds from 100 to 900. They give regular: 450 is not rounded
    // to a neighbour, and -600 does not lose its sign.
    const std::pair<std::int64_t, FontWeight> cases[] = {
        {100, FontWeight::ultraLight}, {200, FontWeight::thin},   {300, FontWeight::light},
        {400, FontWeight::regular},    {500, FontWeight::medium}, {600, FontWeight::semibold},
        {700, FontWeight::bold},       {800, FontWeight::heavy},  {900, FontWeight::black},
        {450, FontWeight::regular},    {0, FontWeight::regular},  {1000, FontWeight::regular},
        {-600, FontWeight::regular},
    };
    for (const auto& [css, weight] : cases) EXPECT_EQ(RenderConfig::fontWeight(css), weight) << css;
}

TEST(RenderConfig, LabelFonts) {
    RenderConfig config;
    EXPECT_EQ(config.nodeLabelFont(), DiagramFont::system(13, FontWeight::medium));
    EXPECT_EQ(config.edgeLabelFont(), DiagramFont::system(11, FontWeight::regular));
    // A family that is not installed gives the system font at the weight.
    EXPECT_EQ(config.groupHeaderFont("No Such Family 4711"), DiagramFont::system(12, FontWeight::semibold));
    // This family comes back under its own name but at regular weight, although the header weight
    // is 600.
    EXPECT_EQ(config.groupHeaderFont("monospace"), (DiagramFont{"monospace", 12, FontWeight::regular, false}));
    // The font is built on each call, so the changed field takes effect at once.
    config.fontWeightEdgeLabel = 450;
    EXPECT_EQ(config.edgeLabelFont().weight, FontWeight::regular);
}

}  // namespace
}  // namespace dravix
