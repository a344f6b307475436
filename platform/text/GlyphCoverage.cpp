// Which characters Qt draws with a real glyph in a layout, and the runs of a
// document that may hold others.
#include "platform/text/GlyphCoverage.h"

#include "platform/text/Utf16.h"

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>

#include <algorithm>
#include <vector>

namespace folivo::platform {

namespace {

// Whether the character draws nothing of its own, or only on a base: marks,
// controls, format characters and blanks; ASCII is taken as drawn.
bool drawsNothingOfItsOwn(char32_t c) {
    const auto category = QChar::category(c);
    return c < 0x80 || c == QChar::ObjectReplacementCharacter || category == QChar::Mark_NonSpacing ||
           category == QChar::Mark_Enclosing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Other_Control || category == QChar::Other_Format ||
           category == QChar::Separator_Space || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

}  // namespace

int GlyphCoverage::familyOf(char32_t c, const QFont& font, std::map<char32_t, int>& known,
                            std::unique_lock<std::mutex>& guard) {
    if (const auto found = known.find(c); found != known.end()) return found->second;
    guard.unlock();
    QString family;
    bool drawn = true;
    // A character the font's own face has is drawn by it: a look into the
    // face's character map answers, where laying it out would load the
    // fonts Qt falls back to.
    if (const QRawFont own = QRawFont::fromFont(font);
        own.isValid() && !drawsBoxes(own) && own.supportsCharacter(uint(c))) {
        family = own.familyName();
    } else {
        drawn = drawnBy(c, font, family);
    }
    guard.lock();
    int number = 0;
    if (drawn && family.isEmpty()) {
        // Boxes: a glyph, as the layout counts them, but of no family.
        number = boxes;
    } else if (drawn) {
        const auto named = std::find(families_.begin(), families_.end(), family);
        number = int(named - families_.begin()) + 1;
        if (named == families_.end()) families_.push_back(family);
    }
    return known.emplace(c, number).first->second;
}

bool GlyphCoverage::drawnBy(char32_t c, const QFont& font, QString& family) const {
    QTextLayout layout(QString::fromUcs4(&c, 1), font, device_);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    bool drawn = true;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (const quint32 glyph : run.glyphIndexes()) drawn = drawn && glyph != 0;
        if (family.isEmpty() && !drawsBoxes(run.rawFont())) family = run.rawFont().familyName();
    }
    return drawn;
}

std::map<char32_t, int>& GlyphCoverage::knownOf(const QString& fontKey) {
    // Asked about the same font many times in a row, most often with a copy
    // of the same key.
    const bool same = lastKey_ && lastKey_->size() == fontKey.size() &&
                      (lastKey_->constData() == fontKey.constData() || *lastKey_ == fontKey);
    if (!same) {
        const auto found = known_.try_emplace(fontKey).first;
        lastKey_ = &found->first;
        lastKnown_ = &found->second;
    }
    return *lastKnown_;
}

GlyphCoverage& GlyphCoverage::shared() {
    static GlyphCoverage coverage;
    return coverage;
}

bool GlyphCoverage::covers(const QList<uint>& characters, const QFont& font, const QString& fontKey) {
    std::unique_lock<std::mutex> guard(lock_);
    std::map<char32_t, int>& known = knownOf(fontKey);
    return std::all_of(characters.begin(), characters.end(), [&](uint c) {
        return drawsNothingOfItsOwn(c) || familyOf(c, font, known, guard) != 0;
    });
}

bool GlyphCoverage::covers(QStringView characters, const QFont& font, const QString& fontKey) {
    std::unique_lock<std::mutex> guard(lock_);
    std::map<char32_t, int>& known = knownOf(fontKey);
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const char32_t c = codePointAt(characters, i);
        if (!drawsNothingOfItsOwn(c) && familyOf(c, font, known, guard) == 0) return false;
    }
    return true;
}

int GlyphCoverage::familyOf(char32_t c, const QFont& font, const QString& fontKey) {
    if (drawsNothingOfItsOwn(c)) return 0;
    std::unique_lock<std::mutex> guard(lock_);
    const int family = familyOf(c, font, knownOf(fontKey), guard);
    return family == boxes ? 0 : family;
}

bool GlyphCoverage::drawsBoxes(const QRawFont& face) {
    // Every font file has its header table, a few bytes read at once; the
    // face of boxes has none.
    return !face.isValid() || face.fontTable("head").isEmpty();
}

QString GlyphCoverage::familyName(int family) {
    const std::lock_guard<std::mutex> guard(lock_);
    return family > 0 && std::size_t(family) <= families_.size() ? families_[std::size_t(family) - 1] : QString();
}

QString GlyphCoverage::keyOf(const QFont& font) {
    QFont face = font;
    face.setPixelSize(16);
    face.setUnderline(false);
    face.setOverline(false);
    face.setStrikeOut(false);
    QString key = face.key();
    for (const QString& family : font.families()) key += u'\n' + family;
    return key;
}

bool GlyphCoverage::plainAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

void GlyphCoverage::forEachRunBeyondAscii(QTextDocument& document, const std::function<bool(const Run&)>& visit,
                                          const std::function<bool(const QTextCharFormat&)>& wanted) {
    // Judged once per format of the document, by its index, before a run's
    // format is looked up: most runs are not wanted.
    std::vector<bool> judged;
    if (wanted) {
        const QList<QTextFormat> formats = document.allFormats();
        judged.reserve(std::size_t(formats.size()));
        for (const QTextFormat& format : formats)
            judged.push_back(format.isCharFormat() && wanted(format.toCharFormat()));
    }
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (wanted) {
                const int index = fragment.charFormatIndex();
                if (index < 0 || std::size_t(index) >= judged.size() || !judged[std::size_t(index)]) continue;
            }
            const QTextCharFormat format = fragment.charFormat();
            if (format.objectType() != QTextFormat::NoObject) continue;
            const QString text = fragment.text();
            if (plainAscii(text)) continue;
            const QFont font = format.font().resolve(document.defaultFont());
            if (!visit({fragment, format, text, font})) return;
        }
    }
}

}  // namespace folivo::platform
