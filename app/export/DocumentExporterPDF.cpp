// The PDF of an export: the exported HTML, its custom properties written out
// (Qt's HTML reader knows no var()), read into a text document laid out as
// one A4 text column, cut into pages between lines and table rows (see
// PdfPages), and painted page by page onto the theme's page colour, each
// line's text on the page that shows it (see PdfPageWriter);
// links to the document's own headings then become jumps, linked
// pictures become clickable, and what Qt's writer cannot name gets a text
// layer of its own (see PdfPageObjects).
#include "app/document/MarkdownText.h"
#include "app/export/DocumentExporter.h"
#include "app/export/PdfFaces.h"
#include "app/export/PdfPageMarks.h"
#include "app/export/PdfPageObjects.h"
#include "app/export/PdfPageWriter.h"
#include "app/export/PdfPages.h"
#include "app/export/PdfPictureLines.h"
#include "app/export/PdfPictures.h"
#include "app/export/PdfTableLayout.h"
#include "app/export/PdfUpdate.h"
#include "app/export/Reformat.h"
#include "app/export/ThemePalette.h"
#include "app/shell/ImageDecodeUtilities.h"
#include "app/shell/L10n.h"
#include "base/Unicode.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace folivo {

namespace {

// A4 in points, with 36-point margins on every side.
constexpr double kPaperWidth = 595;
constexpr double kPaperHeight = 842;
constexpr double kMargin = 36;
constexpr double kColumnWidth = kPaperWidth - 2 * kMargin;
constexpr double kColumnHeight = kPaperHeight - 2 * kMargin;
// The padding of a code block's box, as the style sheet's "pre" rule has it.
constexpr double kCodePadding = 14;

// Pictures are decoded at most this many pixels on their longer side: four
// times the column width, sharp at print resolution (a page-wide picture at
// about 290 dots per inch), never a full-size photograph in memory.
constexpr double kMaxImagePixels = 4 * kColumnWidth;
// Decoded pictures are kept from reading to drawing while they take no more
// than this many bytes together; the others are decoded again as their page
// is drawn.
constexpr qint64 kHeldPictureBytes = qint64(128) * 1024 * 1024;
// How often a PDF is laid out anew when pictures read before the layout can
// no longer be read as their pages are drawn (files removed meanwhile): each
// time those show their alternative text instead.
constexpr int kMaxLayouts = 3;

// Qt lays a text document out in 26.6 fixed-point numbers: past about 33
// million points its positions wrap, and a taller document comes out as a
// wrong, short PDF without any error. Paragraphs (at most some 70 points tall
// beside their wrapped lines), pictures (at most a page) and pages are
// bounded so the whole stays far below that, and a longer document is refused
// with a clear error, before layout where it can be. Real documents stay far
// below these bounds, and layout time stays at seconds.
constexpr int kMaxBlocks = 200'000;
constexpr std::size_t kMaxImages = 2'000;
constexpr int kMaxPages = 20'000;

// A text document that shows only the export's pictures: nothing is
// fetched from the network and nothing else is read. They are drawn by the
// export itself, not through Qt's resources, which would keep every one of
// them for the document's life.
class ExportTextDocument : public QTextDocument {
protected:
    QVariant loadResource(int type, const QUrl&) override {
        // Anything asked for gets a blank, since Qt would otherwise read the
        // name as a file path itself: at full size, and relative to the
        // working folder.
        if (type != QTextDocument::ImageResource) return {};
        static const QImage placeholder = [] {
            QImage blank(1, 1, QImage::Format_ARGB32);
            blank.fill(Qt::transparent);
            return blank;
        }();
        return placeholder;
    }
};

// The custom properties of the ":root" rule by name ("--h1" to "16px").
using StyleValues = std::map<std::string, std::string, std::less<>>;

// The style element with every var(--name) replaced by the value the ":root"
// rule gives it (kept in `values`), and that rule removed.
std::string resolvedStyle(std::string style, StyleValues& values) {
    const std::size_t root = style.find(":root");
    const std::size_t open = root == std::string::npos ? root : style.find('{', root);
    const std::size_t close = open == std::string::npos ? open : style.find('}', open);
    if (close != std::string::npos) {
        const std::string_view declarations(style.data() + open + 1, close - open - 1);
        std::size_t at = 0;
        while (at < declarations.size()) {
            std::size_t end = declarations.find(';', at);
            if (end == std::string_view::npos) end = declarations.size();
            const std::string_view declaration = declarations.substr(at, end - at);
            at = end + 1;
            const std::size_t colon = declaration.find(':');
            if (colon == std::string_view::npos) continue;
            std::string name = base::trimWhitespaceAndNewlines(declaration.substr(0, colon));
            if (name.starts_with("--")) {
                values[std::move(name)] = base::trimWhitespaceAndNewlines(declaration.substr(colon + 1));
            }
        }
        style.erase(root, close + 1 - root);
    }

    std::string resolved;
    resolved.reserve(style.size());
    std::size_t at = 0;
    while (true) {
        const std::size_t use = style.find("var(", at);
        const std::size_t end = use == std::string::npos ? use : style.find(')', use);
        if (end == std::string::npos) break;
        resolved.append(style, at, use - at);
        const std::string name =
            base::trimWhitespaceAndNewlines(std::string_view(style).substr(use + 4, end - use - 4));
        const auto value = values.find(name);
        resolved += value != values.end() ? std::string_view(value->second)
                                          : std::string_view(style).substr(use, end + 1 - use);
        at = end + 1;
    }
    resolved.append(style, at, std::string::npos);
    return resolved;
}

// The start of a link to a name inside the document.
constexpr std::string_view kLocalLink = R"(<a href="#)";

// An attribute value as the HTML reader reads it: the exporter's escapes
// undone.
QString unescaped(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
    for (std::size_t i = 0; i < value.size();) {
        bool replaced = false;
        for (const auto& [entity, c] : kEntities) {
            if (value.substr(i).starts_with(entity)) {
                out += c;
                i += entity.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) out += value[i++];
    }
    return QString::fromStdString(out);
}

// The pictures the exported HTML shows, by their names, in its order.
std::vector<QString> pictureNames(std::string_view html) {
    constexpr std::string_view pictureOpen = R"(<img src=")";
    std::vector<QString> names;
    for (std::size_t at = html.find(pictureOpen); at != std::string_view::npos; at = html.find(pictureOpen, at)) {
        at += pictureOpen.size();
        const std::size_t end = std::min(html.find('"', at), html.size());
        names.push_back(unescaped(html.substr(at, end - at)));
    }
    return names;
}

// The start of any link.
constexpr std::string_view kLink = R"(<a href=")";

