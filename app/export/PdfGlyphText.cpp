// Which characters the glyphs of a run stand for, where Qt's PDF writer
// would name them otherwise (see PdfGlyphText.h).
#include "app/export/PdfGlyphText.h"

#include "platform/text/GlyphCoverage.h"
#include "platform/text/Utf16.h"

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <hb.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>

namespace folivo {

namespace {

// The longest run whose clusters are told apart grapheme by grapheme (each
// a look at the run's glyphs, which takes longer the longer the run), when
// HarfBuzz does not shape it as Qt did: far longer than a line of text. A
// longer one is drawn as outlines with its text laid over them.
constexpr qsizetype kMaxClusteredRun = 2048;

// The most pieces of runs (a word and its blanks) kept laid out, for all
// fonts: far more than the words of a long document in one language (a
// piece takes some hundred bytes), and the longest piece laid out alone.
constexpr qsizetype kMaxPieces = 100'000;
constexpr qsizetype kMaxPieceLength = 64;

// Whether a character takes its glyph from its neighbours: a letter that
// joins (Arabic, Syriac, N'Ko, Mongolian), or one of a script whose
// syllables are shaped as a whole (the Brahmic scripts, Khmer, Myanmar,
// Tibetan, Thai). Signs shared by every script (digits, blanks, the
// placeholders of the Indic tables) do not.
bool shapedWithNeighbours(char32_t c) {
    if (c < 0x0590) return false;
    const auto joining = u_getIntPropertyValue(UChar32(c), UCHAR_JOINING_TYPE);
    if (joining == U_JT_DUAL_JOINING || joining == U_JT_RIGHT_JOINING || joining == U_JT_LEFT_JOINING) return true;
    if (u_getIntPropertyValue(UChar32(c), UCHAR_INDIC_SYLLABIC_CATEGORY) == U_INSC_OTHER) return false;
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(UChar32(c), &status);
    return U_SUCCESS(status) && script != USCRIPT_COMMON && script != USCRIPT_INHERITED;
}

bool anyShapedWithNeighbours(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).unicode() < 0x0590) continue;
        if (shapedWithNeighbours(platform::codePointAt(text, i))) return true;
    }
    return false;
}

// Format characters (a zero-width non-joiner, the marks of direction) draw
// nothing, and Qt's writer leaves them out.
QString withoutFormatCharacters(QString text) {
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
    return text;
}

// Text as a reader of the text layer compares it: compatibility forms as
// their letters (an Arabic letter's joined form as the letter), without
// blanks, controls and format characters, which Qt's writer names as it
// may (the blank's glyph by a tab, a zero-width non-joiner's as a blank) or
// leaves out.
QString compared(const QString& text) {
    QString out = text.normalized(QString::NormalizationForm_KC);
    out.removeIf([](QChar c) {
        return c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    });
    return out;
}

// The one presentation form that stands for the characters, as Qt's
// writer names a ligature's glyph ("\uFEFB" for lam and alef); none when
// Unicode has none. Isolated forms first.
std::optional<QChar> presentationForm(const QString& text) {
    static const std::map<QString, QChar> forms = [] {
        std::map<QString, QChar> made;
        const auto add = [&](char16_t first, char16_t last, QChar::Decomposition wanted) {
            for (char32_t c = first; c <= last; ++c) {
                if (QChar::decompositionTag(c) != wanted) continue;
                const QString letters = QString(QChar(char16_t(c))).normalized(QString::NormalizationForm_KC);
                if (letters.size() > 1) made.emplace(letters, QChar(char16_t(c)));
            }
        };
        for (const QChar::Decomposition tag : {QChar::Isolated, QChar::Final, QChar::Initial, QChar::Medial}) {
            add(0xFB50, 0xFDFF, tag);
            add(0xFE70, 0xFEFF, tag);
        }
        return made;
    }();
    const auto found = forms.find(text);
    if (found == forms.end()) return std::nullopt;
    return found->second;
}

