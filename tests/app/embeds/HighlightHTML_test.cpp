// The tag scanner that turns highlight.js HTML into styled text, and its
// entity decoding.
#include "app/embeds/HTMLUtils.h"
#include "app/embeds/Theme.h"
#include "app/embeds/Vesperin.h"

#include "tests/app/embeds/EmbedsTestSupport.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

using platform::AttributedString;
using testing::foreground;
using testing::formatOf;

// Each class its own colour, so a run's colour tells which classes styled it.
const Theme& theme() {
    static const Theme t(
        ".hljs{color:#010101}.hljs-keyword{color:#020202}.hljs-string{color:#030303}"
        ".hljs-function{color:#040404}.hljs-title{color:#050505}.hljs-function .hljs-title{color:#060606}"
        ".hljs-subst{font-weight:700}");
    return t;
}

AttributedString scan(const QString& html) {
    return Vesperin::attributedTextFromHTML(html, theme());
}

TEST(HighlightHTMLTest, TextWithoutTagsIsOneRunInTheBaseStyle) {
    const AttributedString styled = scan("int x = 1;");
    EXPECT_EQ(styled.text(), "int x = 1;");
    ASSERT_EQ(styled.runs().size(), 1u);
    EXPECT_EQ(styled.runs()[0].format, theme().styledFormat({"hljs"}));
}

TEST(HighlightHTMLTest, NestedSpansStyleWithTheOpenClassesOutermostFirst) {
    const AttributedString styled = scan(
        "<span class=\"hljs-function\">fn <span class=\"hljs-title\">main</span>()</span> "
        "<span class=\"hljs-keyword\">return</span>");
    EXPECT_EQ(styled.text(), "fn main() return");
    EXPECT_EQ(foreground(formatOf(styled, "fn")), QColor(4, 4, 4));
    EXPECT_EQ(formatOf(styled, "main"), theme().styledFormat({"hljs", "hljs-function", "hljs-title"}));
    EXPECT_EQ(foreground(formatOf(styled, "main")), QColor(6, 6, 6));
    EXPECT_EQ(foreground(formatOf(styled, "()")), QColor(4, 4, 4));
    EXPECT_EQ(foreground(formatOf(styled, " return")), QColor(1, 1, 1));
    EXPECT_EQ(foreground(formatOf(styled, "return")), QColor(2, 2, 2));
}

TEST(HighlightHTMLTest, MalformedTags) {
    // html, the text that comes out, and the colour of its last character.
    struct Case {
        const char* html;
        const char* text;
        QColor last;
    };
    const Case cases[] = {
        // A "<" as the very last character is dropped.
        {"a<", "a", QColor(1, 1, 1)},
        // A "<" before anything but "s" or "/" is text, with what follows.
        {"a<b", "a<b", QColor(1, 1, 1)},
        {"<<span class=\"hljs-keyword\">k</span>", "<k", QColor(2, 2, 2)},
        // Closing tags with nothing open are ignored: the base class stays.
        {"</span></span>x", "x", QColor(1, 1, 1)},
        {"<span class=\"hljs-keyword\">k</span></span>x", "kx", QColor(1, 1, 1)},
        // Tags cut off by the end are ignored.
        {"x<span class=\"hljs-keyword", "x", QColor(1, 1, 1)},
        {"x<span cl", "x", QColor(1, 1, 1)},
        {"x<span class=\"hljs-keyword\">k</sp", "xk", QColor(2, 2, 2)},
        // An empty class or one the theme lacks styles nothing more.
        {"<span class=\"\">e</span>", "e", QColor(1, 1, 1)},
        {"<span class=\"hljs-title function_\">f</span>", "f", QColor(1, 1, 1)},
        // A span that stays open styles the rest.
        {"<span class=\"hljs-string\">open", "open", QColor(3, 3, 3)},
    };
    for (const Case& c : cases) {
        const AttributedString styled = scan(c.html);
        EXPECT_EQ(styled.text(), c.text) << c.html;
        if (!styled.isEmpty()) {
            EXPECT_EQ(foreground(styled.formatAt(styled.length() - 1)), c.last) << c.html;
        }
    }
}

