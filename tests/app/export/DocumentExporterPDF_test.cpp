// The PDF export as the reader sees it: each page drawn by poppler and looked
// at: A4, the theme's page colour, text in the theme's colour that stands out
// from the page, code readable on its code-theme background, pictures inside
// the column, and long documents over several pages.
#include "app/export/DocumentExporter.h"
#include "app/export/PdfPictures.h"
#include "app/export/ThemePalette.h"
#include "app/shell/L10n.h"
#include "tests/app/export/ExportTestSupport.h"
#include "tests/app/render/RenderTestSupport.h"
#include "tests/app/shell/ShellFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <tuple>

namespace folivo {
namespace {

using testing::contrastRatio;
using testing::highestContrast;
using testing::pdfPages;

QColor color(std::string_view css) {
    return QColor(QString::fromUtf8(css.data(), qsizetype(css.size())));
}

QByteArray pdf(std::string_view markdown, MarkdownTheme theme, std::string_view codeTheme = "atom-one-dark",
               const std::optional<QUrl>& base = std::nullopt) {
    return DocumentExporter::pdfData(DocumentExporter::htmlDocument(markdown, "Doc", base, theme, 16, codeTheme),
                                     theme);
}

// The bounding box of the pixels of one colour (within a small tolerance).
QRect areaOf(const QImage& page, const QColor& wanted) {
    QRect box;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (std::abs(c.red() - wanted.red()) <= 2 && std::abs(c.green() - wanted.green()) <= 2 &&
                std::abs(c.blue() - wanted.blue()) <= 2) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

bool isColor(const QColor& c, const QColor& wanted) {
    return std::abs(c.red() - wanted.red()) <= 1 && std::abs(c.green() - wanted.green()) <= 1 &&
           std::abs(c.blue() - wanted.blue()) <= 1;
}

TEST(ExportPDF, OneA4PageInTheThemesColoursWithReadableText) {
    for (MarkdownTheme theme : allMarkdownThemes) {
        SCOPED_TRACE(rawValue(theme).toStdString());
        const ThemePalette& palette = ThemePalette::forTheme(theme);
        const std::vector<QImage> pages =
            pdfPages(pdf("# A heading\n\nBody text in the theme's own colour, long enough to be seen.", theme), 144);
        ASSERT_EQ(pages.size(), 1u);
        const QImage& page = pages.front();
        // 595 × 842 points at twice 72 dots per inch.
        EXPECT_NEAR(page.width(), 1190, 2);
        EXPECT_NEAR(page.height(), 1684, 2);
        const QColor background = color(palette.bg);
        for (QPoint corner : {QPoint(1, 1), QPoint(page.width() - 2, 1), QPoint(1, page.height() - 2),
                              QPoint(page.width() - 2, page.height() - 2), QPoint(600, 1500)}) {
            EXPECT_TRUE(isColor(page.pixelColor(corner), background)) << corner.x() << "," << corner.y();
        }
        // The margins stay clear; the text stands out as the theme's own
        // colour does from its page (antialiasing takes a little off).
        EXPECT_EQ(highestContrast(page, QRect(0, 0, page.width(), 70), background), 1.0);
        const double designed = contrastRatio(color(palette.fg), background);
        EXPECT_GE(highestContrast(page, page.rect(), background), 0.85 * designed);
    }
}

TEST(ExportPDF, CodeIsReadableOnItsCodeThemeBackground) {
    const std::pair<MarkdownTheme, const char*> cases[] = {
        {MarkdownTheme::githubLight, "atom-one-dark"},
        {MarkdownTheme::oled, "atom-one-light"},
        {MarkdownTheme::sepia, "vs2015"},
    };
    for (const auto& [theme, codeTheme] : cases) {
        SCOPED_TRACE(codeTheme);
        const QColor codeBackground = color(codeThemeColors(codeTheme)->background);
        const std::vector<QImage> pages =
            pdfPages(pdf("```\nlet answer = 42 // code in the code theme\n```", theme, codeTheme), 144);
        ASSERT_EQ(pages.size(), 1u);
        const QRect block = areaOf(pages.front(), codeBackground);
        ASSERT_FALSE(block.isEmpty());
        EXPECT_GE(highestContrast(pages.front(), block, codeBackground), 4.5);
    }
}

// A code line longer than the column wraps instead of running off the page.
TEST(ExportPDF, LongCodeLinesWrap) {
    const QColor codeBackground = color(codeThemeColors("atom-one-dark")->background);
    auto blockHeight = [&](const std::string& line) {
        const std::vector<QImage> pages = pdfPages(pdf("```\n" + line + "\n```", MarkdownTheme::githubLight), 72);
        return pages.empty() ? 0 : areaOf(pages.front(), codeBackground).height();
    };
    std::string longLine;
    for (int i = 0; i < 40; ++i) longLine += "word" + std::to_string(i) + " ";
    EXPECT_GE(blockHeight(longLine), 2 * blockHeight("short"));
}

// Code lines stand as far apart as body lines do for their size (code is
// set at 14 pixels to the body's 16), and the code stands inside its box,
// not on its edges.
TEST(ExportPDF, CodeLinesAreSpacedLikeTheBodyInsideTheirBox) {
    std::string markdown;
    for (int i = 0; i < 40; ++i) markdown += "word" + std::to_string(i) + " ";
    markdown += "\n\n```\n";
    for (int i = 0; i < 12; ++i) markdown += "code" + std::to_string(i) + " line\n";
    markdown += "```\n";
    const QByteArray file = pdf(markdown, MarkdownTheme::githubLight);
    const std::vector<testing::PdfWord> words = testing::pdfWords(file);
    // The distance between the first and the last line of the words with
    // the prefix, over the lines between them.
    const auto pitch = [&](const QString& prefix) {
        std::vector<double> tops;
        for (const testing::PdfWord& word : words)
            if (word.text.startsWith(prefix)) tops.push_back(word.top);
        std::sort(tops.begin(), tops.end());
        tops.erase(std::unique(tops.begin(), tops.end(), [](double a, double b) { return b - a < 1; }), tops.end());
        return tops.size() < 2 ? 0.0 : (tops.back() - tops.front()) / double(tops.size() - 1);
    };
    const double body = pitch("word"), code = pitch("code");
    ASSERT_GT(body, 0);
    EXPECT_LE(code, body * 14 / 16 + 0.5);
    const auto first = testing::pdfWord(words, "code0"), last = testing::pdfWord(words, "code11");
    ASSERT_TRUE(first && last);
    EXPECT_GT(code, first->height);

    const std::vector<QImage> pages = pdfPages(file, 72);
    ASSERT_FALSE(pages.empty());
    const QRect box = areaOf(pages.front(), color(codeThemeColors("atom-one-dark")->background));
    ASSERT_FALSE(box.isEmpty());
    EXPECT_GE(first->left - box.left(), 10);
    EXPECT_GE(first->top - box.top(), 8);
    EXPECT_GE(box.bottom() - (last->top + last->height), 8);
}

TEST(ExportPDF, LongDocumentsRunOverSeveralPages) {
    std::string markdown;
    for (int i = 0; i < 150; ++i) markdown += "Paragraph " + std::to_string(i) + " of a long document.\n";
    const std::vector<QImage> pages = pdfPages(pdf(markdown, MarkdownTheme::sepia), 36);
    ASSERT_GE(pages.size(), 3u);
    const QColor background = color(ThemePalette::forTheme(MarkdownTheme::sepia).bg);
    for (const QImage& page : pages) {
        EXPECT_TRUE(isColor(page.pixelColor(1, page.height() - 2), background));
        EXPECT_GT(highestContrast(page, page.rect(), background), 3.0);
    }
}

TEST(ExportPDF, PicturesStayInsideTheColumnAndOnOnePage) {
    QTemporaryDir folder;
    QImage wide(3000, 200, QImage::Format_RGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(folder.filePath("wide.png")));
    QImage tall(100, 5000, QImage::Format_RGB32);
    tall.fill(Qt::red);
    ASSERT_TRUE(tall.save(folder.filePath("tall.png")));
    const std::optional<QUrl> base = QUrl::fromLocalFile(folder.path());

    // At 72 dots per inch one pixel is one point: the column runs from 36 to
    // 559, and the body's margins take a little more off each side.
    const std::vector<QImage> widePages = pdfPages(pdf("![wide](wide.png)", MarkdownTheme::githubLight, "", base), 72);
    ASSERT_EQ(widePages.size(), 1u);
    const QRect wideArea = areaOf(widePages.front(), Qt::red);
    EXPECT_GE(wideArea.left(), 35);
    EXPECT_LE(wideArea.right(), 560);
    // Whole, in its own proportions: scaled down, not cut off.
    EXPECT_GE(wideArea.width(), 400);
    EXPECT_NEAR(wideArea.height(), wideArea.width() * 200.0 / 3000.0, 2);

    // An absolute path is a local file too. The blank lines after the
    // page-high picture open no page of their own.
    const std::string tallPath = folder.filePath("tall.png").toStdString();
    const std::vector<QImage> tallPages =
        pdfPages(pdf("![tall](" + tallPath + ")\n\n\n", MarkdownTheme::githubLight), 72);
    EXPECT_EQ(tallPages.size(), 1u);
    QRect tallArea;
    for (const QImage& page : tallPages) tallArea |= areaOf(page, Qt::red);
    EXPECT_NEAR(tallArea.height(), 770, 2);
    EXPECT_NEAR(tallArea.width(), 770 * 100 / 5000, 2);
}

// The tops of the distinct lines that words starting with the prefix stand
// on, on one page, top first.
std::vector<double> lineTops(const std::vector<testing::PdfWord>& words, const QString& prefix, int page) {
    std::vector<double> tops;
    for (const testing::PdfWord& word : words)
        if (word.page == page && word.text.startsWith(prefix)) tops.push_back(word.top);
    std::sort(tops.begin(), tops.end());
    tops.erase(std::unique(tops.begin(), tops.end(), [](double a, double b) { return b - a < 1; }), tops.end());
    return tops;
}

// Words "<prefix>1" to "<prefix><count>" between blanks.
std::string numberedWords(const std::string& prefix, int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += (i > 1 ? " " : "") + prefix + std::to_string(i);
    return text;
}

// What follows a tall picture starts as close below it as a line of text
// follows the line before: the next paragraph within the spacing between
// two paragraphs of text, the next line of the picture's own paragraph
// within the spacing between two lines; not a share of the picture's height
// further down. The lines of text in the picture's paragraph keep the pitch
// of any other paragraph's.
TEST(ExportPDF, ATallPictureLeavesOnlyTheLineSpacingBelowIt) {
    QTemporaryDir folder;
    QImage tall(300, 400, QImage::Format_RGB32);
    tall.fill(Qt::red);
    ASSERT_TRUE(tall.save(folder.filePath("tall.png")));
    const std::optional<QUrl> base = QUrl::fromLocalFile(folder.path());
    const std::string before = numberedWords("p", 40) + "\n\n" + numberedWords("q", 3) + "\n\n";
    const struct Case {
        const char* name;
        std::string markdown;
        QString next;  // the first word below the picture
        bool sameParagraph;
    } cases[] = {
        {"a picture alone", before + "![tall](tall.png)\n\nafter1 after2\n", "after1", false},
        {"a picture that starts a paragraph", before + "![tall](tall.png) " + numberedWords("t", 50) + "\n", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = pdf(c.markdown, MarkdownTheme::githubLight, "", base);
        const std::vector<testing::PdfWord> words = testing::pdfWords(file);
        const std::vector<QImage> pages = pdfPages(file, 72);
        ASSERT_FALSE(pages.empty());
        const QRect picture = areaOf(pages.front(), Qt::red);
        ASSERT_NEAR(picture.height(), 400, 2);

        const std::vector<double> plain = lineTops(words, "p", 1);
        ASSERT_GE(plain.size(), 3u);
        const double pitch = (plain.back() - plain.front()) / double(plain.size() - 1);
        const auto p1 = testing::pdfWord(words, "p1"), q1 = testing::pdfWord(words, "q1");
        ASSERT_TRUE(p1 && q1);
        const double lineGap = pitch - p1->height;
        const double paragraphGap = q1->top - (plain.back() + p1->height);
        ASSERT_GT(lineGap, 0);

        // The first word on a line below the picture, on its page.
        std::optional<testing::PdfWord> next;
        for (const testing::PdfWord& word : words)
            if (word.page == 1 && word.top > picture.bottom() && (!next || word.top < next->top)) next = word;
        ASSERT_TRUE(next) << "nothing below the picture on its page";
        if (!c.sameParagraph) {
            EXPECT_EQ(next->text, c.next);
        }
        const double gap = next->top - (picture.bottom() + 1);
        EXPECT_GT(gap, 0);
        // A picture stands on the baseline, the descent of its line below it.
        EXPECT_LE(gap, (c.sameParagraph ? lineGap : paragraphGap) + p1->height / 3);

        if (c.sameParagraph) {
            std::vector<double> below = lineTops(words, "t", 1);
            below.erase(below.begin(),
                        std::find_if(below.begin(), below.end(), [&](double top) { return top > picture.bottom(); }));
            ASSERT_GE(below.size(), 2u);
            EXPECT_NEAR((below.back() - below.front()) / double(below.size() - 1), pitch, 0.05);
        }
    }
}

// Text before a picture too wide to stand beside it keeps the height of a
// line of text, right above the picture, not halfway down a blank as tall
// as the picture; a picture that fits beside the text stays beside it.
TEST(ExportPDF, TextBeforeAPictureThatGoesOnToTheNextLineStaysAboveIt) {
    QTemporaryDir folder;
    QImage wide(450, 300, QImage::Format_RGB32), narrow(100, 300, QImage::Format_RGB32);
    wide.fill(Qt::red);
    narrow.fill(Qt::blue);
    ASSERT_TRUE(wide.save(folder.filePath("wide.png")));
    ASSERT_TRUE(narrow.save(folder.filePath("narrow.png")));
    const QByteArray file = pdf("The login screen: ![wide](wide.png)\n\nBeside ![narrow](narrow.png)\n",
                                MarkdownTheme::githubLight, "github", QUrl::fromLocalFile(folder.path()));
    const std::vector<QImage> pages = pdfPages(file, 72);
    const std::vector<testing::PdfWord> words = testing::pdfWords(file);
    ASSERT_EQ(pages.size(), 1u);
    const auto login = testing::pdfWord(words, "login"), beside = testing::pdfWord(words, "Beside");
    ASSERT_TRUE(login && beside);
    const QRect red = areaOf(pages.front(), Qt::red), blue = areaOf(pages.front(), Qt::blue);
    ASSERT_FALSE(red.isEmpty() || blue.isEmpty());
    EXPECT_GT(red.top(), login->top + login->height - 1);
    EXPECT_LT(red.top() - (login->top + login->height), login->height);
    // Beside it, on its baseline.
    EXPECT_GT(blue.left(), beside->left + beside->width);
    EXPECT_NEAR(blue.bottom(), beside->top + beside->height, login->height / 2);
}

// Without a folder a relative target names no file: nothing is read from
// wherever the program happens to run.
TEST(ExportPDF, RelativePicturesWithoutAFolderAreNotRead) {
    QTemporaryDir folder;
    QImage red(200, 200, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(folder.filePath("red.png")));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    const std::vector<QImage> pages = pdfPages(pdf("![red](red.png)", MarkdownTheme::githubLight), 36);
    QDir::setCurrent(previous);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(areaOf(pages.front(), Qt::red).isEmpty());
}

// Heading sizes read back from the page at every text size the settings
// offer: each level smaller than the one above, the last not below the body,
// each in the proportion the style sheet gives it.
TEST(ExportPDF, HeadingsAreSizedByLevelAtEveryTextSize) {
    const double factors[] = {2.0, 1.8, 1.6, 1.4, 1.2, 1.0};
    for (FontSize setting : allFontSizes) {
        const double points = rawValue(setting);
        SCOPED_TRACE(points);
        const std::string markdown = "# One\n## Two\n### Three `code`\n#### Four\n##### Five\n###### Six\nBody text";
        const std::vector<testing::PdfWord> words = testing::pdfWords(DocumentExporter::pdfData(
            DocumentExporter::htmlDocument(markdown, "Doc", std::nullopt, MarkdownTheme::githubLight, points, "github"),
            MarkdownTheme::githubLight));
        const auto body = testing::pdfWord(words, "Body");
        ASSERT_TRUE(body);
        double above = std::numeric_limits<double>::infinity();
        int level = 0;
        for (const char* title : {"One", "Two", "Three", "Four", "Five", "Six"}) {
            const auto word = testing::pdfWord(words, title);
            ASSERT_TRUE(word) << title;
            EXPECT_LT(word->height, above) << title;
            above = word->height;
            // Type sizes are whole pixels: a little off the plain factor.
            const double factor = factors[level++];
            EXPECT_NEAR(word->height / body->height, std::lround(points * factor) / points, 0.03) << title;
        }
        EXPECT_GE(above, body->height);
        // Code in a heading keeps its own size.
        const auto code = testing::pdfWord(words, "code");
        ASSERT_TRUE(code);
        EXPECT_LT(code->height, testing::pdfWord(words, "Three")->height);
    }
}

// A link to a heading of the document jumps to the page the heading is on,
// as the screen and the exported HTML follow it (by the web's slug too);
// other links keep their addresses, and a name no heading carries jumps
// nowhere.
TEST(ExportPDF, LinksToHeadingsJumpToTheirPages) {
    std::string markdown =
        "[jump to Code](#code) [to Caf\u00e9](#caf\u00e9-au-lait) [nowhere](#nothing) "
        "[web](https://example.org/) [to Japan](#\u65e5\u672c) [to China](#\u4e2d\u56fd)\n\n"
        "[to Unix](#linuxunix) [second Code](#code-1)\n\n";
    for (int i = 0; i < 60; ++i) markdown += "Paragraph " + std::to_string(i) + "\n\n";
    markdown += "## Code\n\ntext\n\n";
    for (int i = 0; i < 60; ++i) markdown += "More " + std::to_string(i) + "\n\n";
    markdown += "### Caf\u00e9 `au lait`\n\n## \u65e5\u672c\n\n";
    for (int i = 0; i < 60; ++i) markdown += "Last " + std::to_string(i) + "\n\n";
    markdown += "## \u4e2d\u56fd\n\n## Code\n\n";
    for (int i = 0; i < 60; ++i) markdown += "After " + std::to_string(i) + "\n\n";
    // Names web renderers give: where no heading has the reader's own slug.
    markdown += "### Linux/UNIX\n";
    const QByteArray file = pdf(markdown, MarkdownTheme::githubLight);
    const std::vector<testing::PdfWord> words = testing::pdfWords(file);
    const auto pageOf = [&](const char* heading) {
        // The last of its words: the first are the links' own.
        int page = 0;
        for (const testing::PdfWord& word : words)
            if (word.text == QString::fromUtf8(heading)) page = word.page;
        return page;
    };
    // Two headings named alike lead to the first.
    const auto firstPageOf = [&](const char* heading) {
        for (const testing::PdfWord& word : words)
            if (word.text == heading && word.page > 1) return word.page;
        return 0;
    };
    ASSERT_GT(firstPageOf("Code"), 1);
    ASSERT_GT(pageOf("Caf\u00e9"), firstPageOf("Code"));
    std::map<QString, testing::PdfLink> links;
    for (const testing::PdfLink& link : testing::pdfLinks(file)) links.emplace(link.text, link);
    ASSERT_TRUE(links.contains("jump to Code"));
    EXPECT_EQ(links["jump to Code"].page, firstPageOf("Code"));
    EXPECT_EQ(links["to Caf\u00e9"].page, pageOf("Caf\u00e9"));
    EXPECT_EQ(links["nowhere"].page, 0);
    EXPECT_EQ(links["web"].address, "https://example.org/");
    // Names outside Latin-1, which Qt's own links would write as "??" both.
    EXPECT_EQ(links["to Japan"].page, pageOf("\u65e5\u672c"));
    EXPECT_EQ(links["to China"].page, pageOf("\u4e2d\u56fd"));
    EXPECT_NE(pageOf("\u65e5\u672c"), pageOf("\u4e2d\u56fd"));
    ASSERT_GT(pageOf("Linux/UNIX"), pageOf("Code"));
    ASSERT_GT(pageOf("Code"), firstPageOf("Code"));
    EXPECT_EQ(links["to Unix"].page, pageOf("Linux/UNIX"));
    EXPECT_EQ(links["second Code"].page, pageOf("Code"));
}

// A heading that a page's foot sends on to the next page, with the line
// after it, is where the links to it jump: on that page, not the one before.
TEST(ExportPDF, LinksJumpToHeadingsWhereTheyNowStand) {
    std::string links, sections;
    for (int i = 0; i < 30; ++i) {
        const std::string name = "sec" + std::to_string(i);
        links += "[to" + std::to_string(i) + "](#" + name + ") ";
        // So many lines before each heading that the headings fall at every
        // height of a page in turn.
        for (int line = 0; line < 1 + i * 7 % 25; ++line) sections += "filler  \n";
        sections += "\n\n## " + name + "\n\nfollows\n\n";
    }
    const QByteArray file = pdf(links + "\n\n" + sections, MarkdownTheme::githubLight);
    const std::vector<testing::PdfWord> words = testing::pdfWords(file);
    std::map<QString, int> jumps;
    for (const testing::PdfLink& link : testing::pdfLinks(file)) jumps.emplace(link.text, link.page);
    int atTop = 0;
    for (int i = 0; i < 30; ++i) {
        const auto heading = testing::pdfWord(words, QStringLiteral("sec%1").arg(i));
        ASSERT_TRUE(heading) << i;
        EXPECT_EQ(jumps[QStringLiteral("to%1").arg(i)], heading->page) << i;
        atTop += heading->top < 36 + 1;
    }
    EXPECT_GT(atTop, 0) << "no heading stands at a page's top";
}

// Every link of a note is in the PDF whatever draws its text, over its own
// words, and lands where it leads: a link to a heading on the heading's
// page, just above the line under it, a link to the web on its address.
// With only the set-up fonts no font has these scripts, and Qt draws their
// letters as boxes: outlines, which are links all the same.
TEST(ExportPDF, LinksInAnyScriptAreKept) {
    struct Note {
        const char* script;
        const char* jump;  // the link to the heading, its first word alone
        const char* web;
    };
    const Note notes[] = {
        {"Hindi", "\u091f\u093f\u092a\u094d\u092a\u0923\u093f\u092f\u093e\u0901 \u092a\u0930",
         "\u0935\u0947\u092c\u0938\u093e\u0907\u091f \u0926\u0947\u0916\u0947\u0902"},
        {"Bengali", "\u09a8\u09cb\u099f\u09c7 \u09af\u09be\u09a8",
         "\u0993\u09af\u09bc\u09c7\u09ac\u09b8\u09be\u0987\u099f \u09a6\u09c7\u0996\u09c1\u09a8"},
    };
    // Each note apart: a failing one leaves the others checked.
    const auto check = [](const Note& note) {
        const std::string address = std::string("https://example.org/") + note.script;
        std::string markdown = std::string("# ") + note.script + "\n\n[" + note.jump + "](#notes) and [" + note.web +
                               "](" + address + ")\n\n";
        for (int i = 0; i < 60; ++i) markdown += "Filler " + std::to_string(i) + "\n\n";
        markdown += "## Notes\n\nUnder\n";
        const QByteArray file = pdf(markdown, MarkdownTheme::githubLight);
        const std::vector<testing::PdfWord> words = testing::pdfWords(file);
        const std::vector<testing::PdfLinkTarget> links = testing::pdfLinkTargets(file);
        const auto under = testing::pdfWord(words, "Under");
        ASSERT_TRUE(under);
        ASSERT_GT(under->page, 1);
        const auto linkOver = [&](const char* text) -> std::optional<testing::PdfLinkTarget> {
            const auto word = testing::pdfWord(words, QString::fromUtf8(text).section(' ', 0, 0));
            if (!word) return std::nullopt;
            const QPointF centre(word->left + word->width / 2, word->top + word->height / 2);
            for (const testing::PdfLinkTarget& link : links)
                if (link.page == word->page && link.area.contains(centre)) return link;
            return std::nullopt;
        };
        const auto jump = linkOver(note.jump);
        ASSERT_TRUE(jump) << "no link over " << note.jump;
        EXPECT_EQ(jump->address, "") << "a jump, not an address";
        EXPECT_EQ(jump->jumpPage, under->page);
        EXPECT_LT(jump->jumpTop, under->top);
        EXPECT_GT(jump->jumpTop, under->top - 80);
        const auto web = linkOver(note.web);
        ASSERT_TRUE(web) << "no link over " << note.web;
        EXPECT_EQ(web->jumpPage, 0);
        EXPECT_EQ(web->address.toStdString(), address);
    };
    for (const Note& note : notes) {
        SCOPED_TRACE(note.script);
        check(note);
    }
}

// A paragraph's text reads line by line as the page shows it, each line's
// words in their order and the next paragraph's words on lines of their
// own, whatever draws its letters: with only the set-up fonts, Hindi is
// drawn as boxes (a blank's as wide as a letter's) and its words laid
// invisibly over them, which poppler read one to a line, out of order.
TEST(ExportPDF, AParagraphReadsLineByLineInItsOrder) {
    const QString paragraph = QString::fromUtf8(
        "\u0939\u093f\u0902\u0926\u0940 \u092d\u093e\u0937\u093e \u092e\u0947\u0902 "
        "\u0932\u093f\u0916\u0940 \u0917\u0908 \u092f\u0939 \u091f\u093f\u092a\u094d\u092a\u0923\u0940 "
        "\u0915\u0908 \u0905\u0928\u0941\u091a\u094d\u091b\u0947\u0926\u094b\u0902 \u092e\u0947\u0902 "
        "\u092c\u0901\u091f\u0940 \u0939\u0948 \u0914\u0930 \u0939\u0930 "
        "\u0905\u0928\u0941\u091a\u094d\u091b\u0947\u0926 \u092e\u0947\u0902 \u0915\u0941\u091b "
        "\u0936\u092c\u094d\u0926 \u092e\u094b\u091f\u0947 \u0924\u0925\u093e \u0915\u0941\u091b "
        "\u0924\u093f\u0930\u091b\u0947 \u0939\u0948\u0902 \u092a\u094d\u0930\u0924\u094d\u092f\u0947\u0915 "
        "\u092a\u0902\u0915\u094d\u0924\u093f \u092a\u0922\u093c\u0928\u0947 \u092f\u094b\u0917\u094d\u092f "
        "\u0939\u094b\u0928\u0940 \u091a\u093e\u0939\u093f\u090f");
    const QByteArray file =
        pdf("Hindi: " + paragraph.toStdString() + "\n\nNext paragraph here.\n", MarkdownTheme::githubLight);
    QStringList lines = testing::pdfText(file).split('\n', Qt::SkipEmptyParts);
    for (QString& line : lines) line = line.simplified();
    lines.removeAll(QString());
    const qsizetype first = lines.indexOf(QRegularExpression("^Hindi:.*"));
    const qsizetype next = lines.indexOf(QRegularExpression(".*Next.*"));
    ASSERT_GE(first, 0) << lines.join(" | ").toStdString();
    ASSERT_GT(next, first + 1) << "the paragraph on several lines: " << lines.join(" | ").toStdString();
    EXPECT_EQ(lines.mid(first, next - first).join(' ').toStdString(), ("Hindi: " + paragraph).toStdString());
    EXPECT_EQ(lines[next], "Next paragraph here.");
    // As many lines as the page shows the paragraph on.
    const std::vector<testing::PdfWord> words = testing::pdfWords(file);
    const QStringList written = ("Hindi: " + paragraph).split(' ');
    int shown = 0;
    for (const std::vector<testing::PdfWord>& line : testing::pdfLines(words))
        shown += std::any_of(line.begin(), line.end(),
                             [&](const testing::PdfWord& word) { return written.contains(word.text); });
    EXPECT_EQ(shown, next - first);
}

// The value after an empty cell stands under its own header, not under the
// empty cell's.
TEST(ExportPDF, TableValuesStandUnderTheirHeaders) {
    const std::vector<testing::PdfWord> words = testing::pdfWords(
        pdf("| Name | Kind | Size |\n|---|---|---|\n| alpha | | large |\n| b | dir | small |", MarkdownTheme::docc));
    const auto x = [&](const char* text) {
        const auto word = testing::pdfWord(words, text);
        EXPECT_TRUE(word) << text;
        return word ? word->left : -1;
    };
    EXPECT_NEAR(x("large"), x("Size"), 0.5);
    EXPECT_NEAR(x("small"), x("Size"), 0.5);
    EXPECT_NEAR(x("dir"), x("Kind"), 0.5);
    EXPECT_GT(x("Size") - x("Kind"), 20);
}

// The first word with that text, which the PDF must show.
testing::PdfWord shownWord(const std::vector<testing::PdfWord>& words, const QString& text) {
    const auto found = testing::pdfWord(words, text);
    EXPECT_TRUE(found) << text.toStdString();
    return found.value_or(testing::PdfWord{});
}

// Every row stands in the table's columns, in the table's direction, whatever
// script its first cell holds: a row that starts with a number and a
// right-to-left name keeps its values under the header's columns from the
// left; a table whose header reads from right to left has its first column
// on the right, every cell's text starting at its cell's right edge.
TEST(ExportPDF, TableRowsStandInTheTablesColumnsInItsDirection) {
    const QString sara = QStringLiteral("\u0633\u0627\u0631\u0629");
    {
        const std::vector<testing::PdfWord> words = testing::pdfWords(
            pdf("| # | Name | City |\n|---|---|---|\n| 1 | " + sara.toStdString() + " | Cairo |\n| 2 | Omar | Paris |",
                MarkdownTheme::docc));
        const auto word = [&](const QString& text) {
            const auto found = testing::pdfWord(words, text);
            EXPECT_TRUE(found) << text.toStdString();
            return found.value_or(testing::PdfWord{});
        };
        EXPECT_NEAR(word("Cairo").left, word("City").left, 0.5);
        EXPECT_NEAR(word("Paris").left, word("City").left, 0.5);
        EXPECT_NEAR(word("1").left, word("#").left, 0.5);
        // The name (poppler reads it as pieces, letter by letter) in its
        // column: every piece on the first row beside the number and city.
        const testing::PdfWord one = word("1");
        double left = std::numeric_limits<double>::max(), right = 0;
        for (const testing::PdfWord& piece : words) {
            if (std::abs(piece.top - one.top) > 1 || piece.text == "1" || piece.text == "Cairo") continue;
            left = std::min(left, piece.left);
            right = std::max(right, piece.left + piece.width);
        }
        EXPECT_GE(left, word("Name").left - 0.5);
        EXPECT_GT(right, left + 20);
        EXPECT_LT(right, word("City").left);
    }
    {
        // "Name" stands in the middle column of a right-to-left table.
        const std::vector<testing::PdfWord> words = testing::pdfWords(
            pdf("| \u0631\u0642\u0645 | Name | \u0627\u0644\u0645\u062f\u064a\u0646\u0629 |\n|---|---|---|\n"
                "| 1 | Omar | Cairo |\n| 22 | Ann | Tel-Aviv |",
                MarkdownTheme::docc));
        const auto word = [&](const char* text) { return shownWord(words, text); };
        const auto right = [](const testing::PdfWord& w) { return w.left + w.width; };
        EXPECT_GT(word("1").left, right(word("Omar")));
        EXPECT_GT(word("Omar").left, right(word("Cairo")));
        EXPECT_NEAR(right(word("Omar")), right(word("Name")), 0.5);
        EXPECT_NEAR(right(word("Ann")), right(word("Name")), 0.5);
        EXPECT_NEAR(right(word("22")), right(word("1")), 0.5);
        EXPECT_NEAR(right(word("Tel-Aviv")), right(word("Cairo")), 0.5);
    }
}

// Each cell reads in its own direction inside the table's, its text still
// starting on the table's side of its column: an English cell of a
// right-to-left table keeps its "!" at its end and its number before its
// word, and a date and a percentage there read as written; an Arabic cell
// with an English name in a left-to-right table reads its phrases from right
// to left.
TEST(ExportPDF, EachTableCellReadsInItsOwnDirection) {
    const auto right = [](const testing::PdfWord& w) { return w.left + w.width; };
    {
        const std::vector<testing::PdfWord> words = testing::pdfWords(
            pdf("| \u0631\u0642\u0645 | \u0645\u0644\u0627\u062d\u0638\u0629 |\n|---|---|\n| 1 | Hello, world! |\n"
                "| 2 | 42 apples |\n| \u062a\u0627\u0631\u064a\u062e | 2024-03-15 |\n| \u0633\u0639\u0631 | 50% |",
                MarkdownTheme::docc));
        const auto word = [&](const char* text) { return shownWord(words, text); };
        EXPECT_LT(right(word("Hello,")), word("world!").left);
        EXPECT_LT(right(word("42")), word("apples").left);
        EXPECT_NEAR(right(word("world!")), right(word("apples")), 0.5);
        EXPECT_GT(word("1").left, right(word("world!")));
        // A date and a percentage after an Arabic word read as written, the
        // year and the number on the left.
        EXPECT_NEAR(right(word("2024-03-15")), right(word("50%")), 0.5);
    }
    {
        const std::vector<testing::PdfWord> words =
            testing::pdfWords(pdf("| # | Name |\n|---|---|\n| 1 | \u0627\u0634\u062a\u0631\u0650 iPhone \u0645\u0646 "
                                  "\u0627\u0644\u0645\u062a\u062c\u0631 |",
                                  MarkdownTheme::docc));
        const auto phone = testing::pdfWord(words, "iPhone");
        const auto name = testing::pdfWord(words, "Name");
        ASSERT_TRUE(phone && name);
        // The pieces poppler reads the Arabic phrases as (letter by letter,
        // in their joined forms), by a letter only one of them holds: the
        // first phrase's (shin) and the last's (jeem).
        std::optional<double> first, last;
        double left = std::numeric_limits<double>::max();
        for (const testing::PdfWord& piece : words) {
            if (!testing::onOneLine(piece, *phone)) continue;
            const QString letters = piece.text.normalized(QString::NormalizationForm_KC);
            if (letters.contains(QChar(0x0634))) first = piece.left;
            if (letters.contains(QChar(0x062c))) last = right(piece);
            if (piece.text != "1") left = std::min(left, piece.left);
        }
        ASSERT_TRUE(first && last);
        EXPECT_GT(*first, right(*phone));
        EXPECT_LT(*last, phone->left);
        EXPECT_NEAR(left, name->left, 0.5);
    }
}

// The code block alone in a PDF: every line stands at the left of the box,
// and the pieces poppler reads at its left and right ends (in compatibility
// form: joined Arabic letters as the letters) start and end as given.
void expectCodeReadsAsWritten(const std::string& code, const std::vector<std::pair<QString, QString>>& expected) {
    const std::string markdown = "```\n" + code + "\n```\n";
    const std::string html =
        DocumentExporter::htmlDocument(markdown, "Doc", std::nullopt, MarkdownTheme::githubLight, 16, "github");
    // Left to right as a browser reads it: the HTML says nothing else.
    EXPECT_EQ(html.find("dir="), std::string::npos) << html;
    std::vector<std::vector<testing::PdfWord>> lines =
        testing::pdfLines(testing::pdfWords(DocumentExporter::pdfData(html, MarkdownTheme::githubLight)));
    ASSERT_EQ(lines.size(), expected.size());
    std::optional<double> start;
    std::size_t index = 0;
    for (std::vector<testing::PdfWord>& pieces : lines) {
        SCOPED_TRACE("line " + std::to_string(index + 1));
        std::sort(pieces.begin(), pieces.end(),
                  [](const testing::PdfWord& a, const testing::PdfWord& b) { return a.left < b.left; });
        const QString first = pieces.front().text.normalized(QString::NormalizationForm_KC);
        const QString last = pieces.back().text.normalized(QString::NormalizationForm_KC);
        EXPECT_TRUE(first.startsWith(expected[index].first)) << first.toStdString();
        EXPECT_TRUE(last.endsWith(expected[index].second)) << last.toStdString();
        if (!start) start = pieces.front().left;
        EXPECT_NEAR(pieces.front().left, *start, 0.5);
        EXPECT_LT(pieces.front().left, 150);
        ++index;
    }
}

// The words upright, in italics and in bold italics, alone in a PDF: every
// glyph drawn is a glyph of its font (none the empty box), the glyphs drawn
// are the words' letters, each word three times, whatever fonts the text
// layer would name, and the words in italics and bold italics lean where
// the upright ones stand upright.
void expectEmphasisDrawn(const std::string& words) {
    const QByteArray file = pdf(words + "\n\n*" + words + "*\n\n***" + words + "***\n", MarkdownTheme::githubLight);
    const testing::PdfDrawnGlyphs drawn = testing::pdfDrawnGlyphs(file);
    EXPECT_EQ(drawn.emptyBoxes, 0);
    const auto letters = [](const QString& text) {
        // Blanks aside: Qt's writer names the blank's glyph as a tab.
        QList<uint> out = text.normalized(QString::NormalizationForm_KC).simplified().remove(QLatin1Char(' ')).toUcs4();
        std::sort(out.begin(), out.end());
        return out;
    };
    const QString word = QString::fromStdString(words);
    EXPECT_EQ(letters(drawn.text), letters(word + word + word)) << drawn.text.toStdString();

    // The three lines of ink, from the top: rows with ink, apart from the
    // next line's by rows without.
    const QImage page = pdfPages(file, 216).front();
    const QRgb paper = page.pixel(0, 0);
    std::vector<QRect> lines;
    for (int y = 0; y < page.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < page.width() && !ink; ++x) ink = page.pixel(x, y) != paper;
        if (!ink) continue;
        if (lines.empty() || y > lines.back().bottom() + 6)
            lines.emplace_back(0, y, page.width(), 1);
        else
            lines.back().setBottom(y);
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(testing::inkLean(page, lines[0]), 0, 0.08);
    EXPECT_GT(testing::inkLean(page, lines[1]), 0.12);
    EXPECT_GT(testing::inkLean(page, lines[2]), 0.12);
}

// Paragraphs, headings, list items and quotes read in their own direction in
// both exports, by their first letter that has one, as on the screen: in the
// PDF an Arabic or Hebrew block stands at the right, its list bullet right of
// its text, its quote mark at its right end and its full stop at its left,
// the phrases around a Latin name from right to left; an English one as
// before. A heading's text layer holds its letters as the same words in a
// paragraph do (an Arabic heading's first letter joined to its word). A date
// in a table's cell reads as written, in its column. The HTML marks the
// right-to-left blocks alone. A code block reads from left to right whatever
// its first letter, each line as written, and words in italics and bold
// italics are drawn with glyphs of their fonts, none an empty box, leaning
// where the same words upright stand upright.
TEST(ExportPDF, BlocksReadInTheirOwnDirection) {
    struct Case {
        const char* language;
        std::string heading, sentence, item, quote;
        // A letter only the phrase before the name holds, and one only the
        // phrase after it.
        QChar before, after;
        bool rightToLeft;
        // A code block that starts with a comment in the language ("# Print
        // a greeting", "# Installation") and quotes words of it, and what
        // each of its lines shows first and last from the left.
        std::string code;
        std::vector<std::pair<QString, QString>> codeLines;
        std::string emphasis;
    };
    const Case cases[] = {
        {"Arabic",
         "\u062a\u0642\u0631\u064a\u0631 \u0627\u0644\u0627\u062c\u062a\u0645\u0627\u0639",
         "\u0647\u0630\u0647 \u0641\u0642\u0631\u0629 \u062a\u0630\u0643\u0631 Folivo \u0641\u064a "
         "\u0648\u0633\u0637\u0647\u0627.",
         "\u0628\u0646\u062f \u0627\u0644\u0642\u0627\u0626\u0645\u0629",
         "\u0627\u0642\u062a\u0628\u0627\u0633.",
         QChar(0x0630),
         QChar(0x0637),
         true,
         "# \u0637\u0628\u0627\u0639\u0629 \u062a\u062d\u064a\u0629\nprint(\"\u0645\u0631\u062d\u0628\u0627\")\n"
         "x = \"\u0633\u0644\u0627\u0645\"\n- \"\u0639\u0627\u0644\u0645\" -",
         {{"#", "\u0637"}, {"print(\"", "\")"}, {"x", "\""}, {"-", "-"}},
         "\u0627\u0644\u062a\u0642\u0631\u064a\u0631 \u0627\u0644\u0634\u0647\u0631\u064a"},
        {"Hebrew",
         "\u05db\u05d5\u05ea\u05e8\u05ea \u05e8\u05d0\u05e9\u05d9\u05ea",
         "\u05d6\u05d5\u05d4\u05d9 \u05e4\u05e1\u05e7\u05d4 \u05e9\u05de\u05d6\u05db\u05d9\u05e8\u05d4 Folivo "
         "\u05d1\u05d0\u05de\u05e6\u05e2\u05d4.",
         "\u05e4\u05e8\u05d9\u05d8 \u05e8\u05d0\u05e9\u05d5\u05df",
         "\u05e6\u05d9\u05d8\u05d5\u05d8.",
         QChar(0x05d6),
         QChar(0x05e6),
         true,
         "# \u05d4\u05ea\u05e7\u05e0\u05d4\nsudo apt install folivo\n"
         "console.log(\"\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd\");\nx = \"\u05e9\u05dc\u05d5\u05dd\"\n"
         "- \"\u05e2\u05d5\u05dc\u05dd\" -",
         {{"#", "\u05d4"}, {"sudo", "folivo"}, {"console.log(\"", "\");"}, {"x", "\""}, {"-", "-"}},
         "\u05d4\u05d3\u05d5\u05d7 \u05d4\u05d7\u05d5\u05d3\u05e9\u05d9"},
        {"English",
         "Meeting report",
         "This paragraph names Folivo in its middle.",
         "First item",
         "A quote.",
         QChar('T'),
         QChar('d'),
         false,
         "# Print a greeting\nprint(\"hello\")\nx = \"peace\"\n- \"world\" -",
         {{"#", "greeting"}, {"print(\"hello\")", "print(\"hello\")"}, {"x", "\"peace\""}, {"-", "-"}},
         "monthly report"},
    };
    const auto right = [](const testing::PdfWord& w) { return w.left + w.width; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        expectEmphasisDrawn(c.emphasis);
        const std::string markdown = "# " + c.heading + "\n\n" + c.heading + "\n\n" + c.sentence + "\n\n- " + c.item +
                                     "\n\n> " + c.quote + "\n\n| " + c.item + " | " + c.item + " |\n|---|---|\n| " +
                                     c.item + " | 2024-03-15 |\n";
        const std::string html =
            DocumentExporter::htmlDocument(markdown, "Doc", std::nullopt, MarkdownTheme::githubLight, 16, "github");
        if (c.rightToLeft) {
            // The heading, three paragraphs, the list, whose item takes the
            // list's direction, and the table.
            EXPECT_NE(html.find("<ul dir=\"rtl\">\n<li>"), std::string::npos) << html;
            std::size_t marks = 0;
            for (std::size_t at = html.find(" dir=\"rtl\""); at != std::string::npos;
                 at = html.find(" dir=\"rtl\"", at + 1))
                ++marks;
            EXPECT_EQ(marks, 6u) << html;
        } else {
            EXPECT_EQ(html.find("dir="), std::string::npos) << html;
        }
        EXPECT_NE(html.find("<td>2024-03-15</td>"), std::string::npos) << html;

        const QByteArray file = DocumentExporter::pdfData(html, MarkdownTheme::githubLight);
        // The pieces of each line, from the top: the five blocks, the
        // table's header and its row.
        const std::vector<std::vector<testing::PdfWord>> byLine = testing::pdfLines(testing::pdfWords(file));
        ASSERT_EQ(byLine.size(), 7u);
        struct Line {
            double left = std::numeric_limits<double>::max(), right = 0, top = std::numeric_limits<double>::max(),
                   bottom = 0;
            std::vector<testing::PdfWord> pieces;
        };
        std::vector<Line> lines;
        for (const std::vector<testing::PdfWord>& pieces : byLine) {
            Line line;
            line.pieces = pieces;
            for (const testing::PdfWord& piece : pieces) {
                line.left = std::min(line.left, piece.left);
                line.right = std::max(line.right, right(piece));
                line.top = std::min(line.top, piece.top);
                line.bottom = std::max(line.bottom, piece.top + piece.height);
            }
            lines.push_back(line);
        }
        const Line &heading = lines[0], &paragraph = lines[1], &sentence = lines[2], &item = lines[3],
                   &quote = lines[4];
        // The side each block starts on: the same for every block but the
        // list item, which stands further in.
        const auto start = [&](const Line& line) { return c.rightToLeft ? line.right : line.left; };
        for (const Line* line : {&heading, &sentence, &quote}) EXPECT_NEAR(start(*line), start(paragraph), 1);
        EXPECT_GT(std::abs(start(item) - start(paragraph)), 10);
        EXPECT_LT(std::abs(start(item) - start(paragraph)), 100);
        for (const Line* line : {&heading, &paragraph, &sentence, &item, &quote})
            EXPECT_GT(c.rightToLeft ? line->left : 595 - line->right, 150);

        // The list's bullet stands between the item's text and the side it
        // starts on.
        const QImage page = pdfPages(file, 72).front();
        const QRgb paper = page.pixel(0, 0);
        bool bullet = false;
        const int from = int(c.rightToLeft ? item.right + 1 : start(paragraph) - 1);
        const int to = int(c.rightToLeft ? start(paragraph) + 1 : item.left - 1);
        for (int y = int(item.top); y < int(item.bottom); ++y)
            for (int x = from; x < to; ++x) bullet = bullet || page.pixel(x, y) != paper;
        EXPECT_TRUE(bullet);

        // The sentence's full stop ends it, the quote's mark starts it, and
        // the phrases around the name stand in the block's direction.
        const auto piece = [](const Line& line, const std::function<bool(const QString&)>& wanted) {
            for (const testing::PdfWord& p : line.pieces)
                if (wanted(p.text.normalized(QString::NormalizationForm_KC))) return std::optional(p);
            return std::optional<testing::PdfWord>();
        };
        const auto stop = piece(sentence, [](const QString& t) { return t.endsWith('.'); });
        const auto mark = piece(quote, [](const QString& t) { return t.startsWith('>') || t.startsWith('<'); });
        const auto name = piece(sentence, [](const QString& t) { return t == "Folivo"; });
        const auto before = piece(sentence, [&](const QString& t) { return t.contains(c.before); });
        const auto after = piece(sentence, [&](const QString& t) { return t.contains(c.after); });
        ASSERT_TRUE(stop && mark && name && before && after);
        EXPECT_NEAR(c.rightToLeft ? stop->left : right(*stop), c.rightToLeft ? sentence.left : sentence.right, 0.5);
        EXPECT_NEAR(c.rightToLeft ? right(*mark) : mark->left, start(quote), 0.5);
        if (c.rightToLeft) {
            EXPECT_GT(before->left, right(*name));
            EXPECT_LT(right(*after), name->left);
        } else {
            EXPECT_LT(right(*before), name->left);
            EXPECT_GT(after->left, right(*name));
        }

        // The date whole, in the second column: left of the first in a
        // right-to-left table.
        const Line& row = lines[6];
        const auto date = piece(row, [](const QString& t) { return t == "2024-03-15"; });
        ASSERT_TRUE(date);
        double first = c.rightToLeft ? std::numeric_limits<double>::max() : 0;
        for (const testing::PdfWord& p : row.pieces) {
            if (p.text == date->text) continue;
            first = c.rightToLeft ? std::min(first, p.left) : std::max(first, right(p));
        }
        if (c.rightToLeft)
            EXPECT_LT(right(*date), first);
        else
            EXPECT_GT(date->left, first);

        // The heading's letters as the paragraph of its words has them
        // (blanks aside: poppler reads a large Hebrew heading's letters
        // apart, as it did before such a heading stood on the right).
        QStringList texts = testing::pdfText(file).split('\n', Qt::SkipEmptyParts);
        for (QString& text : texts) text = text.simplified().remove(QLatin1Char(' '));
        texts.removeAll(QString());
        ASSERT_GE(texts.size(), 2);
        EXPECT_EQ(texts[0], texts[1]);

        expectCodeReadsAsWritten(c.code, c.codeLines);
    }
}

// Whether a word is a heading's mark ("hd12"), which the tests put first in
// each heading whose place on the pages they check.
bool headingMark(const QString& word) {
    static const QRegularExpression mark("^hd\\d+$");
    return mark.match(word).hasMatch();
}

// Reads every page as a reader looks at it: each page shows something; no
// ink stands apart below the page's lowest word or above its highest (the
// edge of a line, or of a table's ground, that the page does not hold); and
// no page but the last ends with a heading, its text on the next page.
void expectPagesHoldWholeLines(const QByteArray& file, const std::vector<testing::PdfWord>& words) {
    // At 72 dots per inch a pixel is a point.
    const std::vector<QImage> pages = pdfPages(file, 72);
    for (std::size_t index = 0; index < pages.size(); ++index) {
        const int page = int(index) + 1;
        SCOPED_TRACE("page " + std::to_string(page));
        EXPECT_TRUE(testing::hasInk(pages[index])) << "a blank page";
        std::vector<testing::PdfWord> on;
        for (const testing::PdfWord& word : words)
            if (word.page == page) on.push_back(word);
        if (on.empty()) continue;
        double top = on.front().top, bottom = 0, lowest = 0;
        for (const testing::PdfWord& word : on) {
            top = std::min(top, word.top);
            bottom = std::max(bottom, word.top + word.height);
            lowest = std::max(lowest, word.top);
        }
        const std::optional<int> below = testing::strayInkBelow(pages[index], int(std::ceil(bottom)) + 1);
        EXPECT_FALSE(below) << "ink at " << below.value_or(0) << " apart below the last line, at " << bottom;
        const std::optional<int> above = testing::strayInkAbove(pages[index], int(std::floor(top)) - 1);
        EXPECT_FALSE(above) << "ink at " << above.value_or(0) << " apart above the first line, at " << top;
        if (page == int(pages.size())) continue;
        for (const testing::PdfWord& word : on)
            EXPECT_FALSE(std::abs(word.top - lowest) < 2 && headingMark(word.text))
                << "the page ends with the heading " << word.text.toStdString();
    }
}

// A Markdown table with a header row, a separator and the given rows.
// Poppler's pieces of words put together as a reader reads them: the
// pieces of a line that touch are one word (poppler gives a right-to-left
// word letter by letter), read from the right when its letters are, an
// Arabic letter's joined form as the letter.
std::vector<testing::PdfWord> wordsAsRead(std::vector<testing::PdfWord> pieces) {
    std::sort(pieces.begin(), pieces.end(), [](const testing::PdfWord& a, const testing::PdfWord& b) {
        return std::tuple(a.page, std::lround(a.top), a.left) < std::tuple(b.page, std::lround(b.top), b.left);
    });
    std::vector<testing::PdfWord> words;
    for (const testing::PdfWord& piece : pieces) {
        if (!words.empty()) {
            testing::PdfWord& word = words.back();
            if (word.page == piece.page && std::abs(word.top - piece.top) < 0.5 &&
                std::abs(piece.left - (word.left + word.width)) < 0.5) {
                word.width = piece.left + piece.width - word.left;
                word.text += piece.text;
                continue;
            }
        }
        words.push_back(piece);
    }
    for (testing::PdfWord& word : words) {
        QList<uint> letters = word.text.toUcs4();
        const auto strong = std::find_if(letters.begin(), letters.end(), [](uint c) {
            const auto direction = QChar::direction(c);
            return direction == QChar::DirL || direction == QChar::DirR || direction == QChar::DirAL;
        });
        if (strong != letters.end() && QChar::direction(*strong) != QChar::DirL)
            std::reverse(letters.begin(), letters.end());
        word.text = QString::fromUcs4(reinterpret_cast<const char32_t*>(letters.constData()), letters.size())
                        .normalized(QString::NormalizationForm_KC);
    }
    return words;
}

std::string markdownTable(const std::vector<std::vector<std::string>>& rows) {
    std::string out;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        out += "|";
        for (const std::string& cell : rows[r]) out += " " + cell + " |";
        out += "\n";
        if (r == 0) {
            out += "|";
            for (std::size_t c = 0; c < rows[r].size(); ++c) out += "---|";
            out += "\n";
        }
    }
    return out;
}

// A table wider than the page, or one whose narrow columns hold no more
// than their widest word, keeps every column and every word whole: each
// word of each cell is in the text layer as often as in the table (or more
// often for the first column, repeated on each further slice of columns,
// and the header row, repeated on each page), no broken piece of a word is,
// and every word lies inside the margins. Every slice starts with the
// table's first column.
TEST(ExportPDF, WideTablesKeepEveryColumnAndWord) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> rows;
        // Whether the table reads from right to left, its first column on
        // the right.
        bool rightToLeft = false;
    };
    std::vector<Case> cases;
    {
        std::vector<std::vector<std::string>> letters(4);
        for (char c = 'A'; c <= 'Z'; ++c) {
            letters[0].push_back(std::string(1, c));
            for (std::size_t r = 1; r < letters.size(); ++r) letters[r].push_back(std::string(1, char(c + 32)));
        }
        cases.push_back({"26 columns of letters", letters});
    }
    {
        const std::vector<std::string> words = {"internationalization",  "characteristically", "counterproductive",
                                                "incomprehensibility",   "telecommunications", "uncharacteristically",
                                                "electroencephalograph", "misunderstandings",  "responsibilities"};
        std::vector<std::vector<std::string>> rows{words};
        for (int r = 0; r < 3; ++r) {
            rows.emplace_back();
            for (const std::string& word : words) rows.back().push_back("Re" + word + std::to_string(r));
        }
        cases.push_back({"9 columns of long words", rows});
    }
    cases.push_back({"3 columns of sentences",
                     {{"First column", "Second column", "Third column"},
                      {"The quick brown fox jumps over the lazy dog near the river bank.",
                       "A second sentence that is long enough to wrap across several lines of its cell.", "Short."},
                      {"Short.", "The quick brown fox jumps over the lazy dog.",
                       "A third sentence, with commas, that wraps as well."}}});
    {
        // An algorithm matrix: 13 columns, 210 marks.
        std::vector<std::vector<std::string>> rows{{"Algorithm", "Family"}};
        for (int p = 1; p <= 11; ++p) rows[0].push_back("Property" + std::to_string(p));
        for (int a = 0; a < 21; ++a) {
            rows.push_back({"Algorithm" + std::to_string(a), "family" + std::to_string(a % 4)});
            for (int p = 0; p < 11; ++p) rows.back().push_back(p == a % 11 ? "" : "\u2714");
        }
        cases.push_back({"a matrix of marks", rows});
    }
    // Narrow columns whose widest word is as wide as the column leaves it:
    // a bold header word whose last letter reaches past its advance, and an
    // Arabic task table whose status words are in italics and bold italics,
    // slanted past their advances.
    cases.push_back({"a bold word reaching past its advance",
                     {{"staff", "half", "Notes"},
                      {"a", "b",
                       "The quick brown fox jumps over the lazy dog again and again, and once more, until this "
                       "column has taken all the room the others leave it."}}});
    cases.push_back(
        {"an Arabic task table, its status in italics",
         {{"\u0627\u0644\u0645\u0647\u0645\u0629", "\u0627\u0644\u062d\u0627\u0644\u0629",
           "\u0627\u0644\u0645\u0633\u0624\u0648\u0644", "\u0645\u0644\u0627\u062d\u0638\u0627\u062a"},
          {"\u0643\u062a\u0627\u0628\u0629 \u0627\u0644\u062a\u0642\u0631\u064a\u0631 "
           "\u0627\u0644\u0634\u0647\u0631\u064a \u0644\u0644\u0641\u0631\u064a\u0642",
           "***\u0645\u0643\u062a\u0645\u0644***", "\u0623\u062d\u0645\u062f",
           "\u062a\u0645\u062a \u0645\u0631\u0627\u062c\u0639\u0629 \u062c\u0645\u064a\u0639 "
           "\u0627\u0644\u0623\u0642\u0633\u0627\u0645 \u0648\u0625\u0631\u0633\u0627\u0644\u0647\u0627 "
           "\u0625\u0644\u0649 \u0627\u0644\u0645\u062f\u064a\u0631 \u0642\u0628\u0644 "
           "\u0627\u0644\u0645\u0648\u0639\u062f \u0627\u0644\u0646\u0647\u0627\u0626\u064a "
           "\u0628\u064a\u0648\u0645\u064a\u0646"},
          {"\u0645\u0631\u0627\u062c\u0639\u0629 \u0627\u0644\u0643\u0648\u062f",
           "*\u0642\u064a\u062f \u0627\u0644\u062a\u0646\u0641\u064a\u0630*", "\u0633\u0627\u0631\u0629",
           "\u0645\u0627 \u0632\u0627\u0644 \u0627\u0644\u0639\u0645\u0644 \u062c\u0627\u0631\u064a\u0627 "
           "\u0639\u0644\u0649 \u0627\u0644\u0648\u062d\u062f\u0627\u062a \u0627\u0644\u0623\u062e\u064a\u0631\u0629 "
           "\u0645\u0646 \u0627\u0644\u0646\u0638\u0627\u0645 \u0627\u0644\u062c\u062f\u064a\u062f "
           "\u0648\u0627\u0644\u0627\u062e\u062a\u0628\u0627\u0631\u0627\u062a"},
          {"\u062a\u062d\u062f\u064a\u062b \u0627\u0644\u0648\u062b\u0627\u0626\u0642",
           "*\u0645\u0643\u062a\u0645\u0644*", "\u0639\u0645\u0631",
           "\u0623\u0636\u064a\u0641\u062a \u0623\u0645\u062b\u0644\u0629 \u062c\u062f\u064a\u062f\u0629 "
           "\u0648\u0634\u0631\u062d \u0645\u0641\u0635\u0644 \u0644\u0643\u0644 \u0648\u0627\u062c\u0647\u0629 "
           "\u0645\u0646 \u0648\u0627\u062c\u0647\u0627\u062a \u0627\u0644\u0628\u0631\u0645\u062c\u0629 "
           "\u0627\u0644\u0645\u062a\u0627\u062d\u0629"}},
         true});
    // Five columns of short words in bold, italics and bold italics, which
    // fit side by side only just: each column is as wide as its widest word
    // where Qt lays its lines out, not only where that word is measured alone
    // (italic "approved", "summary", bold-italic "smörgåsbord" broke before
    // their last letters).
    cases.push_back({"five columns of short emphasised words",
                     {{"***quarterly***", "**Z\u00fcrich** **se\u00f1or**", "*notes* *r\u00e9sum\u00e9*",
                       "*approved* *draft*", "**milestone** **office**"},
                      {"**final**", "***report***", "*r\u00e9sum\u00e9*", "**final**", "***tested***"}}});
    cases.push_back(
        {"five columns of short emphasised words, three rows",
         {{"*release*", "***sm\u00f6rg\u00e5sbord***", "*draft* *budget*", "*weekly* *summary*", "*backlog* *summary*"},
          {"***layout***", "**review**", "***fa\u00e7ade***", "**fj\u00f6rd** **staff**", "*render* *fa\u00e7ade*"},
          {"***Z\u00fcrich***", "*done* *done*", "**market**", "***module***", "*widget* *sprint*"}}});

