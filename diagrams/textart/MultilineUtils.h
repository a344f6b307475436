// Labels of several lines in text art: lines are the pieces between line
// feeds, and a line's width is its count of user-perceived characters.
#pragma once

#include "diagrams/textart/Types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dravix::ascii {

// Every "\n" splits, empty pieces kept; the empty text is one empty line.
std::vector<std::string> splitLines(std::string_view text);
std::int64_t maxLineWidth(std::string_view text);
std::int64_t lineCount(std::string_view text);
// The characters of one line, one per canvas cell.
std::vector<std::string> lineCharacters(std::string_view line);
std::int64_t characterCount(std::string_view line);

// Centred on (cx, cy): the upper middle line on cy, each line centred on cx.
void drawMultilineTextCentered(Canvas& canvas, std::string_view text, std::int64_t cx, std::int64_t cy);
void drawMultilineTextLeft(Canvas& canvas, std::string_view text, std::int64_t x, std::int64_t y);

}  // namespace dravix::ascii