TEST(HighlightHTMLTest, Entities) {
    const std::pair<const char*, QString> cases[] = {
        {"&lt;&gt;&amp;&quot;&apos;", "<>&\"'"},
        {"&#x27;&#X27;&#39;", "'''"},
        {"&#x41g;", "A"},   // digits up to the first other character
        {"&#x0x41;", "A"},  // strtoul's optional "0x"
        {"&nbsp;&yuml;&fnof;&alefsym;&euro;&diams;&thetasym;",
         QString::fromUtf16(u"\u00A0\u00FF\u0192\u2135\u20AC\u2666\u03D1")},
        {"&amp;lt;", "&lt;"},  // one pass only
        {"&LT;&Amp;&bogus;", "&LT;&Amp;&bogus;"},
        {"& amp; &;&#;&#x;", QString::fromUtf16(u"& amp; &;&#;\uFFFD")},
        {"&#0;&#abc;", QString::fromUtf16(u"\uFFFD\uFFFD")},
        // Not Unicode scalar values: left as written.
        {"&#xD800;&#xDFFF;&#x110000;&#99999999999999999999;&#55296;",
         "&#xD800;&#xDFFF;&#x110000;&#99999999999999999999;&#55296;"},
        {"&#x1F600;&lt;&#128512;&gt;", QString::fromUtf16(u"\U0001F600<\U0001F600>")},
        {"a&&lt;b", "a&<b"},
        {"&lt", "&lt"},
    };
    for (const auto& [html, text] : cases) EXPECT_EQ(scan(html).text(), text) << html;
}

TEST(HighlightHTMLTest, DecodedCharactersKeepTheStyleOfTheirEntity) {
    const AttributedString styled = scan(
        "a &lt; <span class=\"hljs-string\">&quot;&#x1F600;s&quot;</span> &gt; <span class=\"hljs-keyword\">k</span>");
    EXPECT_EQ(styled.text(), QString::fromUtf16(u"a < \"\U0001F600s\" > k"));
    EXPECT_EQ(foreground(formatOf(styled, "<")), QColor(1, 1, 1));
    EXPECT_EQ(foreground(formatOf(styled, "\"")), QColor(3, 3, 3));
    EXPECT_EQ(foreground(formatOf(styled, "s\"")), QColor(3, 3, 3));
    EXPECT_EQ(foreground(formatOf(styled, ">")), QColor(1, 1, 1));
    EXPECT_EQ(foreground(formatOf(styled, "k")), QColor(2, 2, 2));
    // Runs still cover the text exactly after the replacements.
    qsizetype covered = 0;
    for (const auto& run : styled.runs()) {
        EXPECT_EQ(run.start, covered);
        covered += run.length;
    }
    EXPECT_EQ(covered, styled.length());
}

TEST(HTMLUtilsTest, DecodeEntityByRule) {
    EXPECT_EQ(HTMLUtils::decodeEntity(u"&amp;"), U'&');
    EXPECT_EQ(HTMLUtils::decodeEntity(u"&apos;"), U'\'');
    EXPECT_EQ(HTMLUtils::decodeEntity(u"&Dagger;"), U'\u2021');
    EXPECT_EQ(HTMLUtils::decodeEntity(u"&dagger;"), U'\u2020');
    EXPECT_EQ(HTMLUtils::decodeEntity(u"&dagger"), std::nullopt);
    EXPECT_EQ(HTMLUtils::decodeEntity(u"&#x2021;"), U'\u2021');
    EXPECT_EQ(HTMLUtils::decodeEntity(u"&#8225;"), U'\u2021');
    EXPECT_EQ(HTMLUtils::decodeNumericEntity(u"  +65;", 10), U'A');
    EXPECT_EQ(HTMLUtils::decodeNumericEntity(u"-0;", 10), U'\uFFFD');
    EXPECT_EQ(HTMLUtils::decodeNumericEntity(u"-1;", 10), std::nullopt);
    EXPECT_EQ(HTMLUtils::decodeNumericEntity(u"10FFFF;", 16), U'\U0010FFFF');
    EXPECT_EQ(HTMLUtils::decodeNumericEntity(u"E000;", 16), U'\uE000');
}

}  // namespace
}  // namespace folivo
