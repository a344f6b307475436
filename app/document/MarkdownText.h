// Line and character rules that every Markdown scanner of the document model
// shares, so that blocks, the table of contents, front matter and the math
// search agree on what a line, a marker and a fenced code block are.
#pragma once

#include "base/Unicode.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace folivo::markdown {

// Cuts a text at every character of the newline set; a CR LF pair is one
// break. The empty text is one empty line.
std::vector<std::string_view> splitLines(std::string_view text);

// The same lines one at a time, with the index of each.
class Lines {
public:
    explicit Lines(std::string_view text) : reader_(text, true) {}
    // The next line and its 0-based index; false after the last line.
    bool next(std::string_view& line, std::size_t& index) {
        if (!reader_.next(line)) return false;
        index = count_++;
        return true;
    }

private:
    base::LineReader reader_;
    std::size_t count_ = 0;
};

// Strips tabs and the Unicode space separators at both ends (newlines stay).
std::string_view trimmed(std::string_view text);

// True when the code point belongs to the character before it (a combining
// mark, a joiner, a variation selector): "#" followed by one is no "#".
bool continuesCharacter(char32_t c);

// True when the ASCII byte at `pos` is a character of its own: neither fused
// with a mark after it nor with a prefix character before it.
bool isMarkerAt(std::string_view text, std::size_t pos);

// True when the text begins with the ASCII marker and its last character is
// not fused with a mark that follows.
bool startsWithMarker(std::string_view text, std::string_view marker);

// How many characters `c` stand at the start of the text.
std::size_t leadingMarkerCount(std::string_view text, char c);

// Where link destinations end. A destination starts after the "(" that
// follows a link's "]". Written in angle brackets, it runs to the ">" that
// closes them on the same line (no "<" between them that a backslash does
// not escape), and may hold blanks and parentheses of any kind ("<My
// Notes.md>", "<a b(c)>"); the ")" after it, or after a title that follows
// it ("<a b.md> "Title""), ends the link. Otherwise it runs to the ")" that
// closes that "(" with the parentheses inside it balanced
// ("wiki/Mercury_(planet)", "notes(2).md"); when the parentheses after it
// never balance, it runs to the first ")" after it, as a destination
// without parentheses does. A parenthesis after a backslash is a character
// and counts for neither ("a\(x"). Built in one pass over a text; each
// question is a binary search.
class DestinationEnds {
public:
    explicit DestinationEnds(std::string_view text);
    explicit DestinationEnds(std::u16string_view text);
    // The ")" that ends the destination opened by the "(" at `open`; npos
    // when no ")" follows.
    std::size_t after(std::size_t open) const;

private:
    std::vector<std::size_t> opens_;      // every "(", in order
    std::vector<std::size_t> partners_;   // the ")" that balances each, or npos
    std::vector<std::size_t> closes_;     // every ")", in order
    std::vector<std::size_t> angleEnds_;  // the ")" after each "(<...>", or npos
};

// What a destination written between "(" and the ")" DestinationEnds finds
// says: the address inside angle brackets where only a title follows them,
// else the text without a title after it (" "Title"", " 'Title'" or
// " (Title)", a quote or parenthesis inside it escaped by a backslash),
// blanks around dropped; then each backslash before ASCII punctuation
// dropped ("a\(x" is "a(x", "a\b" stays) and each character reference read
// ("&amp;" is "&"; "\&amp;" stays "&amp;"). Percent escapes stay as written.
// The screen, the block view, the exports and the list of a text's pictures
// all take addresses from here.
std::string destination(std::string_view written);

// The target without a quoted title after it (" "Title"" or " 'Title'"),
// blanks and line breaks around it dropped; a view into the argument.
std::string_view withoutTitle(std::string_view target);

// The address as a link in a file carries it: each byte an address cannot
// hold as it is (blanks, controls, quotes, "<>\^`{|}", bytes of characters
// beyond ASCII, a "%" that starts no escape) percent-encoded; escapes
// already in it stay as written ("a%20b" stays, "a b" is "a%20b", "café" is
// "caf%C3%A9"). Encoding the result again changes nothing.
std::string encodedAddress(std::string_view address);

// The name a "#name" link leads to, its percent escapes read as UTF-8 bytes
// ("caf%C3%A9" is "café", "a%2Db" is "a-b"), as a browser reads a page's
// fragment before it looks for the element. A "%" that starts no escape
// stays as written ("100%", "%zz"); when the escapes spell no valid UTF-8
// ("%C3%28", "%FF") the whole name stays as written. Names hold no escapes
// of their own, so each link is decoded once, right where it is matched.
std::string decodedAnchor(std::string_view name);

// A code fence: a trimmed line that begins with three backticks.
inline bool isFenceLine(std::string_view trimmedLine) {
    return startsWithMarker(trimmedLine, "```");
}

// Follows fenced code line by line the way the block parser reads it: a fence
// line opens a block, the next fence line closes it, and an unclosed block runs
// to the end of the text.
class FenceTracker {
public:
    // True when the line is part of fenced code, its fence lines included.
    bool isCode(std::string_view line);

private:
    bool open_ = false;
};

}  // namespace folivo::markdown
