// The exported HTML: the whole document per theme against golden files, the
// theme colours and type sizes as the design gives them, the markup of every
// block and inline form, escaping, and link resolution.
#include "app/document/InlineImages.h"
#include "app/document/InlineTextParser.h"
#include "app/export/DocumentExporter.h"
#include "app/export/ThemePalette.h"
#include "platform/WebSnapshotter.h"
#include "tests/app/export/ExportTestSupport.h"
#include "tests/app/render/RenderTestSupport.h"

#include <QImage>
#include <QRectF>
#include <QTemporaryDir>
#include <QVariant>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace folivo {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::optional<QUrl> kDocs = QUrl("file:///Users/a/docs/");

std::string html(std::string_view markdown, MarkdownTheme theme = MarkdownTheme::githubLight, double fontSize = 16,
                 std::string_view codeTheme = "atom-one-dark", std::string_view title = "Doc") {
    return DocumentExporter::htmlDocument(markdown, title, kDocs, theme, fontSize, codeTheme);
}

// The lines between "<body>" and "</body>", the first without its indent.
std::vector<std::string> bodyLines(const std::string& document) {
    const std::size_t start = document.find("\n<body>\n    ") + 12;
    const std::size_t end = document.find("\n</body>");
    std::vector<std::string> lines;
    std::size_t at = start;
    while (at <= end) {
        const std::size_t next = std::min(document.find('\n', at), end);
        lines.push_back(document.substr(at, next - at));
        at = next + 1;
    }
    return lines;
}

// The value a ":root" line gives the custom property.
std::string variable(const std::string& document, const std::string& name) {
    const std::string key = "\n            " + name + ": ";
    const std::size_t at = document.find(key);
    if (at == std::string::npos) return "<missing>";
    const std::size_t start = at + key.size();
    return document.substr(start, document.find(";\n", start) - start);
}

constexpr std::string_view kSample = R"(---
title: Sample
author: Someone
---
# Export `sample`

A paragraph with **bold**, *italic*, `code`, a [link](notes/other.md) & "quotes" <tags> it's.

