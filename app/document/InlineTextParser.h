// Splits one piece of inline Markdown (a heading, a list item, a line, a
// table cell) into plain runs, code spans, links, bold, italic and
// bold-italic runs. No nesting, and no escaping but in a link's address:
// the inside of a span is literal text.
#pragma once

#include "base/Regex.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace folivo {

struct InlineTextSegment {
    struct Plain {
        std::string text;
        bool operator==(const Plain&) const = default;
    };
    struct InlineCode {
        std::string text;
        bool operator==(const InlineCode&) const = default;
    };
    struct Link {
        std::string text;
        std::string url;
        bool operator==(const Link&) const = default;
    };
    struct Bold {
        std::string text;
        bool operator==(const Bold&) const = default;
    };
    struct Italic {
        std::string text;
        bool operator==(const Italic&) const = default;
    };
    // Text between three asterisks on each side.
    struct BoldItalic {
        std::string text;
        bool operator==(const BoldItalic&) const = default;
    };
    using Value = std::variant<Plain, InlineCode, Link, Bold, Italic, BoldItalic>;

    Value value;

    static InlineTextSegment plain(std::string text) { return {Plain{std::move(text)}}; }
    static InlineTextSegment inlineCode(std::string text) { return {InlineCode{std::move(text)}}; }
    static InlineTextSegment link(std::string text, std::string url) { return {Link{std::move(text), std::move(url)}}; }
    static InlineTextSegment bold(std::string text) { return {Bold{std::move(text)}}; }
    static InlineTextSegment italic(std::string text) { return {Italic{std::move(text)}}; }
    static InlineTextSegment boldItalic(std::string text) { return {BoldItalic{std::move(text)}}; }

    template <typename T>
    const T* as() const {
        return std::get_if<T>(&value);
    }
    template <typename T>
    bool is() const {
        return std::holds_alternative<T>(value);
    }

    bool operator==(const InlineTextSegment&) const = default;
};

// Beyond the four openers of the rules (a backtick, "[", "**" and a lone
// "*"), the parser keeps the reader's characters where those rules would lose
// or scramble them: three asterisks closed by three make one bold-italic run
// (not a bold run holding an asterisk, with the last one opening italics that
// run on); a lone asterisk between two digits ("2*3*4") is a character; a
// lone asterisk followed by a blank opens nothing, and one after a blank
// closes nothing ("2 * 3 * 4" stays as written); a link's address keeps a
// balanced pair of parentheses whole (see linkPattern), may be written in
// angle brackets with blanks and parentheses inside, and is given as
// markdown::destination reads it: without the brackets, a title or the
// backslashes of escapes, its character references read.
class InlineTextParser {
public:
    // The segments in text order; adjacent plain runs are not merged. The
    // empty text gives none. Never fails.
    static std::vector<InlineTextSegment> parse(std::string_view text);

    // "\[([^\]]+)\]\(([^)]+)\)": a link with at least one character of text
    // and of address. Built once; the parser matches the same shape directly,
    // except that an address holding balanced parentheses runs on to the ")"
    // that closes its "(" ("[Mercury](wiki/Mercury_(planet))" keeps the pair),
    // and that one in angle brackets runs to the ")" after its ">"
    // (markdown::DestinationEnds).
    static const base::Regex& linkPattern();
};

}  // namespace folivo
