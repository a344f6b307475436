// The block pass, inline styling, images and placeholders, links and code
// blocks of the document builder.
#include "app/render/MarkdownAttributedStringBuilder.h"

#include "app/document/InlineImages.h"
#include "app/document/InlineTextParser.h"
#include "app/document/MarkdownBlockParser.h"
#include "app/document/MarkdownText.h"
#include "app/embeds/CodeSyntaxHighlighter.h"
#include "app/render/CarriedScript.h"
#include "app/shell/ImageDecodeUtilities.h"
#include "app/shell/URLResolver.h"
#include "base/Overloaded.h"
#include "base/Unicode.h"
#include "platform/MonospacedFont.h"
#include "platform/SystemColors.h"
#include "platform/SystemSymbols.h"
#include "platform/ThreadPriority.h"
#include "platform/Units.h"
#include "platform/text/AttributedString.h"
#include "platform/text/ColourAdvances.h"
#include "platform/text/ColourEmoji.h"
#include "platform/text/GlyphCoverage.h"
#include "platform/text/ScriptFamilies.h"
#include "platform/text/SlantedFaces.h"
#include "platform/text/Utf16.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlockFormat>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextFrame>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <future>
#include <map>
#include <mutex>
#include <unordered_map>

namespace folivo {

using platform::AttributedString;
using platform::codePointAt;
using Builder = MarkdownAttributedStringBuilder;

namespace {

constexpr char16_t kObjectReplacement = u'\uFFFC';
constexpr char16_t kNoBreakSpace = u'\u00A0';
// The marks that set a stretch of text apart in a direction of its own,
// and those that stand for a letter of a direction.
constexpr char16_t kLeftToRightIsolate = u'\u2066';
constexpr char16_t kRightToLeftIsolate = u'\u2067';
constexpr char16_t kPopDirectionalIsolate = u'\u2069';
constexpr char16_t kLeftToRightMark = u'\u200E';
constexpr char16_t kRightToLeftMark = u'\u200F';

QString qs(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// Spaces and tabs (the whitespace set, line breaks not included) off both ends.
QString trimBlanks(const QString& text) {
    return platform::toQString(base::trimWhitespace(platform::utf16View(text)));
}

bool isDark(MarkdownTheme theme) {
    return colorScheme(theme) == ColorScheme::dark;
}

QTextCharFormat fontFormat(const QString& family, double size, int weight, bool italic = false) {
    QTextCharFormat format;
    format.setFontFamilies(QStringList{family});
    platform::units::setFontSize(format, size);
    format.setFontWeight(weight);
    if (italic) format.setFontItalic(true);
    return format;
}

QTextCharFormat monospacedFormat(const Builder::Environment& environment, double size) {
    QTextCharFormat format = fontFormat(environment.monospacedFontFamily, size, QFont::Normal);
    format.setFontFixedPitch(true);
    format.setFontStyleHint(QFont::Monospace);
    return format;
}

// Line and paragraph spacing S: S added below every line and S more below
// the paragraph.
QTextBlockFormat blockStyle(double spacing) {
    QTextBlockFormat format;
    format.setLineHeight(platform::units::length(spacing), QTextBlockFormat::LineDistanceHeight);
    format.setBottomMargin(platform::units::length(spacing));
    return format;
}

QString hrefOf(const QUrl& url) {
    return url.toString(QUrl::FullyEncoded);
}

std::optional<QUrl> urlAsWritten(const QString& text) {
    if (trimBlanks(text).isEmpty()) return std::nullopt;
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid() || url.isEmpty()) return std::nullopt;
    return url;
}

std::optional<QUrl> anchorURL(const QString& trimmedTarget) {
    const QString name = trimBlanks(trimmedTarget.mid(1));
    // The characters a URL path allows stay; everything else, non-ASCII
    // letters included, is percent-encoded as UTF-8.
    QByteArray encoded = QUrl::toPercentEncoding(name, "!$&'()*+,-./:;=@_~");
    if (encoded.isEmpty()) encoded = name.toUtf8();
    const QUrl url(QStringLiteral("folivo://anchor/") + QString::fromLatin1(encoded), QUrl::StrictMode);
    if (url.isValid()) return url;
    return QUrl(QStringLiteral("folivo://anchor/") + QString::fromLatin1(encoded), QUrl::TolerantMode);
}

enum class SegmentKind { plain, inlineCode, link, bold, italic, boldItalic };

SegmentKind kindOf(const InlineTextSegment& segment) {
    return static_cast<SegmentKind>(segment.value.index());
}

const std::string& textOf(const InlineTextSegment& segment) {
    return std::visit(base::Overloaded{[](const InlineTextSegment::Link& s) -> const std::string& { return s.text; },
                                       [](const auto& s) -> const std::string& { return s.text; }},
                      segment.value);
}

// The look of a run of one kind at a size and weight; a link's destination is
// added per run.
QTextCharFormat segmentFormat(SegmentKind kind, MarkdownTheme theme, double size, int weight,
                              const Builder::Environment& environment) {
    QTextCharFormat format = fontFormat(environment.systemFontFamily, size, weight);
    format.setForeground(Builder::textColor(theme));
    switch (kind) {
        case SegmentKind::plain:
            break;
        case SegmentKind::bold:
            format.setFontWeight(QFont::Bold);
            break;
        case SegmentKind::italic:
            // The family's italic face at the regular weight: the weight is not
            // part of the request.
            format.setFontWeight(QFont::Normal);
            format.setFontItalic(true);
            break;
        case SegmentKind::boldItalic:
            format.setFontWeight(QFont::Bold);
            format.setFontItalic(true);
            break;
        case SegmentKind::inlineCode:
            format = monospacedFormat(environment, 0.92 * size);
            format.setForeground(Builder::textColor(theme));
            format.setBackground(Builder::inlineCodeBackground(theme));
            break;
        case SegmentKind::link:
            format.setForeground(environment.accentColor);
            format.setFontUnderline(true);
            break;
    }
    return format;
}

void addLinkTarget(QTextCharFormat& format, const std::string& target, const std::optional<QUrl>& baseURL) {
    const QString written = qs(target);
    auto url = Builder::linkURL(written, baseURL);
    if (!url) url = urlAsWritten(written);
    // A target that makes no URL at all shows as a link without a
    // destination: nothing happens on a click.
    if (url) {
        format.setAnchor(true);
        format.setAnchorHref(hrefOf(*url));
    }
}

// Appends a segment in its look; a link's look gets its destination. The
// first segment of a line takes its characters over without copying them.
void appendStyledRun(AttributedString& out, const InlineTextSegment& segment, const QTextCharFormat& format,
                     const std::optional<QUrl>& baseURL) {
    const auto append = [&out](const QString& text, const QTextCharFormat& look) {
        if (out.isEmpty()) {
            out = AttributedString(text, look);
        } else {
            out.append(text, look);
        }
    };
    if (const auto* link = segment.as<InlineTextSegment::Link>()) {
        QTextCharFormat linked = format;
        addLinkTarget(linked, link->url, baseURL);
        append(qs(textOf(segment)), linked);
        return;
    }
    append(qs(textOf(segment)), format);
}

// One paragraph of output: its characters (no line break), the format of the
// line break that ends it and its block format; for a line that never wraps
// but is too long to lay out in one go, where it goes on below.
struct Paragraph {
    // The character at `at` becomes the break before a line of the
    // paragraph's own, in `format`.
    struct Cut {
        qsizetype at = 0;
        QTextBlockFormat format;
    };
    AttributedString text;
    QTextCharFormat newlineFormat;
    QTextBlockFormat blockFormat;
    std::vector<Cut> cuts = {};
};

// The colour emoji in a piece of a run the colour emoji family draws (the
// run names that family): each counted by its characters that show on their
// own, not by the joiners, variation selectors, keycap marks, skin tones and
// tags that join them into one.
int colourEmojiIn(QStringView piece, const QTextCharFormat& format) {
    if (std::none_of(piece.begin(), piece.end(), [](QChar c) { return c.unicode() >= 0x2000; })) return 0;
    if (!platform::ColourEmoji::drawsInColour(format)) return 0;
    int count = 0;
    for (qsizetype i = 0; i < piece.size(); ++i) {
        const char32_t c = platform::codePointAt(piece, i);
        const bool joins = c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || c == 0x20E3 ||
                           (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F);
        if (!joins) ++count;
    }
    return count;
}

// Appends paragraphs through one cursor to a row of chunk documents, counting
// positions as one document would, and records where each attachment lands
// and how tall each chunk will roughly be.
class DocumentWriter {
public:
    DocumentWriter(const Builder::Environment& environment,
                   const std::unordered_map<std::int64_t, Builder::Attachment>& attachments)
        : environment_(environment), attachments_(attachments) {
        defaultFont_ = QFont(environment.systemFontFamily);
        platform::units::setFontSize(defaultFont_, 12);
        startChunk();
    }

    qsizetype position() const { return position_; }

    void write(const Paragraph& paragraph) {
        if (chunkFull_) {
            closeChunk();
            startChunk();
        }
        // An empty line takes its height from its block's character format.
        const QTextCharFormat& blockCharFormat =
            paragraph.text.isEmpty() ? paragraph.newlineFormat : paragraph.text.runs().front().format;
        const QString& text = paragraph.text.text();
        paragraphStart_ = position_;
        // A paragraph too long to lay out in one go (a pasted log, minified
        // JSON) is shown as pieces cut at spaces: each cut space becomes the
        // break between two blocks that mark themselves as one paragraph, so
        // positions stay those of the whole paragraph and copy and find see
        // the space. Only the last piece keeps the paragraph's spacing below.
        // A line that never wraps (a table's row) has no breaks to find: it
        // is cut only where its writer says.
        std::vector<qsizetype> cuts;
        for (const Paragraph::Cut& cut : paragraph.cuts) cuts.push_back(cut.at);
        if (paragraph.cuts.empty() && !paragraph.blockFormat.nonBreakableLines()) cuts = displayCuts(text);
        QTextBlockFormat pieceFormat = paragraph.blockFormat;
        if (!cuts.empty()) pieceFormat.setBottomMargin(0);
        // The break before a paragraph is written with it, so the new block
        // gets its formats in one step.
        beginBlock(cuts.empty() ? paragraph.blockFormat : pieceFormat, blockCharFormat);
        const auto& runs = paragraph.text.runs();
        std::size_t run = 0;
        double objectHeight = 0;
        qsizetype objects = 0;
        qsizetype pieceStart = 0;
        for (std::size_t c = 0; c <= cuts.size(); ++c) {
            const qsizetype pieceEnd = c < cuts.size() ? cuts[c] : text.size();
            // The runs' characters of [pieceStart, pieceEnd).
            for (; run < runs.size() && runs[run].start < pieceEnd; ++run) {
                const qsizetype from = std::max(runs[run].start, pieceStart);
                const qsizetype to = std::min(runs[run].end(), pieceEnd);
                if (from < to) insertRun(text, runs[run], from, to, objectHeight, objects);
                if (runs[run].end() > pieceEnd) break;
            }
            addToHint(c < cuts.size() ? pieceFormat : paragraph.blockFormat, blockCharFormat,
                      pieceEnd - pieceStart - objects, objectHeight);
            objects = 0;
            objectHeight = 0;
            if (c == cuts.size()) break;
            // The cut space is the break; a long paragraph may end a chunk here.
            position_ += pieceEnd + 1 - pieceStart;
            pieceStart = pieceEnd + 1;
            QTextBlockFormat continuation = paragraph.cuts.empty() ? paragraph.blockFormat : paragraph.cuts[c].format;
            if (c + 1 < cuts.size()) continuation.setBottomMargin(0);
            continuation.setProperty(platform::ChunkedDocument::continuesParagraphKey, true);
            if (chunkIsLongEnough()) {
                closeChunk();
                startChunk();
            }
            beginBlock(continuation, runFormatAt(runs, run, pieceStart, blockCharFormat));
        }
        lastNewlineFormat_ = paragraph.newlineFormat;
        position_ += text.size() + 1 - pieceStart;
    }

