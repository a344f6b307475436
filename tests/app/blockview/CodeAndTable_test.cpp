// Code blocks (highlighting off the GUI thread, the theme's ground, the copy
// button and its confirmation) and tables (columns, fillers, separators,
// direction), and colour emoji and words of one family in them and in
// inline text.
#include "app/blockview/CodeBlockView.h"
#include "app/blockview/InlineTextWithCodeView.h"
#include "app/blockview/MarkdownTableView.h"
#include "app/embeds/CodeSyntaxHighlighter.h"
#include "platform/text/TextBlockView.h"
#include "tests/app/render/RenderTestSupport.h"
#include "tests/support/DeadObject.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace folivo {
namespace {

TEST(CodeBlockView, HighlightsOffTheGuiThreadOnTheThemeGroundWithoutTextGrounds) {
    auto settings = testing::makeThemeManager(MarkdownTheme::githubLight);
    settings->setCodeTheme("github-dark");
    // Code no block showed before: it cannot be in the highlighter's memory.
    const std::string code =
        "def answer_" + std::to_string(QDateTime::currentMSecsSinceEpoch()) + "():\n    return 42  # the answer\n";
    CodeBlockView view(code, "python", 16, *settings);
    // The view is there before the highlighting: plain monospaced text.
    EXPECT_FALSE(view.isHighlighted());
    EXPECT_EQ(view.codeText()->attributedString().text().toStdString(), code);
    EXPECT_EQ(view.backgroundColor(), CodeBlockView::fallbackBackgroundColor(MarkdownTheme::githubLight))
        << "the theme's ground is only known from the worker";
    ASSERT_TRUE(testing::waitUntil([&] { return view.isHighlighted(); }, std::chrono::seconds(60)));

    const auto themeGround = CodeSyntaxHighlighter::shared().themeBackgroundColor("github-dark");
    ASSERT_TRUE(themeGround);
    EXPECT_EQ(view.backgroundColor(), *themeGround);
    const platform::AttributedString& shown = view.codeText()->attributedString();
    EXPECT_EQ(shown.text().toStdString(), code);
    bool coloured = false;
    for (const auto& run : shown.runs()) {
        EXPECT_FALSE(run.format.hasProperty(QTextFormat::BackgroundBrush));
        coloured = coloured || run.format.hasProperty(QTextFormat::ForegroundBrush);
    }
    EXPECT_TRUE(coloured);

    // A second block of the same code and theme shows highlighted at once.
    CodeBlockView again(code, "python", 16, *settings);
    EXPECT_TRUE(again.isHighlighted());
    EXPECT_EQ(again.backgroundColor(), *themeGround);
}

TEST(CodeBlockView, CopiesTheCodeAsWrittenAndConfirmsForAMoment) {
    auto settings = testing::makeThemeManager();
    settings->setCodeTheme("github");
    CodeBlockView view("let x = 1;\n", std::nullopt, 16, *settings);
    QGuiApplication::clipboard()->setText("something else");
    view.copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "let x = 1;\n");
    EXPECT_TRUE(view.showCopiedFeedback());
    EXPECT_EQ(view.copyButton()->toolTip(), "Copied");
    ASSERT_TRUE(testing::waitUntil([&] { return !view.showCopiedFeedback(); }, std::chrono::seconds(60)));
    EXPECT_EQ(view.copyButton()->toolTip(), "Copy code");
}

TEST(CodeBlockView, TheConfirmationsResetDiesWithTheView) {
    auto settings = testing::makeThemeManager();
    // A view that lives on shows when the confirmation's time is over.
    CodeBlockView witness("y", std::nullopt, 16, *settings);
    witness.copyToPasteboard();
    auto* view = new CodeBlockView("x", std::nullopt, 16, *settings);
    view->copyToPasteboard();
    EXPECT_TRUE(view->showCopiedFeedback());
    // And one whose time starts after the gone view's: once it is over, the
    // gone view's time is over too.
    CodeBlockView later("z", std::nullopt, 16, *settings);
    later.copyToPasteboard();
    testing::DeadObject<CodeBlockView> dead(view);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !witness.showCopiedFeedback(); }, 60000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !later.showCopiedFeedback(); }, 60000));
    // The gone view's reset did not run: its memory was not written.
    EXPECT_TRUE(dead.untouched());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("z"));
}

