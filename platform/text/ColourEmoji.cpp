// Colour emoji for the emoji a text asks to see in colour.
#include "platform/text/ColourEmoji.h"

#include "platform/text/GlyphCoverage.h"
#include "platform/text/Utf16.h"

#include <QRawFont>
#include <QTextBoundaryFinder>

#include <unicode/uchar.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>
#include <utility>

namespace folivo::platform {

namespace {

bool showsAsEmoji(char32_t c) {
    return u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI_PRESENTATION);
}

// Whether the text holds a character by which a cluster may ask for colour:
// the emoji variation selector or one shown as emoji by default. All of
// them lie at U+231A or beyond.
bool mayAskForColour(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() < 0x231A) continue;
        const char32_t c = codePointAt(text, i);
        if (c == 0xFE0F || showsAsEmoji(c)) return true;
    }
    return false;
}

// The tables that hold a colour font's glyphs, the small ones first.
constexpr const char* kColourTables[] = {"COLR", "CBLC", "sbix", "SVG ", "CBDT"};

QStringList familiesOf(const QFont& font) {
    QStringList families = font.families();
    if (families.isEmpty()) families << font.family();
    return families;
}

// What the installed fonts have, by font and character: facts of the
// installed fonts, the same for every text and thread while the process
// runs. Made on first use, read and written under its lock; judged outside
// it, so that threads judging other emoji need not wait (two threads may
// judge the same one, to the same answer).
struct Judged {
    std::mutex lock;
    // Whether an emoji starting with the character needs the colour family
    // in a font, by the font's key (GlyphCoverage::keyOf).
    std::map<std::pair<QString, char32_t>, bool> needsColour;
    // Whether a face draws in colour, by its names and "head" table.
    std::map<QByteArray, bool> colourFaces;
};

Judged& judged() {
    static Judged found;
    return found;
}

// Whether one of the font's own families has the character in its face: Qt
// takes it from there, not from a fallback font. A look into the faces'
// character maps (QRawFont stays on the thread that makes it; one made for
// a font this thread has loaded costs little).
bool ownFacesHave(char32_t c, const QFont& font) {
    const QStringList families = familiesOf(font);
    return std::any_of(families.begin(), families.end(), [&](const QString& family) {
        QFont face = font;
        face.setFamilies({family});
        const QRawFont raw = QRawFont::fromFont(face);
        return raw.isValid() && raw.supportsCharacter(uint(c));
    });
}

// Whether the colour family has the character.
bool colourFamilyHas(char32_t c) {
    const QRawFont colour = QRawFont::fromFont(QFont(ColourEmoji::family()));
    return colour.isValid() && colour.supportsCharacter(uint(c));
}

bool needsColourFamily(char32_t first, const QFont& font, const QString& fontKey) {
    Judged& found = judged();
    {
        const std::lock_guard<std::mutex> guard(found.lock);
        if (const auto known = found.needsColour.find({fontKey, first}); known != found.needsColour.end())
            return known->second;
    }
    const bool needs = !ownFacesHave(first, font) && colourFamilyHas(first);
    const std::lock_guard<std::mutex> guard(found.lock);
    return found.needsColour.emplace(std::pair{fontKey, first}, needs).first->second;
}

}  // namespace

bool isColourFont(const QRawFont& font) {
    const QByteArray head = font.isValid() ? font.fontTable("head") : QByteArray();
    // Qt's face of boxes has no tables, and no family to be asked for.
    if (head.isEmpty()) return false;
    // Asking for a table copies it whole, and a colour font's bitmaps are
    // most of its file (Noto Color Emoji's "CBDT", about 10 MB): a face is
    // judged once, by its names and its "head" table (a few bytes that tell
    // one font file from another), and by the small tables that come with
    // the large ones ("CBLC" locates the glyphs of "CBDT") before those.
    QByteArray key = font.familyName().toUtf8();
    key += '\0';
    key += font.styleName().toUtf8();
    key += '\0';
    key += head;
    Judged& found = judged();
    {
        const std::lock_guard<std::mutex> guard(found.lock);
        if (const auto known = found.colourFaces.find(key); known != found.colourFaces.end()) return known->second;
    }
    const bool colour = std::any_of(std::begin(kColourTables), std::end(kColourTables),
                                    [&](const char* table) { return !font.fontTable(table).isEmpty(); });
    const std::lock_guard<std::mutex> guard(found.lock);
    return found.colourFaces.emplace(std::move(key), colour).first->second;
}