    // Between Markdown blocks: a chunk that is long enough ends here (the
    // next one begins with the next paragraph written).
    void endBlock() {
        if (chunkIsLongEnough()) chunkFull_ = true;
    }

    // Ends the last chunk; the end of the whole text also gets the break of
    // its last paragraph and the empty line after it.
    void finish(bool endOfText) {
        // The empty line after the last break carries no spacing of its own.
        if (endOfText && !first_) chunks_.back().beginBlock(QTextBlockFormat(), lastNewlineFormat_);
        closeChunk();
    }

    std::vector<platform::ChunkedDocument::Text> takeChunks() { return std::move(chunks_); }
    std::vector<platform::ChunkedDocument::HeightHint> takeHints() { return std::move(hints_); }

private:
    // Paragraphs longer than this many UTF-16 units are cut for display.
    static constexpr qsizetype kLongestBlock = 4096;

    // Where a long paragraph is cut: at the last space before each piece
    // would grow past the limit (a piece without a space is cut at the
    // limit's space after all, so every cut is a space).
    static std::vector<qsizetype> displayCuts(const QString& text) {
        std::vector<qsizetype> cuts;
        if (text.size() <= kLongestBlock) return cuts;
        qsizetype start = 0;
        while (text.size() - start > kLongestBlock) {
            qsizetype cut = text.lastIndexOf(u' ', start + kLongestBlock);
            if (cut <= start) cut = text.indexOf(u' ', start + kLongestBlock);
            if (cut < 0) break;
            cuts.push_back(cut);
            start = cut + 1;
        }
        return cuts;
    }

    // The format of the run that holds a position, looked for from the run
    // `from` on (the runs before end before it).
    static const QTextCharFormat& runFormatAt(const std::vector<AttributedString::Run>& runs, std::size_t from,
                                              qsizetype at, const QTextCharFormat& fallback) {
        for (std::size_t run = from; run < runs.size(); ++run) {
            if (runs[run].start <= at && at < runs[run].end()) return runs[run].format;
        }
        return fallback;
    }

    bool chunkIsLongEnough() const {
        return position_ - chunkStart_ >= environment_.chunkLength ||
               (environment_.chunkPictures > 0 && chunkPictures_ >= environment_.chunkPictures) ||
               (environment_.chunkEmoji > 0 && chunkEmoji_ >= environment_.chunkEmoji);
    }

    void beginBlock(const QTextBlockFormat& format, const QTextCharFormat& charFormat) {
        chunks_.back().beginBlock(format, charFormat);
        first_ = false;
    }

    // Inserts the characters [from, to) of a run of the paragraph being
    // written.
    void insertRun(const QString& text, const AttributedString::Run& run, qsizetype from, qsizetype to,
                   double& objectHeight, qsizetype& objects) {
        chunks_.back().append(QStringView(text).mid(from, to - from), run.format);
        chunkEmoji_ += colourEmojiIn(QStringView(text).mid(from, to - from), run.format);
        if (run.format.objectType() != platform::FlexibleImageAttachment::objectType) return;
        const auto identity = platform::FlexibleImageAttachment::identityOf(run.format);
        const auto found = identity ? attachments_.find(*identity) : attachments_.end();
        if (found != attachments_.end()) {
            for (qsizetype i = from; i < to; ++i) found->second->addPosition(paragraphStart_ + i);
            const auto& attachment = *found->second;
            const double height =
                platform::FlexibleImageAttachment::displaySize(attachment.originalSize(), attachment.maxHeight(), 0)
                    .height();
            objectHeight = std::max(objectHeight, std::min(height, 600.0));
            chunkPictures_ += int(to - from);
        }
        objects += to - from;
    }

    // The root frame of a new document, as the chunk's document will have it.
    static QTextFrameFormat rootFrameFormat() {
        thread_local const QTextFrameFormat format = QTextDocument().rootFrame()->frameFormat();
        return format;
    }

    void startChunk() {
        // The text of a document, not the document: the view makes the
        // documents of the parts it shows.
        platform::ChunkedDocument::Text text;
        text.defaultFont = defaultFont_;
        text.frame = rootFrameFormat();
        chunks_.push_back(std::move(text));
        hints_.emplace_back();
        chunkStart_ = position_;
        chunkPictures_ = 0;
        chunkEmoji_ = 0;
        first_ = true;
        chunkFull_ = false;
    }

    void closeChunk() { chunks_.back().squeeze(); }

    // The rough height a paragraph adds: lines of about 1.3 times its font
    // size plus its spacing, one of them at least, more as its characters
    // (about half the font size wide each) wrap.
    void addToHint(const QTextBlockFormat& block, const QTextCharFormat& format, qsizetype characters,
                   double objectHeight) {
        double size = platform::units::designPoints(format.fontPointSize());
        if (!(size > 0)) size = 16;
        double line = 1.3 * size;
        if (block.lineHeightType() == QTextBlockFormat::LineDistanceHeight) line += block.lineHeight();
        if (block.lineHeightType() == QTextBlockFormat::FixedHeight) line = block.lineHeight();
        auto& hint = hints_.back();
        hint.fixed += std::max(line, objectHeight) + block.bottomMargin();
        // A line that may not wrap stays one line at any width.
        if (!block.nonBreakableLines()) hint.wrapArea += line * double(characters) * 0.5 * size;
    }

    const Builder::Environment& environment_;
    const std::unordered_map<std::int64_t, Builder::Attachment>& attachments_;
    QFont defaultFont_;
    std::vector<platform::ChunkedDocument::Text> chunks_;
    std::vector<platform::ChunkedDocument::HeightHint> hints_;
    qsizetype position_ = 0;
    qsizetype paragraphStart_ = 0;
    qsizetype chunkStart_ = 0;
    int chunkPictures_ = 0;
    int chunkEmoji_ = 0;
    bool first_ = true;
    bool chunkFull_ = false;
    QTextCharFormat lastNewlineFormat_;
};

// Splits styled text at its line breaks into paragraphs of one block format.
std::vector<Paragraph> paragraphsOf(const AttributedString& text, const QTextBlockFormat& blockFormat) {
    std::vector<Paragraph> paragraphs;
    qsizetype start = 0;
    const QString& chars = text.text();
    while (start <= chars.size()) {
        qsizetype end = chars.indexOf(u'\n', start);
        if (end < 0) end = chars.size();
        Paragraph paragraph;
        paragraph.text = text.mid(start, end - start);
        paragraph.newlineFormat = end < chars.size() ? text.formatAt(end) : text.formatAt(end - 1);
        paragraph.blockFormat = blockFormat;
        paragraphs.push_back(std::move(paragraph));
        if (end >= chars.size()) break;
        start = end + 1;
    }
    return paragraphs;
}

QImage blankPlaceholder(double size, MarkdownTheme theme);
QImage labelledPlaceholder(QImage image, const QString& label, double size, MarkdownTheme theme,
                           const QString& fontFamily);

// Placeholders by label and size, shared by the pieces of one build: a
// document of many diagrams, formulas or pictures repeats a few looks, and
// every copy would hold its pixels apart. The box and symbol under the
// label take most of the drawing (half a millisecond): they are drawn once
// per size, and each label is written on a copy of them.
class PlaceholderCache {
public:
    QImage get(const QString& label, double size, MarkdownTheme theme, const QString& fontFamily) {
        std::lock_guard<std::mutex> guard(lock_);
        auto [found, added] = images_.try_emplace({label, size});
        if (added) {
            auto [blank, drawn] = blanks_.try_emplace(size);
            if (drawn) blank->second = blankPlaceholder(size, theme);
            found->second = labelledPlaceholder(blank->second, label, size, theme, fontFamily);
        }
        return found->second;
    }

private:
    std::mutex lock_;
    std::map<std::pair<QString, double>, QImage> images_;
    std::map<double, QImage> blanks_;
};

struct Context {
    MarkdownTheme theme;
    QString codeTheme;
    std::optional<QUrl> baseURL;
    ImageLoadingPolicy policy;
    Builder::Metrics metrics;
    const Builder::Environment& environment;
    Builder::BuildResult& result;
    // The code theme's background (or the document theme's fallback), asked
    // of the highlighter once per build.
    QColor codeBackground;
    std::unordered_map<std::int64_t, Builder::Attachment> attachments;

    // The looks of whole lines, made once per build piece and then shared:
    // every format made anew costs an allocation, a font and a lock the
    // building threads share, and a comparison each time a chunk interns it.
    struct CachedLook {
        int kind;
        double size;
        int weight;
        QTextFormat format;
    };
    std::vector<CachedLook> looks;

    template <typename Make>
    const QTextFormat& look(int kind, double size, int weight, Make make) {
        for (const CachedLook& cached : looks) {
            if (cached.kind == kind && cached.size == size && cached.weight == weight) return cached.format;
        }
        looks.push_back({kind, size, weight, make()});
        return looks.back().format;
    }

    enum LookKind {
        systemLook,
        textLook,
        secondaryLook,
        accentLook,
        plainCodeLook,
        paragraphLook,
        spacerLook,
        codeLineLook,
        layoutMarkLook
    };

    QTextCharFormat systemFont(double size, int weight = QFont::Normal) {
        return look(systemLook, size, weight, [&] { return fontFormat(environment.systemFontFamily, size, weight); })
            .toCharFormat();
    }
    // The system font in a colour of the theme.
    QTextCharFormat coloredFont(LookKind kind, double size, int weight = QFont::Normal) {
        return look(kind, size, weight,
                    [&] {
                        QTextCharFormat format = fontFormat(environment.systemFontFamily, size, weight);
                        if (kind == textLook) format.setForeground(Builder::textColor(theme));
                        if (kind == secondaryLook) format.setForeground(Builder::secondaryLabelColor(theme));
                        if (kind == accentLook) format.setForeground(environment.accentColor);
                        return format;
                    })
            .toCharFormat();
    }
    // The text's look for a character there for the layout alone (a
    // direction mark in a table's row): one format for all of them, so that
    // the chunks they are written to know it at once.
    QTextCharFormat layoutMark(double size, int weight) {
        return look(layoutMarkLook, size, weight,
                    [&] {
                        QTextCharFormat format = coloredFont(textLook, size, weight);
                        format.setProperty(platform::ChunkedDocument::layoutOnlyKey, true);
                        return format;
                    })
            .toCharFormat();
    }
    // Line and paragraph spacing S: S added below every line and S more below
    // the paragraph.
    QTextBlockFormat blockStyle(double spacing) {
        return look(paragraphLook, spacing, 0, [&] { return folivo::blockStyle(spacing); }).toBlockFormat();
    }

    // A build uses a handful of run looks thousands of times: each is made
    // once (a shared format also keeps its hash for the document).
    struct CachedFormat {
        SegmentKind kind;
        double size;
        int weight;
        QTextCharFormat format;
    };
    std::vector<CachedFormat> formatCache;

    const QTextCharFormat& formatFor(SegmentKind kind, double size, int weight) {
        for (const CachedFormat& cached : formatCache) {
            if (cached.kind == kind && cached.size == size && cached.weight == weight) return cached.format;
        }
        formatCache.push_back({kind, size, weight, segmentFormat(kind, theme, size, weight, environment)});
        return formatCache.back().format;
    }

    PlaceholderCache& placeholders;

    QImage placeholder(const QString& label, double size) {
        return placeholders.get(label, size, theme, environment.systemFontFamily);
    }

    // How wide a table cell is set, by its Markdown and weight: measuring
    // shapes the text, and a long text's tables repeat many cells ("yes",
    // "-", a version). A cell with a picture is measured each time.
    std::unordered_map<std::string, double> cellWidths;

    double cellWidth(const std::string& cell, int weight, const AttributedString& text);

    // The headers of the piece's local pictures, read ahead; none: each is
    // read when it comes.
    ImageDecodeUtilities::PictureHeaderReader* headers;

