// How found text is marked, in every view of text: one pair of colours,
// the same in every theme, that reads on light and dark grounds alike.
#pragma once

#include <QTextCharFormat>

namespace folivo::platform {

QTextCharFormat findHighlightFormat();

}  // namespace folivo::platform
