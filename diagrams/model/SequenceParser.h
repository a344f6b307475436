// Sequence-diagram source lines to the sequence model.
#pragma once

#include "diagrams/model/ParseError.h"
#include "diagrams/model/SequenceDiagram.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dravix::sequence::parser {

// The significant lines, header first; throws SequenceParserError when the
// header is no sequence header. An empty list is an empty diagram.
SequenceDiagram parseSequenceDiagram(const std::vector<std::string>& lines);

// One message line ("A->>+B: hi"), or none.
std::optional<SequenceMessage> parseMessageLine(std::string_view line);

}  // namespace dravix::sequence::parser
