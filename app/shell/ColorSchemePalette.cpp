// The two palettes, on the neutral greys of a desktop's light and dark modes.
#include "app/shell/ColorSchemePalette.h"

namespace folivo {

// Fills a widget palette with fixed colours for one scheme, so a window can be light or dark
// whatever the desktop shows. One flag chooses between the two sets, and a scheme that is not dark
// gets the light one. The shared shades are worked out first and then written to the roles; the
// disabled text comes last because it overrides part of what was written before. Roles not set
// here keep what a default QPalette holds.
QPalette colorSchemePalette(ColorScheme scheme) {
    QPalette palette;
    const bool dark = scheme == ColorScheme::dark;
    const QColor window = dark ? QColor(0x2b, 0x2b, 0x2e) : QColor(0xf2, 0xf2, 0xf4);
    const QColor base = dark ? QColor(0x1e, 0x1e, 0x21) : QColor(0xff, 0xff, 0xff);
    const QColor alternate = dark ? QColor(0x26, 0x26, 0x29) : QColor(0xf6, 0xf6, 0xf8);
    const QColor text = dark ? QColor(0xec, 0xec, 0xee) : QColor::fromRgbF(0.12f, 0.12f, 0.14f);
    const QColor disabledText = dark ? QColor(0x80, 0x80, 0x86) : QColor(0x9a, 0x9a, 0xa0);
    const QColor button = dark ? QColor(0x3a, 0x3a, 0x3e) : QColor(0xfa, 0xfa, 0xfb);
    const QColor highlight = dark ? QColor(0x3d, 0x7e, 0xd6) : QColor(0x2f, 0x74, 0xd0);

    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, alternate);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, highlight);
    palette.setColor(QPalette::Light, dark ? QColor(0x4a, 0x4a, 0x4f) : Qt::white);
    palette.setColor(QPalette::Midlight, dark ? QColor(0x3f, 0x3f, 0x44) : QColor(0xe4, 0xe4, 0xe8));
    palette.setColor(QPalette::Mid, dark ? QColor(0x33, 0x33, 0x37) : QColor(0xc8, 0xc8, 0xcd));
    palette.setColor(QPalette::Dark, dark ? QColor(0x18, 0x18, 0x1a) : QColor(0xa0, 0xa0, 0xa6));
    palette.setColor(QPalette::Shadow, dark ? QColor(0x0c, 0x0c, 0x0d) : QColor(0x70, 0x70, 0x76));
    // setColor without a group writes the active, inactive and disabled colours alike, so this
    // must follow the calls above or be overwritten. In the dark scheme a disabled button's label
    // ends at 0x808086 instead of 0xececee.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

}  // namespace folivo
