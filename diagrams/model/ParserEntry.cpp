// Cuts flowchart and state source into statements and picks the parser.
#include "diagrams/model/FlowchartParser.h"

#include "base/Regex.h"
#include "base/Unicode.h"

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

std::vector<std::string> statementLines(std::string_view text) {
    std::vector<std::string> out;
    for (std::string_view line : base::splitLines(text)) {
        // A comment is the whole line, ";" and all.
        if (base::trimWhitespaceAndNewlines(line).starts_with("%%")) continue;
        // ";" ends a statement only outside brackets and double quotes, so
        // a label such as A[x;y] stays whole.
        int depth = 0;
        bool quoted = false;
        std::size_t start = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            char c = line[i];
            if (c == '"')
                quoted = !quoted;
            else if (quoted)
                continue;
            else if (c == '(' || c == '[' || c == '{')
                ++depth;
            else if ((c == ')' || c == ']' || c == '}') && depth > 0)
                --depth;
            else if (c == ';' && depth == 0) {
                keepStatement(line.substr(start, i - start), out);
                start = i + 1;
            }
        }
        keepStatement(line.substr(start), out);
    }
    std::erase_if(out, [](const std::string& s) { return s.starts_with("%%"); });
    return out;
}

MermaidGraph parseFlowchartOrState(std::string_view text) {
    static const base::Regex stateHeader("^stateDiagram(-v2)?\\s*$", base::Regex::CaseInsensitive);
    std::vector<std::string> lines = statementLines(text);
    if (lines.empty()) throw ParserEntryError::emptyDiagram();
    if (stateHeader.contains(lines.front())) return {DiagramType::stateDiagram, parseStateDiagram(lines)};
    if (auto kind = unsupportedKind(lines.front())) throw ParserEntryError::unsupportedDiagram(*kind);
    return {DiagramType::flowchart, parseFlowchart(lines)};
}

}  // namespace dravix::parser