    // A cell's words as the PDF shows them, its emphasis marks aside.
    const auto words = [](const std::string& cell) {
        return QString::fromStdString(cell).remove(QLatin1Char('*')).split(' ', Qt::SkipEmptyParts);
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::map<QString, int> wanted;
        std::set<QString> repeated;
        for (const auto& row : test.rows) {
            for (const std::string& cell : row)
                for (const QString& word : words(cell)) ++wanted[word];
            for (const QString& word : words(row.front())) repeated.insert(word);
        }
        for (const std::string& cell : test.rows.front())
            for (const QString& word : words(cell)) repeated.insert(word);
        const QByteArray file = pdf(markdownTable(test.rows), MarkdownTheme::githubLight);
        EXPECT_EQ(testing::qpdfCheck(file).exitCode, 0);
        const std::vector<testing::PdfWord> layer = wordsAsRead(testing::pdfWords(file));
        std::map<QString, int> found;
        for (const testing::PdfWord& word : layer) {
            ++found[word.text];
            EXPECT_GE(word.left, 36 - 0.5) << word.text.toStdString();
            EXPECT_LE(word.left + word.width, 595 - 36 + 0.5) << word.text.toStdString();
        }
        for (const auto& [word, count] : wanted) {
            if (repeated.count(word))
                EXPECT_GE(found[word], count) << word.toStdString();
            else
                EXPECT_EQ(found[word], count) << word.toStdString();
        }
        for (const auto& [word, count] : found)
            EXPECT_TRUE(wanted.count(word)) << "a broken word: " << word.toStdString();

        // Each header stands beside the first column's header.
        const QString first = words(test.rows[0][0]).front();
        for (const std::string& header : test.rows[0]) {
            const auto word = testing::pdfWord(layer, words(header).front());
            EXPECT_TRUE(word) << header;
            if (!word) continue;
            const bool beside = std::any_of(layer.begin(), layer.end(), [&](const testing::PdfWord& other) {
                return other.text == first && other.page == word->page && std::abs(other.top - word->top) < 1 &&
                       (test.rightToLeft ? other.left >= word->left : other.left <= word->left);
            });
            EXPECT_TRUE(beside) << header;
        }
    }
}

// A word wider than the whole text is the one that breaks: all of it is on
// the paper, in lines inside the margins, and the words beside it stay
// whole, the first column beside it.
TEST(ExportPDF, OnlyAWordWiderThanTheTextBreaks) {
    std::string word;
    for (int i = 0; i < 30; ++i) word += "abcdefghij";
    const QByteArray file =
        pdf(markdownTable({{"Key", "Value"}, {"first", word}, {"second", "short"}}), MarkdownTheme::githubLight);
    const std::vector<testing::PdfWord> words = testing::pdfWords(file);
    for (const char* whole : {"Key", "Value", "first", "second", "short"})
        ASSERT_TRUE(testing::pdfWord(words, whole)) << whole;
    EXPECT_NEAR(testing::pdfWord(words, "Value")->top, testing::pdfWord(words, "Key")->top, 1);
    EXPECT_NEAR(testing::pdfWord(words, "short")->top, testing::pdfWord(words, "second")->top, 1);
    for (const testing::PdfWord& piece : words)
        EXPECT_LE(piece.left + piece.width, 595 - 36 + 0.5) << piece.text.toStdString();
    EXPECT_TRUE(testing::pdfText(file).remove(QRegularExpression("\\s")).contains(QString::fromStdString(word)));
}

// A table of ordinary words that fits keeps its type size, sets each word
// on one line and spreads over the width of the text.
TEST(ExportPDF, ATableThatFitsUsesTheTextWidth) {
    std::vector<std::vector<std::string>> rows(4);
    for (int c = 0; c < 5; ++c) {
        rows[0].push_back("Header0" + std::to_string(c));
        for (int r = 1; r < 4; ++r)
            rows[std::size_t(r)].push_back("Cell" + std::to_string(r) + std::to_string(c) + " word");
    }
    // A paragraph long enough to fill a line shows how wide the text is.
    std::string paragraph = "Body";
    for (int i = 0; i < 80; ++i) paragraph += " text";
    const std::vector<testing::PdfWord> words =
        testing::pdfWords(pdf(paragraph + "\n\n" + markdownTable(rows), MarkdownTheme::docc));
    const auto body = testing::pdfWord(words, "Body");
    const auto left = testing::pdfWord(words, "Header00");
    const auto right = testing::pdfWord(words, "Header04");
    ASSERT_TRUE(body && left && right);
    double textRight = 0;
    for (const testing::PdfWord& word : words)
        if (word.text == "text") textRight = std::max(textRight, word.left + word.width);
    EXPECT_EQ(std::count_if(words.begin(), words.end(), [](const auto& w) { return w.text == "Header00"; }), 1);
    EXPECT_NEAR(left->top, right->top, 0.5);
    // Cells are set at 0.9 of the body's size.
    EXPECT_NEAR(right->height / body->height, 0.9, 0.06);
    // The header row spans the text's width: its last header ends in the
    // last fifth of it.
    EXPECT_GT(right->left + right->width, body->left + 0.8 * (textRight - body->left));
}

// A table longer than a page, its rows of one to nine lines, many of which
// would stand across a page's foot: each row stands whole on one page, and
// each page the table runs on to starts with the header row, once, above
// all its rows. Every other word is there once.
TEST(ExportPDF, TableRowsStayWholeBelowTheRepeatedHeader) {
    std::vector<std::vector<std::string>> rows{{"HeadKey", "HeadText"}};
    for (int row = 0; row < 70; ++row) {
        std::string text;
        for (int word = 0; word < 2 + row * 7 % 40; ++word)
            text += "r" + std::to_string(row) + "w" + std::to_string(word) + " ";
        rows.push_back({"key" + std::to_string(row), text});
    }
    const QByteArray file =
        pdf("Before the table.\n\n" + markdownTable(rows) + "\nAfter the table.\n", MarkdownTheme::githubLight);
    EXPECT_EQ(testing::qpdfCheck(file).exitCode, 0);
    static const QRegularExpression rowWord(R"(^(?:key(\d+)|r(\d+)w\d+)$)");
    std::map<QString, int> seen;
    std::map<int, std::set<int>> pagesOfRow;
    std::map<int, double> firstRowTop;                 // by page
    std::map<int, std::vector<double>> headerBottoms;  // by page, one for each header word
    for (const testing::PdfWord& word : testing::pdfWords(file)) {
        ++seen[word.text];
        const QRegularExpressionMatch match = rowWord.match(word.text);
        if (match.hasMatch()) {
            const int row = (match.captured(1).isEmpty() ? match.captured(2) : match.captured(1)).toInt();
            pagesOfRow[row].insert(word.page);
            const auto top = firstRowTop.try_emplace(word.page, word.top).first;
            top->second = std::min(top->second, word.top);
        } else if (word.text == "HeadKey" || word.text == "HeadText") {
            headerBottoms[word.page].push_back(word.top + word.height);
        }
    }
    expectPagesHoldWholeLines(file, testing::pdfWords(file));
    ASSERT_EQ(pagesOfRow.size(), 70u);
    for (const auto& [row, pages] : pagesOfRow) EXPECT_EQ(pages.size(), 1u) << "row " << row << " is cut";
    ASSERT_GE(firstRowTop.size(), 3u) << "the table runs over several pages";
    for (const auto& [page, top] : firstRowTop) {
        SCOPED_TRACE(page);
        ASSERT_EQ(headerBottoms[page].size(), 2u) << "the header once on each page";
        for (const double bottom : headerBottoms[page]) EXPECT_LT(bottom, top) << "the header stands above every row";
    }
    for (int row = 0; row < 70; ++row) {
        EXPECT_EQ(seen["key" + QString::number(row)], 1);
        for (int word = 0; word < 2 + row * 7 % 40; ++word)
            EXPECT_EQ(seen[QStringLiteral("r%1w%2").arg(row).arg(word)], 1) << row << " " << word;
    }
    EXPECT_EQ(seen["Before"], 1);
    EXPECT_EQ(seen["After"], 1);
}

// Every word and every character of the document can be found in the PDF,
// wherever it stands, upright or slanted, whether Qt's writer can name its
// glyphs or not, and a font without the character still leaves the
// character: ligatures are not written as their own characters ("\uFB01ve"),
// characters beyond the Basic Multilingual Plane (emoji, mathematical
// letters) are not lost, and neither are letters drawn in a form Unicode has
// no character for (the joined Kurdish, Pashto and Sindhi letters that
// Arabic has not, every joined N'Ko letter). The layer is read as poppler
// gives it: a right-to-left phrase between its marks of direction, an Arabic
// letter that Qt's writer names by its joined form as that form.
TEST(ExportPDF, TheTextLayerHoldsEveryCharacter) {
    const char* cases[] = {
        "five office difficult fluffy",                                           // fi, ffi, ff and fl
        "caf\u00e9 na\u00efve \u00c5ngstr\u00f6m \u0141\u00f3d\u017a",            // accents
        "\u65e5\u672c\u8a9e\u306e\u6587\u7ae0 \u4e2d\u6587",                      // CJK
        "\u2615 \u26a1 \u231b",                                                   // emoji in the BMP
        "\U0001F600 \U0001F3D7\uFE0F \U0001F1E9\U0001F1EA \U0001F44D\U0001F3FD",  // and beyond it
        "\U0001D400\U0001D401\U0001D402 \U0001D538 \U0001D4B3",                   // mathematical letters
        // Kurdish (Sorani): ae, rr and the yeh with a v, joined.
        "\u0626\u06d5\u0645\u0695\u06c6 \u0633\u06ce\u0648 \u0628\u0627\u0632\u0627\u0695",
        // Pashto: tse, e, zhe, xin, dze, gaf and rre, joined.
        "\u067e\u0627\u0685\u06d0\u0696\u0645 \u069a\u0681\u0647 \u06ab\u0693\u0646\u062f\u06cc",
        "\u06aa\u062a\u0627\u0628 \u06af\u0647\u0648\u0699\u0648",  // Sindhi: swash kaf, rreh
        // N'Ko, one word (poppler reads N'Ko words in the order they stand
        // on the page, not as a right-to-left phrase).
        "\u07e1\u07ca\u07f2\u07ec\u07d8\u07cb\u07f2",
        // Hindi, which no font of the set-up has: drawn as boxes, its words
        // laid invisibly over them.
        "\u0936\u0940\u0930\u094d\u0937\u0915 \u091f\u093f\u092a\u094d\u092a\u0923\u093f\u092f\u093e\u0901 "
        "\u092a\u0930 \u091c\u093e\u090f\u0901",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const std::string markdown = std::string("## Heading ") + text + "\n\nBody " + text + " end\n\n*Slanted " +
                                     text + " end*\n\n- Item " + text + "\n\n| Cell |\n|---|\n| " + text +
                                     " |\n\n[Link " + text + "](https://example.org/)\n";
        const QString layer = testing::pdfText(pdf(markdown, MarkdownTheme::githubLight)).simplified();
        QString read;
        for (const QChar c : layer) {
            if (c.unicode() >= 0x202a && c.unicode() <= 0x202e) continue;
            const bool arabicForm =
                (c.unicode() >= 0xfb50 && c.unicode() < 0xfe00) || (c.unicode() >= 0xfe70 && c.unicode() < 0xff00);
            read += arabicForm ? QString(c).normalized(QString::NormalizationForm_KC) : QString(c);
        }
        read = read.simplified();
        const QString wanted = QString::fromUtf8(text);
        const QStringList lines{
            "Heading " + wanted, "Body " + wanted + " end", "Slanted " + wanted + " end", "Item " + wanted, wanted,
            "Link " + wanted};
        if (std::any_of(wanted.begin(), wanted.end(), [](QChar c) { return c.direction() == QChar::DirAL; })) {
            // Poppler puts a phrase that reads from right to left before or
            // after the words beside it as most letters of the page read:
            // the phrase whole in each place, the words beside it there too.
            EXPECT_EQ(read.count(wanted), lines.size()) << read.toStdString();
            for (const QString& line : lines)
                for (const QString& word : QString(line).remove(wanted).split(' ', Qt::SkipEmptyParts))
                    EXPECT_TRUE(read.contains(word)) << word.toStdString() << "\nin: " << read.toStdString();
        } else {
            for (const QString& line : lines)
                EXPECT_TRUE(read.contains(line)) << line.toStdString() << "\nin: " << read.toStdString();
        }
        for (const QChar c : layer) {
            EXPECT_NE(c, QChar(0xFFFD));
            EXPECT_FALSE(c.unicode() >= 0xFB00 && c.unicode() <= 0xFB06) << "a ligature in " << layer.toStdString();
        }
    }
}

// A long Kurdish or Hindi document has the letters of every line laid in
// the text layer, page after page (marked on the glyphs that draw them, or
// laid invisibly over them where no face draws the script): each page
// reads its own paragraphs, in order, every one whole.
TEST(ExportPDF, EveryPageOfALongDocumentReadsItsOwnWords) {
    const char* const documents[] = {
        "\u0626\u06d5\u0645\u0695\u06c6 \u0633\u06ce\u0648 \u0628\u0627\u0632\u0627\u0695",
        "\u0906\u091c \u092c\u093e\u091c\u093c\u093e\u0930 \u0938\u0947\u092c",
    };
    for (const char* const line : documents) {
        const QString words = QString::fromUtf8(line);
        SCOPED_TRACE(words.toStdString());
        std::string markdown;
        constexpr int kParagraphs = 160;
        for (int i = 0; i < kParagraphs; ++i)
            markdown += "Paragraph p" + std::to_string(i) + "\n\n" + words.toStdString() + "\n\n";
        // Poppler ends each page with a form feed.
        const QStringList pages =
            testing::pdfText(pdf(markdown, MarkdownTheme::githubLight)).split('\f', Qt::SkipEmptyParts);
        ASSERT_GE(pages.size(), 4);
        QStringList read;
        for (const QString& page : pages) {
            QString text;
            for (const QChar c : page)
                if (c.unicode() < 0x202a || c.unicode() > 0x202e) text += c;
            read += text.normalized(QString::NormalizationForm_KC).simplified();
        }
        QStringList wanted;
        for (int i = 0; i < kParagraphs; ++i)
            wanted += "Paragraph p" + QString::number(i) + ' ' + words.normalized(QString::NormalizationForm_KC);
        EXPECT_EQ(read.join(' ').toStdString(), wanted.join(' ').toStdString());
    }
}

// The family of a font by its PostScript name ("NotoKufiArabic-Bold").
QString familyOfFont(const QString& name) {
    return name.section(QLatin1Char('-'), 0, 0);
}

// A paragraph's letters of one script are drawn in one family, upright and
// slanted, so that its words stay joined: Urdu's "ہ", "ے" and "ۓ", which the
// first family a desktop's fonts offer for Arabic script lacks, were drawn
// in another, and each word came apart there, as did Kurdish, Pashto and
// Sindhi words at letters of their own. Where no font has a letter, it is
// drawn by none (the set-up fonts have no "ہ"). Read from the fonts the PDF
// draws each letter with.
TEST(ExportPDF, AParagraphOfOneScriptIsDrawnInOneFamily) {
    const char* cases[] = {
        // Urdu: heh goal, yeh barree and the same with hamza among letters
        // Arabic shares.
        "\u06c1\u0645\u0627\u0631\u06d2 \u0634\u06c1\u0631 \u06a9\u06d2 \u0645\u0646\u0635\u0648\u0628\u06d2 "
        "\u06af\u06d3",
        // Kurdish (Sorani), Pashto and Sindhi, as the text layer's test has
        // them.
        "\u0626\u06d5\u0645\u0695\u06c6 \u0633\u06ce\u0648 \u0628\u0627\u0632\u0627\u0695",
        "\u067e\u0627\u0685\u06d0\u0696\u0645 \u069a\u0681\u0647 \u06ab\u0693\u0646\u062f\u06cc",
        "\u06aa\u062a\u0627\u0628 \u06af\u0647\u0648\u0699\u0648",
        // Arabic and Persian, whose letters one family has.
        "\u0627\u0644\u062a\u0642\u0631\u064a\u0631 \u0627\u0644\u0634\u0647\u0631\u064a",
        "\u06af\u0632\u0627\u0631\u0634 \u0645\u0627\u0647\u0627\u0646\u0647",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        for (const char* style : {"", "*", "**", "***"}) {
            SCOPED_TRACE(style);
            const std::string markdown = std::string(style) + text + style + "\n";
            const testing::PdfDrawnGlyphs drawn = testing::pdfDrawnGlyphs(pdf(markdown, MarkdownTheme::githubLight));
            QStringList families;
            for (const auto& [font, characters] : drawn.byFont) {
                const QList<uint> letters = characters.normalized(QString::NormalizationForm_KC).toUcs4();
                if (std::any_of(letters.begin(), letters.end(),
                                [](uint c) { return QChar::script(c) == QChar::Script_Arabic; }) &&
                    !families.contains(familyOfFont(font)))
                    families << familyOfFont(font);
            }
            EXPECT_EQ(families.size(), 1) << families.join(", ").toStdString();
        }
    }
}

// A heading that starts with an emoji keeps it (and its text) whole.
TEST(ExportPDF, EmojiInHeadingsStayWhole) {
    const QString layer = testing::pdfText(pdf("## \U0001F600 face\n\n## \U0001F3D7\uFE0F System Architecture\n\ntext",
                                               MarkdownTheme::githubDark))
                              .simplified();
    EXPECT_TRUE(layer.contains(QString::fromUtf8("\U0001F600 face"))) << layer.toStdString();
    EXPECT_TRUE(layer.contains(QString::fromUtf8("\U0001F3D7\uFE0F System Architecture"))) << layer.toStdString();
    EXPECT_FALSE(layer.contains(QChar(0xFFFD)));
}

// Emoji of a colour font are drawn in colour where the text layer has them,
// in headings and body text alike (flags included).
TEST(ExportPDF, ColourEmojiAreDrawnWhereTheirTextIs) {
    const QByteArray file = pdf("## \U0001F3D7\uFE0F System Architecture\n\nThe flag \U0001F1E9\U0001F1EA here",
                                MarkdownTheme::githubLight);
    const std::vector<QImage> pages = pdfPages(file, 144);
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<testing::PdfWord> words = testing::pdfWords(file);
    for (const char* emoji : {"\U0001F3D7\uFE0F", "\U0001F1E9\U0001F1EA"}) {
        SCOPED_TRACE(emoji);
        const auto word = testing::pdfWord(words, QString::fromUtf8(emoji));
        ASSERT_TRUE(word);
        // Its box at 144 dots per inch: two pixels a point.
        const QRect box(int(word->left * 2), int(word->top * 2), int(std::ceil(word->width * 2)),
                        int(std::ceil(word->height * 2)));
        int coloured = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor c = pages.front().pixelColor(x, y);
                coloured += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 100;
            }
        }
        EXPECT_GT(coloured, box.width() * box.height() / 10) << "box " << box.width() << "x" << box.height();
    }
}

