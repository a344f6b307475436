// The block-view screen: which view each block gets and how big, the large
// document banner, scrolling to lines, headings and search matches, where
// clicked links go, and the toolbar.
#include "app/blockview/MarkdownReaderView.h"
#include "app/blockview/BlockListView.h"
#include "app/blockview/CodeBlockView.h"
#include "app/blockview/InlineTextWithCodeView.h"
#include "app/blockview/MarkdownImageView.h"
#include "app/blockview/MarkdownLinkView.h"
#include "app/blockview/MarkdownTableView.h"
#include "app/blockview/SearchBar.h"
#include "app/document/LargeDocumentLimits.h"
#include "app/render/DocumentToolbar.h"
#include "app/render/LargeDocumentBanner.h"
#include "app/render/TableOfContentsView.h"
#include "app/shell/Alerts.h"
#include "app/shell/L10n.h"
#include "diagrams/qt/MermaidView.h"
#include "platform/FakeDesktopServices.h"
#include "platform/text/TextBlockView.h"
#include "tests/app/render/RenderTestSupport.h"
#include "tests/app/shell/ShellFixture.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>

#include <gtest/gtest.h>

namespace folivo {
namespace {

struct Screen {
    std::unique_ptr<ThemeManager> settings = testing::makeThemeManager();
    std::unique_ptr<MarkdownReaderView> view;

    explicit Screen(std::string text, std::optional<QUrl> file = std::nullopt) {
        view = std::make_unique<MarkdownReaderView>(MarkdownDocument(std::move(text)), *settings, std::move(file));
        view->resize(900, 700);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        EXPECT_TRUE(testing::waitUntil([&] { return view->isParsed(); }));
        view->blockList()->layoutNow();
    }
    // Brings the window to the front, where the keys go.
    bool activate() const {
        view->activateWindow();
        return QTest::qWaitForWindowActive(view.get());
    }
    template <typename T>
    T* at(std::int64_t line) const {
        QWidget* widget = view->viewForLine(line);
        if (!widget) return nullptr;
        if (auto* found = qobject_cast<T*>(widget)) return found;
        return widget->findChild<T*>();
    }
};

TEST(MarkdownReaderView, EachBlockGetsItsViewSizeAndWeight) {
    Screen s(
        "# Title\n"                              // 0
        "###### Small\n"                         // 1
        "- item with `code`\n"                   // 2
        "| a | b |\n|---|---|\n| 1 | 2 |\n"      // 3
        "```  MerMaid \ngraph TD\nA-->B\n```\n"  // 6
        "```mermaidx\nnot a diagram\n```\n"      // 10
        "![alt](pic.png)\n"                      // 13
        "[Guide](guide.md)\n"                    // 14
        "---\n"                                  // 15
        "\n"                                     // 16
        "plain line\n");                         // 17
    auto* title = s.at<InlineTextWithCodeView>(0);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->fontSize(), 32);
    EXPECT_EQ(title->plainFontWeight(), QFont::Bold);
    EXPECT_EQ(s.view->viewForLine(0)->height(), title->height() + 12) << "headings are padded 6 above and below";
    EXPECT_EQ(s.at<InlineTextWithCodeView>(1)->fontSize(), 16);
    auto* bullet = s.at<QLabel>(2);
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->text(), "•");
    EXPECT_EQ(s.at<InlineTextWithCodeView>(2)->plainFontWeight(), QFont::Normal);
    EXPECT_NE(s.at<MarkdownTableView>(3), nullptr);
    EXPECT_NE(s.at<dravix::MermaidView>(6), nullptr);
    EXPECT_NE(s.at<CodeBlockView>(10), nullptr);
    EXPECT_NE(s.at<MarkdownImageView>(13), nullptr);
    auto* link = s.at<MarkdownLinkView>(14);
    ASSERT_NE(link, nullptr);
    EXPECT_NEAR(link->font().pointSizeF(), 12, 1e-6);
    EXPECT_EQ(s.view->viewForLine(15)->height(), 17);
    EXPECT_EQ(s.view->viewForLine(16)->height(), 10);
    EXPECT_EQ(s.at<InlineTextWithCodeView>(17)->fontSize(), 16);
    // Block views carry the identity of their line.
    EXPECT_EQ(s.view->viewForLine(14)->objectName(), "line-14");
}

