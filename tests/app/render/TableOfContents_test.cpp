// The table-of-contents panel and its rows, and the heading names it shares
// with anchors.
#include "app/render/CollapsibleTOCPanel.h"
#include "app/render/HeadingExtractor.h"
#include "app/render/TOCRow.h"
#include "app/render/TableOfContentsView.h"
#include "app/shell/L10n.h"
#include "platform/SystemColors.h"
#include "platform/Units.h"
#include "tests/app/render/RenderTestSupport.h"

#include <QLabel>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

namespace folivo {
namespace {

using testing::waitUntil;

TEST(HeadingExtractor, HeadingsAndAnchorIDs) {
    const auto items = HeadingExtractor::extractHeadings("# A\n##B\n####### C\n  # D\n#\n");
    EXPECT_EQ(items, (std::vector<TableOfContentsItem>{{"A", 1, 0}, {"B", 2, 1}}));
    EXPECT_EQ(HeadingExtractor::anchorID({"Hello, World!", 2, 7}), "heading-7-hello-world");
    EXPECT_EQ(HeadingExtractor::anchorID({"!!!", 1, 3}), "heading-3-");
    // Letters beyond the first plane are letters too.
    EXPECT_EQ(HeadingExtractor::slug(QString::fromUtf8("Go \xF0\x90\x90\x80 now")),
              QString::fromUtf8("go-\xF0\x90\x90\xA8-now"));
}

// The slug common web renderers make: markup reduced to its text, lower
// case, only letters, digits, blanks, hyphens and underscores, each blank a
// hyphen.
TEST(HeadingExtractor, WebSlugs) {
    const std::pair<const char*, const char*> cases[] = {
        {"Linux/UNIX", "linuxunix"},
        {"[Homebrew](https://brew.sh) in macOS", "homebrew-in-macos"},
        {"**Bold** and *italic* `code()`", "bold-and-italic-code"},
        {"Tips & Tricks", "tips--tricks"},
        {"snake_case and kebab-case", "snake_case-and-kebab-case"},
        {"Caf\u00e9 \u65e5\u672c 2.0", "caf\u00e9-\u65e5\u672c-20"},
        {"Getting Started!", "getting-started"},
        {"!!!", ""},
    };
    for (const auto& [title, slug] : cases) {
        EXPECT_EQ(HeadingExtractor::webSlug(QString::fromUtf8(title)), QString::fromUtf8(slug)) << title;
    }
}

// Repeated web slugs take the first free number; the reader's own slug comes
// before the web's in finding a heading, and the names of each heading
// (which the exports write) lead where finding goes.
TEST(HeadingExtractor, AnchorsFindTheirHeading) {
    const std::vector<TableOfContentsItem> items{
        {"Notes", 2, 0},      {"Notes", 2, 1},     {"notes-1", 2, 2}, {"Notes", 2, 3},
        {"Linux/UNIX", 3, 4}, {"LinuxUNIX", 3, 5}, {"!!!", 1, 6},     {"[Homebrew](https://brew.sh) in macOS", 3, 7},
    };
    EXPECT_EQ(HeadingExtractor::webSlugs(items),
              (std::vector<QString>{"notes", "notes-1", "notes-1-1", "notes-2", "linuxunix", "linuxunix-1", "",
                                    "homebrew-in-macos"}));
    const std::pair<const char*, std::optional<std::size_t>> found[] = {
        {"notes", 0},
        {"notes-1", 2},  // the third heading's own slug, before the second's web slug
        {"notes-1-1", 2},
        {"notes-2", 3},
        {"linux-unix", 4},
        {"linuxunix", 5},  // the sixth heading's own slug, before the fifth's web slug
        {"linuxunix-1", 5},
        {"homebrew-in-macos", 7},
        {"homebrew-https-brew-sh-in-macos", 7},
        {"Notes", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
    };
    const std::vector<QStringList> names = HeadingExtractor::anchorNames(items);
    ASSERT_EQ(names.size(), items.size());
    for (const auto& [name, heading] : found) {
        EXPECT_EQ(HeadingExtractor::headingForAnchor(items, name), heading) << name;
        std::optional<std::size_t> named;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i].contains(name)) named = i;
        EXPECT_EQ(named, heading) << name;
    }
    EXPECT_EQ(names[1], QStringList());  // "notes-1" leads elsewhere
    EXPECT_EQ(names[6], QStringList());
    EXPECT_EQ(names[7], (QStringList{"homebrew-https-brew-sh-in-macos", "homebrew-in-macos"}));
}

TEST(TOCRow, IndentationAndTypeByLevel) {
    struct Case {
        int level;
        double indentation;
        double points;
        QFont::Weight weight;
    } cases[] = {
        {1, 0, 14, QFont::DemiBold}, {2, 16, 13, QFont::Medium}, {3, 32, 12, QFont::Normal},
        {6, 80, 12, QFont::Normal},  {0, 0, 12, QFont::Normal},
    };
    const QFont base;
    for (const Case& c : cases) {
        const TableOfContentsItem item{"Title", c.level, 0};
        const TOCRow row(item, false);
        EXPECT_EQ(row.indentation(), c.indentation) << c.level;
        EXPECT_DOUBLE_EQ(row.font(base).pointSizeF(), platform::units::fontPointSize(c.points)) << c.level;
        EXPECT_EQ(row.font(base).weight(), c.weight) << c.level;
    }
}

// A long title wraps onto a second line and is cut after it; a short one
// takes one line and a row of one line.
TEST(TOCRow, LongTitlesTakeTwoLinesAndAreCutAfterThem) {
    const QFont base;
    const TableOfContentsItem shortItem{"Intro", 1, 0};
    const TableOfContentsItem longItem{
        "A heading so long that it cannot possibly fit on one line of a narrow column, nor on two of them either", 2,
        5};
    const TOCRow shortRow(shortItem, false);
    const TOCRow longRow(longItem, false);
    EXPECT_EQ(shortRow.shownLines(250, base), QStringList{"Intro"});
    EXPECT_EQ(shortRow.lineCount(250, base), 1);
    const QStringList lines = longRow.shownLines(250, base);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(longItem.title.starts_with(lines[0].toStdString()));
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
    EXPECT_EQ(longRow.lineCount(250, base), 2);
    EXPECT_GT(longRow.height(250, base), shortRow.height(250, base));
}

TEST(TableOfContentsView, EmptyPanelCountsZeroAndShowsItsNote) {
    auto settings = testing::makeThemeManager();
    TableOfContentsView panel(*settings);
    panel.resize(250, 400);
    panel.show();
    EXPECT_EQ(panel.countLabel()->text(), "0");
    EXPECT_TRUE(panel.emptyState()->isVisible());
    EXPECT_FALSE(panel.list()->isVisible());
    EXPECT_EQ(panel.titleLabel()->text(), L10n::string("toc.title"));
    EXPECT_EQ(panel.emptyNote()->text(), "No headings in this document");

    // The note is whole at every width the column takes, wrapped or not.
    for (int width : {200, 250, 350}) {
        panel.resize(width, 400);
        // Its layout is redone once what the resize posted is handled.
        QCoreApplication::sendPostedEvents();
        const QLabel* note = panel.emptyNote();
        EXPECT_GE(note->height(), note->heightForWidth(note->width())) << width;
        EXPECT_TRUE(panel.emptyState()->rect().contains(note->geometry())) << width;
        EXPECT_GE(note->contentsRect().width(), note->fontMetrics().horizontalAdvance("document")) << width;
    }
}

// Taps select and are reported once each, also on the selected row; a
// selection no item has highlights nothing; the ground follows the theme.
TEST(TableOfContentsView, TapsSelectAndReport) {
    auto settings = testing::makeThemeManager(MarkdownTheme::sepia);
    TableOfContentsView panel(*settings);
    panel.setItems({{"Introduction", 1, 0}, {"Getting Started", 1, 5}, {"Installation", 2, 6}});
    std::vector<std::int64_t> tapped;
    panel.onItemTapped = [&](const TableOfContentsItem& item) { tapped.push_back(item.lineNumber); };
    panel.resize(250, 400);
    panel.show();
    ASSERT_TRUE(waitUntil([&] { return panel.rowRect(2).height() > 0; }));
    EXPECT_EQ(panel.countLabel()->text(), "3");
    // Level 2 is drawn stepped in: its ink starts further right.
    const QImage before = panel.list()->viewport()->grab().toImage();
    QTest::mouseClick(panel.list()->viewport(), Qt::LeftButton, {}, panel.rowRect(2).center());
    QTest::mouseClick(panel.list()->viewport(), Qt::LeftButton, {}, panel.rowRect(2).center());
    EXPECT_EQ(panel.selectedID(), 6);
    EXPECT_EQ(tapped, (std::vector<std::int64_t>{6, 6}));
    // The selected row lies on an accent band from its indentation on.
    const QImage after = panel.list()->viewport()->grab().toImage();
    const QRect row = panel.rowRect(2);
    const QPoint indentation(row.left() + 8, row.top() + 4), band(row.left() + 20, row.top() + 4);
    EXPECT_EQ(testing::colourAt(after, indentation), testing::colourAt(before, indentation));
    EXPECT_NE(testing::colourAt(after, band), testing::colourAt(before, band));

    panel.setSelectedID(99);
    EXPECT_EQ(panel.list()->viewport()->grab().toImage(), before);
    EXPECT_EQ(panel.palette().color(QPalette::Window), QColor::fromRgbF(0.96f, 0.93f, 0.86f));
    settings->setCurrentTheme(MarkdownTheme::oled);
    EXPECT_EQ(panel.palette().color(QPalette::Window), QColor::fromRgbF(0.08f, 0.08f, 0.08f));
    EXPECT_EQ(panel.palette().color(QPalette::WindowText), platform::SystemColors::labelColor(true));
}

// A narrower column wraps a long title onto a second line: the rows below
// move down to make room, and the last row can still be scrolled into view.
TEST(TableOfContentsView, ANarrowerColumnMeasuresItsRowsAgain) {
    auto settings = testing::makeThemeManager();
    TableOfContentsView panel(*settings);
    std::vector<TableOfContentsItem> items;
    for (int i = 0; i < 40; ++i) items.push_back({"Heading " + std::to_string(i), 1, i * 3});
    items.push_back({"A closing heading long enough to need two lines when narrow", 1, 200});
    panel.setItems(items);
    panel.resize(600, 300);
    panel.show();
    const int last = int(items.size()) - 1;
    ASSERT_TRUE(waitUntil([&] { return panel.rowRect(last).height() > 0; }));
    const int oneLine = panel.rowRect(last).height();

    panel.resize(200, 300);
    ASSERT_TRUE(waitUntil([&] { return panel.rowRect(last).height() > oneLine; }));
    panel.list()->scrollToBottom();
    QCoreApplication::processEvents();
    EXPECT_LE(panel.rowRect(last).bottom(), panel.list()->viewport()->height());
    EXPECT_GE(panel.rowRect(last).top(), panel.rowRect(last - 1).bottom());
}

TEST(CollapsibleTOCPanel, ShowsThePanelOnlyWhileExpanded) {
    auto settings = testing::makeThemeManager();
    CollapsibleTOCPanel panel(*settings, true, {{"Section 1", 1, 0}, {"Subsection 1.1", 2, 5}});
    panel.show();
    EXPECT_TRUE(panel.panel()->isVisible());
    EXPECT_EQ(panel.panel()->items().size(), 2u);
    panel.setExpanded(false);
    EXPECT_FALSE(panel.panel()->isVisible());
}

}  // namespace
}  // namespace folivo
