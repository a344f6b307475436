// What of a character format decides the faces that draw its text, for the
// text rules that judge a format's font once and reuse the judgement.
#pragma once

#include <QTextCharFormat>
#include <QVariant>

namespace folivo::platform {

// A format's font families, weight, slant, width, style name and hints: not
// its size, colour, link or other properties, which the faces do not depend
// on. A text of many links, colours and sizes has few of them, where its
// formats are many (each link's is its own).
struct FaceOfFormat {
    explicit FaceOfFormat(const QTextCharFormat& format)
        : families(format.property(QTextFormat::FontFamilies)),
          family(format.property(QTextFormat::OldFontFamily)),
          weight(format.property(QTextFormat::FontWeight)),
          italic(format.property(QTextFormat::FontItalic)),
          stretch(format.property(QTextFormat::FontStretch)),
          styleName(format.property(QTextFormat::FontStyleName)),
          styleHint(format.property(QTextFormat::FontStyleHint)),
          styleStrategy(format.property(QTextFormat::FontStyleStrategy)),
          fixedPitch(format.property(QTextFormat::FontFixedPitch)) {}

    QVariant families, family, weight, italic, stretch, styleName, styleHint, styleStrategy, fixedPitch;

    friend bool operator==(const FaceOfFormat&, const FaceOfFormat&) = default;
};

}  // namespace folivo::platform