// One line of the text in the font and direction, as Qt lays it out.
std::unique_ptr<QTextLayout> laidOut(const QString& text, const QFont& font, bool rightToLeft) {
    auto layout = std::make_unique<QTextLayout>(text, font);
    // Its glyphs are read once it is laid out: kept, not shaped again.
    layout->setCacheEnabled(true);
    QTextOption option;
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    layout->createLine();
    layout->endLayout();
    return layout;
}

// A glyph of a run by its index in its font and its place, which tell it
// from every other glyph of the run.
using GlyphKey = std::tuple<quint32, qint64, qint64>;

GlyphKey keyOf(quint32 glyph, const QPointF& at) {
    return {glyph, std::llround(at.x() * 256), std::llround(at.y() * 256)};
}

// The clusters of a run laid out as one glyph run: each grapheme's glyphs,
// graphemes that share a glyph (a ligature, a syllable shaped as a whole)
// joined, in the order of the glyphs. None when the graphemes' glyphs do not
// follow one another so.
std::optional<std::vector<PdfGlyphText::Cluster>> clustersOf(const QString& text, const QTextLayout& layout,
                                                             const QList<quint32>& glyphs,
                                                             const QList<QPointF>& positions) {
    std::map<GlyphKey, int> indexOf;
    for (qsizetype i = 0; i < glyphs.size(); ++i) indexOf.emplace(keyOf(glyphs[i], positions[i]), int(i));
    std::vector<PdfGlyphText::Cluster> clusters;
    // Glyphs [first, end) of the cluster being read.
    int first = -1, end = 0;
    // Characters before the first glyph (a mark that draws nothing).
    QString before;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype next = graphemes.toNextBoundary(); next > start; start = next, next = graphemes.toNextBoundary()) {
        const QString grapheme = text.mid(start, next - start);
        int low = int(glyphs.size()), high = -1;
        for (const QGlyphRun& run : layout.glyphRuns(int(start), int(next - start))) {
            const QList<quint32> ids = run.glyphIndexes();
            const QList<QPointF> at = run.positions();
            for (qsizetype i = 0; i < ids.size() && i < at.size(); ++i) {
                const auto found = indexOf.find(keyOf(ids[i], at[i]));
                if (found == indexOf.end()) return std::nullopt;
                low = std::min(low, found->second);
                high = std::max(high, found->second);
            }
        }
        if (high < 0) {
            // Draws nothing: it goes with the characters before it.
            if (clusters.empty())
                before += grapheme;
            else
                clusters.back().text += grapheme;
            continue;
        }
        if (first >= 0 && low < end) {
            // Shares a glyph with the cluster before it, or comes back into
            // it: one cluster.
            if (high + 1 > end) {
                clusters.back().glyphs += high + 1 - end;
                end = high + 1;
            }
            clusters.back().text += grapheme;
            continue;
        }
        if (low != end) return std::nullopt;
        first = low;
        end = high + 1;
        clusters.push_back({.text = grapheme, .glyphs = end - first});
    }
    if (clusters.empty() || end != glyphs.size()) return std::nullopt;
    clusters.front().text.prepend(before);
    return clusters;
}

// A face by its family and style: the fonts of one face at every size name
// and shape their glyphs alike.
QString faceKey(const QRawFont& face) {
    return face.familyName() + QLatin1Char('\n') + face.styleName();
}

// The big-endian numbers of a font table.
quint32 bigEndian(const QByteArray& table, qsizetype at, int bytes) {
    quint32 value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | quint8(table.at(at + i));
    return value;
}