// A picture that cannot be shown is its alternative text in brackets, as on
// the screen: linked to the picture, or to the link the picture is in.
TEST(ExportPDF, APictureThatCannotBeShownIsItsAltText) {
    QTemporaryDir folder;
    const std::optional<QUrl> base = QUrl::fromLocalFile(folder.path());
    QFile broken(folder.filePath("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    const QByteArray file =
        pdf("![missing alt words](nothere.png)\n\n![broken one](broken.png)\n\n"
            "Far ![remote pic](https://example.com/p.png) away\n\n[![gone](gone.png)](https://example.com/x)\n",
            MarkdownTheme::githubLight, "github", base);
    const QString layer = testing::pdfText(file).simplified();
    for (const char* alt : {"[missing alt words]", "[broken one]", "Far [remote pic] away", "[gone]"})
        EXPECT_TRUE(layer.contains(QString::fromUtf8(alt))) << alt << "\nin: " << layer.toStdString();
    EXPECT_EQ(testing::pdfImageCount(file), 0);
    std::map<QString, QString> links;
    for (const testing::PdfLink& link : testing::pdfLinks(file)) links.emplace(link.text, link.address);
    EXPECT_EQ(links["[missing alt words]"], QUrl::fromLocalFile(folder.filePath("nothere.png")).toString());
    EXPECT_EQ(links["[remote pic]"], "https://example.com/p.png");
    EXPECT_EQ(links["[gone]"], "https://example.com/x");
}

// A picture inside a link is clickable over the whole of the picture, and
// only there.
TEST(ExportPDF, APictureInsideALinkIsClickable) {
    QTemporaryDir folder;
    QImage red(200, 100, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(folder.filePath("pic.png")));
    const QByteArray file =
        pdf("Before\n\n[![pic](pic.png)](https://example.com/x) and text\n\nAfter [a link](https://example.org/)",
            MarkdownTheme::githubLight, "github", QUrl::fromLocalFile(folder.path()));
    const std::vector<QImage> pages = pdfPages(file, 72);
    ASSERT_EQ(pages.size(), 1u);
    const QRect picture = areaOf(pages.front(), Qt::red);
    ASSERT_FALSE(picture.isEmpty());
    std::vector<QRectF> areas;
    for (const testing::PdfLinkArea& link : testing::pdfLinkAreas(file)) {
        if (link.address == "https://example.com/x") areas.push_back(link.area);
    }
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_NEAR(areas.front().left(), picture.left(), 1.5);
    EXPECT_NEAR(areas.front().top(), picture.top(), 1.5);
    EXPECT_NEAR(areas.front().right(), picture.right() + 1, 1.5);
    EXPECT_NEAR(areas.front().bottom(), picture.bottom() + 1, 1.5);
}

// A linked picture whose link names a heading jumps to the heading's page.
TEST(ExportPDF, APictureLinkedToAHeadingJumpsToIt) {
    QTemporaryDir folder;
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(folder.filePath("pic.png")));
    std::string markdown = "[![pic](pic.png)](#far-away)\n\n";
    for (int i = 0; i < 80; ++i) markdown += "Paragraph " + std::to_string(i) + "\n\n";
    markdown += "## Far away\n";
    const QByteArray file = pdf(markdown, MarkdownTheme::githubLight, "github", QUrl::fromLocalFile(folder.path()));
    const std::vector<testing::PdfLinkArea> links = testing::pdfLinkAreas(file);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_TRUE(links.front().address.isEmpty()) << "a jump, not an address";
    EXPECT_TRUE(QString::fromLatin1(file).contains(QRegularExpression(R"(/Dest \[\d+ 0 R /XYZ)")));
}

// Every link's address is a valid string in the file and opens exactly the
// address written, whatever parentheses, backslashes or letters beyond ASCII
// it holds: links of text, of drawn emoji and of pictures alike.
TEST(ExportPDF, LinkAddressesAreWholeAndValid) {
    QTemporaryDir folder;
    QImage red(30, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(folder.filePath("pic.png")));
    ASSERT_TRUE(red.save(folder.filePath("my pic.png")));
    const QString base = QUrl::fromLocalFile(folder.path()).toString();
    struct Case {
        std::string markdown;
        QString text;     // the link's text as poppler reads it
        QString address;  // as it opens
    };
    const Case cases[] = {
        {"[Mercury](https://en.wikipedia.org/wiki/Mercury_(planet))", "Mercury",
         "https://en.wikipedia.org/wiki/Mercury_(planet)"},
        {"[notes](notes(2).md)", "notes", base + "/notes(2).md"},
        // Parentheses that never pair up.
        {"[open](https://example.org/a(b)", "open", "https://example.org/a(b"},
        {"[Kase](https://de.wikipedia.org/wiki/K\u00e4se_(Begriffskl\u00e4rung))", "Kase",
         "https://de.wikipedia.org/wiki/K%C3%A4se_(Begriffskl%C3%A4rung)"},
        {"[slash](https://example.org/a\\b(c)", "slash", "https://example.org/a%5Cb(c"},
        {"[\U0001F600 face](https://example.org/(smile)", "face", "https://example.org/(smile"},
        // Angle brackets hold blanks and parentheses; a backslash escapes a
        // parenthesis; a title is no part of the address.
        {"[mine](<My Notes.md>)", "mine", base + "/My%20Notes.md"},
        {"[spaced](<https://example.com/a b(c)>)", "spaced", "https://example.com/a%20b(c)"},
        {"[escaped](https://example.com/a\\(x)", "escaped", "https://example.com/a(x"},
        {"[titled](<https://example.com/t> \"Title\")", "titled", "https://example.com/t"},
    };
    std::string markdown;
    for (const Case& c : cases) markdown += c.markdown + "\n\n";
    markdown += "[![pic](pic.png)](https://example.org/p(q)\n\n";
    markdown += "[![spic](<my pic.png>)](<https://example.org/s t>)\n";
    const QByteArray file = pdf(markdown, MarkdownTheme::githubLight, "github", QUrl::fromLocalFile(folder.path()));

    const testing::QpdfCheck check = testing::qpdfCheck(file);
    EXPECT_EQ(check.exitCode, 0) << check.report.toStdString();
    EXPECT_EQ(testing::popplerComplaints(file), "");
    std::map<QString, QString> links;
    for (const testing::PdfLink& link : testing::pdfLinks(file)) links.emplace(link.text, link.address);
    for (const Case& c : cases) EXPECT_EQ(links[c.text], c.address) << c.markdown;
    // No parenthesis strays into the text, and the emoji and the picture,
    // linked by the export itself, open their addresses too.
    const QString layer = testing::pdfText(file);
    EXPECT_FALSE(layer.contains(")")) << layer.toStdString();
    std::vector<QString> areas;
    for (const testing::PdfLinkArea& link : testing::pdfLinkAreas(file)) areas.push_back(link.address);
    EXPECT_EQ(std::count(areas.begin(), areas.end(), "https://example.org/(smile"), 2);
    EXPECT_EQ(std::count(areas.begin(), areas.end(), "https://example.org/p(q"), 1);
    EXPECT_EQ(std::count(areas.begin(), areas.end(), "https://example.org/s%20t"), 1);
    // Both pictures of 30 by 30 (a colour emoji is a picture of its own).
    const std::vector<QSize> sizes = testing::pdfImageSizes(file);
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), QSize(30, 30)), 2)
        << "the picture named in angle brackets is drawn";
}

