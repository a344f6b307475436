#include "diagrams/model/ParseError.h"

namespace dravix::parser {

ParserEntryError ParserEntryError::invalidHeader(std::string line) {
    std::string message = "Invalid flowchart header. Expected 'graph' or 'flowchart' and a direction, found '" +
                          shown_text::forMessage(line) + "'.";
    return ParserEntryError(Kind::invalidHeader, std::move(line), message);
}

ParserEntryError ParserEntryError::emptyDiagram() {
    return ParserEntryError(Kind::emptyDiagram, {}, "The diagram has no statements.");
}

ParserEntryError ParserEntryError::unsupportedDiagram(std::string kind) {
    std::string message = "Unsupported diagram type '" + shown_text::forMessage(kind) + "'.";
    return ParserEntryError(Kind::unsupportedDiagram, std::move(kind), message);
}

}  // namespace dravix::parser
