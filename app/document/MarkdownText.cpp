// Shared line and character rules of the Markdown scanners.
#include "app/document/MarkdownText.h"

#include "base/Unicode.h"

#include <unicode/uchar.h>

namespace folivo::markdown {

std::vector<std::string_view> splitLines(std::string_view text) {
    return base::splitLines(text, true);
}

std::string_view trimmed(std::string_view text) {
    return base::trimWhitespaceView(text);
}

bool continuesCharacter(char32_t c) {
    if (c < 0x300) return false;
    switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK)) {
        case U_GCB_EXTEND:
        case U_GCB_ZWJ:
        case U_GCB_SPACING_MARK:
            return true;
        default:
            return false;
    }
}

namespace {

bool markFollows(std::string_view text, std::size_t pos) {
    if (pos >= text.size() || static_cast<unsigned char>(text[pos]) < 0x80) return false;
    return continuesCharacter(base::nextCodePoint(text, pos));
}

bool prefixPrecedes(std::string_view text, std::size_t pos) {
    if (pos == 0 || static_cast<unsigned char>(text[pos - 1]) < 0x80) return false;
    std::size_t start = pos - 1;
    while (start > 0 && pos - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t probe = start;
    char32_t c = base::nextCodePoint(text, probe);
    return probe == pos &&
           u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_PREPEND;
}

}  // namespace

bool isMarkerAt(std::string_view text, std::size_t pos) {
    return pos < text.size() && !markFollows(text, pos + 1) && !prefixPrecedes(text, pos);
}

bool startsWithMarker(std::string_view text, std::string_view marker) {
    return text.substr(0, marker.size()) == marker && !markFollows(text, marker.size());
}

std::size_t leadingMarkerCount(std::string_view text, char c) {
    std::size_t n = 0;
    while (n < text.size() && text[n] == c) ++n;
    if (n > 0 && markFollows(text, n)) --n;
    return n;
}

bool FenceTracker::isCode(std::string_view line) {
    if (isFenceLine(trimmed(line))) {
        open_ = !open_;
        return true;
    }
    return open_;
}

}  // namespace folivo::markdown
