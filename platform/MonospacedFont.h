// The family code is set in: one whose glyphs all advance by the same width.
// Qt's fixed system font is taken when it draws that way; Qt's own flag is
// not trusted (it calls "Noto Sans Mono" proportional although its glyphs
// are not), the advances are measured instead.
#pragma once

#include <QFont>
#include <QString>

namespace folivo::platform {

// Whether a font's "i", "M", "W" and "." advance equally.
bool hasEqualAdvances(const QFont& font);

// The first of the desktop's fixed font, the "monospace" family and the
// installed families Qt lists as fixed whose advances are equal; the
// desktop's fixed font when none is. Found once, on first use from any
// thread.
QString monospacedFontFamily();

}  // namespace folivo::platform