- first item
- second with [web](https://example.org/a?b=1&c=2)

| Name | Value |
|------|-------|
| alpha | `1` |
| beta | **2** |

```json
{"key": "<value>"}
  indented
```

![A picture](pics/p.png)
[Plain **link** text](#export-sample)
<video src="clip.mp4"></video>

---
###### Small print)";

TEST(ExportHTML, WholeDocumentPerTheme) {
    for (MarkdownTheme theme : allMarkdownThemes) {
        SCOPED_TRACE(rawValue(theme).toStdString());
        const std::string name = rawValue(theme).toLower().replace(' ', '-').toStdString() + ".html";
        testing::expectExportGolden(name, html(kSample, theme, 16, "atom-one-dark", "Sample <1>"));
    }
}

TEST(ExportHTML, ThemeColoursAsDesigned) {
    struct Row {
        MarkdownTheme theme;
        const char *bg, *fg, *muted, *codeBg, *border, *headerBg, *tableBg, *tableBorder, *inlineCodeBg;
    };
    const Row rows[] = {
        {MarkdownTheme::githubLight, "#ffffff", "#24292f", "#57606a", "#f6f8fa", "#d0d7de", "rgba(0,0,0,0.04)",
         "rgba(0,0,0,0.02)", "rgba(0,0,0,0.1)", "rgba(0,0,0,0.08)"},
        {MarkdownTheme::githubDark, "#0d1117", "#c9d1d9", "#8b949e", "#161b22", "#30363d", "rgba(255,255,255,0.08)",
         "rgba(255,255,255,0.04)", "rgba(255,255,255,0.1)", "rgba(255,255,255,0.12)"},
        {MarkdownTheme::docc, "#ffffff", "#1f2328", "#57606a", "#f6f8fa", "#d0d7de", "rgba(0,0,0,0.04)",
         "rgba(0,0,0,0.02)", "rgba(0,0,0,0.1)", "rgba(0,0,0,0.08)"},
        {MarkdownTheme::sepia, "#f4ecd8", "#3d3526", "#6e6556", "#e9debf", "#d8c9a4", "rgba(235,217,184,0.8)",
         "#faf8f5", "rgba(179,153,115,0.35)", "rgba(224,214,184,0.9)"},
        {MarkdownTheme::oled, "#000000", "#f5f5f5", "#aaaaaa", "#111111", "#2a2a2a", "rgba(255,255,255,0.08)",
         "rgba(255,255,255,0.04)", "rgba(255,255,255,0.1)", "rgba(255,255,255,0.12)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(rawValue(row.theme).toStdString());
        // An unknown code theme leaves code blocks in the document theme's colours.
        const std::string document = html("x", row.theme, 16, "no-such-theme");
        EXPECT_EQ(variable(document, "--bg"), row.bg);
        EXPECT_EQ(variable(document, "--fg"), row.fg);
        EXPECT_EQ(variable(document, "--muted"), row.muted);
        EXPECT_EQ(variable(document, "--code-bg"), row.codeBg);
        EXPECT_EQ(variable(document, "--code-fg"), row.fg);
        EXPECT_EQ(variable(document, "--inline-code-bg"), row.inlineCodeBg);
        EXPECT_EQ(variable(document, "--border"), row.border);
        EXPECT_EQ(variable(document, "--link"), "#0366d6");
        EXPECT_EQ(variable(document, "--table-header-bg"), row.headerBg);
        EXPECT_EQ(variable(document, "--table-bg"), row.tableBg);
        EXPECT_EQ(variable(document, "--table-border"), row.tableBorder);
    }
}

TEST(ExportHTML, CodeThemeBackgroundIsLookedUpInLowerCase) {
    EXPECT_EQ(variable(html("x", MarkdownTheme::githubDark, 16, "Atom-One-Dark"), "--code-bg"), "#282c34");
    EXPECT_EQ(variable(html("x", MarkdownTheme::sepia, 16, "SOLARIZED-light"), "--code-bg"), "#fdf6e3");
    EXPECT_EQ(variable(html("x", MarkdownTheme::sepia, 16, "atom-one-dark "), "--code-bg"), "#e9debf");
}

// Code blocks take the code theme's background; their text must stay readable
// on it whatever the document theme is.
TEST(ExportHTML, CodeTextIsReadableOnEveryCodeBackground) {
    const char* codeThemes[] = {"atom-one-dark", "atom-one-light", "github-dark",     "github", "monokai", "nord",
                                "dracula",       "solarized-dark", "solarized-light", "vs2015", "xcode",   "unknown"};
    for (MarkdownTheme theme : allMarkdownThemes) {
        for (const char* codeTheme : codeThemes) {
            const std::string document = html("x", theme, 16, codeTheme);
            const QColor background(QString::fromStdString(variable(document, "--code-bg")));
            const QColor text(QString::fromStdString(variable(document, "--code-fg")));
            ASSERT_TRUE(background.isValid() && text.isValid());
            EXPECT_GE(testing::contrastRatio(text, background), 4.5)
                << rawValue(theme).toStdString() << " " << codeTheme;
        }
    }
}

TEST(ExportHTML, TypeSizesFollowTheFontSize) {
    const char* names[] = {"--fs", "--h1", "--h2", "--h3", "--h4", "--h5", "--h6", "--code-fs", "--inline-code-fs"};
    const std::vector<std::pair<double, std::vector<int>>> table = {
        {14, {14, 28, 25, 22, 20, 17, 14, 13, 13}}, {16, {16, 32, 29, 26, 22, 19, 16, 14, 15}},
        {18, {18, 36, 32, 29, 25, 22, 18, 16, 17}}, {20, {20, 40, 36, 32, 28, 24, 20, 18, 18}},
        {24, {24, 48, 43, 38, 34, 29, 24, 22, 22}},
    };
    for (const auto& [points, sizes] : table) {
        const std::string document = html("x", MarkdownTheme::githubLight, points);
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            EXPECT_EQ(variable(document, names[i]), std::to_string(sizes[i]) + "px") << points << " " << names[i];
        }
    }
    // Sizes no caller should pass fall back to the medium size instead of
    // writing nonsense into the style sheet.
    for (double bad : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(variable(html("x", MarkdownTheme::githubLight, bad), "--h1"), "32px") << bad;
    }
}

TEST(ExportHTML, SepiaAtSixteenPoints) {
    const std::string document = html("x", MarkdownTheme::sepia, 16);
    EXPECT_EQ(variable(document, "--bg"), "#f4ecd8");
    EXPECT_EQ(variable(document, "--inline-code-bg"), "rgba(224,214,184,0.9)");
    EXPECT_EQ(variable(document, "--h2"), "29px");
    EXPECT_EQ(variable(document, "--code-fs"), "14px");
    EXPECT_EQ(variable(document, "--inline-code-fs"), "15px");
}

TEST(ExportHTML, EmptyTextIsOneSpacer) {
    const std::string document = html("");
    EXPECT_THAT(document, HasSubstr("\n<body>\n    <div class=\"spacer\"></div>\n</body>\n</html>"));
    EXPECT_TRUE(document.starts_with("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n"));
    EXPECT_FALSE(document.ends_with("\n"));
}

TEST(ExportHTML, ListsOpenAndClose) {
    EXPECT_EQ(bodyLines(html("- a\n- b\ntext")),
              (std::vector<std::string>{"<ul>", "<li>a</li>", "<li>b</li>", "</ul>", "<p>text</p>"}));
    EXPECT_EQ(bodyLines(html("x\n- a")), (std::vector<std::string>{"<p>x</p>", "<ul>", "<li>a</li>", "</ul>"}));
    // A table between items closes the list and a new one opens after it.
    EXPECT_EQ(bodyLines(html("- a\n| h |\n* b")),
              (std::vector<std::string>{"<ul>", "<li>a</li>", "</ul>",
                                        "<div class=\"table-wrap\"><table><thead><tr><th>h</th></tr></thead>"
                                        "<tbody></tbody></table></div>",
                                        "<ul>", "<li>b</li>", "</ul>"}));
}

// Where the text of each list item of the HTML stands in a browser (the web
// engine the reader typesets formulas with, an older Chromium): true for
// one whose text ends at the item's right, false for one that starts at
// its left.
std::vector<bool> itemsAtTheRightInABrowser(const std::string& document) {
    platform::WebSnapshotter::Request request;
    request.html = QString::fromStdString(document);
    request.viewWidth = 600;
    request.measureScript = QStringLiteral(
        "Array.from(document.querySelectorAll('li')).map(item => {"
        "  const text = document.createRange(); text.selectNodeContents(item);"
        "  const line = text.getBoundingClientRect(), box = item.getBoundingClientRect();"
        "  return [line.left - box.left, box.right - line.right]; })");
    QVariant measured;
    request.crop = [&measured](const QVariant& value) {
        measured = value;
        return QRectF();
    };
    platform::WebSnapshotter browser;
    bool done = false;
    browser.snapshot(std::move(request), [&done](const std::optional<QImage>&) { done = true; });
    EXPECT_TRUE(testing::waitUntil([&] { return done; }));
    std::vector<bool> atRight;
    for (const QVariant& item : measured.toList()) {
        const QVariantList gaps = item.toList();
        if (gaps.size() != 2) return {};
        // Near one side (an item's own bullet may stand inside it, before
        // its text), far from the other.
        EXPECT_LT(std::min(gaps[0].toDouble(), gaps[1].toDouble()), 30) << document;
        EXPECT_GT(std::max(gaps[0].toDouble(), gaps[1].toDouble()), 100) << document;
        atRight.push_back(gaps[1].toDouble() < gaps[0].toDouble());
    }
    return atRight;
}

// A list reads in the direction of its first letter that has one; an item
// against it says its own, and the list rules come only with such a list or
// item: in a browser each item stands on its own side, an Arabic item of
// an English list at the right, an English one of an Arabic list at the
// left. A heading or paragraph that starts with a number or a sign reads in
// the direction of its first letter; a picture's description has no say.
TEST(ExportHTML, ABlockSaysItsDirectionOnlyWhenItReadsFromRightToLeft) {
    const std::string arabic = "\u0628\u0646\u062f";
    const std::string listRule = R"(ul[dir="rtl"] { margin: 8px 1.4em 12px 0;)";
    struct Case {
        std::string markdown;
        std::vector<std::string> lines;
        bool listRules;
        // Whether each list item's text stands at the right in a browser.
        std::vector<bool> atRight;
    };
    const Case cases[] = {
        {"- One\n- " + arabic + "\n- 3",
         {"<ul>", "<li>One</li>", "<li dir=\"rtl\">" + arabic + "</li>", "<li>3</li>", "</ul>"},
         true,
         {false, true, false}},
        {"- 1\n- " + arabic + "\n- Two",
         {"<ul dir=\"rtl\">", "<li>1</li>", "<li>" + arabic + "</li>", "<li dir=\"ltr\">Two</li>", "</ul>"},
         true,
         {true, true, false}},
        {"## 2. " + arabic + " Qt\n\n> " + arabic + "\n\n![" + arabic + "](p.png) ok",
         {"<h2 id=\"2-" + arabic + "-qt\" dir=\"rtl\">2. " + arabic + " Qt</h2>",
          "<p dir=\"rtl\">&gt; " + arabic + "</p>",
          "<p><img src=\"file:///Users/a/docs/p.png\" alt=\"" + arabic + "\"> ok</p>"},
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markdown);
        const std::string document = html(c.markdown);
        std::vector<std::string> lines = bodyLines(document);
        lines.erase(std::remove(lines.begin(), lines.end(), R"(<div class="spacer"></div>)"), lines.end());
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(document.find(listRule) != std::string::npos, c.listRules);
        if (!c.atRight.empty()) {
            EXPECT_EQ(itemsAtTheRightInABrowser(document), c.atRight);
        }
    }
}

TEST(ExportHTML, BlocksInTheirMarkup) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"## Two `code`", "<h2 id=\"two-code\">Two <code>code</code></h2>"},
        {"####### seven", "<h6 id=\"seven\"># seven</h6>"},
        {"  indented raw line", "<p>  indented raw line</p>"},
        {"***", "<hr>"},
        {"```json\n{\"a\": \"<b>\"}\n```",
         "<pre><code class=\"language-json\">{&quot;a&quot;: &quot;&lt;b&gt;&quot;}</code></pre>"},
        {"```\nx & y\n```", "<pre><code>x &amp; y</code></pre>"},
        {"``` \nx\n```", "<pre><code>x</code></pre>"},
        {"```c\"x\n1\n```", "<pre><code class=\"language-c&quot;x\">1</code></pre>"},
        {"![alt \"q\"](pics/p.png)", "<p><img src=\"file:///Users/a/docs/pics/p.png\" alt=\"alt &quot;q&quot;\"></p>"},
        {"[**not bold**](#top)", "<p><a href=\"#top\">**not bold**</a></p>"},
        {"<video src=\"v.mp4\"></video>",
         "<p><video controls src=\"file:///Users/a/docs/v.mp4\" style=\"max-width:100%;\"></video></p>"},
        // An empty cell keeps the cells after it under their own headers.
        {"| Name | | Size |\n|---|---|---|\n| alpha | | large |",
         "<div class=\"table-wrap\"><table><thead><tr><th>Name</th><th></th><th>Size</th></tr></thead><tbody><tr>"
         "<td>alpha</td><td></td><td>large</td></tr></tbody></table></div>"},
        {"| a | b |\n|---|---|\n| 1 |\n| 2 | 3 |\n| 4 | 5 |",
         "<div class=\"table-wrap\"><table><thead><tr><th>a</th><th>b</th></tr></thead><tbody><tr><td>1</td></tr>"},
    };
    for (const auto& [markdown, first] : cases) {
        EXPECT_EQ(bodyLines(html(markdown)).front(), first) << markdown;
    }
    // Body rows stand on lines of their own; the table ends with the last.
    EXPECT_EQ(bodyLines(html("| a |\n| 1 |\n| 2 |")),
              (std::vector<std::string>{
                  "<div class=\"table-wrap\"><table><thead><tr><th>a</th></tr></thead><tbody><tr><td>1</td></tr>",
                  "<tr><td>2</td></tr></tbody></table></div>"}));
}