TEST(MarkdownReaderView, SpacingFollowsTheLineHeight) {
    Screen s("one\ntwo\n");
    s.settings->setLineHeight(1.0);
    s.view->blockList()->layoutNow();
    EXPECT_EQ(s.view->blockSpacing(), 8);
    ASSERT_NE(s.at<InlineTextWithCodeView>(0), nullptr);
    EXPECT_EQ(s.at<InlineTextWithCodeView>(0)->lineSpacing(), 0);
    EXPECT_EQ(s.view->blockList()->itemTop(1) - s.view->blockList()->itemTop(0),
              s.view->blockList()->itemHeight(0) + 8);
    s.settings->setLineHeight(2.0);
    s.view->blockList()->layoutNow();
    EXPECT_EQ(s.view->blockSpacing(), 16);
    EXPECT_EQ(s.at<InlineTextWithCodeView>(0)->lineSpacing(), 16);
    s.settings->setFontSize(FontSize::huge);
    s.view->blockList()->layoutNow();
    EXPECT_EQ(s.at<InlineTextWithCodeView>(0)->fontSize(), 24);
}

TEST(MarkdownReaderView, TheBannerShowsAboveTheThresholdUntilDismissed) {
    const std::size_t threshold = LargeDocumentLimits::bannerThresholdBytes;
    // Lines of 64 bytes, as a long document has them.
    std::string line(63, 'x');
    line += '\n';
    std::string text = "# Big\n";
    while (text.size() + line.size() <= threshold) text += line;
    text += std::string(threshold - text.size(), 'x');
    ASSERT_EQ(text.size(), threshold);
    {
        Screen exact(text);
        EXPECT_FALSE(exact.view->showsLargeDocumentBanner());
        EXPECT_FALSE(exact.view->blockList()->isHeaderShown());
    }
    text += 'y';
    Screen s(text);
    EXPECT_TRUE(s.view->showsLargeDocumentBanner());
    LargeDocumentBanner* banner = s.view->largeDocumentBanner();
    ASSERT_TRUE(banner->isVisible());
    EXPECT_LT(banner->y() + banner->height(), s.view->blockList()->itemTop(0));
    banner->dismissButton()->click();
    s.view->blockList()->layoutNow();
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(s.view->blockList()->itemTop(0), 24);
    // Hidden for the life of the screen, whatever the text becomes.
    s.view->setDocument(MarkdownDocument(text + "z"));
    ASSERT_TRUE(testing::waitUntil([&] { return s.view->isParsed(); }));
    EXPECT_FALSE(s.view->showsLargeDocumentBanner());
}

TEST(MarkdownReaderView, AnEmptyDocumentHasNoBannerHeadingsOrMatches) {
    Screen s("");
    EXPECT_FALSE(s.view->showsLargeDocumentBanner());
    EXPECT_TRUE(s.view->tableOfContents().empty());
    s.view->setSearchQuery("anything");
    ASSERT_TRUE(testing::waitUntil([&] { return s.view->isSearchDone(); }));
    EXPECT_TRUE(s.view->searchMatchLineNumbers().empty());
}

// The list still holds the old text's blocks when the new text arrives:
// nothing may measure them against the new, shorter text.
TEST(MarkdownReaderView, AShorterTextReplacesALongerOne) {
    std::string many;
    for (int i = 0; i < 4000; ++i) many += "Paragraph " + std::to_string(i) + "\n\n";
    Screen s(many);
    s.view->setDocument(MarkdownDocument(std::string("# One\n")));
    ASSERT_TRUE(testing::waitUntil([&] { return s.view->tableOfContents().size() == 1; }));
    s.view->blockList()->layoutNow();
    EXPECT_NE(s.view->viewForLine(1), nullptr);
}

std::string longDocument() {
    std::string text = "# Start\n\n";
    for (int i = 0; i < 300; ++i) text += "Filler line " + std::to_string(i) + "\n";
    text += "## Getting Started!\n\n";                  // line 302
    text += "```\nfirst Needle\nsecond needle\n```\n";  // line 304
    for (int i = 0; i < 300; ++i) text += "More filler " + std::to_string(i) + "\n";
    text += "## Getting Started!\nlast line\n";
    return text;
}

