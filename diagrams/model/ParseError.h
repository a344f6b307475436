// Errors of the diagram parsers. Every parser error derives from ParseError,
// so a caller that only wants "did it parse" catches one type; what() is the
// message shown to the user.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace dravix {

class ParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace dravix

namespace dravix::parser {

// The flowchart and state-diagram entry's error.
class ParserEntryError : public ParseError {
public:
    enum class Kind { invalidHeader, emptyDiagram };

    // The first statement line is no flowchart or state-diagram header.
    static ParserEntryError invalidHeader(std::string line);
    // No statement line is left once blanks and comments are gone.
    static ParserEntryError emptyDiagram();

    Kind kind() const { return kind_; }
    // The offending line of invalidHeader; empty otherwise.
    const std::string& line() const { return line_; }

private:
    ParserEntryError(Kind kind, std::string line, const std::string& message)
        : ParseError(message), kind_(kind), line_(std::move(line)) {}

    Kind kind_;
    std::string line_;
};

}  // namespace dravix::parser