// A table takes its direction from its first letter that has one, the
// header's first: one whose header reads from right to left is marked so,
// and its cells start at their right with their separators on the left; a
// row starting with a number and a right-to-left name changes nothing.
TEST(ExportHTML, ATableReadsInTheDirectionOfItsHeader) {
    const std::string rtlRule = "table[dir=\"rtl\"] th, table[dir=\"rtl\"] td { text-align: right;";
    struct Case {
        const char* markdown;
        bool rightToLeft;
    };
    const Case cases[] = {
        {"| # | Name | City |\n|---|---|---|\n| 1 | \u0633\u0627\u0631\u0629 | Cairo |", false},
        {"| # | \u0627\u0644\u0627\u0633\u0645 | City |\n|---|---|---|\n| 1 | Sara | Cairo |", true},
        {"| \u05e9\u05dd | Age |\n|---|---|\n| Dan | 30 |", true},
        // No letter in the header: the rows' first letter decides.
        {"| # | 1 |\n|---|---|\n| 1 | \u0633\u0627\u0631\u0629 |", true},
        {"| # | 1 |\n|---|---|\n| 2 | 3 |", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markdown);
        const std::string document = html(c.markdown);
        const std::string first = bodyLines(document).front();
        EXPECT_EQ(first.starts_with("<div class=\"table-wrap\"><table dir=\"rtl\"><thead>"), c.rightToLeft) << first;
        EXPECT_EQ(document.find(rtlRule) != std::string::npos, c.rightToLeft);
    }
}

