// The mark of found text.
#include "platform/text/FindHighlight.h"

namespace folivo::platform {

QTextCharFormat findHighlightFormat() {
    QTextCharFormat format;
    format.setBackground(QColor(255, 214, 10));
    format.setForeground(QColor(20, 20, 20));
    return format;
}

}  // namespace folivo::platform
