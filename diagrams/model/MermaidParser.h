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

// The kind a source is, by the one rule every road (image, SVG, text art)
// follows: the first line that is not blank and not a "%%" comment (so an
// "%%{init: …}%%" line is skipped too), lower-cased, beginning with
// "sequencediagram", "classdiagram", "erdiagram", "xychart" or
// "statediagram"; anything else is a flowchart. The kind's parser then
// judges the rest of the header line.
DiagramType detectType(std::string_view text);

// Lines cut at every line break, trimmed, without empty and "%%" comment
// lines: what the sequence, class, ER and XY-chart parsers receive.
std::vector<std::string> prepareLines(std::string_view text);

// The five entities a Markdown renderer may have left in a code block.
std::string decodeEntities(std::string_view text);

}  // namespace dravix::MermaidParser