    // How much wider a table cell's characters without a script of their
    // own are set in its row than alone, and a separator's blank.
    CarriedScript carriedScript{};

    // The faces of slanted letters that their own face lacks, with the
    // looks judged in this build piece; made when a line first has slanted
    // letters beyond ASCII.
    std::optional<platform::SlantedFaces> faces{};

    platform::SlantedFaces& slantedFaces() {
        if (!faces) faces.emplace(QFont(environment.systemFontFamily));
        return *faces;
    }

    // The families that draw a piece of one script whole, with the looks
    // judged in this build piece; made when a line first has letters beyond
    // ASCII.
    std::optional<platform::ScriptFamilies> families{};

    platform::ScriptFamilies& scriptFamilies() {
        if (!families) families.emplace(QFont(environment.systemFontFamily));
        return *families;
    }

    // The emoji asked for in colour that the fonts Qt falls back to would
    // draw without it, with the looks judged in this build piece.
    std::optional<platform::ColourEmoji> emoji{};

    platform::ColourEmoji& colourEmoji() {
        if (!emoji) emoji.emplace(QFont(environment.systemFontFamily));
        return *emoji;
    }

    std::optional<ImageDecodeUtilities::PictureHeader> pictureHeader(const QString& path, double decodeLimit,
                                                                     bool* unanswered) {
        return headers ? headers->header(path, decodeLimit, unanswered)
                       : ImageDecodeUtilities::readPictureHeader(path, decodeLimit, Builder::buildDecodePixels,
                                                                 ImageDecodeUtilities::pictureReadLimit, unanswered);
    }

    Builder::Attachment makeAttachment(QImage image, std::optional<double> maxHeight) {
        auto attachment = std::make_shared<platform::FlexibleImageAttachment>(std::move(image), maxHeight);
        attachments.emplace(attachment->identity(), attachment);
        return attachment;
    }
    // The place of a picture of that natural size still to come, showing
    // the stand-in meanwhile.
    Builder::Attachment makePlaceholder(QSizeF naturalSize, QImage standIn, std::optional<double> maxHeight) {
        auto attachment =
            std::make_shared<platform::FlexibleImageAttachment>(naturalSize, std::move(standIn), maxHeight);
        attachments.emplace(attachment->identity(), attachment);
        return attachment;
    }

    // One object character showing the attachment, with the tooltip of its
    // alt text ("image" when there is none).
    AttributedString attachmentString(const Builder::Attachment& attachment, const QString& alt, double size) {
        QTextCharFormat format = attachment->charFormat(systemFont(size));
        format.setToolTip(alt.isEmpty() ? QStringLiteral("image") : alt);
        return AttributedString(QString(kObjectReplacement), format);
    }
};

AttributedString inlineRuns(std::string_view utf8, Context& context, double size, int weight) {
    AttributedString out;
    if (utf8.empty()) return out;
    // The slanted runs with letters beyond ASCII, which their face may lack.
    std::vector<platform::SlantedFaces::Piece> slanted;
    for (const InlineTextSegment& segment : InlineTextParser::parse(utf8)) {
        const SegmentKind kind = kindOf(segment);
        const QTextCharFormat& format = context.formatFor(kind, size, weight);
        const qsizetype start = out.length();
        appendStyledRun(out, segment, format, context.baseURL);
        if (kind != SegmentKind::italic && kind != SegmentKind::boldItalic) continue;
        const std::string& text = textOf(segment);
        if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
            slanted.push_back({start, out.length() - start, format});
    }
    // Before a table measures the line: the faces change its widths.
    if (!slanted.empty()) context.slantedFaces().drawEveryLetter(out, slanted);
    if (std::any_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        context.scriptFamilies().drawWordsWhole(out);
    // Emoji lie at U+2000 or beyond, which UTF-8 starts with 0xE2 or more.
    if (std::any_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE2; }))
        context.colourEmoji().drawInColour(out);
    return out;
}

// An image shown as its bracketed alt text, linked to its target.
AttributedString imageLinkPiece(const QString& alt, const QString& target, Context& context, double size) {
    QTextCharFormat format = context.systemFont(size);
    format.setForeground(context.environment.accentColor);
    const auto resolved = URLResolver::resolve(target, context.baseURL);
    format.setAnchor(true);
    format.setAnchorHref(resolved ? hrefOf(*resolved) : QStringLiteral("folivo://image-placeholder"));
    return AttributedString(QLatin1Char('[') + alt + QLatin1Char(']'), format);
}

// The local file an image's target names; none for a web address or a
// target that names no file.
std::optional<QString> localPicturePath(const QString& target, const std::optional<QUrl>& baseURL) {
    if (URLResolver::isRemote(trimBlanks(target))) return std::nullopt;
    const auto url = URLResolver::resolve(target, baseURL);
    if (!url || !url->isLocalFile()) return std::nullopt;
    return url->toLocalFile();
}

AttributedString imagePiece(const QString& alt, const QString& target, Context& context, double size,
                            double decodeLimit, std::optional<double> heightLimit) {
    if (context.policy == ImageLoadingPolicy::never) return imageLinkPiece(alt, target, context, size);
    // Blanks before a web address do not make it local.
    if (URLResolver::isRemote(trimBlanks(target))) {
        const auto url = URLResolver::resolve(target, context.baseURL);
        if (!url) return imageLinkPiece(alt, target, context, size);
        auto attachment = context.makeAttachment(context.placeholder(alt, size), heightLimit);
        context.result.pendingRemoteImages.push_back({*url, attachment});
        return context.attachmentString(attachment, alt, size);
    }
    const auto url = URLResolver::resolve(target, context.baseURL);
    if (url && url->isLocalFile()) {
        const QString path = url->toLocalFile();
        bool unanswered = false;
        const auto header = context.pictureHeader(path, decodeLimit, &unanswered);
        if (header && qint64(header->size.width()) * header->size.height() > Builder::buildDecodePixels) {
            // Its stand-in bears no label: one picture serves every place
            // (a text of hundreds of photographs would hold a label's
            // picture for each), and the alt text shows on hover.
            auto attachment =
                context.makePlaceholder(QSizeF(header->decodedSize), context.placeholder({}, size), heightLimit);
            const AttributedString link = imageLinkPiece(alt, target, context, size);
            const QTextCharFormat linkFormat = link.formatAt(0);
            context.result.pendingLocalImages.push_back({path, decodeLimit, header->bytes, header->modified, attachment,
                                                         link.text(), linkFormat.foreground().color(),
                                                         linkFormat.anchorHref()});
            return context.attachmentString(attachment, alt, size);
        }
        // A small picture, or one whose header tells too little: decoded now
        // (or found to be none, and shown as its link), from the bytes read
        // with its header where they came with it.
        ImageDecodeUtilities::DecodedPicture decoded =
            header && !header->content.isEmpty()
                ? ImageDecodeUtilities::DecodedPicture(
                      ImageDecodeUtilities::downsampledImage(header->content, decodeLimit))
                : ImageDecodeUtilities::decodePictureFile(path, decodeLimit);
        if (decoded.image) {
            auto attachment = context.makeAttachment(std::move(*decoded.image), heightLimit);
            return context.attachmentString(attachment, alt, size);
        }
        if (unanswered || decoded.unanswered) context.result.unansweredPictures.push_back(path);
    }
    return imageLinkPiece(alt, target, context, size);
}

// Inline text whose images become pictures (or placeholders, or links); an
// image inside a link (a badge) is shown whole, as a picture that is the link.
AttributedString inlineTextWithImages(const std::string& utf8, Context& context, double size, int weight,
                                      double decodeLimit, std::optional<double> heightLimit) {
    AttributedString out;
    if (utf8.find("![") == std::string::npos) return inlineRuns(utf8, context, size, weight);
    for (const InlineImages::Piece& piece : InlineImages::split(utf8)) {
        if (const auto* text = std::get_if<InlineImages::Text>(&piece)) {
            out.append(inlineRuns(text->text, context, size, weight));
            continue;
        }
        const auto& image = std::get<InlineImages::Image>(piece);
        AttributedString picture = imagePiece(qs(image.alt), qs(image.url), context, size, decodeLimit, heightLimit);
        if (image.link) {
            QTextCharFormat link;
            addLinkTarget(link, *image.link, context.baseURL);
            if (link.isAnchor()) picture.mergeFormat(0, picture.length(), link);
        }
        out.append(picture);
    }
    return out;
}

void writeInline(DocumentWriter& writer, AttributedString text, const QTextBlockFormat& style) {
    writer.write(Paragraph{std::move(text), QTextCharFormat(), style});
}

void heading(const MarkdownBlock::Heading& block, std::int64_t line, Context& context, DocumentWriter& writer) {
    AttributedString text = inlineRuns(block.text, context, context.metrics.headingSize(block.level), QFont::Bold);
    const qsizetype location = writer.position();
    const qsizetype length = text.length() + 1;
    writeInline(writer, std::move(text), context.blockStyle(context.metrics.headingSpacing));
    context.result.headingRangesByLine[line] = {location, length};
}

void paragraphLine(const std::string& text, Context& context, DocumentWriter& writer) {
    writeInline(writer,
                inlineTextWithImages(text, context, context.metrics.fontSize, QFont::Normal,
                                     Builder::localImageDecodeLimit, std::nullopt),
                context.blockStyle(context.metrics.bodySpacing));
}

void listItem(const std::string& text, Context& context, DocumentWriter& writer) {
    AttributedString line(QStringLiteral("\u2022 "), context.coloredFont(Context::textLook, context.metrics.fontSize));
    line.append(inlineTextWithImages(text, context, context.metrics.fontSize, QFont::Normal,
                                     Builder::localImageDecodeLimit, std::nullopt));
    writeInline(writer, std::move(line), context.blockStyle(context.metrics.bodySpacing));
}

// How wide a line of inline text is set: its runs in their fonts, its
// pictures at the size they show.
double widthOf(const AttributedString& text, const Context& context) {
    double width = 0;
    for (const AttributedString::Run& run : text.runs()) {
        if (run.format.objectType() == platform::FlexibleImageAttachment::objectType) {
            const auto identity = platform::FlexibleImageAttachment::identityOf(run.format);
            const auto found = identity ? context.attachments.find(*identity) : context.attachments.end();
            if (found == context.attachments.end()) continue;
            const auto& attachment = *found->second;
            width += run.length * platform::FlexibleImageAttachment::displaySize(attachment.originalSize(),
                                                                                 attachment.maxHeight(), 0)
                                      .width();
        } else {
            const QFont font = run.format.font();
            const QStringView piece = QStringView(text.text()).mid(run.start, run.length);
            // Colour emoji without decoding each (see ColourAdvances); a
            // look at the characters first, as finding the colour family
            // loads a font.
            const std::optional<double> emoji =
                platform::ColourEmoji::mayAskForColour(piece) && platform::ColourEmoji::drawsInColour(run.format)
                    ? platform::ColourAdvances::width(piece, font)
                    : std::nullopt;
            width += emoji ? *emoji : QFontMetricsF(font).horizontalAdvance(piece.toString());
        }
    }
    return width;
}

double Context::cellWidth(const std::string& cell, int weight, const AttributedString& text) {
    if (cell.find("![") != std::string::npos) return widthOf(text, *this);
    std::string key = std::to_string(weight);
    key += ':';
    key += cell;
    auto [found, added] = cellWidths.try_emplace(std::move(key), 0.0);
    if (added) found->second = widthOf(text, *this);
    return found->second;
}

// Whether a text holds a letter of a right-to-left script (or a mark that
// opens right-to-left text), or with `rightToLeft` false one of a
// left-to-right script.
bool hasLettersOf(const QString& text, bool rightToLeft) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t point = codePointAt(text, i);
        switch (QChar::direction(point)) {
            case QChar::DirR:
            case QChar::DirAL:
            case QChar::DirRLE:
            case QChar::DirRLO:
            case QChar::DirRLI:
                if (rightToLeft) return true;
                break;
            case QChar::DirL:
            case QChar::DirLRE:
            case QChar::DirLRO:
            case QChar::DirLRI:
                if (!rightToLeft) return true;
                break;
            default:
                break;
        }
    }
    return false;
}

