// Semantic text colours.
#include "platform/SystemColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace folivo::platform::SystemColors {

// Builds the text colours from black or white at a fixed opacity, so the background shows through
// them, and takes the accent from the application's palette.
QColor labelColor(bool dark) {
    return dark ? QColor::fromRgbF(1, 1, 1, 0.85f) : QColor::fromRgbF(0, 0, 0, 0.85f);
}

QColor secondaryLabelColor(bool dark) {
    return dark ? QColor::fromRgbF(1, 1, 1, 0.55f) : QColor::fromRgbF(0, 0, 0, 0.5f);
}

QColor tertiaryLabelColor(bool dark) {
    return dark ? QColor::fromRgbF(1, 1, 1, 0.25f) : QColor::fromRgbF(0, 0, 0, 0.26f);
}

QColor controlAccentColor() {
    QColor accent = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
    // Full opacity keeps the accent solid even where the palette's highlight is translucent.
    accent.setAlphaF(1);
    return accent;
}

}  // namespace folivo::platform::SystemColors
