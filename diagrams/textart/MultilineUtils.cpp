// Multi-line label helpers of text art.
#include "diagrams/textart/MultilineUtils.h"

#include "base/Unicode.h"
#include "diagrams/model/MultilineUtils.h"
#include "diagrams/textart/Canvas.h"

#include <algorithm>

namespace dravix::ascii {

std::vector<std::string> splitLines(std::string_view text) {
    const auto pieces = multiline_utils::splitAtLineFeeds(text);
    return {pieces.begin(), pieces.end()};
}

std::vector<std::string> lineCharacters(std::string_view line) {
    std::vector<std::string> out;
    for (std::string_view c : base::graphemes(line)) out.emplace_back(c);
    return out;
}

std::int64_t characterCount(std::string_view line) {
    return static_cast<std::int64_t>(base::graphemeCount(line));
}

std::int64_t maxLineWidth(std::string_view text) {
    std::int64_t widest = 0;
    for (const std::string& line : splitLines(text)) widest = std::max(widest, characterCount(line));
    return widest;
}

std::int64_t lineCount(std::string_view text) {
    return static_cast<std::int64_t>(splitLines(text).size());
}

void drawMultilineTextCentered(Canvas& canvas, std::string_view text, std::int64_t cx, std::int64_t cy) {
    if (canvas.empty()) canvas = mkCanvas(0, 0);
    const auto lines = splitLines(text);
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