TEST(CodeBlockView, TheCopyButtonIsLightOnDarkCodeThemes) {
    auto settings = testing::makeThemeManager();
    for (const char* theme : {"github-dark", "github"}) {
        SCOPED_TRACE(theme);
        settings->setCodeTheme(theme);
        CodeBlockView view("x", std::nullopt, 16, *settings);
        view.resize(300, 80);
        const QImage icon = view.copyButton()->icon().pixmap(13, 13).toImage();
        int light = 0;
        int dark = 0;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) {
                const QColor c = icon.pixelColor(x, y);
                if (c.alpha() < 100) continue;
                (c.lightness() > 200 ? light : dark) += 1;
            }
        }
        if (QString(theme) == "github-dark") {
            EXPECT_GT(light, 0);
            EXPECT_EQ(dark, 0);
        } else {
            EXPECT_EQ(light, 0);
            EXPECT_GT(dark, 0);
        }
    }
}

// Each line of a code block reads from left to right as written and starts
// at the block's left, whatever its first letter: an Arabic, Persian or
// Hebrew comment, which the highlighter sets in italics, is drawn (none of
// its letters an empty box, glyph 0) at the left of its line like the code
// below it, on the plain text shown first and on the highlighted text.
// Read from the glyphs the block lays out.
TEST(CodeBlockView, LinesReadAsWrittenAndEveryLetterIsDrawn) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"Arabic",
         "# \u0637\u0628\u0627\u0639\u0629 \u062a\u062d\u064a\u0629\nprint(\"\u0645\u0631\u062d\u0628\u0627\")"},
        {"Persian", "# \u0686\u0627\u067e \u06cc\u06a9 \u067e\u06cc\u0627\u0645\nprint(\"\u062f\u0631\u0648\u062f\")"},
        {"Hebrew", "# \u05d4\u05d3\u05e4\u05e1\u05ea \u05d1\u05e8\u05db\u05d4\nprint(\"\u05e9\u05dc\u05d5\u05dd\")"},
    };
    auto settings = testing::makeThemeManager();
    settings->setCodeTheme("atom-one-dark");
    for (const auto& [language, code] : cases) {
        SCOPED_TRACE(language);
        // Code no block showed before: its plain text shows first.
        const std::string unique = code + "\nx = " + std::to_string(QDateTime::currentMSecsSinceEpoch()) + "\n";
        CodeBlockView view(unique, "python", 16, *settings);
        view.resize(600, view.heightForWidth(600));
        const auto expectLines = [&] {
            QTextDocument* document = view.codeText()->document();
            // Laid out to its end.
            document->documentLayout()->blockBoundingRect(document->lastBlock());
            std::vector<double> lefts;
            for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
                if (block.text().isEmpty()) continue;
                QTextLayout* layout = block.layout();
                double left = std::numeric_limits<double>::max();
                for (const QGlyphRun& run : layout->glyphRuns(0, block.length())) {
                    const QList<quint32> glyphs = run.glyphIndexes();
                    EXPECT_EQ(std::count(glyphs.begin(), glyphs.end(), 0u), 0) << block.text().toStdString();
                    left = std::min(left, layout->position().x() + run.boundingRect().left());
                }
                lefts.push_back(left);
            }
            ASSERT_EQ(lefts.size(), 3u);
            EXPECT_LT(lefts[1], 10);
            for (const double left : lefts) EXPECT_NEAR(left, lefts[1], 0.5);
        };
        expectLines();
        ASSERT_TRUE(testing::waitUntil([&] { return view.isHighlighted(); }, std::chrono::seconds(60)));
        EXPECT_TRUE(view.codeText()->attributedString().formatAt(2).fontItalic());
        expectLines();
    }
}