// A link's address (an attribute value as the exported HTML escapes it) as
// Qt's writer can carry it: Qt writes an address into the file in Latin-1,
// anything else as "?", so it goes over percent-encoded, in ASCII alone,
// with the escapes it holds kept as they are.
std::string encodedAddress(std::string_view value) {
    return DocumentExporter::escaped(markdown::encodedAddress(unescaped(value).toStdString()));
}

// The exported HTML in the shape Qt's HTML reader follows: custom properties
// written out (it knows no var(), and would leave all text black), each code
// block one paragraph with line breaks (not one paragraph per line, each with
// the block's margins), tables out of their wrapping box (which it would
// draw as an empty bar above the table), and links to names inside the
// document and all other addresses percent-encoded; a picture that cannot be
// shown becomes its alternative text in brackets, linked to the picture's
// file unless the picture is a link itself (as the screen shows it, where a
// broken-picture icon would say nothing). The document's own text is
// escaped and holds none of the markup looked for here.
std::string htmlForQt(const std::string& html, StyleValues& values, PdfPictures& pictures) {
    std::string out;
    out.reserve(html.size() + html.size() / 16);
    std::size_t at = 0;
    const std::size_t styleStart = html.find("<style>");
    const std::size_t styleEnd = styleStart == std::string::npos ? styleStart : html.find("</style>", styleStart);
    if (styleEnd != std::string::npos) {
        out.append(html, 0, styleStart);
        out += resolvedStyle(html.substr(styleStart, styleEnd - styleStart), values);
        at = styleEnd;
    }
    // The start of a table's tag, whatever its attributes.
    constexpr std::string_view tableOpen = R"(<div class="table-wrap"><table)";
    constexpr std::string_view tableClose = "</table></div>";
    constexpr std::string_view pictureOpen = R"(<img src=")", pictureAlt = R"(" alt=")";
    bool insidePre = false;
    bool insideLink = false;
    while (at < html.size()) {
        const std::string_view rest = std::string_view(html).substr(at);
        if (rest.starts_with("<pre>")) insidePre = true;
        if (rest.starts_with("</pre>")) insidePre = false;
        if (rest.starts_with("<a href=")) insideLink = true;
        if (rest.starts_with("</a>")) insideLink = false;
        const std::size_t alt = rest.starts_with(pictureOpen) ? rest.find(pictureAlt) : std::string_view::npos;
        const std::size_t altEnd = alt == std::string_view::npos ? alt : rest.find(R"(">)", alt + pictureAlt.size());
        if (altEnd != std::string_view::npos) {
            const std::string_view source = rest.substr(pictureOpen.size(), alt - pictureOpen.size());
            const std::string_view text = rest.substr(alt + pictureAlt.size(), altEnd - alt - pictureAlt.size());
            const std::size_t end = altEnd + 2;
            if (pictures.preload(unescaped(source))) {
                out += rest.substr(0, end);
            } else if (insideLink) {
                out += "[" + std::string(text) + "]";
            } else {
                out += std::string(kLink) + encodedAddress(source) + R"(">[)" + std::string(text) + "]</a>";
            }
            at += end;
        } else if (rest.starts_with(tableOpen)) {
            out += "<table";
            at += tableOpen.size();
        } else if (rest.starts_with(tableClose)) {
            out += "</table>";
            at += tableClose.size();
        } else if (rest.starts_with(kLocalLink)) {
            // Qt writes a link's target in Latin-1, anything else as "?":
            // names inside the document go over percent-encoded like other
            // addresses, a "#" inside the name too, so that the jump finds
            // the name again and one that no heading carries stays the
            // address the link wrote.
            at += kLocalLink.size();
            const std::size_t end = std::min(html.find('"', at), html.size());
            out += kLocalLink;
            const std::string name = unescaped(std::string_view(html).substr(at, end - at)).toStdString();
            out += DocumentExporter::escaped(base::replaceAll(markdown::encodedAddress(name), "#", "%23"));
            at = end;
        } else if (rest.starts_with(kLink)) {
            at += kLink.size();
            const std::size_t end = std::min(html.find('"', at), html.size());
            out += kLink;
            out += encodedAddress(std::string_view(html).substr(at, end - at));
            at = end;
        } else if (insidePre && rest.front() == '\n') {
            out += "<br>";
            ++at;
        } else {
            out += rest.front();
            ++at;
        }
    }
    return out;
}