// The codes of the Basic Multilingual Plane that the font's character map
// has glyphs for, a few ranges of them: those Qt reads its glyphs from (its
// Unicode map, FreeType's, in a Unicode subtable of format 4 or 12), and
// the tab and the no-break space, which Qt draws as a blank where the map
// has none. None when the map holds what this does not read: a symbol
// subtable (whose codes Qt reads where the Unicode one has none), a Unicode
// subtable of another format, or no Unicode subtable at all.
std::optional<std::vector<std::pair<char16_t, char16_t>>> mappedCodes(const QByteArray& cmap) {
    constexpr char16_t kLast = 0xFFFF;
    if (cmap.size() < 4) return std::nullopt;
    const quint32 subtables = bigEndian(cmap, 2, 2);
    if (cmap.size() < 4 + 8 * qsizetype(subtables)) return std::nullopt;
    std::vector<std::pair<char16_t, char16_t>> ranges{{0x09, 0x09}, {0xA0, 0xA0}};
    bool unicode = false;
    for (quint32 i = 0; i < subtables; ++i) {
        const qsizetype record = 4 + 8 * qsizetype(i);
        const quint32 platform = bigEndian(cmap, record, 2), encoding = bigEndian(cmap, record + 2, 2);
        const qsizetype offset = qsizetype(bigEndian(cmap, record + 4, 4));
        if (platform == 3 && encoding == 0) return std::nullopt;
        if (platform != 0 && !(platform == 3 && (encoding == 1 || encoding == 10))) continue;
        if (offset < 0 || offset + 2 > cmap.size()) return std::nullopt;
        const quint32 format = bigEndian(cmap, offset, 2);
        if (format == 14) continue;  // variation sequences, no map of its own
        unicode = true;
        if (format == 4) {
            if (offset + 14 > cmap.size()) return std::nullopt;
            const qsizetype segments = qsizetype(bigEndian(cmap, offset + 6, 2) / 2);
            const qsizetype ends = offset + 14, starts = ends + 2 * segments + 2;
            if (starts + 2 * segments > cmap.size()) return std::nullopt;
            for (qsizetype segment = 0; segment < segments; ++segment) {
                const auto first = char16_t(bigEndian(cmap, starts + 2 * segment, 2));
                const auto last = char16_t(bigEndian(cmap, ends + 2 * segment, 2));
                if (first <= last) ranges.emplace_back(first, last);
            }
        } else if (format == 12) {
            if (offset + 16 > cmap.size()) return std::nullopt;
            const quint32 groups = bigEndian(cmap, offset + 12, 4);
            if (groups > quint32((cmap.size() - offset - 16) / 12)) return std::nullopt;
            for (quint32 group = 0; group < groups; ++group) {
                const qsizetype at = offset + 16 + 12 * qsizetype(group);
                const quint32 first = bigEndian(cmap, at, 4), last = bigEndian(cmap, at + 4, 4);
                if (first <= last && first <= kLast) ranges.emplace_back(char16_t(first), char16_t(std::min(last, quint32(kLast))));
            }
        } else {
            return std::nullopt;
        }
    }
    if (!unicode) return std::nullopt;
    return ranges;
}

// As Qt's writer reads its map of a font: every code of the Basic
// Multilingual Plane, the lowest one naming a glyph. Only the codes the
// font's map has are asked for, where it can be read (a face covers some
// hundreds or thousands of them).
std::vector<char16_t> namesOf(const QRawFont& font) {
    std::vector<bool> asked(0x10000, false);
    if (const auto ranges = mappedCodes(font.fontTable("cmap"))) {
        for (const auto& [first, last] : *ranges)
            for (char32_t c = first; c <= last; ++c) asked[c] = true;
    } else {
        asked.assign(asked.size(), true);
    }
    QString codes;
    for (char32_t c = 1; c < 0x10000; ++c)
        if (asked[c] && !(c >= 0xD800 && c < 0xE000)) codes += QChar(char16_t(c));
    std::vector<quint32> glyphs(std::size_t(codes.size()), 0);
    int count = int(codes.size());
    if (!font.glyphIndexesForChars(codes.constData(), count, glyphs.data(), &count)) count = 0;
    std::vector<char16_t> names;
    for (int i = 0; i < count && i < codes.size(); ++i) {
        const quint32 glyph = glyphs[std::size_t(i)];
        if (glyph == 0) continue;
        if (names.size() <= glyph) names.resize(std::size_t(glyph) + 1, 0);
        if (names[glyph] == 0) names[glyph] = codes[i].unicode();
    }
    return names;
}

