// The find bar: stepping through matches, wrapping on Return and
// Shift+Return, clearing, and its answer to a query that finds nothing.
#include "app/blockview/SearchBar.h"
#include "app/shell/L10n.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace folivo {
namespace {

// Drives a real find bar through its setters, buttons and simulated key presses, and checks both
// what it displays and what it reports back. The fixture wires the bar's three callbacks to one
// list, so a test can compare the exact order of reports, including that none came. Each test
// builds its own fixture with a match total and a zero-based current index, while the counter text
// is one-based. The callbacks hold the fixture's address, so it has to stay where it was built.
struct Bar {
    SearchBar bar;
    std::vector<std::pair<char, int>> calls;  // 'p', 'n' with the index; 'c' for clear

    // Callbacks go in before the total and index, so a report made during setup would land in the
    // list and break the exact comparisons below. The bar must be shown because isVisible() is
    // false for children of a hidden window, whatever their own state.
    Bar(int total, int index) {
        bar.onPrevMatch = [this](int i) { calls.emplace_back('p', i); };
        bar.onNextMatch = [this](int i) { calls.emplace_back('n', i); };
        bar.onClear = [this] { calls.emplace_back('c', bar.currentMatchIndex()); };
        bar.setTotalMatches(total);
        bar.setCurrentMatchIndex(index);
        bar.show();
    }
};

TEST(SearchBar, WithoutMatchesNothingSteps) {
    Bar b(0, 0);
    EXPECT_FALSE(b.bar.counter()->isVisible());
    EXPECT_FALSE(b.bar.previousButton()->isEnabled());
    EXPECT_FALSE(b.bar.nextButton()->isEnabled());
    QTest::keyClick(b.bar.field(), Qt::Key_Return);
    QTest::keyClick(b.bar.field(), Qt::Key_Return, Qt::ShiftModifier);
    b.bar.nextMatch();
    b.bar.previousMatch();
    EXPECT_TRUE(b.calls.empty());
}

// A query that finds nothing is answered in the counter's place, once the
// screen has counted its matches; the answer goes with the query or the
// first match. Nothing steps meanwhile.
TEST(SearchBar, AQueryThatFindsNothingSaysSo) {
    const QString noMatch = L10n::string(QStringLiteral("search.no_results"));
    // If the lookup handed the key back, the comparisons below would agree on untranslated text;
    // stop here instead.
    ASSERT_NE(noMatch, "search.no_results");
    const struct Case {
        const char* name;
        QString query;
        int total;
        bool searching;
        QString shown;  // empty: no counter
    } cases[] = {
        {"no query", "", 0, false, ""},
        {"nothing found", "zebra", 0, false, noMatch},
        {"a blank found nowhere", " ", 0, false, noMatch},
        {"still counting", "zebra", 0, true, ""},
        {"matches", "apple", 3, false, "1 of 3"},
        {"matches of the query before, while counting anew", "apples", 3, true, "1 of 3"},
    };
    for (const Case& c : cases) {
        // A fresh bar for each case keeps the text, total and searching flag of one row from
        // reaching the next.
        Bar b(0, 0);
        b.bar.setText(c.query);
        b.bar.setTotalMatches(c.total);
        b.bar.setSearching(c.searching);
        EXPECT_EQ(b.bar.counter()->isVisible(), !c.shown.isEmpty()) << c.name;
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(b.bar.counter()->text(), c.shown) << c.name;
        }
        EXPECT_EQ(b.bar.showsNoMatch(), c.shown == noMatch) << c.name;
        if (c.total == 0) {
            QTest::keyClick(b.bar.field(), Qt::Key_Return);
            QTest::keyClick(b.bar.field(), Qt::Key_Return, Qt::ShiftModifier);
            EXPECT_TRUE(b.calls.empty()) << c.name;
        }
    }

