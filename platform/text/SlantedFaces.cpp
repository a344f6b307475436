// Faces for slanted letters that their own face lacks.
#include "platform/text/SlantedFaces.h"

#include "platform/text/ColourEmoji.h"
#include "platform/text/GlyphCoverage.h"
#include "platform/text/Utf16.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <mutex>

namespace folivo::platform {

namespace {

bool hasLetterOrNumber(QStringView text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

QString keyOf(const QFont& font) {
    return GlyphCoverage::keyOf(font);
}

using Face = SlantedFaces::Face;

QTextCharFormat withFace(QTextCharFormat format, const Face& face) {
    format.setFontFamilies(QStringList{face.family});
    if (face.slanted) {
        // The upright face by name, which Qt slants itself for a slanted
        // format, as it does for a family without a slanted face.
        format.setFontStyleName(face.style);
    } else {
        format.clearProperty(QTextFormat::FontStyleName);
        format.setFontItalic(false);
    }
    return format;
}

// Whether the font draws every character of the piece that `upright` draws:
// a letter no face has stays an empty box, as in a browser, and does not
// keep the others from being drawn.
bool drawsWhatUprightDraws(QStringView characters, const QFont& font, const QString& fontKey, const QFont& upright,
                           const QString& uprightKey) {
    GlyphCoverage& coverage = GlyphCoverage::shared();
    if (coverage.covers(characters, font, fontKey)) return true;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const qsizetype start = i;
        codePointAt(characters, i);
        const QStringView one = characters.mid(start, i + 1 - start);
        if (!coverage.covers(one, font, fontKey) && coverage.covers(one, upright, uprightKey)) return false;
    }
    return true;
}

// The face that draws the letters of `piece` that the format's family draws
// upright; none when no face of the family that draws them does.
std::optional<Face> faceFor(QStringView piece, const QTextCharFormat& format, const QFont& upright,
                            const QString& uprightKey, const QFont& defaultFont) {
    QTextLayout layout(piece.toString(), upright);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    // The face of the most real glyphs: the letters', not the blanks'
    // between them.
    std::optional<QRawFont> best;
    qsizetype most = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const qsizetype real = glyphs.size() - std::count(glyphs.begin(), glyphs.end(), 0u);
        if (real > most && !GlyphCoverage::drawsBoxes(run.rawFont())) {
            most = real;
            best = run.rawFont();
        }
    }
    if (!best) return std::nullopt;
    for (const bool slanted : {true, false}) {
        const Face face{best->familyName(), best->styleName(), slanted};
        const QFont candidate = withFace(format, face).font().resolve(defaultFont);
        if (drawsWhatUprightDraws(piece, candidate, keyOf(candidate), upright, uprightKey)) return face;
    }
    return std::nullopt;
}

// The faces found, by a run's font and the script of a piece's first
// letter: facts of the installed fonts, the same for every text and thread
// while the process runs. Made on first use, read and written under its
// lock.
struct FoundFaces {
    std::mutex lock;
    std::map<std::pair<QString, int>, std::optional<Face>> faces;
};

FoundFaces& foundFaces() {
    static FoundFaces found;
    return found;
}

}  // namespace

SlantedFaces::SlantedFaces(QFont defaultFont) : defaultFont_(std::move(defaultFont)) {}

SlantedFaces::Look& SlantedFaces::lookOf(const QTextCharFormat& format) {
    if (recent_ && recent_->first == format) return looks_[recent_->second];
    const FaceOfFormat face(format);
    auto found = std::find_if(looks_.begin(), looks_.end(), [&](const Look& look) { return look.face == face; });
    if (found == looks_.end()) {
        const QFont font = format.font().resolve(defaultFont_);
        QFont upright = font;
        upright.setStyle(QFont::StyleNormal);
        found = looks_.insert(looks_.end(), Look{face, format, {font, keyOf(font)}, {upright, keyOf(upright)}, {}, {}});
    }
    recent_.emplace(format, std::size_t(found - looks_.begin()));
    return *found;
}

