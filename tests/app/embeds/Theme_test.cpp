// CSS themes: the rule picker, colour values, fonts, the combined title keys
// and the eleven code themes the reader offers, parsed from their files.
#include "app/embeds/Theme.h"
#include "platform/Units.h"

#include "tests/app/embeds/EmbedsTestSupport.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace folivo {
namespace {

using testing::background;
using testing::foreground;

TEST(ThemeTest, BaseRuleGivesBackgroundAndBaseStyleAndLightThemeWithoutBackground) {
    const Theme theme(".hljs{color:#abb2bf;background:#282c34}");
    // The hex pairs are read as red, green and blue: 0x28 is 40, 0x2c is 44 and 0x34 is 52.
    EXPECT_EQ(theme.themeBackgroundColor(), QColor(40, 44, 52));
    const QTextCharFormat base = theme.styledFormat({"hljs"});
    EXPECT_EQ(foreground(base), QColor(171, 178, 191));
    EXPECT_EQ(background(base), QColor(40, 44, 52));
    // The CSS written back is rebuilt from the parsed rules, hence the semicolon after the last
    // declaration that the source lacks, while theme() returns the source text unchanged.
    EXPECT_EQ(theme.lightTheme(), ".hljs{color:#abb2bf;}");
    EXPECT_EQ(theme.theme(), ".hljs{color:#abb2bf;background:#282c34}");
}

TEST(ThemeTest, CommaSeparatedSelectorsStyleEachClass) {
    const Theme theme(".hljs-comment,.hljs-quote{color:#5c6370;font-style:italic}");
    for (const QString name : {"hljs-comment", "hljs-quote"}) {
        const QTextCharFormat format = theme.styledFormat({"hljs", name});
        EXPECT_EQ(foreground(format), QColor(0x5c, 0x63, 0x70)) << name.toStdString();
        EXPECT_TRUE(format.fontItalic()) << name.toStdString();
        // The rule sets only the style, so the weight must stay that of the plain code font.
        EXPECT_EQ(format.fontWeight(), QFont::Normal);
    }
    EXPECT_FALSE(theme.styledFormat({"hljs", "hljs-keyword"}).fontItalic());
}

TEST(ThemeTest, FunctionAndClassTitleRulesStyleOnlyTheCombinedKey) {
    // Each rule has its own grey, so the colour that comes out names the rule that won: 4 is the
    // function title, 5 the class title.
    const Theme theme(
        ".hljs{color:#010101}.hljs-title{color:#020202}.hljs-function{color:#030303}"
        ".hljs-function .hljs-title{color:#040404}.hljs-class .hljs-title{color:#050505}");
    // Inside a function's title every class of the list takes the combined
    // rule, the base class included; nothing of the single classes shows.
    EXPECT_EQ(foreground(theme.styledFormat({"hljs", "hljs-function", "hljs-title"})), QColor(4, 4, 4));
    EXPECT_EQ(foreground(theme.styledFormat({"hljs", "hljs-class", "hljs-title"})), QColor(5, 5, 5));
    // The class key is tested second, so it wins when both apply.
    EXPECT_EQ(foreground(theme.styledFormat({"hljs", "hljs-function", "hljs-class", "hljs-title"})), QColor(5, 5, 5));
    // With only one of the two classes in the list the combined key does not apply, and the single
    // rules count again.
    EXPECT_EQ(foreground(theme.styledFormat({"hljs", "hljs-title"})), QColor(2, 2, 2));
    EXPECT_EQ(foreground(theme.styledFormat({"hljs", "hljs-function"})), QColor(3, 3, 3));

    // The combined rule never styles the single classes it names.
    const Theme onlyCombined(".hljs{color:#010101}.hljs-function .hljs-title{color:#040404}");
    // The theme has no rule for the title alone, so the base colour remains.
    EXPECT_EQ(foreground(onlyCombined.styledFormat({"hljs", "hljs-title"})), QColor(1, 1, 1));
    // The combined rule is stored under both class names joined by a hyphen, and is written back
    // under that key without a leading dot.
    EXPECT_EQ(onlyCombined.lightTheme(), ".hljs{color:#010101;}hljs-function-hljs-title{color:#040404;}");
}

TEST(ThemeTest, ElementQualifiedRuleReplacesTheBaseRuleWhenItComesLater) {
    // "pre code.hljs" is picked up from the dot of ".hljs": the later of two
    // rules with the same selector replaces the other as a whole.
    const Theme later(".hljs{color:#010101;background:#020202}pre code.hljs{display:block;padding:1em}");
    // The later body has neither colour nor background, and nothing is merged from the earlier
    // one. The text colour is therefore absent and the background falls back to white.
    EXPECT_FALSE(later.styledFormat({"hljs"}).hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(later.themeBackgroundColor(), QColor(Qt::white));

    // The same two rules in the other order: now the coloured one comes last and replaces the
    // layout rule.
    const Theme earlier("pre code.hljs{display:block;padding:1em}.hljs{color:#010101;background:#020202}");
    EXPECT_EQ(foreground(earlier.styledFormat({"hljs"})), QColor(1, 1, 1));
    EXPECT_EQ(earlier.themeBackgroundColor(), QColor(2, 2, 2));
}

TEST(ThemeTest, RuleBodiesAreSplitOnSemicolonsAndSingleColons) {
    // A value holding a second colon is dropped; a later repetition wins.
    const Theme theme(".hljs{background:url(data:x);color:#010101;color:#020202}.hljs-x{color}");
    EXPECT_EQ(theme.themeBackgroundColor(), QColor(Qt::white));
    EXPECT_EQ(foreground(theme.styledFormat({"hljs"})), QColor(2, 2, 2));
    EXPECT_EQ(theme.lightTheme(), ".hljs{color:#020202;}");
}

TEST(ThemeTest, ClassNamesAreMatchedAsWholeTexts) {
    const Theme theme(".hljs-title{color:#020202}");
    // The list entry holds two names separated by a space and is looked up as one key, so the rule
    // for "hljs-title" does not match. This theme has no base rule either, so no text colour is
    // set at all.
    EXPECT_FALSE(theme.styledFormat({"hljs", "hljs-title function_"}).hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(foreground(theme.styledFormat({"hljs", "hljs-title"})), QColor(2, 2, 2));
}

TEST(ThemeTest, EmptyClassListGivesTheCodeFontOnly) {
    const Theme theme(".hljs{color:#010101;background:#020202}");
    // The base rule is not implied: its colours apply only when the list names "hljs".
    const QTextCharFormat format = theme.styledFormat({});
    EXPECT_FALSE(format.hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_FALSE(format.hasProperty(QTextFormat::BackgroundBrush));
    EXPECT_EQ(format.font().family(), theme.codeFont().family());
    EXPECT_EQ(format.fontPointSize(), platform::units::fontPointSize(14));
}

TEST(ThemeTest, CodeFontIsMonospacedAt14PointsWithBoldAndItalicFaces) {
    // A theme without any rules still has its three fonts, because they do not come from the CSS.
    const Theme theme("");
    EXPECT_EQ(theme.codeFont().pointSizeF(), platform::units::fontPointSize(14));
    // A code font by what it draws: every glyph advances equally (Qt's own
    // fixed-pitch flag calls some such fonts proportional).
    const QFontMetricsF metrics(theme.codeFont());
    // Rules out a font that measures nothing, for which the equal widths below would hold
    // trivially.
    EXPECT_GT(metrics.horizontalAdvance(QLatin1Char('M')), 0);
    // Narrow and wide letters and a full stop, which differ clearly in width in a proportional
    // font.
    for (const QChar c : {QLatin1Char('i'), QLatin1Char('W'), QLatin1Char('.')}) {
        EXPECT_EQ(metrics.horizontalAdvance(c), metrics.horizontalAdvance(QLatin1Char('M'))) << c.toLatin1();
    }
    EXPECT_EQ(theme.boldCodeFont().weight(), QFont::Bold);
    EXPECT_TRUE(theme.italicCodeFont().italic());
    EXPECT_EQ(theme.boldCodeFont().family(), theme.codeFont().family());
}

TEST(ThemeTest, FontWeightsAndStylesChooseTheCodeFonts) {
    struct Case {
        const char* value;
        QFont::Weight weight;
        bool italic;
    };
    // The match is exact, so "Bold" with a capital stays normal. Among the numbers 600 and above
    // give the bold font here, and 400 does not.
    const Case cases[] = {{"bold", QFont::Bold, false},     {"bolder", QFont::Bold, false},
                          {"600", QFont::Bold, false},      {"700", QFont::Bold, false},
                          {"900", QFont::Bold, false},      {"italic", QFont::Normal, true},
                          {"oblique", QFont::Normal, true}, {"normal", QFont::Normal, false},
                          {"400", QFont::Normal, false},    {"Bold", QFont::Normal, false}};
    for (const Case& c : cases) {
        // Every value goes through font-weight, the slanted ones too: "italic" and "oblique" there
        // choose the italic font and leave the weight normal.
        const Theme theme(QString(".hljs-strong{font-weight:%1}").arg(c.value));
        const QTextCharFormat format = theme.styledFormat({"hljs", "hljs-strong"});
        EXPECT_EQ(format.fontWeight(), c.weight) << c.value;
        EXPECT_EQ(format.fontItalic(), c.italic) << c.value;
    }
}

TEST(ThemeTest, ColourValues) {
    // The fallback for values that cannot be read. It must be built from the same fractions,
    // because QColor compares 16-bit channels: 0.5 is stored as 0x8000, but QColor(128, 128, 128)
    // as 0x8080, and the two are unequal.
    const QColor gray = QColor::fromRgbF(0.5f, 0.5f, 0.5f);
    // Surrounding white space is ignored, and only three or six characters after "#" count as a
    // colour. In "#1g2g3g" each pair is read up to its first non-hex character, giving 1, 2 and 3.
    // The names are case-sensitive, and "green" is full green, not the darker CSS colour of that
    // name.
    const std::pair<const char*, QColor> cases[] = {{"#FFF", QColor(255, 255, 255)},
                                                    {"#fff", QColor(255, 255, 255)},
                                                    {"#282c34", QColor(40, 44, 52)},
                                                    {"#ABCDEF", QColor(0xab, 0xcd, 0xef)},
                                                    {"  #102030\n", QColor(16, 32, 48)},
                                                    {"#1g2g3g", QColor(1, 2, 3)},
                                                    {"#abcd", gray},
                                                    {"#12345", gray},
                                                    {"red", QColor(255, 0, 0)},
                                                    {"green", QColor(0, 255, 0)},
                                                    {"blue", QColor(0, 0, 255)},
                                                    {"white", QColor(255, 255, 255)},
                                                    {"black", QColor(0, 0, 0)},
                                                    {"Red", gray},
                                                    {"gold", gray},
                                                    {"rgba(163,190,140,.5)", gray},
                                                    {"", gray}};
    for (const auto& [value, expected] : cases) EXPECT_EQ(Theme::colorWithHexString(value), expected) << value;
}

TEST(ThemeTest, BackgroundValues) {
    // Without a usable background the result is white, and an unknown name such as "gold" counts
    // as none. Once a "#" is present, the text from there to the end is read as the colour: "none
    // #0a0b0c" gives 10, 11, 12, while "#123456 url(x)" is too long and gives the grey fallback.
    const std::pair<const char*, QColor> cases[] = {
        {".hljs{color:#000}", QColor(Qt::white)},
        {".hljs{background-color:#010203}", QColor(1, 2, 3)},
        {".hljs{background-color:#010203;background:#040506}", QColor(4, 5, 6)},
        {".hljs{background:black}", QColor(Qt::black)},
        {".hljs{background:white}", QColor(Qt::white)},
        {".hljs{background:gold}", QColor(Qt::white)},
        {".hljs{background:#123456 url(x)}", QColor::fromRgbF(0.5f, 0.5f, 0.5f)},
        {".hljs{background:none #0a0b0c}", QColor(10, 11, 12)},
        {"not css at all", QColor(Qt::white)},
    };
    for (const auto& [css, expected] : cases) EXPECT_EQ(Theme(css).themeBackgroundColor(), expected) << css;
}

TEST(ThemeTest, ApplyingAnotherCodeFontRestylesTheTable) {
    Theme theme(".hljs-strong{font-weight:700}.hljs-emphasis{font-style:italic}");
    // The checks look only at size, weight and slant, so they do not depend on this family being
    // installed.
    QFont font("DejaVu Sans Mono");
    font.setPointSizeF(20);
    theme.applyCodeFont(font);
    EXPECT_EQ(theme.codeFont().pointSizeF(), 20);
    // The formats of rules parsed earlier must be rebuilt from the new font. Its size is taken as
    // given, without the unit conversion used for the default 14.
    EXPECT_EQ(theme.styledFormat({"hljs", "hljs-strong"}).fontPointSize(), 20);
    EXPECT_EQ(theme.styledFormat({"hljs", "hljs-strong"}).fontWeight(), QFont::Bold);
    EXPECT_TRUE(theme.styledFormat({"hljs", "hljs-emphasis"}).fontItalic());
}

// The eleven code themes of the settings, from the installed files.
struct InstalledTheme {
    const char* name;
    QColor background;
    // Compared with both the background and the base text: a dark theme needs a background
    // lightness below 0.5 and a text lightness above it, a light theme the reverse.
    bool dark;
    const char* styledClass;  // a class the theme colours
    // The exact colour expected for styledClass when it is listed after the base class.
    QColor classColor;
};

// The fixture adds no state of its own; it exists to give the parameterised test its row type.
class InstalledThemeTest : public ::testing::TestWithParam<InstalledTheme> {};

TEST_P(InstalledThemeTest, ParsesFromItsFile) {
    // Must come before the file is read, since a missing package would otherwise fail the check
    // for empty CSS instead of skipping the test.
    if (!testing::highlightResourcesInstalled()) GTEST_SKIP() << "highlight.js resources not installed";
    const InstalledTheme& expected = GetParam();
    const QString css = testing::themeCSS(expected.name);
    // An unreadable file gives an empty string, which would parse to a plain white theme and make
    // the later failures misleading.
    ASSERT_FALSE(css.isEmpty());
    const Theme theme(css);
    EXPECT_EQ(theme.themeBackgroundColor(), expected.background);
    // Lightness is the mean of the largest and smallest channel. For #282c34 that is (40 + 52) / 2
    // = 46 of 255, about 0.18, so the theme is dark.
    EXPECT_EQ(theme.themeBackgroundColor().lightnessF() < 0.5, expected.dark);

    const QTextCharFormat base = theme.styledFormat({"hljs"});
    // Without this property the foreground helper returns an invalid colour, and the lightness
    // check below would tell nothing.
    ASSERT_TRUE(base.hasProperty(QTextFormat::ForegroundBrush));
    // The base text stands out from the background in the theme's own sense.
    EXPECT_EQ(foreground(base).lightnessF() > 0.5, expected.dark);
    EXPECT_EQ(background(base), expected.background);
    EXPECT_EQ(foreground(theme.styledFormat({"hljs", expected.styledClass})), expected.classColor);

    // The CSS written back keeps the base colour and drops the background.
    const qsizetype baseRule = theme.lightTheme().indexOf(".hljs{");
    // The search text includes the opening brace, so it cannot stop at a longer name such as
    // ".hljs-comment". A position of -1 must not reach the cut below.
    ASSERT_GE(baseRule, 0);
    // Takes the base rule alone, up to its closing brace, so that declarations of other rules
    // cannot influence the two checks.
    const QString rule = theme.lightTheme().mid(baseRule, theme.lightTheme().indexOf(u'}', baseRule) - baseRule);
    EXPECT_TRUE(rule.contains("color:")) << rule.toStdString();
    EXPECT_FALSE(rule.contains("background")) << rule.toStdString();
}

// Each row becomes a test of its own, so a failure names its theme. The class differs between rows
// and has to be one whose colour the theme file sets.
INSTANTIATE_TEST_SUITE_P(
    CodeThemes, InstalledThemeTest,
    ::testing::Values(
        InstalledTheme{"atom-one-dark", QColor(0x28, 0x2c, 0x34), true, "hljs-comment", QColor(0x5c, 0x63, 0x70)},
        InstalledTheme{"atom-one-light", QColor(0xfa, 0xfa, 0xfa), false, "hljs-keyword", QColor(0xa6, 0x26, 0xa4)},
        InstalledTheme{"github-dark", QColor(0x0d, 0x11, 0x17), true, "hljs-string", QColor(0xa5, 0xd6, 0xff)},
        InstalledTheme{"github", QColor(255, 255, 255), false, "hljs-string", QColor(0x03, 0x2f, 0x62)},
        InstalledTheme{"monokai", QColor(0x27, 0x28, 0x22), true, "hljs-keyword", QColor(0xf9, 0x26, 0x72)},
        InstalledTheme{"nord", QColor(0x2e, 0x34, 0x40), true, "hljs-number", QColor(0xb4, 0x8e, 0xad)},
        InstalledTheme{"dracula", QColor(0x28, 0x29, 0x36), true, "hljs-comment", QColor(0x62, 0x64, 0x83)},
        InstalledTheme{"solarized-dark", QColor(0x00, 0x2b, 0x36), true, "hljs-comment", QColor(0x65, 0x7b, 0x83)},
        InstalledTheme{"solarized-light", QColor(0xfd, 0xf6, 0xe3), false, "hljs-comment", QColor(0x83, 0x94, 0x96)},
        InstalledTheme{"vs2015", QColor(0x1e, 0x1e, 0x1e), true, "hljs-string", QColor(0xd6, 0x9d, 0x85)},
        InstalledTheme{"xcode", QColor(255, 255, 255), false, "hljs-keyword", QColor(0xaa, 0x0d, 0x91)}),
    [](const ::testing::TestParamInfo<InstalledTheme>& info) {
        // GoogleTest does not accept a hyphen in a test name, so "atom-one-dark" becomes
        // "atom_one_dark". The resulting names must stay distinct.
        return QString(info.param.name).replace('-', '_').toStdString();
    });

}  // namespace
}  // namespace folivo