    // Typing on from a query that found something to one that finds nothing.
    Bar b(0, 0);
    // Plays the part of the screen: one to three characters find 2 matches, an empty or longer
    // query finds none. So "app" gives "1 of 2", "appx" gives the no-match text, and clearing
    // gives total 0 with an empty query, which hides the counter.
    QObject::connect(&b.bar, &SearchBar::textChanged, [&](const QString& query) {
        b.bar.setTotalMatches(!query.isEmpty() && query.size() < 4 ? 2 : 0);
    });
    QTest::keyClicks(b.bar.field(), "app");
    EXPECT_EQ(b.bar.counter()->text(), "1 of 2");
    QTest::keyClicks(b.bar.field(), "x");
    EXPECT_EQ(b.bar.counter()->text(), noMatch);
    b.bar.clearButton()->click();
    EXPECT_FALSE(b.bar.counter()->isVisible());
}

TEST(SearchBar, ReturnWrapsAndTheChevronsDoNot) {
    Bar b(3, 2);
    EXPECT_FALSE(b.bar.nextButton()->isEnabled());
    EXPECT_TRUE(b.bar.previousButton()->isEnabled());
    EXPECT_EQ(b.bar.counter()->text(), "3 of 3");
    // Attached after setup, so it counts only the index change made by Return.
    QSignalSpy written(&b.bar, &SearchBar::currentMatchIndexChanged);
    QTest::keyClick(b.bar.field(), Qt::Key_Return);
    EXPECT_EQ(b.bar.currentMatchIndex(), 0);
    EXPECT_EQ(written.count(), 1);
    EXPECT_EQ(b.bar.counter()->text(), "1 of 3");
    EXPECT_FALSE(b.bar.previousButton()->isEnabled());
    b.bar.nextButton()->click();
    b.bar.previousButton()->click();
    b.bar.previousMatch();  // at the first: nothing
    // From index 2 of 3, Return wraps to 0, the next button goes to 1 and the previous button
    // returns to 0. The last call adds no entry.
    EXPECT_EQ(b.calls, (std::vector<std::pair<char, int>>{{'n', 0}, {'n', 1}, {'p', 0}}));
}

TEST(SearchBar, OneMatchAnswersReturnWithTheSameIndex) {
    Bar b(1, 0);
    EXPECT_FALSE(b.bar.previousButton()->isEnabled());
    EXPECT_FALSE(b.bar.nextButton()->isEnabled());
    // With one match the index stays 0, yet each submit must still report it.
    b.bar.submit();
    b.bar.submit();
    QTest::keyClick(b.bar.field(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(b.calls, (std::vector<std::pair<char, int>>{{'n', 0}, {'n', 0}, {'p', 0}}));
}

TEST(SearchBar, ClearEmptiesTheQueryFirstAndKeepsItsPlaceWhileEmpty) {
    Bar b(3, 2);
    QStringList texts;
    QObject::connect(&b.bar, &SearchBar::textChanged, [&](const QString& t) { texts << t; });
    EXPECT_FALSE(b.bar.clearButton()->isVisible());
    // The hidden button keeps its room in the layout, so the field doesn't change width when it
    // appears.
    EXPECT_TRUE(b.bar.clearButton()->sizePolicy().retainSizeWhenHidden());
    QTest::keyClicks(b.bar.field(), "note");
    EXPECT_TRUE(b.bar.clearButton()->isVisible());
    b.bar.clearButton()->click();
    EXPECT_EQ(b.bar.text(), "");
    // Typing signals too, so only the last text tells of the clear.
    EXPECT_EQ(texts.last(), "");
    ASSERT_EQ(b.calls.size(), 1u);
    // The callback reads the index as it runs: 0 here, not the initial 2, shows the reset came
    // before the report.
    EXPECT_EQ(b.calls[0], std::make_pair('c', 0));
    EXPECT_FALSE(b.bar.clearButton()->isVisible());
}

}  // namespace
}  // namespace folivo
