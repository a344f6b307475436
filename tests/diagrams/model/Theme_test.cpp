/*
 * Checks the text and colour values the theme functions produce, from the SVG opening tag and
 * style block to the colours taken from an editor theme. The output tests compare exact strings,
 * so a change in declaration order, spacing or escaping fails them. Where only the style value of
 * the opening tag matters, styleAttribute cuts it out. Colour cleaning is checked from both sides:
 * bad values must be dropped or replaced, and the built-in themes must come through unchanged.
 */
#include "diagrams/model/Theme.h"

#include <gtest/gtest.h>

namespace dravix::theme {
namespace {

// Returns the text between the quotes of the tag's style attribute. Callers must pass a tag that
// has one; its absence is not checked here.
std::string styleAttribute(const std::string& tag) {
    // The 7 is the length of style=" with its opening quote, so start lands on the first character
    // of the value.
    const std::size_t start = tag.find("style=\"") + 7;
    return tag.substr(start, tag.find('"', start) - start);
}

TEST(Theme, OpenTag) {
    // The positions are bg, fg, line, accent, muted, surface and border. An empty optional writes
    // no declaration at all.
    const DiagramColors plain{"#FFFFFF", "#27272A", {}, {}, {}, {}, {}};
    EXPECT_EQ(svgOpenTag(plain, false, 800, 600),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 800 600\" width=\"800\" height=\"600\" "
              "style=\"--bg:#FFFFFF;--fg:#27272A;background:var(--bg)\">");
    // The transparent flag removes only the background declaration; the colour variables stay,
    // since the drawing still refers to them.
    EXPECT_EQ(styleAttribute(svgOpenTag(plain, true, 800, 600)), "--bg:#FFFFFF;--fg:#27272A");

    // Fields are assigned here in another order than they are written: the output order is fixed
    // and runs from line to border.
    DiagramColors all = plain;
    all.border = "#555";
    all.surface = "#444";
    all.muted = "#333";
    all.accent = "#222";
    all.line = "";  // present but empty still writes its declaration
    EXPECT_EQ(styleAttribute(svgOpenTag(all, true, 1, 1)),
              "--bg:#FFFFFF;--fg:#27272A;--line:;--accent:#222;--muted:#333;--surface:#444;--border:#555");
}

TEST(Theme, SizeNumbers) {
    // Whole numbers lose their decimals, negative zero loses its sign, and large values are
    // written out in full instead of with an exponent.
    const std::pair<double, const char*> cases[] = {
        {800, "800"},
        {812.5, "812.5"},
        {812.0, "812"},
        {-3, "-3"},
        {0.1, "0.1"},
        {-0.0, "0"},
        {1e20, "100000000000000000000"},
    };
    for (auto [value, text] : cases) EXPECT_EQ(formatSvgNumber(value), text) << value;
    // SVG has no notation for NaN or infinity, so both become 0 and the attribute stays readable.
    EXPECT_EQ(formatSvgNumber(std::numeric_limits<double>::quiet_NaN()), "0");
    EXPECT_EQ(formatSvgNumber(std::numeric_limits<double>::infinity()), "0");
}

TEST(Theme, StyleBlock) {
    const std::string block = svgStyleBlock("Source Sans 3", false);
    // Searching from index 8 skips the line break after the opening tag, so the compared piece is
    // that tag plus the whole import line.
    EXPECT_EQ(block.substr(0, block.find('\n', 8)),
              "<style>\n  @import url('https://fonts.googleapis.com/css2?family=Source%20Sans%203:wght@400;500;600;"
              "700&amp;display=swap');");
    EXPECT_NE(block.find("\n  text { font-family: 'Source Sans 3', system-ui, sans-serif; }\n  svg {    /* Derived"),
              std::string::npos);
    EXPECT_EQ(block.find(".mono"), std::string::npos);
    EXPECT_NE(block.find("\n    --_text:          var(--fg);\n"), std::string::npos);
    EXPECT_NE(block.find("\n    --_key-badge:     color-mix(in srgb, var(--fg) 10%, var(--bg));\n  }\n</style>"),
              std::string::npos);
    EXPECT_EQ(block.substr(block.size() - 8), "</style>");

    const std::string mono = svgStyleBlock("Inter", true);
    // Both imports must stand ahead of the first rule, because CSS ignores an import that follows
    // other rules.
    EXPECT_NE(mono.find("family=Inter:wght@400;500;600;700&amp;display=swap');\n  @import url('https://"
                        "fonts.googleapis.com/css2?family=JetBrains+Mono:wght@400;500&amp;display=swap');\n  text {"),
              std::string::npos);
    EXPECT_NE(mono.find("sans-serif; }\n  .mono { font-family: 'JetBrains Mono', 'SF Mono', 'Fira Code', "
                        "ui-monospace, monospace; }\n  svg {"),
              std::string::npos);
    // Letters of any script stay; everything else is percent-encoded bytes.
    EXPECT_NE(svgStyleBlock("Noto Sans 日本-JP", false).find("family=Noto%20Sans%20日本%2DJP:"), std::string::npos);
}

TEST(Theme, HostileValuesFallBackToDefaults) {
    // Quotes, braces, a blank name and broken UTF-8 each make the whole family name fall back to
    // Inter; nothing is stripped or repaired.
    for (const char* family : {"x'; } </style><script>", "A\"B", "", "   ", "a{b}", "Bad\xFF"}) {
        const std::string block = svgStyleBlock(family, false);
        EXPECT_NE(block.find("font-family: 'Inter'"), std::string::npos) << family;
        // The first closing tag must be the last 8 characters, which proves that the family name
        // did not end the block early.
        EXPECT_EQ(block.find("</style>"), block.size() - 8) << family;
    }
    const DiagramColors hostile{"red;}</style>",  "\"><script>",      "#12",
                                "var(--x, #abc)", "rgb(1 2 3 / 50%)", "color-mix(in srgb, red 5%, blue)",
                                "url(http://x)"};
    const DiagramColors cleaned = sanitizedColors(hostile);
    // bg and fg are required, so a refused value is replaced by the default; the optional colours
    // become empty instead.
    EXPECT_EQ(cleaned.bg, "#FFFFFF");
    EXPECT_EQ(cleaned.fg, "#27272A");
    EXPECT_EQ(cleaned.line, std::nullopt);
    EXPECT_EQ(cleaned.accent, "var(--x, #abc)");
    EXPECT_EQ(cleaned.muted, "rgb(1 2 3 / 50%)");
    EXPECT_EQ(cleaned.surface, "color-mix(in srgb, red 5%, blue)");
    EXPECT_EQ(cleaned.border, std::nullopt);  // a colon is never part of a colour
    // The raw colours are passed here, not the cleaned ones: svgOpenTag has to clean them itself,
    // and the refused line and border leave no declaration.
    EXPECT_EQ(styleAttribute(svgOpenTag(hostile, true, 1, 1)),
              "--bg:#FFFFFF;--fg:#27272A;--accent:var(--x, #abc);--muted:rgb(1 2 3 / 50%);"
              "--surface:color-mix(in srgb, red 5%, blue)");

    // Hex colours need 3, 4, 6 or 8 digits, function brackets must balance, and nothing may follow
    // a complete colour.
    const std::pair<const char*, bool> colors[] = {
        {"#abc", true},
        {"#abcd", true},
        {"#aabbcc", true},
        {"#aabbccdd", true},
        {"#ab", false},
        {"#ggg", false},
        {"transparent", true},
        {"red", true},
        {"rgb(1,2,3))", false},
        {"rgb(1,2", false},
        {"1px", false},
        {"red blue", false},
        {"hsl(1 2% 3%) x", false},
    };
    for (auto [color, valid] : colors) EXPECT_EQ(isCssColor(color), valid) << color;
}

TEST(Theme, NamedThemes) {
    ASSERT_EQ(themeNames().size(), 15u);
    EXPECT_EQ(themeNames().front(), ThemeName::zincLight.rawValue);
    EXPECT_EQ(themeNames().back(), "one-dark");
    EXPECT_EQ(themes().size(), 15u);
    const DiagramColors& zinc = themes().at("zinc-light");
    EXPECT_EQ(zinc.bg, defaultColors.bg);
    EXPECT_EQ(zinc.fg, defaultColors.fg);
    EXPECT_EQ(zinc.line, std::nullopt);
    const DiagramColors& nord = themes().at(ThemeName::nord.rawValue);
    EXPECT_EQ(nord, (DiagramColors{"#2e3440", "#d8dee9", "#4c566a", "#88c0d0", "#616e88", {}, {}}));
    // Cleaning must change nothing, so a built-in theme holding a colour that the cleaner refuses
    // fails here under its name.
    for (const std::string& name : themeNames()) {
        const DiagramColors& colors = themes().at(name);
        EXPECT_EQ(sanitizedColors(colors), colors) << name;
    }
    EXPECT_EQ(ThemeName("x"), ThemeName(std::string("x")));
    EXPECT_EQ(mixPercentages.arrow, 85);
}

TEST(Theme, ColorsFromEditorTheme) {
    EXPECT_EQ(colorsFromShikiTheme({}), (DiagramColors{"#ffffff", "#333333", {}, {}, {}, {}, {}}));
    // The type is compared with case: "Dark" is not "dark" and gets the light defaults.
    EXPECT_EQ(colorsFromShikiTheme({"Dark", {}, {}}).bg, "#ffffff");
    EXPECT_EQ(colorsFromShikiTheme({"dark", {}, {}}), (DiagramColors{"#1e1e1e", "#d4d4d4", {}, {}, {}, {}, {}}));

    ShikiThemeLike theme;
    theme.colors = std::map<std::string, std::string>{{"editorLineNumber.foreground", "#777"},
                                                      {"focusBorder", "#f00"},
                                                      {"editor.selectionBackground", "#264f78"},
                                                      {"editorWidget.border", "#454545"}};
    // The plain "keyword" scope comes second in its rule's list, so a lookup has to go through all
    // scopes of a rule.
    theme.tokenColors = std::vector<ShikiTokenColor>{
        {{"keyword.control"}, "#111"}, {{"string", "keyword"}, "#222"}, {{"comment"}, {}}, {{"comment"}, "#333"}};
    const DiagramColors colors = colorsFromShikiTheme(theme);
    EXPECT_EQ(colors.accent, "#f00");  // focusBorder wins over the keyword rule
    EXPECT_EQ(colors.muted, "#777");   // the first comment rule has no colour
    EXPECT_EQ(colors.line, "#777");
    EXPECT_EQ(colors.surface, "#264f78");
    EXPECT_EQ(colors.border, "#454545");
    EXPECT_EQ(tokenColorForScope("keyword", theme.tokenColors), "#222");  // "keyword.control" is another scope
    EXPECT_EQ(tokenColorForScope("none", theme.tokenColors), std::nullopt);
    // Without focusBorder the accent comes from the rule for exactly "keyword", #222, although the
    // "keyword.control" rule stands before it.
    theme.colors->erase("focusBorder");
    EXPECT_EQ(colorsFromShikiTheme(theme).accent, "#222");
}

}  // namespace
}  // namespace dravix::theme