// Many large pictures are all in the PDF, each drawn where the text has it,
// at print resolution (a page-wide picture at well over 250 dots per inch),
// however many bytes they take decoded together.
TEST(ExportPDF, EveryPictureIsInThePdf) {
    QTemporaryDir folder;
    // Twelve of these take about 175 MB decoded at the export's size,
    // more than the export keeps from reading to drawing.
    constexpr int kPictures = 12;
    std::string markdown;
    std::vector<QColor> colours;
    for (int i = 0; i < kPictures; ++i) {
        QImage photo(2092, 1743, QImage::Format_RGB32);
        colours.push_back(QColor::fromHsv(i * 360 / kPictures, 255, 230));
        photo.fill(colours.back());
        const QString name = QStringLiteral("photo%1.png").arg(i);
        ASSERT_TRUE(photo.save(folder.filePath(name)));
        markdown += "![photo " + std::to_string(i) + "](" + name.toStdString() + ")\n\n";
    }
    const QByteArray file = pdf(markdown, MarkdownTheme::githubLight, "github", QUrl::fromLocalFile(folder.path()));
    EXPECT_FALSE(testing::pdfText(file).contains("[photo")) << "a picture was left out";
    const std::vector<QSize> sizes = testing::pdfImageSizes(file);
    ASSERT_EQ(sizes.size(), std::size_t(kPictures));
    for (const QSize& size : sizes) EXPECT_GE(size.width(), 2000);
    // Each picture in its own colour, in the order of the text, one a page
    // (a page-wide picture of this shape leaves no room for a second).
    const std::vector<QImage> pages = pdfPages(file, 18);
    ASSERT_EQ(pages.size(), std::size_t(kPictures));
    for (int i = 0; i < kPictures; ++i) {
        const QImage& page = pages[std::size_t(i)];
        // Pictures are compressed in the file: near their colour, and far
        // from every other.
        const QColor seen = page.pixelColor(page.width() / 2, page.height() / 4);
        const auto distance = [&](const QColor& c) {
            return std::max(
                {std::abs(c.red() - seen.red()), std::abs(c.green() - seen.green()), std::abs(c.blue() - seen.blue())});
        };
        EXPECT_LE(distance(colours[std::size_t(i)]), 12) << "page " << i;
        for (int other = 0; other < kPictures; ++other) {
            if (other != i) {
                EXPECT_GT(distance(colours[std::size_t(other)]), 24) << "page " << i;
            }
        }
    }
}

