// Turns the Markdown body of a document into one styled text document for the
// read-only text view: one pass over the block parser's blocks, one styled
// paragraph per line, placeholders for what is finished later (remote images,
// Mermaid diagrams, formulas), the character range of every heading, and the
// code-block bands. Stateless: a build may run on any thread, and several at
// once; the document it returns lives on the building thread until moved.
#pragma once

#include "app/shell/AppearanceTypes.h"
#include "base/Regex.h"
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
    struct PendingMermaid {
        std::string code;
        MarkdownTheme theme = MarkdownTheme::sepia;
        Attachment attachment;
    };
    struct PendingMath {
        QString formula;
        Attachment attachment;
    };

    struct BuildResult {
        // The whole text; null only when the build was cancelled.
        std::unique_ptr<QTextDocument> attributedString;
        // Heading line (0-based, counted in the text built) to the range of
        // the heading's text, its line break included.
        std::map<std::int64_t, TextRange> headingRangesByLine;
        std::vector<PendingRemoteImage> pendingRemoteImages;
        std::vector<PendingMermaid> pendingMermaid;
        std::vector<PendingMath> pendingMath;
        // The characters that carry a code-block background, in text order.
        std::vector<platform::CodeBlockBand> codeBlockBands;
        // Where each block's text begins, with the line of the Markdown it
        // starts at, in text order: maps lines to places in the text.
        std::vector<std::pair<qsizetype, std::int64_t>> blockPositions;
        bool cancelled = false;
    };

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

    // The picture that stands for an image still to come: 8s x 5s points
    // (drawn at twice that in pixels), a faint rounded box with a photo
    // symbol and the label.
    static QImage placeholderImage(const QString& label, double size, MarkdownTheme theme,
                                   const QString& fontFamily = {});

    // "!\[([^\]]*)\]\(([^)]+)\)": an image with its alt text and target.
    static const base::Regex& inlineImagePattern();

    // Colours by document theme.
    static QColor textColor(MarkdownTheme theme);
    static QColor inlineCodeBackground(MarkdownTheme theme);
    static QColor codeBlockFallbackBackground(MarkdownTheme theme);
    static QColor secondaryLabelColor(MarkdownTheme theme);
};

}  // namespace folivo