// The direction of a text's last letter that has one, outside isolates: DirL,
// DirR or DirAL (an Arabic letter, which makes the digits after it Arabic
// ones); none for a text without such a letter.
std::optional<QChar::Direction> lastStrong(const QString& text) {
    int isolates = 0;
    for (qsizetype i = text.size(); i > 0;) {
        char32_t point = text[--i].unicode();
        if (text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()) {
            point = QChar::surrogateToUcs4(text[i - 1], text[i]);
            --i;
        }
        const QChar::Direction direction = QChar::direction(point);
        switch (direction) {
            case QChar::DirR:
            case QChar::DirAL:
            case QChar::DirL:
                if (isolates == 0) return direction;
                break;
            case QChar::DirPDI:
                ++isolates;
                break;
            case QChar::DirLRI:
            case QChar::DirRLI:
            case QChar::DirFSI:
                if (isolates > 0) --isolates;
                break;
            default:
                break;
        }
    }
    return std::nullopt;
}

// The marks a cell starts and ends with so that it reads in a direction of
// its own inside a row of the other. Inside the row a character that has no
// direction of its own takes one from the text around it (a "!" at a cell's
// end from the next cell's letters, a number at its start from the last
// cell's), and letters of the row's direction inside the cell would part it
// into phrases laid out in the row's order. A cell that holds none of those
// letters needs a mark of its direction only at an end that is not one of its
// letters (nor, at its end, a digit): "Hello, world!" one after its "!",
// "42 apples" one before its "42", "Tel Aviv" none. One that does hold them
// is set apart as a whole, between the isolate marks of its direction. Each
// mark parts the row into more runs of text, which a table of thousands of
// such cells pays for in time, so a cell gets as few as it needs.
struct CellMarks {
    char16_t lead = 0;   // before the cell's text: an isolate's start or a mark
    char16_t trail = 0;  // after it: the isolate's end or a mark
    bool isolates() const { return lead == kLeftToRightIsolate || lead == kRightToLeftIsolate; }
};

CellMarks marksForDirection(const QString& text, bool rightToLeft) {
    const CellMarks isolate{rightToLeft ? kRightToLeftIsolate : kLeftToRightIsolate, kPopDirectionalIsolate};
    const auto ownLetter = [&](QChar::Direction direction) {
        return rightToLeft ? direction == QChar::DirR || direction == QChar::DirAL : direction == QChar::DirL;
    };
    std::optional<QChar::Direction> first, last;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t point = codePointAt(text, i);
        const QChar::Direction direction = QChar::direction(point);
        switch (direction) {
            case QChar::DirL:
                if (rightToLeft) return isolate;
                break;
            case QChar::DirR:
            case QChar::DirAL:
            case QChar::DirAN:
                if (!rightToLeft) return isolate;
                break;
            // Marks that change the order of what follows them, and breaks.
            case QChar::DirLRE:
            case QChar::DirRLE:
            case QChar::DirLRO:
            case QChar::DirRLO:
            case QChar::DirPDF:
            case QChar::DirLRI:
            case QChar::DirRLI:
            case QChar::DirFSI:
            case QChar::DirPDI:
            case QChar::DirS:
            case QChar::DirB:
                return isolate;
            default:
                break;
        }
        if (!first) first = direction;
        // A mark on a letter reads with its letter.
        if (direction != QChar::DirNSM && direction != QChar::DirBN) last = direction;
    }
    // Digits at the end read the same whatever follows them; at the start
    // they would take their order from the letters before them.
    const bool digitsLast = last == QChar::DirEN || last == QChar::DirAN;
    const char16_t mark = rightToLeft ? kRightToLeftMark : kLeftToRightMark;
    return {first && !ownLetter(*first) ? mark : char16_t(0),
            last && !ownLetter(*last) && !digitsLast ? mark : char16_t(0)};
}

// Whether a text without letters reads the same in either direction: a number
// alone ("1,234.50", "12:30", "50%"), whose digits and the signs inside or
// beside them read from the left whatever surrounds them. Signs beside
// blanks or other signs ("10 - 20", "-5", "(1)") take their order from the
// text around them.
bool readsTheSameEitherWay(QStringView text) {
    const auto digit = [](QChar::Direction direction) {
        return direction == QChar::DirEN || direction == QChar::DirAN;
    };
    QChar::Direction before = QChar::DirON;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar::Direction direction = text[i].direction();
        const QChar::Direction after = i + 1 < text.size() ? text[i + 1].direction() : QChar::DirON;
        switch (direction) {
            case QChar::DirEN:
            case QChar::DirAN:
                break;
            case QChar::DirCS:
            case QChar::DirES:
            case QChar::DirET:
                // Inside a number, or a currency or percent sign beside one.
                if (!(digit(before) && digit(after)) &&
                    !(direction == QChar::DirET && (before == QChar::DirEN || after == QChar::DirEN)))
                    return false;
                break;
            default:
                return false;
        }
        before = direction;
    }
    return true;
}

// Whether the digits of a text read otherwise after an Arabic letter, which
// makes European digits Arabic ones until the next letter: a sign between
// two of them ("2024-03-15") or a percent or currency sign beside them
// ("50%", "$5") then no longer reads with them, and so stands on the other
// side. Digits parted by a comma, stop or colon ("1,234.50", "12:30") read
// the same.
bool readsOtherwiseAfterArabic(QStringView text) {
    const auto european = [&](qsizetype i) { return i >= 0 && i < text.size() && text[i].direction() == QChar::DirEN; };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar::Direction direction = text[i].direction();
        if (direction == QChar::DirES && european(i - 1) && european(i + 1)) return true;
        if (direction == QChar::DirET) {
            qsizetype end = i;
            while (end < text.size() && text[end].direction() == QChar::DirET) ++end;
            if (european(i - 1) || european(end)) return true;
            i = end - 1;
        }
    }
    return false;
}

// Whether a character of this class is a letter with a direction or opens
// a run of one (an embedding, override or isolate).
bool givesDirection(QChar::Direction direction) {
    switch (direction) {
        case QChar::DirL:
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirLRE:
        case QChar::DirRLE:
        case QChar::DirLRO:
        case QChar::DirRLO:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
            return true;
        default:
            return false;
    }
}

// The start of a cell's text up to its first letter with a direction (the
// whole of a cell of numbers and signs): what takes its order from the
// letters before the cell.
QStringView beforeFirstLetter(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype at = i;
        if (givesDirection(QChar::direction(codePointAt(text, i)))) return QStringView(text).left(at);
    }
    return text;
}

// Whether a text ends in Arabic digits, and whether signs follow them
// ("١٢٣", "٥٠٪"): signs between them and the next Arabic digits or
// right-to-left letters, across the tab, take those digits' side, which
// alone they do not.
std::optional<bool> endsInArabicDigits(const QString& text) {
    // Most cells end in an ASCII letter or digit.
    if (text.isEmpty()) return std::nullopt;
    if (const char16_t end = text.back().unicode();
        end < 0x80 && (((end | 0x20) >= 'a' && (end | 0x20) <= 'z') || (end >= '0' && end <= '9')))
        return std::nullopt;
    bool signs = false;
    for (qsizetype i = text.size(); i > 0;) {
        switch (text[--i].direction()) {
            case QChar::DirAN:
                return signs;
            case QChar::DirON:
            case QChar::DirET:
            case QChar::DirES:
            case QChar::DirCS:
            case QChar::DirWS:
                signs = true;
                break;
            case QChar::DirNSM:
            case QChar::DirBN:
                break;
            default:
                return std::nullopt;
        }
    }
    return std::nullopt;
}

// Whether a text starts with a sign rather than a letter or digit.
bool startsWithSign(const QString& text) {
    if (text.isEmpty()) return false;
    switch (text[0].direction()) {
        case QChar::DirON:
        case QChar::DirET:
        case QChar::DirES:
        case QChar::DirCS:
        case QChar::DirWS:
            return true;
        default:
            return false;
    }
}

// Whether the first letter or digit of a text is a left-to-right letter.
bool startsLeftToRight(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar::Direction direction = QChar::direction(codePointAt(text, i));
        if (givesDirection(direction) || direction == QChar::DirEN || direction == QChar::DirAN)
            return direction == QChar::DirL;
    }
    return false;
}

// The direction a mark gives the digits and signs after it.
QChar::Direction letterOf(char16_t mark) {
    return mark == kRightToLeftMark ? QChar::DirR : QChar::DirL;
}

// Whether the start of a cell's text (its digits and signs before its first
// letter, if it has `letters`) reads otherwise after a letter of direction
// `last` than at the start of a row in the table's direction, as it would
// alone. After the table's direction it reads as alone. After an
// Arabic letter its European digits read as Arabic ones; after a letter
// against the table's direction they read in that direction, so the signs
// around and between them stand as they would in a text of that direction
// ("10 - 20" in an Arabic table after "iPhone"), and only a number alone
// reads the same. Before a letter of the cell, the spaces after its number
// read in the table's direction either way ("50 خصم").
bool startsOtherwiseAfter(const QString& text, bool letters, QChar::Direction last, bool rightToLeft) {
    if (last == (rightToLeft ? QChar::DirR : QChar::DirL)) return false;
    QStringView start = beforeFirstLetter(text);
    if (start.isEmpty()) return false;
    if (last == QChar::DirAL && readsOtherwiseAfterArabic(start)) return true;
    if (rightToLeft && last != QChar::DirL) return false;
    if (letters) {
        while (!start.isEmpty() && start.back().direction() == QChar::DirWS) start.chop(1);
    }
    return !readsTheSameEitherWay(start);
}

// A stretch of a cell's text that a row cut into lines shows on one line:
// [start, end), and whether the character before it (a space) parts it
// from the stretch before, or nothing does (two letters).
struct CellLine {
    qsizetype start = 0;
    qsizetype end = 0;
    bool afterSpace = false;
    double width = 0;
};

// A cell's text in stretches of at most Builder::tableRowPiece characters,
// cut at the last space each may end at, or between two letters where there
// is none.
std::vector<CellLine> cellLines(const AttributedString& cell, const Context& context) {
    std::vector<CellLine> lines;
    const QString& text = cell.text();
    // Made only for a stretch without a space: it reads the whole cell
    // through at once (some 40 ms for a megabyte).
    std::optional<QTextBoundaryFinder> letters;
    qsizetype start = 0;
    bool afterSpace = false;
    while (true) {
        qsizetype end = text.size();
        qsizetype next = end;
        bool space = false;
        if (end - start > Builder::tableRowPiece) {
            const qsizetype last = text.lastIndexOf(u' ', start + Builder::tableRowPiece);
            if (last > start) {
                end = last;
                next = last + 1;
                space = true;
            } else {
                if (!letters) letters.emplace(QTextBoundaryFinder::Grapheme, text);
                letters->setPosition(start + Builder::tableRowPiece);
                end = letters->isAtBoundary() ? letters->position() : letters->toPreviousBoundary();
                if (end <= start) end = start + Builder::tableRowPiece;
                next = end;
            }
        }
        lines.push_back({start, end, afterSpace, widthOf(cell.mid(start, end - start), context)});
        if (end == text.size()) return lines;
        start = next;
        afterSpace = space;
    }
}

// How much wider the cell is set in its row, after the letter `carrier`,
// than its runs measured alone (see CarriedScript).
double carriedExtra(const AttributedString& cell, char32_t carrier, Context& context) {
    double extra = 0;
    const std::vector<AttributedString::Run>& runs = cell.runs();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const AttributedString::Run& run = runs[i];
        if (run.format.objectType() == platform::FlexibleImageAttachment::objectType) continue;
        const QStringView piece = QStringView(cell.text()).mid(run.start, run.length);
        if (CarriedScript::takesOtherScript(piece, carrier))
            extra += context.carriedScript.extraWidth(piece, run.format.font(), carrier);
        if (i + 1 < runs.size()) carrier = CarriedScript::after(piece, carrier);
    }
    return extra;
}

