// Qt strings as the UTF-16 text that base's Unicode and regex helpers take,
// and back.
#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <string_view>

namespace folivo::platform {

// The string's UTF-16 units, without copying; valid while the string lives
// unchanged.
inline std::u16string_view utf16View(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

inline QString toQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The code point that starts at i, i moved onto its last code unit; a lone
// surrogate as itself.
inline char32_t codePointAt(QStringView text, qsizetype& i) {
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        ++i;
        return QChar::surrogateToUcs4(text[i - 1], text[i]);
    }
    return text[i].unicode();
}

}  // namespace folivo::platform
