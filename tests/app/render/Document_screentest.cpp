// What a reader sees most: the welcome document in a document window, once
// per document theme (and once with its front matter open and the find bar
// showing), saved as pictures under the test output folder.
#include "app/blockview/SearchBar.h"
#include "app/render/DocumentBackground.h"
#include "app/render/MarkdownReaderViewUnified.h"
#include "app/render/TableOfContentsView.h"
#include "app/render/UnifiedMarkdownTextView.h"
#include "app/render/UnifiedTextScrollController.h"
#include "app/shell/BackgroundImageManager.h"
#include "app/shell/FolivoApp.h"
#include "app/shell/SceneWindows.h"
#include "app/shell/ThemeManager.h"
#include "platform/UserDefaults.h"
#include "platform/text/RichTextView.h"
#include "tests/app/render/RenderTestSupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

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

// Shows the screen filling its window and waits until its text is drawn.
bool showFilling(QWidget& window, MarkdownReaderViewUnified& screen) {
    screen.resize(window.size());
    window.show();
    return QTest::qWaitForWindowExposed(&window) && testing::waitUntil([&] { return screen.isTextShown(); });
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

// A long document with the table of contents open: headings of three
// levels, some long enough to take two lines in the column, a heading chosen
// in the column and the text scrolled to it.
TEST(DocumentScreen, LongDocumentWithItsContents) {
    ThemeManager settings(std::make_shared<platform::MemoryUserDefaults>());
    settings.setShowTableOfContents(true);
    std::string text = "# A Field Guide to Reading Long Documents\n\n";
    for (int chapter = 1; chapter <= 12; ++chapter) {
        text += "## Chapter " + std::to_string(chapter) +
                (chapter % 3 == 0 ? ": a title long enough to need a second line in the column" : "") + "\n\n";
        for (int section = 1; section <= 3; ++section) {
            text += "### Section " + std::to_string(chapter) + "." + std::to_string(section) + "\n\n";
            for (int paragraph = 0; paragraph < 3; ++paragraph) {
                text += "Paragraph " + std::to_string(paragraph + 1) +
                        " of this section runs on for a while, so that the text fills the window and "
                        "the reader has something to scroll through on the way to the next heading.\n\n";
            }
        }
    }
    QWidget window;
    window.resize(1100, 800);
    MarkdownReaderViewUnified screen(MarkdownDocument(text), settings, std::nullopt, &window);
    ASSERT_TRUE(showFilling(window, screen));
    TableOfContentsView& column = *screen.tableOfContentsView();
    ASSERT_TRUE(testing::waitUntil([&] { return column.rowRect(9).height() > 0; }));
    QTest::mouseClick(column.list()->viewport(), Qt::LeftButton, {}, column.rowRect(9).center());
    EXPECT_EQ(screen.firstVisibleLine(), column.items()[9].lineNumber);
    QTest::qWait(200);
    shoot(&window, QStringLiteral("document-long-with-contents.png"));
}

// A click in the contents on a heading below three flowcharts not drawn yet:
// once they are drawn, far taller than their placeholders, the heading is at
// the top of the view.
TEST(DocumentScreen, AContentsClickBelowDiagramsLandsOnItsHeading) {
    ThemeManager settings(std::make_shared<platform::MemoryUserDefaults>());
    settings.setShowTableOfContents(true);
    std::string text = "# Three Flows\n\n";
    for (int i = 0; i < 40; ++i) text += "Introduction " + std::to_string(i) + ".\n\n";
    for (int d = 0; d < 3; ++d) {
        text += "## Flow " + std::to_string(d) + "\n\n```mermaid\nflowchart TD\n";
        for (int i = 0; i < 8; ++i) text += "  S" + std::to_string(i) + " --> S" + std::to_string(i + 1) + "\n";
        text += "```\n\n";
    }
    text += "## Where the Flows Lead\n\n";
    for (int i = 0; i < 60; ++i) text += "Paragraph " + std::to_string(i) + " after the flows.\n\n";
    QWidget window;
    window.resize(1000, 700);
    MarkdownReaderViewUnified screen(MarkdownDocument(text), settings, std::nullopt, &window);
    ASSERT_TRUE(showFilling(window, screen));
    TableOfContentsView& column = *screen.tableOfContentsView();
    const int row = int(column.items().size()) - 1;
    ASSERT_TRUE(testing::waitUntil([&] { return column.rowRect(row).height() > 0; }));
    QSignalSpy drawn(screen.textView(), &UnifiedMarkdownTextView::attachmentResolved);
    ASSERT_EQ(drawn.count(), 0);
    QTest::mouseClick(column.list()->viewport(), Qt::LeftButton, {}, column.rowRect(row).center());
    ASSERT_TRUE(testing::waitUntil([&] { return drawn.count() >= 2; }));
    QTest::qWait(300);
    const std::int64_t line = column.items()[std::size_t(row)].lineNumber;
    const qsizetype heading = screen.scrollController()->headingRangesByLine.at(line).location;
    EXPECT_NEAR(screen.textView()->textView()->lineRect(heading).top(), 0, 2);
    EXPECT_EQ(screen.firstVisibleLine(), line);
    shoot(&window, QStringLiteral("document-contents-below-diagrams.png"));
}

// What lies behind the text: a picture filling the area, faded, blurred and
// frosted by the settings, under the text's half-strength backing.
TEST(DocumentScreen, BackgroundPictureBlurredBehindText) {
    QTemporaryDir folder;
    QImage picture(800, 500, QImage::Format_RGB32);
    {
        QPainter painter(&picture);
        QLinearGradient sky(0, 0, 0, 500);
        sky.setColorAt(0, QColor(40, 90, 180));
        sky.setColorAt(1, QColor(250, 180, 90));
        painter.fillRect(picture.rect(), sky);
        painter.setBrush(QColor(255, 230, 120));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(560, 170), 80, 80);
        painter.setBrush(QColor(30, 80, 40));
        painter.drawPolygon(QPolygonF{{0, 500}, {0, 330}, {220, 250}, {430, 360}, {800, 280}, {800, 500}});
    }
    const QString source = folder.filePath("landscape.png");
    ASSERT_TRUE(picture.save(source));
    BackgroundImageManager pictures({folder.filePath("store")}, std::make_shared<platform::MemoryUserDefaults>());
    ASSERT_TRUE(pictures.importBackgroundImage(QUrl::fromLocalFile(source)));

    ThemeManager settings(std::make_shared<platform::MemoryUserDefaults>());
    settings.setCurrentTheme(MarkdownTheme::githubLight);
    settings.setUseBackgroundImage(true);
    settings.setBackgroundImageDisplayMode(BackgroundImageDisplayMode::fill);
    settings.setBackgroundOpacity(0.8);
    settings.setBlurRadius(12);
    settings.setContentOpacity(0.45);
    DocumentBackground background(settings, nullptr, &pictures);
    background.resize(700, 420);
    auto* layout = new QVBoxLayout(&background);
    layout->setContentsMargins(28, 24, 28, 24);
    auto* text = new QLabel(QStringLiteral("<h2>Reading over a picture</h2><p>The picture is faded by the "
                                           "background opacity, blurred by the blur radius and frosted in "
                                           "proportion to it; the text sits on its own backing.</p>"),
                            &background);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(text);
    background.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&background));
    ASSERT_TRUE(testing::waitUntil([&] { return background.picture().has_value(); }));
    QTest::qWait(100);
    shoot(&background, QStringLiteral("document-background-picture.png"));
}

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
    ASSERT_TRUE(showFilling(window, screen));
    QTest::qWait(200);
    shoot(&window, QStringLiteral("document-placeholders.png"));
}

