/*
 * Checks the text helpers and the regex wrapper on small fixed inputs. The Unicode tests go from
 * conversion and character classes to lines, graphemes, case and replacement. The Regex tests
 * accept UTF-8 and UTF-16 input and cover groups, invalid patterns and use from several threads.
 */
#include "base/Regex.h"
#include "base/Unicode.h"

#include <gtest/gtest.h>

#include <thread>

namespace base {
namespace {

TEST(Unicode, RoundTripsAndRepairsUtf8) {
    const std::string text = "a\xC3\xA9\xF0\x9F\x98\x80z";  // a é 😀 z
    // Five UTF-16 units for four characters, as the emoji takes a surrogate pair.
    EXPECT_EQ(toUtf16(text).size(), 5u);
    EXPECT_EQ(toUtf8(toUtf16(text)), text);
    // An invalid byte becomes U+FFFD. The literal is split because "\xFFb" would be read as a
    // single hex escape.
    EXPECT_EQ(toUtf8(toUtf16("a\xFF"
                             "b")),
              "a\xEF\xBF\xBD"
              "b");
    // A surrogate without its partner has no UTF-8 form and is replaced as well.
    EXPECT_EQ(toUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

// The two sets are separate: a line break is not whitespace here, so trimWhitespace stops at the
// final "\n" that trimWhitespaceAndNewlines removes.
TEST(Unicode, WhitespaceAndNewlineSets) {
    EXPECT_TRUE(isWhitespace(U'\t'));
    EXPECT_TRUE(isWhitespace(U'\u00A0'));
    EXPECT_TRUE(isWhitespace(U'\u3000'));
    EXPECT_FALSE(isWhitespace(U'\n'));
    EXPECT_TRUE(isNewline(U'\u2028'));
    EXPECT_TRUE(isNewline(U'\u0085'));
    EXPECT_EQ(trimWhitespace("\t\u00A0 x y \n"), "x y \n");
    EXPECT_EQ(trimWhitespaceAndNewlines("\n x\u3000\r\n"), "x");
    EXPECT_EQ(trimWhitespace(std::string_view("  ")), "");
}

TEST(Unicode, SplitsLines) {
    using V = std::vector<std::string_view>;
    // An empty text is one empty line, not zero lines.
    EXPECT_EQ(splitLines(""), V{""});
    EXPECT_EQ(splitLines("a\r\nb\nc"), (V{"a", "b", "c"}));
    EXPECT_EQ(splitLines("a\r\nb", false), (V{"a", "", "b"}));
    EXPECT_EQ(splitLines("a\u2028b\u0085"), (V{"a", "b", ""}));
}

TEST(Unicode, CountsGraphemes) {
    EXPECT_EQ(graphemeCount("abc"), 3u);
    EXPECT_EQ(graphemeCount("e\xCC\x81"), 1u);                         // e + combining acute
    EXPECT_EQ(graphemeCount("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"), 1u);  // thumbs up, skin tone
    EXPECT_EQ(graphemeCount("\r\n"), 1u);
}

// Upper case can lengthen a text: one ß becomes two letters, so the result cannot be assumed to
// match the input position by position.
TEST(Unicode, NormalisesAndMapsCase) {
    EXPECT_EQ(nfc("e\xCC\x81"), "\xC3\xA9");
    EXPECT_EQ(toLower("\xC3\x89T\xC3\x89"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(toUpper("stra\xC3\x9F"
                      "e"),
              "STRASSE");
}

TEST(Unicode, ReplacesLiterally) {
    struct Case {
        const char* text;
        const char* what;
        const char* with;
        const char* expected;
    };
    // The search runs left to right without overlap: "aaaa" holds "aa" at 0 and 2, each giving one
    // "a".
    const Case cases[] = {
        {"&amp;lt;", "&amp;", "&", "&lt;"},  // replaced text is not looked at again
        {"aaaa", "aa", "a", "aa"},
        {"a\\nb\\n", "\\n", "\n", "a\nb\n"},
        {"abc", "", "x", "abc"},  // an empty pattern would otherwise match forever
        {"abc", "d", "x", "abc"},
        {"", "a", "x", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(replaceAll(c.text, c.what, c.with), c.expected) << c.text;
}

// Groups are numbered from 1 in order of their opening brackets, and the match may begin anywhere
// in the text unless the pattern is anchored.
TEST(Regex, FirstMatchAndGroups) {
    Regex heading("^(#+)\\s+(.+)$");
    auto groups = heading.matchGroups(std::string_view("## Title"));
    ASSERT_TRUE(groups);
    EXPECT_EQ((*groups)[1], "##");
    EXPECT_EQ((*groups)[2], "Title");
    EXPECT_FALSE(heading.matchGroups(std::string_view("Title")));

    Regex optional("a(b)?c");
    auto g = optional.matchGroups(std::string_view("xac"));
    ASSERT_TRUE(g);
    // A group that took no part is an empty optional, which keeps it apart from one that matched
    // an empty text.
    EXPECT_FALSE((*g)[1].has_value());
}

// A pattern that does not compile leaves a usable object: searches find nothing and replaceAll
// returns the text unchanged.
TEST(Regex, InvalidPatternMatchesNothing) {
    Regex broken("(unclosed");
    EXPECT_FALSE(broken.isValid());
    EXPECT_FALSE(broken.contains(std::string_view("(unclosed")));
    EXPECT_EQ(broken.replaceAll(std::string_view("abc"), "x"), "abc");
}

TEST(Regex, UnicodeAwareClassesOverUtf16) {
    Regex word("^\\w+$");
    EXPECT_TRUE(word.matchesWhole(std::string_view("\xC3\xA9t\xC3\xA9")));
    Regex letters("\\p{L}+");
    auto all = letters.allMatches(u"ab 12 \u00E9\u00E8");
    ASSERT_EQ(all.size(), 2u);
    // Positions count UTF-16 units: "ab 12 " takes 0 to 5, so the second word starts at 6.
    EXPECT_EQ(all[1].start(), 6);
    EXPECT_EQ(Regex("(\\d+)").replaceAll(std::string_view("a1b22"), "<$1>"), "a<1>b<22>");
    EXPECT_TRUE(Regex("ABC", Regex::CaseInsensitive).contains(std::string_view("xabcx")));
}

// One Regex serves all four threads without a lock, so matching must not keep its state in the
// shared object.
TEST(Regex, SharedBetweenThreads) {
    Regex digits("\\d+");
    std::vector<std::thread> threads;
    std::atomic<int> found{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) found += static_cast<int>(digits.allMatches(u"1 22 333").size());
        });
    for (auto& t : threads) t.join();
    // Read after the joins; three numbers found 200 times by 4 threads make 2400.
    EXPECT_EQ(found.load(), 4 * 200 * 3);
}

}  // namespace
}  // namespace base
