#include "diagrams/model/SourcePreamble.h"

#include "base/Unicode.h"

#include <vector>

namespace dravix::parser {

namespace {

struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;  // before the line break
};

// The next line from `at` on; a line ends at a line feed or a carriage
// return, so both the flowchart's and the other kinds' line cutting see the
// block end where it ends here.
Line lineAt(std::string_view text, std::size_t at) {
    const std::size_t end = text.find_first_of("\r\n", at);
    return {at, end == std::string_view::npos ? text.size() : end};
}

std::size_t nextLine(std::string_view text, const Line& line) {
    if (line.end >= text.size()) return text.size();
    return line.end + (text.compare(line.end, 2, "\r\n") == 0 ? 2 : 1);
}

std::string_view trimmed(std::string_view text, const Line& line) {
    return base::trimWhitespaceAndNewlinesView(text.substr(line.begin, line.end - line.begin));
}

}  // namespace

std::optional<std::string> blankPreamble(std::string_view text) {
    // Byte ranges to blank, in order and apart.
    std::vector<std::pair<std::size_t, std::size_t>> blanks;
    std::size_t at = 0;
    // A byte-order mark left at the start of a file is encoding, not text.
    if (text.starts_with("\xEF\xBB\xBF")) at = 3;
    while (at < text.size()) {
        const Line line = lineAt(text, at);
        if (!trimmed(text, line).empty()) break;
        at = nextLine(text, line);
    }
    if (at < text.size() && trimmed(text, lineAt(text, at)) == "---") {
        for (std::size_t inner = nextLine(text, lineAt(text, at)); inner < text.size();) {
            const Line line = lineAt(text, inner);
            if (trimmed(text, line) == "---") {
                blanks.emplace_back(0, line.end);
                at = nextLine(text, line);
                break;
            }
            inner = nextLine(text, line);
        }
    }
    if (blanks.empty()) at = 0;
    for (std::size_t open = text.find("%%{", at); open != std::string_view::npos; open = text.find("%%{", at)) {
        // Line by line from the one that holds the "%%{": only a line that
        // begins with it opens a directive (elsewhere it is a label's text).
        std::size_t begin = open;
        while (begin > 0 && text[begin - 1] != '\n' && text[begin - 1] != '\r') --begin;
        Line line = lineAt(text, begin);
        at = nextLine(text, line);
        if (!trimmed(text, line).starts_with("%%{") ||
            text.substr(open, line.end - open).find("}%%") != std::string_view::npos)
            continue;
        bool closed = false;
        for (std::size_t inner = at; inner < text.size() && !closed;) {
            const Line closing = lineAt(text, inner);
            inner = nextLine(text, closing);
            if (text.substr(closing.begin, closing.end - closing.begin).find("}%%") != std::string_view::npos) {
                blanks.emplace_back(line.begin, closing.end);
                at = inner;
                closed = true;
            }
        }
        // Nothing after it closes a directive: its first line is a comment
        // line as any other, and the rest is read as statements.
        if (!closed) break;
    }
    if (blanks.empty()) return std::nullopt;
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    for (const auto& [begin, end] : blanks) {
        out.append(text.substr(copied, begin - copied));
        for (std::size_t i = begin; i < end; ++i)
            if (text[i] == '\n' || text[i] == '\r') out += text[i];
        copied = end;
    }
    out.append(text.substr(copied));
    return out;
}

std::string_view withoutPreamble(std::string_view text, std::optional<std::string>& holder) {
    holder = blankPreamble(text);
    return holder ? std::string_view(*holder) : text;
}

}  // namespace dravix::parser
