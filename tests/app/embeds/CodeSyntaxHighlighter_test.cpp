// The shared highlighting service: when it applies a theme, what it does
// without resources, its result cache and its per-thread highlighters.
#include "app/embeds/CodeSyntaxHighlighter.h"

#include "tests/app/embeds/EmbedsTestSupport.h"

#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace folivo {
namespace {

using testing::foreground;

const QStringList supportedCodeThemes = {"atom-one-dark",   "atom-one-light", "github-dark", "github",
                                         "monokai",         "nord",           "dracula",     "solarized-dark",
                                         "solarized-light", "vs2015",         "xcode"};

class CodeSyntaxHighlighterTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::highlightResourcesInstalled()) GTEST_SKIP() << "highlight.js resources not installed";
    }
    // The theme object current in this thread's highlighter: a new one
    // each time a theme is applied (held, so that no later one can take its
    // address).
    static std::shared_ptr<Theme> current(CodeSyntaxHighlighter& service) { return service.vesperin()->theme(); }
};

TEST_F(CodeSyntaxHighlighterTest, AppliesAThemeOnlyWhenTheNameChanges) {
    CodeSyntaxHighlighter service;
    ASSERT_NE(service.vesperin(), nullptr);
    const auto created = current(service);
    EXPECT_EQ(service.cachedThemeName(), std::nullopt);

    // The first request applies its theme, even the one made at creation.
    ASSERT_TRUE(service.highlight("a = 1", "python", "atom-one-dark"));
    const auto first = current(service);
    EXPECT_NE(first, created);
    EXPECT_EQ(service.cachedThemeName(), "atom-one-dark");

    ASSERT_TRUE(service.highlight("b = 2", "python", "atom-one-dark"));
    EXPECT_EQ(current(service), first);

    // Alternating names apply a theme on every request.
    auto previous = first;
    int request = 0;
    for (const char* name : {"github", "atom-one-dark", "github"}) {
        ASSERT_TRUE(service.highlight(QString("c = %1").arg(++request), "python", name));
        EXPECT_NE(current(service), previous) << name;
        previous = current(service);
    }
}

TEST_F(CodeSyntaxHighlighterTest, AThemeWithoutAFileGivesNothingAndKeepsThePreviousTheme) {
    CodeSyntaxHighlighter service;
    ASSERT_TRUE(service.highlight("x = 1", "python", "nord"));
    const auto nord = current(service);

    EXPECT_EQ(service.highlight("x = 2", "python", "no-such-theme"), std::nullopt);
    EXPECT_EQ(service.themeBackgroundColor("no-such-theme"), std::nullopt);
    EXPECT_EQ(service.cachedThemeName(), "nord");
    EXPECT_EQ(current(service), nord);

    const auto next = service.highlight("x = 3", "python", "nord");
    ASSERT_TRUE(next);
    EXPECT_EQ(current(service), nord);
    EXPECT_EQ(foreground(next->formatAt(0)), QColor(0xd8, 0xde, 0xe9));
}

TEST_F(CodeSyntaxHighlighterTest, BackgroundColourSharesTheCurrentTheme) {
    CodeSyntaxHighlighter service;
    ASSERT_TRUE(service.highlight("x = 1", "python", "monokai"));
    const auto monokai = current(service);
    EXPECT_EQ(service.themeBackgroundColor("monokai"), QColor(0x27, 0x28, 0x22));
    EXPECT_EQ(current(service), monokai);

    // Another name re-themes, so the next highlight in the first theme
    // applies it again.
    EXPECT_EQ(service.themeBackgroundColor("xcode"), QColor(Qt::white));
    EXPECT_EQ(service.cachedThemeName(), "xcode");
    ASSERT_TRUE(service.highlight("x = 2", "python", "monokai"));
    EXPECT_NE(current(service), monokai);
    EXPECT_EQ(service.cachedThemeName(), "monokai");
}

