// The document builder: metrics, the block pass and its styles in every
// theme, headings, tables, code blocks, images and placeholders, and links.
#include "app/render/MarkdownAttributedStringBuilder.h"

#include "app/embeds/CodeSyntaxHighlighter.h"
#include "platform/Units.h"
#include "platform/text/AttributedString.h"
#include "platform/text/ColourEmoji.h"
#include "platform/text/GlyphCoverage.h"
#include "tests/app/render/RenderTestSupport.h"
#include "tests/support/LargeMarkdown.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace folivo {
namespace {

using Builder = MarkdownAttributedStringBuilder;
using platform::FlexibleImageAttachment;
using platform::units::fontPointSize;

const QString kNoBreakSpace = QString(QChar(0x00A0));
const QChar kObject(0xFFFC);

Builder::BuildResult build(const std::string& markdown, MarkdownTheme theme = MarkdownTheme::githubLight,
                           ImageLoadingPolicy policy = ImageLoadingPolicy::ask,
                           const std::optional<QUrl>& base = std::nullopt, double fontSize = 16,
                           double lineHeight = 1.5, const QString& codeTheme = QStringLiteral("atom-one-dark")) {
    auto environment = Builder::Environment::current();
    // One chunk: these tests read the text as one document.
    environment.chunkLength = std::numeric_limits<qsizetype>::max();
    environment.chunkPictures = 0;
    environment.chunkEmoji = 0;
    return Builder::build(markdown, theme, codeTheme, base, fontSize, lineHeight, policy, environment);
}

// The text in the light theme, built as the environment cuts and defers it.
Builder::BuildResult buildIn(const std::string& markdown, const Builder::Environment& environment,
                             ImageLoadingPolicy policy = ImageLoadingPolicy::ask) {
    return Builder::build(markdown, MarkdownTheme::githubLight, "atom-one-dark", std::nullopt, 16, 1.5, policy,
                          environment);
}

// The text of a build short enough to be one chunk.
const QTextDocument& only(const Builder::BuildResult& result) {
    EXPECT_TRUE(result.attributedString);
    EXPECT_EQ(result.attributedString->chunkCount(), 1);
    return result.attributedString->chunk(0);
}

QString textOf(const QTextDocument& document) {
    return platform::AttributedString::fromDocument(document).text();
}

QTextCharFormat formatAt(const QTextDocument& document, int position) {
    const QTextBlock block = document.findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.position() <= position && position < fragment.position() + fragment.length()) {
            return fragment.charFormat();
        }
    }
    return {};
}

// The format of the first character of a text in the document.
QTextCharFormat formatOf(const QTextDocument& document, const QString& text) {
    const int at = int(textOf(document).indexOf(text));
    EXPECT_GE(at, 0) << text.toStdString();
    return at < 0 ? QTextCharFormat() : formatAt(document, at);
}

QTextBlockFormat blockOf(const QTextDocument& document, const QString& text) {
    return document.findBlock(int(textOf(document).indexOf(text))).blockFormat();
}

double designSize(const QTextCharFormat& format) {
    return platform::units::designPoints(format.fontPointSize());
}

TEST(BuilderMetrics, FollowTheBaseSizeAndLineHeight) {
    const auto m = Builder::metrics(16, 1.5);
    EXPECT_EQ(m.bodySpacing, 8);
    EXPECT_EQ(m.emptyLineSpacing, 10);
    EXPECT_EQ(m.headingSpacing, 14);
    EXPECT_DOUBLE_EQ(m.headingSize(1), 32);
    EXPECT_DOUBLE_EQ(m.headingSize(6), 16);
    EXPECT_DOUBLE_EQ(m.smallSize, 14.4);
    EXPECT_DOUBLE_EQ(m.ruleSize, 13.6);
    EXPECT_EQ(m.tableImageHeightLimit, 96);

    const auto tight = Builder::metrics(16, 1.0);
    EXPECT_EQ(tight.bodySpacing, 0);
    EXPECT_EQ(tight.emptyLineSpacing, 10);
    EXPECT_EQ(tight.headingSpacing, 6);
    EXPECT_EQ(Builder::metrics(14, 1.5).codeSpacerHeight, 6);
    EXPECT_DOUBLE_EQ(Builder::metrics(24, 1.5).codeSpacerHeight, 9.6);
}

TEST(Builder, WorkedExampleOfFourLines) {
    const auto result = build("# Title\nSome *text*\n\n- item");
    const QTextDocument& doc = only(result);
    EXPECT_EQ(textOf(doc), QStringLiteral("Title\nSome text\n\n\u2022 item\n"));

    const QTextCharFormat title = formatOf(doc, "Title");
    EXPECT_DOUBLE_EQ(designSize(title), 32);
    EXPECT_EQ(title.fontWeight(), QFont::Bold);
    EXPECT_EQ(blockOf(doc, "Title").bottomMargin(), 14);
    EXPECT_EQ(blockOf(doc, "Title").lineHeight(), 14);
    EXPECT_EQ(blockOf(doc, "Title").lineHeightType(), int(QTextBlockFormat::LineDistanceHeight));

    EXPECT_EQ(formatOf(doc, "Some").fontWeight(), QFont::Normal);
    EXPECT_FALSE(formatOf(doc, "Some").fontItalic());
    EXPECT_TRUE(formatOf(doc, "text").fontItalic());
    EXPECT_DOUBLE_EQ(designSize(formatOf(doc, "text")), 16);
    EXPECT_EQ(blockOf(doc, "Some").bottomMargin(), 8);

    // The empty line: its height comes from a 12-point font; spacing 10.
    const QTextBlock empty = doc.findBlockByNumber(2);
    EXPECT_TRUE(empty.text().isEmpty());
    EXPECT_DOUBLE_EQ(designSize(empty.charFormat()), 12);
    EXPECT_EQ(empty.blockFormat().bottomMargin(), 10);

    EXPECT_EQ(formatOf(doc, "\u2022").foreground().color(), Builder::textColor(MarkdownTheme::githubLight));
    ASSERT_EQ(result.headingRangesByLine.size(), 1u);
    EXPECT_EQ(result.headingRangesByLine.at(0), (Builder::TextRange{0, 6}));
}

