// Cuts flowchart and state source into statements and picks the parser.
#include "diagrams/model/FlowchartParser.h"

#include "base/Regex.h"
#include "base/Unicode.h"
#include "diagrams/model/DiagramLimits.h"

#include <cctype>

namespace dravix::parser {

namespace {

void keepStatement(std::string_view piece, std::vector<std::string>& out) {
    std::string statement = base::trimWhitespaceAndNewlines(piece);
    if (!statement.empty()) out.push_back(std::move(statement));
}

// Mermaid diagram kinds this module does not draw: a header naming one is
// reported by that name rather than as a malformed flowchart header.
std::optional<std::string> unsupportedKind(const std::string& header) {
    static constexpr std::string_view kinds[] = {
        "pie",           "gantt",
        "journey",       "gitgraph",
        "mindmap",       "timeline",
        "quadrantchart", "requirementdiagram",
        "c4context",     "c4container",
        "c4component",   "c4dynamic",
        "c4deployment",  "sankey",
        "sankey-beta",   "block",
        "block-beta",    "packet",
        "packet-beta",   "kanban",
        "architecture",  "architecture-beta",
        "radar-beta",    "treemap",
        "treemap-beta",  "zenuml",
        "info",
    };
    std::size_t end = 0;
    while (end < header.size()) {
        std::size_t next = end;
        char32_t c = base::nextCodePoint(header, next);
        if (base::isWhitespaceOrNewline(c) || c == ':') break;
        end = next;
    }
    std::string word = header.substr(0, end);
    std::string lower = base::toLower(word);
    for (std::string_view kind : kinds) {
        if (lower == kind) return word;
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string_view> splitStatements(std::string_view line, StatementBrackets brackets) {
    // The ";" that ends a character reference ("&lt;", "&#39;") ends no
    // statement: a label may hold one, decoded from "&amp;lt;" or as written.
    constexpr std::size_t longestReference = 32;
    std::vector<std::string_view> out;
    int depth = 0;
    bool quoted = false;
    std::size_t start = 0;
    std::size_t reference = std::string_view::npos;  // where an open "&name" began
    const bool braces = brackets == StatementBrackets::all;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        const bool inReference = reference != std::string_view::npos;
        if (c == '&') {
            reference = i;
            continue;
        }
        if (inReference && (std::isalnum(static_cast<unsigned char>(c)) || (c == '#' && i == reference + 1)) &&
            i - reference <= longestReference)
            continue;
        const bool endsReference = inReference && c == ';' && i > reference + 1;
        reference = std::string_view::npos;
        if (c == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == '(' || c == '[' || (c == '{' && braces))
            ++depth;
        else if ((c == ')' || c == ']' || (c == '}' && braces)) && depth > 0)
            --depth;
        else if (c == ';' && depth == 0 && !endsReference) {
            out.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(line.substr(start));
    return out;
}

namespace {

std::vector<std::string> statementLines(std::string_view text, StatementBrackets brackets) {
    std::vector<std::string> out;
    for (std::string_view line : base::splitLines(text)) {
        // A comment is the whole line, ";" and all.
        if (base::trimWhitespaceAndNewlines(line).starts_with("%%")) continue;
        for (std::string_view piece : splitStatements(line, brackets)) keepStatement(piece, out);
    }
    std::erase_if(out, [](const std::string& s) { return s.starts_with("%%"); });
    return out;
}

const base::Regex& stateHeader() {
    static const base::Regex pattern("^stateDiagram(-v2)?\\s*$", base::Regex::CaseInsensitive);
    return pattern;
}

}  // namespace

std::vector<std::string> statementLines(std::string_view text) {
    std::vector<std::string> lines = statementLines(text, StatementBrackets::all);
    // In a state diagram braces open composite states.
    if (!lines.empty() && stateHeader().contains(lines.front()))
        return statementLines(text, StatementBrackets::roundAndSquare);
    return lines;
}

MermaidGraph parseFlowchartOrState(std::string_view text) {
    limits::checkSource(text);
    std::vector<std::string> lines = statementLines(text);
    if (lines.empty()) throw ParserEntryError::emptyDiagram();
    if (stateHeader().contains(lines.front())) return {DiagramType::stateDiagram, parseStateDiagram(lines)};
    if (auto kind = unsupportedKind(lines.front())) throw ParserEntryError::unsupportedDiagram(*kind);
    return {DiagramType::flowchart, parseFlowchart(lines)};
}

}  // namespace dravix::parser
