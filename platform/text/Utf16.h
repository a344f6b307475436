// Qt strings as the UTF-16 text that base's Unicode and regex helpers take,
// and back.
#pragma once

#include <QString>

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

}  // namespace folivo::platform