// Each row one paragraph, its cells parted by tabs that stop where the
// widest cell of the columns before ends, so every value stands under its
// own header. A row never wraps: a table wider than the view keeps its
// columns and the view scrolls sideways. A picture that arrives later wider
// than its placeholder pushes the rest of its row on to the next stop.
//
// Every row is laid out in the table's direction (its first column on the
// right when the table reads from right to left), never in the one its own
// first letter would give it; a cell's right-to-left words still read from
// right to left. A tab parts the text on either side for the bidirectional
// algorithm, so no cell's words run into the next cell's.
//
// Inside its column each cell reads in its own direction, that of its first
// letter that has one (a cell without one reads in the table's): a cell
// against the table's direction gets the marks of its own (see CellMarks),
// so that an English cell of a right-to-left table keeps its "!" at its end
// and an Arabic cell of a left-to-right one reads its phrases from right to
// left around an English name. Numbers and signs take their order from the
// letters before them, across tabs: a cell that starts with them starts
// with a mark of the table's direction where the row's letters before it
// would order them otherwise than alone (see startsOtherwiseAfter): "10 - 20"
// after "iPhone" in an Arabic table, "2024-03-15" and "50%" after an Arabic
// word, which would read "15-03-2024" and "%50". In a left-to-right table
// the signs between Arabic digits and the right-to-left text of the next
// cell ("٥٠٪" before an Arabic word) take that text's side too: a mark of the
// table's direction ends such a cell. The marks are there for the layout
// alone: copy and find leave them out.
//
// Qt measures each tab by walking the rest of its paragraph, so a row's
// layout, painting and hit tests cost the square of its columns (a row of
// 4,000 took seconds, one of 20,000 minutes). A row of a table wider than
// Builder::tabbedColumnsLimit therefore parts its cells by spaces, each
// widened by letter spacing to end exactly where its tab would stop: set in
// the same 1/64 pixel steps as Qt's own positions, so the columns line up as
// with tabs, at a cost that grows with the cells. A space does not part the
// text as a tab does: a row holding letters against the table's direction
// gets a mark of the table's direction after each space, which only the
// layout sees (copy and find leave it out).
//
// Even so, Qt lays out, paints and hit-tests a line as a whole, in a time
// that grows with its length: a row longer than Builder::longestTableRow
// (a megabyte of pasted log in one cell) goes on in lines below it, each
// one indented to the start of the column it begins in, so that every cell
// still stands in its column and only the lines near the view cost time.
void table(const MarkdownBlock::Table& block, Context& context, DocumentWriter& writer) {
    const double size = context.metrics.smallSize;
    const bool rightToLeft = block.isRightToLeft();
    std::vector<std::vector<AttributedString>> rows(block.rows.size());
    // The width of each cell's last line (its only one unless its row is
    // cut into lines), and the lines of a cell that its row cuts.
    std::vector<std::vector<double>> cellWidths(block.rows.size());
    std::vector<std::vector<std::vector<CellLine>>> cellCuts(block.rows.size());
    std::vector<bool> cutRows(block.rows.size(), false);
    // Whether a row holds letters against the table's direction.
    std::vector<bool> against(block.rows.size(), false);
    // The marks of each cell's own direction, or the mark of the table's
    // that a cell of numbers and signs starts with.
    std::vector<std::vector<CellMarks>> marks(block.rows.size());
    const char16_t tableMark = rightToLeft ? kRightToLeftMark : kLeftToRightMark;
    const QChar::Direction tableLetter = letterOf(tableMark);
    std::size_t columns = 0;
    for (const auto& cells : block.rows) columns = std::max(columns, cells.size());
    const bool tabbed = columns <= Builder::tabbedColumnsLimit;
    std::vector<double> widths;
    // The letter whose script the characters without one take at each
    // cell's start in its row, and after its last: the last letter of the
    // cells before, else the row's first (see CarriedScript).
    std::vector<std::vector<char32_t>> carriers(block.rows.size());
    for (std::size_t r = 0; r < block.rows.size(); ++r) {
        const int weight = r == 0 ? QFont::DemiBold : QFont::Normal;
        const auto& cells = block.rows[r];
        if (widths.size() < cells.size()) widths.resize(cells.size(), 0.0);
        qsizetype length = rightToLeft ? 2 : 0;
        rows[r].reserve(cells.size());
        marks[r].reserve(cells.size());
        for (std::size_t c = 0; c < cells.size(); ++c) {
            rows[r].push_back(inlineTextWithImages(cells[c], context, size, weight, Builder::tableImageDecodeLimit,
                                                   context.metrics.tableImageHeightLimit));
            length += rows[r].back().length() + (c > 0 ? 1 : 0);
            if (!tabbed) against[r] = against[r] || hasLettersOf(rows[r].back().text(), !rightToLeft);
        }
        // The direction of the row's last letter so far outside the cells set
        // apart, or of the mark after it: what the digits and signs that
        // start the next cell take their order from.
        QChar::Direction last = tableLetter;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const QString& shown = rows[r][c].text();
            // A mark of the table's direction parts such a row's spaced cells.
            if (c > 0 && !tabbed && against[r]) last = tableLetter;
            const auto own = MarkdownBlock::Table::directionOf(platform::utf16View(shown));
            CellMarks cell;
            if (own && *own != rightToLeft) cell = marksForDirection(shown, *own);
            if (!cell.lead && startsOtherwiseAfter(shown, own.has_value(), last, rightToLeft)) cell.lead = tableMark;
            // Signs between Arabic digits at a cell's end and right-to-left
            // text at the next one's read, each cell alone, in a
            // left-to-right table's direction.
            if (!rightToLeft && !cell.trail && !cell.isolates() && c + 1 < cells.size()) {
                const QString& next = rows[r][c + 1].text();
                const auto digits = endsInArabicDigits(shown);
                if (digits && (*digits || startsWithSign(next)) && !startsLeftToRight(next)) cell.trail = tableMark;
            }
            if (!cell.isolates()) {
                if (cell.trail) {
                    last = letterOf(cell.trail);
                } else if (own) {
                    last = lastStrong(shown).value_or(last);
                } else if (cell.lead) {
                    last = letterOf(cell.lead);
                }
            }
            marks[r].push_back(cell);
            length += (cell.lead ? 1 : 0) + (cell.trail ? 1 : 0);
        }
        if (against[r] && cells.size() > 1) length += qsizetype(cells.size()) - 1;
        char32_t carrier = 0;
        for (const AttributedString& cell : rows[r]) {
            if ((carrier = CarriedScript::first(cell.text()))) break;
        }
        carriers[r].reserve(cells.size() + 1);
        for (const AttributedString& cell : rows[r]) {
            carriers[r].push_back(carrier);
            carrier = CarriedScript::after(cell.text(), carrier);
        }
        carriers[r].push_back(carrier);
        cutRows[r] = length > Builder::longestTableRow;
        cellCuts[r].resize(cells.size());
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const AttributedString& cell = rows[r][c];
            if (cutRows[r] && cell.length() > Builder::tableRowPiece) {
                cellCuts[r][c] = cellLines(cell, context);
                // Its first line goes on from the cells before it; the others
                // are paragraphs of their own, set as measured.
                CellLine& first = cellCuts[r][c].front();
                first.width += carriedExtra(cell.mid(first.start, first.end - first.start), carriers[r][c], context);
                // Each line it goes on in is a paragraph of its own, whose
                // ends the marks of the cell's ends do not reach: a cell with
                // marks of its own direction (not the table's) is set apart
                // line by line.
                CellMarks& own = marks[r][c];
                const char16_t ownMark = own.lead != tableMark && own.lead ? own.lead
                                         : own.trail != tableMark          ? own.trail
                                                                           : 0;
                if (ownMark && !own.isolates()) {
                    own = {ownMark == kRightToLeftMark ? kRightToLeftIsolate : kLeftToRightIsolate,
                           kPopDirectionalIsolate};
                }
                for (const CellLine& line : cellCuts[r][c]) widths[c] = std::max(widths[c], line.width);
                cellWidths[r].push_back(cellCuts[r][c].back().width);
            } else {
                cellWidths[r].push_back(context.cellWidth(cells[c], weight, cell) +
                                        carriedExtra(cell, carriers[r][c], context));
                widths[c] = std::max(widths[c], cellWidths[r].back());
            }
        }
    }
    QTextBlockFormat style = context.blockStyle(context.metrics.bodySpacing);
    std::vector<double> stops;
    double stop = 0;
    for (std::size_t c = 0; c + 1 < widths.size(); ++c) {
        stop += std::ceil(widths[c]) + Builder::tableColumnGap * size;
        stops.push_back(stop);
    }
    style.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // Qt counts a right-to-left paragraph's stops from its right edge and
    // turns each tab's side there: a stop where the text after it starts is
    // a right tab to it.
    const auto side = rightToLeft ? QTextOption::RightTab : QTextOption::LeftTab;
    // Qt places text in steps of 1/64 pixel.
    const auto steps = [](double x) { return std::llround(x * 64); };
    // The stops after `indent` into the row, counted from there.
    const auto tabsFrom = [&](long long indent) {
        QList<QTextOption::Tab> tabs;
        for (const double position : stops) {
            if (steps(position) > indent) tabs << QTextOption::Tab(position - double(indent) / 64, side);
        }
        return tabs;
    };
    if (tabbed) style.setTabPositions(tabsFrom(0));
    style.setNonBreakableLines(true);
    const long long tableWidth = widths.empty() ? 0 : steps(stop + std::ceil(widths.back()));
    // The format of a line of a cut row that starts `indent` into the row:
    // its margin on the table's leading side, and the stops after it.
    const auto lineStyle = [&](long long indent, int cutCharacter) {
        QTextBlockFormat format = style;
        const double at = double(indent) / 64;
        if (rightToLeft) {
            format.setRightMargin(at);
        } else {
            format.setLeftMargin(at);
        }
        if (tabbed) format.setTabPositions(tabsFrom(indent));
        if (cutCharacter != ' ') format.setProperty(platform::ChunkedDocument::cutCharacterKey, cutCharacter);
        return format;
    };
    // The width of a space in the header's weight and in the others', once
    // one is widened.
    std::optional<double> spaces[2];
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const QTextCharFormat separatorFormat =
            context.coloredFont(Context::textLook, size, r == 0 ? QFont::DemiBold : QFont::Normal);
        std::optional<double>& space = spaces[r == 0 ? 0 : 1];
        // The letter whose script the row's characters without one now take.
        char32_t carrier = 0;
        // A spacer per width, shared by the cells that need that width: a
        // blank as wide as it is set after the row's text so far, widened.
        std::map<std::pair<long long, long long>, QTextCharFormat> spacers;
        // The blank's width after a letter of each script.
        std::map<int, long long> blanks;
        const auto spacer = [&](long long room) -> const QTextCharFormat& {
            if (!space) space = QFontMetricsF(separatorFormat.font()).horizontalAdvance(u' ');
            const int script = carrier ? int(QChar::script(carrier)) : int(QChar::Script_Common);
            auto [measured, unknown] = blanks.try_emplace(script, 0);
            if (unknown) {
                measured->second =
                    steps(*space + (CarriedScript::takesOtherScript(u" ", carrier)
                                        ? context.carriedScript.extraWidth(u" ", separatorFormat.font(), carrier)
                                        : 0.0));
            }
            const long long blank = measured->second;
            auto [found, fresh] = spacers.try_emplace(std::pair(room, blank), separatorFormat);
            if (fresh) {
                found->second.setFontLetterSpacingType(QFont::AbsoluteSpacing);
                found->second.setFontLetterSpacing(double(room - blank) / 64);
            }
            return found->second;
        };
        const QTextCharFormat markFormat = context.layoutMark(size, r == 0 ? QFont::DemiBold : QFont::Normal);
        const QStringView mark(&tableMark, 1);
        Paragraph row{AttributedString(), QTextCharFormat(), style, {}};
        AttributedString& text = row.text;
        // The cell's characters [from, from + length) between its marks.
        // Each line of a cut row is a paragraph of its own, so each line of
        // a cut cell has its own isolate; a mark serves the end it is at.
        const auto appendCell = [&](const AttributedString& cell, const CellMarks& marks, qsizetype from,
                                    qsizetype length) {
            const bool isolate = marks.isolates();
            if (marks.lead && (isolate || from == 0)) text.append(QStringView(&marks.lead, 1), markFormat);
            text.appendRange(cell, from, length);
            if (marks.trail && (isolate || from + length == cell.length()))
                text.append(QStringView(&marks.trail, 1), markFormat);
        };
        // Where the text is set, from the row's start; where its line began.
        long long x = 0;
        qsizetype lineStart = 0;
        // A line wider than the view starts at its left edge, so the lines of
        // a right-to-left table line up there only when they all reach the
        // table's far side: a shorter one ends in room to it (the mark after
        // it keeps that room from being a line's trailing space).
        const auto endLine = [&] {
            if (!rightToLeft || x >= tableWidth) return;
            QTextCharFormat filler = spacer(tableWidth - x);
            filler.setProperty(platform::ChunkedDocument::layoutOnlyKey, true);
            text.append(u" ", filler);
            text.append(mark, markFormat);
        };
        // The character just written becomes the break before a line that
        // starts `indent` into the row.
        const auto cut = [&](long long indent, int cutCharacter) {
            row.cuts.push_back({text.length() - 1, lineStyle(indent, cutCharacter)});
            lineStart = text.length();
            x = indent;
        };
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const AttributedString& cell = rows[r][c];
            const CellMarks& cellMarks = marks[r][c];
            const std::vector<CellLine>& lines = cellCuts[r][c];
            const long long column = c == 0 ? 0 : steps(stops[c - 1]);
            carrier = carriers[r][c];
            if (c > 0) {
                // A cell that would make its line too long starts a line of
                // its own; a cell cut into lines goes on with its first.
                if (cutRows[r] && lines.empty() && text.length() > lineStart &&
                    text.length() - lineStart + cell.length() + (cellMarks.lead ? 1 : 0) + (cellMarks.trail ? 1 : 0) >=
                        Builder::tableRowPiece) {
                    endLine();
                    text.append(tabbed ? u"\t" : u" ", separatorFormat);
                    cut(column, tabbed ? '\t' : ' ');
                } else if (tabbed) {
                    text.append(u"\t", separatorFormat);
                    x = std::max(x, column);
                } else {
                    // To the column's start, or no room at all when the cells
                    // before came out wider than measured.
                    const long long room = std::max(column - x, 0LL);
                    text.append(u" ", spacer(room));
                    if (against[r]) text.append(mark, markFormat);
                    x += room;
                }
            }
            if (lines.empty()) {
                appendCell(cell, cellMarks, 0, cell.length());
                x += steps(cellWidths[r][c]);
                carrier = carriers[r][c + 1];
                continue;
            }
            for (std::size_t k = 0; k < lines.size(); ++k) {
                if (k > 0) {
                    endLine();
                    if (lines[k].afterSpace) {
                        text.appendRange(cell, lines[k].start - 1, 1);
                        cut(column, ' ');
                    } else {
                        // A character of no meaning the break takes the place
                        // of, standing for nothing.
                        text.append(u"\u200B", markFormat);
                        cut(column, 0);
                    }
                }
                appendCell(cell, cellMarks, lines[k].start, lines[k].end - lines[k].start);
                x = (k > 0 ? column : x) + steps(lines[k].width);
                const QStringView shown = QStringView(cell.text()).mid(lines[k].start, lines[k].end - lines[k].start);
                carrier = CarriedScript::after(shown, k > 0 ? CarriedScript::first(shown) : carrier);
            }
        }
        endLine();
        writer.write(row);
    }
}