std::optional<std::pair<Face, SlantedFaces::KeyedFont>> SlantedFaces::redrawn(QStringView piece, const Look& look,
                                                                             int script) {
    std::optional<Face> face;
    FoundFaces& found = foundFaces();
    std::unique_lock<std::mutex> guard(found.lock);
    auto known = found.faces.find({look.font.key, script});
    if (known == found.faces.end()) {
        // Found outside the lock, so that threads finding other faces need
        // not wait: two threads may find the same one.
        guard.unlock();
        std::optional<Face> made = faceFor(piece, look.format, look.upright.font, look.upright.key, defaultFont_);
        guard.lock();
        known = found.faces.emplace(std::pair{look.font.key, script}, std::move(made)).first;
    }
    face = known->second;
    guard.unlock();
    if (!face) return std::nullopt;
    const QFont font = withFace(look.format, *face).font().resolve(defaultFont_);
    return std::pair{*face, KeyedFont{font, keyOf(font)}};
}

std::vector<SlantedFaces::Piece> SlantedFaces::pieces(QStringView text, const QTextCharFormat& format) {
    std::vector<Piece> found;
    if (GlyphCoverage::plainAscii(text) || !slanted(format)) return found;
    Look& look = lookOf(format);
    GlyphCoverage& coverage = GlyphCoverage::shared();
    if (look.font.font.style() == QFont::StyleNormal) return found;
    // An emoji that ColourEmoji gives the colour family (the run's own
    // families lack it) is drawn by that family, upright whatever the
    // slant, and a layout found it drawn, that family being among Qt's
    // fallbacks: it is not laid out to learn so, which decoded its picture
    // and matched the fallback faces of the slant one by one.
    const bool emoji = ColourEmoji::mayAskForColour(text);
    const auto covered = [&](QStringView cluster) {
        if (emoji && ColourEmoji::colouredFont(cluster.toString(), look.font.font)) return true;
        return coverage.covers(cluster, look.font.font, look.font.key);
    };
    if (!emoji && coverage.covers(text, look.font.font, look.font.key)) return found;
    const auto change = [&](qsizetype from, qsizetype to) {
        const QStringView piece = text.mid(from, to - from);
        const auto letter = std::find_if(piece.begin(), piece.end(), [](QChar c) { return c.isLetter(); });
        const int script = letter == piece.end() ? QChar::Script_Unknown : int(letter->script());
        auto made = look.redrawn.find(script);
        if (made == look.redrawn.end()) made = look.redrawn.emplace(script, redrawn(piece, look, script)).first;
        if (!made->second) return;
        const KeyedFont& face = made->second->second;
        if (!drawsWhatUprightDraws(piece, face.font, face.key, look.upright.font, look.upright.key)) return;
        auto& [shownFor, shown] = look.shown[script];
        if (shown.isEmpty() || shownFor != format) {
            shownFor = format;
            shown = withFace(format, made->second->first);
        }
        found.push_back({from, to - from, shown});
    };
    // The pieces of the run its face cannot draw: from a cluster it cannot
    // draw to the last such cluster before one it can draw that holds a
    // letter or digit, the blanks and signs between them in the same face.
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    // The piece being read, [from, to); none while `from` is -1.
    qsizetype from = -1, to = -1;
    qsizetype start = 0;
    for (qsizetype end = clusters.toNextBoundary(); end > start; start = end, end = clusters.toNextBoundary()) {
        const QStringView cluster = text.mid(start, end - start);
        if (!covered(cluster)) {
            if (from < 0) from = start;
            to = end;
        } else if (from >= 0 && hasLetterOrNumber(cluster)) {
            change(from, to);
            from = -1;
        }
    }
    if (from >= 0) change(from, to);
    return found;
}

void SlantedFaces::drawEveryLetter(AttributedString& text) {
    drawEveryLetter(text, text.runs());
}

void SlantedFaces::drawEveryLetter(AttributedString& text, const std::vector<Piece>& runs) {
    text.reformat(runs,
                  [this](QStringView characters, const QTextCharFormat& format) { return pieces(characters, format); });
}

}  // namespace folivo::platform
