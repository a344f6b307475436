// Faces for slanted letters that their own face lacks in the PDF.
#include "app/export/PdfFaces.h"

#include "app/export/PdfGlyphCoverage.h"
#include "app/export/Reformat.h"

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace folivo::PdfFaces {

namespace {

// A face by the names the font database knows it by, and whether the run
// keeps its slant in it.
struct Face {
    QString family;
    QString style;
    bool slanted = false;
};

bool hasLetterOrNumber(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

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
bool drawsWhatUprightDraws(const QList<uint>& characters, const QFont& font, const QFont& upright,
                           PdfGlyphCoverage& coverage) {
    const QString key = font.key(), uprightKey = upright.key();
    for (const uint c : characters) {
        const QList<uint> one{c};
        if (!coverage.covers(one, font, key) && coverage.covers(one, upright, uprightKey)) return false;
    }
    return true;
}

// The face that draws the letters of `piece` that the format's family draws
// upright; none when no face of the family that draws them does.
std::optional<Face> faceFor(const QString& piece, const QTextCharFormat& format, const QFont& upright,
                            const QFont& defaultFont, PdfGlyphCoverage& coverage) {
    QTextLayout layout(piece, upright);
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
        if (real > most) {
            most = real;
            best = run.rawFont();
        }
    }
    if (!best) return std::nullopt;
    const QList<uint> characters = piece.toUcs4();
    for (const bool slanted : {true, false}) {
        const Face face{best->familyName(), best->styleName(), slanted};
        const QFont candidate = withFace(format, face).font().resolve(defaultFont);
        if (drawsWhatUprightDraws(characters, candidate, upright, coverage)) return face;
    }
    return std::nullopt;
}

}  // namespace

void drawEveryLetter(QTextDocument& document) {
    PdfGlyphCoverage coverage;
    // Faces found, by the run's font and the script of the piece's first
    // letter.
    std::map<std::pair<QString, int>, std::optional<Face>> faces;
    std::vector<Reformat> changes;
    const auto visit = [&](const PdfGlyphCoverage::Run& run) {
        if (run.font.style() == QFont::StyleNormal) return true;
        const QString key = run.font.key();
        QFont upright = run.font;
        upright.setStyle(QFont::StyleNormal);
        // The pieces of the run its face cannot draw: from a cluster it
        // cannot draw to the last such cluster before one it can draw that
        // holds a letter or digit, the blanks and signs between them in the
        // same face.
        const auto change = [&](qsizetype from, qsizetype to) {
            const QString piece = run.text.mid(from, to - from);
            const auto letter = std::find_if(piece.begin(), piece.end(), [](QChar c) { return c.isLetter(); });
            const int script = letter == piece.end() ? QChar::Script_Unknown : int(letter->script());
            auto found = faces.find({key, script});
            if (found == faces.end())
                found = faces
                            .emplace(std::pair{key, script},
                                     faceFor(piece, run.format, upright, document.defaultFont(), coverage))
                            .first;
            if (!found->second) return;
            const QTextCharFormat changed = withFace(run.format, *found->second);
            const QFont face = changed.font().resolve(document.defaultFont());
            if (!drawsWhatUprightDraws(piece.toUcs4(), face, upright, coverage)) return;
            changes.push_back({run.fragment.position() + int(from), int(to - from), changed});
        };
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, run.text);
        // The piece being read, [from, to); none while `from` is -1.
        qsizetype from = -1, to = -1;
        qsizetype start = 0;
        for (qsizetype end = clusters.toNextBoundary(); end > start; start = end, end = clusters.toNextBoundary()) {
            const QString cluster = run.text.mid(start, end - start);
            if (!coverage.covers(cluster.toUcs4(), run.font, key)) {
                if (from < 0) from = start;
                to = end;
            } else if (from >= 0 && hasLetterOrNumber(cluster)) {
                change(from, to);
                from = -1;
            }
        }
        if (from >= 0) change(from, to);
        return true;
    };
    // Only a slanted face can lack what its family's upright ones have here.
    PdfGlyphCoverage::forEachRunBeyondAscii(document, visit,
                                            [](const QTextCharFormat& format) { return format.fontItalic(); });
    reformat(document, changes);
}

}  // namespace folivo::PdfFaces
