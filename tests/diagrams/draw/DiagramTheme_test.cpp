/*
 * Pins how a theme turns a background, a foreground and a few optional colours into the colour of
 * each drawing role. The tests follow one chain of fallbacks: an inline style wins when its text
 * parses as a colour, then the colour set on the theme, then a mix of background and foreground.
 * Two themes are equal only when their stored fields are, so a colour that is set differs from the
 * same colour derived. The later tests cover where themes come from: the preset table, lookup by
 * name, and import from an editor theme, built in memory or parsed from JSON.
 */
#include "diagrams/draw/DiagramTheme.h"

#include "tests/diagrams/draw/RecordingContext.h"

#include <gtest/gtest.h>

namespace dravix {
namespace {

// Leaves the optional role colours unset, so what a test reads back is the derived value until it
// sets a field itself.
DiagramTheme plain(Color background = Color::white(), Color foreground = Color::black()) {
    DiagramTheme theme;
    theme.background = background;
    theme.foreground = foreground;
    return theme;
}

TEST(DiagramTheme, RoleColoursUseTheSetColourElseAMix) {
    const Color bg = Color::white(), fg = Color::black();
    DiagramTheme theme = plain(bg, fg);
    EXPECT_EQ(theme.lineColor(), bg.mix(fg, 0.5));
    EXPECT_EQ(theme.arrowColor(), bg.mix(fg, 0.85));
    EXPECT_EQ(theme.accentColor(), fg);
    EXPECT_EQ(theme.mutedTextColor(), bg.mix(fg, 0.4));
    EXPECT_EQ(theme.nodeFillColor(), bg.mix(fg, 0.03));
    EXPECT_EQ(theme.nodeStrokeColor(), bg.mix(fg, 0.2));
    EXPECT_EQ(theme.groupFillColor(), bg);

    // Red and green alternate over the fields, so a role that reads its neighbour's field shows up
    // as the wrong colour.
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
    theme.line = red;
    theme.accent = green;
    theme.muted = red;
    theme.surface = green;
    theme.border = red;
    EXPECT_EQ(theme.lineColor(), red);
    // Arrow heads follow the accent and not the line: line is red and accent is green here, and
    // the arrow comes out green.
    EXPECT_EQ(theme.arrowColor(), green);
    EXPECT_EQ(theme.accentColor(), green);
    EXPECT_EQ(theme.mutedTextColor(), red);
    EXPECT_EQ(theme.nodeFillColor(), green);
    EXPECT_EQ(theme.nodeStrokeColor(), red);
    // These always mix, whatever is set.
    EXPECT_EQ(theme.secondaryTextColor(), bg.mix(fg, 0.6));
    EXPECT_EQ(theme.faintTextColor(), bg.mix(fg, 0.25));
    EXPECT_EQ(theme.groupHeaderColor(), bg.mix(fg, 0.05));
    EXPECT_EQ(theme.innerStrokeColor(), bg.mix(fg, 0.12));
    EXPECT_EQ(theme.keyBadgeColor(), bg.mix(fg, 0.1));
}

TEST(DiagramTheme, InlineColoursFallBackToTheThemeWhenTheTextIsNoColour) {
    const DiagramTheme theme = plain();
    const Color pink = *Color::parseHex("#ff99ff");
    // Each short hex digit is doubled, so "#f9f" reads as "#ff99ff", the same pink.
    EXPECT_EQ(theme.inlineFillColor({{"fill", "#f9f"}}), pink);
    // "none" paints nothing, as in the SVG.
    EXPECT_EQ(theme.inlineFillColor({{"fill", "none"}}), (Color{0, 0, 0, 0}));
    // Text that is no colour and a map that lacks the key end in the same fallback, the node fill;
    // the next check shows that a stroke entry does not leak into the fill.
    EXPECT_EQ(theme.inlineFillColor({{"fill", "nonsense"}}), theme.nodeFillColor());
    EXPECT_EQ(theme.inlineFillColor({{"stroke", "#f9f"}}), theme.nodeFillColor());
    // The spaces around the value are ignored.
    EXPECT_EQ(theme.inlineStrokeColor({{"stroke", " #ff99ff "}}), pink);
    EXPECT_EQ(theme.inlineStrokeColor({{"stroke", "blue"}}), (Color{0, 0, 1, 1}));
    EXPECT_EQ(theme.inlineTextColor({{"color", "rgb(255, 153, 255)"}}), pink);
    EXPECT_EQ(theme.inlineTextColor({{"color", "#f9f"}}), pink);
    EXPECT_EQ(theme.inlineTextColor({}), theme.foreground);
    EdgeStyle edge;
    EXPECT_EQ(theme.edgeColor(edge), theme.lineColor());
    edge.color = "#ff99ff";
    EXPECT_EQ(theme.edgeColor(edge), pink);
    edge.color = "bogus";
    EXPECT_EQ(theme.edgeColor(edge), theme.lineColor());
    edge.color = "Green";
    // Named colours match whatever their case, and "green" is the CSS one, with channels 0, 128,
    // 0, not full green.
    EXPECT_EQ(theme.edgeColor(edge), (Color{0, 128 / 255.0, 0, 1}));
}

TEST(DiagramTheme, EqualityComparesEveryField) {
    const DiagramTheme a = plain();
    DiagramTheme b = a;
    EXPECT_EQ(a, b);
    b.cornerRadius = 4;
    EXPECT_NE(a, b);
    b = a;
    // Both themes would now draw the same line, yet they differ: one holds a value in the optional
    // field and the other holds none.
    b.line = a.lineColor();  // the derived colour, but set
    EXPECT_NE(a, b);
    EXPECT_EQ(a.withTransparent(true).transparent, true);
    // withTransparent returns a changed copy and leaves the const theme alone, so switching on and
    // then off must give back an equal theme.
    EXPECT_EQ(a.withTransparent(true).withTransparent(false), a);
}

TEST(DiagramTheme, PresetsInTableOrder) {
    const auto& presets = DiagramTheme::allPresets();
    // Stops the test on a wrong count, since presets[11] below would otherwise read past the end
    // of a shorter table.
    ASSERT_EQ(presets.size(), 17u);
    EXPECT_EQ(presets.front().first, "Zinc Light");
    EXPECT_EQ(presets[11].first, "GitHub Dark");
    EXPECT_EQ(presets.back().first, "Gruvbox Light");
    for (const auto& [name, theme] : presets) {
        EXPECT_FALSE(theme.surface) << name;
        EXPECT_FALSE(theme.border) << name;
        EXPECT_EQ(theme.font, DiagramFont::system(14)) << name;
        EXPECT_EQ(theme.lineWidth, 1.5);
        EXPECT_EQ(theme.cornerRadius, 8);
        EXPECT_FALSE(theme.transparent);
    }
    const DiagramTheme zinc = DiagramTheme::zincLight();
    EXPECT_EQ(zinc.foreground, Color::fromHex("#27272A"));
    EXPECT_FALSE(zinc.line || zinc.accent || zinc.muted);
    // With no accent set, the role falls through to the foreground.
    EXPECT_EQ(zinc.accentColor(), zinc.foreground);
    EXPECT_EQ(DiagramTheme::defaultTheme(), zinc);
    const DiagramTheme latte = DiagramTheme::catppuccinLatte();
    EXPECT_EQ(latte.line, latte.muted);
    EXPECT_EQ(DiagramTheme::githubDark().accent, Color::fromHex("#4493f8"));
}

TEST(DiagramTheme, LookupByName) {
    // Lookup ignores case and takes a hyphen for a space, so all three spellings reach one preset.
    for (const char* name : {"Zinc Light", "zinc-light", "ZINC LIGHT"}) {
        EXPECT_EQ(DiagramTheme::preset(name), DiagramTheme::zincLight()) << name;
    }
    EXPECT_EQ(DiagramTheme::preset("tokyo-night-storm"), DiagramTheme::tokyoNightStorm());
    // An underscore is not treated as a separator, and an unknown name gives an empty result, not
    // the default theme.
    EXPECT_EQ(DiagramTheme::preset("tokyo_night"), std::nullopt);
    EXPECT_EQ(DiagramTheme::preset(""), std::nullopt);
}

TEST(DiagramTheme, EditorThemeImport) {
    DiagramTheme::ShikiTheme editor;
    DiagramTheme light = DiagramTheme::fromShikiTheme(editor);
    // With no colours given, the type alone picks the defaults: a fresh editor theme gets the
    // light pair, and "dark" the dark pair below.
    EXPECT_EQ(light.background, Color::fromHex("#ffffff"));
    EXPECT_EQ(light.foreground, Color::fromHex("#333333"));
    EXPECT_FALSE(light.line || light.accent || light.muted || light.surface || light.border);
    editor.type = "dark";
    const DiagramTheme dark = DiagramTheme::fromShikiTheme(editor);
    EXPECT_EQ(dark.background, Color::fromHex("#1e1e1e"));
    EXPECT_EQ(dark.foreground, Color::fromHex("#d4d4d4"));

    // The first rule naming "keyword" ends the search even without a colour;
    // "keyword.control" does not name it.
    editor.tokenColors = {
        {{"keyword.control"}, "#111111"}, {{"comment", "keyword"}, std::nullopt}, {{"keyword"}, "#222222"}};
    editor.colors = {{"editor.background", "#fff"},
                     {"editor.foreground", "not a colour"},
                     {"editorLineNumber.foreground", "#445566"},
                     {"editor.selectionBackground", "#10203040"},
                     {"editorWidget.border", "#abcdef"}};
    const DiagramTheme imported = DiagramTheme::fromShikiTheme(editor);
    EXPECT_EQ(imported.accent, std::nullopt);
    // The comment rule has no colour: muted falls to the line numbers'.
    EXPECT_EQ(imported.muted, Color::fromHex("#445566"));
    // The line role takes the line-number colour as well, so a single entry feeds both line and
    // muted.
    EXPECT_EQ(imported.line, Color::fromHex("#445566"));
    EXPECT_EQ(imported.surface, Color::fromHex("#10203040"));
    EXPECT_EQ(imported.border, Color::fromHex("#abcdef"));
    // Three hex digits are white; a text that is no colour falls back.
    EXPECT_EQ(imported.background, Color::white());
    // The type is still "dark", so the unreadable foreground becomes the dark default.
    EXPECT_EQ(imported.foreground, Color::fromHex("#d4d4d4"));
}

TEST(DiagramTheme, EditorThemeFromJson) {
    // The input mixes valid entries with ones of the wrong kind, a number as a colour and a string
    // as a rule, to show that these are dropped one by one without failing the whole parse.
    const auto editor = DiagramTheme::ShikiTheme::fromJson(R"({
        // A theme file may hold comments.
        "name": "Sample",
        "type": "dark",
        "colors": {"editor.background": "#101418", "focusBorder": 7},
        "tokenColors": [
            {"scope": "comment, string", "settings": {"foreground": "#6a737d"}},
            {"scope": ["keyword", "storage"], "settings": {"foreground": "#ff7b72", "fontStyle": "bold"}},
            "not a rule"
        ]
    })");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->type, "dark");
    EXPECT_EQ(editor->colors, (std::map<std::string, std::string>{{"editor.background", "#101418"}}));
    ASSERT_EQ(editor->tokenColors.size(), 2u);
    // A scope given as one string is split at the commas and trimmed; the second rule gives its
    // scopes as an array.
    EXPECT_EQ(editor->tokenColors[0].scope, (std::vector<std::string>{"comment", "string"}));
    EXPECT_EQ(editor->tokenColors[1].foreground, "#ff7b72");
    // Takes the parsed result through the import: the "keyword" rule supplies the accent and the
    // "comment" rule the muted colour.
    const DiagramTheme theme = DiagramTheme::fromShikiTheme(*editor);
    EXPECT_EQ(theme.background, Color::fromHex("#101418"));
    EXPECT_EQ(theme.accent, Color::fromHex("#ff7b72"));
    EXPECT_EQ(theme.muted, Color::fromHex("#6a737d"));

    // Empty text, a top-level array, cut-off JSON and a bare string each give no theme at all, so
    // a caller can tell failure from a theme without colours.
    for (const char* bad : {"", "[1, 2]", "{\"type\": ", "\"dark\""}) {
        EXPECT_EQ(DiagramTheme::ShikiTheme::fromJson(bad), std::nullopt) << bad;
    }
}

}  // namespace
}  // namespace dravix
