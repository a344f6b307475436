// The line classifier. The image and link line rules follow the patterns
//   "^!\[([^\]]*)\]\(([^)]+)\)$"   and   "^\[([^\]]+)\]\(([^)]+)\)$"
// on the trimmed line, matched here by direct search; as in inline text, a
// target ends and reads as markdown::DestinationEnds and
// markdown::destination say (balanced parentheses, angle brackets, escapes,
// a title dropped).
#include "app/document/MarkdownBlockParser.h"

#include "app/document/MarkdownText.h"
#include "app/document/VideoTag.h"

#include <algorithm>

namespace folivo {

namespace {

struct Target {
    std::string_view label;
    std::string url;
};

// "[label](url)" filling the whole text; the label may be empty only when
// allowed.
std::optional<Target> wholeBracketTarget(std::string_view t, bool emptyLabel) {
    if (t.empty() || t.front() != '[') return std::nullopt;
    std::size_t close = t.find(']', 1);
    if (close == std::string_view::npos || (close == 1 && !emptyLabel)) return std::nullopt;
    if (close + 1 >= t.size() || t[close + 1] != '(') return std::nullopt;
    const std::size_t end = markdown::DestinationEnds(t).after(close + 1);
    if (end == std::string_view::npos || end == close + 2 || end != t.size() - 1) return std::nullopt;
    return Target{t.substr(1, close - 1), markdown::destination(t.substr(close + 2, end - close - 2))};
}

// Cells of one table line: cut at every bar that no backslash escapes; the
// empty pieces before the first and after the last bar are no cells, while
// empty cells inside the row stay. An escaped bar is a bar in the cell.
std::vector<std::string> tableCells(std::string_view t) {
    std::vector<std::string> cells;
    std::string cell;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\\' && i + 1 < t.size() && t[i + 1] == '|') {
            cell += '|';
            ++i;
        } else if (t[i] == '|') {
            cells.emplace_back(markdown::trimmed(cell));
            cell.clear();
        } else {
            cell += t[i];
        }
    }
    cells.emplace_back(markdown::trimmed(cell));
    if (!cells.empty() && cells.front().empty()) cells.erase(cells.begin());
    if (!cells.empty() && cells.back().empty()) cells.pop_back();
    return cells;
}

bool isSeparatorRow(const std::vector<std::string>& cells) {
    return std::all_of(cells.begin(), cells.end(),
                       [](const std::string& c) { return c.find_first_not_of(" :-") == std::string::npos; });
}

}  // namespace

bool MarkdownBlockParser::isHorizontalRule(std::string_view line) {
    char mark = 0;
    std::size_t count = 0;
    for (char c : line) {
        if (c == ' ') continue;
        if (mark == 0) {
            if (c != '-' && c != '*' && c != '_') return false;
            mark = c;
        } else if (c != mark) {
            return false;
        }
        ++count;
    }
    return count >= 3;
}

namespace {

// Classifies the lines and hands each block to `emit` in text order.
template <typename Emit>
void classify(std::string_view text, Emit&& emit) {
    // The current line; `advance` consumes it.
    struct Cursor {
        markdown::Lines lines;
        std::string_view line;
        std::size_t index = 0;
        bool valid = false;
        void advance() { valid = lines.next(line, index); }
    } cursor{markdown::Lines(text), {}, 0, false};
    cursor.advance();

    while (cursor.valid) {
        const std::int64_t at = static_cast<std::int64_t>(cursor.index);
        const std::string_view raw = cursor.line;
        const std::string_view t = markdown::trimmed(raw);
        cursor.advance();

        if (t.empty()) {
            emit(MarkdownBlock{MarkdownBlock::Empty{}, at});
            continue;
        }
        if (MarkdownBlockParser::isHorizontalRule(t)) {
            emit(MarkdownBlock{MarkdownBlock::HorizontalRule{}, at});
            continue;
        }
        if (markdown::startsWithMarker(t, "|")) {
            MarkdownBlock::Table table;
            for (std::string_view row = t;;) {
                std::vector<std::string> cells = tableCells(row);
                if (!cells.empty() && !isSeparatorRow(cells)) table.rows.push_back(std::move(cells));
                if (!cursor.valid) break;
                row = markdown::trimmed(cursor.line);
                if (!markdown::startsWithMarker(row, "|")) break;
                cursor.advance();
            }
            // A run of separator lines alone makes no block, its lines stay consumed.
            if (!table.rows.empty()) emit(MarkdownBlock{std::move(table), at});
            continue;
        }
        if (markdown::startsWithMarker(t, "#")) {
            std::size_t level = std::min<std::size_t>(markdown::leadingMarkerCount(t, '#'), 6);
            emit(MarkdownBlock{
                MarkdownBlock::Heading{static_cast<int>(level), std::string(markdown::trimmed(t.substr(level)))}, at});
            continue;
        }
        if (markdown::isFenceLine(t)) {
            MarkdownBlock::CodeBlock code;
            if (t.size() > 3) code.lang = std::string(markdown::trimmed(t.substr(3)));
            for (bool first = true; cursor.valid; first = false) {
                std::string_view line = cursor.line;
                cursor.advance();
                if (markdown::isFenceLine(markdown::trimmed(line))) break;
                if (!first) code.code += '\n';
                code.code += line;
            }
            emit(MarkdownBlock{std::move(code), at});
            continue;
        }
        if (markdown::startsWithMarker(t, "- ") || markdown::startsWithMarker(t, "* ")) {
            emit(MarkdownBlock{MarkdownBlock::ListItem{std::string(t.substr(2))}, at});
            continue;
        }
        if (t.front() == '!') {
            if (auto image = wholeBracketTarget(t.substr(1), true)) {
                emit(MarkdownBlock{MarkdownBlock::Image{std::string(image->label), std::move(image->url)}, at});
                continue;
            }
        }
        if (auto link = wholeBracketTarget(t, false)) {
            emit(MarkdownBlock{MarkdownBlock::Link{std::string(link->label), std::move(link->url)}, at});
            continue;
        }
        if (auto video = videotag::nextTagWithSource(t, 0)) {
            emit(MarkdownBlock{MarkdownBlock::Video{std::string(video->source)}, at});
            continue;
        }
        emit(MarkdownBlock{MarkdownBlock::RawLine{std::string(raw)}, at});
    }
}

}  // namespace

std::vector<MarkdownBlock> MarkdownBlockParser::parse(std::string_view text) {
    // Blocks never outnumber lines: one allocation instead of a growing array
    // whose moves and fresh pages dominate on large documents.
    std::vector<MarkdownBlock> blocks;
    blocks.reserve(static_cast<std::size_t>(
                       std::count_if(text.begin(), text.end(), [](char c) { return c >= '\n' && c <= '\r'; })) +
                   1);
    classify(text, [&](MarkdownBlock&& block) { blocks.push_back(std::move(block)); });
    return blocks;
}

std::size_t MarkdownBlockParser::countBlocks(std::string_view text) {
    std::size_t count = 0;
    classify(text, [&](MarkdownBlock&&) { ++count; });
    return count;
}

}  // namespace folivo
