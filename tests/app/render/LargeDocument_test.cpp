// A very long document in a document screen, as a reader uses it: it opens
// with its table of contents beside it, goes to its end (in the text and in
// the contents), finds a word near the end and goes back to the start, in a
// wide and in a narrow window, while a timer that fires on every turn of the
// event loop checks that the work is done a slice at a time between the
// events the window handles: the text is built off the GUI thread, the
// contents are measured a batch at a time, and no turn lays out more of the
// text than a screen needs. (How long the event loop waits at worst is
// measured by bench/app/render/LargeDocument_bench.) The size is 48 MiB
// (FOLIVO_LARGE_DOCUMENT_MIB sets another). One line of 15 MB is read the
// same way.
#include "app/render/MarkdownReaderViewUnified.h"

#include "app/blockview/SearchBar.h"
#include "app/render/TableOfContentsView.h"
#include "app/render/UnifiedMarkdownTextView.h"
#include "platform/text/RichTextView.h"
#include "tests/app/render/RenderTestSupport.h"
#include "tests/support/LargeMarkdown.h"

#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

namespace folivo {
namespace {

// Counts the turns of the event loop, with a timer that fires on every turn,
// those while the screen shows its first part and builds the whole text, and
// the chunks of the text the view lays out in each turn at most.
class TurnWatch {
public:
    explicit TurnWatch(MarkdownReaderViewUnified& screen) {
        platform::RichTextView& view = *screen.textView()->textView();
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this, &screen, &view] {
            ++turns_;
            turnsWhileBuilding_ += !view.document().isEmpty() && !screen.isTextShown();
            mostChunksInATurn_ = std::max(mostChunksInATurn_, chunksThisTurn_);
            chunksThisTurn_ = 0;
        });
        QObject::connect(&view, &platform::RichTextView::chunkLaidOut, &timer_, [this] { ++chunksThisTurn_; });
        timer_.start();
    }
    int turns() const { return turns_; }
    int turnsWhileBuilding() const { return turnsWhileBuilding_; }
    int mostChunksInATurn() const { return std::max(mostChunksInATurn_, chunksThisTurn_); }

private:
    QTimer timer_;
    int turns_ = 0;
    int turnsWhileBuilding_ = 0;
    int chunksThisTurn_ = 0;
    int mostChunksInATurn_ = 0;
};

std::size_t documentBytes() {
    bool ok = false;
    const int mib = qEnvironmentVariableIntValue("FOLIVO_LARGE_DOCUMENT_MIB", &ok);
    return std::size_t(ok && mib > 0 ? mib : 48) << 20;
}

TEST(LargeDocument, StaysResponsiveFromOpeningToTheEndAndBack) {
    // A word found nowhere else, a little before the end, in a paragraph of
    // its own between whole sections (not in a diagram or code).
    std::string text = testing::largeMarkdown(documentBytes());
    text += "The word quokkaprism stands here once.\n\n";
    text += testing::largeMarkdown(20000, 2);

    auto settings = testing::makeThemeManager();
    QWidget window;
    window.resize(1600, 900);
    auto* screen = new MarkdownReaderViewUnified(MarkdownDocument(text), *settings, std::nullopt, &window);
    screen->resize(window.size());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    UnifiedMarkdownTextView& textView = *screen->textView();
    platform::RichTextView& view = *textView.textView();
    TurnWatch watch(*screen);
    ASSERT_TRUE(testing::waitUntil([&] { return !view.document().isEmpty(); }, std::chrono::seconds(60)));
    // Every heading in the column, which measures its rows a batch at a
    // time between other events.
    settings->setShowTableOfContents(true);
    TableOfContentsView& column = *screen->tableOfContentsView();
    ASSERT_GT(column.items().size(), 10000u);
    const int lastHeading = int(column.items().size()) - 1;
    const int contentsShown = watch.turns();
    ASSERT_TRUE(
        testing::waitUntil([&] { return column.rowRect(lastHeading).height() > 0; }, std::chrono::seconds(120)));
    EXPECT_GE(watch.turns() - contentsShown, 2) << "the contents were measured in one go";
    ASSERT_TRUE(testing::waitUntil([&] { return screen->isTextShown(); }, std::chrono::seconds(120)));
    // The whole text was built while the window went on handling events.
    EXPECT_GE(watch.turnsWhileBuilding(), 2);
    const qsizetype end = view.document().characterCount();
    ASSERT_GT(end, qsizetype(text.size() / 2));

    // What the last step posted (layouts, scrolls) is handled.
    const auto pause = [] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    for (const int width : {1600, 450}) {
        SCOPED_TRACE(width);
        window.resize(width, 900);
        screen->resize(window.size());
        pause();

        QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
        pause();
        // The contents' last heading can be brought into view.
        ASSERT_TRUE(
            testing::waitUntil([&] { return column.rowRect(lastHeading).height() > 0; }, std::chrono::seconds(60)));
        column.list()->scrollToBottom();
        pause();
        EXPECT_LE(column.rowRect(lastHeading).bottom(), column.list()->viewport()->height());
        EXPECT_GT(column.rowRect(lastHeading).top(), 0);
        // The last line of the text (an empty one) is on screen, at the bottom.
        const QRectF last = view.lineRect(end - 2);
        ASSERT_GT(last.height(), 0);
        EXPECT_LE(last.bottom(), view.viewport()->height());
        EXPECT_GT(last.top(), view.viewport()->height() / 2);

        screen->setSearchVisible(true);
        screen->searchBar()->field()->clear();
        // Typed a key at a time, as a reader types.
        for (const char key : std::string("quokkaprism")) {
            QTest::keyClick(screen->searchBar()->field(), key);
            pause();
        }
        ASSERT_TRUE(testing::waitUntil([&] { return view.findHighlight().has_value(); }));
        ASSERT_EQ(screen->searchMatchLineNumbers().size(), 1u);
        const QRectF found = view.lineRect(view.findHighlight()->start);
        ASSERT_GT(found.height(), 0);
        EXPECT_GE(found.top(), 0);
        EXPECT_LE(found.bottom(), view.viewport()->height());
        EXPECT_EQ(view.document().plainText(view.findHighlight()->start, view.findHighlight()->end), "quokkaprism");
        screen->setSearchVisible(false);

        QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
        pause();
        EXPECT_EQ(view.contentY(), 0);
        EXPECT_EQ(screen->firstVisibleLine(), 0);
    }
    // No turn of the event loop laid out more of the text than the view
    // keeps laid out at once.
    EXPECT_LE(watch.mostChunksInATurn(), platform::RichTextView::maxLaidOutChunks);
    std::cout << "[ LARGE    ] " << (text.size() >> 20) << " MiB, " << watch.turns() << " turns of the event loop ("
              << watch.turnsWhileBuilding() << " while the whole text was built), at most " << watch.mostChunksInATurn()
              << " chunks laid out in one\n";
}

