// The stand-alone line search with its bar, result rows and list, and the
// line-by-line Markdown view.
#include "app/render/SearchResultRow.h"
#include "app/render/SearchResultsListView.h"
#include "app/render/SearchableView.h"
#include "app/render/SimpleMarkdownView.h"
#include "platform/Units.h"
#include "tests/app/render/RenderTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace folivo {
namespace {

using testing::waitUntil;

// Checks the line search from the bottom up: first the matching function on plain text, then the
// view that runs it as the user types, then the row and the list that show results. The last test
// covers the Markdown view, which makes one row of each line. Matching is called directly and
// gives its results at once, while the search view and the list are shown on screen and waited
// for, since their results or layout may come later.
TEST(SearchableView, FindsLinesIgnoringCaseAndCountsExactOnes) {
    const auto results =
        SearchableView::findMatches("note", "A note and a note\nnothing\nNote Note note\nNOTE\r\nnotes");
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0].lineNumber, 0);
    // Start and length: "note" begins at character 2 and is 4 long.
    EXPECT_EQ(results[0].matchRange, (SearchResult::Range{2, 4}));
    EXPECT_EQ(results[0].matchesInLine, 2);
    EXPECT_EQ(results[1].lineNumber, 2);
    // Any spelling puts a line in the results, but only exact ones are counted: "Note Note note"
    // counts 1, and "NOTE" is listed with 0.
    EXPECT_EQ(results[1].matchesInLine, 1);
    EXPECT_EQ(results[2].matchesInLine, 0);
    EXPECT_EQ(results[3].lineNumber, 4);
    // Two results are the same only when they are the same result.
    EXPECT_FALSE(SearchableView::findMatches("note", "note")[0] == SearchableView::findMatches("note", "note")[0]);
    // Occurrences do not overlap; an empty query finds nothing.
    EXPECT_EQ(SearchableView::findMatches("aa", "aaaa a")[0].matchesInLine, 2);
    EXPECT_TRUE(SearchableView::findMatches("", "text").empty());
}

TEST(SearchableView, SearchesStepsWithWrappingAndClears) {
    SearchableView view("# Sample\nsample one\nnothing\nthe last SAMPLE");
    view.show();
    EXPECT_FALSE(view.spinner()->isVisible());
    QTest::keyClicks(view.field(), "sample");
    ASSERT_TRUE(waitUntil([&] { return !view.isSearching() && view.searchResults().size() == 3; }));
    EXPECT_EQ(view.selectedIndex(), 0);
    EXPECT_EQ(view.counter()->text(), "1 of 3");
    // Stepping back from the first hit wraps to the last, and Return then steps forward over the
    // end to the first.
    view.previousResult();
    EXPECT_EQ(view.selectedIndex(), 2);
    QTest::keyClick(view.field(), Qt::Key_Return);
    EXPECT_EQ(view.selectedIndex(), 0);
    view.nextButton()->click();
    view.nextButton()->click();
    EXPECT_EQ(view.selectedIndex(), 2);

    // A new query starts again from its first hit.
    QTest::keyClicks(view.field(), " one");
    ASSERT_TRUE(waitUntil([&] { return !view.isSearching(); }));
    EXPECT_EQ(view.searchResults().size(), 1u);
    EXPECT_EQ(view.selectedIndex(), 0);
    // The switches stay off.
    view.matchCaseButton()->click();
    EXPECT_FALSE(view.matchCaseButton()->isChecked());

    view.clearButton()->click();
    EXPECT_TRUE(view.searchQuery().isEmpty());
    EXPECT_TRUE(view.searchResults().empty());
    // The index is 0 without results as well, so it doesn't tell whether there is a hit.
    EXPECT_EQ(view.selectedIndex(), 0);
    // A search overtaken by a cleared query stores nothing, once it has
    // ended and handed back what it found.
    QThreadPool::globalInstance()->waitForDone();
    // Delivers what a finished search may have posted to this thread. It has to come after the
    // wait for the pool, or a late result could slip past the check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.searchResults().empty());
}

