// One family for a run of one script.
#include "platform/text/ScriptFamilies.h"

#include "platform/text/GlyphCoverage.h"
#include "platform/text/Utf16.h"

#include <QRawFont>

#include <algorithm>
#include <utility>
#include <vector>

namespace folivo::platform {

namespace {

QStringList familiesOf(const QFont& font) {
    QStringList families = font.families();
    if (families.isEmpty()) families << font.family();
    return families;
}

// The script a letter is read in; ASCII letters are Latin.
int scriptOf(char32_t c) {
    return c < 0x80 ? int(QChar::Script_Latin) : int(QChar::script(c));
}

bool isLetter(char32_t c) {
    return c < 0x80 ? (c | 0x20) >= 'a' && (c | 0x20) <= 'z' : QChar::isLetter(c);
}

bool isMark(char32_t c) {
    const auto category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

}  // namespace

ScriptFamilies::ScriptFamilies(QFont defaultFont) : defaultFont_(std::move(defaultFont)) {}

ScriptFamilies::Look& ScriptFamilies::lookOf(const QTextCharFormat& format) {
    for (std::size_t i = 0; i < recentCount_; ++i)
        if (recent_[i].format == format) return looks_[recent_[i].look];
    const FaceOfFormat face(format);
    auto found = std::find_if(looks_.begin(), looks_.end(), [&](const Look& look) { return look.face == face; });
    if (found == looks_.end()) {
        const QFont font = format.font().resolve(defaultFont_);
        found = looks_.insert(looks_.end(), Look{face, format, font, GlyphCoverage::keyOf(font), {}, {}});
    }
    recent_[nextRecent_] = {format, std::size_t(found - looks_.begin())};
    nextRecent_ = (nextRecent_ + 1) % recent_.size();
    recentCount_ = std::max(recentCount_, nextRecent_ == 0 ? recent_.size() : nextRecent_);
    return *found;
}

ScriptFamilies::Character& ScriptFamilies::Characters::of(char32_t c) {
    const char32_t block = c >> 8;
    if (block != lastBlock_) {
        auto [found, made] = blocks_.try_emplace(block);
        if (made) {
            for (char32_t i = 0; i < 256; ++i) {
                const char32_t one = block << 8 | i;
                Character& character = found->second[i];
                character.letter = isLetter(one);
                character.mark = isMark(one);
                character.script = scriptOf(one);
            }
        }
        lastBlock_ = block;
        last_ = &found->second;
    }
    return (*last_)[c & 0xFF];
}

int ScriptFamilies::Characters::familyOf(char32_t c, const QFont& font, const QString& key) {
    Character& character = of(c);
    if (character.family < 0) character.family = GlyphCoverage::shared().familyOf(c, font, key);
    return character.family;
}

void ScriptFamilies::judgeLetters(QStringView text, Look& look) {
    // Each new letter once: a long run repeats a few.
    constexpr int listed = -2;
    std::vector<char32_t> letters;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t c = codePointAt(text, i);
        if (c < 0x80) continue;
        Character& character = look.characters.of(c);
        if (character.letter && character.family == -1) {
            character.family = listed;
            letters.push_back(c);
        }
    }
    GlyphCoverage& coverage = GlyphCoverage::shared();
    coverage.judge(QString::fromUcs4(letters.data(), qsizetype(letters.size())), look.font, look.key);
    // Each is known now, so that the run's next new letter is not a reason
    // to read the rest of it again.
    for (const char32_t c : letters) look.characters.familyOf(c, look.font, look.key);
}

bool ScriptFamilies::drawsWhole(QStringView piece, Look& look, Drawn& drawn) {
    int family = 0;
    for (qsizetype i = 0; i < piece.size(); ++i) {
        const char32_t c = codePointAt(piece, i);
        if (c < 0x80 || !look.characters.of(c).letter) continue;
        // A letter no family has stays the empty box it was.
        if (look.characters.familyOf(c, look.font, look.key) == 0) continue;
        const int drawnBy = drawn.characters.familyOf(c, drawn.font, drawn.key);
        if (family == 0) family = drawnBy;
        if (drawnBy != family) return false;
    }
    return family != 0;
}

std::optional<ScriptFamilies::Drawn> ScriptFamilies::familiesFor(QStringView piece, Look& look,
                                                                 const std::vector<int>& seen) {
    GlyphCoverage& coverage = GlyphCoverage::shared();
    QStringList names;
    for (const int family : seen) names << coverage.familyName(family);
    // The run's own families whose faces draw none of the piece's letters
    // stay before the one found, so that what else the run holds (digits,
    // Latin letters) keeps its font; the first whose face draws some of them
    // comes after it.
    const QStringList own = familiesOf(look.font);
    qsizetype at = 0;
    while (at < own.size()) {
        QFont face = look.font;
        face.setFamilies({own[at]});
        if (names.contains(QRawFont::fromFont(face).familyName())) break;
        ++at;
    }
    // Tried in the order the piece's letters met them.
    for (const QString& name : names) {
        QStringList families = own;
        families.insert(at, name);
        QTextCharFormat format = look.format;
        format.setFontFamilies(families);
        Drawn drawn{families, format.font().resolve(defaultFont_), {}, {}};
        drawn.key = GlyphCoverage::keyOf(drawn.font);
        if (drawsWhole(piece, look, drawn)) return drawn;
    }
    return std::nullopt;
}

std::vector<ScriptFamilies::Piece> ScriptFamilies::pieces(QStringView text, const QTextCharFormat& format) {
    std::vector<Piece> found;
    if (GlyphCoverage::plainAscii(text)) return found;
    Look& look = lookOf(format);
    // The piece being read: [from, to) from its first letter to its last,
    // the signs and blanks between them in it, its script, and the families
    // its letters beyond ASCII fall to, in the order met.
    int script = -1;
    qsizetype from = 0, to = 0;
    std::vector<int>& seen = seen_;
    seen.clear();
    // The run's format in the families found for a script, made once for
    // the run's pieces of that script in a row.
    QTextCharFormat shown;
    int shownScript = -1;
    const auto close = [&] {
        if (seen.size() < 2) return;
        const QStringView piece = text.mid(from, to - from);
        auto known = look.found.find(script);
        if (known == look.found.end()) known = look.found.emplace(script, familiesFor(piece, look, seen)).first;
        // The families found for the script's first such piece serve the
        // others they draw whole.
        if (!known->second || !drawsWhole(piece, look, *known->second)) return;
        if (shownScript != script) {
            shownScript = script;
            shown = format;
            shown.setFontFamilies(known->second->families);
        }
        found.push_back({from, to - from, shown});
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype start = i;
        const char32_t c = codePointAt(text, i);
        Character* character = nullptr;
        int letterScript = QChar::Script_Latin;
        if (c < 0x80) {
            if (!isLetter(c)) continue;
        } else {
            character = &look.characters.of(c);
            if (!character->letter) {
                // A mark on the piece's last letter is drawn with it.
                if (start == to && script != -1 && character->mark) to = i + 1;
                continue;
            }
            letterScript = character->script;
        }
        if (letterScript != script) {
            close();
            script = letterScript;
            from = start;
            seen.clear();
        }
        to = i + 1;
        if (!character) continue;
        // Its new letters are judged together (this one among them).
        if (character->family < 0) judgeLetters(text.mid(start), look);
        const int family = character->family;
        if (family != 0 && std::find(seen.begin(), seen.end(), family) == seen.end()) seen.push_back(family);
    }
    close();
    return found;
}

void ScriptFamilies::drawWordsWhole(AttributedString& text) {
    drawWordsWhole(text, text.runs());
}

void ScriptFamilies::drawWordsWhole(AttributedString& text, const std::vector<Piece>& runs) {
    text.reformat(runs,
                  [this](QStringView characters, const QTextCharFormat& format) { return pieces(characters, format); });
}

QFont ScriptFamilies::fontFor(QStringView text, const QFont& font) {
    QTextCharFormat format;
    format.setFont(font);
    const std::vector<Piece> found = ScriptFamilies(font).pieces(text, format);
    if (found.empty()) return font;
    QFont changed = font;
    changed.setFamilies(found.front().format.fontFamilies().toStringList());
    return changed;
}

}  // namespace folivo::platform
