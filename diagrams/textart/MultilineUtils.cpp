// Multi-line label helpers of text art and its one width function.
#include "diagrams/textart/MultilineUtils.h"

#include "base/Regex.h"
#include "base/Unicode.h"
#include "diagrams/model/MultilineUtils.h"
#include "diagrams/model/ShownText.h"
#include "diagrams/textart/Canvas.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace dravix::ascii {

namespace {

// Turns label text into lines and canvas cells, measures them and draws them. Raw labels go
// through labelText first, which leaves line feeds as the one kind of break; the splitting,
// measuring and drawing functions then work on those. Measuring and cutting share isWideCharacter,
// so a wide character counts as two in characterCount and fills two cells in lineCharacters. A
// change to one of them has to be made in the other, or boxes stop fitting their text.
bool isAsciiText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Printable ASCII: one cell per byte, nothing to replace.
bool isPlainAscii(std::string_view text) {
    // Holds whether char is signed or not: a byte from 0x80 up is either negative or above 0x7F.
    // 0x7F itself is excluded because it is the text of kWideTail.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// A cell never holds a control character, not even the line feed.
bool holdsControl(std::string_view character) {
    return character.find('\n') != std::string_view::npos || shown_text::hasControls(character);
}

}  // namespace

std::vector<std::string> splitLines(std::string_view text) {
    const auto pieces = multiline_utils::splitAtLineFeeds(text);
    return {pieces.begin(), pieces.end()};
}

bool isWideCharacter(std::string_view character) {
    // Also answers for the empty text, so a code point is read below only when there is one.
    if (isAsciiText(character)) return false;
    std::size_t i = 0;
    // The first code point decides the East Asian width, so a base with combining marks is as wide
    // as the base alone.
    const char32_t base = base::nextCodePoint(character, i);
    const auto c = static_cast<UChar32>(base);
    const auto width = static_cast<UEastAsianWidth>(u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH));
    if (width == U_EA_WIDE || width == U_EA_FULLWIDTH) return true;
    if (u_hasBinaryProperty(c, UCHAR_EMOJI_PRESENTATION)) return true;
    // A text-style emoji asked to show as a picture ("❤️").
    return u_hasBinaryProperty(c, UCHAR_EMOJI) && character.find("\xEF\xB8\x8F") != std::string_view::npos;
}

std::vector<std::string> lineCharacters(std::string_view line) {
    std::vector<std::string> out;
    if (isPlainAscii(line)) {
        out.reserve(line.size());
        for (char c : line) out.emplace_back(1, c);
        return out;
    }
    for (std::string_view c : base::graphemes(line)) {
        // A replaced character takes one cell and skips the width test, so no tail follows it.
        if (holdsControl(c)) {
            out.emplace_back("\xEF\xBF\xBD");
            continue;
        }
        out.emplace_back(c);
        if (isWideCharacter(c)) out.emplace_back(kWideTail);
    }
    return out;
}

std::int64_t characterCount(std::string_view line) {
    if (isAsciiText(line)) return static_cast<std::int64_t>(line.size());
    std::int64_t width = 0;
    for (std::string_view c : base::graphemes(line)) width += isWideCharacter(c) ? 2 : 1;
    return width;
}

std::int64_t maxLineWidth(std::string_view text) {
    std::int64_t widest = 0;
    for (std::string_view line : multiline_utils::splitAtLineFeeds(text))
        widest = std::max(widest, characterCount(line));
    return widest;
}

std::int64_t lineCount(std::string_view text) {
    // Agrees with splitLines, which keeps empty pieces: "a\n" counts as 2 and the empty text as 1.
    return static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

std::string labelText(std::string_view label) {
    static const base::Regex lineBreak("<br\\s*/?>", base::Regex::CaseInsensitive);
    static const base::Regex formatting("</?(?:b|strong|i|em|u|s|del|sub|sup|small|mark)\\s*>",
                                        base::Regex::CaseInsensitive);
    std::string out = shown_text::withoutControls(label);
    if (out.find('<') == std::string::npos) return out;
    // Breaks are replaced before formatting tags are dropped, so "a<br/><b>c</b>" becomes "a\nc".
    // In the other order, dropping the inner tag of "<b<b>r>" would form a break that the label
    // did not hold.
    return formatting.replaceAll(lineBreak.replaceAll(out, "\n"), "");
}

std::string singleLineLabelText(std::string_view label) {
    std::string out = labelText(label);
    std::replace(out.begin(), out.end(), '\n', ' ');
    return out;
}

void drawMultilineTextCentered(Canvas& canvas, std::string_view text, std::int64_t cx, std::int64_t cy) {
    if (canvas.empty()) canvas = mkCanvas(0, 0);
    const auto lines = splitLines(text);
    // Three lines around row 10 start at row 9, while two start at row 10 and continue below it.
    const std::int64_t first = cy - (static_cast<std::int64_t>(lines.size()) - 1) / 2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::int64_t w = characterCount(lines[i]);
        drawText(canvas, {cx - w / 2, first + static_cast<std::int64_t>(i)}, lines[i], true);
    }
}

void drawMultilineTextLeft(Canvas& canvas, std::string_view text, std::int64_t x, std::int64_t y) {
    if (canvas.empty()) canvas = mkCanvas(0, 0);
    const auto lines = splitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i)
        drawText(canvas, {x, y + static_cast<std::int64_t>(i)}, lines[i], true);
}

}  // namespace dravix::ascii
