/*
 * Checks how colours reach text output: hex text is parsed to channels, mapped to a terminal
 * palette or an HTML span, and chosen per character by its role in a theme. Roles whose theme
 * colour is unset borrow another field, and a theme can itself be mixed from a few diagram
 * colours. The colour mode, detected from the terminal's environment, decides which form of markup
 * comes out.
 */
#include "diagrams/textart/Ansi.h"

#include <gtest/gtest.h>

namespace dravix::ascii {
namespace {

using ansi::Rgb;

TEST(Ansi, ParseHexColor) {
    // Malformed text gives numbers rather than an error. Leading hashes are skipped, three digits
    // are doubled (a becomes 0xaa = 170) and digits past the sixth are ignored. Pairs are read as
    // signed numbers, so "-f" gives -15 and a channel can be negative.
    const std::pair<const char*, Rgb> cases[] = {
        {"#abc", {170, 187, 204}}, {"abc", {170, 187, 204}},    {"##ffffff", {255, 255, 255}},
        {"#12345", {0, 0, 0}},     {"#1a2b3c4d", {26, 43, 60}}, {"#zz10-f", {0, 16, -15}},
        {"", {0, 0, 0}},           {"#ÄÖÜ", {0, 0, 0}},
    };
    for (const auto& [text, rgb] : cases) EXPECT_EQ(ansi::parseHexColor(text), rgb) << text;
}

TEST(Ansi, PaletteMapping) {
    // Greys use the ramp from 232 to 255, and channels 10 apart still count as grey. Other colours
    // use the 6x6x6 cube, where pure red is 16 + 36 * 5 = 196.
    const std::pair<Rgb, int> cases[] = {
        {{128, 128, 128}, 244}, {{0, 0, 0}, 232}, {{255, 255, 255}, 255}, {{255, 0, 0}, 196}, {{128, 138, 128}, 244},
    };
    for (const auto& [c, index] : cases) EXPECT_EQ(ansi::rgbToAnsi256(c.r, c.g, c.b), index);

    // Text that is no colour still yields an escape, the same bright black as #27272a, so the
    // result does not reveal a bad input.
    const std::pair<const char*, const char*> sixteen[] = {
        {"#ff0000", "\x1b[91m"}, {"#00ff00", "\x1b[32m"}, {"#a1a1aa", "\x1b[37m"},
        {"#27272a", "\x1b[90m"}, {"#52525b", "\x1b[97m"}, {"nonsense", "\x1b[90m"},
    };
    for (const auto& [colour, escape] : sixteen) EXPECT_EQ(ansi::ansi16Escape(colour), escape) << colour;
    EXPECT_EQ(ansi::truecolorEscape("#0a0b0c"), "\x1b[38;2;10;11;12m");
}

TEST(Ansi, ColorizeText) {
    EXPECT_EQ(colorizeText("a<b & c", "#3b82f6", ColorMode::html),
              "<span style=\"color:#3b82f6\">a&lt;b &amp; c</span>");
    EXPECT_EQ(colorizeText("x", "#fff", ColorMode::ansi256), "\x1b[38;5;255mx\x1b[0m");
    EXPECT_EQ(colorizeText("x", "#fff", ColorMode::none), "x");
    // Only #rgb and #rrggbb reach an HTML attribute.
    EXPECT_EQ(colorizeText("x", "red\"><script>", ColorMode::html), "<span style=\"color:#27272a\">x</span>");
}

TEST(Ansi, ColorizeLineRunsByRole) {
    const AsciiTheme& theme = ansi::DEFAULT_ASCII_THEME();
    const std::vector<std::string> characters{"─", "┬", "─", " ", "a", "b"};
    const std::vector<std::optional<CharRole>> roles{CharRole::line, CharRole::junction, CharRole::line,
                                                     std::nullopt,   CharRole::text,     CharRole::text};
    // Taking the escapes from getAnsiColor makes the next expectation test the grouping alone:
    // neighbours with one role share a single escape and reset, as "ab" does.
    const std::string line = getAnsiColor(CharRole::line, theme, ColorMode::ansi256);
    const std::string junction = getAnsiColor(CharRole::junction, theme, ColorMode::ansi256);
    const std::string text = getAnsiColor(CharRole::text, theme, ColorMode::ansi256);
    const std::string reset = getAnsiReset(true);
    EXPECT_EQ(colorizeLine(characters, roles, theme, ColorMode::ansi256),
              line + "─" + reset + junction + "┬" + reset + line + "─" + reset + " " + text + "ab" + reset);
    EXPECT_EQ(colorizeLine(characters, roles, theme, ColorMode::html),
              "<span style=\"color:#71717a\">─</span><span style=\"color:#a1a1aa\">┬</span>"
              "<span style=\"color:#71717a\">─</span> <span style=\"color:#27272a\">ab</span>");
    // Spaces stay plain in every mode; characters beyond the roles too.
    for (ColorMode mode :
         {ColorMode::none, ColorMode::ansi16, ColorMode::ansi256, ColorMode::truecolor, ColorMode::html}) {
        EXPECT_EQ(colorizeLine({" ", " "}, {CharRole::text, CharRole::line}, theme, mode), "  ");
        // HTML mode escapes characters without a role too, since a bare "<" would open a tag.
        EXPECT_EQ(colorizeLine({"<", "x"}, {}, theme, mode), mode == ColorMode::html ? "&lt;x" : "<x");
    }
    // A theme colour that could break out of the attribute falls back to the
    // role's default.
    AsciiTheme hostile = theme;
    hostile.border = "\"><b>";
    EXPECT_EQ(colorizeLine({"│"}, {CharRole::border}, hostile, ColorMode::html),
              "<span style=\"color:#a1a1aa\">│</span>");
    EXPECT_EQ(colorizeChar("│", CharRole::border, hostile, ColorMode::html), "<span style=\"color:#a1a1aa\">│</span>");
}

TEST(Ansi, RoleFallbacksAndCharacters) {
    // Four distinct colours show which field a fallback reads: an unset corner takes the third and
    // an unset junction the second.
    AsciiTheme theme{"#000001",    "#000002",    "#000003",    "#000004",
                     std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(roleColor(CharRole::corner, theme), "#000003");
    EXPECT_EQ(roleColor(CharRole::junction, theme), "#000002");
    EXPECT_EQ(colorizeChar("x", std::nullopt, theme, ColorMode::truecolor), "x");
    EXPECT_EQ(colorizeChar(" ", CharRole::text, theme, ColorMode::truecolor), " ");
    EXPECT_EQ(colorizeChar("x", CharRole::arrow, theme, ColorMode::truecolor), "\x1b[38;2;0;0;4mx\x1b[0m");
    // HTML is coloured through a span, so there is no escape to return.
    EXPECT_EQ(getAnsiColor(CharRole::arrow, theme, ColorMode::html), "");
    EXPECT_EQ(getAnsiReset(false), "");
}

TEST(Ansi, Mixing) {
    // The percentage is the weight of the first colour: half of 255 is 127.5, which rounds up to
    // 128, or 0x80.
    EXPECT_EQ(ansi::mixHexColors("#ffffff", "#000000", 50), "#808080");
    EXPECT_EQ(ansi::mixHexColors("#102030", "#ffffff", 100), "#102030");
    EXPECT_EQ(ansi::mixHexColors("#102030", "#ffffff", 0), "#ffffff");
    // Unset colours are mixed from the first two: a border with 20 percent black over white is 0.8
    // * 255 = 204, or 0xcc. The white serves the mixing but is not carried over as the theme's
    // background.
    const AsciiTheme derived = diagramColorsToAsciiTheme(
        {"#ffffff", "#000000", std::nullopt, "#ff0000", std::nullopt, std::nullopt, std::nullopt});
    EXPECT_EQ(derived.fg, "#000000");
    EXPECT_EQ(derived.border, "#cccccc");
    EXPECT_EQ(derived.line, "#808080");
    EXPECT_EQ(derived.arrow, "#ff0000");
    EXPECT_EQ(derived.corner, "#808080");
    EXPECT_EQ(derived.junction, "#cccccc");
    EXPECT_FALSE(derived.bg);
}

TEST(Ansi, ColourModeFromTheTerminal) {
    struct Case {
        TerminalEnvironment environment;
        ColorMode expected;
    };
    // The second field is consulted before the third, ignoring case. A value it does not
    // recognise, such as "yes", leaves the decision to the third.
    const Case cases[] = {
        {{true, "TrueColor", "xterm"}, ColorMode::truecolor},
        {{true, "24bit", ""}, ColorMode::truecolor},
        {{true, "", "xterm-256color"}, ColorMode::ansi256},
        {{true, "yes", "SCREEN-256COLOR"}, ColorMode::ansi256},
        {{true, "", "xterm"}, ColorMode::ansi16},
        {{true, "", "dumb"}, ColorMode::none},
        {{true, "", ""}, ColorMode::none},
        // Redirected output gets no colour whatever the variables say.
        {{false, "truecolor", "xterm-256color"}, ColorMode::none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detectColorMode(c.environment), c.expected)
            << c.environment.isTerminal << " " << c.environment.colorTerm << " " << c.environment.term;
    }
}

}  // namespace
}  // namespace dravix::ascii
