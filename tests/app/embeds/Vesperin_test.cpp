// The highlighter with the installed highlight.js: named and detected
// languages, the grammars that need the engine shim, themes, resources that
// are missing, and input the script was not made for.
#include "app/embeds/Vesperin.h"

#include "tests/app/embeds/EmbedsTestSupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace folivo {
namespace {

using platform::AttributedString;
using testing::foreground;
using testing::formatOf;

// atom-one-dark, the theme every highlighter starts with.
const QColor baseColor(0xab, 0xb2, 0xbf);
const QColor keywordColor(0xc6, 0x78, 0xdd);
const QColor stringColor(0x98, 0xc3, 0x79);
const QColor nameColor(0xe0, 0x6c, 0x75);

class VesperinTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (testing::highlightResourcesInstalled()) vesperin = Vesperin::create().release();
    }
    static void TearDownTestSuite() {
        delete vesperin;
        vesperin = nullptr;
    }
    void SetUp() override {
        if (!testing::highlightResourcesInstalled()) GTEST_SKIP() << "highlight.js resources not installed";
        ASSERT_NE(vesperin, nullptr);
        ASSERT_TRUE(vesperin->applyTheme("atom-one-dark"));
        // The reader's budget is a few seconds, which detection on a busy
        // machine can pass: here it only bounds a hang, but where a test
        // sets its own.
        vesperin->setTimeBudget(kHangBound);
    }

    static constexpr std::chrono::minutes kHangBound{10};

    // Highlighted text must always be the code itself.
    static AttributedString highlight(const QString& code, const std::optional<QString>& language) {
        auto result = vesperin->highlightCode(code, language);
        EXPECT_TRUE(result.has_value());
        if (!result) return {};
        EXPECT_EQ(result->text(), code);
        return *result;
    }
    static bool anyRunStyledBeyondBase(const AttributedString& styled) {
        for (const auto& run : styled.runs()) {
            if (foreground(run.format) != baseColor) return true;
        }
        return false;
    }

    static Vesperin* vesperin;
};

Vesperin* VesperinTest::vesperin = nullptr;

TEST_F(VesperinTest, NamedLanguagesHighlight) {
    const AttributedString cpp = highlight("#include <stdio.h>\nint main() { return a < b && c > \"d\"; }", "cpp");
    EXPECT_EQ(foreground(formatOf(cpp, "return")), keywordColor);
    EXPECT_EQ(foreground(formatOf(cpp, "\"d\"")), stringColor);
    EXPECT_EQ(foreground(formatOf(cpp, "&&")), baseColor);

    // An alias names the same grammar.
    const AttributedString js = highlight("const s = 'x';", "js");
    EXPECT_EQ(foreground(formatOf(js, "const")), keywordColor);
    EXPECT_EQ(foreground(formatOf(js, "'x'")), stringColor);
}

TEST_F(VesperinTest, GrammarsWithUnicodePropertyPatternsWork) {
    // python and xml use \p{...} escapes, which the engine shim spells out.
    const AttributedString python = highlight("def f(x):\n    return 'é'\n", "python");
    EXPECT_EQ(foreground(formatOf(python, "def")), keywordColor);
    EXPECT_EQ(foreground(formatOf(python, "'é'")), stringColor);

    const AttributedString xml = highlight("<élan href=\"x\">t &amp; u</élan>", "xml");
    EXPECT_EQ(foreground(formatOf(xml, "élan")), nameColor);
    EXPECT_EQ(foreground(formatOf(xml, "\"x\"")), stringColor);
}

TEST_F(VesperinTest, UnknownOrMissingLanguageTakesDetection) {
    const QString code = "#include <stdio.h>\nint main(void) {\n    printf(\"hi\");\n    return 0;\n}\n";
    const AttributedString detected = highlight(code, std::nullopt);
    // Detection needs the engine shim's sort; without it every block is
    // plain text.
    EXPECT_TRUE(anyRunStyledBeyondBase(detected));
    EXPECT_EQ(highlight(code, "no-such-language"), detected);
    EXPECT_EQ(highlight(code, ""), detected);
}

