/*
 * Checks the helpers that produce output text: numbers, XML content and attributes, graphemes and
 * regex group texts. What they have in common is that unusual input still yields something
 * writable. Non-finite numbers become "0", malformed bytes become U+FFFD, forbidden characters
 * disappear and absent groups turn into empty strings.
 */
#include "base/NumberText.h"
#include "base/Regex.h"
#include "base/Unicode.h"
#include "base/Xml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace base {
namespace {

// The product 12 * 0.35 falls just below 4.2 in binary, and the shortest text that reads back to
// it shows this.
TEST(Numbers, WritesShortestAndNeverNonFinite) {
    const std::pair<double, const char*> cases[] = {
        {30, "30.0"},    {4.55, "4.55"},   {12 * 0.35, "4.199999999999999"},
        {-0.5, "-0.5"},  {0, "0.0"},       {std::numeric_limits<double>::quiet_NaN(), "0"},
        {HUGE_VAL, "0"}, {-HUGE_VAL, "0"},
    };
    for (auto [value, text] : cases) EXPECT_EQ(formatDoubleOrZero(value), text);
    EXPECT_EQ(formatInteger(400), "400");
    EXPECT_EQ(formatInteger(-7), "-7");
}

TEST(Xml, EscapesAndDropsForbiddenCharacters) {
    EXPECT_EQ(escapeXml("a&b<c>\"d'"), "a&amp;b&lt;c&gt;&quot;d&#39;");
    EXPECT_EQ(escapeXml("&lt;"), "&amp;lt;");
    // The length is given because a NUL would otherwise end the string. The literal has 13
    // characters, so 14 also takes in its closing NUL, which is dropped like the other one.
    EXPECT_EQ(escapeXml(std::string("a\0b\x01\x08\x0B\x0C\x0E\x1F"
                                    "c\t\n\r",
                                    14)),
              "abc\t\n\r");
    // U+FFFE and U+FFFF are not allowed in XML and vanish, while the replacement character U+FFFD
    // is allowed and stays.
    EXPECT_EQ(escapeXml("x\xEF\xBF\xBEy\xEF\xBF\xBFz\xEF\xBF\xBD"), "xyz\xEF\xBF\xBD");
    EXPECT_EQ(escapeXml("\xC3\xA9\xE4\xB8\xAD"), "\xC3\xA9\xE4\xB8\xAD");
}

TEST(Xml, RepairsMalformedUtf8AndKeepsApostropheInAttributes) {
    // Repair works byte by byte: the three bytes of an encoded surrogate give three replacement
    // characters, not one.
    const std::pair<std::string, std::string> cases[] = {
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},                                                                     // stray byte
        {"\xC3", "\xEF\xBF\xBD"},                                                  // truncated sequence
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                                  // overlong "/"
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // surrogate
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},                                  // emoji stays
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // beyond U+10FFFF
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(escapeXml(in), out);
    EXPECT_EQ(escapeXmlAttribute("it's \"a\" <b> & c\x01"), "it's &quot;a&quot; &lt;b&gt; &amp; c");
}

TEST(Unicode, SplitsGraphemes) {
    using V = std::vector<std::string_view>;
    EXPECT_EQ(graphemes("ab"), (V{"a", "b"}));
    EXPECT_EQ(graphemes("e\xCC\x81x\r\n"), (V{"e\xCC\x81", "x", "\r\n"}));
    // Two regional indicators form one flag and so one grapheme.
    EXPECT_EQ(graphemes("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA!"), (V{"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", "!"}));
    EXPECT_EQ(graphemes(""), V{});
    // The invalid byte counts as a grapheme of its own.
    EXPECT_EQ(graphemes("a\xFF"
                        "b")
                  .size(),
              3u);
}

// Entry 0 is the whole match and the groups follow, so the absent second group still holds its
// place and "b" stays at index 3.
TEST(Regex, MatchTextsGivesEmptyForAbsentGroups) {
    Regex pattern("(a)(x)?(b)");
    auto texts = pattern.matchTexts(std::string_view("zab"));
    ASSERT_TRUE(texts);
    EXPECT_EQ(*texts, (std::vector<std::string>{"ab", "a", "", "b"}));
    EXPECT_FALSE(Regex("(").matchTexts(std::string_view("(")));
}

}  // namespace
}  // namespace base