// A diagram or formula still to come: its placeholder on a line of its own.
Builder::Attachment placeholderBlock(const QString& label, const QString& tooltip, Context& context,
                                     DocumentWriter& writer) {
    const double size = context.metrics.fontSize;
    auto attachment = context.makeAttachment(context.placeholder(label, size), std::nullopt);
    writeInline(writer, context.attachmentString(attachment, tooltip, size),
                context.blockStyle(context.metrics.bodySpacing));
    return attachment;
}

QColor codeForeground(const QColor& background, MarkdownTheme theme) {
    if (!background.isValid()) return platform::SystemColors::labelColor(isDark(theme));
    const QColor rgb = background.toRgb();
    const double luminance = 0.299 * rgb.redF() + 0.587 * rgb.greenF() + 0.114 * rgb.blueF();
    return luminance < 0.45 ? QColor(Qt::white) : QColor::fromRgbF(0.12f, 0.12f, 0.12f, 1.0f);
}

void codeBlock(const MarkdownBlock::CodeBlock& block, Context& context, DocumentWriter& writer) {
    const double spacing = context.metrics.bodySpacing;
    auto& highlighter = CodeSyntaxHighlighter::shared();
    const QColor& background = context.codeBackground;
    std::optional<QString> language;
    if (block.lang && !block.lang->empty()) language = qs(*block.lang);
    if (!language && !context.environment.detectLanguages) language = QStringLiteral("plaintext");
    const QString code = qs(block.code);

    AttributedString codeText;
    bool deferred = false;
    std::optional<AttributedString> highlighted;
    if (context.environment.deferHighlighting) {
        highlighted = highlighter.cachedHighlight(code, language, context.codeTheme);
        deferred = !highlighted && !code.isEmpty();
    } else {
        highlighted = highlighter.highlight(code, language, context.codeTheme);
    }
    if (highlighted) {
        // Every run already carries the band.
        codeText = Builder::codeBlockText(*highlighted, background, context.slantedFaces(), context.scriptFamilies(),
                                          context.colourEmoji());
    } else {
        // Plain code on the band, the same look for every block.
        const QTextFormat& plain = context.look(Context::plainCodeLook, context.metrics.smallSize, 0, [&] {
            QTextCharFormat format = monospacedFormat(context.environment, context.metrics.smallSize);
            format.setForeground(codeForeground(background, context.theme));
            format.setProperty(Builder::codeBlockBackgroundKey, background);
            return format;
        });
        codeText = AttributedString(code, plain.toCharFormat());
        context.scriptFamilies().drawWordsWhole(codeText);
        context.colourEmoji().drawInColour(codeText);
    }

    if (codeText.isEmpty()) {
        writer.write(Paragraph{{}, QTextCharFormat(), context.blockStyle(spacing)});
        return;
    }

    // Line spacing and paragraph spacing E on every line; the spacer lines
    // are as high as the spacer height plus that spacing. Each line reads
    // from left to right, as written, at the block's left, whatever its
    // first letter, as in both exports: a line of its own would take its
    // direction from its text (an Arabic comment stood at the right).
    const QTextBlockFormat lineStyle = context
                                           .look(Context::codeLineLook, spacing, 0,
                                                 [&] {
                                                     QTextBlockFormat format = folivo::blockStyle(spacing);
                                                     format.setLayoutDirection(Qt::LeftToRight);
                                                     return format;
                                                 })
                                           .toBlockFormat();
    const QTextBlockFormat spacerStyle =
        context
            .look(Context::spacerLook, spacing, 0,
                  [&] {
                      QTextBlockFormat format;
                      format.setLineHeight(platform::units::length(context.metrics.codeSpacerHeight + spacing),
                                           QTextBlockFormat::FixedHeight);
                      format.setBottomMargin(platform::units::length(spacing));
                      return format;
                  })
            .toBlockFormat();
    const QTextCharFormat spacerFormat = codeText.formatAt(0);

    const qsizetype start = writer.position();
    writer.write(Paragraph{AttributedString(QString(kNoBreakSpace), spacerFormat), spacerFormat, spacerStyle});
    if (deferred) context.result.pendingCode.push_back({writer.position(), code, language});
    for (Paragraph& line : paragraphsOf(codeText, lineStyle)) {
        if (line.text.isEmpty()) line.newlineFormat = spacerFormat;
        writer.write(line);
    }
    const qsizetype end = writer.position() + 1;  // through the closing spacer's no-break space
    writer.write(Paragraph{AttributedString(QString(kNoBreakSpace), spacerFormat), QTextCharFormat(), spacerStyle});
    context.result.codeBlockBands.push_back({start, end, background});
}

void writeBlock(const MarkdownBlock& block, Context& context, DocumentWriter& writer) {
    const auto& m = context.metrics;
    std::visit(base::Overloaded{
                   [&](const MarkdownBlock::Heading& b) { heading(b, block.lineNumber, context, writer); },
                   [&](const MarkdownBlock::Paragraph& b) { paragraphLine(b.text, context, writer); },
                   [&](const MarkdownBlock::RawLine& b) { paragraphLine(b.text, context, writer); },
                   [&](const MarkdownBlock::ListItem& b) { listItem(b.text, context, writer); },
                   [&](const MarkdownBlock::Table& b) { table(b, context, writer); },
                   [&](const MarkdownBlock::CodeBlock& b) {
                       const QString language = b.lang ? qs(*b.lang).toLower() : QString();
                       if (language == u"mermaid") {
                           auto attachment = placeholderBlock(QStringLiteral("Mermaid\u2026"),
                                                              QStringLiteral("Mermaid diagram"), context, writer);
                           context.result.pendingMermaid.push_back({b.code, context.theme, attachment,
                                                                    context.metrics.fontSize,
                                                                    context.environment.systemFontFamily});
                       } else if (language == u"math" || language == u"latex" || language == u"tex") {
                           auto attachment = placeholderBlock(QStringLiteral("TeX\u2026"),
                                                              QStringLiteral("Math formula"), context, writer);
                           context.result.pendingMath.push_back({qs(b.code), attachment, context.metrics.fontSize,
                                                                 context.environment.systemFontFamily});
                       } else {
                           codeBlock(b, context, writer);
                       }
                   },
                   [&](const MarkdownBlock::Image& b) {
                       writeInline(writer,
                                   imagePiece(qs(b.alt), qs(b.url), context, m.fontSize, Builder::localImageDecodeLimit,
                                              std::nullopt),
                                   context.blockStyle(m.bodySpacing));
                   },
                   [&](const MarkdownBlock::Link& b) {
                       QTextCharFormat format = context.systemFont(m.fontSize);
                       format.setForeground(context.environment.accentColor);
                       format.setFontUnderline(true);
                       if (const auto url = Builder::linkLineURL(qs(b.url), context.baseURL)) {
                           format.setAnchor(true);
                           format.setAnchorHref(hrefOf(*url));
                       }
                       AttributedString text(qs(b.text), format);
                       context.scriptFamilies().drawWordsWhole(text);
                       context.colourEmoji().drawInColour(text);
                       writeInline(writer, std::move(text), context.blockStyle(m.bodySpacing));
                   },
                   [&](const MarkdownBlock::Video& b) {
                       writeInline(writer,
                                   AttributedString(QStringLiteral("[Video: ") + qs(b.src) + QLatin1Char(']'),
                                                    context.coloredFont(Context::secondaryLook, m.fontSize)),
                                   context.blockStyle(m.bodySpacing));
                   },
                   [&](const MarkdownBlock::HorizontalRule&) {
                       const QTextCharFormat format = context.coloredFont(Context::secondaryLook, m.ruleSize);
                       writer.write(Paragraph{AttributedString(QString(28, QChar(0x2500)), format), format,
                                              context.blockStyle(m.bodySpacing)});
                   },
                   [&](const MarkdownBlock::Empty&) {
                       writer.write(Paragraph{{}, context.systemFont(12), context.blockStyle(m.emptyLineSpacing)});
                   },
               },
               block.value);
}

}  // namespace