TEST(Builder, EmptyBodyIsOneEmptyLineAndASeparatorRowIsNothing) {
    const auto empty = build("");
    EXPECT_EQ(textOf(only(empty)), QStringLiteral("\n"));
    const QTextBlock line = only(empty).firstBlock();
    EXPECT_DOUBLE_EQ(designSize(line.charFormat()), 12);
    EXPECT_EQ(line.blockFormat().bottomMargin(), 10);
    EXPECT_TRUE(empty.headingRangesByLine.empty());

    const auto separator = build("|---|---|");
    EXPECT_TRUE(textOf(only(separator)).isEmpty());
    EXPECT_TRUE(separator.pendingRemoteImages.empty() && separator.pendingMermaid.empty() &&
                separator.pendingMath.empty());
}

// Every theme: body, inline code, links, rules and code bands take the
// theme's colours.
TEST(Builder, SampleDocumentInEveryTheme) {
    const std::string sample =
        "# Heading with `code`\n"
        "Plain **bold** *italic* `code` [link](https://example.org)\n"
        "---\n"
        "<video src=\"movie.mp4\"></video>\n"
        "```\nplain code\n```\n";
    for (MarkdownTheme theme : allMarkdownThemes) {
        SCOPED_TRACE(rawValue(theme).toStdString());
        const auto result =
            build(sample, theme, ImageLoadingPolicy::ask, std::nullopt, 16, 1.5, QStringLiteral("no-such-theme"));
        const QTextDocument& doc = only(result);
        const QColor text = Builder::textColor(theme);
        EXPECT_EQ(formatOf(doc, "Plain").foreground().color(), text);
        EXPECT_EQ(formatOf(doc, "bold").foreground().color(), text);
        EXPECT_EQ(formatOf(doc, "bold").fontWeight(), QFont::Bold);

        const QTextCharFormat code = formatOf(doc, "code link");
        EXPECT_EQ(code.background().color(), Builder::inlineCodeBackground(theme));
        EXPECT_TRUE(code.fontFixedPitch());
        EXPECT_DOUBLE_EQ(designSize(code), 0.92 * 16);

        // Inline code in a heading: monospaced, regular, 0.92 of the heading.
        const QTextCharFormat headingCode = formatAt(doc, int(textOf(doc).indexOf("code")));
        EXPECT_DOUBLE_EQ(designSize(headingCode), 0.92 * 32);
        EXPECT_EQ(headingCode.fontWeight(), QFont::Normal);

        const QTextCharFormat link = formatOf(doc, "link");
        EXPECT_TRUE(link.fontUnderline());
        EXPECT_TRUE(link.isAnchor());
        EXPECT_EQ(link.anchorHref(), "https://example.org");
        EXPECT_NE(link.foreground().color(), text);

        const QString rule = QString(28, QChar(0x2500));
        EXPECT_EQ(formatOf(doc, rule).foreground().color(), Builder::secondaryLabelColor(theme));
        EXPECT_DOUBLE_EQ(designSize(formatOf(doc, rule)), 13.6);
        EXPECT_EQ(formatOf(doc, "[Video: movie.mp4]").foreground().color(), Builder::secondaryLabelColor(theme));

        // No code theme: the band falls back to the theme's colour and the
        // text contrasts with it.
        ASSERT_EQ(result.codeBlockBands.size(), 1u);
        const QColor band = Builder::codeBlockFallbackBackground(theme);
        EXPECT_EQ(result.codeBlockBands[0].color, band);
        const QTextCharFormat plainCode = formatOf(doc, "plain code");
        EXPECT_EQ(plainCode.property(Builder::codeBlockBackgroundKey).value<QColor>(), band);
        const bool darkBand = theme == MarkdownTheme::githubDark || theme == MarkdownTheme::oled;
        EXPECT_EQ(plainCode.foreground().color(), darkBand ? QColor(Qt::white) : QColor::fromRgbF(0.12f, 0.12f, 0.12f));
        EXPECT_DOUBLE_EQ(designSize(plainCode), 14.4);
    }
}

TEST(Builder, HeadingsInsideInlineRunsAndTheirRanges) {
    const auto result = build("```\n# not a heading\n```\n## Two **bold** *it*\n| a |\n|---|\n| b |\n# Three\n# Three");
    const QTextDocument& doc = only(result);
    // Bold text in a level-2 heading is as large as the plain text around it;
    // italic takes the regular italic face.
    EXPECT_DOUBLE_EQ(designSize(formatOf(doc, "bold")), 28.8);
    EXPECT_EQ(formatOf(doc, "bold").fontWeight(), QFont::Bold);
    EXPECT_EQ(formatOf(doc, "it").fontWeight(), QFont::Normal);
    EXPECT_TRUE(formatOf(doc, "it").fontItalic());

    // Lines of the fence and the table count; the later "# Three" replaces
    // nothing (its own line), and no heading comes from the fence.
    ASSERT_EQ(result.headingRangesByLine.size(), 3u);
    const QString text = textOf(doc);
    for (const auto& [line, range] : result.headingRangesByLine) {
        EXPECT_EQ(text.at(range.location + range.length - 1), u'\n') << line;
    }
    EXPECT_EQ(text.mid(result.headingRangesByLine.at(3).location, 11), "Two bold it");
    EXPECT_TRUE(result.headingRangesByLine.contains(7));
    EXPECT_TRUE(result.headingRangesByLine.contains(8));
    EXPECT_LT(result.headingRangesByLine.at(7).location, result.headingRangesByLine.at(8).location);
}