// The names a paragraph carries (a heading's id and the names of the empty
// anchors at its start), for the jumps to it.
constexpr int kParagraphNames = QTextFormat::UserProperty + 72;

// Qt's HTML reader gives a heading's names to its first character alone, in
// a format of its own: that parted the character from its word, so an
// Arabic, Persian or Urdu heading's first letter was shaped alone ("# مقدمة"
// showed the lone form of "م" beside "قدمة"), and a Latin heading's first
// pair of letters went without its kerning. The names go to the paragraph,
// and the character takes the format of the text after it, as in a
// paragraph. A link's names stay with it.
void namesOnParagraphs(QTextDocument& document) {
    std::vector<Reformat> changes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QStringList names;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (!format.isAnchor() || !format.anchorHref().isEmpty() || format.anchorNames().isEmpty()) continue;
            names << format.anchorNames();
            format.clearProperty(QTextFormat::AnchorName);
            format.clearProperty(QTextFormat::IsAnchor);
            changes.push_back({fragment.position(), fragment.length(), format});
        }
        if (names.isEmpty()) continue;
        QTextBlockFormat paragraph = block.blockFormat();
        paragraph.setProperty(kParagraphNames, names);
        QTextCursor(block).setBlockFormat(paragraph);
    }
    reformat(document, changes);
}

// A change of format inside a cluster (markup that ends between a letter
// and its combining mark, or inside an emoji beyond the Basic Multilingual
// Plane, as a heading's names once did) draws each half on its own as a
// broken character ("\uFFFD\uFFFD face"). Each cluster that a change of
// format cuts takes the format of its first character whole.
void keepClustersWhole(QTextDocument& document) {
    std::vector<Reformat> changes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = fragment.position() - block.position();
            if (start <= 0 || start >= text.size()) continue;
            clusters.setPosition(start);
            if (clusters.isAtBoundary()) continue;
            const qsizetype first = clusters.toPreviousBoundary();
            clusters.setPosition(start);
            const qsizetype end = clusters.toNextBoundary();
            if (first < 0 || end <= first) continue;
            // A cursor's format is that of the character before it.
            QTextCursor at(&document);
            at.setPosition(block.position() + int(first) + 1);
            changes.push_back({block.position() + int(first), int(end - first), at.charFormat()});
        }
    }
    reformat(document, changes);
}

// The height Qt gives a line of text in the font, and the ascent, descent
// and leading it is made of.
struct LineMetrics {
    double height = 0;
    double ascent = 0;
    double descent = 0;
    double leading = 0;
};

LineMetrics lineMetrics(const QFont& font) {
    QTextLayout layout(QStringLiteral("x"), font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return {line.height(), line.ascent(), line.descent(), line.leading()};
}

// How far below its baseline Qt sets a line of text in the font.
double descentOf(const QFont& font) {
    return std::max(0.0, lineMetrics(font).descent);
}

// The room a line of the paragraph leaves a picture on a page: the page,
// less the descent of the paragraph's text, which stands on the picture's
// baseline and would otherwise make the line taller than the page (cut at
// the page's foot, its last few points a page of their own).
double pictureRoom(const QTextBlock& block, std::map<QString, double>& descents) {
    double descent = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        if (format.isImageFormat()) continue;
        const QFont font = format.font();
        auto found = descents.find(font.key());
        if (found == descents.end()) found = descents.emplace(font.key(), descentOf(font)).first;
        descent = std::max(descent, found->second);
    }
    return std::max(1.0, kColumnHeight - std::ceil(descent));
}

// The imported document made fit for paper: code in the monospaced face the
// system has (Qt does not take the style sheet's generic "monospace" for one
// and would set code proportionally); code lines wrapped at the column's edge
// instead of running off the page; pictures no wider than the column (as the
// style sheet's max-width asks) and no taller than the room a page has for
// their line, which cannot be split. Every picture gets its size written
// out, so that laying it out never needs the picture itself.
void fitForPaper(QTextDocument& document, const PdfPictures& pictures) {
    const QString monospace = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    std::vector<Reformat> changes;
    std::map<QString, double> descents;  // by font
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().nonBreakableLines()) {
            QTextBlockFormat format = block.blockFormat();
            format.setNonBreakableLines(false);
            QTextCursor(block).setBlockFormat(format);
        }
        std::optional<double> room;  // measured when a picture asks
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                QTextImageFormat image = format.toImageFormat();
                const QSizeF size = pictures.size(image.name());
                // The room the paragraph leaves beside its margins and
                // indents, a list item's too.
                const double width = PdfPictureLines::lineWidth(block, kColumnWidth);
                if (!room) room = pictureRoom(block, descents);
                const QSizeF fitted = size.isEmpty() || (size.width() <= width && size.height() <= *room)
                                          ? size
                                          : size.scaled(width, *room, Qt::KeepAspectRatio);
                image.setWidth(fitted.width());
                image.setHeight(fitted.height());
                format = image;
            } else if (format.fontFamilies().toStringList().contains(QStringLiteral("monospace"),
                                                                     Qt::CaseInsensitive)) {
                format.setFontFamilies(QStringList{monospace});
                format.setFontStyleHint(QFont::TypeWriter);
                format.setFontFixedPitch(true);
            } else {
                continue;
            }
            changes.push_back({fragment.position(), fragment.length(), format});
        }
    }
    reformat(document, changes);
}

