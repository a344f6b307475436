// Multi-line label helpers of text art.
#include "diagrams/textart/MultilineUtils.h"

#include "diagrams/model/MultilineUtils.h"
#include "diagrams/text/Unicode.h"
#include "diagrams/textart/Canvas.h"

#include <algorithm>

namespace dravix::ascii {

namespace {

void writeLine(Canvas& canvas, std::string_view line, std::int64_t x, std::int64_t y) {
    const auto characters = text::graphemes(line);
    const auto w = static_cast<std::int64_t>(characters.size());
    increaseSize(canvas, x + w, y);
    const auto columns = static_cast<std::int64_t>(canvas.size());
    const auto rows = static_cast<std::int64_t>(canvas.front().size());
    if (y < 0 || y >= rows) return;
    for (std::int64_t i = 0; i < w; ++i) {
        std::int64_t cx = x + i;
        if (cx < 0 || cx >= columns) continue;
        canvas[static_cast<std::size_t>(cx)][static_cast<std::size_t>(y)] =
            std::string(characters[static_cast<std::size_t>(i)]);
    }
}

}  // namespace

std::vector<std::string> splitLines(std::string_view text) {
    const auto pieces = multiline_utils::splitAtLineFeeds(text);
    return {pieces.begin(), pieces.end()};
}

std::vector<std::string> lineCharacters(std::string_view line) {
    std::vector<std::string> out;
    for (std::string_view c : text::graphemes(line)) out.emplace_back(c);
    return out;
}

std::int64_t characterCount(std::string_view line) {
    return static_cast<std::int64_t>(text::graphemeCount(line));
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
        writeLine(canvas, lines[i], cx - w / 2, first + static_cast<std::int64_t>(i));
    }
}

void drawMultilineTextLeft(Canvas& canvas, std::string_view text, std::int64_t x, std::int64_t y) {
    if (canvas.empty()) canvas = mkCanvas(0, 0);
    const auto lines = splitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) writeLine(canvas, lines[i], x, y + static_cast<std::int64_t>(i));
}

}  // namespace dravix::ascii