// Rows of cells parted by tabs whose stops make columns: every value, the
// one after an empty cell too, starts where its header does.
TEST(Builder, TableValuesStandUnderTheirHeaders) {
    const auto result =
        build("| Name | *Kind* | Size |\n|---|---|---|\n| alpha | | large |\n| b | **dir** | `1` |\n| x |");
    const QTextDocument& built = only(result);
    EXPECT_EQ(textOf(built), QStringLiteral("Name\tKind\tSize\nalpha\t\tlarge\nb\tdir\t1\nx\n"));
    EXPECT_EQ(formatOf(built, "Name").fontWeight(), QFont::DemiBold);
    EXPECT_DOUBLE_EQ(designSize(formatOf(built, "Name")), 14.4);
    EXPECT_TRUE(formatOf(built, "Kind").fontItalic());
    EXPECT_EQ(formatOf(built, "alpha").fontWeight(), QFont::Normal);
    EXPECT_EQ(blockOf(built, "alpha").bottomMargin(), 8);

    std::unique_ptr<QTextDocument> document(built.clone());
    document->setTextWidth(2000);
    ASSERT_GT(document->size().height(), 0);  // laid out
    const QString text = textOf(*document);
    // Where a character of the text is set on its line.
    const auto x = [&](qsizetype at) {
        const QTextBlock block = document->findBlock(int(at));
        const int inBlock = int(at - block.position());
        const QTextLine line = block.layout()->lineForTextPosition(inBlock);
        EXPECT_TRUE(line.isValid()) << at;
        return line.isValid() ? line.cursorToX(inBlock) : -1.0;
    };
    const auto start = [&](const QString& word) { return x(text.indexOf(word)); };
    const auto end = [&](const QString& word) { return x(text.indexOf(word) + word.size()); };
    EXPECT_NEAR(start("large"), start("Size"), 0.5);
    EXPECT_NEAR(start("1"), start("Size"), 0.5);
    EXPECT_NEAR(start("dir"), start("Kind"), 0.5);
    EXPECT_NEAR(start("x"), start("Name"), 0.5);
    // Each column begins after the widest cell before it, with room between.
    EXPECT_GE(start("Kind"), end("alpha") + 14.4);
    EXPECT_GE(start("Size"), end("Kind") + 14.4);
}

TEST(Builder, EnormousTableBuildsRowByRow) {
    std::string table = "| a | b | c | d |\n|---|---|---|---|\n";
    for (int i = 0; i < 20000; ++i) table += "| " + std::to_string(i) + " | **x** | `y` | z |\n";
    const auto result = build(table);
    // The rows, the empty last line of the text and the empty line after it.
    EXPECT_EQ(only(result).blockCount(), 20001 + 2);
}

TEST(Builder, CodeBlocksHaveSpacerLinesAndABand) {
    const auto result = build("```python\nprint(1)\n```\nafter");
    const QTextDocument& doc = only(result);
    EXPECT_EQ(textOf(doc), kNoBreakSpace + "\nprint(1)\n" + kNoBreakSpace + "\nafter\n");
    ASSERT_EQ(result.codeBlockBands.size(), 1u);
    const auto& band = result.codeBlockBands[0];
    // The band runs through the closing spacer; the closing break is outside.
    EXPECT_EQ(band.start, 0);
    EXPECT_EQ(band.end, textOf(doc).indexOf("after") - 1);
    const auto background = CodeSyntaxHighlighter::shared().themeBackgroundColor("atom-one-dark");
    ASSERT_TRUE(background);
    EXPECT_EQ(band.color, *background);

    // The highlighter's own character backgrounds are gone.
    for (int p = 0; p < band.end; ++p) EXPECT_FALSE(formatAt(doc, p).hasProperty(QTextFormat::BackgroundBrush)) << p;

    const QTextBlockFormat spacer = doc.firstBlock().blockFormat();
    EXPECT_EQ(spacer.lineHeightType(), int(QTextBlockFormat::FixedHeight));
    EXPECT_DOUBLE_EQ(spacer.lineHeight(), 6.4 + 8);
    EXPECT_EQ(spacer.bottomMargin(), 8);
    EXPECT_EQ(blockOf(doc, "print").lineHeight(), 8);
    EXPECT_EQ(blockOf(doc, "print").bottomMargin(), 8);

    const auto empty = build("```\n```");
    EXPECT_EQ(textOf(only(empty)), "\n");
    EXPECT_TRUE(empty.codeBlockBands.empty());
}

TEST(Builder, DiagramAndFormulaFencesBecomePlaceholders) {
    const auto result = build("```Mermaid\ngraph TD\nA-->B\n```\n```LaTeX\nx^2\n```\n```TEX\ny\n```\n```katex\nz\n```");
    ASSERT_EQ(result.pendingMermaid.size(), 1u);
    EXPECT_EQ(result.pendingMermaid[0].code, "graph TD\nA-->B");
    EXPECT_EQ(result.pendingMermaid[0].theme, MarkdownTheme::githubLight);
    ASSERT_EQ(result.pendingMath.size(), 2u);
    EXPECT_EQ(result.pendingMath[0].formula, "x^2");
    EXPECT_EQ(result.codeBlockBands.size(), 1u);  // katex is ordinary code

    const QTextDocument& doc = only(result);
    const auto& diagram = result.pendingMermaid[0].attachment;
    ASSERT_EQ(diagram->positions().size(), 1u);
    const QTextCharFormat format = formatAt(doc, int(diagram->positions()[0]));
    EXPECT_EQ(FlexibleImageAttachment::identityOf(format), diagram->identity());
    EXPECT_EQ(format.toolTip(), "Mermaid diagram");
    EXPECT_EQ(formatAt(doc, int(result.pendingMath[0].attachment->positions()[0])).toolTip(), "Math formula");
    EXPECT_EQ(diagram->originalSize(), QSizeF(128, 80));
    EXPECT_EQ(diagram->version(), 0);
}