// A feature matrix wider than a narrow window: every row on one line under
// its headers, the text scrolled sideways to the last columns.
TEST(DocumentScreen, AWideTableScrollsSideways) {
    ThemeManager settings(std::make_shared<platform::MemoryUserDefaults>());
    std::string text = "# Features\n\nWhich algorithm does what, in a window narrower than the table.\n\n|";
    for (const char* header : {"Algorithm", "generateKey", "sign verify digest", "encrypt", "decrypt", "wrapKey",
                               "unwrapKey", "deriveKey", "deriveBits", "importKey", "exportKey", "getPublicKey"}) {
        text += std::string(" ") + header + " |";
    }
    text += "\n|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (const char* algorithm : {"RSASSA-PKCS1-v1_5", "ECDSA", "AES-GCM", "HKDF"}) {
        text += std::string("| ") + algorithm + " |";
        for (int c = 1; c < 12; ++c) text += c % 3 == 0 ? " |" : " \u2714 |";
        text += "\n";
    }
    QWidget window;
    window.resize(700, 500);
    MarkdownReaderViewUnified screen(MarkdownDocument(text), settings, std::nullopt, &window);
    ASSERT_TRUE(showFilling(window, screen));
    QTest::qWait(200);
    shoot(&window, QStringLiteral("document-wide-table.png"));
    QScrollBar* sideways = screen.textView()->textView()->horizontalScrollBar();
    ASSERT_TRUE(sideways->isVisible());
    sideways->setValue(sideways->maximum());
    QTest::qWait(100);
    shoot(&window, QStringLiteral("document-wide-table-scrolled.png"));
}

}  // namespace
}  // namespace folivo