using Reason = DocumentExporter::LeftOutPicture::Reason;

// Every picture that cannot be drawn is its alternative text in its place,
// the PDF is made, and each is named once with its reason, in the order of
// the text.
TEST(ExportPDF, PicturesThatCannotBeDrawnAreNamedWithTheirReasons) {
    testing::Folder folder;
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(folder.file("good.png")));
    folder.write("empty.png", {});
    ASSERT_TRUE(QDir(folder.path()).mkdir("x.png"));
    folder.write("huge.png", testing::pngClaiming(30'000, 30'000));
    folder.write("text.png", "no picture at all");
    // A download that stopped: the header whole, the rest missing (of a
    // run-length BMP too, which Qt would draw with garbage for the rest).
    const QByteArray photo = testing::noisyPicture({400, 300}, "jpeg");
    folder.write("cut.jpg", photo.left(photo.size() / 2));
    const QByteArray drawing = testing::runLengthBmp({400, 300}, 8);
    folder.write("cut.bmp", drawing.left(drawing.size() / 2));
    // Files that lack only their end hold every pixel, and are drawn.
    folder.write("endless.jpg", photo.chopped(2));
    const QByteArray png = testing::noisyPicture({400, 300}, "png");
    folder.write("endless.png", png.chopped(12));
    const DocumentExporter::Pdf made =
        DocumentExporter::pdf(DocumentExporter::htmlDocument(
                                  "Good ![good one](good.png) here\n\nEmpty ![empty one](empty.png) here\n\n"
                                  "Folder ![folder one](x.png) here\n\nHuge ![huge one](huge.png) here\n\n"
                                  "Text ![text one](text.png) here\n\nCut ![cut one](cut.jpg) here\n\n"
                                  "Drawing ![cut drawing](cut.bmp) here\n\n"
                                  "Endless ![endless one](endless.jpg) here\n\n"
                                  "Endless ![endless two](endless.png) here\n\n"
                                  "Missing ![missing one](gone.png) here\n\n"
                                  "Web ![web one](https://example.com/p.png) here\n\nAgain ![empty again](empty.png)",
                                  "Doc", folder.url(), MarkdownTheme::githubLight, 16, "github"),
                              MarkdownTheme::githubLight);
    const QString layer = testing::pdfText(made.data).simplified();
    for (const char* line : {"Empty [empty one] here", "Folder [folder one] here", "Huge [huge one] here",
                             "Text [text one] here", "Cut [cut one] here", "Drawing [cut drawing] here",
                             "Missing [missing one] here", "Web [web one] here", "Again [empty again]"})
        EXPECT_TRUE(layer.contains(QString::fromUtf8(line))) << line << "\nin: " << layer.toStdString();
    EXPECT_FALSE(layer.contains("endless")) << layer.toStdString();
    EXPECT_EQ(testing::pdfImageCount(made.data), 3);
    EXPECT_EQ(testing::qpdfCheck(made.data).exitCode, 0);
    const std::vector<DocumentExporter::LeftOutPicture> expected = {
        {folder.file("empty.png"), Reason::empty, {}},
        {folder.file("x.png"), Reason::folder, {}},
        {folder.file("huge.png"), Reason::tooManyPixels, {30'000, 30'000}},
        {folder.file("text.png"), Reason::notAPicture, {}},
        {folder.file("cut.jpg"), Reason::cutShort, {}},
        {folder.file("cut.bmp"), Reason::cutShort, {}},
        {folder.file("gone.png"), Reason::missing, {}},
        {"https://example.com/p.png", Reason::remote, {}},
    };
    EXPECT_EQ(made.leftOut, expected);
}

