// The semantic colours of text the reader draws in its own colour scheme
// (a document theme is light or dark whatever the desktop's scheme is): the
// label colours and the accent for links.
#pragma once

#include <QColor>

namespace folivo::platform::SystemColors {

// Primary text: near-black on light, near-white on dark.
QColor labelColor(bool dark);
// Secondary text (captions, placeholders, rules): half-strength label colour.
QColor secondaryLabelColor(bool dark);
// Tertiary text and large faint symbols: a quarter-strength label colour.
QColor tertiaryLabelColor(bool dark);
// The accent of controls and links: the desktop's selection colour. Reads the
// application palette, so call it on the GUI thread.
QColor controlAccentColor();

}  // namespace folivo::platform::SystemColors
