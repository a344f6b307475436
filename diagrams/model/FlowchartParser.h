// Flowchart and state-diagram source to the flowchart model. The entry cuts
// the source into statements and picks the state or flowchart parser by the
// first one.
#pragma once

#include "diagrams/model/MermaidGraph.h"
#include "diagrams/model/ParseError.h"
#include "diagrams/model/Types.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dravix::parser {

// The whole source of a flowchart or state diagram; throws ParserEntryError.
MermaidGraph parseFlowchartOrState(std::string_view text);

// The statements as the entry cuts them: at line breaks, and at ";" outside
// brackets and quotes; trimmed, without empty and "%%" comment lines.
std::vector<std::string> statementLines(std::string_view text);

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
