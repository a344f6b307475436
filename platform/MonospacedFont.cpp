// Choosing the code font by what it draws.
#include "platform/MonospacedFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>

namespace folivo::platform {

// Measures fonts and settles on one family for the life of the process. The width of "M" is the
// yardstick: a font fails when that is not positive, or at the first other glyph whose advance is
// not exactly the same. The family search runs its candidates through this test in order of
// preference and caches the outcome, so fonts installed later are not considered.
bool hasEqualAdvances(const QFont& font) {
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(QLatin1Char('M'));
    if (!(width > 0)) return false;
    for (const QChar c : {QLatin1Char('i'), QLatin1Char('W'), QLatin1Char('.')}) {
        if (metrics.horizontalAdvance(c) != width) return false;
    }
    return true;
}

QString monospacedFontFamily() {
    static const QString family = [] {
        const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        QStringList candidates{system.family(), QStringLiteral("monospace")};
        for (const QString& installed : QFontDatabase::families()) {
            if (QFontDatabase::isFixedPitch(installed)) candidates << installed;
        }
        for (const QString& candidate : candidates) {
            if (candidate.isEmpty()) continue;
            QFont font(candidate);
            // Steers Qt towards a fixed-pitch substitute when the named family is not installed.
            font.setStyleHint(QFont::Monospace);
            // The family the request lands on, which an alias only names.
            if (hasEqualAdvances(font)) return QFontInfo(font).family();
        }
        return system.family().isEmpty() ? QStringLiteral("monospace") : system.family();
    }();
    return family;
}

}  // namespace folivo::platform
