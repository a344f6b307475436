// Named and numeric character references.
#include "app/document/CharacterReferences.h"

#include "app/document/CharacterReferenceTable.h"

#include <algorithm>

namespace folivo::markdown {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Gives -1 for a character that is no hex digit; numeric() ends its digit run on that.
int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isAlphanumeric(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Zero, surrogates and values beyond U+10FFFF become U+FFFD before the length is chosen. U+20AC
// takes the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// "&#" then digits and ";": the length from "&", or 0.
std::size_t numeric(std::string_view text, std::size_t at, std::string& out) {
    std::size_t i = at + 2;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    // The digit caps also keep `value` from overflowing: at most 9999999 or 0xFFFFFF.
    const std::size_t first = i, most = hex ? 6 : 7;
    char32_t value = 0;
    for (; i < text.size() && i - first < most; ++i) {
        const int digit = hex ? hexValue(text[i]) : isDigit(text[i]) ? text[i] - '0' : -1;
        if (digit < 0) break;
        value = value * (hex ? 16 : 10) + char32_t(digit);
    }
    // An eighth decimal digit stops the loop short of the ";" and so fails here. For "&#38;" at 0,
    // i ends at 4 and the length is 5.
    if (i == first || i >= text.size() || text[i] != ';') return 0;
    appendUtf8(out, value);
    return i + 1 - at;
}

}  // namespace

std::size_t characterReference(std::string_view text, std::size_t at, std::string& out) {
    if (at + 1 >= text.size() || text[at] != '&') return 0;
    if (text[at + 1] == '#') return numeric(text, at, out);
    // A run longer than the longest name stops on a letter or digit, not on ";", and is refused
    // below.
    std::size_t end = at + 1;
    while (end < text.size() && end - at - 1 < references::kLongestName && isAlphanumeric(text[end])) ++end;
    if (end == at + 1 || end >= text.size() || text[end] != ';') return 0;
    const std::string_view name = text.substr(at + 1, end - at - 1);
    // The binary search needs kNamed sorted by name in byte order; an entry out of place could be
    // missed.
    const auto found =
        std::lower_bound(std::begin(references::kNamed), std::end(references::kNamed), name,
                         [](const references::Named& entry, std::string_view n) { return entry.name < n; });
    // lower_bound gives the first name not less than the one sought, which may be another name.
    if (found == std::end(references::kNamed) || found->name != name) return 0;
    out += found->text;
    return end + 1 - at;
}

}  // namespace folivo::markdown