// The font of the body text: the paragraph font of the first paragraph
// that is neither a heading nor code; none in a document without one.
std::optional<QFont> bodyFont(QTextDocument& document, const std::vector<int>& code) {
    for (auto it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        const QTextBlock block = it.currentBlock();
        if (!block.isValid() || block.blockFormat().headingLevel() > 0 ||
            std::binary_search(code.begin(), code.end(), block.position()))
            continue;
        return block.charFormat().font();
    }
    return std::nullopt;
}

// The height Qt gives a line of text in the font.
double lineHeight(const QFont& font) {
    return std::max(1.0, lineMetrics(font).height);
}

// The height Qt gives a line of text in the font before it applies a
// paragraph's line height (whole points, as Qt rounds it up).
double rawLineHeight(const QFont& font) {
    const LineMetrics line = lineMetrics(font);
    return std::ceil(line.ascent + line.descent + std::max(0.0, line.leading));
}

// Qt spaces the lines of a paragraph whose line height is a share of its
// lines' own (the style sheet's 1.65) by that share of each line's height,
// a picture's line too: a picture 640 points tall took some 1,056, and left
// a blank of most of a page below it. A paragraph that holds a picture
// taller than a line of its text with that line's spacing gets the spacing
// of a line of its text added below each line instead: each line of its
// text stands exactly where it stood, and a picture's line is the picture
// and one line's spacing. Paragraphs with smaller pictures (badges) or none
// stay as they are.
void spacePictureLines(QTextDocument& document) {
    std::map<QString, double> heights;  // raw line heights by font
    const auto heightOf = [&heights](const QFont& font) {
        const QString key = font.key();
        const auto found = heights.find(key);
        if (found != heights.end()) return found->second;
        return heights.emplace(key, rawLineHeight(font)).first->second;
    };
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat paragraph = block.blockFormat();
        if (paragraph.lineHeightType() != QTextBlockFormat::ProportionalHeight) continue;
        const double share = paragraph.lineHeight() / 100;
        if (!(share > 0) || share == 1) continue;
        double picture = 0, text = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat()) picture = std::max(picture, format.toImageFormat().height());
        }
        if (picture <= 0) continue;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat()) text = std::max(text, heightOf(format.font()));
        }
        if (text <= 0) text = heightOf(block.charFormat().font());
        if (picture <= share * text) continue;
        paragraph.setLineHeight((share - 1) * text, QTextBlockFormat::LineDistanceHeight);
        QTextCursor(block).setBlockFormat(paragraph);
    }
}

// Qt gives a line the height of a picture that did not fit beside it and
// went on to the next line, and sets text halfway down that height: "The
// login screen: " before a screenshot stood in the middle of a page of its
// own, and a screenshot made smaller to stand below a heading left its line
// as tall as the one after it, the heading alone on the page before. A line
// break before each such picture leaves the line before its own height
// where that height is the next picture's, or where its pictures may yet
// shrink, and keeps the pictures on lines of their own as they do. The
// document must be laid out; it is laid out again where a break goes in.
void breakBeforeWrappedPictures(QTextDocument& document) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    layout->blockBoundingRect(document.lastBlock());
    std::vector<int> breaks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* lines = block.layout();
        if (!lines || lines->lineCount() < 2) continue;
        // The pictures of the paragraph by where they stand in it, and
        // their heights.
        std::map<int, double> pictures;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat()) continue;
            for (int i = 0; i < fragment.length(); ++i)
                pictures.emplace(fragment.position() - block.position() + i,
                                 fragment.charFormat().toImageFormat().height());
        }
        if (pictures.empty()) continue;
        const double text = lineHeight(block.charFormat().font());
        // Where pictures may yet shrink to stand with what is above them:
        // the first line below headings when they do not fit a page
        // together, and the lines of a table's cells.
        double headings = layout->blockBoundingRect(block).top();
        for (QTextBlock above = block.previous(); above.isValid() && above.blockFormat().headingLevel() > 0;
             above = above.previous())
            headings = layout->blockBoundingRect(above).top();
        const double firstBottom =
            layout->blockBoundingRect(block).top() + lines->lineAt(0).y() + lines->lineAt(0).height();
        const bool belowHeading = firstBottom - headings > kColumnHeight;
        const bool inTable = QTextCursor(block).currentTable() != nullptr;
        for (int i = 0; i + 1 < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i), next = lines->lineAt(i + 1);
            const auto wrapped = pictures.find(next.textStart());
            if (wrapped == pictures.end() || wrapped->second <= 2 * text || line.height() < wrapped->second - 1)
                continue;
            double own = 0;  // the tallest picture the line holds itself
            for (auto at = pictures.lower_bound(line.textStart());
                 at != pictures.end() && at->first < line.textStart() + line.textLength(); ++at)
                own = std::max(own, at->second);
            if (own < line.height() - 1 || (i == 0 && belowHeading) || inTable)
                breaks.push_back(block.position() + wrapped->first);
        }
    }
    breakLinesAt(document, breaks);
}