Builder::Environment Builder::Environment::current() {
    Environment environment;
    environment.systemFontFamily = QGuiApplication::font().family();
    environment.monospacedFontFamily = platform::monospacedFontFamily();
    environment.accentColor = platform::SystemColors::controlAccentColor();
    return environment;
}

Builder::Metrics Builder::metrics(double fontSize, double lineHeight) {
    Metrics m;
    m.fontSize = fontSize;
    m.lineHeight = lineHeight;
    m.bodySpacing = (lineHeight - 1) * fontSize;
    m.emptyLineSpacing = std::max(m.bodySpacing, 10.0);
    m.headingSpacing = m.bodySpacing + 6;
    m.ruleSize = 0.85 * fontSize;
    m.smallSize = 0.9 * fontSize;
    m.codeSpacerHeight = std::max(0.4 * fontSize, 6.0);
    m.tableImageHeightLimit = std::max(64.0, 6 * fontSize);
    return m;
}

Builder::BuildResult Builder::build(std::string_view markdown, MarkdownTheme theme, const QString& codeTheme,
                                    const std::optional<QUrl>& baseURL, double fontSize, double lineHeight,
                                    ImageLoadingPolicy imageLoadingPolicy) {
    return build(markdown, theme, codeTheme, baseURL, fontSize, lineHeight, imageLoadingPolicy, Environment::current());
}

namespace {

// A piece of the text built on its own: a run of Markdown blocks, with
// positions counted from the piece's start.
struct Piece {
    Builder::BuildResult result;
    std::vector<platform::ChunkedDocument::Text> chunks;
    std::vector<platform::ChunkedDocument::HeightHint> hints;
    std::unordered_map<std::int64_t, Builder::Attachment> attachments;
    qsizetype length = 0;
};

struct BuildInputs {
    MarkdownTheme theme;
    QString codeTheme;
    std::optional<QUrl> baseURL;
    double fontSize;
    double lineHeight;
    ImageLoadingPolicy imageLoadingPolicy;
    QColor codeBackground;
    PlaceholderCache& placeholders;
};

// The local pictures of the blocks, at their bounds, in the order the build
// comes to them.
std::vector<ImageDecodeUtilities::PictureHeaderReader::Wanted> localPictures(const std::vector<MarkdownBlock>& blocks,
                                                                             std::size_t from, std::size_t to,
                                                                             const BuildInputs& inputs) {
    std::vector<ImageDecodeUtilities::PictureHeaderReader::Wanted> wanted;
    if (inputs.imageLoadingPolicy == ImageLoadingPolicy::never) return wanted;
    const auto add = [&](const std::string& target, double bound) {
        if (auto path = localPicturePath(qs(target), inputs.baseURL)) wanted.push_back({std::move(*path), bound});
    };
    const auto addInline = [&](const std::string& text, double bound) {
        if (text.find("![") == std::string::npos) return;
        for (const InlineImages::Piece& piece : InlineImages::split(text)) {
            if (const auto* image = std::get_if<InlineImages::Image>(&piece)) add(image->url, bound);
        }
    };
    for (std::size_t i = from; i < to; ++i) {
        std::visit(base::Overloaded{
                       [&](const MarkdownBlock::Paragraph& b) { addInline(b.text, Builder::localImageDecodeLimit); },
                       [&](const MarkdownBlock::RawLine& b) { addInline(b.text, Builder::localImageDecodeLimit); },
                       [&](const MarkdownBlock::ListItem& b) { addInline(b.text, Builder::localImageDecodeLimit); },
                       [&](const MarkdownBlock::Table& b) {
                           for (const auto& row : b.rows) {
                               for (const std::string& cell : row) addInline(cell, Builder::tableImageDecodeLimit);
                           }
                       },
                       [&](const MarkdownBlock::Image& b) { add(b.url, Builder::localImageDecodeLimit); },
                       [](const auto&) {},
                   },
                   blocks[i].value);
    }
    return wanted;
}

Piece buildPiece(const std::vector<MarkdownBlock>& blocks, std::size_t from, std::size_t to, bool endOfText,
                 const BuildInputs& inputs, const Builder::Environment& environment) {
    Piece piece;
    // Read ahead on a thread of their own while the blocks before them are
    // written.
    std::optional<ImageDecodeUtilities::PictureHeaderReader> headers;
    if (auto wanted = localPictures(blocks, from, to, inputs); !wanted.empty()) {
        headers.emplace(std::move(wanted), Builder::buildDecodePixels);
    }
    Context context{inputs.theme,
                    inputs.codeTheme,
                    inputs.baseURL,
                    inputs.imageLoadingPolicy,
                    Builder::metrics(inputs.fontSize, inputs.lineHeight),
                    environment,
                    piece.result,
                    inputs.codeBackground,
                    {},
                    {},
                    {},
                    inputs.placeholders,
                    {},
                    headers ? &*headers : nullptr};
    DocumentWriter writer(environment, context.attachments);
    for (std::size_t i = from; i < to; ++i) {
        if (environment.isCancelled && environment.isCancelled()) {
            piece.result.cancelled = true;
            break;
        }
        piece.result.blockPositions.emplace_back(writer.position(), blocks[i].lineNumber);
        writeBlock(blocks[i], context, writer);
        writer.endBlock();
    }
    writer.finish(endOfText);
    piece.length = writer.position();
    piece.chunks = writer.takeChunks();
    piece.hints = writer.takeHints();
    piece.attachments = std::move(context.attachments);
    return piece;
}

// Threads that build pieces of one long text side by side, the building
// thread included.
std::size_t pieceThreads() {
    return std::size_t(std::clamp(QThread::idealThreadCount(), 2, 8));
}

// A run of whole lines of the Markdown, parsed and built on its own.
struct PieceBounds {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::int64_t firstLine = 0;
};

// Cuts the text into pieces of about `pieceBytes`, each starting at an empty
// line outside fenced code. There every block has ended (a table or code
// block never goes on past an empty line outside code), so the pieces parse
// into the very blocks the whole text parses into; a piece ends before the
// line break in front of the next one, so no line is counted twice.
std::vector<PieceBounds> splitIntoPieces(std::string_view text, std::size_t pieceBytes) {
    std::vector<PieceBounds> pieces{{0, text.size(), 0}};
    markdown::Lines lines(text);
    markdown::FenceTracker fences;
    std::string_view line;
    std::size_t index = 0;
    std::size_t previousEnd = 0;
    while (lines.next(line, index)) {
        const std::size_t begin = std::size_t(line.data() - text.data());
        const bool code = fences.isCode(line);
        if (!code && index > 0 && markdown::trimmed(line).empty() && begin - pieces.back().begin >= pieceBytes &&
            text.size() - begin >= pieceBytes / 2) {
            pieces.back().end = previousEnd;
            pieces.push_back({begin, text.size(), std::int64_t(index)});
        }
        previousEnd = begin + line.size();
    }
    return pieces;
}

Piece buildPieceOfText(std::string_view text, const PieceBounds& bounds, bool endOfText, const BuildInputs& inputs,
                       const Builder::Environment& environment) {
    std::vector<MarkdownBlock> blocks =
        MarkdownBlockParser::parse(text.substr(bounds.begin, bounds.end - bounds.begin));
    for (MarkdownBlock& block : blocks) block.lineNumber += bounds.firstLine;
    return buildPiece(blocks, 0, blocks.size(), endOfText, inputs, environment);
}

// Appends a piece's positions, shifted to where it lands in the whole text.
void appendPiece(Builder::BuildResult& whole, Piece& piece, qsizetype offset,
                 std::vector<Builder::Attachment>& pictures) {
    Builder::BuildResult& part = piece.result;
    for (auto& [line, range] : part.headingRangesByLine) {
        whole.headingRangesByLine[line] = {range.location + offset, range.length};
    }
    for (auto& [position, line] : part.blockPositions) whole.blockPositions.emplace_back(position + offset, line);
    for (auto& band : part.codeBlockBands)
        whole.codeBlockBands.push_back({band.start + offset, band.end + offset, band.color});
    for (auto& code : part.pendingCode) {
        code.position += offset;
        whole.pendingCode.push_back(std::move(code));
    }
    // In the order the piece made them (one thread makes a piece's
    // pictures), not the order a hash table holds them; pieces in text order.
    const std::size_t first = pictures.size();
    for (auto& [identity, attachment] : piece.attachments) {
        attachment->shiftPositions(offset);
        pictures.push_back(attachment);
    }
    std::sort(pictures.begin() + std::ptrdiff_t(first), pictures.end(),
              [](const Builder::Attachment& a, const Builder::Attachment& b) { return a->identity() < b->identity(); });
    std::move(part.pendingRemoteImages.begin(), part.pendingRemoteImages.end(),
              std::back_inserter(whole.pendingRemoteImages));
    std::move(part.pendingLocalImages.begin(), part.pendingLocalImages.end(),
              std::back_inserter(whole.pendingLocalImages));
    std::move(part.pendingMermaid.begin(), part.pendingMermaid.end(), std::back_inserter(whole.pendingMermaid));
    std::move(part.pendingMath.begin(), part.pendingMath.end(), std::back_inserter(whole.pendingMath));
    std::move(part.unansweredPictures.begin(), part.unansweredPictures.end(),
              std::back_inserter(whole.unansweredPictures));
}

}  // namespace

Builder::BuildResult Builder::build(std::string_view markdown, MarkdownTheme theme, const QString& codeTheme,
                                    const std::optional<QUrl>& baseURL, double fontSize, double lineHeight,
                                    ImageLoadingPolicy imageLoadingPolicy, const Environment& environment) {
    BuildResult result;
    PlaceholderCache placeholders;
    const BuildInputs inputs{
        theme,
        codeTheme,
        baseURL,
        fontSize,
        lineHeight,
        imageLoadingPolicy,
        CodeSyntaxHighlighter::shared().themeBackgroundColor(codeTheme).value_or(codeBlockFallbackBackground(theme)),
        placeholders};

    // One piece, or, when the text is long and highlighting waits for later
    // (each thread would need a highlighter), pieces built a few at once.
    const std::size_t pieceBytes = std::max({environment.pieceBytes, markdown.size() / maxPieces, std::size_t(1)});
    const std::vector<PieceBounds> bounds = environment.deferHighlighting && markdown.size() >= 2 * pieceBytes
                                                ? splitIntoPieces(markdown, pieceBytes)
                                                : std::vector<PieceBounds>{{0, markdown.size(), 0}};
    std::vector<Piece> pieces(bounds.size());
    if (bounds.size() == 1) {
        pieces[0] = buildPieceOfText(markdown, bounds[0], true, inputs, environment);
    } else {
        // Each thread takes the next piece not taken.
        std::atomic<std::size_t> next{0};
        const QThread* here = QThread::currentThread();
        const auto work = [&] {
            const bool elsewhere = QThread::currentThread() != here;
            if (elsewhere) platform::lowerCurrentThreadPriority();
            for (std::size_t k = next++; k < bounds.size(); k = next++) {
                pieces[k] = buildPieceOfText(markdown, bounds[k], k + 1 == bounds.size(), inputs, environment);
            }
        };
        std::vector<std::future<void>> helpers;
        for (std::size_t t = 1; t < std::min(pieceThreads(), bounds.size()); ++t) {
            helpers.push_back(std::async(std::launch::async, work));
        }
        work();
        for (auto& helper : helpers) helper.get();
    }

    std::vector<platform::ChunkedDocument::Text> chunks;
    std::vector<platform::ChunkedDocument::HeightHint> hints;
    // The lists a window holds as long as it shows the text, made to measure.
    std::size_t blockCount = 0;
    std::size_t chunkCount = 0;
    for (const Piece& piece : pieces) {
        blockCount += piece.result.blockPositions.size();
        chunkCount += piece.chunks.size();
    }
    result.blockPositions.reserve(blockCount);
    chunks.reserve(chunkCount);
    hints.reserve(chunkCount);
    qsizetype offset = 0;
    std::vector<Builder::Attachment> pictures;
    for (Piece& piece : pieces) {
        if (piece.result.cancelled) result.cancelled = true;
        appendPiece(result, piece, offset, pictures);
        offset += piece.length;
        std::move(piece.chunks.begin(), piece.chunks.end(), std::back_inserter(chunks));
        std::move(piece.hints.begin(), piece.hints.end(), std::back_inserter(hints));
    }
    if (result.cancelled) {
        result.blockPositions.clear();
        result.pendingRemoteImages.clear();
        result.pendingLocalImages.clear();
        result.pendingMermaid.clear();
        result.pendingMath.clear();
        result.pendingCode.clear();
        result.unansweredPictures.clear();
        return result;
    }
    // The chunks stack without seams: only the text's first and last edge
    // keep the document margin.
    const double margin = QTextDocument().documentMargin();
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        chunks[i].frame.setTopMargin(i == 0 ? margin : 0);
        chunks[i].frame.setBottomMargin(i + 1 == chunks.size() ? margin : 0);
    }
    result.attributedString =
        std::make_unique<platform::ChunkedDocument>(std::move(chunks), std::move(hints), result.codeBlockBands);
    result.attributedString->keepPictures(std::move(pictures));
    return result;
}

