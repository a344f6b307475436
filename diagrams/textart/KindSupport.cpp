// Source lines and box characters of the self-laid-out diagram kinds.
#include "diagrams/textart/KindSupport.h"

#include "diagrams/text/Unicode.h"

#include <array>

namespace dravix::ascii::kinds {

std::vector<std::string> significantLines(std::string_view source, LineBreaks breaks) {
    std::vector<std::string_view> pieces;
    if (breaks == LineBreaks::everyNewline) {
        pieces = text::splitLines(source, false);
    } else {
        std::size_t start = 0;
        while (true) {
            const std::size_t end = source.find('\n', start);
            std::string_view piece = source.substr(start, end == std::string_view::npos ? end : end - start);
            if (end != std::string_view::npos && piece.ends_with('\r')) piece.remove_suffix(1);
            pieces.push_back(piece);
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
    }
    std::vector<std::string> out;
    for (std::string_view piece : pieces) {
        std::string line = breaks == LineBreaks::lineFeedSpacesOnly ? text::trimWhitespace(piece)
                                                                    : text::trimWhitespaceAndNewlines(piece);
        if (line.empty() || line.starts_with("%%")) continue;
        out.push_back(std::move(line));
    }
    return out;
}

bool isBoxBorderChar(std::string_view character) {
    static constexpr std::array<std::string_view, 18> chars{
        "┌", "┐", "└", "┘", "├", "┤", "┬", "┴", "┼", "│", "─", "╭", "╮", "╰", "╯", "+", "-", "|",
    };
    for (std::string_view c : chars)
        if (c == character) return true;
    return false;
}

}  // namespace dravix::ascii::kinds