// Where the code blocks start, as the HTML reader made them.
std::vector<int> codeBlocks(QTextDocument& document) {
    std::vector<int> starts;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (block.blockFormat().nonBreakableLines()) starts.push_back(block.position());
    return starts;
}

// Qt reads a paragraph's text for its directions as one piece across its
// line breaks: the signs that end a code line after a right-to-left word
// took that word's direction when the next line starts with one too
// (`x = "שלום"` above `- "עולם"` showed `x = ""שלום`), as signs starting
// a line do after one that ends with it. A browser reads each line of a
// code block on its own; a left-to-right mark at the end of each line of a
// block that holds a right-to-left letter does the same here. Other blocks
// are left as they are.
void endCodeLinesAlone(QTextCursor& cursor, const QTextBlock& block) {
    const QString text = block.text();
    const QList<uint> characters = text.toUcs4();
    if (std::none_of(characters.begin(), characters.end(), [](uint c) {
            const QChar::Direction direction = QChar::direction(c);
            return direction == QChar::DirR || direction == QChar::DirAL;
        }))
        return;
    for (qsizetype at = text.size() - 1; at >= 0; --at) {
        if (text[at] != QChar::LineSeparator) continue;
        cursor.setPosition(block.position() + int(at));
        cursor.insertText(QString(QChar(0x200E)));
    }
}

// The code blocks starting at `starts` set as the style sheet asks. Qt's
// HTML reader paints a block's background only as far as its text reaches
// and gives "padding" no heed, so the code stood on the box's very edge:
// each code block goes into a frame of its own that carries the background,
// with the padding around the code. Its lines stood as far apart as lines
// of body text, or further (its line breaks came in the larger size of
// inline code): they are now as far apart as body lines of the code's size.
void frameCode(QTextDocument& document, const std::vector<int>& starts) {
    if (starts.empty()) return;
    const std::optional<QFont> body = bodyFont(document, starts);
    const double bodyLine = body ? lineHeight(*body) : 0;
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    // From the last one up: a frame's own markers move what follows it.
    for (auto start = starts.rbegin(); start != starts.rend(); ++start) {
        endCodeLinesAlone(cursor, document.findBlock(*start));
        const QTextBlock block = document.findBlock(*start);
        const QTextBlockFormat paragraph = block.blockFormat();
        const QFont code =
            block.begin().atEnd() ? block.charFormat().font() : block.begin().fragment().charFormat().font();

        // Qt sets each line a share of its font's own height apart from the
        // next: the body's share of the body font's height, scaled to the
        // code's size, is the code's pitch. The space this leaves below each
        // line it leaves below the last one too; an empty paragraph of that
        // height above the first keeps the code in the middle of its box.
        const double share =
            paragraph.lineHeightType() == QTextBlockFormat::ProportionalHeight ? paragraph.lineHeight() / 100 : 1.0;
        const double natural = lineHeight(code);
        const double pitch = body && body->pixelSize() > 0 && code.pixelSize() > 0
                                 ? share * bodyLine * code.pixelSize() / body->pixelSize()
                                 : share * natural;
        const double below = std::max(0.0, pitch - natural);
        const double around = std::max(0.0, kCodePadding - below);

        QTextFrameFormat frame;
        frame.setBorder(0);
        frame.setPadding(around);
        frame.setBackground(paragraph.background());
        frame.setLeftMargin(paragraph.leftMargin());
        frame.setRightMargin(paragraph.rightMargin());
        frame.setTopMargin(paragraph.topMargin());
        frame.setBottomMargin(paragraph.bottomMargin());
        QTextBlockFormat lines;
        // Code reads from left to right whatever its first letter, as in
        // the HTML: a new paragraph would take its direction from its text.
        lines.setLayoutDirection(Qt::LeftToRight);
        lines.setLineHeight(100 * pitch / natural, QTextBlockFormat::ProportionalHeight);
        lines.setLeftMargin(kCodePadding - around);
        lines.setRightMargin(kCodePadding - around);
        QTextBlockFormat above;
        above.setLineHeight(below, QTextBlockFormat::FixedHeight);

        cursor.setPosition(block.position());
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        // The line breaks come in the size of inline code: all in the
        // code's size, so no line is taller than the code makes it.
        if (code.pixelSize() > 0) {
            QTextCharFormat size;
            size.setProperty(QTextFormat::FontPixelSize, code.pixelSize());
            cursor.mergeCharFormat(size);
        }
        QTextFrame* box = cursor.insertFrame(frame);
        QTextCursor inside = box->firstCursorPosition();
        inside.setBlockFormat(above);
        inside.insertBlock(lines);
        // Putting a block into a frame leaves an empty paragraph on either
        // side of it: they take no room, the frame's margins keep the space.
        QTextBlockFormat gap;
        gap.setLineHeight(0, QTextBlockFormat::FixedHeight);
        QTextCursor(document.findBlock(*start)).setBlockFormat(gap);
        QTextCursor(document.findBlock(box->lastPosition() + 1)).setBlockFormat(gap);
    }
    cursor.endEditBlock();
}

