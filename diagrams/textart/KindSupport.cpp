// Source lines and box characters of the self-laid-out diagram kinds.
#include "diagrams/textart/KindSupport.h"

#include "diagrams/model/DiagramLimits.h"
#include "diagrams/model/MermaidParser.h"
#include "diagrams/model/MultilineUtils.h"
#include "diagrams/text/Unicode.h"
#include "diagrams/textart/Canvas.h"
#include "diagrams/textart/MultilineUtils.h"

#include <algorithm>
#include <array>

namespace dravix::ascii::kinds {

std::vector<std::string> significantLines(std::string_view source, LineBreaks breaks) {
    if (breaks == LineBreaks::everyNewline) return MermaidParser::prepareLines(source);
    std::vector<std::string_view> pieces = multiline_utils::splitAtLineFeeds(source);
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
        if (pieces[i].ends_with('\r')) pieces[i].remove_suffix(1);
    std::vector<std::string> out;
    for (std::string_view piece : pieces) {
        std::string line = breaks == LineBreaks::lineFeedSpacesOnly ? text::trimWhitespace(piece)
                                                                    : text::trimWhitespaceAndNewlines(piece);
        if (line.empty() || line.starts_with("%%")) continue;
        out.push_back(std::move(line));
    }
    return out;
}

void addBoxCells(const std::vector<std::vector<std::string>>& sections, std::int64_t& total) {
    std::int64_t longest = 0;
    std::int64_t rows = 2 + std::max<std::int64_t>(0, static_cast<std::int64_t>(sections.size()) - 1);
    for (const auto& section : sections) {
        for (const auto& line : section) longest = std::max(longest, characterCount(line));
        rows += std::max<std::int64_t>(1, static_cast<std::int64_t>(section.size()));
    }
    limits::checkOutputCells(longest + 4, rows);
    total += (longest + 4) * rows;
    limits::checkOutputCellCount(total);
}

bool isBoxBorderChar(std::string_view character) {
    static constexpr std::array<std::string_view, 18> chars{
        "┌", "┐", "└", "┘", "├", "┤", "┬", "┴", "┼", "│", "─", "╭", "╮", "╰", "╯", "+", "-", "|",
    };
    for (std::string_view c : chars)
        if (c == character) return true;
    return false;
}

void stampBox(types::Canvas& canvas, types::RoleCanvas& roles, const types::Canvas& box, std::int64_t x,
              std::int64_t y) {
    for (std::size_t c = 0; c < box.size(); ++c) {
        for (std::size_t r = 0; r < box[c].size(); ++r) {
            const std::string& character = box[c][r];
            if (character == " ") continue;
            setCharWithRole(canvas, roles, x + static_cast<std::int64_t>(c), y + static_cast<std::int64_t>(r),
                            character, isBoxBorderChar(character) ? types::CharRole::border : types::CharRole::text);
        }
    }
}

}  // namespace dravix::ascii::kinds
