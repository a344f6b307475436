// Shared helpers of the highlighting tests.
#include "tests/app/embeds/EmbedsTestSupport.h"

#include <QFile>

namespace folivo::testing {

QString readFile(const QString& path) {
    QFile file(path);
    // An unopened file reads as an empty string, so callers must check for emptiness.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

QString themeCSS(const QString& name) {
    return readFile(installedBundle().pathForResource(name + ".min", "css"));
}

QTextCharFormat formatOf(const platform::AttributedString& styled, const QString& text) {
    const qsizetype at = styled.text().indexOf(text);
    // Text that does not occur gives an empty format, whose colour then reads as an invalid QColor
    // instead of indexing at -1.
    return at < 0 ? QTextCharFormat() : styled.formatAt(at);
}

}  // namespace folivo::testing
