// Whether Qt draws characters with a real glyph of some font, as a layout
// (the screen's, the PDF's) will set them: judged once per character and
// font.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <map>
#include <mutex>
#include <utility>

class QFont;
class QPaintDevice;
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
    // glyph of the font (whose key is given) or of a font Qt falls back to;
    // glyph 0, an empty box, counts as none. ASCII is taken as drawn.
    bool covers(const QList<uint>& characters, const QFont& font, const QString& fontKey);
    bool covers(QStringView characters, const QFont& font, const QString& fontKey);

    // Whether every character is ASCII: all of it is drawn.
    static bool plainAscii(QStringView text);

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
    // Whether the font draws the character (judged now when not yet known);
    // `known` holds the font's characters judged so far.
    bool draws(char32_t c, const QFont& font, std::map<char32_t, bool>& known);
    std::map<char32_t, bool>& knownOf(const QString& fontKey);

    QPaintDevice* device_;
    // Held while a question is answered, the threads that ask taking turns.
    std::mutex lock_;
    // By font key, the characters judged: a text asks about a few fonts
    // many times.
    std::map<QString, std::map<char32_t, bool>> known_;
    const QString* lastKey_ = nullptr;
    std::map<char32_t, bool>* lastKnown_ = nullptr;
};

}  // namespace folivo::platform
