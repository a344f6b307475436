// Errors of the diagram parsers. Every parser error derives from ParseError,
// so a caller that only wants "did it parse" catches one type; what() is the
// message shown to the user.
#pragma once

#include "diagrams/model/ShownText.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace dravix {

class ParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A first line that is no header of the parser's kind. The message reads
// "Invalid <kind> header. Expected '<expected>', found '<found>'.", the found
// line shown safely (Shown text) and cut when long; found() keeps it whole.
class HeaderError : public ParseError {
public:
    const std::string& expected() const { return expected_; }
    const std::string& found() const { return found_; }

protected:
    HeaderError(const std::string& kindName, std::string expected, std::string found)
        : ParseError("Invalid " + kindName + " header. Expected '" + expected + "', found '" +
                     shown_text::forMessage(found) + "'."),
          expected_(std::move(expected)),
          found_(std::move(found)) {}

private:
    std::string expected_;
    std::string found_;
};

class SequenceParserError : public HeaderError {
public:
    static SequenceParserError invalidHeader(std::string expected, std::string found) {
        return SequenceParserError(std::move(expected), std::move(found));
    }

private:
    SequenceParserError(std::string expected, std::string found)
        : HeaderError("sequence diagram", std::move(expected), std::move(found)) {}
};

class ClassParserError : public HeaderError {
public:
    static ClassParserError invalidHeader(std::string expected, std::string found) {
        return ClassParserError(std::move(expected), std::move(found));
    }

private:
    ClassParserError(std::string expected, std::string found)
        : HeaderError("class diagram", std::move(expected), std::move(found)) {}
};

class ErParserError : public HeaderError {
public:
    static ErParserError invalidHeader(std::string expected, std::string found) {
        return ErParserError(std::move(expected), std::move(found));
    }

private:
    ErParserError(std::string expected, std::string found)
        : HeaderError("ER diagram", std::move(expected), std::move(found)) {}
};

}  // namespace dravix

namespace dravix::parser {

// The flowchart and state-diagram entry's error.
class ParserEntryError : public ParseError {
public:
    enum class Kind { invalidHeader, emptyDiagram, unsupportedDiagram, noDiagramKind, openFrontMatter };

    // The first statement line begins as a flowchart or state-diagram
    // header and is none.
    static ParserEntryError invalidHeader(std::string line);
    // No statement line is left once blanks and comments are gone.
    static ParserEntryError emptyDiagram();
    // The header names a Mermaid diagram kind this module does not draw.
    static ParserEntryError unsupportedDiagram(std::string kind);
    // The first statement line names no diagram kind at all ("A --> B").
    static ParserEntryError noDiagramKind(std::string line);
    // A front-matter block opened by a first line "---" is never closed.
    static ParserEntryError openFrontMatter();

    Kind kind() const { return kind_; }
    // The offending line of invalidHeader and noDiagramKind, the
    // kind's name as written of unsupportedDiagram; empty otherwise.
    const std::string& line() const { return line_; }

private:
    ParserEntryError(Kind kind, std::string line, const std::string& message)
        : ParseError(message), kind_(kind), line_(std::move(line)) {}

    Kind kind_;
    std::string line_;
};

}  // namespace dravix::parser