TEST_F(VesperinTest, EmptyCodeGivesEmptyText) {
    for (const std::optional<QString>& language : {std::optional<QString>("cpp"), std::optional<QString>()}) {
        const auto result = vesperin->highlightCode("", language);
        ASSERT_TRUE(result.has_value());
        EXPECT_TRUE(result->isEmpty());
    }
}

TEST_F(VesperinTest, ApplyingAMissingThemeKeepsTheCurrentOne) {
    ASSERT_TRUE(vesperin->applyTheme("github"));
    const auto github = vesperin->theme();
    EXPECT_FALSE(vesperin->applyTheme("no-such-theme"));
    EXPECT_FALSE(vesperin->applyTheme("../styles/github"));
    EXPECT_EQ(vesperin->theme(), github);
    EXPECT_EQ(foreground(formatOf(*vesperin->highlightCode("s = \"x\";", "cpp"), "\"x\"")), QColor(0x03, 0x2f, 0x62));

    // Setting a listener and applying a theme does not call it.
    bool called = false;
    vesperin->setThemeChanged([&](const Theme&) { called = true; });
    ASSERT_TRUE(vesperin->applyTheme("nord"));
    EXPECT_FALSE(called);
    vesperin->setThemeChanged({});
}

TEST_F(VesperinTest, ListsThemesAndLanguages) {
    const QStringList themes = vesperin->themeNames();
    for (const char* name : {"atom-one-dark", "atom-one-light", "github-dark", "github", "monokai", "nord", "dracula",
                             "solarized-dark", "solarized-light", "vs2015", "xcode"}) {
        EXPECT_EQ(themes.count(name), 1) << name;
    }
    const QStringList languages = vesperin->languageNames();
    for (const char* name : {"cpp", "python", "xml", "javascript", "json", "bash"}) {
        EXPECT_TRUE(languages.contains(name)) << name;
    }
}

TEST_F(VesperinTest, QtHtmlImporterPathGivesTheCodeInTheThemeColours) {
    const QString code = "int a = b < c;";
    const auto imported = vesperin->highlightCode(code, "cpp", false);
    ASSERT_TRUE(imported.has_value());
    EXPECT_EQ(imported->text(), code);
    EXPECT_EQ(foreground(formatOf(*imported, "int")), QColor(0xd1, 0x9a, 0x66));
}

TEST_F(VesperinTest, InputTheScriptWasNotMadeFor) {
    // HTML-like code comes back as written, in the markup's own grammar and
    // detected.
    const QString html = "<span class=\"hljs-keyword\">&amp;&#0;</span></span><s";
    highlight(html, "html");
    highlight(html, std::nullopt);

    // Binary noise: control characters, NULs, lone surrogates.
    QRandomGenerator random(7);
    QString noise;
    for (int i = 0; i < 3000; ++i) noise += QChar(static_cast<char16_t>(random.bounded(0x10000)));
    const auto noisy = vesperin->highlightCode(noise, std::nullopt);
    ASSERT_TRUE(noisy.has_value());
    EXPECT_EQ(noisy->text(), noise);
}

TEST_F(VesperinTest, BlocksOverTheTimeBudgetComeBackPlainAndTheEngineRecovers) {
    // Thousands of nested brackets cost the engine far more than their size.
    const QString nested = QString(8000, u'[') + QString(8000, u']');
    vesperin->setTimeBudget(std::chrono::milliseconds(20));
    const AttributedString plain = highlight(nested, "json");
    vesperin->setTimeBudget(kHangBound);
    ASSERT_EQ(plain.runs().size(), 1u);
    EXPECT_EQ(foreground(plain.runs()[0].format), baseColor);

    EXPECT_EQ(foreground(formatOf(highlight("def f(): pass", "python"), "def")), keywordColor);
    EXPECT_TRUE(vesperin->languageNames().contains("json"));
}

