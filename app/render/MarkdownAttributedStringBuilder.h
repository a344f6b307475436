// Turns the Markdown body of a document into styled text for the read-only
// text view: one pass over the block parser's blocks, one styled paragraph
// per line, placeholders for what is finished later (remote images, large
// local pictures, Mermaid diagrams, formulas), the character range of every heading, and the
// code-block bands. The text is written as a row of chunks cut between
// Markdown blocks (a ChunkedDocument), so that no document grows too tall to
// lay out; a long text is built in several pieces at once. The chunks are
// written as bare text: the view makes documents only of the parts it
// shows. Stateless: a build may run on any thread, and several at once; a
// document made of its result lives on the thread that asked for it.
#pragma once

#include "app/shell/AppearanceTypes.h"
#include "base/Regex.h"
#include "platform/text/AttributedString.h"
#include "platform/text/ChunkedDocument.h"
#include "platform/text/CodeBlockLayoutManager.h"
#include "platform/text/FlexibleImageAttachment.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QTextDocument>
#include <QTextFormat>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folivo {

namespace platform {
class ColourEmoji;
class ScriptFamilies;
class SlantedFaces;
}

class MarkdownAttributedStringBuilder {
public:
    using Attachment = std::shared_ptr<platform::FlexibleImageAttachment>;

    // A range of characters of the built document (positions as QTextDocument
    // counts them: a line break is one character).
    struct TextRange {
        qsizetype location = 0;
        qsizetype length = 0;
        friend bool operator==(const TextRange&, const TextRange&) = default;
    };

    // Work left for after the text shows; the attachment is already in it.
    struct PendingRemoteImage {
        QUrl url;
        Attachment attachment;
    };
    // A picture file whose decoding waits for the view: the attachment
    // holds its place at the picture's size, from its file's header.
    struct PendingLocalImage {
        QString path;
        // The bound its longer side is decoded to, in pixels.
        double decodeLimit = 0;
        // The file as its header found it: a new text's picture of the same
        // file, unchanged, is the same picture.
        qint64 fileBytes = 0;
        std::int64_t modified = 0;
        Attachment attachment;
        // What the picture's place shows when the file turns out to hold no
        // picture: the image's link text, its colour and its target.
        QString linkText;
        QColor linkColor;
        QString linkTarget;
    };
    struct PendingMermaid {
        std::string code;
        MarkdownTheme theme = MarkdownTheme::sepia;
        Attachment attachment;
        // The text size and font its placeholder was drawn in, for a message
        // in its place when no picture can be made.
        double fontSize = 0;
        QString fontFamily;
    };
    struct PendingMath {
        QString formula;
        Attachment attachment;
        // The text size and font its placeholder was drawn in, for a message
        // in its place when no picture can be made.
        double fontSize = 0;
        QString fontFamily;
    };
    // A code block shown plain until it is highlighted: where its code
    // begins in the text, the code and its language (none: detected).
    struct PendingCode {
        qsizetype position = 0;
        QString code;
        std::optional<QString> language;
    };

    struct BuildResult {
        // The whole text; null only when the build was cancelled.
        std::unique_ptr<platform::ChunkedDocument> attributedString;
        // Heading line (0-based, counted in the text built) to the range of
        // the heading's text, its line break included.
        std::map<std::int64_t, TextRange> headingRangesByLine;
        std::vector<PendingRemoteImage> pendingRemoteImages;
        // In text order.
        std::vector<PendingLocalImage> pendingLocalImages;
        std::vector<PendingMermaid> pendingMermaid;
        std::vector<PendingMath> pendingMath;
        // Local pictures shown as their link text only because their folder
        // did not answer in time (a disk that stalls, or a machine too busy
        // to read): the text is worth building again once it answers.
        std::vector<QString> unansweredPictures;
        // Code left plain for later highlighting, in text order (only when
        // the environment defers highlighting).
        std::vector<PendingCode> pendingCode;
        // The characters that carry a code-block background, in text order.
        std::vector<platform::CodeBlockBand> codeBlockBands;
        // Where each block's text begins, with the line of the Markdown it
        // starts at, in text order: maps lines to places in the text.
        std::vector<std::pair<qsizetype, std::int64_t>> blockPositions;
        bool cancelled = false;
    };

    static constexpr qsizetype defaultChunkLength = 16 * 1024;
    static constexpr int defaultChunkPictures = 12;
    static constexpr int defaultChunkEmoji = 16;
    static constexpr std::size_t defaultPieceBytes = 256 * 1024;
    static constexpr std::size_t maxPieces = 64;

    // What a build takes from the GUI thread, read there once and then only
    // read: the desktop's fonts and accent colour, and a cancellation test.
    struct Environment {
        QString systemFontFamily;
        QString monospacedFontFamily;
        QColor accentColor;
        // Asked between blocks; true ends the build early (cancelled).
        std::function<bool()> isCancelled;
        // Whether code without a language is highlighted in the language the
        // highlighter guesses (slow), or as plain text in the code theme.
        bool detectLanguages = true;
        // Whether code is highlighted during the build, or left plain (in the
        // code theme's colours) and listed for later unless the highlighter
        // has the result already. Deferred highlighting keeps a long text's
        // build short and lets it run in several pieces at once.
        bool deferHighlighting = false;
        // A chunk ends after the Markdown block that makes it this long
        // (UTF-16 units); laying out a chunk takes a few milliseconds.
        qsizetype chunkLength = defaultChunkLength;
        // A chunk also ends after the block that brings its pictures to this
        // many: a diagram or formula is one character but may stand hundreds
        // of points tall, and the view lays out and makes the pictures of
        // whole chunks.
        int chunkPictures = defaultChunkPictures;
        // And after the block that brings its colour emoji to about this
        // many: Qt keeps none of a colour bitmap face's glyphs, so laying out
        // a line decodes the picture of each emoji in it again, and a chunk
        // is laid out whole before any of it is shown. 0: no limit.
        int chunkEmoji = defaultChunkEmoji;
        // With deferred highlighting, Markdown of at least twice this many
        // bytes is built in pieces of about this size (larger for a text of
        // more than `maxPieces` of them), several at once.
        std::size_t pieceBytes = defaultPieceBytes;

