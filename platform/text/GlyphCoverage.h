// Whether Qt draws characters with a real glyph of some font, as a layout
// (the screen's, the PDF's) will set them: judged once per character and
// font.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

class QFont;
class QPaintDevice;
class QRawFont;
class QTextCharFormat;
class QTextDocument;
class QTextFragment;

namespace folivo::platform {

class GlyphCoverage {
public:
    // Judged against the device the layout measures with (none for a
    // document without a paint device of its own).
    explicit GlyphCoverage(QPaintDevice* device = nullptr) : device_(device) {}
    GlyphCoverage(const GlyphCoverage&) = delete;
    GlyphCoverage& operator=(const GlyphCoverage&) = delete;

    // The one the process shares, judged against no device: what the
    // installed fonts draw stays as it is while the process runs, and
    // judging a character lays it out, loading the fonts Qt falls back to
    // on the thread that asks (a build's threads are new each time). Made
    // on first use; every thread may ask it.
    static GlyphCoverage& shared();

    // Whether every character that draws a glyph of its own is drawn with a
    // glyph of the font (whose key, keyOf's, is given) or of a font Qt falls
    // back to; glyph 0, an empty box, counts as none. ASCII is taken as
    // drawn.
    bool covers(const QList<uint>& characters, const QFont& font, const QString& fontKey);
    bool covers(QStringView characters, const QFont& font, const QString& fontKey);

    // The family Qt draws the character in with the font (whose key is
    // given): a number that names it (see familyName), the same for every
    // font that falls to that family; 0 when no font draws it, or when it
    // draws nothing of its own (a mark, a blank, a control), or is ASCII.
    int familyOf(char32_t c, const QFont& font, const QString& fontKey);
    // Judges now every character of the text not yet judged with the font,
    // those of one script laid out together (where asking of each lays each
    // out alone): what is found of each is what asking of it alone finds.
    void judge(QStringView text, const QFont& font, const QString& fontKey);
    // The family a number of familyOf's names; empty for 0.
    QString familyName(int family);

    // Whether the face is the one Qt draws a character no installed font has
    // with: empty boxes, whose glyphs are not 0. It has no font tables and no
    // family; Qt 6.4 crashes when asked for the family of it.
    static bool drawsBoxes(const QRawFont& face);

    // Whether every character is ASCII: all of it is drawn.
    static bool plainAscii(QStringView text);

    // The key a font is judged by: what decides the face that draws a
    // character (every family in order, weight, slant, width, style name),
    // not its size or the lines drawn with it, so that text of many sizes
    // is judged once. QFont::key names the first family only.
    static QString keyOf(const QFont& font);

    // A run of text beyond ASCII: its fragment, format, text and font as
    // the layout takes it (the document's default font filling in).
    struct Run {
        const QTextFragment& fragment;
        const QTextCharFormat& format;
        const QString& text;
        const QFont& font;
    };
    // Visits every run of the document's text (no object) whose format is
    // `wanted` (all, when none is given) and that holds a character beyond
    // ASCII, in order, while `visit` returns true.
    static void forEachRunBeyondAscii(QTextDocument& document, const std::function<bool(const Run&)>& visit,
                                      const std::function<bool(const QTextCharFormat&)>& wanted = {});

private:
    // The family that draws the character (judged now when not yet known,
    // outside the lock); `known` holds the font's characters judged so far.
    // The lock is held on entry and on return.
    int familyOf(char32_t c, const QFont& font, std::map<char32_t, int>& known, std::unique_lock<std::mutex>& guard);
    // Judges the characters (none of them in `known`, none twice) outside
    // the lock, as familyOf does; the lock is held on entry and on return.
    void judge(const std::vector<char32_t>& characters, const QFont& font, std::map<char32_t, int>& known,
               std::unique_lock<std::mutex>& guard);
    // The characters of the text that draw something of their own and that
    // `known` lacks, each once.
    static std::vector<char32_t> unjudged(QStringView text, const std::map<char32_t, int>& known);
    std::map<char32_t, int>& knownOf(const QString& fontKey);
    // What Qt's layout does with a character: whether it draws it with real
    // glyphs, and the family it takes them from.
    struct Drawn {
        bool drawn = true;
        QString family;
    };
    // The same for characters `at` of `characters`, laid out together.
    void drawnBy(const std::vector<char32_t>& characters, const std::vector<std::size_t>& at, const QFont& font,
                 std::vector<Drawn>& found) const;

    // What `known` holds for a character drawn as boxes: drawn, as the
    // layout counts glyphs, but by no family.
    static constexpr int boxes = -1;

    QPaintDevice* device_;
    // Held while what is known is read or written; a character is laid out
    // without it, so that threads asking of others need not wait.
    std::mutex lock_;
    // By font key, the characters judged, each by the family that draws it
    // (0 for none): a text asks about a few fonts many times. Entries are
    // never removed, so a reference to one stays valid.
    std::map<QString, std::map<char32_t, int>> known_;
    const QString* lastKey_ = nullptr;
    std::map<char32_t, int>* lastKnown_ = nullptr;
    // The families met, numbered from 1.
    std::vector<QString> families_;
};

}  // namespace folivo::platform
