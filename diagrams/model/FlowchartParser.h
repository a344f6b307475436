// Flowchart and state-diagram source to the flowchart model. The entry cuts
// the source into statements and picks the state or flowchart parser by the
// first one.
#pragma once

#include "diagrams/model/MermaidGraph.h"
#include "diagrams/model/ParseError.h"
#include "diagrams/model/Types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dravix::parser {

// The whole source of a flowchart or state diagram; throws ParserEntryError.
MermaidGraph parseFlowchartOrState(std::string_view text);

// Which brackets hold a ";" inside a statement: braces and the bars of an
// edge label too in flowcharts, where they hold labels (A{x;y},
// A -->|x;y| B); elsewhere braces open blocks and bars are part of a
// relationship (||--o{, <|--), and only parentheses and square brackets do.
enum class StatementBrackets : std::uint8_t { all, roundAndSquare };

// The statements as the entry cuts them: at line breaks (those inside a
// label made blanks by blankBreaksInLabels), and at ";" as splitStatements
// cuts (braces and bars holding a ";" in flowcharts only); trimmed, without
// empty and "%%" comment lines and without the preamble
// (blankPreamble).
std::vector<std::string> statementLines(std::string_view text);

// One line cut into its statements at every ";" outside the brackets (as
// `brackets` says) and double quotes, so that a label such as A[x;y] stays
// whole, and not at the ";" that ends a character reference ("&lt;"); the
// pieces untrimmed. Every road and kind cuts its lines this way.
std::vector<std::string_view> splitStatements(std::string_view line,
                                              StatementBrackets brackets = StatementBrackets::roundAndSquare);

// The text with every line break other than a line feed or a carriage
// return (vertical tab, form feed, U+0085, U+2028, U+2029) that stands
// inside double quotes or brackets (as `brackets` says), as
// splitStatements walks its line, replaced by a blank: there it is a
// label's text, and would otherwise cut the statement in two. Outside
// labels it stays a line break.
std::string blankBreaksInLabels(std::string_view text, StatementBrackets brackets);

// Statement lines, the header first. parseFlowchart throws invalidHeader when
// the header does not fit; parseStateDiagram never throws.
types::MermaidGraph parseFlowchart(const std::vector<std::string>& lines);
types::MermaidGraph parseStateDiagram(const std::vector<std::string>& lines);

// The first match's group texts (index 0 the whole match, a group that took
// no part giving ""); no value without a match or for a pattern that does
// not compile. Compiles the pattern at each call.
std::optional<std::vector<std::string>> matchGroups(std::string_view pattern, std::string_view text,
                                                    bool caseInsensitive = false);

// "fill:#f9f,stroke:#333" to its property map; pieces without a usable key
// and value are skipped.
types::StyleMap parseStyleProps(std::string_view text);

types::EdgeStyle labelledArrowStyle(std::string_view opening, std::string_view closing);

}  // namespace dravix::parser
