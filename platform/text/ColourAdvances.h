// How wide Qt sets a run of colour emoji, without drawing them.
//
// Qt 6.4 keeps none of a colour bitmap face's glyphs (its FreeType engine
// turns its glyph cache off for such a face), so each advance it is asked
// for decodes the glyph's picture again. A colour face's glyphs mostly share
// one advance in its "hmtx" table: Qt is asked once per font and advance,
// and the glyphs that share it are set as wide as the one asked.
#pragma once

#include <QFont>
#include <QStringView>

#include <optional>

namespace folivo::platform {

namespace ColourAdvances {

// How wide Qt sets the text in the font (as QFontMetricsF::horizontalAdvance
// gives it), when every character of the text is an emoji on its own (no
// joiner, selector, modifier, flag or keycap) that the font's last family,
// the colour emoji family, draws: a piece that ColourEmoji gives that
// family. None for any other text, which is left to Qt. What the faces have
// and how wide Qt sets each advance are facts of the installed fonts, kept
// while the process runs; every thread may ask.
std::optional<double> width(QStringView text, const QFont& font);

}  // namespace ColourAdvances

}  // namespace folivo::platform
