// Whether Qt draws characters with a real glyph of some font, as the PDF's
// layout will set them: judged once per character and font.
#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <utility>

class QFont;
class QPaintDevice;
class QTextCharFormat;
class QTextDocument;
class QTextFragment;

namespace folivo {

class PdfGlyphCoverage {
public:
    // Judged against the device the layout measures with (none for a
    // document without a paint device of its own).
    explicit PdfGlyphCoverage(QPaintDevice* device = nullptr) : device_(device) {}

    // Whether every character that draws a glyph of its own is drawn with a
    // glyph of the font (whose key is given) or of a font Qt falls back to;
    // glyph 0, an empty box, counts as none. ASCII is taken as drawn.
    bool covers(const QList<uint>& characters, const QFont& font, const QString& fontKey);

    // Whether every character is ASCII: all of it is drawn.
    static bool plainAscii(const QString& text);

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
    QPaintDevice* device_;
    std::map<std::pair<char32_t, QString>, bool> known_;
};

}  // namespace folivo
