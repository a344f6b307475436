// The characters a run of glyphs stands for in the PDF's text layer.
//
// Qt's PDF writer names each glyph it writes by the one character its font
// maps to it (the lowest such code of the Basic Multilingual Plane), and
// text extraction and copy read the page's text from those names. A glyph
// that shaping chose for a character in its context has none (the joined
// forms of Kurdish "ە" and "ڕ", Pashto "ښ", Sindhi "ڪ" or any N'Ko letter,
// for which Unicode has no form of their own; a Devanagari conjunct; the
// contextual forms of a desktop's Arabic faces), so those letters are
// missing from the text; a glyph two characters share names the wrong one,
// and a vowel sign drawn before its consonant is read before it. A run Qt
// draws without any font (a script no installed font has) is drawn as boxes
// and named not at all.
//
// For the runs whose glyphs Qt would not name as their characters, this
// finds which glyphs stand for which characters, cluster by cluster, so the
// export can write each cluster's characters over its glyphs.
#pragma once

#include <QFont>
#include <QHash>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <QStringView>

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace folivo {

class PdfGlyphText {
public:
    // Glyphs that stand for characters together: as many glyphs, in the
    // order Qt's writer writes them, as `glyphs` says. Its characters go on
    // `carriers` of them from the `firstCarrier` (see placeTexts in the
    // source), the others marked as no text; or, `fromTheLeft`, on all of
    // them drawn from its leftmost glyph to its rightmost, so that a reader
    // takes the whole word's width for their place (see
    // wordsReadFromTheLeft in the source).
    // Clusters of one glyph each that Qt's writer names as their one
    // character are `named`: left unmarked, their glyphs read as they are;
    // such clusters side by side are kept as one of their glyphs (a long
    // document's runs are kept until its pages are written).
    // (Its text first: a long document's runs hold hundreds of thousands
    // of clusters until its pages are written, and so each packs into 40
    // bytes.)
    struct Cluster {
        QString text;
        int glyphs = 0;
        int firstCarrier = 0;
        int carriers = 0;
        bool fromTheLeft = false;
        bool named = false;
    };
    // A run's glyphs as Qt's writer writes them: each glyph's place (in the
    // run's own units, Qt's writer writes their differences) and the
    // clusters they make, in order; and each glyph's advance where a
    // cluster is drawn from the left, which alone needs them (none
    // otherwise: a long document's runs are kept until its pages are
    // written).
    struct Run {
        std::vector<QPointF> positions;
        std::vector<double> advances;
        std::vector<Cluster> clusters;
    };
    // What to do with a run of text Qt is about to write.
    struct Judgement {
        // Qt's writer names the run's glyphs as its characters: nothing to do.
        bool named = true;
        // Its clusters, when they could be told; none when its glyphs are
        // not named and could not be told apart.
        std::optional<Run> run;
        // Qt draws it without any font: as boxes, which its writer draws as
        // outlines itself, naming nothing.
        bool withoutFont = false;
    };

    // Judges a run of text in one font and one direction, as Qt lays out a
    // part of a line that it writes at once, `width` wide. Cheap for the
    // text of scripts whose letters do not take their shape or place from
    // their neighbours (Latin, Greek, Cyrillic, Hebrew, CJK): those are
    // named, as Qt writes them. The words of the others are laid out once
    // each for every font and direction (see Piece).
    Judgement judge(const QString& text, const QFont& font, bool rightToLeft, double width);

    // Whether Qt draws some of the text without any font: as boxes, whose
    // characters it writes nowhere.
    static bool drawnWithoutFont(const QString& text, const QFont& font, bool rightToLeft);

    PdfGlyphText();
    ~PdfGlyphText();
    PdfGlyphText(const PdfGlyphText&) = delete;
    PdfGlyphText& operator=(const PdfGlyphText&) = delete;

private:
    struct Shaper;
    // A word of a run with the blanks after it (and, for a run's first
    // word, those before it), laid out alone by Qt: no letter joins or
    // takes its shape across a blank, so a run's glyphs are its pieces'
    // glyphs one after another, each piece as wide as alone (the blanks
    // kept with their word, as the run's face draws them), and what is
    // marked of a cluster depends on its word alone.
    struct Piece {
        // Drawn in one face, a real one, its clusters told by HarfBuzz from
        // the same glyphs and ending on a blank of their own where the
        // piece does; or drawn all as boxes, without a font.
        bool usable = false;
        bool withoutFont = false;
        QRawFont face;
        // Its width, and its glyphs' places from its left edge.
        double width = 0;
        std::vector<QPointF> positions;
        // Qt's writer names every glyph as the piece's characters.
        bool named = false;
        // As a reader compares them, when some glyph has no name: none.
        std::optional<QString> writtenCompared;
        QString textCompared;
        // What a run marks of the piece (see marks).
        std::vector<double> advances;
        std::vector<Cluster> clusters;
    };
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(QStringView text) const noexcept { return qHash(text); }
    };
    struct TextEqual {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
    };
    using Pieces = std::unordered_map<QString, Piece, TextHash, TextEqual>;
    // The pieces of runs laid out in one font, by direction.
    struct FontPieces {
        Pieces byDirection[2];
    };
    const Piece& piece(QStringView text, const QFont& font, Pieces& pieces, bool rightToLeft);
    // The run put together from its pieces, `width` wide as Qt drew it;
    // none when a piece is not usable, is new beyond kMaxPieces, or the
    // pieces do not make the run.
    std::optional<Judgement> fromPieces(const QString& text, const QFont& font, bool rightToLeft, double width);
    // The run laid out whole.
    Judgement judgeWhole(const QString& text, const QFont& font, bool rightToLeft);
    // What is to be marked of a run Qt laid out as the glyphs in the face,
    // its clusters told: each cluster's characters and the glyphs that carry
    // them, word by word.
    Run marks(const QRawFont& face, const QList<quint32>& glyphs, std::vector<QPointF> positions,
              const QList<QPointF>& advances, std::vector<Cluster> clusters, bool rightToLeft);
    // The run shaped by HarfBuzz (which Qt shapes with) in the face.
    Shaper& shaped(const QString& text, const QRawFont& face, bool rightToLeft);
    // Whether Qt's writer names the glyphs as the run's characters.
    bool named(const QString& text, const QList<quint32>& glyphs, const QRawFont& face, bool rightToLeft);
    // The clusters of a run Qt laid out as the given glyphs, as HarfBuzz
    // tells them from the same face; none when its glyphs are not Qt's.
    // `firstDrawn` tells whether the first glyph stands for the run's first
    // character (none before it draws nothing).
    std::optional<std::vector<Cluster>> shapedClusters(const QString& text, const QRawFont& face,
                                                       const QList<quint32>& glyphs, bool rightToLeft,
                                                       bool* firstDrawn = nullptr);
    // The character Qt's writer names each glyph of the font by (0 for
    // none); none for Qt's stand-in for a missing font, which draws boxes
    // and is written as outlines.
    const std::vector<char16_t>* names(const QRawFont& font);

    // Each face's names, by its family and style, and the fonts met (one for
    // each face and size) with their face's names.
    std::map<QString, std::vector<char16_t>> faces_;
    std::vector<std::pair<QRawFont, const std::vector<char16_t>*>> fonts_;
    // HarfBuzz's fonts by face (family and style), each on its face's
    // tables.
    std::map<QString, std::unique_ptr<Shaper>> shapers_;
    // The pieces of the runs judged so far, by font; at most kMaxPieces in
    // all (see the source), the runs of words beyond them laid out whole.
    QHash<QFont, std::shared_ptr<FontPieces>> pieces_;
    qsizetype pieceCount_ = 0;
};

}  // namespace folivo