// A diagram or formula is one character but may stand hundreds of points
// tall: a chunk ends after the block that brings its pictures to the limit,
// however short its text. The text keeps every picture it shows, which its
// characters find by identity.
TEST(Builder, PicturesEndAChunkAndTheTextKeepsThem) {
    std::string markdown;
    for (int i = 0; i < 30; ++i)
        markdown += "```mermaid\ngraph TD\n```\n![b](https://example.org/" + std::to_string(i) + ".png)\n";
    auto environment = Builder::Environment::current();
    environment.chunkPictures = 8;
    auto result = buildIn(markdown, environment, ImageLoadingPolicy::always);
    const platform::ChunkedDocument& text = *result.attributedString;
    ASSERT_EQ(text.pictures().size(), 60u);
    std::vector<int> perChunk(std::size_t(text.chunkCount()), 0);
    for (const auto& picture : text.pictures()) {
        ASSERT_EQ(picture->positions().size(), 1u);
        const qsizetype position = picture->positions()[0];
        ++perChunk[std::size_t(text.chunkAt(position))];
        const QTextCharFormat format = text.charFormatAt(position);
        EXPECT_EQ(FlexibleImageAttachment::identityOf(format), picture->identity());
        EXPECT_EQ(FlexibleImageAttachment::imageOf(format).deviceIndependentSize(), QSizeF(128, 80));
    }
    EXPECT_EQ(perChunk, (std::vector<int>{8, 8, 8, 8, 8, 8, 8, 4}));

    // The pictures live with the text, after the pending lists are gone.
    const qsizetype at = text.pictures().front()->positions()[0];
    result.pendingMermaid.clear();
    result.pendingRemoteImages.clear();
    EXPECT_FALSE(FlexibleImageAttachment::imageOf(text.charFormatAt(at)).isNull());
}

TEST(Builder, RemoteImagesFollowThePolicy) {
    const std::string line = "Look: ![Logo](https://example.org/logo.png) and ![](https://example.org/b.png) end";
    for (ImageLoadingPolicy policy : {ImageLoadingPolicy::always, ImageLoadingPolicy::ask}) {
        const auto result = build(line, MarkdownTheme::githubLight, policy);
        ASSERT_EQ(result.pendingRemoteImages.size(), 2u);
        EXPECT_EQ(result.pendingRemoteImages[0].url, QUrl("https://example.org/logo.png"));
        const QTextDocument& doc = only(result);
        EXPECT_EQ(textOf(doc), QStringLiteral("Look: ") + kObject + " and " + kObject + " end\n");
        EXPECT_EQ(result.pendingRemoteImages[0].attachment->originalSize(), QSizeF(128, 80));
        EXPECT_EQ(formatAt(doc, 6).toolTip(), "Logo");
        EXPECT_EQ(formatAt(doc, 12).toolTip(), "image");
    }
    const auto never = build(line, MarkdownTheme::githubLight, ImageLoadingPolicy::never);
    EXPECT_TRUE(never.pendingRemoteImages.empty());
    const QTextDocument& doc = only(never);
    EXPECT_EQ(textOf(doc), "Look: [Logo] and [] end\n");
    const QTextCharFormat logo = formatOf(doc, "[Logo]");
    EXPECT_EQ(logo.anchorHref(), "https://example.org/logo.png");
    EXPECT_FALSE(logo.fontUnderline());
}

