// The size above which the reading screens warn that a document is large.
#pragma once

#include <cstddef>
#include <string_view>

namespace folivo::LargeDocumentLimits {

// UTF-8 bytes of text; exactly this many is not large yet.
inline constexpr std::size_t bannerThresholdBytes = 12 * 1024 * 1024;

inline constexpr bool isLarge(std::string_view utf8Text) {
    return utf8Text.size() > bannerThresholdBytes;
}

}  // namespace folivo::LargeDocumentLimits
