// Sizes and weights of the text styles.
#include "platform/TextStyle.h"

#include "platform/Units.h"

namespace folivo::platform {

// Gives each text style its size in design points and builds fonts from it: styledFont copies the
// base font, applies that size and then settles the weight.
double pointSize(TextStyle style) {
    switch (style) {
        case TextStyle::title:
            return 22;
        case TextStyle::title2:
            return 17;
        case TextStyle::headline:
        case TextStyle::body:
            return 13;
        case TextStyle::callout:
        case TextStyle::subheadline:
            return 12;
        case TextStyle::caption:
            return 11;
        case TextStyle::caption2:
            return 10;
    }
    // Reached only by a value outside the enum, which gets the body size.
    return 13;
}

QFont styledFont(const QFont& base, TextStyle style, std::optional<QFont::Weight> weight) {
    QFont font = base;
    units::setFontSize(font, pointSize(style));
    if (weight) {
        font.setWeight(*weight);
    } else if (style == TextStyle::headline) {
        // Without a given weight, the other styles keep the base font's.
        font.setWeight(QFont::DemiBold);
    }
    return font;
}

}  // namespace folivo::platform
