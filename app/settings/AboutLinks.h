// The web address the About pane and the About window link to.
#pragma once

#include <QUrl>

namespace folivo::AboutLinks {

inline QUrl homepage() {
    return QUrl(QStringLiteral("https://folivo.org/"));
}

}  // namespace folivo::AboutLinks
