// The one rule that turns the reader's design sizes into Qt units. Every size
// the reader is designed in (font sizes, spacings, image sizes, paddings) is
// in points, and a point is one device-independent pixel: 1/96 inch, the unit
// in which QTextDocument, widgets and styles measure lengths (QTextDocument
// scales its lengths by the paint device's dots per inch over 96, so a PDF at
// 300 dpi keeps the proportions of the screen).
//
// Qt sizes fonts in typographic points of 1/72 inch. Handing it the design's
// point size unchanged would make every text a third larger than the spacings
// and images laid out around it, so font sizes are converted: a 16-point body
// font is 12 Qt points, 16 pixels tall on a 96-dpi screen.
#pragma once

#include <QFont>
#include <QTextCharFormat>

namespace folivo::platform::units {

// Device-independent pixels per inch, the reference of every length.
inline constexpr double referenceDpi = 96.0;

// A length in design points as a Qt length (pixels at the reference).
constexpr double length(double points) {
    return points;
}

// A font size in design points as a Qt point size.
constexpr double fontPointSize(double points) {
    return points * 72.0 / referenceDpi;
}

// A Qt point size back in design points.
constexpr double designPoints(double qtPointSize) {
    return qtPointSize * referenceDpi / 72.0;
}

inline void setFontSize(QFont& font, double points) {
    font.setPointSizeF(fontPointSize(points));
}

inline void setFontSize(QTextCharFormat& format, double points) {
    format.setFontPointSize(fontPointSize(points));
}

}  // namespace folivo::platform::units
