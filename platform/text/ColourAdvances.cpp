// How wide Qt sets a run of colour emoji, without drawing them.
#include "platform/text/ColourAdvances.h"

#include "platform/text/ColourEmoji.h"
#include "platform/text/GlyphCoverage.h"
#include "platform/text/Utf16.h"

#include <QByteArray>
#include <QFontMetricsF>
#include <QRawFont>
#include <QString>
#include <QtEndian>

#include <unicode/uchar.h>

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace folivo::platform {

namespace {

// An emoji that is a cluster on its own whatever stands beside it: shown as
// emoji by default, and no part of a sequence (a joiner, selector, skin
// tone, flag letter, keycap mark or tag is a component).
bool emojiOnItsOwn(char32_t c) {
    return u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI_PRESENTATION) &&
           !u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI_COMPONENT);
}

// A face's advances in font units by glyph, as its "hmtx" table gives them
// (the last one standing for the glyphs after it).
struct Advances {
    std::vector<quint16> units;

    std::optional<quint16> of(quint32 glyph) const {
        if (units.empty()) return std::nullopt;
        return glyph < units.size() ? units[glyph] : units.back();
    }
};

Advances advancesOf(const QRawFont& face) {
    // Small tables: a few bytes, and four per glyph.
    const QByteArray hhea = face.fontTable("hhea");
    const QByteArray hmtx = face.fontTable("hmtx");
    Advances advances;
    if (hhea.size() < 36) return advances;
    const qsizetype count = qFromBigEndian<quint16>(hhea.constData() + 34);
    if (count == 0 || hmtx.size() < 4 * count) return advances;
    advances.units.reserve(std::size_t(count));
    for (qsizetype i = 0; i < count; ++i) advances.units.push_back(qFromBigEndian<quint16>(hmtx.constData() + 4 * i));
    return advances;
}

// What is known, made on first use, read and written under its lock; judged
// outside it, so that threads judging other emoji need not wait (two
// threads may judge the same one, to the same answer).
struct Known {
    std::mutex lock;
    // By a face's names.
    std::map<QString, Advances> faces;
    // By a font's key (every family, the size and the rest Qt sets text by)
    // and an advance in font units: how wide Qt sets a glyph of that
    // advance.
    std::map<std::pair<QString, quint16>, double> widths;
    // By a font's key and character: the advance in font units of the
    // colour family's glyph for it, none when the font does not draw it
    // with that family.
    std::map<std::pair<QString, char32_t>, std::optional<quint16>> emoji;
};

Known& known() {
    static Known found;
    return found;
}

}  // namespace

std::optional<double> ColourAdvances::width(QStringView text, const QFont& font) {
    const QString& colour = ColourEmoji::family();
    QStringList families = font.families();
    if (colour.isEmpty() || text.isEmpty() || families.isEmpty() || families.back() != colour) return std::nullopt;
    std::vector<char32_t> characters;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t c = codePointAt(text, i);
        if (!emojiOnItsOwn(c)) return std::nullopt;
        characters.push_back(c);
    }
    // QFont::key names the first family only, GlyphCoverage's key no size.
    const QString key = font.key() + QLatin1Char('\n') + GlyphCoverage::keyOf(font);
    Known& found = known();
    double width = 0;
    for (const char32_t c : characters) {
        std::optional<quint16> units;
        std::unique_lock<std::mutex> guard(found.lock);
        if (const auto seen = found.emoji.find({key, c}); seen != found.emoji.end()) {
            units = seen->second;
        } else {
            guard.unlock();
            // Drawn by the colour family only where the font's own families
            // lack it: ColourEmoji's rule.
            QFont own = font;
            families.removeLast();
            own.setFamilies(families);
            families.append(colour);
            const QString one = QString::fromUcs4(&c, 1);
            if (ColourEmoji::colouredFont(one, own)) {
                QFont face = font;
                face.setFamilies({colour});
                const QRawFont raw = QRawFont::fromFont(face);
                const QList<quint32> glyphs = raw.isValid() ? raw.glyphIndexesForString(one) : QList<quint32>();
                if (glyphs.size() == 1 && glyphs.front() != 0) {
                    const QString name = raw.familyName() + QChar(0) + raw.styleName();
                    guard.lock();
                    auto advances = found.faces.find(name);
                    if (advances == found.faces.end()) {
                        guard.unlock();
                        Advances made = advancesOf(raw);
                        guard.lock();
                        advances = found.faces.emplace(name, std::move(made)).first;
                    }
                    units = advances->second.of(glyphs.front());
                    guard.unlock();
                }
            }
            guard.lock();
            found.emoji.emplace(std::pair{key, c}, units);
        }
        if (!units) return std::nullopt;
        const auto measured = found.widths.find({key, *units});
        if (measured != found.widths.end()) {
            width += measured->second;
            continue;
        }
        guard.unlock();
        // The first glyph of its advance is measured by Qt: how Qt scales a
        // colour face's strike to the font's size is its own.
        const double one = QFontMetricsF(font).horizontalAdvance(QString::fromUcs4(&c, 1));
        guard.lock();
        width += found.widths.emplace(std::pair{key, *units}, one).first->second;
    }
    return width;
}

}  // namespace folivo::platform