TEST(MarkdownReaderView, SearchMatchesScrollToTheBlockThatHoldsThem) {
    Screen s(longDocument());
    s.view->setSearchQuery("NEEDLE");
    ASSERT_TRUE(testing::waitUntil([&] { return s.view->isSearchDone(); }));
    EXPECT_EQ(s.view->searchMatchLineNumbers(), (std::vector<std::int64_t>{305, 306}));
    EXPECT_EQ(s.view->searchCurrentIndex(), 0);
    // No scroll on a new query; the bar's steps scroll.
    EXPECT_EQ(s.view->blockList()->topItem(), 0u);
    for (const int index : {0, 1}) {
        s.view->scrollToMatch(index);
        ASSERT_TRUE(testing::waitUntil([&] { return !s.view->blockList()->isScrolling(); }));
        ASSERT_NE(s.view->viewForLine(304), nullptr);
        EXPECT_EQ(s.view->viewForLine(304)->y(), 0);
        EXPECT_FALSE(s.view->scrollTargetLineNumber());
    }
    s.view->scrollToMatch(2);
    s.view->scrollToMatch(-1);
    EXPECT_FALSE(s.view->scrollTargetLineNumber());

    // Across two lines nothing matches; a deleted query leaves nothing.
    s.view->setSearchQuery("needle\nsecond");
    ASSERT_TRUE(testing::waitUntil([&] { return s.view->isSearchDone(); }));
    EXPECT_TRUE(s.view->searchMatchLineNumbers().empty());
    s.view->setShowSearch(true);
    QLineEdit* field = s.view->searchBar()->field();
    field->clear();
    QTest::keyClicks(field, "fil");
    for (int i = 0; i < 3; ++i) QTest::keyClick(field, Qt::Key_Backspace);
    ASSERT_TRUE(testing::waitUntil([&] { return s.view->isSearchDone(); }));
    EXPECT_TRUE(s.view->searchMatchLineNumbers().empty());
    EXPECT_EQ(s.view->searchCurrentIndex(), 0);
}

// Three hundred paragraphs under a heading, "needle" in three of them, on
// lines 102, 302 and 502.
std::string threeNeedles() {
    std::string text = "# Start\n\n";
    for (int i = 0; i < 300; ++i) {
        text += (i == 50 || i == 150 || i == 250 ? "needle " : "") + std::string("paragraph ") + std::to_string(i);
        text += "\n\n";
    }
    return text;
}

// The block view's find bar answers the keys the text view's does: Return
// and Shift+Return in the field, the find-next and find-previous keys
// wherever the focus is, each wrapping, and Escape, which gives the typing
// back to the text. The block of the match reached comes to the top.
TEST(MarkdownReaderView, FindBarKeysStepBothWays) {
    Screen s(threeNeedles());
    ASSERT_TRUE(s.activate());
    s.view->setShowSearch(true);
    QTest::keyClicks(s.view->searchBar()->field(), "needle");
    ASSERT_TRUE(testing::waitUntil([&] { return s.view->isSearchDone(); }));
    ASSERT_EQ(s.view->searchMatchLineNumbers(), (std::vector<std::int64_t>{102, 302, 502}));
    const Qt::KeyboardModifiers none, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    const struct Step {
        bool inField;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int match;
    } steps[] = {
        {true, Qt::Key_Return, shift, 2},    {true, Qt::Key_Return, none, 0},     {true, Qt::Key_F3, none, 1},
        {false, Qt::Key_G, ctrl | shift, 0}, {false, Qt::Key_G, ctrl | shift, 2}, {false, Qt::Key_F3, none, 0},
    };
    for (const Step& step : steps) {
        if (!step.inField && s.view->searchBar()->field()->hasFocus()) {
            QTest::mouseClick(s.view->blockList()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
            ASSERT_FALSE(s.view->searchBar()->field()->hasFocus());
        }
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, step.key, step.modifiers);
        const std::string name = QKeySequence(QKeyCombination(step.modifiers, step.key)).toString().toStdString();
        EXPECT_EQ(s.view->searchCurrentIndex(), step.match) << name;
        ASSERT_TRUE(testing::waitUntil([&] { return !s.view->blockList()->isScrolling(); }));
        const std::int64_t line = s.view->searchMatchLineNumbers()[std::size_t(step.match)];
        ASSERT_NE(s.view->viewForLine(line), nullptr) << line;
        EXPECT_EQ(s.view->viewForLine(line)->y(), 0) << line;
    }
    QTest::mouseClick(s.view->searchBar()->field(), Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(s.view->searchBar()->isVisible());
    EXPECT_TRUE(s.view->isAncestorOf(QApplication::focusWidget()));
}

// The text views of the blocks shown that carry a find mark, each with the
// line of its block and the text marked.
std::vector<std::pair<std::int64_t, QString>> marks(const MarkdownReaderView& view) {
    std::vector<std::pair<std::int64_t, QString>> found;
    for (auto* text : view.blockList()->findChildren<platform::TextBlockView*>()) {
        if (!text->isVisible() || !text->findHighlight()) continue;
        QWidget* block = text;
        while (block && !block->objectName().startsWith("line-")) block = block->parentWidget();
        QTextCursor marked(text->document());
        marked.setPosition(int(text->findHighlight()->start));
        marked.setPosition(int(text->findHighlight()->end), QTextCursor::KeepAnchor);
        found.emplace_back(block ? block->objectName().mid(5).toLongLong() : -1, marked.selectedText());
    }
    return found;
}

// A word the text does not hold: once counted, the bar says so in its
// counter's place, and Return and the find keys move nothing.
TEST(MarkdownReaderView, FindSaysWhenNothingIsFound) {
    Screen s(longDocument());
    ASSERT_TRUE(s.activate());
    s.view->setShowSearch(true);
    SearchBar& bar = *s.view->searchBar();
    QTest::keyClicks(bar.field(), "zebra");
    // Still being counted: nothing said yet.
    EXPECT_FALSE(s.view->isSearchDone());
    EXPECT_FALSE(bar.counter()->isVisible());
    ASSERT_TRUE(testing::waitUntil([&] { return s.view->isSearchDone(); }));
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Return, Qt::KeyboardModifiers()},
                                         {Qt::Key_F3, Qt::KeyboardModifiers()},
                                         {Qt::Key_F3, Qt::ShiftModifier}}) {
        QTest::keyClick(bar.field(), key, modifiers);
        EXPECT_TRUE(bar.counter()->isVisible());
        EXPECT_EQ(bar.counter()->text(), L10n::string(QStringLiteral("search.no_results")));
        EXPECT_EQ(s.view->blockList()->topItem(), 0u);
        EXPECT_FALSE(s.view->blockList()->isScrolling());
    }
    EXPECT_TRUE(bar.rect().contains(bar.counter()->geometry()));
    EXPECT_GE(bar.counter()->width(), bar.counter()->sizeHint().width());
}

