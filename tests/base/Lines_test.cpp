/*
 * Checks the line splitter against a slow reference built from nextCodePoint and isNewline, then
 * the whitespace trimming and grapheme prefixes that return parts of a text.
 */
#include "base/Unicode.h"

#include <gtest/gtest.h>

namespace base {
namespace {

// Line breaks at every offset of texts longer than the eight-byte steps of
// the scanner, against a plain character-by-character split.
TEST(LineReader, AgreesWithAPlainSplitAtEveryOffset) {
    const std::string breaks[] = {"\n", "\r", "\r\n", "\v", "\f", "\u0085", "\u2028", "\u2029"};
    // The second filler holds near misses: U+2027 and U+2030 share their first byte with U+2028,
    // and U+0086 shares its own with U+0085. A scanner that looks only at the lead byte would
    // split there.
    const std::string fillers[] = {"abcdefghijklmnopqrstuvwxyz", "\t\u00E9\u2027x\u2030y\u00C2z\u0086"};
    for (const std::string& filler : fillers) {
        for (const std::string& br : breaks) {
            for (std::size_t at = 0; at <= 20; ++at) {
                // The cut is made in bytes, so with the second filler it can leave half a
                // character before the break.
                std::string text = filler.substr(0, std::min(at, filler.size())) + br + filler + br;
                for (bool crlf : {true, false}) {
                    std::vector<std::string_view> expected;
                    std::size_t start = 0;
                    for (std::size_t i = 0; i < text.size();) {
                        std::size_t next = i;
                        char32_t c = nextCodePoint(text, next);
                        if (isNewline(c)) {
                            expected.push_back(std::string_view(text).substr(start, i - start));
                            // Without crlf the "\n" stays and ends an empty line of its own.
                            if (crlf && c == '\r' && next < text.size() && text[next] == '\n') ++next;
                            start = next;
                        }
                        i = next;
                    }
                    // The rest is added even when empty, so a text ending in a break has a last
                    // empty line.
                    expected.push_back(std::string_view(text).substr(start));
                    EXPECT_EQ(splitLines(text, crlf), expected) << text;
                }
            }
        }
    }
}

// Prefix lengths count graphemes: a combining accent, a joined emoji or "\r\n" is never cut apart.
TEST(Unicode, TrimmedViewsAndGraphemePrefixes) {
    std::string_view text = "\u3000 a b\t";
    EXPECT_EQ(trimWhitespaceView(text), "a b");
    EXPECT_EQ(trimWhitespaceView("x"), "x");
    EXPECT_EQ(trimWhitespaceView(" \t"), "");
    EXPECT_EQ(graphemePrefix("abcdef", 3), "abc");
    EXPECT_EQ(graphemePrefix("ab", 5), "ab");
    EXPECT_EQ(graphemePrefix("abc\u0301d", 3), "abc\u0301");
    EXPECT_EQ(graphemePrefix("\U0001F469\u200D\U0001F4BBx", 1), "\U0001F469\u200D\U0001F4BB");
    EXPECT_EQ(graphemePrefix("a\r\nb", 2), "a\r\n");
    EXPECT_EQ(graphemePrefix("abc", 0), "");
}

}  // namespace
}  // namespace base
