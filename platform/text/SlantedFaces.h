// Faces for slanted letters that their own face lacks: one rule for the
// screen and the PDF.
//
// Qt falls back to another family for letters a run's font lacks, but
// within that family it takes the face of the run's style, whether that face
// has the letters or not: DejaVu Sans has Arabic only in its upright faces,
// so an italic or bold italic Arabic word fell to its oblique faces and was
// drawn as empty boxes, where a browser draws it (slanted). So did an Arabic
// comment in code, which the highlighter sets in italics.
#pragma once

#include "platform/text/AttributedString.h"
#include "platform/text/FaceOfFormat.h"

#include <QFont>
#include <QString>
#include <QTextCharFormat>

#include <cstddef>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace folivo::platform {

class SlantedFaces {
public:
    // Formats are read as a layout reads them: what they leave open is
    // filled in from `defaultFont` (a document's default font).
    explicit SlantedFaces(QFont defaultFont = QFont());

    // A piece of a run, from `start` on for `length` characters of the run,
    // and the format it is drawn in.
    using Piece = AttributedString::Run;

    // A face by the names the font database knows it by, and whether the run
    // keeps its slant in it.
    struct Face {
        QString family;
        QString style;
        bool slanted = false;
    };

    // Whether a format asks for a slanted face: only a slanted face lacks
    // here what its family's upright ones have.
    static bool slanted(const QTextCharFormat& format) { return format.fontItalic(); }

    // The pieces of a run of text in a slanted format whose letters its face
    // cannot draw, in order, each given the face of the family that draws
    // them upright, slanted by Qt (or upright where Qt does not slant it).
    // Letters no face has are left to be drawn as they are, as a browser
    // draws them. None for a run of an upright format or one its face draws
    // whole. What the fonts draw is judged once in the process
    // (GlyphCoverage::shared), so a text's letters cost a lookup each.
    std::vector<Piece> pieces(QStringView text, const QTextCharFormat& format);

    // Gives those pieces of every run of the text their faces. Call before
    // anything measures the text: the faces change its widths.
    void drawEveryLetter(AttributedString& text);
    // The same for the runs of the text given (each a piece of the text in
    // its format), the others being known to be upright or ASCII.
    void drawEveryLetter(AttributedString& text, const std::vector<Piece>& runs);

private:
    // A font as a format gives it, with its key.
    struct KeyedFont {
        QFont font;
        QString key;
    };
    // The faces of a slanted format met in the text (the first such format
    // stands for the others): its font, the same font upright, and by the
    // script of a piece's first letter the face that draws such pieces, with
    // its font (none when no face does).
    struct Look {
        FaceOfFormat face;
        QTextCharFormat format;
        KeyedFont font, upright;
        std::map<int, std::optional<std::pair<Face, KeyedFont>>> redrawn;
        // By script, the last run's format and that format in the face
        // found: a text's runs of a face mostly share a format, and making
        // it anew (a property set at a time) cost more than the rest of the
        // rule.
        std::map<int, std::pair<QTextCharFormat, QTextCharFormat>> shown;
    };
    Look& lookOf(const QTextCharFormat& format);
    std::optional<std::pair<Face, KeyedFont>> redrawn(QStringView piece, const Look& look, int script);

    QFont defaultFont_;
    // A text repeats a few faces: each is judged once.
    std::vector<Look> looks_;
    // The format last looked at and its look: a text's runs share a few
    // formats, which compare at once, where reading a format's face does
    // not.
    std::optional<std::pair<QTextCharFormat, std::size_t>> recent_;
};

}  // namespace folivo::platform
