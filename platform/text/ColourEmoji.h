// Colour emoji for the emoji a text asks to see in colour: one rule for the
// screen and the PDF.
//
// Qt takes a character a run's fonts lack from the first font fontconfig
// offers for it. With a desktop's fonts that is Noto Sans Symbols 2, which
// comes before Noto Color Emoji, for "🏗️", "☕" and others: they were drawn
// in black where a browser draws them in colour. An emoji asked for in
// colour that the text's own fonts lack is laid out with the desktop's
// colour emoji family after them, when that family has it, as a browser
// lays it out: in colour whatever font Qt would fall back to. An emoji the
// text's own font has (a keycap's digit) stays in it. The faces' character
// maps say which: no layout, and no font but the text's own and the colour
// family's is looked at.
#pragma once

#include "platform/text/AttributedString.h"
#include "platform/text/FaceOfFormat.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTextCharFormat>

#include <optional>
#include <vector>

class QRawFont;

namespace folivo::platform {

// Whether the font draws its glyphs in colour (bitmaps, layers or
// pictures) rather than as outlines; judged once per face in the process.
bool isColourFont(const QRawFont& font);

class ColourEmoji {
public:
    // Formats are read as a layout reads them: what they leave open is
    // filled in from `defaultFont` (a document's default font).
    explicit ColourEmoji(QFont defaultFont = QFont());

    // The desktop's colour emoji family (the one its font settings name for
    // "emoji"); empty when that is no colour font. Asked once.
    static const QString& family();

    // Whether text in the format is drawn by the colour emoji family: the
    // pieces this rule gives name it among their families.
    static bool drawsInColour(const QTextCharFormat& format);

    // Whether the text holds a character by which a cluster may ask for
    // colour (see asksForColour): a look at each character.
    static bool mayAskForColour(QStringView text);

    // Whether the cluster asks to be shown as a colour emoji: it holds the
    // emoji variation selector, or starts with a character shown so by
    // default, and does not ask for text.
    static bool asksForColour(QStringView cluster);

    // The font that draws the cluster in colour: the font with the colour
    // emoji family after its own, when the cluster asks for colour and its
    // first character is one the font's own families lack and the colour
    // family has. None otherwise.
    static std::optional<QFont> colouredFont(const QString& cluster, const QFont& font);

    // The font to draw a whole plain text in (a label's): the font, with
    // the colour emoji family after its own when the text holds an emoji
    // asked for in colour that its own families lack.
    static QFont fontFor(QStringView text, const QFont& font);

    // A piece of a run, from `start` on for `length` characters of the run,
    // and the format it is drawn in.
    using Piece = AttributedString::Run;

    // The pieces of a run of text in a format whose emoji are to be drawn
    // by the colour family, in order, each in the format that names it. None
    // for most runs: what the fonts have is looked up once in the process
    // per font (its families and style, whatever its size) and emoji, and a
    // run without a character that may be an emoji costs a look at each of
    // its characters.
    std::vector<Piece> pieces(QStringView text, const QTextCharFormat& format);

    // Gives those pieces of every run of the text their format. Call before
    // anything measures the text: the colour family changes its widths.
    void drawInColour(AttributedString& text);

private:
    // The faces of a format met in the text, its font, and its families
    // with the colour family after them.
    struct Look {
        FaceOfFormat face;
        QFont font;
        QString key;
        QStringList coloured;
    };
    Look& lookOf(const QTextCharFormat& format);

    QFont defaultFont_;
    // A text repeats a few faces: each is looked at once.
    std::vector<Look> looks_;
};

}  // namespace folivo::platform
