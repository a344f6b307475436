#include "diagrams/draw/SvgColorResolution.h"

#include "diagrams/model/Theme.h"

#include <gtest/gtest.h>

namespace dravix {
namespace {

std::string hex(const Color& color) {
    return *colorHexString(color);
}

TEST(SvgColorResolution, ResolvesDeclaredReferencesAndGreysTheRest) {
    // No declaration: nothing changes, not even color-mix.
    const std::string bare = R"svg(<rect fill="var(--x)" stroke="color-mix(in srgb, red 5%, blue)"/>)svg";
    EXPECT_EQ(resolveCssVariablesInSvg(bare), bare);

    const std::string svg = R"svg(<svg style="--bg:#FFFFFF;--fg: #27272A ">)svg"
                            R"svg(<rect a="var(--bg)" b="var(--nope, #123456 )" c="var(--nope)" d="var( --fg )"/>)svg";
    EXPECT_EQ(resolveCssVariablesInSvg(svg), R"svg(<svg style="--bg:#FFFFFF;--fg: #27272A ">)svg"
                                             R"svg(<rect a="#FFFFFF" b="#123456" c="#666666" d="#27272A"/>)svg");
}

TEST(SvgColorResolution, ChainsResolveAndCyclesStop) {
    std::string chain = "<style>";
    for (int i = 0; i < 12; ++i) chain += "--v" + std::to_string(i) + ": var(--v" + std::to_string(i + 1) + ");";
    chain += "--v12: #0A0B0C;</style><rect fill=\"var(--v0)\"/>";
    EXPECT_NE(resolveCssVariablesInSvg(chain).find("fill=\"#0A0B0C\""), std::string::npos);

    const std::string cycle = "<style>--a: var(--b); --b: var(--a);</style><rect fill=\"var(--a)\"/>";
    EXPECT_NE(resolveCssVariablesInSvg(cycle).find("fill=\"#666666\""), std::string::npos);

    // A value that repeats itself would double the text every pass: the
    // growth is bounded and the rest becomes grey.
    const std::string explosive = "<style>--a: var(--a) var(--a);</style><rect fill=\"var(--a)\"/>";
    const std::string resolved = resolveCssVariablesInSvg(explosive);
    EXPECT_LT(resolved.size(), std::size_t{1 << 20});
    EXPECT_EQ(resolved.find("var("), std::string::npos);
}

TEST(SvgColorResolution, FallbacksAndColorMixAreCutAtTheFirstParenthesis) {
    const std::string svg =
        "<style>--x: 1;</style><a b=\"var(--y, rgb(1,2,3))\" c=\"color-mix(in srgb, "
        "var(--z) 5%, blue)\"/>";
    // The fallback group stops at "rgb(1,2,3": the ")" after it stays; the
    // color-mix match ends at the reference's ")", leaving its tail.
    EXPECT_EQ(resolveCssVariablesInSvg(svg), "<style>--x: 1;</style><a b=\"rgb(1,2,3)\" c=\"#666666 5%, blue)\"/>");
}

TEST(SvgColorResolution, ThemeColoursGoIntoTheDerivedReferences) {
    const std::string svg =
        "<g a=\"var(--_line)\" b=\"var(--_text-sec)\" c=\"var(--_text)\" "
        "d=\"var(--_line, #000)\" e=\"var(--_arrow)\" f=\"var(--_node-fill)\" "
        "g=\"var(--_state-end-inner)\" h=\"var(--_text-faint)\"/>";
    DiagramTheme theme;
    theme.background = Color::white();
    theme.foreground = Color::black();
    const std::string mixed = applyThemeColorsToSvg(svg, theme);
    const std::string line = hex(theme.background.mix(theme.foreground, 0.5));
    EXPECT_EQ(mixed, "<g a=\"" + line + "\" b=\"" + hex(theme.background.mix(theme.foreground, 0.4)) +
                         "\" c=\"#000000\" d=\"" + line + "\" e=\"" + line + "\" f=\"" +
                         hex(theme.background.mix(theme.foreground, 0.03)) +
                         "\" g=\"#FFFFFF\" h=\"var(--_text-faint)\"/>");

    theme.line = Color{1, 0, 0, 1};
    theme.accent = Color{0, 1, 0, 1};
    theme.surface = Color{0, 0, 1, 1};
    EXPECT_EQ(applyThemeColorsToSvg("var(--_arrow) var(--_group-hdr)", theme), "#FF0000 #0000FF");
}

TEST(SvgColorResolution, BothStepsOverARealStyleBlock) {
    const std::string svg = theme::svgOpenTag({"#FFFFFF", "#27272A", {}, {}, {}, {}, {}}, false, 100, 50) + "\n" +
                            theme::svgStyleBlock("Inter", false) +
                            "\n<rect fill=\"var(--_node-fill)\" stroke=\"var(--_arrow)\" "
                            "color=\"var(--_text-faint)\"/>\n</svg>";
    const DiagramTheme theme = DiagramTheme::zincLight();
    const std::string out = resolveCssVariablesInSvg(applyThemeColorsToSvg(svg, theme));
    const std::string expected = "<rect fill=\"" + hex(theme.nodeFillColor()) + "\" stroke=\"" +
                                 hex(theme.lineColor()) + "\" color=\"#666666\"/>";
    EXPECT_NE(out.find(expected), std::string::npos) << out;
    EXPECT_EQ(out.find("var("), std::string::npos);
    EXPECT_EQ(out.find("color-mix("), std::string::npos);
}

}  // namespace
}  // namespace dravix