// A cell whose text reads against its table's direction says its own, by the
// first letter its text shows (not a link's address, a picture's
// description or a character reference); a cell of the table's direction or
// without such a letter says nothing, so a document of left-to-right tables
// exports as before.
TEST(ExportHTML, ACellAgainstItsTablesDirectionSaysItsOwn) {
    struct Case {
        const char* markdown;
        std::vector<std::string> cells;  // each as the export writes it
    };
    const Case cases[] = {
        {"| \u0631\u0642\u0645 | \u0645\u0644\u0627\u062d\u0638\u0629 |\n|---|---|\n| 1 | Hello, world! |\n"
         "| 42 apples | \u0647\u0627\u062a\u0641 iPhone |\n| 10 - 20 | [Docs](https://example.org/) |\n"
         "| ![\u0635\u0648\u0631\u0629](p.png) ok |  |",
         {"<th>\u0631\u0642\u0645</th>", "<td>1</td>", R"(<td dir="ltr">Hello, world!</td>)",
          R"(<td dir="ltr">42 apples</td>)", "<td>\u0647\u0627\u062a\u0641 iPhone</td>", "<td>10 - 20</td>",
          R"(<td dir="ltr"><a href="https://example.org/">Docs</a></td>)", R"(<td dir="ltr"><img src=")", "<td></td>"}},
        {"| Name | \u05e9\u05dd |\n|---|---|\n| \u0627\u0634\u062a\u0631\u0650 iPhone \u0645\u0646 "
         "\u0627\u0644\u0645\u062a\u062c\u0631 | & \u0634\u0631\u0643\u0629 |\n"
         "| [\u0627\u0644\u0645\u062a\u062c\u0631](https://store.example/) | `x` |",
         {"<th>Name</th>", "<th dir=\"rtl\">\u05e9\u05dd</th>",
          "<td dir=\"rtl\">\u0627\u0634\u062a\u0631\u0650 iPhone \u0645\u0646 "
          "\u0627\u0644\u0645\u062a\u062c\u0631</td>",
          "<td dir=\"rtl\">&amp; \u0634\u0631\u0643\u0629</td>",
          "<td dir=\"rtl\"><a href=\"https://store.example/\">\u0627\u0644\u0645\u062a\u062c\u0631</a></td>",
          "<td><code>x</code></td>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markdown);
        const std::string document = html(c.markdown);
        for (const std::string& cell : c.cells) EXPECT_THAT(document, HasSubstr(cell));
    }
}

// Each kind of run the inline parser makes, and the pictures found inside a
// line, in the HTML and in the text of the PDF made from it.
TEST(ExportHTML, EveryInlineRunReachesTheExport) {
    QTemporaryDir folder;
    for (const char* name : {"pic.png", "badge.png"}) {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(folder.filePath(name)));
    }
    const QString url = QUrl::fromLocalFile(folder.path()).toString() + '/';
    struct Case {
        std::string markdown;
        std::string html;  // what the line's paragraph holds
        const char* word;  // a word the PDF shows, if any
    };
    const Case cases[] = {
        {"Plain words", "Plain words", "Plain"},
        {"Code `spanword` end", "Code <code>spanword</code> end", "spanword"},
        {"Go [linkword](https://example.org/) now", "Go <a href=\"https://example.org/\">linkword</a> now", "linkword"},
        // An address keeps its balanced parentheses, and none strays into
        // the text.
        {"See [Mercury](https://en.wikipedia.org/wiki/Mercury_(planet)).",
         "See <a href=\"https://en.wikipedia.org/wiki/Mercury_(planet)\">Mercury</a>.", "See"},
        {"Read [notes](notes(2).md)", "Read <a href=\"" + url.toStdString() + "notes(2).md\">notes</a>", "notes"},
        {"Pic ![m](m(1).png) x", "Pic <img src=\"" + url.toStdString() + "m(1).png\" alt=\"m\"> x", "Pic"},
        {"A **boldword** b", "A <strong>boldword</strong> b", "boldword"},
        {"A *italicword* b", "A <em>italicword</em> b", "italicword"},
        {"A1 triple: ***both*** end.", "A1 triple: <strong><em>both</em></strong> end.", "both"},
        {"Local: ![local picture](pic.png)",
         "Local: <img src=\"" + url.toStdString() + "pic.png\" alt=\"local picture\">", "Local:"},
        {"Badge [![build](badge.png)](https://ci.example/) ok",
         "Badge <a href=\"https://ci.example/\"><img src=\"" + url.toStdString() + "badge.png\" alt=\"build\"></a> ok",
         "Badge"},
    };
    // The table holds every kind of run there is.
    std::set<std::size_t> kinds;
    for (const Case& c : cases) {
        for (const InlineImages::Piece& piece : InlineImages::split(c.markdown)) {
            if (const auto* text = std::get_if<InlineImages::Text>(&piece)) {
                for (const InlineTextSegment& segment : InlineTextParser::parse(text->text))
                    kinds.insert(segment.value.index());
            }
        }
    }
    for (std::size_t kind = 0; kind < std::variant_size_v<InlineTextSegment::Value>; ++kind)
        EXPECT_TRUE(kinds.contains(kind)) << "no case of run kind " << kind;

    std::string markdown;
    for (const Case& c : cases) markdown += c.markdown + "\n\n";
    const std::optional<QUrl> base = QUrl::fromLocalFile(folder.path());
    const std::string document =
        DocumentExporter::htmlDocument(markdown, "Runs", base, MarkdownTheme::githubLight, 16, "github");
    for (const Case& c : cases) EXPECT_THAT(document, HasSubstr("<p>" + c.html + "</p>")) << c.markdown;

    const QByteArray pdf = DocumentExporter::pdfData(document, MarkdownTheme::githubLight);
    const std::vector<testing::PdfWord> words = testing::pdfWords(pdf);
    for (const Case& c : cases) EXPECT_TRUE(testing::pdfWord(words, c.word)) << c.word;
    // Pictures are drawn, not spelled out.
    EXPECT_FALSE(testing::pdfWord(words, "!local"));
    EXPECT_FALSE(testing::pdfWord(words, "picture"));
    EXPECT_EQ(testing::pdfImageCount(pdf), 2);
}

// Addresses in angle brackets, with escaped parentheses or with a title
// reach the attributes as what they name, every blank percent-encoded.
TEST(ExportHTML, LinkAddressesAreReadAsTheScreenReadsThem) {
    const QUrl docs = QUrl::fromLocalFile("/docs");
    const std::string document = DocumentExporter::htmlDocument(
        "[mine](<My Notes.md>) [spaced](<https://example.com/a b(c)>) [escaped](https://example.com/a\\(x)\n\n"
        "[titled](<t t.md> \"Title\")\n\n![p](<my pic.png>)\n",
        "Links", docs, MarkdownTheme::githubLight, 16, "github");
    for (const char* attribute :
         {R"x(<a href="file:///docs/My%20Notes.md">mine</a>)x",
          R"x(<a href="https://example.com/a%20b(c)">spaced</a>)x",
          R"x(<a href="https://example.com/a(x">escaped</a>)x", R"x(<a href="file:///docs/t%20t.md">titled</a>)x",
          R"x(<img src="file:///docs/my%20pic.png" alt="p">)x"})
        EXPECT_THAT(document, HasSubstr(attribute));
    EXPECT_THAT(document, Not(HasSubstr("%3C")));
}

// Headings carry the names the screen follows anchors by: the slug of the
// title, on the first heading of that slug, and the slug web renderers make
// where it is no heading's own slug (repeated titles numbered).
TEST(ExportHTML, HeadingsCarryTheAnchorsTheScreenFollows) {
    const std::string document = html(
        "[jump to Code](#code)\n## Code\n# Getting Started!\n### Tips & Tricks\n#### Caf\u00e9 `au lait`\n"
        "## Code\n###\n####### seven\n```\n# not a heading\n```\n# !!!\n"
        "### [Homebrew](https://brew.sh) in macOS\n### Linux/UNIX");
    EXPECT_EQ(bodyLines(document), (std::vector<std::string>{
                                       "<p><a href=\"#code\">jump to Code</a></p>",
                                       "<h2 id=\"code\">Code</h2>",
                                       "<h1 id=\"getting-started\">Getting Started!</h1>",
                                       "<h3 id=\"tips-tricks\"><a id=\"tips--tricks\"></a>Tips &amp; Tricks</h3>",
                                       "<h4 id=\"caf\u00e9-au-lait\">Caf\u00e9 <code>au lait</code></h4>",
                                       // The screen's own slug leads to the first of two.
                                       "<h2 id=\"code-1\">Code</h2>",
                                       "<h3></h3>",
                                       "<h6 id=\"seven\"># seven</h6>",
                                       "<pre><code># not a heading</code></pre>",
                                       "<h1>!!!</h1>",
                                       "<h3 id=\"homebrew-https-brew-sh-in-macos\"><a id=\"homebrew-in-macos\"></a>"
                                       "<a href=\"https://brew.sh\">Homebrew</a> in macOS</h3>",
                                       "<h3 id=\"linux-unix\"><a id=\"linuxunix\"></a>Linux/UNIX</h3>",
                                   }));
    // Front matter does not shift the lines the names belong to.
    EXPECT_EQ(bodyLines(html("---\ntitle: T\n---\n# Intro\ntext")),
              (std::vector<std::string>{"<h1 id=\"intro\">Intro</h1>", "<p>text</p>"}));
}

TEST(ExportHTML, EverythingComputedIsEscaped) {
    EXPECT_EQ(DocumentExporter::inlineHTML("a < b & \"c\" it's &amp;", std::nullopt),
              "a &lt; b &amp; &quot;c&quot; it&#39;s &amp;amp;");
    EXPECT_EQ(
        DocumentExporter::inlineHTML("**<b>** *<i>* `<c>` [<a>](x'y&z)", std::nullopt),
        "<strong>&lt;b&gt;</strong> <em>&lt;i&gt;</em> <code>&lt;c&gt;</code> <a href=\"x&#39;y&amp;z\">&lt;a&gt;</a>");
    const std::string document = html("x", MarkdownTheme::githubLight, 16, "atom-one-dark", "A <b> & 'c'");
    EXPECT_THAT(document, HasSubstr("    <title>A &lt;b&gt; &amp; &#39;c&#39;</title>\n"));
    // No markup of the document's own survives, wherever it stands.
    const std::string hostile = html(
        "<script>alert(1)</script>\n# <img src=x onerror=alert(1)>\n| <b> |\n"
        "![<x>](\"><script>)\n- </ul><script>");
    EXPECT_THAT(hostile, Not(HasSubstr("<script>")));
    EXPECT_THAT(hostile, Not(HasSubstr("<img src=x")));
    EXPECT_THAT(hostile, Not(HasSubstr("<b>")));
}

TEST(ExportHTML, FrontMatterIsNotExported) {
    const std::string document = html("---\ntitle: Secret plan\ntags: [a, b]\n---\n# Body");
    EXPECT_EQ(bodyLines(document), (std::vector<std::string>{"<h1 id=\"body\">Body</h1>"}));
    // A text that only looks like it starts with front matter keeps its lines.
    EXPECT_EQ(bodyLines(html("---\nnot closed")), (std::vector<std::string>{"<hr>", "<p>not closed</p>"}));
}

TEST(ExportHTML, LinkTargets) {
    const std::optional<QUrl> none;
    // The document screen's folders come without a trailing slash.
    const std::optional<QUrl> bare = QUrl::fromLocalFile("/Users/a/docs");
    struct Case {
        const char* target;
        std::optional<QUrl> base;
        const char* expected;
    };
    const Case cases[] = {
        {"img/x.png", kDocs, "file:///Users/a/docs/img/x.png"},
        {"img/x.png", bare, "file:///Users/a/docs/img/x.png"},
        {"/tmp/y.png", kDocs, "file:///tmp/y.png"},
        {"../up.md#part", kDocs, "file:///Users/a/up.md#part"},
        {"my pic.png", kDocs, "file:///Users/a/docs/my%20pic.png"},
        {"https://example.org/a?b=1", kDocs, "https://example.org/a?b=1"},
        {"file:///etc/hosts", kDocs, "file:///etc/hosts"},
        {"#section", kDocs, "#section"},
        {"mailto:a@example.org", kDocs, "mailto:a@example.org"},
        {"HTTPS://Example.org/", none, "HTTPS://Example.org/"},
        {"img/x.png", none, "img/x.png"},
        // Schemes that could run something or leave the browser's hands.
        {"javascript:alert(1)", kDocs, "#"},
        {"javascript:alert(1)", none, "#"},
        {"JavaScript:alert(1)", none, "#"},
        {" \x01javascript:alert(1)", none, "#"},
        {"java\tscr\nipt:alert(1)", kDocs, "#"},
        {"data:text/html,<script>alert(1)</script>", none, "#"},
        {"vbscript:x", none, "#"},
        {"ftp://example.org/f", none, "#"},
        // Not a scheme: a browser reads these as relative paths.
        {"java script:x", none, "java%20script:x"},
        {"1abc:x", none, "1abc:x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DocumentExporter::resolvedLink(c.target, c.base), c.expected) << c.target;
    }
    EXPECT_EQ(DocumentExporter::inlineHTML("[run](javascript:void)", kDocs), "<a href=\"#\">run</a>");
    // Character references are read before the scheme is judged.
    EXPECT_EQ(DocumentExporter::inlineHTML("[run](javascript&colon;void)", kDocs), "<a href=\"#\">run</a>");
    EXPECT_EQ(DocumentExporter::inlineHTML("[run](&#106;avascript:void)", kDocs), "<a href=\"#\">run</a>");
}

}  // namespace
}  // namespace folivo