// Whether readers of a PDF's text layer read a right-to-left letter so when
// they put a line's letters in order: poppler (pdftotext, the desktop
// viewers) knows the Hebrew, Arabic, Syriac and Thaana letters and the
// presentation forms, and reads the letters of the scripts it does not
// know (N'Ko, Samaritan, Mandaic, the Arabic letters added since) in the
// order they stand on the page, from the left.
bool readFromTheLeft(const QString& text) {
    for (const char32_t c : text.toUcs4()) {
        const auto direction = QChar::direction(c);
        if (direction != QChar::DirR && direction != QChar::DirAL) continue;
        if (!((c >= 0x0590 && c < 0x07C0) || (c >= 0xFB1D && c < 0xFE00) || (c >= 0xFE70 && c < 0xFF00))) return true;
    }
    return false;
}

// A run that reads from right to left, each of its words that holds a
// letter readers read from the left one cluster, its characters in their
// order: marked a cluster at a time in their places from right to left,
// they would be read backwards; marked as one, a reader lays them out in
// the order given.
std::vector<PdfGlyphText::Cluster> wordsReadFromTheLeft(std::vector<PdfGlyphText::Cluster> clusters) {
    const auto blank = [](const PdfGlyphText::Cluster& cluster) {
        return std::all_of(cluster.text.begin(), cluster.text.end(), [](QChar c) { return c.isSpace(); });
    };
    std::vector<PdfGlyphText::Cluster> out;
    for (std::size_t first = 0; first < clusters.size();) {
        std::size_t last = first;
        while (last < clusters.size() && !blank(clusters[last])) ++last;
        if (last == first) {
            out.push_back(std::move(clusters[first++]));
            continue;
        }
        const auto begin = clusters.begin() + std::ptrdiff_t(first), end = clusters.begin() + std::ptrdiff_t(last);
        if (std::any_of(begin, end, [](const PdfGlyphText::Cluster& c) { return readFromTheLeft(c.text); })) {
            PdfGlyphText::Cluster word;
            word.fromTheLeft = true;
            for (auto it = begin; it != end; ++it) {
                word.glyphs += it->glyphs;
                word.text += it->text;
            }
            out.push_back(std::move(word));
        } else {
            std::move(begin, end, std::back_inserter(out));
        }
        first = last;
    }
    return out;
}

// Which glyphs of each cluster its characters go on. A reader takes the
// place of marked characters from the first glyph's start to the last
// one's end as they are drawn: in a run that reads from left to right, the
// cluster's first glyph that moves on to its last that does (a Devanagari
// vowel sign drawn before its consonant included, a mark that moves
// nowhere left out). Qt draws a run that reads from right to left from the
// right, each glyph starting left of the one before, which would be no
// width at all: there the cluster's widest glyph (its letter, not a vowel
// mark on it) carries them.
void placeTexts(std::vector<PdfGlyphText::Cluster>& clusters, const QList<QPointF>& advances, bool rightToLeft) {
    int start = 0;
    for (PdfGlyphText::Cluster& cluster : clusters) {
        const auto advance = [&](int i) {
            return start + i < advances.size() ? std::abs(advances[start + i].x()) : 0.0;
        };
        int first = -1, last = -1, widest = 0;
        for (int i = 0; i < cluster.glyphs; ++i) {
            if (advance(i) > advance(widest)) widest = i;
            if (advance(i) <= 0) continue;
            if (first < 0) first = i;
            last = i;
        }
        if (first < 0 || cluster.fromTheLeft) {
            cluster.firstCarrier = 0;
            cluster.carriers = cluster.glyphs;
        } else if (rightToLeft) {
            cluster.firstCarrier = widest;
            cluster.carriers = 1;
        } else {
            cluster.firstCarrier = first;
            cluster.carriers = last - first + 1;
        }
        start += cluster.glyphs;
    }
}

// Appends the clusters to a run's, named ones side by side made one.
void appendClusters(std::vector<PdfGlyphText::Cluster>& to, std::vector<PdfGlyphText::Cluster>::const_iterator begin,
                    std::vector<PdfGlyphText::Cluster>::const_iterator end) {
    for (auto it = begin; it != end; ++it) {
        if (it->named && !to.empty() && to.back().named) {
            to.back().glyphs += it->glyphs;
            continue;
        }
        to.push_back(*it);
        if (it->named) to.back().text.clear();
    }
}

}  // namespace