TEST(Builder, LocalImagesDecodeOrBecomeLinks) {
    QTemporaryDir dir;
    const QUrl base = QUrl::fromLocalFile(dir.path());
    QFile picture(dir.filePath("pic.png"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(testing::pngBytes(300, 200, Qt::red));
    picture.close();
    QFile broken(dir.filePath("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not an image at all");
    broken.close();

    const auto result = build(
        "![pic](pic.png)\n![gone](missing.png)\n![bad](broken.png)\n![blank](   )\n"
        "| ![cell](pic.png) |\n- ![item](pic.png) after",
        MarkdownTheme::sepia, ImageLoadingPolicy::ask, base);
    const QTextDocument& doc = only(result);
    EXPECT_TRUE(result.pendingRemoteImages.empty());
    const QString text = textOf(doc);
    EXPECT_EQ(text, QString(kObject) + "\n[gone]\n[bad]\n[blank]\n" + kObject + "\n\u2022 " + kObject + " after\n");

    const QTextCharFormat image = formatAt(doc, 0);
    EXPECT_EQ(image.doubleProperty(FlexibleImageAttachment::OriginalWidthProperty), 300);
    EXPECT_FALSE(image.hasProperty(FlexibleImageAttachment::MaxHeightProperty));
    EXPECT_EQ(formatOf(doc, "[gone]").anchorHref(), QUrl::fromLocalFile(dir.filePath("missing.png")).toString());
    EXPECT_EQ(formatOf(doc, "[bad]").anchorHref(), QUrl::fromLocalFile(dir.filePath("broken.png")).toString());
    EXPECT_EQ(formatOf(doc, "[blank]").anchorHref(), "folivo://image-placeholder");

    // In a table cell the picture is capped at max(64, 6F) points high.
    const QTextCharFormat cell = formatAt(doc, int(text.indexOf(kObject, 1)));
    EXPECT_EQ(cell.doubleProperty(FlexibleImageAttachment::MaxHeightProperty), 96);
}

// A large picture is not decoded in the build: its place stands in the text
// at the size the view will decode it to, under a placeholder, and it is
// listed for the view, in a table cell at the cell's bound.
TEST(Builder, LargeLocalPicturesWaitForTheViewInAPlaceOfTheirSize) {
    QTemporaryDir dir;
    QImage photo(3000, 1500, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    ASSERT_TRUE(photo.save(dir.filePath("photo.png")));
    const auto result = build("Before\n![Photo](photo.png)\n| ![cell](photo.png) |", MarkdownTheme::sepia,
                              ImageLoadingPolicy::ask, QUrl::fromLocalFile(dir.path()));
    const QTextDocument& doc = only(result);
    EXPECT_EQ(textOf(doc), QStringLiteral("Before\n") + kObject + "\n" + kObject + "\n");
    ASSERT_EQ(result.pendingLocalImages.size(), 2u);
    const struct {
        double decodeLimit;
        QSizeF size;
        qsizetype position;
    } expected[] = {{Builder::localImageDecodeLimit, {2048, 1024}, 7},
                    {Builder::tableImageDecodeLimit, {1024, 512}, 9}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Builder::PendingLocalImage& item = result.pendingLocalImages[i];
        EXPECT_EQ(item.path, dir.filePath("photo.png"));
        EXPECT_EQ(item.decodeLimit, expected[i].decodeLimit);
        EXPECT_EQ(item.fileBytes, QFileInfo(item.path).size());
        EXPECT_EQ(item.attachment->originalSize(), expected[i].size);
        EXPECT_TRUE(item.attachment->showsStandIn());
        EXPECT_EQ(item.attachment->version(), 0);
        ASSERT_EQ(item.attachment->positions(), std::vector<qsizetype>{expected[i].position});
        const QTextCharFormat format = formatAt(doc, int(expected[i].position));
        EXPECT_EQ(FlexibleImageAttachment::identityOf(format), item.attachment->identity());
        EXPECT_EQ(format.doubleProperty(FlexibleImageAttachment::OriginalWidthProperty), expected[i].size.width());
    }
}

TEST(Builder, NeverLoadsNoImageAtAllAndCellPlaceholdersAreSmaller) {
    QTemporaryDir dir;
    QFile picture(dir.filePath("pic.png"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(testing::pngBytes(10, 10, Qt::red));
    picture.close();
    const auto never = build("![pic](pic.png)", MarkdownTheme::githubLight, ImageLoadingPolicy::never,
                             QUrl::fromLocalFile(dir.path()));
    EXPECT_EQ(textOf(only(never)), "[pic]\n");

    const auto cell = build("| ![x](https://example.org/x.png) |");
    ASSERT_EQ(cell.pendingRemoteImages.size(), 1u);
    const auto& attachment = cell.pendingRemoteImages[0].attachment;
    EXPECT_NEAR(attachment->originalSize().width(), 115.2, 0.5);
    EXPECT_NEAR(attachment->originalSize().height(), 72, 0.5);
    EXPECT_EQ(attachment->maxHeight(), 96);
}

// Inline text that the inline rules would scramble keeps the reader's
// characters or is styled whole: a bold-italic run, arithmetic, and a badge
// (an image inside a link) that shows its picture as the link.
TEST(Builder, InlineTextKeepsTheReadersCharacters) {
    const std::string markdown =
        "***Note*** then 2*3*4 and 2 * 3\n[![build](https://img.example.org/b.svg)](https://ci.example.org/run) ok";
    const auto result = build(markdown);
    const QTextDocument& doc = only(result);
    EXPECT_EQ(textOf(doc), QStringLiteral("Note then 2*3*4 and 2 * 3\n") + kObject + QStringLiteral(" ok\n"));
    const QTextCharFormat note = formatOf(doc, "Note");
    EXPECT_EQ(note.fontWeight(), QFont::Bold);
    EXPECT_TRUE(note.fontItalic());
    EXPECT_FALSE(formatOf(doc, "then").fontItalic());
    EXPECT_FALSE(formatOf(doc, "3*4").fontItalic());

    ASSERT_EQ(result.pendingRemoteImages.size(), 1u);
    EXPECT_EQ(result.pendingRemoteImages[0].url, QUrl("https://img.example.org/b.svg"));
    const QTextCharFormat badge = formatOf(doc, QString(kObject));
    EXPECT_TRUE(FlexibleImageAttachment::isAttachment(badge));
    EXPECT_EQ(badge.anchorHref(), "https://ci.example.org/run");

    // Without pictures the badge is its bracketed alt text, leading to the
    // link's target.
    const auto never = build(markdown, MarkdownTheme::githubLight, ImageLoadingPolicy::never);
    EXPECT_TRUE(textOf(only(never)).endsWith(QStringLiteral("\n[build] ok\n")));
    EXPECT_EQ(formatOf(only(never), "[build]").anchorHref(), "https://ci.example.org/run");
}

TEST(Builder, LinkTargets) {
    const QUrl docs = QUrl::fromLocalFile("/docs");
    struct Case {
        const char* target;
        std::optional<QUrl> base;
        const char* expected;
    };
    const Case cases[] = {
        {"#Getting Started", std::nullopt, "folivo://anchor/Getting%20Started"},
        {" #  top  ", docs, "folivo://anchor/top"},
        {"#caf\u00e9", std::nullopt, "folivo://anchor/caf%C3%A9"},
        {"https://example.org/a b", docs, "https://example.org/a%20b"},
        {"docs/guide.md", docs, "file:///docs/docs/guide.md"},
        {"docs/guide.md", std::nullopt, "docs/guide.md"},
        {"/abs/x.md", docs, "file:///abs/x.md"},
    };
    for (const auto& c : cases) {
        const auto url = Builder::linkURL(QString::fromUtf8(c.target), c.base);
        ASSERT_TRUE(url) << c.target;
        EXPECT_EQ(url->toString(QUrl::FullyEncoded), c.expected) << c.target;
    }
    EXPECT_FALSE(Builder::linkURL("   ", std::nullopt));
}

// A line that is only a link to "#name" leads to the heading, like the same
// link inside a sentence: never to a file of that name.
TEST(Builder, LinkLinesToAnchorsLeadToHeadings) {
    const QUrl docs = QUrl::fromLocalFile("/docs");
    const auto result = build("[Back to top](#top)\nSee [top](#top) or [plan](plan.md)\n[Guide](guide.md)",
                              MarkdownTheme::githubLight, ImageLoadingPolicy::ask, docs);
    const QTextDocument& doc = only(result);
    EXPECT_EQ(formatOf(doc, "Back to top").anchorHref(), "folivo://anchor/top");
    EXPECT_TRUE(formatOf(doc, "Back to top").fontUnderline());
    EXPECT_EQ(formatOf(doc, "top or").anchorHref(), "folivo://anchor/top");
    EXPECT_EQ(formatOf(doc, "plan").anchorHref(), "file:///docs/plan.md");
    EXPECT_EQ(formatOf(doc, "Guide").anchorHref(), "file:///docs/guide.md");
}

// An address holding a balanced pair of parentheses opens whole, in a
// sentence and on a line of its own, and no parenthesis strays into the
// text. One in angle brackets holds blanks and any parentheses, a backslash
// escapes a parenthesis, and a title after the address is no part of it,
// as a picture's target too.
TEST(Builder, LinksKeepTheParenthesesOfTheirAddresses) {
    const QUrl docs = QUrl::fromLocalFile("/docs");
    const auto result = build(
        "See [Mercury](https://en.wikipedia.org/wiki/Mercury_(planet)).\n"
        "[notes](notes(2).md)\n"
        "See [mine](<My Notes.md>) and [spaced](<https://example.com/a b(c)>).\n"
        "[escaped](https://example.com/a\\(x)\n"
        "Or [titled](<t t.md> \"Title\") and ![pic](<my pic.png>)",
        MarkdownTheme::githubLight, ImageLoadingPolicy::ask, docs);
    const QTextDocument& doc = only(result);
    EXPECT_EQ(formatOf(doc, "Mercury").anchorHref(), "https://en.wikipedia.org/wiki/Mercury_(planet)");
    EXPECT_EQ(formatOf(doc, "notes").anchorHref(), "file:///docs/notes(2).md");
    EXPECT_EQ(formatOf(doc, "mine").anchorHref(), "file:///docs/My%20Notes.md");
    EXPECT_EQ(formatOf(doc, "spaced").anchorHref(), "https://example.com/a%20b(c)");
    EXPECT_EQ(formatOf(doc, "escaped").anchorHref(), "https://example.com/a(x");
    EXPECT_EQ(formatOf(doc, "titled").anchorHref(), "file:///docs/t%20t.md");
    EXPECT_EQ(formatOf(doc, "[pic]").anchorHref(), "file:///docs/my%20pic.png");
    for (const char* stray : {")", "<", ">", "\\", "Title"})
        EXPECT_FALSE(textOf(doc).contains(stray)) << stray << ": " << textOf(doc).toStdString();
}

TEST(Builder, PlaceholderPictureIsEightByFiveSizesAtTwicePixels) {
    const QImage image = Builder::placeholderImage("Logo", 16, MarkdownTheme::githubDark);
    EXPECT_EQ(image.deviceIndependentSize(), QSizeF(128, 80));
    EXPECT_EQ(image.size(), QSize(256, 160));
    // Something is drawn in the middle (the symbol) and the corners stay clear.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    bool drawn = false;
    for (int x = 100; x < 156 && !drawn; ++x) drawn = qAlpha(image.pixel(x, 60)) > 40;
    EXPECT_TRUE(drawn);

    // A message in place of a picture keeps at least that size; it widens
    // to hold a longer line whole, up to 32s, and then wraps, growing taller
    // (and never cut short: every line is drawn).
    EXPECT_EQ(Builder::messageImage("Cannot", "Why", 16, MarkdownTheme::githubDark).deviceIndependentSize(),
              QSizeF(128, 80));
    QFont font(QGuiApplication::font().family());
    platform::units::setFontSize(font, 12);
    const QString reason = "It has more than a thousand nodes, the most a diagram may have.";
    const QImage wide = Builder::messageImage("Cannot", reason, 16, MarkdownTheme::githubDark);
    EXPECT_GT(wide.deviceIndependentSize().width(), std::min(QFontMetricsF(font).horizontalAdvance(reason), 30.0 * 16));
    EXPECT_LE(wide.deviceIndependentSize().width(), 32 * 16);
    const QString longReason = (reason + ' ').repeated(6);
    const QImage tall = Builder::messageImage("Cannot", longReason, 16, MarkdownTheme::githubDark);
    EXPECT_LE(tall.deviceIndependentSize().width(), 32 * 16);
    // It needs at least as many lines as its width fills (how many depends
    // on the font), the first of them within the picture's own height.
    const double lines = std::ceil(QFontMetricsF(font).horizontalAdvance(longReason) / (32 * 16));
    EXPECT_GT(tall.deviceIndependentSize().height(), 80 + (lines - 1) * QFontMetricsF(font).height()) << lines;
}

// Formats compared without what ties a picture to its build.
std::vector<std::pair<QString, QTextCharFormat>> comparableRuns(const platform::ChunkedDocument& document) {
    const platform::AttributedString text = platform::AttributedString::fromDocument(document);
    std::vector<std::pair<QString, QTextCharFormat>> runs;
    for (const auto& run : text.runs()) {
        QTextCharFormat format = run.format;
        for (int property : {FlexibleImageAttachment::IdentityProperty, FlexibleImageAttachment::ImageProperty,
                             FlexibleImageAttachment::VersionProperty}) {
            format.clearProperty(property);
        }
        runs.emplace_back(text.text().mid(run.start, run.length), format);
    }
    return runs;
}

// Qt keeps none of a colour emoji face's glyphs, so each emoji laid out is
// decoded again: a chunk ends after the block that brings its colour emoji
// to the limit, however short its text, counting what shows (a person at a
// laptop joined by ZWJ counts their two pictures, not the joiner; a flag its
// two letters). The text is that of one chunk.
TEST(Builder, ColourEmojiEndAChunkAndTheTextStaysWhole) {
    if (platform::ColourEmoji::family().isEmpty()) GTEST_SKIP() << "no colour emoji family";
    std::string markdown;
    for (int i = 0; i < 9; ++i)
        markdown += "Line " + std::to_string(i) + " \U0001f98a \u2705 \U0001f469\u200d\U0001f4bb\n\n";
    markdown += "| a | b |\n|---|---|\n| \U0001f1eb\U0001f1f7 | \U0001f389\ufe0f |\n\nplain words, many of them\n";
    auto whole = Builder::Environment::current();
    whole.chunkEmoji = 0;
    auto cut = whole;
    cut.chunkEmoji = 8;
    const auto one = buildIn(markdown, whole);
    const auto many = buildIn(markdown, cut);
    ASSERT_EQ(one.attributedString->chunkCount(), 1);
    const platform::ChunkedDocument& chunks = *many.attributedString;
    // Four emoji a line: the chunk ends after the second line of it, and
    // the table's three go with the last line.
    const QString shown = platform::AttributedString::fromDocument(chunks).text();
    std::vector<QString> starts;
    for (int i = 0; i < chunks.chunkCount(); ++i) starts.push_back(shown.mid(chunks.chunkStart(i)).trimmed().left(6));
    EXPECT_EQ(starts, (std::vector<QString>{"Line 0", "Line 2", "Line 4", "Line 6", "Line 8"}));
    EXPECT_EQ(comparableRuns(chunks), comparableRuns(*one.attributedString));
    EXPECT_EQ(many.blockPositions, one.blockPositions);
}

// Emoji in italics are drawn in colour, as upright ones are, and the
// letters beside them that the slanted face lacks are still drawn by a face
// that has them: the emoji take no part in finding that face.
TEST(Builder, SlantedEmojiAreInColourBesideLettersOfOtherFaces) {
    if (platform::ColourEmoji::family().isEmpty()) GTEST_SKIP() << "no colour emoji family";
    const std::string markdown =
        "*\u041f\u0440\u0438\u0432\u0435\u0442 \U0001f600 \u0645\u0631\u062d\u0628\u0627 \U0001f389\u2705 "
        "\U0001f469\u200d\U0001f4bb caf\u00e9*\n\n| *a* |\n|---|\n| *\U0001f600 \u00e9* |\n";
    const auto built = buildIn(markdown, Builder::Environment::current());
    platform::GlyphCoverage& coverage = platform::GlyphCoverage::shared();
    int emoji = 0;
    for (const auto& [text, format] : comparableRuns(*built.attributedString)) {
        if (text.trimmed().isEmpty() || text.contains(QChar(QChar::ObjectReplacementCharacter))) continue;
        const bool coloured = platform::ColourEmoji::drawsInColour(format);
        const bool pictures = platform::ColourEmoji::asksForColour(text);
        EXPECT_EQ(coloured, pictures) << text.toStdString();
        if (pictures) {
            ++emoji;
            continue;
        }
        // Every letter drawn: no empty box.
        const QFont font = format.font();
        EXPECT_TRUE(coverage.covers(text, font, platform::GlyphCoverage::keyOf(font))) << text.toStdString();
    }
    // 🎉✅ and the person at a laptop at least (😀 too where the text's own
    // font lacks it).
    EXPECT_GE(emoji, 2);
}

// A long text is written as chunks cut between blocks and, with highlighting
// left for later, parsed and built in pieces side by side: its characters and
// looks, headings, block places, bands, code and pictures are those of one
// pass over one document.
TEST(Builder, ChunksAndPiecesGiveTheTextOfOnePass) {
    const std::string text = testing::largeMarkdown(300 * 1024, 3);
    auto whole = Builder::Environment::current();
    whole.deferHighlighting = true;
    whole.chunkLength = std::numeric_limits<qsizetype>::max();
    whole.chunkPictures = 0;
    whole.chunkEmoji = 0;
    whole.pieceBytes = std::numeric_limits<std::size_t>::max() / 4;
    auto cut = whole;
    cut.chunkLength = 2000;
    cut.pieceBytes = 16 * 1024;
    const auto one = buildIn(text, whole);
    const auto many = buildIn(text, cut);
    ASSERT_EQ(one.attributedString->chunkCount(), 1);
    const platform::ChunkedDocument& chunks = *many.attributedString;
    ASSERT_GT(chunks.chunkCount(), 50);

    EXPECT_EQ(comparableRuns(chunks), comparableRuns(*one.attributedString));
    EXPECT_EQ(chunks.characterCount(), one.attributedString->characterCount());
    EXPECT_EQ(many.headingRangesByLine, one.headingRangesByLine);
    EXPECT_EQ(many.blockPositions, one.blockPositions);
    EXPECT_EQ(many.codeBlockBands, one.codeBlockBands);
    ASSERT_EQ(many.pendingCode.size(), one.pendingCode.size());
    for (std::size_t i = 0; i < one.pendingCode.size(); ++i) {
        EXPECT_EQ(many.pendingCode[i].position, one.pendingCode[i].position);
        EXPECT_EQ(many.pendingCode[i].code, one.pendingCode[i].code);
    }
    ASSERT_EQ(many.pendingMath.size(), one.pendingMath.size());
    ASSERT_FALSE(one.pendingMath.empty());
    for (std::size_t i = 0; i < one.pendingMath.size(); ++i) {
        EXPECT_EQ(many.pendingMath[i].attachment->positions(), one.pendingMath[i].attachment->positions());
    }
    ASSERT_EQ(many.pendingMermaid.size(), one.pendingMermaid.size());
    EXPECT_EQ(many.pendingRemoteImages.size(), one.pendingRemoteImages.size());

    // Every chunk begins where a block begins, and only the text's outer
    // edges keep the document margin.
    std::set<qsizetype> blockStarts;
    for (const auto& [position, line] : many.blockPositions) blockStarts.insert(position);
    for (int i = 0; i < chunks.chunkCount(); ++i) {
        EXPECT_TRUE(blockStarts.contains(chunks.chunkStart(i))) << i;
        const QTextFrameFormat frame = chunks.chunk(i).rootFrame()->frameFormat();
        EXPECT_EQ(frame.topMargin(), i == 0 ? chunks.chunk(i).documentMargin() : 0) << i;
        EXPECT_EQ(frame.bottomMargin(), i + 1 == chunks.chunkCount() ? chunks.chunk(i).documentMargin() : 0) << i;
    }
}

// A paragraph too long to lay out at once (one pasted line of a log) is
// shown as blocks cut at spaces, each short enough to lay out quickly, while
// positions, plain text, find and the joined document still see one
// paragraph with its spaces.
TEST(Builder, LongParagraphIsCutForDisplayAtSpacesOnly) {
    std::string line = "lorem **bold**";
    for (int i = 0; i < 6000; ++i) line += " w" + std::to_string(i);
    const QString paragraph = QString::fromStdString("lorem bold" + line.substr(std::string("lorem **bold**").size()));
    auto environment = Builder::Environment::current();
    environment.chunkLength = 16 * 1024;
    const auto result = Builder::build("# T\n" + line + "\n\nAfter.\n", MarkdownTheme::githubLight, "atom-one-dark",
                                       std::nullopt, 16, 1.5, ImageLoadingPolicy::ask, environment);
    const platform::ChunkedDocument& text = *result.attributedString;
    ASSERT_GT(text.chunkCount(), 1);

    // Positions are those of one paragraph: "After." begins past the heading,
    // the paragraph and the empty line, and plain text has no break inside.
    const qsizetype start = 2;                    // "T" and its break
    ASSERT_EQ(result.blockPositions.size(), 5u);  // the text ends with an empty line
    EXPECT_EQ(result.blockPositions[1], std::make_pair(start, std::int64_t(1)));
    EXPECT_EQ(result.blockPositions[3], std::make_pair(start + paragraph.size() + 2, std::int64_t(3)));
    EXPECT_EQ(text.plainText(start, start + paragraph.size()), paragraph);
    EXPECT_EQ(text.plainText(result.blockPositions[3].first, result.blockPositions[3].first + 6), "After.");

    // Every block is short; each cut stands where the paragraph had a space,
    // and only the last piece keeps the paragraph's spacing below.
    std::vector<qsizetype> cuts;
    double lastMargin = -1;
    for (int c = 0; c < text.chunkCount(); ++c) {
        for (QTextBlock block = text.chunk(c).begin(); block.isValid(); block = block.next()) {
            EXPECT_LE(block.length(), 4097);
            const qsizetype at = text.chunkStart(c) + block.position();
            if (at <= start || at > start + paragraph.size()) continue;
            const bool continues = block.blockFormat().boolProperty(platform::ChunkedDocument::continuesParagraphKey);
            EXPECT_TRUE(continues) << at;
            cuts.push_back(at - 1);
            if (block.next().isValid() || c + 1 == text.chunkCount()) lastMargin = block.blockFormat().bottomMargin();
        }
    }
    ASSERT_GE(cuts.size(), std::size_t(paragraph.size() / 4097));
    for (qsizetype cut : cuts) EXPECT_EQ(paragraph[cut - start], u' ') << cut;
    EXPECT_GT(lastMargin, 0);
    EXPECT_EQ(text.chunk(0).findBlockByNumber(1).blockFormat().bottomMargin(), 0);

    // A phrase across a cut is found where it stands, one across a chunk's
    // end too.
    const qsizetype chunkEnd = text.chunkStart(1) - 1;
    ASSERT_NE(std::find(cuts.begin(), cuts.end(), chunkEnd), cuts.end());
    for (qsizetype cut : {cuts.front(), chunkEnd}) {
        const QString phrase = paragraph.mid(cut - start - 6, 13);
        const auto found = text.find(phrase, start, start + paragraph.size());
        ASSERT_TRUE(found) << phrase.toStdString();
        EXPECT_EQ(found->start, cut - 6);
        EXPECT_EQ(text.plainText(found->start, found->end), phrase);
    }

    // Joined for printing, it is one paragraph again, with its spacing.
    const auto joined = text.joined();
    EXPECT_EQ(joined->findBlockByNumber(1).text(), paragraph);
    EXPECT_EQ(joined->findBlockByNumber(1).blockFormat().bottomMargin(), lastMargin);
    EXPECT_EQ(joined->findBlockByNumber(3).text(), "After.");
}

// With highlighting left for later, code is written in the code theme's
// plain colours and listed where it begins; a result the highlighter has
// already is used at once.
TEST(Builder, DeferredCodeIsListedUnlessTheHighlighterHasIt) {
    auto environment = Builder::Environment::current();
    environment.deferHighlighting = true;
    const std::string fresh = "x = " + std::to_string(QDateTime::currentMSecsSinceEpoch()) + "\nprint(x)";
    const std::string markdown = "Text\n```python\n" + fresh + "\n```\n";
    const auto deferred = buildIn(markdown, environment);
    ASSERT_EQ(deferred.pendingCode.size(), 1u);
    const auto& code = deferred.pendingCode[0];
    EXPECT_EQ(code.code, QString::fromStdString(fresh));
    EXPECT_EQ(code.language, QString("python"));
    const platform::ChunkedDocument& text = *deferred.attributedString;
    EXPECT_EQ(text.plainText(code.position, code.position + 4), "x = ");
    const QTextCharFormat plain = text.charFormatAt(code.position);
    EXPECT_EQ(plain.property(Builder::codeBlockBackgroundKey).value<QColor>(),
              *CodeSyntaxHighlighter::shared().themeBackgroundColor("atom-one-dark"));

    // Once highlighted, a build takes the highlighter's result and lists
    // nothing.
    ASSERT_TRUE(
        CodeSyntaxHighlighter::shared().highlight(QString::fromStdString(fresh), QString("python"), "atom-one-dark"));
    const auto known = buildIn(markdown, environment);
    EXPECT_TRUE(known.pendingCode.empty());
    EXPECT_NE(known.attributedString->charFormatAt(code.position), plain);
}

TEST(Builder, CancellationStopsBetweenBlocks) {
    auto environment = Builder::Environment::current();
    int asked = 0;
    environment.isCancelled = [&] { return ++asked > 3; };
    const auto result = Builder::build("a\nb\nc\nd\ne\n![x](https://example.org/x.png)", MarkdownTheme::sepia,
                                       "atom-one-dark", std::nullopt, 16, 1.5, ImageLoadingPolicy::ask, environment);
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.attributedString);
    EXPECT_TRUE(result.pendingRemoteImages.empty());
}

}  // namespace
}  // namespace folivo