// An emoji asked for in colour that the text's own fonts lack is drawn in
// colour in the block view too, in inline text, a code block and a table
// cell, whatever font Qt would otherwise take it from (a desktop's symbols
// font drew these in black): its line holds many more pixels of strong
// colour than the same line without it.
TEST(BlockViewText, EmojiAskedForInColourAreDrawnInColour) {
    auto settings = testing::makeThemeManager();
    // A grab of the place showing the text, as wide as the place needs.
    const std::pair<const char*, std::function<QImage(const std::string&)>> places[] = {
        {"inline text",
         [](const std::string& text) {
             InlineTextWithCodeView view("*" + text + "*", 16, false, MarkdownTheme::githubLight, std::nullopt,
                                         std::nullopt, {}, 4, QFont::Normal);
             view.resize(500, view.heightForWidth(500));
             return view.grab().toImage();
         }},
        {"code block",
         [&](const std::string& text) {
             CodeBlockView view(text, "plaintext", 16, *settings);
             view.resize(500, view.heightForWidth(500));
             return view.grab().toImage();
         }},
        {"table cell",
         [](const std::string& text) {
             MarkdownTableView table({{"Name"}, {text}}, 16, MarkdownTheme::githubLight);
             table.resize(500, table.heightForWidth(500));
             return table.cell(1, 0)->grab().toImage();
         }},
    };
    const auto colouredPixels = [](const QImage& image) {
        return testing::colouredShare(image, image.rect()) * image.width() * image.height();
    };
    for (const auto& [place, grab] : places) {
        SCOPED_TRACE(place);
        const double without = colouredPixels(grab("Some a b"));
        for (const char* emoji : {"\U0001F3D7\uFE0F", "\u2B50", "\U0001F44D\U0001F3FD", "\U0001F1EB\U0001F1F7"}) {
            SCOPED_TRACE(emoji);
            EXPECT_GT(colouredPixels(grab(std::string("Some a ") + emoji + " b")), without + 30);
        }
    }
}

// The families that draw real glyphs (not the empty box, glyph 0) of each
// word of the document's text, laid out.
std::vector<QStringList> familiesOfWords(QTextDocument& document) {
    document.documentLayout()->documentSize();
    std::vector<QStringList> words;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        qsizetype start = 0;
        for (const QString& word : block.text().split(u' ')) {
            QStringList families;
            for (const QGlyphRun& run : block.layout()->glyphRuns(int(start), int(word.size()))) {
                const QList<quint32> glyphs = run.glyphIndexes();
                if (std::count(glyphs.begin(), glyphs.end(), 0u) < glyphs.size() &&
                    !families.contains(run.rawFont().familyName()))
                    families << run.rawFont().familyName();
            }
            words.push_back(families);
            start += word.size() + 1;
        }
    }
    return words;
}

// Each word of upright and slanted Urdu is drawn in one family in the block
// view too, in inline text and in a table cell: "ہ", "ے" and "ۓ", which the
// first family a desktop's fonts offer for Arabic script lacks, were drawn
// in another, and the word came apart there (where no font has them, they
// stay boxes). Read from the glyphs laid out.
TEST(BlockViewText, EachWordIsDrawnInOneFamily) {
    const std::string urdu = "\u06c1\u0645\u0627\u0631\u06d2 \u0634\u06c1\u0631 \u06a9\u06d2 "
                             "\u0645\u0646\u0635\u0648\u0628\u06d2 \u06af\u06d3";
    // The laid-out document of the place showing the text.
    const std::pair<const char*, std::function<std::vector<QStringList>(const std::string&)>> places[] = {
        {"inline text",
         [](const std::string& text) {
             InlineTextWithCodeView view(text, 16, false, MarkdownTheme::githubLight, std::nullopt, std::nullopt, {}, 4,
                                         QFont::Normal);
             view.resize(500, view.heightForWidth(500));
             return familiesOfWords(*view.textView()->document());
         }},
        {"table cell",
         [](const std::string& text) {
             MarkdownTableView table({{"Name"}, {text}}, 16, MarkdownTheme::githubLight);
             table.resize(500, table.heightForWidth(500));
             table.cell(1, 0)->grab();
             QTextDocument* document = table.cell(1, 0)->findChild<QTextDocument*>();
             return document ? familiesOfWords(*document) : std::vector<QStringList>{};
         }},
    };
    for (const auto& [place, familiesOf] : places) {
        SCOPED_TRACE(place);
        for (const std::string& text : {urdu, "*" + urdu + "*"}) {
            if (text.front() == '*' && place == std::string_view("table cell")) continue;
            SCOPED_TRACE(text.front() == '*' ? "in italics" : "upright");
            const std::vector<QStringList> words = familiesOf(text);
            ASSERT_EQ(words.size(), 5u);
            for (const QStringList& families : words) EXPECT_EQ(families.size(), 1) << families.join(", ").toStdString();
        }
    }
}

