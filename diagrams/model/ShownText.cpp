// Safe text for output and messages.
#include "diagrams/model/ShownText.h"

#include "base/Unicode.h"

#include <unicode/uchar.h>

namespace dravix::shown_text {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// A lead byte, an ASCII control or DEL: the bytes that can start something
// to replace. Plain text without them is returned unchanged at once.
bool mayNeedWork(std::string_view utf8) {
    for (char b : utf8) {
        const auto u = static_cast<unsigned char>(b);
        if (u < 0x20 || u >= 0x7F) return true;
    }
    return false;
}

}  // namespace

bool hasControls(std::string_view utf8) {
    if (!mayNeedWork(utf8)) return false;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t start = i;
        const char32_t c = base::nextCodePoint(utf8, i);
        if (c == U'\n') continue;
        if (isControl(c)) return true;
        // An invalid sequence decodes as U+FFFD from a byte that is not one.
        if (c == 0xFFFD && utf8.substr(start, i - start) != kReplacement) return true;
    }
    return false;
}

std::string withoutControls(std::string_view utf8) {
    if (!hasControls(utf8)) return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t start = i;
        const char32_t c = base::nextCodePoint(utf8, i);
        if (c == U'\t')
            out += ' ';
        else if (c != U'\n' && (isControl(c) || (c == 0xFFFD && utf8.substr(start, i - start) != kReplacement)))
            out += kReplacement;
        else
            out.append(utf8.substr(start, i - start));
    }
    return out;
}

std::string forMessage(std::string_view utf8, std::size_t maxCharacters) {
    std::string out;
    std::size_t i = 0;
    std::size_t count = 0;
    while (i < utf8.size()) {
        if (count == maxCharacters) {
            out += "\xE2\x80\xA6";
            break;
        }
        const std::size_t start = i;
        const char32_t c = base::nextCodePoint(utf8, i);
        const bool invalid = c == 0xFFFD && utf8.substr(start, i - start) != kReplacement;
        if (isControl(c) || invalid || u_charType(static_cast<UChar32>(c)) == U_FORMAT_CHAR)
            out += kReplacement;
        else
            out.append(utf8.substr(start, i - start));
        ++count;
    }
    return out;
}

}  // namespace dravix::shown_text