TEST_F(CodeSyntaxHighlighterTest, EverySupportedCodeThemeHighlightsInItsColours) {
    CodeSyntaxHighlighter service;
    for (const QString& name : supportedCodeThemes) {
        const auto background = service.themeBackgroundColor(name);
        ASSERT_TRUE(background) << name.toStdString();
        const auto styled = service.highlight("int x = 1;", "cpp", name);
        ASSERT_TRUE(styled) << name.toStdString();
        EXPECT_EQ(styled->text(), "int x = 1;");
        // Every run is styled through the base class, background included.
        for (const auto& run : styled->runs()) EXPECT_EQ(testing::background(run.format), *background);
    }
}

TEST_F(CodeSyntaxHighlighterTest, WithoutTheScriptEveryRequestGivesNothing) {
    int made = 0;
    CodeSyntaxHighlighter service([&] {
        ++made;
        return Vesperin::create(std::nullopt, platform::HighlightBundle(QString()));
    });
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(service.highlight("int x;", "cpp", "atom-one-dark"), std::nullopt);
        EXPECT_EQ(service.themeBackgroundColor("atom-one-dark"), std::nullopt);
    }
    EXPECT_EQ(made, 1);
}

TEST_F(CodeSyntaxHighlighterTest, RemembersResultsByCodeLanguageAndTheme) {
    CodeSyntaxHighlighter service;
    const auto first = service.highlight("def f(): pass", "python", "dracula");
    ASSERT_TRUE(first);
    ASSERT_TRUE(service.highlight("other", "python", "github"));
    const auto github = current(service);

    // A result already made in a theme comes back without applying it.
    EXPECT_EQ(service.highlight("def f(): pass", "python", "dracula"), first);
    EXPECT_EQ(current(service), github);
    EXPECT_EQ(service.cachedThemeName(), "github");

    // Another language or theme is another result.
    EXPECT_NE(service.highlight("def f(): pass", "python", "atom-one-dark"), first);
    EXPECT_EQ(service.cachedThemeName(), "atom-one-dark");

    // With no room for results every request highlights.
    CodeSyntaxHighlighter uncached(CodeSyntaxHighlighter::defaultFactory(), 0);
    ASSERT_TRUE(uncached.highlight("def f(): pass", "python", "dracula"));
    ASSERT_TRUE(uncached.highlight("other", "python", "github"));
    ASSERT_TRUE(uncached.highlight("def f(): pass", "python", "dracula"));
    EXPECT_EQ(uncached.cachedThemeName(), "dracula");
}

TEST_F(CodeSyntaxHighlighterTest, EachThreadHasItsOwnHighlighter) {
    CodeSyntaxHighlighter service(CodeSyntaxHighlighter::defaultFactory(), 0);
    const QString code = "for i in range(3):\n    print(i)\n";
    const auto expected = service.highlight(code, "python", "vs2015");
    ASSERT_TRUE(expected);

    std::optional<platform::AttributedString> results[2];
    const Vesperin* highlighters[2] = {};
    std::thread workers[2];
    for (int i = 0; i < 2; ++i) {
        workers[i] = std::thread([&, i] {
            highlighters[i] = service.vesperin();
            results[i] = service.highlight(code, "python", "vs2015");
        });
    }
    for (auto& worker : workers) worker.join();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(results[i], expected);
        EXPECT_NE(highlighters[i], nullptr);
        EXPECT_NE(highlighters[i], service.vesperin());
    }
    EXPECT_NE(highlighters[0], highlighters[1]);
}

// Every caller of the shared service reaches the same state: the bundled
// script highlights, and the theme one caller applied is the one the next
// finds current, without applying it again.
TEST_F(CodeSyntaxHighlighterTest, SharedServiceKeepsItsStateBetweenCallers) {
    const auto styled = CodeSyntaxHighlighter::shared().highlight("let x = 1;", "javascript", "monokai");
    ASSERT_TRUE(styled);
    EXPECT_EQ(styled->text(), "let x = 1;");
    EXPECT_NE(foreground(testing::formatOf(*styled, "let")), foreground(testing::formatOf(*styled, "x")));

    CodeSyntaxHighlighter& later = CodeSyntaxHighlighter::shared();
    EXPECT_EQ(later.cachedThemeName(), "monokai");
    const auto theme = current(later);
    ASSERT_TRUE(later.highlight("const y = 2;", "javascript", "monokai"));
    EXPECT_EQ(current(later), theme);
}

}  // namespace
}  // namespace folivo