// Qt's HTML reader gives h1 to h5 sizes of its own, steps up and down from
// its default font that win over any font-size of the style sheet (level 5
// came out smaller than the body, level 6 larger than 3 to 5). Each
// heading's text takes the size the style sheet gives its level instead;
// runs with a size of their own (inline code) keep it.
void sizeHeadings(QTextDocument& document, const StyleValues& values) {
    std::array<double, 7> pixels{};
    for (int level = 1; level <= 6; ++level) {
        const auto found = values.find("--h" + std::to_string(level));
        if (found == values.end()) continue;
        const std::string_view value = found->second;
        double number = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
        if (error == std::errc() && std::string_view(end, value.data() + value.size()) == "px" && number > 0)
            pixels[std::size_t(level)] = number;
    }
    std::vector<Reformat> changes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level < 1 || level > 6 || pixels[std::size_t(level)] <= 0) continue;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            const bool ownSize =
                format.hasProperty(QTextFormat::FontPixelSize) && !format.hasProperty(QTextFormat::FontSizeAdjustment);
            if (ownSize || format.isImageFormat()) continue;
            if (!format.hasProperty(QTextFormat::FontPixelSize)) {
                format.clearProperty(QTextFormat::FontPointSize);
                format.setProperty(QTextFormat::FontPixelSize, int(std::lround(pixels[std::size_t(level)])));
            }
            format.clearProperty(QTextFormat::FontSizeAdjustment);
            changes.push_back({fragment.position(), fragment.length(), format});
        }
    }
    reformat(document, changes);
}

// Ligatures off: the PDF writer names a ligature's glyph by its own
// character ("\uFB01" for "fi"), so "five" and "office" could not be found.
// Letter spacing of 100 percent keeps every advance and turns off the
// ligatures of the scripts that do not need them.
void withoutLigatures(QTextDocument& document) {
    QTextCharFormat spacing;
    spacing.setFontLetterSpacingType(QFont::PercentageSpacing);
    spacing.setFontLetterSpacing(100);
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(spacing);
}

// The first block that carries each anchor name (the exported headings'
// ids), where it lands on the pages: its page (from 0) and its top, in
// points below the paper's top edge. Keyed by the names themselves.
std::map<std::string, PdfUpdate::Jump> anchorDestinations(QTextDocument& document, const PdfPages& pages) {
    std::map<std::string, PdfUpdate::Jump> destinations;
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QStringList names = block.blockFormat().property(kParagraphNames).toStringList();
        for (auto it = block.begin(); !it.atEnd(); ++it) names << it.fragment().charFormat().anchorNames();
        if (names.isEmpty()) continue;
        // Its first line: a heading at the top of a page has its margin
        // at the foot of the page before.
        const QTextLayout* lines = block.layout();
        const double top = layout->blockBoundingRect(block).top();
        const double y = lines && lines->lineCount() > 0 ? top + lines->lineAt(0).y() : top;
        const PdfPages::Place place = pages.place(y);
        const PdfUpdate::Jump destination{place.page, kMargin + place.y};
        for (const QString& name : names) destinations.emplace(name.toStdString(), destination);
    }
    return destinations;
}

// Where a link to a name inside the document leads (the name as Qt's
// writer carries it, percent-encoded); none for a name no heading carries.
// Its escapes are read, those it was written with too: "#caf%C3%A9" leads
// where "#café" does, as in a browser.
std::optional<PdfUpdate::Jump> jumpTo(std::string_view name,
                                      const std::map<std::string, PdfUpdate::Jump>& destinations) {
    const auto found = destinations.find(markdown::decodedAnchor(name));
    if (found == destinations.end()) return std::nullopt;
    return found->second;
}

// Qt writes a link to "#name" as a web address that goes nowhere: each such
// link whose name a heading carries becomes a jump to that heading.
void linkToHeadings(PdfUpdate& update, const std::map<std::string, PdfUpdate::Jump>& destinations) {
    for (int page = 0; page < update.pageCount() && !destinations.empty(); ++page) {
        for (const PdfUpdate::Link& link : update.links(page)) {
            if (!link.address.starts_with('#')) continue;
            if (const auto jump = jumpTo(std::string_view(link.address).substr(1), destinations))
                update.replaceLink(link, *jump);
        }
    }
}

// Pictures, drawn clusters and runs drawn as outlines inside links: Qt's
// writer makes only the text it writes clickable.
void linkObjects(PdfUpdate& update, const std::vector<PdfPageObjects::Link>& links,
                 const std::map<std::string, PdfUpdate::Jump>& destinations) {
    for (const PdfPageObjects::Link& link : links) {
        if (link.href.startsWith(QLatin1Char('#'))) {
            if (const auto jump = jumpTo(link.href.mid(1).toStdString(), destinations))
                update.addLink(link.page, link.area, *jump);
            continue;
        }
        update.addLink(link.page, link.area,
                       QByteArray::fromStdString(markdown::encodedAddress(link.href.toStdString())));
    }
}

