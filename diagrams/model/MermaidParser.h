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
// follows: the first statement (lines cut at ";" as prepareLines cuts them)
// that is not blank and not a "%%" comment (so an "%%{init: …}%%" line is
// skipped too), lower-cased, beginning with
// "sequencediagram", "classdiagram", "erdiagram", "xychart" or
// "statediagram"; anything else is a flowchart. The kind's parser then
// judges the rest of the header line. A front-matter block before the
// header and directives over several lines are passed over
// (parser::blankPreamble).
DiagramType detectType(std::string_view text);

// Statements: lines cut at every line break and at every ";" outside
// brackets and double quotes, trimmed, without empty and "%%" comment lines
// and without the preamble (parser::blankPreamble): what the sequence,
// class, ER and XY-chart parsers receive. A line break
// other than a line feed or carriage return inside brackets or quotes is a
// blank of the label (parser::blankBreaksInLabels).
std::vector<std::string> prepareLines(std::string_view text);

// The character references a Markdown renderer may have left in a code
// block, "&lt;", "&gt;", "&amp;", "&quot;", "&apos;" and the apostrophe's
// numeric forms "&#39;" and "&#x27;", decoded in one pass: a reference is
// decoded once, so "&amp;lt;" ends as "&lt;". Every road (image, SVG, text
// art) decodes with this one.
std::string decodeEntities(std::string_view text);

}  // namespace dravix::MermaidParser
