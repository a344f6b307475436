// A very long document in a document screen, as a reader uses it: it opens
// with its table of contents beside it, goes to its end (in the text and in
// the contents), finds a word near the end and goes back to the start, in a
// wide and in a narrow window, while a heartbeat timer checks that the event
// loop keeps turning. The size is 48 MiB (FOLIVO_LARGE_DOCUMENT_MIB sets
// another). One line of 15 MB is read the same way.
#include "app/render/MarkdownReaderViewUnified.h"

#include "app/blockview/SearchBar.h"
#include "app/render/TableOfContentsView.h"
#include "app/render/UnifiedMarkdownTextView.h"
#include "platform/text/RichTextView.h"
#include "tests/app/render/RenderTestSupport.h"
#include "tests/support/LargeMarkdown.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

namespace folivo {
namespace {

// Counts how late a timer of short period fires at worst.
class Heartbeat {
public:
    Heartbeat() {
        timer_.setInterval(kPeriodMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.elapsed();
            if (counting_) worstGapMs_ = std::max(worstGapMs_, now - last_);
            last_ = now;
        });
        clock_.start();
        timer_.start();
    }
    void startCounting() {
        last_ = clock_.elapsed();
        counting_ = true;
    }
    // The longest time the event loop went without turning, less the period.
    qint64 worstDelayMs() const { return std::max<qint64>(0, worstGapMs_ - kPeriodMs); }

private:
    static constexpr int kPeriodMs = 10;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 worstGapMs_ = 0;
    bool counting_ = false;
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

    Heartbeat heartbeat;
    auto settings = testing::makeThemeManager();
    QWidget window;
    window.resize(1600, 900);
    auto* screen = new MarkdownReaderViewUnified(MarkdownDocument(text), *settings, std::nullopt, &window);
    screen->resize(window.size());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    UnifiedMarkdownTextView& textView = *screen->textView();
    platform::RichTextView& view = *textView.textView();
    // From the first screen on, the event loop must keep turning.
    ASSERT_TRUE(testing::waitUntil([&] { return !view.document().isEmpty(); }, std::chrono::seconds(60)));
    heartbeat.startCounting();
    // Every heading in the column, which measures its rows between other work.
    settings->setShowTableOfContents(true);
    TableOfContentsView& column = *screen->tableOfContentsView();
    ASSERT_GT(column.items().size(), 10000u);
    ASSERT_TRUE(testing::waitUntil([&] { return screen->isTextShown(); }, std::chrono::seconds(120)));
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
        const int lastHeading = int(column.items().size()) - 1;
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
            QTest::qWait(30);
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
    std::cout << "[ LARGE    ] " << (text.size() >> 20) << " MiB, the event loop waited at most "
              << heartbeat.worstDelayMs() << " ms after the first screen\n";
    EXPECT_LT(heartbeat.worstDelayMs(), 1000);
}

// One line of 15 MB (a pasted log, minified JSON): the window answers while
// it is built and laid out, its end can be reached, a phrase at its end is
// found and marked, and copying a stretch of it gives its spaces.
TEST(LargeDocument, SingleHugeLineStaysResponsive) {
    std::string text = "# T\n";
    text.reserve(16 << 20);
    for (int i = 0; i < 3 << 20; ++i) text += "word ";
    text += "quokkaprism ends it";

    Heartbeat heartbeat;
    auto settings = testing::makeThemeManager();
    QWidget window;
    window.resize(1200, 900);
    auto* screen = new MarkdownReaderViewUnified(MarkdownDocument(text), *settings, std::nullopt, &window);
    screen->resize(window.size());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    platform::RichTextView& view = *screen->textView()->textView();
    ASSERT_TRUE(testing::waitUntil([&] { return !view.document().isEmpty(); }, std::chrono::seconds(60)));
    heartbeat.startCounting();
    ASSERT_TRUE(testing::waitUntil([&] { return screen->isTextShown(); }, std::chrono::seconds(120)));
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
        QTest::qWait(30);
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
    std::cout << "[ LARGE    ] one line of " << (text.size() >> 20) << " MiB, the event loop waited at most "
              << heartbeat.worstDelayMs() << " ms after the first screen\n";
    EXPECT_LT(heartbeat.worstDelayMs(), 1000);
}

}  // namespace
}  // namespace folivo