// The runs of a link the writer drew as outlines itself, each made a link
// over its area as Qt's writer makes one over each run of a link it writes.
// Only Qt's writer is told a run's format: the run's link is that of the
// characters at its place in the document, on the side of that place whose
// text holds the run's (a run is drawn in one format).
std::vector<PdfPageObjects::Link> outlinedLinks(QTextDocument& document,
                                                const std::vector<PdfPageWriter::OutlinedRun>& runs) {
    std::vector<PdfPageObjects::Link> links;
    for (const PdfPageWriter::OutlinedRun& run : runs) {
        const int at = document.documentLayout()->hitTest(run.place.center(), Qt::FuzzyHit);
        for (const int position : {at, at - 1}) {
            const QTextBlock block = document.findBlock(position);
            if (position < 0 || !block.isValid()) continue;
            QTextFragment found;
            for (auto it = block.begin(); !it.atEnd() && !found.isValid(); ++it)
                if (it.fragment().contains(position)) found = it.fragment();
            if (!found.isValid() || !found.text().contains(run.text)) continue;
            const QTextCharFormat format = found.charFormat();
            if (format.isAnchor() && !format.anchorHref().isEmpty())
                links.push_back({run.page, run.area, format.anchorHref()});
            break;
        }
    }
    return links;
}

// The text of the drawn clusters and of the runs drawn as outlines, laid
// invisibly over them page by page.
void addTexts(PdfUpdate& update, const std::vector<PdfPageObjects::Text>& texts,
              const std::vector<PdfPageWriter::Text>& outlined) {
    PdfUpdate::PageTexts byPage;
    for (const PdfPageObjects::Text& text : texts) byPage[text.page].push_back({text.box, text.fontSize, text.text});
    for (const PdfPageWriter::Text& text : outlined) byPage[text.page].push_back({text.box, text.fontSize, text.text});
    update.addTexts(byPage);
}

// Whether the document holds any text to be read, beside blanks and
// pictures.
bool showsText(QTextDocument& document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (std::any_of(text.begin(), text.end(),
                        [](QChar c) { return !c.isSpace() && c != QChar::ObjectReplacementCharacter; }))
            return true;
    }
    return false;
}

DocumentExporter::Error tooLong() {
    return DocumentExporter::Error(L10n::string(QStringLiteral("export.pdf_too_long")).toStdString());
}

// One layout of the exported HTML on A4 pages, and its PDF.
QByteArray laidOutPdf(const std::string& html, MarkdownTheme theme, PdfPictures& pictures) {
    using Error = DocumentExporter::Error;
    constexpr const char* printFailed = DocumentExporter::printFailedDescription;
    const ThemePalette& palette = ThemePalette::forTheme(theme);
    const auto colour = [](std::string_view hex, Qt::GlobalColor otherwise) {
        return DocumentExporter::colorFromHex(QString::fromUtf8(hex.data(), qsizetype(hex.size())))
            .value_or(QColor(otherwise));
    };
    const QColor page = colour(palette.bg, Qt::white);
    const QColor text = colour(palette.fg, Qt::black);

    PdfPageObjects objects(text);
    ExportTextDocument document;
    document.setDocumentMargin(0);
    // Edited once and thrown away: no step is ever undone.
    document.setUndoRedoEnabled(false);
    StyleValues values;
    const std::string forQt = htmlForQt(html, values, pictures);
    document.setHtml(QString::fromStdString(forQt));
    if (document.blockCount() > kMaxBlocks) throw tooLong();
    namesOnParagraphs(document);
    keepClustersWhole(document);
    sizeHeadings(document, values);
    // Before anything measures the text: the faces change its widths.
    PdfFaces::drawEveryLetter(document);
    const std::vector<int> code = codeBlocks(document);
    fitForPaper(document, pictures);
    PdfPictureLines::fit(document, kColumnWidth, kColumnHeight);
    spacePictureLines(document);
    frameCode(document, code);
    PdfTableLayout::fit(document, kColumnWidth);
    PdfPageObjects::replaceClusters(document);
    withoutLigatures(document);
    // Only now, before the first layout: a layout that exists while the
    // formats above change lays the document out again and again.
    objects.install(document, [&pictures](const QString& name) { return pictures.picture(name); });
    // One unit of the document is one point of the page, in one column that
    // the pages are cut from.
    document.setTextWidth(kColumnWidth);
    breakBeforeWrappedPictures(document);
    PdfPages::fitPictures(document, kColumnHeight);
    const std::optional<PdfPages> cut = PdfPages::cut(document, kColumnHeight, kMaxPages);
    if (!cut) throw tooLong();
    const std::vector<PdfPages::Page>& pages = cut->pages();
    const std::map<std::string, PdfUpdate::Jump> destinations = anchorDestinations(document, *cut);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    PdfPageMarks marks;
    std::vector<PdfPageWriter::GlyphText> glyphTexts;
    std::vector<PdfPageWriter::Text> outlinedTexts;
    std::vector<PdfPageObjects::Link> links;
    {
        PdfPageWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        writer.setCreator(QStringLiteral("Folivo"));
        QPainter painter;
        if (!painter.begin(&writer)) throw Error(printFailed);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, text);
        // A part of the column drawn `below` points under the top of the
        // page's text area, each line's text written where the part shows
        // it alone.
        const auto draw = [&](int index, const PdfPages::Part& part, double below) {
            writer.setShownBand(kMargin + below, kMargin + below + part.height());
            painter.save();
            painter.translate(kMargin, kMargin + below - part.top);
            const QRectF shown(0, part.top, kColumnWidth, part.height());
            painter.setClipRect(shown);
            objects.setPage(index, shown);
            context.clip = shown;
            document.documentLayout()->draw(&painter, context);
            painter.restore();
        };
        // The padding of a box a page goes on with or breaks off, in its
        // background, as wide as the box, `below` points under the top of
        // the page's text area.
        const auto pad = [&](QTextFrame* frame, double below, double height) {
            if (!frame || height <= 0) return;
            const QTextFrameFormat format = frame->frameFormat();
            const QRectF box = document.documentLayout()->frameBoundingRect(frame);
            const double left = box.left() + format.leftMargin(), right = box.right() - format.rightMargin();
            painter.fillRect(QRectF(kMargin + left, kMargin + below, right - left, height), format.background());
        };
        // Where the bytes of the page being drawn begin: Qt's writer writes
        // a page as the next begins.
        qsizetype pageStart = 0;
        for (std::size_t index = 0; index < pages.size(); ++index) {
            if (index > 0) {
                if (!writer.newPage()) throw Error(printFailed);
                const QByteArray& written = buffer.data();
                marks.pageWritten(
                    int(index) - 1,
                    std::string_view(written.constData() + pageStart, std::size_t(written.size() - pageStart)),
                    writer.takeGlyphTexts());
                pageStart = written.size();
            }
            painter.fillRect(QRectF(0, 0, kPaperWidth, kPaperHeight), page);
            const PdfPages::Page& shown = pages[index];
            if (shown.header.height() > 0) draw(int(index), shown.header, 0);
            pad(shown.box, shown.header.height(), shown.padding);
            const double body = shown.header.height() + shown.padding;
            if (shown.body.height() > 0) draw(int(index), shown.body, body);
            pad(shown.footBox, body + shown.body.height(), shown.footPadding);
        }
        if (!painter.end()) throw Error(printFailed);
        // Text that was there to be drawn and never reached a page is a
        // failure, not an empty PDF.
        if (writer.textItemsWritten() == 0 && objects.texts().empty() && showsText(document)) throw Error(printFailed);
        glyphTexts = writer.takeGlyphTexts();
        outlinedTexts = writer.outlinedTexts();
        links = objects.links();
        const std::vector<PdfPageObjects::Link> outlined = outlinedLinks(document, writer.runsOutlinedHere());
        links.insert(links.end(), outlined.begin(), outlined.end());
    }
    // Taken from the device, so that the file is rewritten in its own bytes.
    buffer.close();
    QByteArray pdf = std::exchange(buffer.buffer(), QByteArray());
    PdfUpdate update(pdf);
    linkToHeadings(update, destinations);
    update.escapeAddresses();
    linkObjects(update, links, destinations);
    marks.finish(update, std::move(glyphTexts));
    addTexts(update, objects.texts(), outlinedTexts);
    update.writeInto(pdf);
    return pdf;
}

}  // namespace

