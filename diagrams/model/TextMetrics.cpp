// The character classes and weight factors are fixed numbers: changing one
// moves every node of every diagram.
#include "diagrams/model/TextMetrics.h"

#include "base/Unicode.h"
#include "diagrams/model/MultilineUtils.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace dravix::text_metrics {

namespace {

// A weight between two steps takes the lower one: 550 gives 0.57.
double weightFactor(int weight) {
    if (weight >= 600) return 0.6;
    if (weight >= 500) return 0.57;
    return 0.54;
}

// The second property adds symbols that are shown as text by default, such as the heart U+2764.
bool isEmojiScalar(char32_t c) {
    auto u = static_cast<UChar32>(c);
    return u_hasBinaryProperty(u, UCHAR_EMOJI_PRESENTATION) || u_hasBinaryProperty(u, UCHAR_EXTENDED_PICTOGRAPHIC);
}

double asciiFactor(char c) {
    switch (c) {
        case ' ':
            return 0.3;
        case 'W':
        case 'M':
            return 1.5;
        case 'w':
        case 'm':
        case '@':
        case '%':
            return 1.2;
        case 'i':
        case 'l':
        case 't':
        case 'f':
        case 'j':
        case 'I':
        case '1':
        case '!':
        case '|':
        case '.':
        case ',':
        case ':':
        case ';':
        case '\'':
            return 0.4;
        case '(':
        case ')':
        case '[':
        case ']':
        case '{':
        case '}':
        case '\\':
        case '/':
        case '-':
        case '"':
        case '`':
            return 0.5;
        case 'r':
            return 0.8;
        default:
            break;
    }
    if (c >= 'A' && c <= 'Z') return 1.2;
    return 1.0;
}

}  // namespace

bool isCombiningMark(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

// The gap from U+FF61 to U+FFDF leaves the halfwidth forms narrow. The last test has no upper end,
// so everything from U+20000 on is wide.
bool isWideCodePoint(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x2EFF) || (c >= 0x2F00 && c <= 0x2FDF) ||
           (c >= 0x3000 && c <= 0x303F) || (c >= 0x3040 && c <= 0x31FF) || (c >= 0x3200 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x20000;
}

// Same answer as searching "[\p{Emoji_Presentation}\p{Extended_Pictographic}]",
// by property lookup instead of a matcher per character.
bool containsEmoji(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {  // no ASCII character has either property
            ++i;
            continue;
        }
        // nextCodePoint moves i past what it decoded, so this path needs no increment.
        if (isEmojiScalar(base::nextCodePoint(text, i))) return true;
    }
    return false;
}

double characterWidthFactor(std::string_view character) {
    if (character.empty()) return 0;
    std::size_t i = 0;
    char32_t first = base::nextCodePoint(character, i);
    // A cluster starts with a mark only when no base character precedes it. Otherwise the base
    // comes first and sets the width, and its marks add nothing.
    if (isCombiningMark(first)) return 0;
    if (isWideCodePoint(first)) return 2;
    if (containsEmoji(character)) return 2;
    if (character.size() == 1) return asciiFactor(character[0]);
    // Reached by a capital followed by combining marks: E with U+0301 is three bytes long, so the
    // ASCII table was passed over.
    if (first >= 'A' && first <= 'Z') return 1.2;
    return 1.0;
}

double measureTextWidth(std::string_view text, double fontSize, int fontWeight) {
    double sum = 0;
    for (std::string_view character : base::graphemes(text)) sum += characterWidthFactor(character);
    // The last term does not depend on the text, so an empty one still measures 1.95 at size 13.
    // "Wi" at size 13 and weight 500 gives (1.5 + 0.4) x 13 x 0.57 + 1.95, about 16.03.
    return sum * fontSize * weightFactor(fontWeight) + 0.15 * fontSize;
}

MultilineMetrics measureMultilineText(std::string_view text, double fontSize, int fontWeight) {
    MultilineMetrics metrics;
    for (std::string_view line : multiline_utils::splitAtLineFeeds(text)) metrics.lines.emplace_back(line);
    for (const std::string& line : metrics.lines) {
        // Only the measured copy loses its tags; metrics.lines keeps them. A line without "<" has
        // none to strip.
        std::string stripped = line.find('<') == std::string::npos ? line : multiline_utils::stripFormattingTags(line);
        metrics.width = std::max(metrics.width, measureTextWidth(stripped, fontSize, fontWeight));
    }
    metrics.lineHeight = fontSize * lineHeightRatio;
    // Needs lineHeight set first. Two lines at size 13 give 2 x 16.9 = 33.8.
    metrics.height = static_cast<double>(metrics.lines.size()) * metrics.lineHeight;
    return metrics;
}

}  // namespace dravix::text_metrics