// A HarfBuzz font on a face's tables, as Qt reads them.
struct PdfGlyphText::Shaper {
    explicit Shaper(const QRawFont& raw) : raw(raw) {
        face = hb_face_create_for_tables(&Shaper::table, this, nullptr);
        font = hb_font_create(face);
        buffer = hb_buffer_create();
    }
    ~Shaper() {
        hb_buffer_destroy(buffer);
        hb_font_destroy(font);
        hb_face_destroy(face);
    }
    Shaper(const Shaper&) = delete;
    Shaper& operator=(const Shaper&) = delete;

    static hb_blob_t* table(hb_face_t*, hb_tag_t tag, void* shaper) {
        const char name[4] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)};
        auto* bytes = new QByteArray(static_cast<Shaper*>(shaper)->raw.fontTable(name));
        return hb_blob_create(bytes->constData(), static_cast<unsigned>(bytes->size()), HB_MEMORY_MODE_READONLY, bytes,
                              [](void* held) { delete static_cast<QByteArray*>(held); });
    }

    QRawFont raw;
    hb_face_t* face = nullptr;
    hb_font_t* font = nullptr;
    hb_buffer_t* buffer = nullptr;
};

PdfGlyphText::PdfGlyphText() = default;
PdfGlyphText::~PdfGlyphText() = default;

PdfGlyphText::Shaper& PdfGlyphText::shaped(const QString& text, const QRawFont& face, bool rightToLeft) {
    const QString key = faceKey(face);
    auto found = shapers_.find(key);
    if (found == shapers_.end()) found = shapers_.emplace(key, std::make_unique<Shaper>(face)).first;
    Shaper& shaper = *found->second;
    hb_buffer_clear_contents(shaper.buffer);
    hb_buffer_add_utf16(shaper.buffer, reinterpret_cast<const uint16_t*>(text.utf16()), int(text.size()), 0,
                        int(text.size()));
    hb_buffer_set_direction(shaper.buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(shaper.buffer);
    // Qt leaves out the glyphs of what draws nothing.
    hb_buffer_set_flags(shaper.buffer, HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES);
    hb_shape(shaper.font, shaper.buffer, nullptr, 0);
    return shaper;
}

bool PdfGlyphText::named(const QString& text, const QList<quint32>& glyphs, const QRawFont& face, bool rightToLeft) {
    const std::vector<char16_t>* names = this->names(face);
    if (!names) return false;
    QString written;
    written.reserve(glyphs.size());
    for (const quint32 glyph : glyphs) {
        const char16_t c = glyph < names->size() ? (*names)[glyph] : 0;
        if (c == 0) return false;
        written += QChar(c);
    }
    // Qt draws a bracket of a run that reads from right to left as its
    // mirror image, the other bracket's glyph, and its writer names it so,
    // as it always has (where a run's text is marked for another reason,
    // the bracket is marked as written).
    if (!rightToLeft) return compared(written) == compared(text);
    QString mirrored = text;
    for (QChar& c : mirrored) c = c.mirroredChar();
    return compared(written) == compared(mirrored);
}

std::optional<std::vector<PdfGlyphText::Cluster>> PdfGlyphText::shapedClusters(const QString& text,
                                                                               const QRawFont& face,
                                                                               const QList<quint32>& glyphs,
                                                                               bool rightToLeft,
                                                                               bool* firstDrawn) {
    const Shaper& shaper = shaped(text, face, rightToLeft);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(shaper.buffer, &count);
    if (qsizetype(count) != glyphs.size() || count == 0) return std::nullopt;
    // HarfBuzz gives a right-to-left run's glyphs from the left, Qt in the
    // order of the text; each glyph names the first character of its
    // cluster, and the clusters follow the text.
    const auto info = [&](qsizetype i) { return infos[rightToLeft ? qsizetype(count) - 1 - i : i]; };
    std::vector<Cluster> clusters;
    std::vector<qsizetype> starts;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        if (info(i).codepoint != glyphs[i]) return std::nullopt;
        const auto start = qsizetype(info(i).cluster);
        if (!starts.empty() && start == starts.back()) {
            ++clusters.back().glyphs;
            continue;
        }
        if (!starts.empty() && start < starts.back()) return std::nullopt;
        starts.push_back(start);
        clusters.push_back({.text = {}, .glyphs = 1});
    }
    if (firstDrawn) *firstDrawn = starts.front() == 0;
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        const qsizetype from = i == 0 ? 0 : starts[i];
        const qsizetype to = i + 1 < clusters.size() ? starts[i + 1] : text.size();
        clusters[i].text = text.mid(from, to - from);
    }
    return clusters;
}