std::optional<QColor> DocumentExporter::colorFromHex(QStringView text) {
    // Horizontal blanks go at both ends, line breaks stay.
    auto blank = [](char32_t c) { return c == U'\t' || QChar::category(c) == QChar::Separator_Space; };
    std::u32string chars = text.toString().toStdU32String();
    std::size_t first = 0, last = chars.size();
    while (first < last && blank(chars[first])) ++first;
    while (last > first && blank(chars[last - 1])) --last;
    std::u32string_view hex(chars.data() + first, last - first);
    if (hex.starts_with(U'#')) hex.remove_prefix(1);
    if (hex.size() != 6) return std::nullopt;
    auto digit = [](char32_t c) -> int {
        if (c >= U'0' && c <= U'9') return int(c - U'0');
        if (c >= U'a' && c <= U'f') return int(c - U'a' + 10);
        if (c >= U'A' && c <= U'F') return int(c - U'A' + 10);
        return -1;
    };
    auto component = [&](std::size_t at) {
        const int high = digit(hex[at]), low = digit(hex[at + 1]);
        return high < 0 || low < 0 ? 0 : high * 16 + low;
    };
    return QColor(component(0), component(2), component(4));
}

QByteArray DocumentExporter::pdfData(const std::string& html, MarkdownTheme theme) {
    return pdf(html, theme).data;
}

DocumentExporter::Pdf DocumentExporter::pdf(const std::string& html, MarkdownTheme theme) {
    PdfPictures pictures(kMaxImagePixels, kHeldPictureBytes);
    return exportedPdf(html, theme, pictures);
}

DocumentExporter::Pdf exportedPdf(const std::string& html, MarkdownTheme theme, PdfPictures& pictures) {
    // Every line of the exported body is at least one paragraph: counting them
    // first spares reading a document that is too long anyway.
    if (std::count(html.begin(), html.end(), '\n') > kMaxBlocks) throw tooLong();
    // Said before a single picture is read.
    if (const std::size_t files = pictures.files(pictureNames(html)); files > kMaxImages) {
        throw DocumentExporter::Error(
            L10n::format(QStringLiteral("export.pdf_too_many_pictures"), {}, {qint64(files), qint64(kMaxImages)})
                .toStdString());
    }
    for (int layout = 1;; ++layout) {
        QByteArray data = laidOutPdf(html, theme, pictures);
        // The last time, a picture lost meanwhile leaves its place empty.
        if (!pictures.lostWhileDrawing() || layout == kMaxLayouts) return {std::move(data), pictures.leftOut()};
    }
}

}  // namespace folivo