TEST_F(VesperinTest, LongCodeIsHighlightedInPiecesAndHugeCodeIsPlain) {
    const QString line = "def f(x):\n    return x * 2  # \"<&>\"\n";
    QString code;
    while (code.size() <= Vesperin::pieceLength * 2) code += line;
    const AttributedString pieces = highlight(code, "python");
    EXPECT_EQ(foreground(pieces.formatAt(code.lastIndexOf("return"))), keywordColor);
    // Without a language the language found in the first lines is used.
    EXPECT_EQ(highlight(code, std::nullopt), pieces);

    QString huge;
    while (huge.size() <= Vesperin::highlightLimit) huge += line;
    const AttributedString plain = highlight(huge, "python");
    ASSERT_EQ(plain.runs().size(), 1u);
    EXPECT_EQ(foreground(plain.runs()[0].format), baseColor);
}

// A bundle folder of our own, to take resources away.
class BundleFixture {
public:
    BundleFixture() { QDir(dir.path()).mkpath("styles/base16"); }
    void copyScript() const {
        QFile::copy(testing::installedBundle().pathForResource("highlight.min", "js"),
                    dir.path() + "/highlight.min.js");
    }
    void writeFile(const QString& relative, const QByteArray& bytes) const {
        QFile file(dir.path() + '/' + relative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    platform::HighlightBundle bundle() const { return platform::HighlightBundle(dir.path()); }

    QTemporaryDir dir;
};

TEST_F(VesperinTest, CreationFailsWithoutItsResources) {
    // No script at all.
    EXPECT_EQ(Vesperin::create(std::nullopt, platform::HighlightBundle(QString())), nullptr);
    EXPECT_EQ(Vesperin::create(QString("/no/such/highlight.min.js")), nullptr);

    // The script without the default theme.
    BundleFixture noTheme;
    noTheme.copyScript();
    noTheme.writeFile("styles/github.min.css", ".hljs{color:#000}");
    EXPECT_EQ(Vesperin::create(std::nullopt, noTheme.bundle()), nullptr);

    // Scripts that define no "hljs" or throw.
    BundleFixture broken;
    broken.writeFile("styles/atom-one-dark.min.css", ".hljs{color:#000}");
    broken.writeFile("highlight.min.js", "var x = 1;");
    EXPECT_EQ(Vesperin::create(std::nullopt, broken.bundle()), nullptr);
    broken.writeFile("highlight.min.js", "throw new Error('no');");
    EXPECT_EQ(Vesperin::create(std::nullopt, broken.bundle()), nullptr);
    broken.writeFile("highlight.min.js", "var hljs = {};");
    auto empty = Vesperin::create(std::nullopt, broken.bundle());
    ASSERT_NE(empty, nullptr);
    // A script without the functions gives no result, never a crash.
    EXPECT_EQ(empty->highlightCode("x", "cpp"), std::nullopt);
    EXPECT_TRUE(empty->languageNames().isEmpty());
}

TEST_F(VesperinTest, ThemeNamesAreTheCssFileNamesWithoutTheirSuffix) {
    BundleFixture fixture;
    fixture.copyScript();
    fixture.writeFile("styles/atom-one-dark.min.css", ".hljs{color:#000}");
    fixture.writeFile("styles/a.min.css.min.css", "");
    fixture.writeFile("styles/base16/b.min.css", "");
    fixture.writeFile("styles/base16/atom-one-dark.min.css", "");
    fixture.writeFile("styles/readable.css", "");
    auto own = Vesperin::create(std::nullopt, fixture.bundle());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->themeNames(), QStringList({"a", "atom-one-dark", "b"}));
    EXPECT_TRUE(own->applyTheme("b"));
}

}  // namespace
}  // namespace folivo
