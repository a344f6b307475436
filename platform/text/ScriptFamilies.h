// One family for a run of one script: one rule for the screen and the PDF.
//
// Qt takes each letter a run's fonts lack from the first font fontconfig
// offers for it, letter by letter. The first family a desktop's fonts offer
// for Arabic script is DejaVu Sans, which lacks Urdu's "ہ", "ے" and "ۓ":
// Qt took each of them from another family, and the word came apart there,
// its joining broken ("شہر" drawn as "شo ر"). A piece of a run in one script
// whose letters Qt would take from more than one family is drawn in one
// family that has them all, as the slanted faces draw a slanted run
// (SlantedFaces.h). Where no family has them all, the letters stay as Qt
// draws them.
#pragma once

#include "platform/text/AttributedString.h"
#include "platform/text/FaceOfFormat.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>

#include <array>
#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace folivo::platform {

class ScriptFamilies {
public:
    // Formats are read as a layout reads them: what they leave open is
    // filled in from `defaultFont` (a document's default font).
    explicit ScriptFamilies(QFont defaultFont = QFont());

    // A piece of a run, from `start` on for `length` characters of the run,
    // and the format it is drawn in.
    using Piece = AttributedString::Run;

    // The pieces of a run of text in a format whose letters of one script Qt
    // would take from more than one family, in order, each in the format
    // that puts the family that draws them all before the families Qt took
    // them from. None for most runs: what the fonts draw is judged once in
    // the process (GlyphCoverage::shared), and a run's letters beyond ASCII
    // cost a lookup each.
    std::vector<Piece> pieces(QStringView text, const QTextCharFormat& format);

    // Gives those pieces of every run of the text their families. Call
    // before anything measures the text: the families change its widths.
    void drawWordsWhole(AttributedString& text);
    // The same for the runs of the text given (each a piece of the text in
    // its format), the others being known to be ASCII.
    void drawWordsWhole(AttributedString& text, const std::vector<Piece>& runs);

    // The font to draw a whole plain text in (a label's): the font with the
    // family that draws a piece of the text whole put in, as `pieces` would
    // put it in that piece's format; the font as it is when no piece needs
    // one.
    static QFont fontFor(QStringView text, const QFont& font);

private:
    // What the rule reads of a character beyond ASCII: whether it is a
    // letter (and its script) or a mark, and the family a font draws it in
    // (GlyphCoverage's number; -1 until asked).
    struct Character {
        int family = -1;
        int script = -1;
        bool letter = false;
        bool mark = false;
    };
    // The characters met, kept by block of 256: a text's letters of one
    // script lie in a block or two, and each of them is read, so each costs
    // an index once read.
    class Characters {
    public:
        Characters() = default;
        // A copy or move forgets the block it last looked in, which is the
        // other's.
        Characters(const Characters& other) : blocks_(other.blocks_) {}
        Characters(Characters&& other) noexcept : blocks_(std::move(other.blocks_)) {}
        Characters& operator=(Characters other) noexcept {
            blocks_ = std::move(other.blocks_);
            lastBlock_ = 0xFFFFFFFF;
            last_ = nullptr;
            return *this;
        }

        // The character's record, its letter, mark and script filled in.
        Character& of(char32_t c);
        // The family the font (whose key is given) draws the character in.
        int familyOf(char32_t c, const QFont& font, const QString& key);

    private:
        using Block = std::array<Character, 256>;
        std::unordered_map<char32_t, Block> blocks_;
        char32_t lastBlock_ = 0xFFFFFFFF;
        Block* last_ = nullptr;
    };
    // Families that draw a piece whole, their font and key, and what that
    // font draws of each letter.
    struct Drawn {
        QStringList families;
        QFont font;
        QString key;
        Characters characters;
    };
    // The faces of a format met in the text (the first such format stands
    // for the others): its font, its key, and by character the family that
    // draws it (GlyphCoverage's numbers), asked once here.
    struct Look {
        FaceOfFormat face;
        QTextCharFormat format;
        QFont font;
        QString key;
        Characters characters;
        // By script, the families found for its pieces (none when none
        // were).
        std::map<int, std::optional<Drawn>> found;
    };
    Look& lookOf(const QTextCharFormat& format);
    // The families that draw every letter of the piece in one family,
    // given the families its letters fall to; none when no family does.
    std::optional<Drawn> familiesFor(QStringView piece, Look& look, const std::vector<int>& seen);
    // Has the text's letters beyond ASCII that the look has not asked about
    // judged together (GlyphCoverage::judge), and notes their families.
    static void judgeLetters(QStringView text, Look& look);
    // Whether the families draw every letter of the piece that the look's
    // own fonts draw, all in one family.
    static bool drawsWhole(QStringView piece, Look& look, Drawn& drawn);

    QFont defaultFont_;
    // A text repeats a few faces: each is judged once.
    std::deque<Look> looks_;
    // The formats last looked at and their looks: a text's runs share a few
    // formats, which compare at once (a link's is its own, and is read).
    struct Recent {
        QTextCharFormat format;
        std::size_t look = 0;
    };
    std::array<Recent, 4> recent_;
    // The families a piece's letters fall to, kept from run to run.
    std::vector<int> seen_;
    std::size_t recentCount_ = 0;
    std::size_t nextRecent_ = 0;
};

}  // namespace folivo::platform
