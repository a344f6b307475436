// Cuts flowchart and state source into statements and picks the parser.
#include "diagrams/model/FlowchartParser.h"

#include "base/Regex.h"
#include "base/Unicode.h"
#include "diagrams/model/DiagramLimits.h"
#include "diagrams/model/SourcePreamble.h"

#include <cctype>

namespace dravix::parser {

namespace {

void keepStatement(std::string_view piece, std::vector<std::string>& out) {
    std::string statement = base::trimWhitespaceAndNewlines(piece);
    if (!statement.empty()) out.push_back(std::move(statement));
}

// The first word of a header: up to a blank or a colon ("gitGraph:").
std::string headerWord(const std::string& header) {
    std::size_t end = 0;
    while (end < header.size()) {
        std::size_t next = end;
        char32_t c = base::nextCodePoint(header, next);
        if (base::isWhitespaceOrNewline(c) || c == ':') break;
        end = next;
    }
    return header.substr(0, end);
}

// Mermaid diagram kinds this module does not draw: a header naming one is
// reported by that name rather than as a malformed flowchart header.
bool isUnsupportedKind(const std::string& word) {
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
    const std::string lower = base::toLower(word);
    for (std::string_view kind : kinds) {
        if (lower == kind) return true;
    }
    return false;
}

// A header word that sets out to be a flowchart or state-diagram header
// ("graph", "flowchart", "stateDiagram-v3"): when the line is no valid one,
// the flowchart's header error tells what it should be. Any other word
// names no diagram kind at all.
bool namesFlowchartOrState(const std::string& word) {
    const std::string lower = base::toLower(word);
    return lower.starts_with("graph") || lower.starts_with("flowchart") || lower.starts_with("statediagram");
}

// Where a line's walk stands: inside double quotes, how deep in brackets,
// inside a flowchart's edge label between bars, and whether it is in a
// character reference. splitStatements and the line breaks held in labels
// walk a line the same way.
class StatementWalk {
public:
    explicit StatementWalk(StatementBrackets brackets)
        : braces_(brackets == StatementBrackets::all), bars_(brackets == StatementBrackets::all) {}

    // Takes the byte at i; true when it is a ";" that ends a statement.
    bool endsStatement(std::string_view line, std::size_t i) {
        // The ";" that ends a character reference ("&lt;", "&#39;") ends no
        // statement: a label may hold one, decoded from "&amp;lt;" or as written.
        constexpr std::size_t longestReference = 32;
        const char c = line[i];
        const bool inReference = reference_ != std::string_view::npos;
        if (c == '&') {
            reference_ = i;
            return false;
        }
        if (inReference && (std::isalnum(static_cast<unsigned char>(c)) || (c == '#' && i == reference_ + 1)) &&
            i - reference_ <= longestReference)
            return false;
        const bool endsReference = inReference && c == ';' && i > reference_ + 1;
        reference_ = std::string_view::npos;
        if (c == '"')
            quoted_ = !quoted_;
        else if (quoted_)
            return false;
        else if (barred_)
            // "-->|a;b|": the label between the bars is text to its bar.
            barred_ = c != '|';
        else if (c == '|' && bars_ && depth_ == 0)
            barred_ = true;
        else if (c == '(' || c == '[' || (c == '{' && braces_))
            ++depth_;
        else if ((c == ')' || c == ']' || (c == '}' && braces_)) && depth_ > 0)
            --depth_;
        else if (c == ';' && depth_ == 0 && !endsReference)
            return true;
        return false;
    }

    bool inLabel() const { return quoted_ || barred_ || depth_ > 0; }

private:
    bool braces_;
    bool bars_;  // flowcharts only: elsewhere "|" belongs to relationships (<|--)
    bool quoted_ = false;
    bool barred_ = false;
    int depth_ = 0;
    std::size_t reference_ = std::string_view::npos;  // where an open "&name" began
};

// The byte length of a line break other than line feed and carriage return
// at i (vertical tab, form feed, U+0085, U+2028, U+2029), or 0.
std::size_t softBreakAt(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = byte(i);
    if (b == 0x0B || b == 0x0C) return 1;
    if (b == 0xC2 && i + 1 < text.size() && byte(i + 1) == 0x85) return 2;
    if (b == 0xE2 && i + 2 < text.size() && byte(i + 1) == 0x80 && (byte(i + 2) == 0xA8 || byte(i + 2) == 0xA9))
        return 3;
    return 0;
}

bool hasSoftBreak(std::string_view text) {
    return text.find_first_of("\v\f") != std::string_view::npos || text.find("\xC2\x85") != std::string_view::npos ||
           text.find("\xE2\x80\xA8") != std::string_view::npos || text.find("\xE2\x80\xA9") != std::string_view::npos;
}

}  // namespace

std::vector<std::string_view> splitStatements(std::string_view line, StatementBrackets brackets) {
    std::vector<std::string_view> out;
    StatementWalk walk(brackets);
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (walk.endsStatement(line, i)) {
            out.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(line.substr(start));
    return out;
}

std::string blankBreaksInLabels(std::string_view text, StatementBrackets brackets) {
    if (!hasSoftBreak(text)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    StatementWalk walk(brackets);
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            walk = StatementWalk(brackets);
            out += c;
            ++i;
            continue;
        }
        if (const std::size_t width = softBreakAt(text, i)) {
            if (walk.inLabel()) {
                out += ' ';
            } else {
                walk = StatementWalk(brackets);
                out.append(text.substr(i, width));
            }
            i += width;
            continue;
        }
        walk.endsStatement(text, i);
        out += c;
        ++i;
    }
    return out;
}

namespace {

std::vector<std::string> statementLines(std::string_view source, StatementBrackets brackets) {
    const std::string text = blankBreaksInLabels(source, brackets);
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

std::vector<std::string> statementLines(std::string_view source) {
    std::optional<std::string> blanked;
    const std::string_view text = withoutPreamble(source, blanked);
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
    // A closed front matter was blanked with the preamble: a "---" left
    // first opened one that never closes.
    if (lines.front() == "---") throw ParserEntryError::openFrontMatter();
    const std::string word = headerWord(lines.front());
    if (isUnsupportedKind(word)) throw ParserEntryError::unsupportedDiagram(word);
    if (!namesFlowchartOrState(word)) throw ParserEntryError::noDiagramKind(lines.front());
    return {DiagramType::flowchart, parseFlowchart(lines)};
}

}  // namespace dravix::parser
