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

ParserEntryError ParserEntryError::unreadableStatement(std::string statement, const std::string& unread) {
    std::string message = unread.size() == statement.size()
                              ? "Cannot read the statement '" + shown_text::forMessage(statement) + "'."
                              : "Cannot read '" + shown_text::forMessage(unread) + "' in the statement '" +
                                    shown_text::forMessage(statement) + "'.";
    return ParserEntryError(Kind::unreadableStatement, std::move(statement), message);
}

}  // namespace dravix::parser
