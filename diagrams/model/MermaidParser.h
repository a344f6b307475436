// The one entry from Mermaid source of any supported kind to a parsed
// diagram: the first significant line picks the parser.
#pragma once

#include "diagrams/model/MermaidGraph.h"
#include "diagrams/model/ParseError.h"

#include <string>
#include <string_view>
#include <vector>

namespace dravix::MermaidParser {

// Throws the chosen parser's error unchanged (a ParseError).
MermaidGraph parse(std::string_view text);

// Lines cut at every line break, trimmed, without empty and "%%" comment
// lines: what the sequence, class, ER and XY-chart parsers receive.
std::vector<std::string> prepareLines(std::string_view text);

// The five entities a Markdown renderer may have left in a code block.
std::string decodeEntities(std::string_view text);

}  // namespace dravix::MermaidParser
