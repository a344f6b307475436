// The diagonal-line check of text art.
#include "diagrams/textart/Validate.h"

#include "base/NumberText.h"
#include "diagrams/textart/MultilineUtils.h"

#include <algorithm>
#include <array>

namespace dravix::ascii {

namespace {

bool isDiagonal(std::string_view c) {
    const auto& all = DIAGONAL_CHARS().all;
    return std::find(all.begin(), all.end(), c) != all.end();
}

bool isVerticalBorder(std::string_view c) {
    static constexpr std::array<std::string_view, 6> borders{"│", "┤", "├", "║", "┃", "|"};
    return std::find(borders.begin(), borders.end(), c) != borders.end();
}

}  // namespace

const DiagonalChars& DIAGONAL_CHARS() {
    static const DiagonalChars chars{{"/", "\\"}, {"╱", "╲"}, {"/", "\\", "╱", "╲"}};
    return chars;
}

// Searches the raw text without regard to borders, so a slash in a box label counts here although
// findDiagonalLines leaves it out.
bool hasDiagonalLines(std::string_view text) {
    for (const auto& c : DIAGONAL_CHARS().all)
        if (text.find(c) != std::string_view::npos) return true;
    return false;
}

std::vector<DiagonalPosition> findDiagonalLines(std::string_view text) {
    std::vector<DiagonalPosition> found;
    const auto lines = splitLines(text);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        std::string_view line = lines[l];
        // A carriage return goes only when a further line follows, that is, when it is part of a
        // CRLF break; one at the very end of the text stays.
        if (line.ends_with('\r') && l + 1 < lines.size()) line.remove_suffix(1);
        const auto characters = lineCharacters(line);
        // Filled from left to right, so the positions are sorted, as the binary search below
        // requires.
        std::vector<std::size_t> borders;
        for (std::size_t o = 0; o < characters.size(); ++o)
            if (isVerticalBorder(characters[o])) borders.push_back(o);
        for (std::size_t o = 0; o < characters.size(); ++o) {
            if (!isDiagonal(characters[o])) continue;
            // Strictly between two consecutive borders: inside a box.
            auto after = std::upper_bound(borders.begin(), borders.end(), o);
            // In "│a/b│" the borders are 0 and 4 and the slash is at 2: the search finds 4, the
            // entry before it is 0, and the slash is skipped. With no border on one side, the
            // search lands on an end of the list and the character is reported.
            if (after != borders.begin() && after != borders.end() && *(after - 1) < o) continue;
            found.push_back({static_cast<std::int64_t>(l) + 1, static_cast<std::int64_t>(o) + 1, characters[o]});
        }
    }
    return found;
}

// Returns silently when nothing is found; otherwise the message has one row for each finding, with
// no line break after the last.
void assertNoDiagonals(std::string_view text, const std::optional<std::string>& context) {
    const auto found = findDiagonalLines(text);
    if (found.empty()) return;
    std::string message = "Diagonal lines detected";
    if (context) message += " in \"" + *context + "\"";
    message += ". Edges must use orthogonal Manhattan routing (90° bends only).\n";
    message += "Found " + base::formatInteger(static_cast<std::int64_t>(found.size())) + " diagonal character(s):\n";
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (i > 0) message += "\n";
        message += "  Line " + base::formatInteger(found[i].line) + ", Col " + base::formatInteger(found[i].col) +
                   ": '" + found[i].character + "'";
    }
    throw AsciiValidationError(message);
}

}  // namespace dravix::ascii