TEST(MarkdownTableView, ShortRowsAreFilledOutAndOnlyRealColumnsHaveSeparators) {
    MarkdownTableView table({{"Name", "Kind", "Size"}, {"a"}, {"b", "file"}}, 16, MarkdownTheme::sepia);
    EXPECT_EQ(MarkdownTableView::maxColumnCount(table.rows()), 3u);
    ASSERT_NE(table.cell(0, 2), nullptr);
    EXPECT_EQ(table.cell(0, 2)->text(), "Size");
    EXPECT_EQ(table.cell(1, 1), nullptr);
    EXPECT_EQ(table.cell(2, 2), nullptr);
    EXPECT_TRUE(table.hasTrailingSeparator(0, 0));
    EXPECT_TRUE(table.hasTrailingSeparator(0, 1));
    EXPECT_FALSE(table.hasTrailingSeparator(0, 2));
    EXPECT_TRUE(table.hasTrailingSeparator(2, 1));
    EXPECT_EQ(table.cell(0, 0)->font().weight(), QFont::DemiBold);
    EXPECT_EQ(table.cell(1, 0)->font().weight(), QFont::Normal);
    // Every column is as wide as its widest cell.
    table.resize(800, table.heightForWidth(800));
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    EXPECT_EQ(table.cell(1, 0)->width(), table.cell(0, 0)->width());
    EXPECT_EQ(table.cell(2, 1)->width(), table.cell(0, 1)->width());
    EXPECT_EQ(table.cell(0, 0)->palette().color(QPalette::Window),
              MarkdownTableView::headerBackgroundColor(MarkdownTheme::sepia));
}

// A table of these rows, shown 800 wide.
std::unique_ptr<MarkdownTableView> shownTable(const std::vector<std::vector<std::string>>& rows) {
    auto table = std::make_unique<MarkdownTableView>(rows, 16, MarkdownTheme::githubLight);
    table->resize(800, table->heightForWidth(800));
    table->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    return table;
}