ColourEmoji::ColourEmoji(QFont defaultFont) : defaultFont_(std::move(defaultFont)) {}

const QString& ColourEmoji::family() {
    static const QString family = [] {
        const QRawFont raw = QRawFont::fromFont(QFont(QStringLiteral("emoji")));
        return raw.isValid() && isColourFont(raw) ? raw.familyName() : QString();
    }();
    return family;
}

bool ColourEmoji::drawsInColour(const QTextCharFormat& format) {
    const QString& colour = family();
    return !colour.isEmpty() && format.fontFamilies().toStringList().contains(colour);
}

bool ColourEmoji::mayAskForColour(QStringView text) {
    return folivo::platform::mayAskForColour(text);
}

bool ColourEmoji::asksForColour(QStringView cluster) {
    const QList<uint> characters = cluster.toUcs4();
    if (characters.isEmpty() || characters.contains(0xFE0E)) return false;
    return characters.contains(0xFE0F) || showsAsEmoji(characters.front());
}

std::optional<QFont> ColourEmoji::colouredFont(const QString& cluster, const QFont& font) {
    if (!asksForColour(cluster) || family().isEmpty()) return std::nullopt;
    if (!needsColourFamily(cluster.toUcs4().front(), font, GlyphCoverage::keyOf(font))) return std::nullopt;
    QFont coloured = font;
    coloured.setFamilies(familiesOf(font) << family());
    return coloured;
}

QFont ColourEmoji::fontFor(QStringView text, const QFont& font) {
    QTextCharFormat format;
    format.setFont(font);
    if (ColourEmoji(font).pieces(text, format).empty()) return font;
    QFont coloured = font;
    coloured.setFamilies(familiesOf(font) << family());
    return coloured;
}

ColourEmoji::Look& ColourEmoji::lookOf(const QTextCharFormat& format) {
    const FaceOfFormat face(format);
    const auto found = std::find_if(looks_.begin(), looks_.end(), [&](const Look& look) { return look.face == face; });
    if (found != looks_.end()) return *found;
    const QFont font = format.font().resolve(defaultFont_);
    return looks_.emplace_back(Look{face, font, GlyphCoverage::keyOf(font), familiesOf(font) << family()});
}

std::vector<ColourEmoji::Piece> ColourEmoji::pieces(QStringView text, const QTextCharFormat& format) {
    std::vector<Piece> found;
    if (!mayAskForColour(text) || family().isEmpty()) return found;
    const Look& look = lookOf(format);
    QTextCharFormat coloured = format;
    coloured.setFontFamilies(look.coloured);
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype start = 0;
    for (qsizetype end = clusters.toNextBoundary(); end > start; start = end, end = clusters.toNextBoundary()) {
        const QStringView cluster = text.mid(start, end - start);
        if (!asksForColour(cluster)) continue;
        const char32_t first = cluster.toUcs4().front();
        if (!needsColourFamily(first, look.font, look.key)) continue;
        // Emoji side by side are one piece.
        if (!found.empty() && found.back().start + found.back().length == start)
            found.back().length += end - start;
        else
            found.push_back({start, end - start, coloured});
    }
    return found;
}

void ColourEmoji::drawInColour(AttributedString& text) {
    text.reformat(text.runs(),
                  [this](QStringView characters, const QTextCharFormat& format) { return pieces(characters, format); });
}

}  // namespace folivo::platform
