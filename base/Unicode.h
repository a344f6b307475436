// Unicode helpers on ICU shared by the reader, the diagram module and the
// layout module: UTF-8/UTF-16 conversion, the platform's whitespace and
// newline sets, trimming, grapheme counting, case mapping and normalisation,
// and plain replacing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace base {

std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);

// Length of the well-formed UTF-8 sequence whose lead byte is s[i], or 0
// when it is ill-formed (a stray continuation byte, an overlong form, a
// surrogate, beyond U+10FFFF or cut short). With `validPrefix`, it receives
// how many bytes from i on form a valid prefix of a sequence (at least 1):
// the maximal subpart that one replacement character stands for.
std::size_t utf8SequenceLength(std::string_view s, std::size_t i, std::size_t* validPrefix = nullptr);

// The newline set: U+000A to U+000D, U+0085, U+2028, U+2029.
bool isNewline(char32_t c);
// The whitespace set: horizontal tab and the Unicode space separators (Zs).
bool isWhitespace(char32_t c);
bool isWhitespaceOrNewline(char32_t c);

// Trims the whitespace set (newlines stay).
std::string trimWhitespace(std::string_view utf8);
std::u16string trimWhitespace(std::u16string_view utf16);
// Trims whitespace and newlines.
std::string trimWhitespaceAndNewlines(std::string_view utf8);
std::u16string trimWhitespaceAndNewlines(std::u16string_view utf16);
// Trims the whitespace set without copying: a view into the argument.
std::string_view trimWhitespaceView(std::string_view utf8);
// Trims whitespace and newlines without copying.
std::string_view trimWhitespaceAndNewlinesView(std::string_view utf8);

// Cuts the text at every character of the newline set, one character at a
// time when crlfIsOne is false; with crlfIsOne a CR LF pair ends one line.
// The empty text is one empty line.
std::vector<std::string_view> splitLines(std::string_view utf8, bool crlfIsOne = true);

// The lines of splitLines one at a time, without building the list.
class LineReader {
public:
    explicit LineReader(std::string_view utf8, bool crlfIsOne = true) : text_(utf8), crlfIsOne_(crlfIsOne) {}
    // The next line; false once every line was given.
    bool next(std::string_view& line);

private:
    std::string_view text_;
    std::size_t position_ = 0;
    bool crlfIsOne_;
    bool done_ = false;
};

// User-perceived characters (extended grapheme clusters).
std::size_t graphemeCount(std::string_view utf8);
std::size_t graphemeCount(std::u16string_view utf16);
// The first `count` user-perceived characters of the text (all of it when it
// has fewer).
std::string graphemePrefix(std::string_view utf8, std::size_t count);

// The user-perceived characters of the text, in order, as views into it.
std::vector<std::string_view> graphemes(std::string_view utf8);

// Full Unicode case mapping in the root locale.
std::string toLower(std::string_view utf8);
std::string toUpper(std::string_view utf8);

// Canonical composition (NFC); ids compare after this.
std::string nfc(std::string_view utf8);

// Every occurrence of `what` replaced by `with`, left to right, without
// looking at replaced text again; an empty `what` changes nothing.
std::string replaceAll(std::string text, std::string_view what, std::string_view with);

// Decodes one code point at byte offset i of valid UTF-8 (invalid bytes give
// U+FFFD and advance by one); i moves past it.
char32_t nextCodePoint(std::string_view utf8, std::size_t& i);

}  // namespace base