        // The desktop's values; call on the GUI thread.
        static Environment current();
    };

    // The sizes one build uses, from the base size F and line height L, in
    // points.
    struct Metrics {
        double fontSize = 16;
        double lineHeight = 1.5;
        double bodySpacing = 8;  // (L - 1) x F
        double emptyLineSpacing = 10;
        double headingSpacing = 14;
        double ruleSize = 13.6;
        double smallSize = 14.4;
        double codeSpacerHeight = 6.4;
        double tableImageHeightLimit = 96;
        double headingSize(int level) const { return (2.2 - 0.2 * level) * fontSize; }
    };
    static Metrics metrics(double fontSize, double lineHeight);

    // The character property "FolivoCodeBlockBackgroundColor" (a QColor) set
    // on the characters of code blocks.
    static constexpr int codeBlockBackgroundKey = QTextFormat::UserProperty + 0x20;
    // Local images decode to at most this many pixels on the longer side.
    static constexpr double localImageDecodeLimit = 2048;
    static constexpr double tableImageDecodeLimit = 1024;
    // A local image of at most this many pixels is decoded in the build (in
    // a millisecond or so: icons and badges show with the text); a larger
    // one is left to the view, in its place at its size, so that photographs
    // further down never hold the text back.
    static constexpr qint64 buildDecodePixels = qint64(1) << 18;
    // The room between two table columns, in units of the cells' font size.
    static constexpr double tableColumnGap = 1.5;
    // A table of more columns than this parts its cells by widened spaces,
    // not tabs, which Qt sets in a time that grows with the square of a
    // row's cells; the text of such a row copies with spaces between cells.
    static constexpr std::size_t tabbedColumnsLimit = 32;
    // A table row of more characters than this, which Qt would lay out,
    // paint and hit-test as one line in a time that grows with its length,
    // goes on in lines below, each of at most tableRowPiece characters and
    // starting where the column of its first character starts: between two
    // cells, or at a space inside a longer cell (between two letters where
    // a cell has no space).
    static constexpr qsizetype longestTableRow = qsizetype(1) << 18;
    static constexpr qsizetype tableRowPiece = 4096;

    // Builds with the desktop's environment (call on the GUI thread).
    static BuildResult build(std::string_view markdown, MarkdownTheme theme, const QString& codeTheme,
                             const std::optional<QUrl>& baseURL, double fontSize, double lineHeight,
                             ImageLoadingPolicy imageLoadingPolicy);
    static BuildResult build(std::string_view markdown, MarkdownTheme theme, const QString& codeTheme,
                             const std::optional<QUrl>& baseURL, double fontSize, double lineHeight,
                             ImageLoadingPolicy imageLoadingPolicy, const Environment& environment);

    // The URL of an inline link's target: "#name" becomes an anchor link
    // ("folivo://anchor/" and the percent-encoded name), web addresses stay,
    // others resolve against the base folder.
    static std::optional<QUrl> linkURL(const QString& target, const std::optional<QUrl>& baseURL);
    // The URL of a line that is only a link: anchors as above (a line linking
    // to "#name" leads to that heading, never to a file), others resolved
    // against the base folder, else as written.
    static std::optional<QUrl> linkLineURL(const QString& target, const std::optional<QUrl>& baseURL);

    // Highlighted code as the text of a code block shows it: the
    // highlighter's runs without their own backgrounds, each character
    // carrying the block's band colour, slanted letters (a comment's) in the
    // faces that draw them, found with `faces`, a piece of one script in
    // one family that draws it whole, found with `families`, and emoji asked
    // for in colour in the colour emoji family where the fallback font has
    // none, with `emoji` (all kept from block to block).
    static platform::AttributedString codeBlockText(const platform::AttributedString& highlighted,
                                                    const QColor& background, platform::SlantedFaces& faces,
                                                    platform::ScriptFamilies& families, platform::ColourEmoji& emoji);

    // The picture that stands for an image still to come: 8s x 5s points
    // (drawn at twice that in pixels), a faint rounded box with a photo
    // symbol and the label, cut short to fit.
    static QImage placeholderImage(const QString& label, double size, MarkdownTheme theme,
                                   const QString& fontFamily = {});
    // The picture in place of one that cannot be made: the same box with a
    // warning symbol, the title and below it the detail (why), each wrapped
    // whole; at least 8s x 5s, wider up to 32s as its words need, and as tall
    // as its lines.
    static QImage messageImage(const QString& title, const QString& detail, double size, MarkdownTheme theme,
                               const QString& fontFamily = {});

    // "!\[([^\]]*)\]\(([^)]+)\)": an image with its alt text and target.
    // Pictures are found by InlineImages, which matches this shape but keeps
    // a balanced pair of parentheses in a target.
    static const base::Regex& inlineImagePattern();

    // Colours by document theme.
    static QColor textColor(MarkdownTheme theme);
    static QColor inlineCodeBackground(MarkdownTheme theme);
    static QColor codeBlockFallbackBackground(MarkdownTheme theme);
    static QColor secondaryLabelColor(MarkdownTheme theme);
};

}  // namespace folivo