// A picture read before the layout but removed before its page is drawn is
// its alternative text as well, in the same PDF, and named as lost; the
// pictures around it are drawn.
TEST(ExportPDF, APictureRemovedBeforeItsPageIsDrawnIsItsAltText) {
    QTemporaryDir folder;
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    for (const char* name : {"before.png", "lost.png", "after.png"}) ASSERT_TRUE(red.save(folder.filePath(name)));
    // Nothing is held from reading to drawing, and the file goes once read.
    const QString lost = folder.filePath("lost.png");
    PdfPictures pictures(1000, 0,
                         [&, reader = std::make_shared<ImageDecodeUtilities::PictureFileReader>()](
                             const QString& path, ImageDecodeUtilities::PictureFileFailure& why) {
                             std::optional<QByteArray> bytes = reader->read(path);
                             why = reader->lastFailure();
                             if (path == lost) QFile::remove(lost);
                             return bytes;
                         });
    const DocumentExporter::Pdf made =
        exportedPdf(DocumentExporter::htmlDocument(
                        "![before](before.png)\n\nOne ![lost one](lost.png) two\n\n![after](after.png)", "Doc",
                        QUrl::fromLocalFile(folder.path()), MarkdownTheme::githubLight, 16, "github"),
                    MarkdownTheme::githubLight, pictures);
    EXPECT_TRUE(testing::pdfText(made.data).simplified().contains("One [lost one] two"));
    EXPECT_EQ(testing::pdfImageCount(made.data), 2);
    const std::vector<DocumentExporter::LeftOutPicture> expected = {{lost, Reason::gone, {}}};
    EXPECT_EQ(made.leftOut, expected);
}

// A picture lost while the last layout the export makes is drawn (after
// others were lost in each layout before) is its description, in its place,
// as the note says; the pictures around it are drawn.
TEST(ExportPDF, APictureLostWhileTheLastLayoutIsDrawnIsItsDescription) {
    QTemporaryDir folder;
    QImage red(160, 80, QImage::Format_RGB32);
    red.fill(Qt::red);
    // Each file goes after so many reads: read before the layouts, then once
    // as each layout draws its page while nothing is held in between.
    const std::map<QString, int> readsBeforeLoss = {{"first.png", 1}, {"second.png", 2}, {"last.png", 3}};
    for (const char* name : {"first.png", "second.png", "last.png", "kept.png"})
        ASSERT_TRUE(red.save(folder.filePath(name)));
    std::map<QString, int> reads;
    PdfPictures pictures(1000, 0,
                         [&, reader = std::make_shared<ImageDecodeUtilities::PictureFileReader>()](
                             const QString& path, ImageDecodeUtilities::PictureFileFailure& why) {
                             const QString name = QFileInfo(path).fileName();
                             const auto loss = readsBeforeLoss.find(name);
                             if (loss != readsBeforeLoss.end() && reads[name]++ == loss->second) QFile::remove(path);
                             std::optional<QByteArray> bytes = reader->read(path);
                             why = reader->lastFailure();
                             return bytes;
                         });
    const DocumentExporter::Pdf made =
        exportedPdf(DocumentExporter::htmlDocument("![first one](first.png)\n\n![second one](second.png)\n\n"
                                                   "Left ![lost last](last.png) right\n\n![kept](kept.png)",
                                                   "Doc", QUrl::fromLocalFile(folder.path()),
                                                   MarkdownTheme::githubLight, 16, "github"),
                    MarkdownTheme::githubLight, pictures);
    const std::vector<DocumentExporter::LeftOutPicture> expected = {{folder.filePath("first.png"), Reason::gone, {}},
                                                                    {folder.filePath("second.png"), Reason::gone, {}},
                                                                    {folder.filePath("last.png"), Reason::gone, {}}};
    EXPECT_EQ(made.leftOut, expected);
    EXPECT_EQ(testing::pdfImageCount(made.data), 1);
    const std::vector<testing::PdfWord> words = testing::pdfWords(made.data);
    const auto left = testing::pdfWord(words, "Left"), right = testing::pdfWord(words, "right");
    const auto lost = testing::pdfWord(words, "[lost"), last = testing::pdfWord(words, "last]");
    ASSERT_TRUE(left && right && lost && last) << testing::pdfText(made.data).toStdString();
    // Between the words around the picture, inside the picture's height.
    EXPECT_GT(lost->left, left->left + left->width);
    EXPECT_LT(last->left + last->width, right->left);
    EXPECT_GT(lost->top + lost->height, right->top + right->height - 80);
    EXPECT_LE(lost->top + lost->height, right->top + right->height + 1);
    const QString layer = testing::pdfText(made.data).simplified();
    EXPECT_TRUE(layer.contains("[first one]") && layer.contains("[second one]")) << layer.toStdString();
}