// The columns run in the table's direction, taken from its header, and each
// row's cells stand in them whatever script the row starts with: a row of a
// number and an Arabic name under a Latin header keeps its cells from the
// left, a table whose header reads from right to left has its first column
// on the right and each cell's text at its cell's right.
TEST(MarkdownTableView, EveryRowStandsInTheColumnsInTheTablesDirection) {
    struct Case {
        std::vector<std::vector<std::string>> rows;
        bool rightToLeft;
    };
    const std::vector<Case> cases = {
        {{{"#", "Name", "City"}, {"1", "\u0633\u0627\u0631\u0629", "Cairo"}, {"2", "Omar", "\u05e9\u05dc\u05d5\u05dd"}},
         false},
        {{{"\u0631\u0642\u0645", "\u0627\u0644\u0627\u0633\u0645", "City"}, {"1", "Omar", "Cairo"}, {"22", "Ann", "x"}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rightToLeft);
        const std::unique_ptr<MarkdownTableView> shown = shownTable(c.rows);
        MarkdownTableView& table = *shown;
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            for (std::size_t col = 0; col < c.rows[r].size(); ++col) {
                SCOPED_TRACE(c.rows[r][col]);
                QLabel* cell = table.cell(r, col);
                ASSERT_NE(cell, nullptr);
                EXPECT_EQ(cell->geometry().left(), table.cell(0, col)->geometry().left());
                if (col > 0) {
                    const int before = table.cell(0, col - 1)->geometry().left();
                    EXPECT_EQ(cell->geometry().left() < before, c.rightToLeft);
                }
                // The text's ink (dark and opaque on the cell's clear
                // ground) starts at the cell's leading edge, past its
                // padding of 16 and what its font leaves blank of the text's
                // advance there (a "1" of Noto Sans near three pixels on its
                // right).
                const QFontMetricsF metrics(cell->font());
                const QRectF ink = metrics.tightBoundingRect(cell->text());
                const double advance = metrics.horizontalAdvance(cell->text());
                const QImage shown = cell->grab().toImage();
                int left = shown.width(), right = -1;
                for (int y = 0; y < shown.height(); ++y) {
                    for (int x = 0; x < shown.width(); ++x) {
                        const QColor pixel = shown.pixelColor(x, y);
                        if (pixel.alpha() < 128 || pixel.lightness() >= 128) continue;
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
                }
                ASSERT_GE(right, left);
                // In points, as the padding and the font's measures are.
                const double ratio = shown.devicePixelRatio();
                if (c.rightToLeft) {
                    EXPECT_NEAR(right / ratio, shown.width() / ratio - 16 - std::max(0.0, advance - ink.right()), 3);
                } else {
                    EXPECT_NEAR(left / ratio, 16 + std::max(0.0, ink.left()), 3);
                }
            }
        }
    }
}

// Each cell reads in its own direction, that of its first letter that has
// one, else the table's, its text still at the table's side of its cell: an
// English cell of a right-to-left table keeps its "!" at its end, a cell of
// numbers there reads from the right ("10 - 20" as "20 - 10") but a date or
// a percentage after an Arabic word as written ("2024-03-15", "50%"), and an
// Arabic cell with an English name in a left-to-right table reads its
// phrases from right to left. Read from the glyphs of the text the cell
// paints.
TEST(MarkdownTableView, EachCellReadsInItsOwnDirection) {
    const std::string buy = "\u0627\u0634\u062a\u0631\u0650 iPhone \u0645\u0646 \u0627\u0644\u0645\u062a\u062c\u0631";
    struct Order {
        std::size_t row, column;
        QString before, after;  // `before` stands left of `after`
    };
    struct Case {
        std::vector<std::vector<std::string>> rows;
        bool rightToLeft;
        std::vector<Order> orders;
    };
    const std::vector<Case> cases = {
        {{{"\u0631\u0642\u0645", "\u0645\u0644\u0627\u062d\u0638\u0629"},
          {"Hello, world!", "10 - 20"},
          {"\u062a\u0627\u0631\u064a\u062e", "2024-03-15"},
          {"\u0633\u0639\u0631", "50%"}},
         true,
         {{1, 0, "d", "!"}, {1, 1, "20", "10"}, {2, 1, "2024", "15"}, {3, 1, "50", "%"}}},
        {{{"#", "Name"}, {"1", buy}, {"\u0645\u062f\u064a\u0646\u0629", "2024-03-15"}},
         false,
         {{1, 1, QStringLiteral("\u0627\u0644\u0645\u062a\u062c\u0631"), "iPhone"},
          {1, 1, "iPhone", QStringLiteral("\u0627\u0634\u062a\u0631\u0650")},
          {2, 1, "2024", "15"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rightToLeft);
        const std::unique_ptr<MarkdownTableView> shown = shownTable(c.rows);
        MarkdownTableView& table = *shown;
        for (const Order& order : c.orders) {
            QLabel* cell = table.cell(order.row, order.column);
            ASSERT_NE(cell, nullptr);
            SCOPED_TRACE(cell->text().toStdString());
            // Painted first, so that its text is laid out.
            ASSERT_FALSE(cell->grab().isNull());
            const auto* document = cell->findChild<QTextDocument*>();
            ASSERT_NE(document, nullptr);
            QTextLayout* layout = document->begin().layout();
            const auto span = [&](const QString& part) {
                const int at = int(cell->text().indexOf(part));
                double left = std::numeric_limits<double>::max(), right = std::numeric_limits<double>::lowest();
                for (const QGlyphRun& run : layout->glyphRuns(at, int(part.size()))) {
                    left = std::min(left, run.boundingRect().left());
                    right = std::max(right, run.boundingRect().right());
                }
                return std::pair{left, right};
            };
            EXPECT_LT(span(order.before).second, span(order.after).first + 0.5);
            // Copied, it is its text as written.
            EXPECT_EQ(cell->text(), QString::fromStdString(c.rows[order.row][order.column]));
        }
    }
}

TEST(MarkdownTableView, AWideTableScrollsSidewaysAndAnEmptyOneIsABorderedBox) {
    std::vector<std::string> wide;
    for (int i = 0; i < 30; ++i) wide.push_back("column number " + std::to_string(i));
    MarkdownTableView table({wide, wide}, 16, MarkdownTheme::githubLight);
    const int roomy = table.heightForWidth(100000);
    EXPECT_GT(table.heightForWidth(300), roomy) << "the sideways scroll bar takes room below the grid";

    MarkdownTableView empty({}, 16, MarkdownTheme::githubLight);
    EXPECT_EQ(MarkdownTableView::maxColumnCount({}), 0u);
    EXPECT_EQ(empty.grid()->sizeHint(), QSize(24, 24));
}

}  // namespace
}  // namespace folivo
