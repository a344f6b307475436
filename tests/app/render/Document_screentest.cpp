// What a reader sees most: the welcome document in a document window, once
// per document theme (and once with its front matter open and the find bar
// showing), saved as pictures under the test output folder.
#include "app/blockview/SearchBar.h"
#include "app/render/MarkdownReaderViewUnified.h"
#include "app/shell/FolivoApp.h"
#include "app/shell/SceneWindows.h"
#include "app/shell/ThemeManager.h"
#include "platform/UserDefaults.h"
#include "tests/app/render/RenderTestSupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace folivo {
namespace {

void shoot(QWidget* window, const QString& name) {
    QDir().mkpath(QStringLiteral(FOLIVO_TEST_OUTPUT));
    const QImage picture = window->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    const QString path = QStringLiteral(FOLIVO_TEST_OUTPUT "/") + name;
    EXPECT_TRUE(picture.save(path)) << path.toStdString();
}

FolivoApp::Options quietOptions() {
    FolivoApp::Options options;
    options.quit = [] {};
    options.alert = [](const QString&, const QString&) {};
    return options;
}

TEST(DocumentScreen, WelcomeDocumentInEveryTheme) {
    ThemeManager settings(std::make_shared<platform::MemoryUserDefaults>());
    FolivoApp app(settings, quietOptions());
    app.start({QStringLiteral(FOLIVO_SOURCE_RESOURCES "/samples/welcome.md")});
    ASSERT_EQ(app.documentWindows().size(), 1);
    DocumentWindow* window = app.documentWindows().front();
    window->resize(980, 1300);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    MarkdownReaderViewUnified* screen = window->screen();
    for (MarkdownTheme theme : allMarkdownThemes) {
        settings.setCurrentTheme(theme);
        ASSERT_TRUE(testing::waitUntil([&] { return screen->isTextShown(); }));
        QTest::qWait(200);
        shoot(window, QStringLiteral("document-%1.png").arg(rawValue(theme).replace(' ', '-')));
    }

    settings.setCurrentTheme(MarkdownTheme::githubLight);
    settings.setShowTableOfContents(true);
    screen->frontMatterBadge()->click();
    screen->setSearchVisible(true);
    QTest::keyClicks(screen->searchBar()->field(), "table");
    ASSERT_TRUE(testing::waitUntil([&] { return screen->isTextShown(); }));
    QTest::qWait(200);
    shoot(window, QStringLiteral("document-front-matter-and-search.png"));
    EXPECT_EQ(screen->searchBar()->totalMatches(), 3);
}

}  // namespace
}  // namespace folivo

namespace folivo {
namespace {

// Remote pictures under the "ask" policy: placeholders and the prompt, with
// nothing downloaded; diagrams and formulas as their placeholders.
TEST(DocumentScreen, PlaceholdersAndTheImagePrompt) {
    ThemeManager settings(std::make_shared<platform::MemoryUserDefaults>());
    settings.setImageLoadingPolicy(ImageLoadingPolicy::ask);
    settings.setCurrentTheme(MarkdownTheme::docc);
    const std::string text =
        "# Pictures\n\nA remote picture waits for consent:\n\n![Logo](https://example.org/logo.png)\n\n"
        "| Kind | Picture |\n|---|---|\n| cell | ![Cell](https://example.org/cell.png) |\n\n"
        "```mermaid\nflowchart LR\n  A --> B\n```\n\n```math\nx^2\n```\n";
    QWidget window;
    window.resize(820, 900);
    MarkdownReaderViewUnified screen(MarkdownDocument(text), settings, std::nullopt, &window);
    screen.resize(window.size());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(testing::waitUntil([&] { return screen.isTextShown(); }));
    QTest::qWait(200);
    shoot(&window, QStringLiteral("document-placeholders.png"));
}

}  // namespace
}  // namespace folivo