TEST(SearchResultRow, NumberCountAndMark) {
    const SearchResult twice = SearchResult::make(0, "Note that note", {0, 4}, 1);
    const SearchResult many = SearchResult::make(5, "sample and sample", {0, 6}, 2);
    const SearchResult none = SearchResult::make(7, "text", {0, 0}, 0);
    // Lines are counted from 0 inside and shown from 1. The count appears only from 2 on.
    EXPECT_EQ(SearchResultRow(twice, false).numberText(), "1");
    EXPECT_EQ(SearchResultRow(twice, false).countText(), "");
    // The bytes are the multiplication sign in UTF-8. The literal is split because a 2 right after
    // the escape would be read as one more hex digit of it.
    EXPECT_EQ(SearchResultRow(many, false).countText(), QString::fromUtf8("\xC3\x97"
                                                                          "2"));
    EXPECT_EQ(SearchResultRow(twice, false).highlightedRange(), (SearchResult::Range{0, 4}));
    // A range of length 0 means there is nothing to mark.
    EXPECT_FALSE(SearchResultRow(none, false).highlightedRange());
}

TEST(SearchResultsListView, EmptyNoteAndTaps) {
    SearchResultsListView list;
    list.resize(350, 300);
    list.show();
    EXPECT_TRUE(list.emptyState()->isVisible());
    list.setResults(SearchableView::findMatches("sample", "a sample\nx\nsample twice sample\nlast sample"));
    ASSERT_TRUE(list.list()->isVisible());
    // Rows have no height until the list has laid them out, and a click needs a real place to
    // land.
    ASSERT_TRUE(waitUntil([&] { return list.rowRect(2).height() > 0; }));
    std::vector<std::int64_t> chosen;
    list.onSelectResult = [&](const SearchResult& result) { chosen.push_back(result.lineNumber); };
    QTest::mouseClick(list.list()->viewport(), Qt::LeftButton, {}, list.rowRect(1).center());
    EXPECT_EQ(list.selectedIndex(), 1);
    EXPECT_EQ(chosen, (std::vector<std::int64_t>{2}));
}

// With the medium size (16 points): "# " at 32, "## " at 25.6, "### " at
// 20.8, other lines at 16; blank lines are 8-point gaps; the test runs on the
// trimmed line, and a plain line keeps its own spaces.
TEST(SimpleMarkdownView, LinesByTheirMarkers) {
    // Declared before the views, which are given a reference to it, so that it outlives them.
    auto settings = testing::makeThemeManager();
    SimpleMarkdownView view("# One\n## Two\n### Three\n#### Four\n   \n  # Indented\n  plain\n#NoSpace", *settings);
    ASSERT_EQ(view.lines().size(), 8);
    QWidget* stack = view.widget();
    // Item i of the layout belongs to line i, blank lines included.
    const auto row = [&](int i) { return stack->layout()->itemAt(i)->widget(); };
    // Sizes are 16 times 2, 1.6 and 1.3 for the three heading levels. A fourth level and a marker
    // without a space are plain lines and keep their signs.
    struct Case {
        int index;
        QString text;
        double points;
        bool bold;
    } cases[] = {
        {0, "One", 32, true},      {1, "Two", 25.6, true},    {2, "Three", 20.8, true},   {3, "#### Four", 16, false},
        {5, "Indented", 32, true}, {6, "  plain", 16, false}, {7, "#NoSpace", 16, false},
    };
    for (const Case& c : cases) {
        auto* label = qobject_cast<QLabel*>(row(c.index));
        ASSERT_TRUE(label) << c.index;
        EXPECT_EQ(label->text(), c.text);
        EXPECT_NEAR(label->font().pointSizeF(), platform::units::fontPointSize(c.points), 1e-6) << c.index;
        EXPECT_EQ(label->font().bold(), c.bold) << c.index;
    }
    // The line of spaces is trimmed to nothing and becomes a gap, not a label with empty text.
    EXPECT_FALSE(qobject_cast<QLabel*>(row(4)));
    EXPECT_EQ(row(4)->height(), 8);
    SimpleMarkdownView single("just one line", *settings);
    EXPECT_EQ(single.lines().size(), 1);
}

}  // namespace
}  // namespace folivo
