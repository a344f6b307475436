#include "diagrams/model/ParseError.h"

namespace dravix::parser {

ParserEntryError ParserEntryError::invalidHeader(std::string line) {
    std::string message =
        "Invalid flowchart header. Expected 'graph' or 'flowchart' and a direction, found '" + line + "'.";
    return ParserEntryError(Kind::invalidHeader, std::move(line), message);
}

ParserEntryError ParserEntryError::emptyDiagram() {
    return ParserEntryError(Kind::emptyDiagram, {}, "The diagram has no statements.");
}

}  // namespace dravix::parser