const std::vector<char16_t>* PdfGlyphText::names(const QRawFont& font) {
    for (const auto& [known, names] : fonts_)
        if (known == font) return names;
    const std::vector<char16_t>* names = nullptr;
    if (!platform::GlyphCoverage::drawsBoxes(font)) {
        const QString face = faceKey(font);
        auto found = faces_.find(face);
        if (found == faces_.end()) found = faces_.emplace(face, namesOf(font)).first;
        names = &found->second;
    }
    fonts_.emplace_back(font, names);
    return names;
}

PdfGlyphText::Run PdfGlyphText::marks(const QRawFont& face, const QList<quint32>& glyphs,
                                      std::vector<QPointF> positions, const QList<QPointF>& advances,
                                      std::vector<Cluster> clusters, bool rightToLeft) {
    if (rightToLeft) {
        clusters = wordsReadFromTheLeft(std::move(clusters));
        // Readers lay out a cluster's characters from the left and then
        // read a right-to-left line backwards, so a cluster of several
        // characters reads backwards: a ligature goes as the one character
        // Qt's writer would name it by, where there is one, and the format
        // characters that draw nothing (which Qt's writer leaves out) are
        // left out.
        for (Cluster& cluster : clusters) {
            if (readFromTheLeft(cluster.text)) continue;
            cluster.text = withoutFormatCharacters(cluster.text);
            if (const auto form = presentationForm(cluster.text)) cluster.text = *form;
        }
    }
    placeTexts(clusters, advances, rightToLeft);
    // Most clusters of a run with a few joined forms or conjuncts are a
    // letter or a blank Qt's writer names rightly: their marks only made
    // the file larger.
    if (const std::vector<char16_t>* names = this->names(face)) {
        qsizetype glyph = 0;
        for (Cluster& cluster : clusters) {
            const quint32 id = glyph < glyphs.size() ? glyphs[glyph] : 0;
            cluster.named = !cluster.fromTheLeft && cluster.glyphs == 1 && cluster.text.size() == 1 &&
                            id < names->size() && (*names)[id] != 0 && (*names)[id] == cluster.text.front();
            glyph += cluster.glyphs;
        }
    }
    Run run;
    run.positions = std::move(positions);
    if (std::any_of(clusters.begin(), clusters.end(), [](const Cluster& cluster) { return cluster.fromTheLeft; })) {
        run.advances.reserve(std::size_t(advances.size()));
        for (const QPointF& advance : advances) run.advances.push_back(std::abs(advance.x()));
    }
    appendClusters(run.clusters, clusters.cbegin(), clusters.cend());
    run.clusters.shrink_to_fit();
    return run;
}

