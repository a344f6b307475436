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
#include <cstddef>
#include <map>
#include <numeric>
#include <set>
#include <utility>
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
    judge({c}, font, known, guard);
    return known.find(c)->second;
}

std::vector<char32_t> GlyphCoverage::unjudged(QStringView text, const std::map<char32_t, int>& known) {
    // Kept once each as met: a long run repeats a few characters.
    std::set<char32_t> characters;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t c = codePointAt(text, i);
        if (!drawsNothingOfItsOwn(c) && known.find(c) == known.end()) characters.insert(c);
    }
    return {characters.begin(), characters.end()};
}

void GlyphCoverage::judge(const std::vector<char32_t>& characters, const QFont& font, std::map<char32_t, int>& known,
                          std::unique_lock<std::mutex>& guard) {
    guard.unlock();
    std::vector<Drawn> found(characters.size());
    // Every one is laid out, those the font's first face has too (the layout
    // takes them from it). Asking that face's character map instead made a
    // raw font of the font, which has Qt load the font for text of no script
    // of its own: a slanted or bold Hindi or Arabic run never needs that
    // load, and it cost more than the layouts it spared.
    std::vector<std::size_t> laidOut(characters.size());
    std::iota(laidOut.begin(), laidOut.end(), std::size_t(0));
    drawnBy(characters, laidOut, font, found);
    guard.lock();
    for (std::size_t i = 0; i < characters.size(); ++i) {
        int number = 0;
        if (found[i].drawn && found[i].family.isEmpty()) {
            // Boxes: a glyph, as the layout counts them, but of no family.
            number = boxes;
        } else if (found[i].drawn) {
            const auto named = std::find(families_.begin(), families_.end(), found[i].family);
            number = int(named - families_.begin()) + 1;
            if (named == families_.end()) families_.push_back(found[i].family);
        }
        known.emplace(characters[i], number);
    }
}

void GlyphCoverage::drawnBy(const std::vector<char32_t>& characters, const std::vector<std::size_t>& at,
                            const QFont& font, std::vector<Drawn>& found) const {
    // Qt takes the fonts it falls back to by the script of the stretch of
    // text a character is in, and gives a character of no script of its own
    // (a sign, a digit of another system) the script of the letters about
    // it. So such a character is laid out alone, and the others with those
    // of their script only, a blank between any two so that none is shaped
    // with its neighbour: each falls to the family it falls to alone. A few
    // dozen to a layout keep finding each one's glyphs cheap.
    constexpr std::size_t mostTogether = 64;
    std::vector<std::vector<std::size_t>> groups;
    std::map<int, std::size_t> open;
    for (const std::size_t i : at) {
        const int script = int(QChar::script(characters[i]));
        if (script <= int(QChar::Script_Common)) {
            groups.push_back({i});
            continue;
        }
        const auto [group, made] = open.try_emplace(script, groups.size());
        if (made || groups[group->second].size() == mostTogether) {
            group->second = groups.size();
            groups.emplace_back();
        }
        groups[group->second].push_back(i);
    }
    for (const std::vector<std::size_t>& group : groups) {
        QString text;
        std::vector<std::pair<int, int>> where;
        where.reserve(group.size());
        for (const std::size_t i : group) {
            if (!text.isEmpty()) text += u' ';
            const int from = int(text.size());
            text += QString::fromUcs4(&characters[i], 1);
            where.emplace_back(from, int(text.size()) - from);
        }
        QTextLayout layout(text, font, device_);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (std::size_t k = 0; k < group.size(); ++k) {
            Drawn& drawn = found[group[k]];
            const QList<QGlyphRun> runs =
                group.size() == 1 ? layout.glyphRuns() : layout.glyphRuns(where[k].first, where[k].second);
            for (const QGlyphRun& run : runs) {
                for (const quint32 glyph : run.glyphIndexes()) drawn.drawn = drawn.drawn && glyph != 0;
                if (drawn.family.isEmpty() && !drawsBoxes(run.rawFont())) drawn.family = run.rawFont().familyName();
            }
        }
    }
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
        const qsizetype start = i;
        const char32_t c = codePointAt(characters, i);
        if (drawsNothingOfItsOwn(c)) continue;
        auto found = known.find(c);
        if (found == known.end()) {
            // The rest of the text is judged with it, laid out together.
            judge(unjudged(characters.mid(start), known), font, known, guard);
            found = known.find(c);
        }
        if (found->second == 0) return false;
    }
    return true;
}

void GlyphCoverage::judge(QStringView text, const QFont& font, const QString& fontKey) {
    std::unique_lock<std::mutex> guard(lock_);
    std::map<char32_t, int>& known = knownOf(fontKey);
    const std::vector<char32_t> characters = unjudged(text, known);
    if (!characters.empty()) judge(characters, font, known, guard);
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
