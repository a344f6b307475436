// Labels of several lines in text art: lines are the pieces between line
// feeds; a line is cut into canvas cells, one per user-perceived character
// and two for a wide one, and its width is its count of cells. This is the
// one width function of text art: every box, column and label is measured
// with it, so boxes close around CJK text and emoji.
#pragma once

#include "diagrams/textart/Types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dravix::ascii {

// The second cell of a wide character (East Asian width wide or full, and
// emoji shown as pictures), which a terminal draws two columns wide. It
// follows the character's own cell; the text of a canvas writes nothing for
// it. No label can hold it: labels lose their control characters first.
inline constexpr std::string_view kWideTail = "\x7F";

// Every "\n" splits, empty pieces kept; the empty text is one empty line.
std::vector<std::string> splitLines(std::string_view text);
std::int64_t maxLineWidth(std::string_view text);
std::int64_t lineCount(std::string_view text);
// The cells of one line: its user-perceived characters, each followed by
// kWideTail when it is wide. A character holding a control character shows
// as U+FFFD.
std::vector<std::string> lineCharacters(std::string_view line);
// The width of one line in cells.
std::int64_t characterCount(std::string_view line);
// Whether the user-perceived character takes two terminal columns.
bool isWideCharacter(std::string_view character);

// Label text as text art shows it: "<br>" in any of its forms breaks the
// line, formatting tags (bold, italic, underline, strike-through, sub- and
// superscript, small, mark) are dropped, control characters are replaced.
std::string labelText(std::string_view label);
// The same on one line: its line breaks become spaces.
std::string singleLineLabelText(std::string_view label);

// Centred on (cx, cy): the upper middle line on cy, each line centred on cx.
void drawMultilineTextCentered(Canvas& canvas, std::string_view text, std::int64_t cx, std::int64_t cy);
void drawMultilineTextLeft(Canvas& canvas, std::string_view text, std::int64_t x, std::int64_t y);

}  // namespace dravix::ascii