const PdfGlyphText::Piece& PdfGlyphText::piece(QStringView text, const QFont& font, Pieces& pieces,
                                               bool rightToLeft) {
    if (const auto found = pieces.find(text); found != pieces.end()) return found->second;
    const QString piece = text.toString();
    Piece& made = pieces[piece];
    ++pieceCount_;
    const std::unique_ptr<QTextLayout> layout = laidOut(piece, font, rightToLeft);
    const QList<QGlyphRun> runs = layout->glyphRuns();
    if (runs.size() != 1) return made;
    made.face = runs.front().rawFont();
    // What the line advances by, a slanted letter's overhang left out, as
    // Qt lays the next piece beside it.
    made.width = layout->lineAt(0).horizontalAdvance();
    if (platform::GlyphCoverage::drawsBoxes(made.face)) {
        made.withoutFont = true;
        return made;
    }
    const QList<quint32> glyphs = runs.front().glyphIndexes();
    const QList<QPointF> positions = runs.front().positions();
    if (glyphs.isEmpty() || glyphs.size() != positions.size()) return made;
    bool firstDrawn = false;
    std::optional<std::vector<Cluster>> clusters = shapedClusters(piece, made.face, glyphs, rightToLeft, &firstDrawn);
    // A character before the piece's first glyph would go with the blank
    // before the piece in a run; a cluster that is no blank of its own at
    // the piece's end would be read with the next word.
    if (!clusters || !firstDrawn) return made;
    const auto blank = [](const QString& cluster) {
        return std::all_of(cluster.begin(), cluster.end(), [](QChar c) { return c.isSpace(); });
    };
    if (piece.back().isSpace() && !blank(clusters->back().text)) return made;
    const QList<QPointF> advances = made.face.advancesForGlyphIndexes(glyphs);
    if (advances.size() != glyphs.size()) return made;

    const std::vector<char16_t>* names = this->names(made.face);
    QString written;
    bool everyGlyphNamed = names != nullptr;
    for (const quint32 glyph : glyphs) {
        const char16_t c = names && glyph < names->size() ? (*names)[glyph] : 0;
        everyGlyphNamed = everyGlyphNamed && c != 0;
        written += QChar(c);
    }
    // As named() compares them.
    QString shown = piece;
    if (rightToLeft)
        for (QChar& c : shown) c = c.mirroredChar();
    made.textCompared = compared(shown);
    if (everyGlyphNamed) made.writtenCompared = compared(written);
    made.named = made.writtenCompared == made.textCompared;
    Run run = marks(made.face, glyphs, {positions.begin(), positions.end()}, advances, std::move(*clusters),
                    rightToLeft);
    made.positions = std::move(run.positions);
    // Kept for every piece: a run holds them when any of its pieces has a
    // cluster drawn from the left.
    made.advances.reserve(std::size_t(advances.size()));
    for (const QPointF& advance : advances) made.advances.push_back(std::abs(advance.x()));
    made.clusters = std::move(run.clusters);
    made.usable = true;
    return made;
}