// One line of 15 MB (a pasted log, minified JSON): the window answers while
// it is built and laid out, its end can be reached, a phrase at its end is
// found and marked, and copying a stretch of it gives its spaces.
TEST(LargeDocument, SingleHugeLineStaysResponsive) {
    std::string text = "# T\n";
    text.reserve(16 << 20);
    for (int i = 0; i < 3 << 20; ++i) text += "word ";
    text += "quokkaprism ends it";

    auto settings = testing::makeThemeManager();
    QWidget window;
    window.resize(1200, 900);
    auto* screen = new MarkdownReaderViewUnified(MarkdownDocument(text), *settings, std::nullopt, &window);
    screen->resize(window.size());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    platform::RichTextView& view = *screen->textView()->textView();
    TurnWatch watch(*screen);
    ASSERT_TRUE(testing::waitUntil([&] { return !view.document().isEmpty(); }, std::chrono::seconds(60)));
    ASSERT_TRUE(testing::waitUntil([&] { return screen->isTextShown(); }, std::chrono::seconds(120)));
    // The whole line was built while the window went on handling events.
    EXPECT_GE(watch.turnsWhileBuilding(), 2);
    const qsizetype end = view.document().characterCount();
    ASSERT_GT(end, qsizetype(text.size() - 10));

    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    const QRectF last = view.lineRect(end - 2);
    ASSERT_GT(last.height(), 0);
    EXPECT_LE(last.bottom(), view.viewport()->height());

    screen->setSearchVisible(true);
    // Typed a key at a time, as a reader types.
    for (const char key : std::string("quokkaprism ends")) {
        QTest::keyClick(screen->searchBar()->field(), key);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(testing::waitUntil([&] { return view.findHighlight().has_value(); }));
    ASSERT_EQ(screen->searchMatchLineNumbers().size(), 1u);
    EXPECT_EQ(view.document().plainText(view.findHighlight()->start, view.findHighlight()->end), "quokkaprism ends");
    const QRectF found = view.lineRect(view.findHighlight()->start);
    ASSERT_GT(found.height(), 0);
    EXPECT_GE(found.top(), 0);
    EXPECT_LE(found.bottom(), view.viewport()->height());

    view.setSelection(2, 2 + 50000);
    EXPECT_EQ(view.selectedText(), QString::fromStdString(text.substr(4, 50000)));
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.contentY(), 0);
    EXPECT_LE(watch.mostChunksInATurn(), platform::RichTextView::maxLaidOutChunks);
    std::cout << "[ LARGE    ] one line of " << (text.size() >> 20) << " MiB, " << watch.turns()
              << " turns of the event loop (" << watch.turnsWhileBuilding()
              << " while the whole text was built), at most " << watch.mostChunksInATurn()
              << " chunks laid out in one\n";
}

}  // namespace
}  // namespace folivo
