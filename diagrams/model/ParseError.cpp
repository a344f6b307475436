/*
 * Builds the errors that the flowchart and state-diagram entry throws, one factory per kind of
 * failure. Each pairs a Kind with its message and, where one piece of source is to blame, that
 * piece whole for line(). Text quoted in a message goes through shown_text::forMessage first.
 */
#include "diagrams/model/ParseError.h"

namespace dravix::parser {

ParserEntryError ParserEntryError::invalidHeader(std::string line) {
    std::string message = "Invalid flowchart header. Expected 'graph' or 'flowchart' and a direction, found '" +
                          shown_text::forMessage(line) + "'.";
    // The message is finished in its own statement before this move, since it reads the line that
    // the move gives away.
    return ParserEntryError(Kind::invalidHeader, std::move(line), message);
}

ParserEntryError ParserEntryError::emptyDiagram() {
    return ParserEntryError(Kind::emptyDiagram, {}, "The diagram has no statements.");
}

ParserEntryError ParserEntryError::unsupportedDiagram(std::string kind) {
    std::string message = "'" + shown_text::forMessage(kind) +
                          "' diagrams are not drawn: the kinds drawn are flowcharts, state, sequence, class and ER "
                          "diagrams and XY charts.";
    // Here line() will return just the kind's name, such as "gantt", not the whole header.
    return ParserEntryError(Kind::unsupportedDiagram, std::move(kind), message);
}

ParserEntryError ParserEntryError::noDiagramKind(std::string line) {
    std::string message = "The first line, '" + shown_text::forMessage(line) +
                          "', names no kind of diagram. A diagram begins with its kind, such as 'flowchart TD', "
                          "'sequenceDiagram' or 'erDiagram'.";
    return ParserEntryError(Kind::noDiagramKind, std::move(line), message);
}

ParserEntryError ParserEntryError::openFrontMatter() {
    return ParserEntryError(Kind::openFrontMatter, {},
                            "The front matter that the first line '---' opens is never closed by a line '---'.");
}

}  // namespace dravix::parser
