// Colour emoji for the emoji a text asks to see in colour.
#include "platform/text/ColourEmoji.h"

#include "platform/text/Utf16.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <unicode/uchar.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

namespace folivo::platform {

namespace {

// The glyphs of the text's characters [from, from + length) (all of them for
// a length of -1) as Qt's own layout sets the text on one line.
QList<QGlyphRun> glyphRunsOf(const QString& text, const QFont& font, QPaintDevice* device, int from = -1,
                             int length = -1) {
    QTextLayout layout(text, font, device);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    return layout.glyphRuns(from, length);
}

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

QStringList familiesOf(const QFont& font) {
    QStringList families = font.families();
    if (families.isEmpty()) families << font.family();
    return families;
}

// Whether an emoji starting with a character needs the colour family in a
// font, by the font's key and the character: facts of the installed fonts,
// the same for every text and thread while the process runs. Made on first
// use, read and written under its lock.
struct Judged {
    std::mutex lock;
    std::map<std::pair<QString, char32_t>, bool> needsColour;
};

Judged& judged() {
    static Judged found;
    return found;
}

bool needsColourFamily(char32_t first, const QFont& font, const QString& fontKey) {
    Judged& found = judged();
    const std::lock_guard<std::mutex> guard(found.lock);
    auto known = found.needsColour.find({fontKey, first});
    if (known == found.needsColour.end()) {
        // With the selector: a character shown as text by default asks for
        // colour by it.
        const QString probe = QString::fromUcs4(&first, 1) + QChar(0xFE0F);
        known = found.needsColour.emplace(std::pair{fontKey, first}, ColourEmoji::colouredFont(probe, font).has_value())
                    .first;
    }
    return known->second;
}

}  // namespace

bool isColourFont(const QRawFont& font) {
    for (const char* table : {"CBDT", "sbix", "COLR", "SVG "}) {
        if (!font.fontTable(table).isEmpty()) return true;
    }
    return false;
}

ColourEmoji::ColourEmoji(QFont defaultFont) : defaultFont_(std::move(defaultFont)) {}

const QString& ColourEmoji::family() {
    static const QString family = [] {
        const QRawFont raw = QRawFont::fromFont(QFont(QStringLiteral("emoji")));
        return raw.isValid() && isColourFont(raw) ? raw.familyName() : QString();
    }();
    return family;
}

bool ColourEmoji::asksForColour(QStringView cluster) {
    const QList<uint> characters = cluster.toUcs4();
    if (characters.isEmpty() || characters.contains(0xFE0E)) return false;
    return characters.contains(0xFE0F) || showsAsEmoji(characters.front());
}

std::optional<QFont> ColourEmoji::colouredFont(const QString& cluster, const QFont& font, QPaintDevice* device) {
    if (!asksForColour(cluster) || family().isEmpty()) return std::nullopt;
    // The glyphs of its first character, the emoji itself.
    const QList<QGlyphRun> runs =
        glyphRunsOf(cluster, font, device, 0, QChar::requiresSurrogates(cluster.toUcs4().front()) ? 2 : 1);
    const QString own = QFontInfo(font).family();
    const bool fallback = !runs.isEmpty() && std::all_of(runs.begin(), runs.end(), [&](const QGlyphRun& run) {
        return !isColourFont(run.rawFont()) && run.rawFont().familyName() != own;
    });
    if (!fallback) return std::nullopt;
    QFont coloured = font;
    coloured.setFamilies(familiesOf(font) << family());
    const QList<QGlyphRun> again = glyphRunsOf(cluster, coloured, device);
    if (std::none_of(again.begin(), again.end(), [](const QGlyphRun& run) { return isColourFont(run.rawFont()); }))
        return std::nullopt;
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
    const auto found =
        std::find_if(looks_.begin(), looks_.end(), [&](const Look& look) { return look.format == format; });
    if (found != looks_.end()) return *found;
    const QFont font = format.font().resolve(defaultFont_);
    QTextCharFormat coloured = format;
    coloured.setFontFamilies(familiesOf(font) << family());
    return looks_.emplace_back(Look{format, font, font.key(), std::move(coloured)});
}

std::vector<ColourEmoji::Piece> ColourEmoji::pieces(QStringView text, const QTextCharFormat& format) {
    std::vector<Piece> found;
    if (!mayAskForColour(text) || family().isEmpty()) return found;
    const Look& look = lookOf(format);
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
            found.push_back({start, end - start, look.coloured});
    }
    return found;
}

void ColourEmoji::drawInColour(AttributedString& text) {
    text.reformat(text.runs(),
                  [this](QStringView characters, const QTextCharFormat& format) { return pieces(characters, format); });
}

}  // namespace folivo::platform