std::optional<PdfGlyphText::Judgement> PdfGlyphText::fromPieces(const QString& text, const QFont& font,
                                                                bool rightToLeft, double width) {
    auto found = pieces_.find(font);
    if (found == pieces_.end()) found = pieces_.insert(font, std::make_shared<FontPieces>());
    Pieces& pieces = (*found)->byDirection[rightToLeft ? 1 : 0];
    std::vector<const Piece*> parts;
    const QStringView all(text);
    for (qsizetype start = 0; start < all.size();) {
        qsizetype end = start;
        while (end < all.size() && all[end].isSpace()) ++end;
        while (end < all.size() && !all[end].isSpace()) ++end;
        while (end < all.size() && all[end].isSpace()) ++end;
        const QStringView part = all.sliced(start, end - start);
        start = end;
        if (part.size() > kMaxPieceLength || (pieceCount_ >= kMaxPieces && !pieces.contains(part))) return std::nullopt;
        const Piece& laid = piece(part, font, pieces, rightToLeft);
        if (!(laid.usable || laid.withoutFont) || (!parts.empty() && laid.face != parts.front()->face))
            return std::nullopt;
        parts.push_back(&laid);
    }
    if (parts.empty()) return std::nullopt;
    double total = 0;
    for (const Piece* part : parts) total += part->width;
    // Qt drew the run as wide as its pieces: no piece was drawn otherwise
    // beside its neighbours.
    if (std::abs(total - width) > 1.0 / 128) return std::nullopt;
    // Qt draws a run of a script no installed font has as boxes.
    if (parts.front()->withoutFont) return Judgement{false, std::nullopt, true};

    if (std::all_of(parts.begin(), parts.end(), [](const Piece* part) { return part->named; })) return Judgement{};
    if (std::all_of(parts.begin(), parts.end(), [](const Piece* part) { return part->writtenCompared.has_value(); })) {
        // Names that differ from their piece's characters may still make
        // the run's.
        QString written, shown;
        for (const Piece* part : parts) {
            written += *part->writtenCompared;
            shown += part->textCompared;
        }
        if (written == shown) return Judgement{};
    }

    Run run;
    std::size_t glyphs = 0, clusters = 0;
    bool fromTheLeft = false;
    for (const Piece* part : parts) {
        glyphs += part->positions.size();
        clusters += part->clusters.size();
        fromTheLeft = fromTheLeft || std::any_of(part->clusters.begin(), part->clusters.end(),
                                                 [](const Cluster& cluster) { return cluster.fromTheLeft; });
    }
    run.positions.reserve(glyphs);
    if (fromTheLeft) run.advances.reserve(glyphs);
    run.clusters.reserve(clusters);
    // Each piece where Qt lays it out in the run: from the left, or from
    // the right in a run that reads from right to left.
    double before = rightToLeft ? total : 0;
    for (const Piece* part : parts) {
        const double left = rightToLeft ? before - part->width : before;
        before = rightToLeft ? left : before + part->width;
        for (const QPointF& at : part->positions) run.positions.push_back(at + QPointF(left, 0));
        if (fromTheLeft) run.advances.insert(run.advances.end(), part->advances.begin(), part->advances.end());
        appendClusters(run.clusters, part->clusters.cbegin(), part->clusters.cend());
    }
    run.clusters.shrink_to_fit();
    return Judgement{false, std::move(run)};
}

PdfGlyphText::Judgement PdfGlyphText::judge(const QString& text, const QFont& font, bool rightToLeft, double width) {
    if (!anyShapedWithNeighbours(text)) return {};
    if (auto judged = fromPieces(text, font, rightToLeft, width)) return std::move(*judged);
    return judgeWhole(text, font, rightToLeft);
}

PdfGlyphText::Judgement PdfGlyphText::judgeWhole(const QString& text, const QFont& font, bool rightToLeft) {
    const std::unique_ptr<QTextLayout> layout = laidOut(text, font, rightToLeft);
    const QList<QGlyphRun> runs = layout->glyphRuns();
    if (runs.isEmpty()) return {};
    // Qt writes a run of one font at once; one laid out otherwise here is
    // not the run it writes.
    if (runs.size() != 1) return {false, std::nullopt};
    const QRawFont face = runs.front().rawFont();
    // Without a font: drawn as boxes, named nowhere.
    if (platform::GlyphCoverage::drawsBoxes(face)) return {false, std::nullopt, true};
    const QList<quint32> glyphs = runs.front().glyphIndexes();
    const QList<QPointF> positions = runs.front().positions();
    if (glyphs.size() != positions.size()) return {false, std::nullopt};
    if (named(text, glyphs, face, rightToLeft)) return {};

    std::optional<std::vector<Cluster>> clusters = shapedClusters(text, face, glyphs, rightToLeft);
    if (!clusters && text.size() <= kMaxClusteredRun) clusters = clustersOf(text, *layout, glyphs, positions);
    if (!clusters) return {false, std::nullopt};
    return {false, marks(face, glyphs, {positions.begin(), positions.end()}, face.advancesForGlyphIndexes(glyphs),
                         std::move(*clusters), rightToLeft)};
}

bool PdfGlyphText::drawnWithoutFont(const QString& text, const QFont& font, bool rightToLeft) {
    const std::unique_ptr<QTextLayout> layout = laidOut(text, font, rightToLeft);
    const QList<QGlyphRun> runs = layout->glyphRuns();
    return std::any_of(runs.begin(), runs.end(), [](const QGlyphRun& run) {
        return !run.glyphIndexes().isEmpty() && platform::GlyphCoverage::drawsBoxes(run.rawFont());
    });
}

}  // namespace folivo
