/*
 * Turns CSS colour references inside SVG text into literal colours, in two text passes that are
 * tested alone and then together. applyThemeColorsToSvg fills references with derived names, such
 * as var(--_text), from a DiagramTheme; resolveCssVariablesInSvg then follows the variables
 * declared in the text itself, works out mixes and puts grey, #666666, where a reference leads
 * nowhere. mixCssColors is the arithmetic for a single color-mix expression and is checked against
 * a table. Most of the first tests compare the whole output, so a change outside the references
 * fails as well.
 */
#include "diagrams/draw/SvgColorResolution.h"

#include "diagrams/model/Theme.h"
#include "tests/diagrams/draw/CssCheck.h"

#include <gtest/gtest.h>

namespace dravix {
namespace {

// The result is dereferenced unchecked, so pass only colours for which colorHexString returns a
// value.
std::string hex(const Color& color) {
    return *colorHexString(color);
}

TEST(SvgColorResolution, ResolvesDeclaredReferencesAndGreysTheRest) {
    // No declaration: nothing changes, not even color-mix.
    const std::string bare = R"svg(<rect fill="var(--x)" stroke="color-mix(in srgb, red 5%, blue)"/>)svg";
    EXPECT_EQ(resolveCssVariablesInSvg(bare), bare);

    // The raw strings need a delimiter of their own, because a reference at the end of an
    // attribute contains the two characters that would close a plain one.
    const std::string svg = R"svg(<svg style="--bg:#FFFFFF;--fg: #27272A ">)svg"
                            R"svg(<rect a="var(--bg)" b="var(--nope, #123456 )" c="var(--nope)" d="var( --fg )"/>)svg";
    // Spaces around a declared value, a fallback and a name are trimmed when the value goes in,
    // while the declaration itself keeps its spacing. The name without declaration or fallback
    // becomes grey.
    EXPECT_EQ(resolveCssVariablesInSvg(svg), R"svg(<svg style="--bg:#FFFFFF;--fg: #27272A ">)svg"
                                             R"svg(<rect a="#FFFFFF" b="#123456" c="#666666" d="#27272A"/>)svg");
}

TEST(SvgColorResolution, TheDiagramsOwnTextsStayAsWritten) {
    // A label may read like CSS; neither its text nor its data attribute is
    // a style, and neither declares anything.
    const std::string svg =
        R"svg(<svg style="--bg:#FFFFFF"><text data-label="var(--bg) --bg: red;" fill="var(--bg)">)svg"
        R"svg(--bg: #000000; var(--bg) color-mix(in srgb, #000 5%, #fff)</text><!-- var(--bg) --></svg>)svg";
    // The one change is the fill. Had the label's text counted as a declaration, the fill would be
    // #000000, and had the data attribute counted, it would be red.
    EXPECT_EQ(resolveCssVariablesInSvg(svg),
              R"svg(<svg style="--bg:#FFFFFF"><text data-label="var(--bg) --bg: red;" fill="#FFFFFF">)svg"
              R"svg(--bg: #000000; var(--bg) color-mix(in srgb, #000 5%, #fff)</text><!-- var(--bg) --></svg>)svg");

    DiagramTheme theme;
    theme.foreground = Color::black();
    const std::string label = R"svg(<text data-id="var(--_text)" fill="var(--_text)">var(--_text)</text>)svg";
    // The theme pass follows the same rule: of three equal references, the one in the style
    // attribute is replaced.
    EXPECT_EQ(applyThemeColorsToSvg(label, theme),
              R"svg(<text data-id="var(--_text)" fill="#000000">var(--_text)</text>)svg");
}

TEST(SvgColorResolution, ChainsResolveAndCyclesStop) {
    std::string chain = "<style>";
    // Builds --v0 to --v11, each pointing to the next, so the literal in --v12 is reached only
    // after twelve steps. A limit on depth must not cut such a chain short.
    for (int i = 0; i < 12; ++i) chain += "--v" + std::to_string(i) + ": var(--v" + std::to_string(i + 1) + ");";
    chain += "--v12: #0A0B0C;</style><rect fill=\"var(--v0)\"/>";
    EXPECT_NE(resolveCssVariablesInSvg(chain).find("fill=\"#0A0B0C\""), std::string::npos);

    const std::string cycle = "<style>--a: var(--b); --b: var(--a);</style><rect fill=\"var(--a)\"/>";
    EXPECT_NE(resolveCssVariablesInSvg(cycle).find("fill=\"#666666\""), std::string::npos);
    // A reference caught in a cycle takes its fallback.
    EXPECT_NE(resolveCssVariablesInSvg("<style>--a: var(--a);</style><rect fill=\"var(--a, #010203)\"/>")
                  .find("fill=\"#010203\""),
              std::string::npos);

    // A value that repeats itself would double the text with every level:
    // the growth is bounded and the rest becomes grey.
    std::string explosive = "<style>";
    // Each level names the next one twice, so full expansion would end in 2 to the power of 40
    // copies of the last colour.
    for (int i = 0; i < 40; ++i)
        explosive += "--e" + std::to_string(i) + ": var(--e" + std::to_string(i + 1) + ") var(--e" +
                     std::to_string(i + 1) + ");";
    explosive += "--e40: #000000;</style><rect fill=\"var(--e0)\"/>";
    const std::string resolved = resolveCssVariablesInSvg(explosive);
    // The bound applies to the whole output, declarations included: 65536 bytes.
    EXPECT_LT(resolved.size(), std::size_t{1 << 16});
    EXPECT_NE(resolved.find("fill=\"#666666\""), std::string::npos);
}

TEST(SvgColorResolution, FallbacksAndMixesWithParenthesesResolveWhole) {
    // The declaration of --x is there because a text that declares nothing is returned unchanged.
    // The fallbacks hold commas and parentheses of their own, so each must be read up to its
    // matching parenthesis.
    const std::string svg =
        "<style>--x: 1;</style><a b=\"var(--y, rgb(1,2,3))\" c=\"color-mix(in srgb, "
        "var(--z, #000000) 25%, #FFFFFF)\" d=\"var(--y, color-mix(in srgb, #FF0000, #0000FF))\"/>";
    // The inner reference is resolved before the mix: 25% black and 75% white give 191, BF. Equal
    // parts of red and blue give 127.5 each, rounded to 80.
    EXPECT_EQ(resolveCssVariablesInSvg(svg), "<style>--x: 1;</style><a b=\"rgb(1,2,3)\" c=\"#BFBFBF\" d=\"#800080\"/>");
}

TEST(SvgColorResolution, MixesAsCssMixes) {
    struct Case {
        const char* expression;
        // Empty means that the expression is refused, not that it mixes to some default.
        std::optional<std::string> mixed;
    };
    // In the first row red is 39 * 0.6 + 255 * 0.4 = 125.4, 7D. Shares are scaled to a sum of
    // 100%, and a sum below that becomes the alpha: 30% and 30% mix half and half at alpha 0.6,
    // 99. Mixing with transparent keeps the colour and lowers only its alpha, since the channels
    // are weighted by alpha: 20% gives 33.
    const Case cases[] = {
        {"color-mix(in srgb, #27272A 60%, #FFFFFF)", "#7D7D7F"},
        {"color-mix(in srgb, #FFFFFF 75%, #3B82F6 25%)", "#CEE0FD"},
        {"color-mix(in srgb, #000000, #FFFFFF)", "#808080"},            // no percentages: halves
        {"color-mix(in srgb, 40% #000000, #FFFFFF)", "#999999"},        // percentage first
        {"color-mix(in srgb, #000000 60%, #FFFFFF 60%)", "#808080"},    // shares normalised
        {"color-mix(in srgb, #000000 30%, #FFFFFF 30%)", "#80808099"},  // less than all: translucent
        {"color-mix(in srgb, #27272A 20%, transparent)", "#27272A33"},
        {"color-mix(in srgb, #fff, #000)", "#808080"},
        {"color-mix(in srgb, red 10%, blue)", std::nullopt},  // names are not read here
        {"color-mix(in oklch, #000000, #FFFFFF)", std::nullopt},
        {"color-mix(in srgb, #000000 120%, #FFFFFF)", std::nullopt},
        {"color-mix(in srgb, #000000 0%, #FFFFFF 0%)", std::nullopt},
        {"color-mix(in srgb, #000000)", std::nullopt},
        {"color-mix(in srgb, #000000 5% 6%, #FFFFFF)", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(mixCssColors(c.expression), c.mixed) << c.expression;
}

TEST(SvgColorResolution, ThemeColoursGoIntoTheDerivedReferences) {
    const std::string svg =
        "<g a=\"var(--_line)\" b=\"var(--_text-sec)\" c=\"var(--_text)\" "
        "d=\"var(--_line, color-mix(in srgb, #000 5%, #fff))\" e=\"var(--_arrow)\" f=\"var(--_node-fill)\" "
        "g=\"var(--_state-end-inner)\" h=\"var(--_text-faint)\" i=\"var(--x, var(--_text))\"/>";
    DiagramTheme theme;
    theme.background = Color::white();
    theme.foreground = Color::black();
    const std::string mixed = applyThemeColorsToSvg(svg, theme);
    // The expected colours are computed with the theme's own mix() so that both sides round alike.
    // With no line colour set, the line is halfway between background and foreground.
    const std::string line = hex(theme.background.mix(theme.foreground, 0.5));
    // Names match whole: --_text-faint is not taken for --_text and stays for the second pass. A
    // replaced reference loses its fallback too, while an unknown outer reference stays and only
    // the fallback inside it changes.
    EXPECT_EQ(mixed, "<g a=\"" + line + "\" b=\"" + hex(theme.background.mix(theme.foreground, 0.4)) +
                         "\" c=\"#000000\" d=\"" + line + "\" e=\"" + line + "\" f=\"" +
                         hex(theme.background.mix(theme.foreground, 0.03)) +
                         "\" g=\"#FFFFFF\" h=\"var(--_text-faint)\" i=\"var(--x, #000000)\"/>");

    // Colours set on the theme take the place of the mixes. The arrow follows the line, red, even
    // though a green accent is set, and the group header takes the surface.
    theme.line = Color{1, 0, 0, 1};
    theme.accent = Color{0, 1, 0, 1};
    theme.surface = Color{0, 0, 1, 1};
    EXPECT_EQ(applyThemeColorsToSvg("<g style=\"a: var(--_arrow); b: var(--_group-hdr)\"/>", theme),
              "<g style=\"a: #FF0000; b: #0000FF\"/>");
}

TEST(SvgColorResolution, BothStepsOverARealStyleBlock) {
    const std::string svg = theme::svgOpenTag({"#FFFFFF", "#27272A", {}, {}, {}, {}, {}}, false, 100, 50) + "\n" +
                            theme::svgStyleBlock("Inter", false) +
                            "\n<rect fill=\"var(--_node-fill)\" stroke=\"var(--_arrow)\" "
                            "color=\"var(--_text-faint)\" stop-color=\"var(--_key-badge)\"/>\n</svg>";
    const DiagramTheme theme = DiagramTheme::zincLight();
    // The theme pass has to run first. The resolver leaves no reference behind, so in the other
    // order there would be nothing left for the theme's colours to go into.
    const std::string out = resolveCssVariablesInSvg(applyThemeColorsToSvg(svg, theme));
    // The derived colours the theme does not name are mixed from the
    // background and foreground as the drawing mixes them.
    const std::string expected = "<rect fill=\"" + hex(theme.nodeFillColor()) + "\" stroke=\"" +
                                 hex(theme.lineColor()) + "\" color=\"#C9C9CA\" stop-color=\"" +
                                 hex(theme.keyBadgeColor()) + "\"/>";
    // #C9C9CA is a quarter of #27272A in white: 39 * 0.25 + 255 * 0.75 = 201, C9.
    EXPECT_NE(out.find(expected), std::string::npos) << out;
    // These searches cover the style block as well, so a declaration that kept a reference, or
    // fell back to grey, fails here.
    EXPECT_EQ(out.find("var("), std::string::npos);
    EXPECT_EQ(out.find("color-mix("), std::string::npos);
    EXPECT_EQ(out.find("#666666"), std::string::npos);
    EXPECT_TRUE(testing::styleBlocksAreCss(out));
}

}  // namespace
}  // namespace dravix