// More picture files than a PDF may hold are refused with a message that
// names their number and the bound, not the document's length; files are
// counted once however often the text shows them, and only files that are
// there: a document of exactly that many files exports, every picture
// drawn, and so does one of thousands of missing pictures.
TEST(ExportPDF, TooManyPictureFilesAreRefusedByTheirNumber) {
    QTemporaryDir folder;
    QImage dot(4, 4, QImage::Format_RGB32);
    dot.fill(Qt::blue);
    std::string markdown;
    for (int i = 0; i < 2'000; ++i) {
        const QString name = QStringLiteral("dot%1.png").arg(i);
        ASSERT_TRUE(dot.save(folder.filePath(name)));
        markdown += "![d](" + name.toStdString() + ") ";
    }
    markdown += "![d](dot0.png) ![d](dot1.png)";
    const std::optional<QUrl> base = QUrl::fromLocalFile(folder.path());
    EXPECT_EQ(testing::pdfImageCount(pdf(markdown, MarkdownTheme::githubLight, "github", base)), 2'002);
    ASSERT_TRUE(dot.save(folder.filePath("one-more.png")));
    try {
        pdf(markdown + " ![d](one-more.png)", MarkdownTheme::githubLight, "github", base);
        FAIL() << "no error";
    } catch (const DocumentExporter::Error& error) {
        const QString message = QString::fromUtf8(error.what());
        EXPECT_EQ(message, L10n::format("export.pdf_too_many_pictures", {}, {2'001, 2'000}));
        EXPECT_TRUE(message.contains(QLocale().toString(2'001)) && message.contains(QLocale().toString(2'000)))
            << message.toStdString();
    }

    std::string missing;
    for (int i = 0; i < 3'000; ++i)
        missing += "![m" + std::to_string(i) + "](missing" + std::to_string(i) + ".png)\n\n";
    const DocumentExporter::Pdf made = DocumentExporter::pdf(
        DocumentExporter::htmlDocument(missing, "Doc", base, MarkdownTheme::githubLight, 16, "github"),
        MarkdownTheme::githubLight);
    EXPECT_EQ(made.leftOut.size(), 3'000u);
    const QString layer = testing::pdfText(made.data);
    EXPECT_TRUE(layer.contains("[m0]") && layer.contains("[m2999]"));
}

// A line that the page break moves to the next page is in the text layer
// there alone, emoji and all, not also at the foot of the page before.
TEST(ExportPDF, ALineAtAPageBreakIsOnOnePage) {
    std::string markdown;
    for (int i = 0; i < 160; ++i)
        markdown += "Line" + std::to_string(i) + " \U0001F600 end" + std::to_string(i) + "\n\n";
    const QByteArray file = pdf(markdown, MarkdownTheme::githubLight);
    const std::vector<testing::PdfWord> words = testing::pdfWords(file);
    expectPagesHoldWholeLines(file, words);
    std::map<QString, std::vector<int>> pages;
    for (const testing::PdfWord& word : words) pages[word.text].push_back(word.page);
    ASSERT_GE(pages["Line159"].size(), 1u);
    ASSERT_GE(pages["Line159"].front(), 3) << "the lines run over several pages";
    for (int i = 0; i < 160; ++i) {
        const QString line = QString::number(i);
        ASSERT_EQ(pages["Line" + line].size(), 1u) << "Line" << i;
        ASSERT_EQ(pages["end" + line].size(), 1u) << "end" << i;
        EXPECT_EQ(pages["Line" + line], pages["end" + line]) << i;
    }
    EXPECT_EQ(pages["\U0001F600"].size(), 160u);
}

// Blocks of many lines that run over page breaks: every word is in the text
// layer once, on the page that shows it, and none in a page's margins (where
// Qt's layout would write the last line of the page before, unseen). Each
// page shows the lines it holds and nothing of those it does not.
TEST(ExportPDF, EveryLineOfABlockOverAPageBreakIsOnOnePage) {
    struct Case {
        const char* name;
        std::string markdown;
        int pages;  // at least
        std::set<QString> words;
    };
    std::vector<Case> cases;
    // Words that say where they stand ("w0001" and on), noted for the case
    // that is made next.
    int next = 0;
    std::set<QString> made;
    const auto words = [&](int count, const char* separator = " ") {
        std::string text;
        for (int i = 0; i < count; ++i) {
            char word[16];
            std::snprintf(word, sizeof word, "w%04d", ++next);
            made.insert(word);
            text += (i ? separator : "") + std::string(word);
        }
        return text;
    };
    const auto add = [&](const char* name, const std::string& markdown, int pages) {
        cases.push_back({name, markdown, pages, std::exchange(made, {})});
    };
    // Lines that a hard break ends, as many as asked, whatever the font:
    // what follows so many of them falls at each height of a page in turn.
    const auto lines = [&](int count) { return words(count, "  \n"); };
    // A heading that starts with its mark ("hd1" and on).
    int headingsMade = 0;
    const auto heading = [&](const char* level, int count) {
        const std::string mark = "hd" + std::to_string(++headingsMade);
        made.insert(QString::fromStdString(mark));
        return std::string(level) + " " + mark + " " + words(count) + "\n\n";
    };
    add("a paragraph of 1,400 words", words(1'400), 9);
    add("a code block of 90 lines", "```\n" + words(90, "\n") + "\n```", 2);
    add("a list item of many lines", "- " + words(400) + "\n- " + words(400), 3);
    // Headings of one and of three lines, each after a paragraph of another
    // length: some stand at a page's foot.
    std::string headings;
    for (int i = 0; i < 40; ++i) headings += heading("##", i % 2 ? 3 : 14) + words(12 + 9 * i % 50) + "\n\n";
    add("headings at pages' feet", headings, 4);
    // Paragraphs that start with inline code, whose background Qt paints
    // from the very top of their first line.
    std::string inlineCode;
    for (int i = 0; i < 40; ++i)
        inlineCode += lines(1 + i * 7 % 23) + "\n\n`" + words(1) + "` " + words(5) + " `" + words(1) + "`\n\n";
    add("inline code at pages' tops", inlineCode, 12);
    // Small tables, their header rows in a ground of their own (a header
    // row stays with the first row below it: these never break).
    std::string tables;
    for (int i = 0; i < 30; ++i)
        tables += lines(1 + i * 5 % 19) + "\n\n" +
                  markdownTable({{words(1), words(1), words(1)}, {words(3), words(2), words(1)}}) + "\n";
    add("tables at pages' tops and feet", tables, 8);
    // Headings followed by a paragraph, a code block or a table.
    std::string headed;
    for (int i = 0; i < 36; ++i) {
        headed += lines(1 + i * 7 % 25) + "\n\n" + heading(i % 2 ? "##" : "###", 2);
        if (i % 3 == 0)
            headed += words(20) + "\n\n";
        else if (i % 3 == 1)
            headed += "```\n" + words(3, "\n") + "\n```\n\n";
        else
            headed += markdownTable({{words(1), words(1)}, {words(1), words(4)}}) + "\n";
    }
    add("headings before text, code and tables", headed, 12);
    // Code blocks of one or two lines, each followed by a paragraph of
    // another length: a few end within a line's descent of a page's foot,
    // after which Qt's own pages went on as if the page were the next one,
    // and the next line stood across the page's edge, on both pages.
    std::string sections;
    for (int i = 0; i < 200; ++i)
        sections += "```\n" + words(1 + i % 2, "\n") + "\n```\n\n" + words(3 + 13 * i % 37) + "\n\n";
    add("paragraphs after code blocks at pages' feet", sections, 40);
    // Tables whose header row is taller than a page: it stands once, whole,
    // and so does the rest of the document.
    for (const int count : {700, 900}) {
        std::vector<std::vector<std::string>> rows{{words(count), words(1)}};
        for (int row = 0; row < 12; ++row) rows.push_back({words(1), words(2)});
        add(count == 700 ? "a header row of 700 words" : "a header row of 900 words",
            "# " + words(2) + "\n\n" + words(5) + "\n\n" + markdownTable(rows) + "\n" + words(5) + "\n", 3);
    }
    {
        // Han characters each once, as one long word in a narrow column.
        std::string han;
        for (char32_t c = 0x4E00; c < 0x4E00 + 1'500; ++c) {
            const QString character = QString::fromUcs4(&c, 1);
            han += character.toStdString();
            made.insert(character);
        }
        std::vector<std::vector<std::string>> rows{{words(1), han, words(1), words(1), words(1), words(1)}};
        for (int row = 0; row < 12; ++row) rows.push_back({words(1), words(1), words(1), words(1), words(1), words(1)});
        add("a long CJK header in a narrow column", words(5) + "\n\n" + markdownTable(rows) + "\n" + words(5) + "\n",
            3);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = pdf(c.markdown, MarkdownTheme::githubLight);
        EXPECT_EQ(testing::qpdfCheck(file).exitCode, 0);
        std::map<QString, int> seen;
        int pages = 0;
        const std::vector<testing::PdfWord> read = testing::pdfWords(file);
        for (const testing::PdfWord& word : read) {
            // Han text has no blanks between its words: each character.
            if (std::any_of(word.text.begin(), word.text.end(),
                            [](QChar c) { return c.script() == QChar::Script_Han; })) {
                for (const QChar c : word.text) ++seen[QString(c)];
            } else {
                ++seen[word.text];
            }
            pages = std::max(pages, word.page);
            EXPECT_GE(word.top, 36 - 0.5) << word.text.toStdString() << " in the top margin of page " << word.page;
            EXPECT_LE(word.top + word.height, 842 - 36 + 0.5)
                << word.text.toStdString() << " in the bottom margin of page " << word.page;
        }
        EXPECT_GE(pages, c.pages);
        for (const QString& word : c.words) EXPECT_EQ(seen[word], 1) << word.toStdString();
        EXPECT_EQ(seen.size(), c.words.size());
        expectPagesHoldWholeLines(file, read);
    }
}

// No page is left blank: not after a table that ends near a page's foot
// (at each height in turn), nor after a picture as tall as a page, alone,
// several in a row, after a line of text or with text on its line. Each
// such picture stands whole on a page of its own, inside the margins, its
// line's text too.
TEST(ExportPDF, NoPageIsLeftBlank) {
    for (int before = 0; before < 32; ++before) {
        SCOPED_TRACE(std::to_string(before) + " lines before the table");
        std::string markdown;
        for (int line = 0; line < before; ++line) markdown += "line " + std::to_string(line) + "  \n";
        std::vector<std::vector<std::string>> rows{{"Entity", "Field", "Kind"}};
        for (int row = 0; row < 8; ++row) rows.push_back({"entity" + std::to_string(row), "field", "kind"});
        const std::vector<QImage> pages =
            pdfPages(pdf(markdown + "\n\n" + markdownTable(rows), MarkdownTheme::githubLight), 36);
        ASSERT_FALSE(pages.empty());
        for (std::size_t page = 0; page < pages.size(); ++page)
            EXPECT_TRUE(testing::hasInk(pages[page])) << "page " << page + 1 << " of " << pages.size() << " is blank";
    }

    QTemporaryDir folder;
    // A phone's screen, taller than a page at one point a pixel.
    const std::vector<QColor> colours{Qt::red, Qt::green, Qt::blue};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        QImage screen(360, 780, QImage::Format_RGB32);
        screen.fill(colours[i]);
        ASSERT_TRUE(screen.save(folder.filePath(QStringLiteral("screen%1.png").arg(i))));
    }
    const struct Case {
        const char* name;
        std::string markdown;
        // What each page shows: the colour of its picture, or none.
        std::vector<std::optional<QColor>> pages;
    } cases[] = {
        {"three screens, a paragraph each",
         "Three screens.\n\n![one](screen0.png)\n\n![two](screen1.png)\n\n![three](screen2.png)\n",
         {std::nullopt, Qt::red, Qt::green, Qt::blue}},
        // Qt gives the text's line the height of the picture that does not
        // fit beside it.
        {"text, then a screen in the same paragraph",
         "The login screen: ![login](screen0.png)\n\nAfter it.\n",
         {std::nullopt, Qt::red, std::nullopt}},
        {"a screen with text on its line", "![login](screen0.png) beside it\n\nAfter it.\n", {Qt::red, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file =
            pdf(c.markdown, MarkdownTheme::githubLight, "github", QUrl::fromLocalFile(folder.path()));
        const std::vector<QImage> pages = pdfPages(file, 72);
        ASSERT_EQ(pages.size(), c.pages.size());
        for (std::size_t page = 0; page < pages.size(); ++page) {
            SCOPED_TRACE("page " + std::to_string(page + 1));
            EXPECT_TRUE(testing::hasInk(pages[page]));
            for (const QColor& colour : colours) {
                const QRect picture = areaOf(pages[page], colour);
                if (c.pages[page] != colour) {
                    EXPECT_TRUE(picture.isEmpty());
                    continue;
                }
                // Whole: as tall as the page's room, less at most its line's
                // descent, and inside the margins.
                EXPECT_GE(picture.top(), 36 - 1);
                EXPECT_LE(picture.bottom(), 842 - 36);
                EXPECT_GE(picture.height(), 770 - 8);
            }
        }
        for (const testing::PdfWord& word : testing::pdfWords(file))
            EXPECT_LE(word.top + word.height, 842 - 36 + 0.5) << word.text.toStdString() << " in the bottom margin";
    }
}

// Phone screenshots ("screen0.png" on, 360 by 780 pixels: taller than a
// page at a point a pixel), each in a colour of its own; their colours.
std::vector<QColor> savePhoneScreens(const QTemporaryDir& folder, int count) {
    std::vector<QColor> colours;
    for (int i = 0; i < count; ++i) {
        QImage screen(360, 780, QImage::Format_RGB32);
        colours.push_back(QColor::fromHsv(i * 360 / count, 255, 230));
        screen.fill(colours.back());
        EXPECT_TRUE(screen.save(folder.filePath(QStringLiteral("screen%1.png").arg(i))));
    }
    return colours;
}

// The PDF of the text below that many short lines ("line0" on), its
// pictures read from the folder: a heading in it falls at another height
// on its page for each count.
QByteArray pdfBelowLines(int lines, const std::string& markdown, const QTemporaryDir& folder) {
    std::string above;
    for (int line = 0; line < lines; ++line) above += "line" + std::to_string(line) + "  \n";
    return pdf(above + "\n" + markdown, MarkdownTheme::githubLight, "github", QUrl::fromLocalFile(folder.path()));
}

// Where each picture of the given colours shows: the pages (from 1) and the
// area it takes on each, at 72 dots per inch. Compressed pictures stay near
// their colour.
std::vector<std::map<int, QRect>> picturesShown(const std::vector<QImage>& pages, const std::vector<QColor>& colours) {
    std::vector<std::map<int, QRect>> shown(colours.size());
    for (std::size_t index = 0; index < pages.size(); ++index) {
        const QImage page = pages[index].convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < page.height(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
            for (int x = 0; x < page.width(); ++x) {
                for (std::size_t c = 0; c < colours.size(); ++c) {
                    if (std::abs(qRed(row[x]) - colours[c].red()) <= 12 &&
                        std::abs(qGreen(row[x]) - colours[c].green()) <= 12 &&
                        std::abs(qBlue(row[x]) - colours[c].blue()) <= 12)
                        shown[c][int(index) + 1] |= QRect(x, y, 1, 1);
                }
            }
        }
    }
    return shown;
}

// Tables of phone screenshots: every screenshot lies whole on one page, in
// its own proportions, inside the margins, below the header row that the
// page repeats; a row of a screenshot alone fills the room below the header
// (fitted to it, as a picture outside a table fits a page), and one below a
// heading the room below the heading. No page holds the header row alone.
TEST(ExportPDF, ScreenshotsInTableCellsLieWholeOnOnePage) {
    QTemporaryDir folder;
    const std::vector<QColor> colours = savePhoneScreens(folder, 6);
    const auto screen = [](int i) { return "![screen" + std::to_string(i) + "](screen" + std::to_string(i) + ".png)"; };
    const std::string longText = numberedWords("w", 260);
    const struct Case {
        const char* name;
        std::string markdown;
        int screens;
        bool fillsTheRoom;  // a screenshot alone in its row
    } cases[] = {
        {"one column of screens",
         "Intro.\n\n" + markdownTable({{"Screen"}, {screen(0)}, {screen(1)}, {screen(2)}}) + "\nAfter.\n", 3, true},
        {"a heading right above the table",
         "# hd1 Screens\n\n" + markdownTable({{"Screen"}, {screen(0)}, {screen(1)}}) + "\nAfter.\n", 2, true},
        {"screens beside short notes",
         markdownTable({{"Screen", "Notes"}, {screen(0), "Login"}, {screen(1), "Home"}, {screen(2), "Settings"}}), 3,
         false},
        {"two screens in one cell", markdownTable({{"Screen"}, {screen(0) + " " + screen(1)}, {screen(2)}}), 3, false},
        // Rows taller than a page whatever their pictures do break between
        // lines, never across a picture.
        {"a screen and a long text in one cell",
         markdownTable({{"Screen"}, {screen(0) + " " + longText}, {longText + " " + screen(1)}}), 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file =
            pdf(c.markdown, MarkdownTheme::githubLight, "github", QUrl::fromLocalFile(folder.path()));
        const std::vector<testing::PdfWord> words = testing::pdfWords(file);
        const std::vector<QImage> pages = pdfPages(file, 72);
        const std::vector<std::map<int, QRect>> shown = picturesShown(pages, colours);
        for (int i = 0; i < c.screens; ++i) {
            SCOPED_TRACE("screen " + std::to_string(i));
            ASSERT_EQ(shown[std::size_t(i)].size(), 1u) << "on " << shown[std::size_t(i)].size() << " pages";
            const auto& [page, area] = *shown[std::size_t(i)].begin();
            EXPECT_GE(area.top(), 36 - 1);
            EXPECT_LE(area.bottom(), 842 - 36);
            EXPECT_NEAR(area.height(), area.width() * 780.0 / 360.0, 3) << "cut, or out of proportion";
            // Below the header on its page.
            std::optional<testing::PdfWord> header;
            for (const testing::PdfWord& word : words)
                if (word.text == "Screen" && word.page == page) header = word;
            ASSERT_TRUE(header) << "no header on page " << page;
            EXPECT_LT(header->top + header->height, area.top());
            // The page's room below the header, less the cell's padding
            // above and below, its line's descent and the border below: the
            // header's cell pads its text by 12 below and the picture's by
            // 12 above, and what the header's line holds below its word is
            // less than the word's height, in any font.
            if (c.fillsTheRoom) {
                EXPECT_GE(area.bottom(), 842 - 36 - 30);
                EXPECT_LT(area.top() - (header->top + header->height), 2 * 12 + header->height);
            }
        }
        for (const testing::PdfWord& word : words) {
            if (word.text != "Screen") continue;
            const bool below = std::any_of(shown.begin(), shown.end(),
                                           [&](const std::map<int, QRect>& on) { return on.count(word.page) > 0; });
            const bool text = std::any_of(words.begin(), words.end(), [&](const testing::PdfWord& other) {
                return other.page == word.page && other.top > word.top + word.height;
            });
            EXPECT_TRUE(below || text) << "page " << word.page << " holds the header row alone";
        }
        expectPagesHoldWholeLines(file, words);
    }
}

// A picture right below a heading stands with it on one page, fitted to the
// room the heading leaves it: the heading never ends a page above a blank
// with the picture on the next, wherever the heading falls, for one picture,
// several under headings of their own, and with text after. A heading that
// would leave a picture less than half its height stands on a page of its
// own, the picture whole on the next.
TEST(ExportPDF, APictureRightBelowAHeadingStandsWithIt) {
    QTemporaryDir folder;
    const std::vector<QColor> colours = savePhoneScreens(folder, 3);
    const struct Case {
        const char* name;
        std::string markdown;
        int screens;
        bool withHeading;
    } cases[] = {
        {"one screen", "# hd1 Login\n\n![s](screen0.png)\n\nafter it\n", 1, true},
        {"screens under headings of their own",
         "## hd1 Login\n\n![s](screen0.png)\n\n## hd2 Home\n\n![s](screen1.png)\n\n## hd3 End\n\n![s](screen2.png)\n",
         3, true},
        {"a screen, then text", "### hd1 Login\n\n![s](screen0.png)\n\n" + numberedWords("x", 300) + "\n", 1, true},
        {"a heading taller than half a page", "# hd1 " + numberedWords("t", 60) + "\n\n![s](screen0.png)\n", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int before : {0, 13, 29}) {
            SCOPED_TRACE(std::to_string(before) + " lines before");
            const QByteArray file = pdfBelowLines(before, c.markdown, folder);
            const std::vector<testing::PdfWord> words = testing::pdfWords(file);
            const std::vector<QImage> pages = pdfPages(file, 72);
            const std::vector<std::map<int, QRect>> shown = picturesShown(pages, colours);
            for (int i = 0; i < c.screens; ++i) {
                SCOPED_TRACE("screen " + std::to_string(i));
                ASSERT_EQ(shown[std::size_t(i)].size(), 1u);
                const auto& [page, area] = *shown[std::size_t(i)].begin();
                EXPECT_GE(area.top(), 36 - 1);
                EXPECT_LE(area.bottom(), 842 - 36);
                EXPECT_NEAR(area.height(), area.width() * 780.0 / 360.0, 3);
                // The last heading mark above the picture: on its page, and
                // the picture down to the page's foot, less its line's
                // descent.
                const auto mark = testing::pdfWord(words, QString("hd%1").arg(i + 1));
                ASSERT_TRUE(mark);
                if (c.withHeading) {
                    EXPECT_EQ(mark->page, page);
                    EXPECT_GT(area.top(), mark->top + mark->height);
                    EXPECT_GE(area.bottom(), 842 - 36 - 8);
                } else {
                    EXPECT_EQ(mark->page + 1, page);
                    EXPECT_GE(area.height(), 770 - 8);
                }
            }
            for (std::size_t page = 0; page < pages.size(); ++page)
                EXPECT_TRUE(testing::hasInk(pages[page])) << "page " << page + 1 << " is blank";
        }
    }
}

// Pictures on one line of a paragraph stand on one line, as on the screen:
// side by side at one height where their widths at that height fit the
// text, on the page of the heading right above them wherever it falls,
// each whole and in its own proportions, in the order of the line with its
// text between them, and each clickable over its own area when it is a
// link. Where that height would leave them too small to read (five phone
// screenshots), each stands on a page of its own, the first with the
// heading. Badges are never made larger, and stay on their line.
TEST(ExportPDF, PicturesOfOneLineStandSideBySide) {
    QTemporaryDir folder;
    std::vector<QColor> colours = savePhoneScreens(folder, 5);
    QImage square(600, 600, QImage::Format_RGB32);
    colours.push_back(QColor::fromHsv(36, 255, 230));
    square.fill(colours.back());
    ASSERT_TRUE(square.save(folder.filePath("square.png")));
    QImage badge(90, 20, QImage::Format_RGB32);
    colours.push_back(QColor(0, 120, 120));
    badge.fill(colours.back());
    ASSERT_TRUE(badge.save(folder.filePath("badge.png")));
    const int squareIndex = 5, badgeIndex = 6;
    const auto screen = [](int i) { return "![s" + std::to_string(i) + "](screen" + std::to_string(i) + ".png)"; };
    const auto link = [&](int i) { return "[" + screen(i) + "](https://example.org/" + std::to_string(i) + ")"; };
    const struct Case {
        const char* name;
        std::string markdown;
        std::vector<int> pictures;  // in the order of the line
        bool sideBySide;
    } cases[] = {
        {"two screenshots under a heading",
         "## hd1 Before and after\n\n" + screen(0) + " " + screen(1) + "\n",
         {0, 1},
         true},
        {"three, not under a heading",
         "Intro.\n\n" + screen(0) + " " + screen(1) + " " + screen(2) + "\n",
         {0, 1, 2},
         true},
        {"a screenshot and a square picture",
         "## hd1 Mixed\n\n" + screen(3) + " ![sq](square.png)\n",
         {3, squareIndex},
         true},
        {"text between them", "## hd1 Text\n\nBefore: " + screen(0) + " after: " + screen(1) + "\n", {0, 1}, true},
        {"links", "## hd1 Links\n\n" + link(0) + " " + link(1) + "\n", {0, 1}, true},
        {"five, too small side by side",
         "## hd1 Five\n\n" + screen(0) + " " + screen(1) + " " + screen(2) + " " + screen(3) + " " + screen(4) + "\n",
         {0, 1, 2, 3, 4},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int before : {0, 20}) {
            SCOPED_TRACE(std::to_string(before) + " lines before");
            const QByteArray file = pdfBelowLines(before, c.markdown, folder);
            const std::vector<testing::PdfWord> words = testing::pdfWords(file);
            const std::vector<std::map<int, QRect>> shown = picturesShown(pdfPages(file, 72), colours);
            std::vector<std::pair<int, QRect>> placed;
            for (const int i : c.pictures) {
                ASSERT_EQ(shown[std::size_t(i)].size(), 1u) << "picture " << i << " on several pages, or none";
                const auto& [page, area] = *shown[std::size_t(i)].begin();
                EXPECT_GE(area.top(), 36 - 1);
                EXPECT_LE(area.bottom(), 842 - 36);
                EXPECT_GE(area.left(), 36 - 1);
                EXPECT_LE(area.right(), 595 - 36);
                const double aspect = i == squareIndex ? 1 : 780.0 / 360.0;
                EXPECT_NEAR(area.height(), area.width() * aspect, 3) << "picture " << i << " cut, or out of proportion";
                placed.emplace_back(page, area);
            }
            const std::optional<testing::PdfWord> mark = testing::pdfWord(words, "hd1");
            if (mark) {
                EXPECT_EQ(mark->page, placed.front().first) << "the heading is not on the first picture's page";
                EXPECT_LT(mark->top + mark->height, placed.front().second.top());
            }
            for (std::size_t i = 1; i < placed.size(); ++i) {
                const auto& [page, area] = placed[i];
                const auto& [previousPage, previous] = placed[i - 1];
                if (c.sideBySide) {
                    EXPECT_EQ(page, previousPage);
                    EXPECT_NEAR(area.top(), previous.top(), 1);
                    EXPECT_NEAR(area.height(), previous.height(), 1.5);
                    EXPECT_GT(area.left(), previous.right());
                } else {
                    EXPECT_EQ(page, previousPage + 1);
                    EXPECT_GE(area.height(), 700);
                }
            }
            if (c.sideBySide) {
                // At a size worth reading: at least a third of the page.
                EXPECT_GE(placed.front().second.height(), 770 / 3);
            }
            if (const std::optional<testing::PdfWord> after = testing::pdfWord(words, "after:")) {
                EXPECT_EQ(after->page, placed.front().first);
                EXPECT_GT(after->left, placed[0].second.right());
                EXPECT_LT(after->left + after->width, placed[1].second.left() + 1);
                const std::optional<testing::PdfWord> lead = testing::pdfWord(words, "Before:");
                ASSERT_TRUE(lead);
                EXPECT_TRUE(lead->top + lead->height <= placed[0].second.top() + 1 ||
                            lead->left + lead->width <= placed[0].second.left() + 1)
                    << "the text before the pictures stands after the first";
            }
            if (c.markdown.find("example.org") != std::string::npos) {
                std::map<QString, QRectF> areas;
                for (const testing::PdfLinkArea& area : testing::pdfLinkAreas(file)) areas[area.address] = area.area;
                for (std::size_t i = 0; i < placed.size(); ++i) {
                    const QRectF clickable = areas[QString("https://example.org/%1").arg(c.pictures[i])];
                    EXPECT_NEAR(clickable.left(), placed[i].second.left(), 1.5);
                    EXPECT_NEAR(clickable.right(), placed[i].second.right() + 1, 1.5);
                    EXPECT_NEAR(clickable.top(), placed[i].second.top(), 1.5);
                }
            }
        }
    }

    // Badges that fit one line keep their size; a few more than fit come
    // a little smaller onto the one line, never larger.
    for (const int count : {3, 5}) {
        SCOPED_TRACE(std::to_string(count) + " badges");
        std::string line = "## hd1 Badges\n\n";
        for (int i = 0; i < count; ++i) line += "[![b](badge.png)](https://example.org/b" + std::to_string(i) + ") ";
        const QByteArray file =
            pdf(line + "\n\nText after.\n", MarkdownTheme::githubLight, "github", QUrl::fromLocalFile(folder.path()));
        const std::map<int, QRect> badges = picturesShown(pdfPages(file, 72), colours)[badgeIndex];
        ASSERT_EQ(badges.size(), 1u);
        const QRect row = badges.begin()->second;
        EXPECT_LE(row.height(), 20 + 1) << "badges made larger, or on two lines";
        EXPECT_GE(row.height(), 17);
        EXPECT_GE(row.width(), count * 80);
    }
}

// The pictures of a column of screenshots, each with a caption in its cell,
// come out at one size in every row: the last row's as the others' (it
// has no row below it, and was fitted a little larger), and a row whose
// text runs on over pages as the rows that fit a page.
TEST(ExportPDF, EveryRowsPictureIsFittedLikeTheOthers) {
    QTemporaryDir folder;
    const std::vector<QColor> colours = savePhoneScreens(folder, 4);
    const std::string caption = "the screen as it opens";
    const std::string longText = numberedWords("x", 700);
    const auto row = [&](int i, const std::string& more) {
        return "![s](screen" + std::to_string(i) + ".png) " + caption + more;
    };
    const struct Case {
        const char* name;
        std::string markdown;
    } cases[] = {
        {"short captions", markdownTable({{"Screen"}, {row(0, "")}, {row(1, "")}, {row(2, "")}, {row(3, "")}})},
        {"the last row's text over pages",
         markdownTable({{"Screen"}, {row(0, "")}, {row(1, "")}, {row(2, "")}, {row(3, " " + longText)}})},
        {"a middle row's text over pages",
         markdownTable({{"Screen"}, {row(0, "")}, {row(1, " " + longText)}, {row(2, "")}, {row(3, "")}}) +
             "\nAfter.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file =
            pdf(c.markdown, MarkdownTheme::githubLight, "github", QUrl::fromLocalFile(folder.path()));
        const std::vector<std::map<int, QRect>> shown = picturesShown(pdfPages(file, 72), colours);
        std::vector<int> heights;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            ASSERT_EQ(shown[i].size(), 1u) << "screen " << i;
            const QRect area = shown[i].begin()->second;
            EXPECT_NEAR(area.height(), area.width() * 780.0 / 360.0, 3) << "screen " << i;
            EXPECT_LE(area.bottom(), 842 - 36);
            heights.push_back(area.height());
        }
        for (std::size_t i = 1; i < heights.size(); ++i)
            EXPECT_NEAR(heights[i], heights[0], 1.5) << "screen " << i << " beside screen 0";
        expectPagesHoldWholeLines(file, testing::pdfWords(file));
    }
}

// A heading of several lines that nothing can keep it company on its page
// (it ends the document, or it is one of a run of headings taller than a
// page), or that a page-tall picture follows, stands whole on one page
// wherever it falls: its last words never open the next page alone. Every
// page shows something.
TEST(ExportPDF, AHeadingThatKeepsWithNothingStaysWhole) {
    QTemporaryDir folder;
    QImage screen(360, 780, QImage::Format_RGB32);
    screen.fill(Qt::red);
    ASSERT_TRUE(screen.save(folder.filePath(QStringLiteral("screen.png"))));
    const struct Case {
        const char* name;
        int headings;
        std::string after;
    } cases[] = {
        {"at the end", 1, ""},
        {"before a page-tall picture", 1, "![screen](screen.png)\n\nafter it\n"},
        {"six in a row, taller than a page", 6, "after them\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Headings of twelve words each, "h1w1" to "h1w12" and on.
        std::string headings;
        for (int heading = 1; heading <= c.headings; ++heading) {
            headings += "#";
            for (int word = 1; word <= 12; ++word)
                headings += " h" + std::to_string(heading) + "w" + std::to_string(word);
            headings += "\n\n";
        }
        // Lines before them, as many as it takes to bring a heading across
        // a page's foot at each height.
        bool onALaterPage = false;
        for (int before = 24; before <= 44; ++before) {
            SCOPED_TRACE(std::to_string(before) + " lines before the headings");
            std::string markdown;
            for (int line = 0; line < before; ++line) markdown += "line" + std::to_string(line) + "  \n";
            const QByteArray file = pdf(markdown + "\n" + headings + c.after, MarkdownTheme::githubLight, "github",
                                        QUrl::fromLocalFile(folder.path()));
            std::map<QString, std::set<int>> pages;  // by heading
            static const QRegularExpression headingWord("^(h\\d+)w\\d+$");
            for (const testing::PdfWord& word : testing::pdfWords(file))
                if (const QRegularExpressionMatch match = headingWord.match(word.text); match.hasMatch())
                    pages[match.captured(1)].insert(word.page);
            ASSERT_EQ(pages.size(), std::size_t(c.headings));
            for (const auto& [heading, on] : pages) {
                EXPECT_EQ(on.size(), 1u) << heading.toStdString() << " is cut between pages " << *on.begin() << " and "
                                         << *on.rbegin();
                onALaterPage = onALaterPage || *on.begin() > 1;
            }
            const std::vector<QImage> shown = pdfPages(file, 36);
            for (std::size_t page = 0; page < shown.size(); ++page)
                EXPECT_TRUE(testing::hasInk(shown[page])) << "page " << page + 1 << " is blank";
        }
        EXPECT_TRUE(onALaterPage) << "no heading ever reached a page's foot";
    }
}

// A code block that runs on over several pages has its padding above its
// lines at the top of each: its first line there stands as far below the
// box's top edge as on the first page, and the box starts where the page's
// text does.
TEST(ExportPDF, ACodeBlockGoesOnBelowItsPaddingOnEachPage) {
    std::string code;
    for (int i = 1; i <= 120; ++i) code += "c" + std::to_string(i) + " line\n";
    const QByteArray file = pdf("Intro.\n\n```\n" + code + "```\n\nafter\n", MarkdownTheme::githubLight);
    const std::vector<testing::PdfWord> words = testing::pdfWords(file);
    const std::vector<QImage> pages = pdfPages(file, 72);
    ASSERT_GE(pages.size(), 4u);
    const QColor background = color(codeThemeColors("atom-one-dark")->background);
    std::optional<double> inset;
    std::set<QString> seen;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(page + 1);
        std::optional<testing::PdfWord> first;
        for (const testing::PdfWord& word : words) {
            if (word.page != int(page) + 1 || !QRegularExpression("^c\\d+$").match(word.text).hasMatch()) continue;
            seen.insert(word.text);
            if (!first || word.top < first->top) first = word;
        }
        if (!first) continue;
        // The box's top edge, in its padding left of the code, where no
        // text is.
        const QImage& shown = pages[page];
        int top = 0;
        while (top < shown.height() && !isColor(shown.pixelColor(int(first->left) - 5, top), background)) ++top;
        ASSERT_LT(top, shown.height());
        if (page > 0) {
            EXPECT_NEAR(top, 36, 1);
        }
        if (!inset) {
            inset = first->top - top;
            EXPECT_GE(*inset, 8);
        } else {
            EXPECT_NEAR(first->top - top, *inset, 1.5);
        }
    }
    EXPECT_EQ(seen.size(), 120u);
}

TEST(ExportPDF, TooLongADocumentIsRefusedClearly) {
    std::string markdown;
    for (int i = 0; i < 200'001; ++i) markdown += "a\n";
    try {
        pdf(markdown, MarkdownTheme::githubLight);
        FAIL() << "no error";
    } catch (const DocumentExporter::Error& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), L10n::string("export.pdf_too_long"));
    }
}

TEST(ExportPDF, ColorFromHex) {
    struct Case {
        QString text;
        std::optional<QColor> expected;
    };
    const Case cases[] = {
        {" #0D1117 ", QColor(13, 17, 23)},  {"\t0d1117\u00a0", QColor(13, 17, 23)},
        {"#ffffff", QColor(255, 255, 255)}, {"zz0000", QColor(0, 0, 0)},
        {"#12g456", QColor(0x12, 0, 0x56)}, {"#12345", std::nullopt},
        {"##123456", std::nullopt},         {"#1234567", std::nullopt},
        {"#123456\n", std::nullopt},        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QColor> color = DocumentExporter::colorFromHex(c.text);
        EXPECT_EQ(color, c.expected) << c.text.toStdString();
        if (color) {
            EXPECT_EQ(color->alpha(), 255);
        }
    }
}

}  // namespace
}  // namespace folivo
