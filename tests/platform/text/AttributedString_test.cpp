// Run-list styled text: run invariants under edits, and the way into and
// out of a QTextDocument.
#include "platform/text/AttributedString.h"

#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace folivo::platform {
namespace {

QTextCharFormat colour(Qt::GlobalColor c) {
    QTextCharFormat format;
    format.setForeground(QColor(c));
    return format;
}

// Holds a weight and no foreground, so merging it keeps a run's colour while setting it drops the
// colour.
QTextCharFormat bold() {
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    return format;
}

// Runs as (length, colour) pairs, the colour invalid when unset.
std::vector<std::pair<qsizetype, QColor>> shape(const AttributedString& s) {
    std::vector<std::pair<qsizetype, QColor>> runs;
    qsizetype at = 0;
    // The runs must tile the text: each starts where the one before ended and holds at least one
    // character. Every test that calls this checks that too, whatever it does with the result.
    for (const auto& run : s.runs()) {
        EXPECT_EQ(run.start, at);
        EXPECT_GT(run.length, 0);
        at += run.length;
        // An unset foreground would read back as a default brush, whose colour is a valid black,
        // so the property itself is asked for.
        runs.emplace_back(run.length, run.format.hasProperty(QTextFormat::ForegroundBrush)
                                          ? run.format.foreground().color()
                                          : QColor());
    }
    EXPECT_EQ(at, s.length());
    return runs;
}

using Shape = std::vector<std::pair<qsizetype, QColor>>;

TEST(AttributedStringTest, AppendingMergesEqualNeighboursAndSkipsEmptyText) {
    AttributedString s;
    s.append(u"ab", colour(Qt::red));
    // An empty run left here would keep the red "ab" and "c" from being neighbours, and they would
    // not merge into the run of 3.
    s.append(u"", colour(Qt::blue));
    s.append(u"c", colour(Qt::red));
    s.append(u"de", colour(Qt::blue));
    EXPECT_EQ(s.text(), "abcde");
    EXPECT_EQ(shape(s), (Shape{{3, QColor(Qt::red)}, {2, QColor(Qt::blue)}}));
    EXPECT_EQ(s.formatAt(2), colour(Qt::red));
    EXPECT_EQ(s.formatAt(3), colour(Qt::blue));
    // Position 5 is the length, one past the last character: it gives the default format, not the
    // last run's.
    EXPECT_EQ(s.formatAt(5), QTextCharFormat());
    EXPECT_EQ(s.formatAt(-1), QTextCharFormat());

    AttributedString t(QString("xy"), colour(Qt::blue));
    // The appended runs move along by 2. The two blue runs stay apart because the red one lies
    // between them.
    t.append(s);
    EXPECT_EQ(t.text(), "xyabcde");
    EXPECT_EQ(shape(t), (Shape{{2, QColor(Qt::blue)}, {3, QColor(Qt::red)}, {2, QColor(Qt::blue)}}));
    EXPECT_TRUE(AttributedString(QString()).runs().empty());
}

TEST(AttributedStringTest, RangesAreClippedAndKeepTheirFormats) {
    AttributedString s;
    s.append(u"aaa", colour(Qt::red));
    s.append(u"bbb", colour(Qt::blue));
    s.append(u"ccc", colour(Qt::green));
    // Positions 2 to 6: the last "a", all of "bbb" and the first "c", with the runs counted from 0
    // again.
    EXPECT_EQ(s.mid(2, 5).text(), "abbbc");
    EXPECT_EQ(shape(s.mid(2, 5)), (Shape{{1, QColor(Qt::red)}, {3, QColor(Qt::blue)}, {1, QColor(Qt::green)}}));
    EXPECT_EQ(s.mid(7).text(), "cc");
    // A negative start becomes 0 and the length stays 6. Counting the 6 from -4, as QString::mid
    // does, would leave only "aa".
    EXPECT_EQ(s.mid(-4, 6).text(), "aaabbb");
    EXPECT_TRUE(s.mid(20, 2).isEmpty());
    EXPECT_TRUE(s.mid(4, 0).isEmpty());
}

TEST(AttributedStringTest, ReplaceTakesTheFormatOfTheFirstReplacedCharacter) {
    AttributedString s;
    s.append(u"aaa", colour(Qt::red));
    s.append(u"bbb", colour(Qt::blue));
    // Replaces one red and one blue character. The new text is all red, so red grows to 2 + 3 = 5
    // and blue shrinks to 2.
    s.replace(2, 2, u"XYZ");
    EXPECT_EQ(s.text(), "aaXYZbb");
    EXPECT_EQ(shape(s), (Shape{{5, QColor(Qt::red)}, {2, QColor(Qt::blue)}}));
    // An insertion takes the format of the character before it.
    s.replace(7, 0, u"!");
    EXPECT_EQ(shape(s).back(), (std::pair<qsizetype, QColor>{3, QColor(Qt::blue)}));
    // Nothing stands before position 0, so the insertion takes the format of the character after
    // it and joins the red run.
    s.replace(0, 0, u"<");
    EXPECT_EQ(shape(s).front(), (std::pair<qsizetype, QColor>{6, QColor(Qt::red)}));
    // A length of -1 reaches to the end of the text.
    s.replace(0, -1, u"");
    EXPECT_TRUE(s.isEmpty());
    EXPECT_TRUE(s.runs().empty());
}

TEST(AttributedStringTest, SettingAndMergingFormatsSplitAndRejoinRuns) {
    AttributedString s(QString("abcdef"), colour(Qt::red));
    // Splits the one run into lengths 1, 2 and 3, the middle one both red and bold.
    s.mergeFormat(1, 2, bold());
    ASSERT_EQ(s.runs().size(), 3u);
    EXPECT_EQ(s.formatAt(1).fontWeight(), QFont::Bold);
    EXPECT_EQ(s.formatAt(1).foreground().color(), QColor(Qt::red));
    EXPECT_NE(s.formatAt(3).fontWeight(), QFont::Bold);

    // Setting replaces the whole format: the bold goes too, or the three runs could not become one
    // again.
    s.setFormat(0, 6, colour(Qt::blue));
    EXPECT_EQ(shape(s), (Shape{{6, QColor(Qt::blue)}}));
    s.setFormat(4, 100, colour(Qt::red));
    EXPECT_EQ(shape(s), (Shape{{4, QColor(Qt::blue)}, {2, QColor(Qt::red)}}));
    // A start past the end changes nothing and leaves no empty run behind.
    s.setFormat(10, 2, colour(Qt::green));
    EXPECT_EQ(s.runs().size(), 2u);
}

// Reformatting sets every piece found in one pass: the result is what
// setting the pieces one by one gives, the runs whole (no gap, none empty,
// no two neighbours alike), whether a piece takes a neighbour's format,
// fills its run, reaches past the text, or the runs given are not the
// text's own or come out of order.
TEST(AttributedStringTest, ReformattingSetsThePiecesFoundAsSettingEachWould) {
    using Run = AttributedString::Run;
    struct Case {
        const char* name;
        // The runs to read, as positions in "aaabbbccc" (red, blue, green)
        // and the pieces found in each, from its start.
        std::vector<std::pair<qsizetype, qsizetype>> runs;
        // One entry for each of `runs`, in the same order, as the callback hands them out by
        // index.
        std::vector<std::vector<Run>> found;
    };
    // Where pieces overlap the later one wins. In the last case 0 to 4 turn bold, then 2 and 3
    // green, which leaves bold 2, green 2, bold 1, blue 1, green 3.
    const Case cases[] = {
        {"a piece takes its left neighbour's format", {{3, 3}}, {{{0, 1, colour(Qt::red)}}}},
        {"a piece takes its right neighbour's format", {{3, 3}}, {{{2, 1, colour(Qt::green)}}}},
        {"a run whole joins both neighbours",
         {{0, 3}, {3, 3}},
         {{}, {{0, 3, colour(Qt::red)}}}},
        {"several pieces in several runs",
         {{0, 3}, {3, 3}, {6, 3}},
         {{{1, 1, bold()}}, {{0, 1, bold()}, {2, 1, colour(Qt::red)}}, {{0, 1, colour(Qt::red)}, {2, 1, bold()}}}},
        {"pieces side by side alike",
         {{6, 3}},
         {{{0, 1, bold()}, {1, 1, bold()}, {2, 1, colour(Qt::blue)}}}},
        {"runs that are not the text's own", {{2, 2}, {5, 3}}, {{{1, 1, bold()}}, {{0, 3, colour(Qt::yellow)}}}},
        {"a piece past the text's end", {{6, 3}}, {{{1, 20, bold()}}}},
        {"a piece of no length", {{6, 3}}, {{{1, 0, bold()}}}},
        {"runs out of order", {{6, 3}, {0, 3}}, {{{0, 2, bold()}}, {{1, 2, bold()}}}},
        {"runs that overlap", {{0, 5}, {2, 5}}, {{{0, 5, bold()}}, {{0, 2, colour(Qt::green)}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AttributedString text;
        text.append(u"aaa", colour(Qt::red));
        text.append(u"bbb", colour(Qt::blue));
        text.append(u"ccc", colour(Qt::green));
        AttributedString expected = text;
        std::vector<Run> runs;
        // A run may straddle a colour change, as {2, 2} does; it carries the format of its first
        // character, here red.
        for (const auto& [start, length] : c.runs) runs.push_back({start, length, text.formatAt(start)});
        std::size_t index = 0;
        for (std::size_t r = 0; r < runs.size(); ++r)
            for (const Run& piece : c.found[r])
                expected.setFormat(runs[r].start + piece.start, piece.length, piece.format);
        text.reformat(runs, [&](QStringView characters, const QTextCharFormat& format) {
            EXPECT_EQ(characters, QStringView(text.text()).mid(runs[index].start, runs[index].length));
            // The format handed over is the given run's, even where an earlier run's pieces have
            // already covered that position.
            EXPECT_EQ(format, runs[index].format);
            return c.found[index++];
        });
        EXPECT_EQ(text, expected);
        // Called for its checks on the runs; the next line compares whole formats, since the shape
        // shows only colours.
        shape(text);
        for (std::size_t i = 1; i < text.runs().size(); ++i) EXPECT_NE(text.runs()[i - 1].format, text.runs()[i].format);
    }
}

TEST(AttributedStringTest, GoesIntoAndComesOutOfADocument) {
    AttributedString s;
    s.append(u"int", colour(Qt::red));
    // This run crosses the line break, so its colour has to carry over into the second block.
    s.append(u" x;\nre", colour(Qt::blue));
    s.append(u"turn", colour(Qt::green));

    QTextDocument document;
    QTextCursor cursor(&document);
    s.insertInto(cursor);
    EXPECT_EQ(document.blockCount(), 2);
    EXPECT_EQ(document.toPlainText(), "int x;\nreturn");

    const AttributedString back = AttributedString::fromDocument(document);
    EXPECT_EQ(back.text(), s.text());
    // The first character of each colour, and 7, the first character after the line break.
    for (qsizetype i : {0, 3, 7, 9}) {
        EXPECT_EQ(back.formatAt(i).foreground().color(), s.formatAt(i).foreground().color()) << i;
    }
}

}  // namespace
}  // namespace folivo::platform