// The match the bar counts is marked in the view of its block, and stays
// the one marked when the bar is closed and opened again (Ctrl+F or the
// toolbar's item): the bar said "3 of 3" with nothing marked. Closed, the
// bar marks nothing.
TEST(MarkdownReaderView, TheBarMarksTheMatchItCounts) {
    Screen s(threeNeedles());
    ASSERT_TRUE(s.activate());
    SearchBar& bar = *s.view->searchBar();
    QTest::keyClick(s.view->blockList()->viewport(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(bar.isVisible());
    QTest::keyClicks(bar.field(), "needle");
    ASSERT_TRUE(testing::waitUntil([&] { return s.view->isSearchDone(); }));
    ASSERT_EQ(s.view->searchMatchLineNumbers(), (std::vector<std::int64_t>{102, 302, 502}));
    const auto markedOn = [&](std::int64_t line) {
        using Marks = std::vector<std::pair<std::int64_t, QString>>;
        if (line < 0) return marks(*s.view) == Marks{};
        if (!testing::waitUntil([&] { return !s.view->blockList()->isScrolling(); })) return false;
        QWidget* block = s.view->viewForLine(line);
        return marks(*s.view) == Marks{{line, "needle"}} && block && !testing::findMarkedArea(*block).isEmpty();
    };
    // The first match is counted, and marked once its block is made.
    EXPECT_EQ(bar.counter()->text(), "1 of 3");
    s.view->scrollToMatch(0);
    EXPECT_TRUE(markedOn(102));
    QTest::keyClick(bar.field(), Qt::Key_Return);
    QTest::keyClick(bar.field(), Qt::Key_Return);
    ASSERT_EQ(bar.counter()->text(), "3 of 3");
    EXPECT_TRUE(markedOn(502));

    QTest::keyClick(bar.field(), Qt::Key_Escape);
    ASSERT_FALSE(bar.isVisible());
    EXPECT_TRUE(markedOn(-1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.counter()->text(), "3 of 3");
    EXPECT_TRUE(markedOn(502));

    s.view->toolbarAction("toolbar.search")->trigger();
    EXPECT_TRUE(markedOn(-1));
    s.view->toolbarAction("toolbar.search")->trigger();
    EXPECT_TRUE(markedOn(502));
    // Larger type makes every view anew; the mark comes with them.
    s.settings->setFontSize(FontSize::large);
    s.view->blockList()->layoutNow();
    EXPECT_TRUE(markedOn(502));
    QTest::keyClick(bar.field(), Qt::Key_Return);
    EXPECT_EQ(bar.counter()->text(), "1 of 3");
    EXPECT_TRUE(markedOn(102));
    // Clearing the query takes the mark away.
    bar.clearButton()->click();
    EXPECT_TRUE(markedOn(-1));
}

// Each kind of block marks the match in what it shows of the matching line:
// a heading, a paragraph, a list item, the line of a code block (also once
// the code is highlighted), the row of a table, a link's text. A line that
// holds the word only in a link's address marks nothing.
TEST(MarkdownReaderView, EachKindOfBlockMarksItsMatch) {
    Screen s(
        "# Apple heading\n\nAn apple paragraph\n\n- apple in a list\n\n"
        "```python\nx = 1  # apple one\ny = 2  # apple two\n```\n\n"
        "| Fruit | Count |\n|---|---|\n| apple | 3 |\n| pear | 4 |\n| big apple | 5 |\n\n"
        "[apple link](https://example.org/)\n\n[Read](https://example.org/apple)\n");
    s.view->setShowSearch(true);
    QTest::keyClicks(s.view->searchBar()->field(), "APPLE");
    ASSERT_TRUE(testing::waitUntil([&] { return s.view->isSearchDone(); }));
    ASSERT_EQ(s.view->searchMatchLineNumbers(), (std::vector<std::int64_t>{0, 2, 4, 7, 8, 13, 15, 17, 19}));
    auto* table = s.at<MarkdownTableView>(11);
    auto* code = s.at<CodeBlockView>(6);
    ASSERT_TRUE(table && code);
    const auto markedCell = [&]() -> std::pair<int, int> {
        for (std::size_t row = 0; row < table->rows().size(); ++row)
            for (std::size_t column = 0; column < 2; ++column)
                if (!testing::findMarkedArea(*table->cell(row, column)).isEmpty()) return {int(row), int(column)};
        return {-1, -1};
    };
    const struct Case {
        std::int64_t block;
        QString text;  // marked in the block's text view; empty: in none
        std::pair<int, int> cell;
        bool painted;
    } cases[] = {
        {0, "Apple", {-1, -1}, true}, {2, "apple", {-1, -1}, true}, {4, "apple", {-1, -1}, true},
        {6, "apple", {-1, -1}, true}, {6, "apple", {-1, -1}, true}, {11, "", {1, 0}, true},
        {11, "", {3, 0}, true},       {17, "", {-1, -1}, true},     {19, "", {-1, -1}, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::int64_t line = s.view->searchMatchLineNumbers()[i];
        SCOPED_TRACE("match on line " + std::to_string(line));
        if (i > 0) QTest::keyClick(s.view->searchBar()->field(), Qt::Key_Return);
        ASSERT_EQ(s.view->searchCurrentIndex(), int(i));
        const auto shown = marks(*s.view);
        if (c.text.isEmpty()) {
            EXPECT_TRUE(shown.empty());
        } else {
            EXPECT_EQ(shown, (std::vector<std::pair<std::int64_t, QString>>{{c.block, c.text}}));
        }
        EXPECT_EQ(markedCell(), c.cell);
        EXPECT_EQ(!testing::findMarkedArea(*s.view->viewForLine(c.block)).isEmpty(), c.painted);
        if (line == 7 || line == 8) {
            // In the code's own line: the first or the second.
            const QTextBlock marked =
                code->codeText()->document()->findBlock(int(code->codeText()->findHighlight()->start));
            EXPECT_EQ(marked.blockNumber(), line - 7);
        }
    }
    // Code shown plain, then highlighted in a code theme not seen before,
    // keeps the mark of its line.
    for (int i = 0; i < 4; ++i) s.view->searchBar()->submitBackward();
    ASSERT_EQ(s.view->searchCurrentIndex(), 4);
    s.settings->setCodeTheme(QStringLiteral("nord"));
    s.view->blockList()->layoutNow();
    code = s.at<CodeBlockView>(6);
    ASSERT_NE(code, nullptr);
    ASSERT_TRUE(testing::waitUntil([&] { return code->isHighlighted(); }));
    ASSERT_TRUE(code->codeText()->findHighlight());
    EXPECT_EQ(code->codeText()->document()->findBlock(int(code->codeText()->findHighlight()->start)).blockNumber(), 1);
    EXPECT_FALSE(testing::findMarkedArea(*code).isEmpty());
}

TEST(MarkdownReaderView, HeadingsAndAnchorsScrollToTheirBlock) {
    Screen s(longDocument());
    ASSERT_EQ(s.view->tableOfContents().size(), 3u);
    s.view->tableOfContentsView()->onItemTapped(s.view->tableOfContents()[1]);
    ASSERT_TRUE(testing::waitUntil([&] { return !s.view->blockList()->isScrolling(); }));
    ASSERT_NE(s.view->viewForLine(s.view->tableOfContents()[1].lineNumber), nullptr);
    EXPECT_EQ(s.view->viewForLine(s.view->tableOfContents()[1].lineNumber)->y(), 0);
    // The last heading cannot reach the top (the list ends below it): it
    // comes into view.
    s.view->tableOfContentsView()->onItemTapped(s.view->tableOfContents()[2]);
    ASSERT_TRUE(testing::waitUntil([&] { return !s.view->blockList()->isScrolling(); }));
    QWidget* last = s.view->viewForLine(s.view->tableOfContents()[2].lineNumber);
    ASSERT_NE(last, nullptr);
    EXPECT_GE(last->y(), 0);
    EXPECT_LE(last->y() + last->height(), s.view->blockList()->viewport()->height());

    EXPECT_EQ(MarkdownReaderView::anchorSlug("Getting Started!"), "getting-started");
    EXPECT_EQ(MarkdownReaderView::anchorSlug("Q&A: Part 2"), "q-a-part-2");
    EXPECT_EQ(MarkdownReaderView::anchorSlug("?!"), "");
    // The first heading of the slug, never the second.
    EXPECT_TRUE(s.view->handleLink(QUrl("folivo://anchor/getting-started")));
    ASSERT_TRUE(testing::waitUntil([&] { return !s.view->blockList()->isScrolling(); }));
    EXPECT_EQ(s.view->viewForLine(302)->y(), 0);
    // A name written with escapes is read before it is matched.
    s.view->tableOfContentsView()->onItemTapped(s.view->tableOfContents()[0]);
    ASSERT_TRUE(testing::waitUntil([&] { return !s.view->blockList()->isScrolling(); }));
    ASSERT_TRUE(!s.view->viewForLine(302) || s.view->viewForLine(302)->y() != 0);
    EXPECT_TRUE(s.view->handleLink(*InlineTextWithCodeView::linkURL("#getting%2Dstarted", std::nullopt)));
    ASSERT_TRUE(testing::waitUntil([&] { return !s.view->blockList()->isScrolling(); }));
    ASSERT_NE(s.view->viewForLine(302), nullptr);
    EXPECT_EQ(s.view->viewForLine(302)->y(), 0);
    const std::size_t top = s.view->blockList()->topItem();
    EXPECT_TRUE(s.view->handleLink(QUrl("folivo://anchor/Getting%20Started")));
    EXPECT_TRUE(s.view->handleLink(QUrl("folivo://anchor/")));
    EXPECT_FALSE(s.view->scrollTargetLineNumber());
    EXPECT_EQ(s.view->blockList()->topItem(), top);
}

struct LinkFixture {
    testing::Folder folder;
    testing::EnvironmentScope scene;
    std::shared_ptr<platform::FakeDesktopServices> desktop = std::make_shared<platform::FakeDesktopServices>();
    std::vector<QString> asked;
    bool answer = false;
    std::unique_ptr<Screen> screen;

    LinkFixture() {
        platform::DesktopServices::setShared(desktop);
        folder.write("docs/doc.md", "# Doc\n");
        folder.write("docs/notes/plan.md");
        folder.write("docs/NOTES.MD");
        folder.write("docs/picture.png", testing::pngBytes(4, 4, Qt::red));
        folder.write("docs/run.sh", "#!/bin/sh\necho hi\n");
        QFile::setPermissions(folder.file("docs/run.sh"),
                              QFile::permissions(folder.file("docs/run.sh")) | QFileDevice::ExeOwner);
        folder.write("docs/app.desktop", "[Desktop Entry]\nType=Application\nExec=true\n");
        folder.write("elsewhere/report.pdf", "%PDF-1.4\n");
        screen = std::make_unique<Screen>("# Doc\n", folder.url("docs/doc.md"));
        screen->view->confirmOpeningOutside = [this](const QString& path, std::function<void(bool)> decided) {
            asked.push_back(path);
            decided(answer);
        };
    }
    ~LinkFixture() { platform::DesktopServices::setShared(nullptr); }
    MarkdownReaderView& view() { return *screen->view; }
    int alerts() { return int(view().findChildren<QMessageBox*>("linkAccessAlert").size()); }
};

TEST(MarkdownReaderView, LinksToFilesOpenSafely) {
    LinkFixture f;
    // A Markdown file (in any letter case) opens in the reader.
    EXPECT_TRUE(f.view().handleLink(QUrl("notes/plan.md")));
    EXPECT_TRUE(f.view().handleLink(QUrl("NOTES.MD")));
    EXPECT_EQ(f.scene.environment.calls, QStringList({"document " + f.folder.file("docs/notes/plan.md"),
                                                      "document " + f.folder.file("docs/NOTES.MD")}));
    // A file of the document's folder opens with its application.
    EXPECT_TRUE(f.view().handleLink(QUrl("picture.png")));
    ASSERT_EQ(f.desktop->opened.size(), 1u);
    EXPECT_EQ(f.desktop->opened[0], QUrl::fromLocalFile(f.folder.file("docs/picture.png")));
    // Programs and launchers are shown, never run.
    EXPECT_TRUE(f.view().handleLink(QUrl("run.sh")));
    EXPECT_TRUE(f.view().handleLink(QUrl::fromLocalFile(f.folder.file("docs/app.desktop"))));
    EXPECT_EQ(f.desktop->opened.size(), 1u);
    EXPECT_EQ(f.desktop->shown, (std::vector<QUrl>{QUrl::fromLocalFile(f.folder.file("docs/run.sh")),
                                                   QUrl::fromLocalFile(f.folder.file("docs/app.desktop"))}));
    // A file elsewhere opens only when the reader agrees.
    const QUrl outside = QUrl::fromLocalFile(f.folder.file("elsewhere/report.pdf"));
    EXPECT_TRUE(f.view().handleLink(outside));
    EXPECT_TRUE(f.view().handleLink(QUrl("../elsewhere/report.pdf")));
    EXPECT_EQ(f.asked.size(), 2u);
    EXPECT_EQ(f.desktop->opened.size(), 1u);
    f.answer = true;
    EXPECT_TRUE(f.view().handleLink(outside));
    EXPECT_EQ(f.desktop->opened.back(), outside);
    EXPECT_EQ(f.alerts(), 0);
    // Unless told otherwise, the screen asks in a box that names the file;
    // cancelling opens nothing.
    f.view().confirmOpeningOutside = nullptr;
    EXPECT_TRUE(f.view().handleLink(outside));
    auto* question = f.view().findChild<QMessageBox*>("openOutsideQuestion");
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(Alerts::raisesOnShow(question));
    EXPECT_FALSE(question->text().startsWith("link."));
    EXPECT_TRUE(question->informativeText().contains("report.pdf"));
    QAbstractButton* cancel = nullptr;
    for (QAbstractButton* button : question->buttons())
        if (question->buttonRole(button) == QMessageBox::RejectRole) cancel = button;
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    EXPECT_EQ(f.desktop->opened.size(), 2u);
}

TEST(MarkdownReaderView, AMissingTargetIsReportedOnceAndNothingElseHappens) {
    LinkFixture f;
    EXPECT_TRUE(f.view().handleLink(QUrl("notes/gone.md")));
    EXPECT_EQ(f.view().failedLinkPath(), "gone.md");
    EXPECT_TRUE(f.view().handleLink(QUrl("missing.png")));
    EXPECT_EQ(f.view().failedLinkPath(), "missing.png") << "a second failure names the new file";
    EXPECT_EQ(f.alerts(), 1);
    EXPECT_TRUE(f.desktop->opened.empty());
    EXPECT_TRUE(f.scene.environment.calls.isEmpty());
    auto* alert = f.view().findChild<QMessageBox*>("linkAccessAlert");
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(Alerts::raisesOnShow(alert));
    EXPECT_TRUE(alert->informativeText().contains("missing.png"));
    alert->buttons().last()->click();
    EXPECT_FALSE(f.view().showLinkAccessAlert());
}

TEST(MarkdownReaderView, AddressesAndTargetsWithoutAFolder) {
    LinkFixture f;
    EXPECT_TRUE(f.view().handleLink(QUrl("https://example.org/")));
    EXPECT_TRUE(f.view().handleLink(QUrl("mailto:ann@example.org")));
    // As in the text view: schemes that may start a program of their own
    // are handed on only after a question whose default is Cancel, script
    // addresses never.
    for (const char* asked : {"smb://server/share", "ssh://host", "vscode://file/x"}) {
        EXPECT_TRUE(f.view().handleLink(QUrl(asked))) << asked;
        auto* question = f.view().findChild<QMessageBox*>("otherApplicationQuestion");
        ASSERT_NE(question, nullptr) << asked;
        EXPECT_EQ(question->text(), "Open this " + QUrl(asked).scheme() + ": link with another application?");
        ASSERT_NE(question->defaultButton(), nullptr);
        EXPECT_EQ(question->buttonRole(question->defaultButton()), QMessageBox::RejectRole);
        question->defaultButton()->click();
        testing::flushDeletes();
    }
    EXPECT_TRUE(f.view().handleLink(QUrl("javascript:alert(1)")));
    auto* refused = f.view().findChild<QMessageBox*>("refusedLinkAlert");
    ASSERT_NE(refused, nullptr);
    refused->buttons().front()->click();
    EXPECT_EQ(f.desktop->opened, (std::vector<QUrl>{QUrl("https://example.org/"), QUrl("mailto:ann@example.org")}));
    EXPECT_EQ(f.alerts(), 0);

    // Without a folder a relative target is never looked for in the working
    // folder, even when a file of that name is there.
    Screen loose("[x](plan.md)\n");
    const QString previous = QDir::currentPath();
    QDir::setCurrent(f.folder.file("docs/notes"));
    EXPECT_FALSE(loose.view->baseURL());
    EXPECT_FALSE(loose.view->handleLink(QUrl("plan.md")));
    QDir::setCurrent(previous);
    EXPECT_TRUE(f.scene.environment.calls.isEmpty());
    EXPECT_EQ(f.desktop->opened.size(), 2u);
}

// A link line goes where an inline link goes; addresses in angle brackets
// and with escaped parentheses go where they say, from both.
TEST(MarkdownReaderView, ALinkLineGoesWhereAnInlineLinkGoes) {
    LinkFixture f;
    f.folder.write("docs/My Notes.md", "# Mine\n");
    f.view().setDocument(
        MarkdownDocument("# Doc\n[Plan](notes/plan.md)\n[Top](#doc)\n[Mine](<My Notes.md> \"Mine\")\n"
                         "See [page](https://example.com/a\\(x) now\n"));
    ASSERT_TRUE(testing::waitUntil([&] { return f.view().isParsed(); }));
    f.view().blockList()->layoutNow();
    auto* link = f.screen->at<MarkdownLinkView>(1);
    ASSERT_NE(link, nullptr);
    link->click();
    EXPECT_EQ(f.scene.environment.calls, QStringList({"document " + f.folder.file("docs/notes/plan.md")}));
    auto* anchor = f.screen->at<MarkdownLinkView>(2);
    ASSERT_NE(anchor, nullptr);
    anchor->click();
    EXPECT_FALSE(f.view().scrollTargetLineNumber()) << "scrolled to the heading and consumed";

    auto* mine = f.screen->at<MarkdownLinkView>(3);
    ASSERT_NE(mine, nullptr);
    mine->click();
    EXPECT_EQ(f.scene.environment.calls.back(), "document " + f.folder.file("docs/My Notes.md"));
    auto* line = f.screen->at<InlineTextWithCodeView>(4);
    ASSERT_NE(line, nullptr);
    const platform::AttributedString& text = line->textView()->attributedString();
    const QString href = text.formatAt(text.text().indexOf("page")).anchorHref();
    EXPECT_EQ(href, "https://example.com/a(x");
    EXPECT_TRUE(f.view().handleLink(QUrl(href)));
    ASSERT_FALSE(f.desktop->opened.empty());
    EXPECT_EQ(f.desktop->opened.back(), QUrl("https://example.com/a(x"));
}

TEST(MarkdownReaderView, Toolbar) {
    Screen s("# Manual\ntext\n");
    ThemeManager& settings = *s.settings;
    settings.setFontSize(FontSize::huge);
    s.view->zoomIn();
    EXPECT_EQ(settings.fontSize(), FontSize::huge);
    settings.setFontSize(FontSize::small);
    s.view->zoomOut();
    EXPECT_EQ(settings.fontSize(), FontSize::small);
    settings.setFontSize(FontSize::medium);
    s.view->toolbarAction("toolbar.zoom_in")->trigger();
    EXPECT_EQ(settings.fontSize(), FontSize::large);
    EXPECT_EQ(s.view->pointSize(), 18);

    // Without a file there is nothing to show in the file manager.
    EXPECT_FALSE(s.view->toolbarAction("toolbar.show_in_finder")->isVisible());
    Screen filed("# Manual\n", QUrl::fromLocalFile("/tmp/manual-notes.md"));
    EXPECT_TRUE(filed.view->toolbarAction("toolbar.show_in_finder")->isVisible());

    // Find shows the bar, and hides it again keeping the query.
    s.view->toolbarAction("toolbar.search")->trigger();
    EXPECT_TRUE(s.view->searchBar()->isVisible());
    s.view->setSearchQuery("text");
    s.view->toolbarAction("toolbar.search")->trigger();
    EXPECT_FALSE(s.view->searchBar()->isVisible());
    EXPECT_EQ(s.view->searchQuery(), "text");

    // The table-of-contents item is the setting.
    s.view->toolbarAction("toolbar.table_of_contents")->trigger();
    EXPECT_TRUE(settings.showTableOfContents());
    EXPECT_TRUE(s.view->isTableOfContentsVisible());
}

struct ExportCall {
    std::string title;
    std::optional<QUrl> base;
    double size = 0;
};
ExportCall lastExport;
void recordExport(std::string_view, std::string_view title, const std::optional<QUrl>& base, MarkdownTheme, double size,
                  std::string_view) {
    lastExport = {std::string(title), base, size};
}

TEST(MarkdownReaderView, ExportsUnderTheDisplayTitle) {
    Screen headed("intro\n# The Manual\n", QUrl::fromLocalFile("/tmp/docs/notes.md"));
    headed.view->exportDocument(&recordExport);
    EXPECT_EQ(lastExport.title, "The Manual");
    EXPECT_EQ(lastExport.base, QUrl::fromLocalFile("/tmp/docs"));
    EXPECT_EQ(lastExport.size, 16);
    Screen named("no heading\n", QUrl::fromLocalFile("/tmp/docs/notes.md"));
    named.view->exportDocument(&recordExport);
    EXPECT_EQ(lastExport.title, "notes");
    Screen untitled("no heading\n");
    untitled.view->exportDocument(&recordExport);
    EXPECT_EQ(lastExport.title, "Untitled");
    EXPECT_FALSE(lastExport.base);
}

}  // namespace
}  // namespace folivo