namespace {

// A target with a scheme of its own ("mailto:", "tel:", "file:") is an
// address, not a file name in the document's folder. One letter before the
// colon is a drive, not a scheme.
std::optional<QUrl> addressWithScheme(const QString& trimmed) {
    const QUrl written(trimmed, QUrl::StrictMode);
    if (written.isValid() && written.scheme().size() > 1) return written;
    return std::nullopt;
}

}  // namespace

std::optional<QUrl> Builder::linkURL(const QString& target, const std::optional<QUrl>& baseURL) {
    const QString trimmed = trimBlanks(target);
    if (trimmed.startsWith(u'#')) return anchorURL(trimmed);
    if (URLResolver::isRemote(trimmed)) return urlAsWritten(trimmed);
    if (auto address = addressWithScheme(trimmed)) return address;
    if (baseURL) {
        if (auto resolved = URLResolver::resolve(trimmed, baseURL)) return resolved;
    }
    return urlAsWritten(trimmed);
}

std::optional<QUrl> Builder::linkLineURL(const QString& target, const std::optional<QUrl>& baseURL) {
    const QString trimmed = trimBlanks(target);
    if (trimmed.startsWith(u'#')) return anchorURL(trimmed);
    if (!URLResolver::isRemote(trimmed)) {
        if (auto address = addressWithScheme(trimmed)) return address;
    }
    if (auto resolved = URLResolver::resolve(target, baseURL)) return resolved;
    return urlAsWritten(target);
}

platform::AttributedString Builder::codeBlockText(const platform::AttributedString& highlighted,
                                                  const QColor& background, platform::SlantedFaces& faces,
                                                  platform::ScriptFamilies& families, platform::ColourEmoji& emoji) {
    AttributedString text;
    // A few looks, each of many runs: each is made once, and the runs share
    // it; with whether it is slanted.
    struct Look {
        QTextCharFormat highlighted, shown;
        bool slanted;
    };
    std::vector<Look> looks;
    // The slanted runs with letters beyond ASCII, which their face may lack.
    std::vector<platform::SlantedFaces::Piece> slanted;
    for (const auto& run : highlighted.runs()) {
        auto look =
            std::find_if(looks.begin(), looks.end(), [&](const Look& made) { return made.highlighted == run.format; });
        if (look == looks.end()) {
            // The theme's per-character backgrounds would paint boxes on the band.
            QTextCharFormat format = run.format;
            format.clearBackground();
            format.setProperty(codeBlockBackgroundKey, background);
            const bool italic = platform::SlantedFaces::slanted(format);
            looks.push_back({run.format, std::move(format), italic});
            look = std::prev(looks.end());
        }
        const QStringView characters = QStringView(highlighted.text()).mid(run.start, run.length);
        if (look->slanted && !platform::GlyphCoverage::plainAscii(characters))
            slanted.push_back({text.length(), run.length, look->shown});
        text.append(characters, look->shown);
    }
    // The highlighter sets comments in italics: a comment in Arabic takes
    // the face that draws it, here and wherever highlighting arrives later.
    if (!slanted.empty()) faces.drawEveryLetter(text, slanted);
    families.drawWordsWhole(text);
    emoji.drawInColour(text);
    return text;
}

namespace {

constexpr double kPlaceholderPixelRatio = 2;

QFont placeholderFont(const QString& fontFamily, double size) {
    QFont font(fontFamily.isEmpty() ? QGuiApplication::font().family() : fontFamily);
    platform::units::setFontSize(font, 0.75 * size);
    return font;
}

// A transparent picture of `width` x `height` points at twice that in
// pixels, the placeholders' faint rounded box filled in, handed to `paint`
// in points; null when it cannot be made.
QImage placeholderBox(double width, double height, MarkdownTheme theme,
                      const std::function<void(QPainter&, const QColor& ink)>& paint) {
    const double ratio = kPlaceholderPixelRatio;
    QImage image(QSize(std::max(1, int(std::ceil(width * ratio))), std::max(1, int(std::ceil(height * ratio)))),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    image.fill(Qt::transparent);
    const QColor secondary = Builder::secondaryLabelColor(theme);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(ratio, ratio);
        QColor fill = secondary;
        fill.setAlphaF(0.08f);
        QPainterPath box;
        box.addRoundedRect(QRectF(0, 0, width, height), 6, 6);
        painter.fillPath(box, fill);
        paint(painter, secondary);
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

// A symbol of `symbolSize` centred across `width` with its top at `top`,
// at the placeholders' strength.
void drawPlaceholderSymbol(QPainter& painter, const QString& symbol, const QSizeF& symbolSize, double width, double top,
                           const QColor& ink) {
    painter.setOpacity(0.7);
    platform::SystemSymbols::draw(painter, symbol, QRectF(QPointF((width - symbolSize.width()) / 2, top), symbolSize),
                                  ink);
    painter.setOpacity(1);
}

}  // namespace

namespace {

// The placeholder of an image without its label: the box and the photo
// symbol, the costly part of it, drawn once per build and size.
QImage blankPlaceholder(double size, MarkdownTheme theme) {
    const double width = 8 * size;
    const double height = 5 * size;
    return placeholderBox(width, height, theme, [&](QPainter& painter, const QColor& ink) {
        const QString symbol = QStringLiteral("photo");
        const QSizeF symbolSize = platform::SystemSymbols::size(symbol, 1.6 * size);
        if (!symbolSize.isEmpty()) {
            // Centred in the box, raised by 0.4s to leave room for the label.
            const double y = height - (0.4 * size + (height - symbolSize.height()) / 2) - symbolSize.height();
            drawPlaceholderSymbol(painter, symbol, symbolSize, width, y, ink);
        }
    });
}

// The label written into (a copy of) the blank placeholder of that size.
QImage labelledPlaceholder(QImage image, const QString& label, double size, MarkdownTheme theme,
                           const QString& fontFamily) {
    if (label.isEmpty() || image.isNull()) return image;
    const double ratio = kPlaceholderPixelRatio;
    const double width = 8 * size;
    const double height = 5 * size;
    const QFont font = placeholderFont(fontFamily, size);
    // Drawn in points on the pixels, as the box was.
    image.setDevicePixelRatio(1);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(ratio, ratio);
        painter.setFont(font);
        painter.setPen(Builder::secondaryLabelColor(theme));
        const QFontMetricsF metrics(font, painter.device());
        const QString shown = metrics.elidedText(label, Qt::ElideRight, width - 8);
        const double labelWidth = metrics.horizontalAdvance(shown);
        const double lineHeight = metrics.height();
        const QRectF box(QPointF((width - labelWidth) / 2, height - 0.4 * size - lineHeight),
                         QSizeF(labelWidth + 1, lineHeight));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

}  // namespace

QImage Builder::placeholderImage(const QString& label, double size, MarkdownTheme theme, const QString& fontFamily) {
    return labelledPlaceholder(blankPlaceholder(size, theme), label, size, theme, fontFamily);
}

QImage Builder::messageImage(const QString& title, const QString& detail, double size, MarkdownTheme theme,
                             const QString& fontFamily) {
    const QFont font = placeholderFont(fontFamily, size);
    QFont titleFont = font;
    titleFont.setWeight(QFont::DemiBold);
    // Measured on a picture like the one drawn, whatever the screen's
    // resolution.
    const QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    const QFontMetricsF titleMetrics(titleFont, &probe);
    const QFontMetricsF detailMetrics(font, &probe);
    const double margin = size;
    const int flags = Qt::AlignHCenter | Qt::TextWordWrap;
    const QRectF room(0, 0, 32 * size - 2 * margin, 1e6);
    const QSizeF titleSize = titleMetrics.boundingRect(room, flags, title).size();
    const QSizeF detailSize = detail.isEmpty() ? QSizeF() : detailMetrics.boundingRect(room, flags, detail).size();
    const QString symbol = QStringLiteral("exclamationmark.triangle.fill");
    const QSizeF symbolSize = platform::SystemSymbols::size(symbol, 1.2 * size);
    const double gap = 0.3 * size;
    const double content =
        symbolSize.height() + gap + titleSize.height() + (detail.isEmpty() ? 0 : 0.2 * size + detailSize.height());
    const double width = std::max(8 * size, std::max(titleSize.width(), detailSize.width()) + 2 * margin);
    const double height = std::max(5 * size, content + 1.2 * size);
    return placeholderBox(width, height, theme, [&](QPainter& painter, const QColor& ink) {
        double y = (height - content) / 2;
        if (!symbolSize.isEmpty()) drawPlaceholderSymbol(painter, symbol, symbolSize, width, y, ink);
        y += symbolSize.height() + gap;
        painter.setPen(ink);
        painter.setFont(titleFont);
        const double textWidth = width - 2 * margin;
        painter.drawText(QRectF(margin, y, textWidth, titleSize.height()), flags, title);
        if (detail.isEmpty()) return;
        y += titleSize.height() + 0.2 * size;
        painter.setFont(font);
        painter.drawText(QRectF(margin, y, textWidth, detailSize.height()), flags, detail);
    });
}

const base::Regex& Builder::inlineImagePattern() {
    return InlineImages::imagePattern();
}

QColor Builder::textColor(MarkdownTheme theme) {
    return folivo::textColor(theme);
}

QColor Builder::inlineCodeBackground(MarkdownTheme theme) {
    switch (theme) {
        case MarkdownTheme::githubLight:
        case MarkdownTheme::docc:
            return QColor::fromRgbF(0, 0, 0, 0.08f);
        case MarkdownTheme::githubDark:
        case MarkdownTheme::oled:
            return QColor::fromRgbF(1, 1, 1, 0.12f);
        case MarkdownTheme::sepia:
            return QColor::fromRgbF(0.88f, 0.84f, 0.72f, 0.9f);
    }
    return QColor::fromRgbF(0, 0, 0, 0.08f);
}

QColor Builder::codeBlockFallbackBackground(MarkdownTheme theme) {
    switch (theme) {
        case MarkdownTheme::githubLight:
        case MarkdownTheme::docc:
            return QColor::fromRgbF(0.95f, 0.95f, 0.95f, 1);
        case MarkdownTheme::githubDark:
            return QColor::fromRgbF(0.1f, 0.1f, 0.1f, 1);
        case MarkdownTheme::sepia:
            return QColor::fromRgbF(0.92f, 0.88f, 0.78f, 0.92f);
        case MarkdownTheme::oled:
            return QColor::fromRgbF(0.06f, 0.06f, 0.06f, 1);
    }
    return QColor::fromRgbF(0.95f, 0.95f, 0.95f, 1);
}

QColor Builder::secondaryLabelColor(MarkdownTheme theme) {
    return platform::SystemColors::secondaryLabelColor(isDark(theme));
}

}  // namespace folivo
